#include "ui/controls/SkinColour.h"

#include "settings/AppConfig.h"

QColor SkinColour(const char* member, std::uint32_t fallback) {
    const std::uint32_t value = AppConfig::Instance().GetColor(member);
    return QColor::fromRgba(value != 0 ? value : fallback);
}
