/*
 * Draws a check option by hand. A 16-pixel check image comes first, or a drawn square if the skin
 * has no image. The text follows after a 6-pixel gap. The whole option is dimmed when disabled and
 * underlined when it has focus. The size hint fits exactly this layout, and hitButton makes the
 * whole rectangle clickable.
 */
#include "ui/controls/ZCheckOption.h"

#include <QPainter>

#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"

namespace {

constexpr int kImageSide = 16;
constexpr int kImageTop = 7;
constexpr int kTextGap = 6;

}  // namespace

ZCheckOption::ZCheckOption(QWidget* parent, const QString& objectName, const std::string& source)
    : QCheckBox(parent) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinColour("Color_OptionUI_Text", 0xffdedede));
    setPalette(colours);
    UiText::Set(this, source);
}

QSize ZCheckOption::sizeHint() const {
    // The width is the image, the gap and the text advance plus 2 spare pixels; the height is 7 +
    // 16 + 7 = 30.
    return {kImageSide + kTextGap + fontMetrics().horizontalAdvance(text()) + 2,
            kImageTop * 2 + kImageSide};
}

void ZCheckOption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!isEnabled()) {
        painter.setOpacity(0.45);
    }
    const QPixmap image =
        UiSkin::Pixmap(isChecked() ? "UI\\check_selected.png" : "UI\\check_normal.png");
    // The image is centred on whatever height the option is given, so at the hinted height of 30
    // its top is 7.
    const int top = (height() - kImageSide) / 2;
    const QRect box(0, top, kImageSide, kImageSide);
    if (image.isNull()) {
        painter.setPen(palette().color(QPalette::WindowText));
        // The rectangle is inset 1 at the top left and 2 at the bottom right, so the one-pixel
        // outline covers pixels 1 to 14 and stays inside the 16-pixel box.
        painter.drawRect(box.adjusted(1, 1, -2, -2));
    } else {
        painter.drawPixmap(box, image);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(kImageSide + kTextGap, 0, width() - kImageSide - kTextGap, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        // setOpacity replaces the disabled 0.45 rather than multiplying it, so a disabled option
        // that has focus still draws its focus line at 0.6.
        painter.setOpacity(0.6);
        painter.drawLine(kImageSide + kTextGap, height() - 6, width() - 2, height() - 6);
    }
}
