/*
 * Reads brand colours from the app configuration with a fallback, and adjusts a text colour until
 * it meets a contrast ratio of 4.5 against its background. Luminance linearises each sRGB channel
 * before weighting it, and Contrast compares two luminances.
 */
#include "ui/controls/SkinColour.h"

#include <algorithm>
#include <cmath>

#include "settings/AppConfig.h"

QColor SkinColour(const char* member, std::uint32_t fallback) {
    const std::uint32_t value = AppConfig::Instance().GetColor(member);
    // A stored value of 0 counts as absent, so the fallback is used.
    return QColor::fromRgba(value != 0 ? value : fallback);
}

namespace {

double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // For example, white (luminance 1) on black (luminance 0) gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor ReadableOn(const QColor& text, const QColor& background) {
    // Backgrounds with a luminance below 0.18 push the text towards white, and all others towards
    // black.
    const QColor toward = Luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    QColor shown = text;
    // The loop moves 5% further on each step and stops once the contrast reaches 4.5; at step 20
    // the colour is fully white or black.
    for (int step = 1; step <= 20 && Contrast(shown, background) < 4.5; ++step) {
        const double t = step / 20.0;
        shown = QColor::fromRgbF(text.redF() + (toward.redF() - text.redF()) * t,
                                 text.greenF() + (toward.greenF() - text.greenF()) * t,
                                 text.blueF() + (toward.blueF() - text.blueF()) * t);
    }
    return shown;
}
