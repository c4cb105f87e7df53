#include "ui/controls/ZKeyValueLabel.h"

#include <QPainter>

#include "i18n/LanguageTable.h"
#include "keys/KeyLabelPlacement.h"
#include "settings/KeyFunction.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"

ZKeyValueLabel::ZKeyValueLabel(QWidget* parent) : QLabel(parent) {
    setObjectName("CLabelUI_KeyValue");
    setAlignment(Qt::AlignCenter);
    setGeometry(30, 10, 300, 36);
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, SkinColour("Color_LabShortcutKey_Text", 0xffdedede));
    setPalette(colours);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void ZKeyValueLabel::ShowBeside(const QRect& option, int areaLeft, const QString& text) {
    setText(text);
    setAccessibleName(text);
    const KeyRect place =
        KeyLabelGeometry({option.x(), option.y(), option.width(), option.height()}, areaLeft,
                         height(), fontMetrics().horizontalAdvance(text));
    setGeometry(place.x, place.y, place.width, place.height);
    show();
    raise();
}

QString ZKeyValueLabel::FunctionText(const KeyFunction& record) {
    return QString::fromStdString(
        KeyFunctionText(record, [](const std::string& source) { return Translate(source); }));
}

void ZKeyValueLabel::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        UiSkin::DrawNinePatch(painter, rect(), UiSkin::Pixmap("UI\\EKeyV.png"),
                              QMargins(20, 0, 20, 0));
    }
    QLabel::paintEvent(event);
}
