/*
 * Builds the pressure part of the pen page and feeds it live pen pressure. The constructor lays
 * out three top-aligned columns: the curve editor, the test canvas and a vertical bar. The live
 * readouts sit under them. OnCmdMsg sends device and config messages to Reload, which loads the
 * current pen record's curve into the editor. It sends pressure messages to OnPressure, which
 * scales the raw value onto the bar. Only while the pointer is over the canvas does OnPressure
 * also pass the value to the canvas, the editor's live marker and ShowReadouts. The canvas's
 * StrokeChanged signal drops the bar's peak mark when a new stroke starts.
 */
#include "ui/pages/pen/ZPressurePage.h"

#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

#include "driver/DriverLink.h"
#include "pressure/PressureCurveStore.h"
#include "settings/ZSettingsDocument.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiAccess.h"
#include "ui/controls/UiText.h"
#include "ui/pages/pen/ZPressureControlUI.h"
#include "ui/pages/pen/ZPressureTestUI.h"
#include "ui/controls/ZVProgressBarUI.h"

namespace {

// The width of both framed columns. It equals kFrameSize, so each frame fills its column exactly.
constexpr int kColumnWidth = 220;
constexpr int kTitleHeight = 35;
// The frames are square at this size. The pressure bar is given the same height, so its ends line
// up with the frames.
constexpr int kFrameSize = 220;

// The rounded frame ("UI\rect.png") around the editor and the canvas.
class PressureFrame : public QWidget {
public:
    // Reparents the content into the frame and centres it once, using the content's current size,
    // so the content must already have its final size. For example, the 200x200 canvas lands at
    // (10, 10).
    PressureFrame(QWidget* parent, QWidget* content) : QWidget(parent) {
        setFixedSize(kFrameSize, kFrameSize);
        content->setParent(this);
        content->move((kFrameSize - content->width()) / 2, (kFrameSize - content->height()) / 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The 10-pixel margins keep the corners of the frame picture unscaled whatever the frame's
        // size.
        UiSkin::DrawNinePatch(painter, rect(), UiSkin::Pixmap("UI\\rect.png"),
                              QMargins(10, 10, 10, 10));
    }
};

// A label whose text is set through UiText from the source string rather than set directly.
QLabel* TextLabel(QWidget* parent, const QString& name, const std::string& source) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    UiText::Set(label, source);
    return label;
}

// The stretch pushes the button to the right edge of the fixed-height row, with the title at the
// left.
QWidget* TitleRow(QWidget* parent, QLabel* title, QWidget* button) {
    auto* row = new QWidget(parent);
    row->setFixedHeight(kTitleHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(button);
    return row;
}

// One of the two framed columns: its box and its layout.
QVBoxLayout* FramedColumn(QWidget* parent, const QString& name, QWidget** box) {
    *box = new QWidget(parent);
    (*box)->setObjectName(name);
    (*box)->setFixedWidth(kColumnWidth);
    // Zero margins and spacing stack the title row, the frame and the axis row flush against each
    // other.
    auto* column = new QVBoxLayout(*box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

// The picture button of a column's title row ("UI\<picture>_normal.png" and "_hot.png"),
// whose tip and accessible name say what it does.
ZImageButton* TitleButton(QWidget* parent, const QString& name, const QString& picture,
                          const std::string& action) {
    // Both button pictures follow the "UI\<picture>_normal.png" / "_hot.png" naming convention, at
    // 24x24.
    auto* button = MakeImageButton(parent, name, "UI\\" + picture + "_normal.png",
                                   "UI\\" + picture + "_hot.png", QSize(24, 24));
    UiText::SetToolTip(button, action);
    UiText::SetAccessibleName(button, action);
    return button;
}

}  // namespace

ZPressurePage::ZPressurePage(QWidget* parent) : QWidget(parent) {
    setObjectName("ZPressurePage");
    // A fixed height, so the page does not grow with its content.
    setFixedHeight(300);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    row->setSpacing(24);
    // The stretches on both sides centre the three columns horizontally.
    row->addStretch(1);
    // The build order matters: BuildTestColumn sets m_canvas and BuildBarColumn sets m_bar before
    // the connect below dereferences them.
    row->addWidget(BuildCurveColumn(), 0, Qt::AlignTop);
    row->addWidget(BuildTestColumn(), 0, Qt::AlignTop);
    row->addWidget(BuildBarColumn(), 0, Qt::AlignTop);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(BuildReadouts(), 0, Qt::AlignHCenter);
    column->addStretch(1);
    // Only the start of a stroke (true) clears the peak mark. ShowReadouts then raises the mark as
    // the stroke's peak grows, and the end of a stroke leaves it where it is.
    connect(m_canvas, &ZPressureTestUI::StrokeChanged, this, [this](bool drawing) {
        if (drawing) {
            m_bar->SetMark(0);
        }
    });
}

QWidget* ZPressurePage::BuildCurveColumn() {
    QWidget* box = nullptr;
    QVBoxLayout* column = FramedColumn(this, "ZPressurePage_CurveColumn", &box);
    auto* reset = TitleButton(box, "CButtonUI_DefualtCoefficient", "reset", "恢复默认值");
    connect(reset, &QPushButton::clicked, this, [this] {
        // Writes the default curve for the device's maximum pressure into the settings document.
        // Reload then reads it back, so the editor shows what was stored, not a separate copy.
        ResetPressureCurve(Document(), static_cast<std::uint32_t>(CurDevInfo().maxP));
        Reload();
    });
    column->addWidget(
        TitleRow(box, TextLabel(box, "ZPressurePage_CLabelUI_CurveTitle", "压感系数设置"), reset));
    m_curve = new ZPressureControlUI(box);
    UiText::SetToolTip(m_curve, "移动圆点调整笔尖压感");
    UiText::SetAccessibleName(m_curve, "压感系数设置");
    // The frame becomes m_curve's parent and centres it.
    column->addWidget(new PressureFrame(box, m_curve));
    // The axis names sit at the ends of the curve's axes, which a mirrored window keeps.
    auto* axisRow = new QWidget(box);
    axisRow->setObjectName("ZPressurePage_AxisRow");
    UiText::KeepLeftToRight(axisRow);
    auto* axes = new QHBoxLayout(axisRow);
    axes->setContentsMargins(4, 0, 4, 0);
    axes->addWidget(TextLabel(axisRow, "ZPressurePage_CLabelUI_AxisOutput", "输出"));
    axes->addStretch(1);
    axes->addWidget(TextLabel(axisRow, "ZPressurePage_CLabelUI_AxisPressure", "笔压"));
    column->addWidget(axisRow);
    return box;
}

QWidget* ZPressurePage::BuildTestColumn() {
    QWidget* box = nullptr;
    QVBoxLayout* column = FramedColumn(this, "ZPressurePage_TestColumn", &box);
    auto* clear = TitleButton(box, "CButtonUI_Clear", "clean", "清除");
    // Clears only the drawn image. The stroke's peak, the readouts and the bar mark keep their
    // values.
    connect(clear, &QPushButton::clicked, this, [this] { m_canvas->Clear(); });
    column->addWidget(
        TitleRow(box, TextLabel(box, "ZPressurePage_CLabelUI_TestTitle", "压感测试"), clear));
    m_canvas = new ZPressureTestUI(box);
    UiText::SetAccessibleName(m_canvas, "压感测试");
    column->addWidget(new PressureFrame(box, m_canvas));
    return box;
}

QWidget* ZPressurePage::BuildBarColumn() {
    auto* box = new QWidget(this);
    box->setObjectName("ZPressurePage_BarColumn");
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // A placeholder shown until Reload replaces it with the connected device's maximum.
    m_maxLabel = new QLabel("8191", box);
    m_maxLabel->setObjectName("ZPressurePage_CLabelUI_MaxPressure");
    m_maxLabel->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_maxLabel, 0, Qt::AlignHCenter);
    m_bar = new ZVProgressBarUI(box);
    m_bar->setObjectName("ZVProgressBarUI_PenPressure");
    UiText::SetToolTip(m_bar, "笔压");
    UiText::SetAccessibleName(m_bar, "笔压");
    m_bar->SetImages("UI\\slider_bk.png", "UI\\slider_fore.png", QMargins(0, 10, 0, 10));
    const QPixmap background = UiSkin::Pixmap("UI\\slider_bk.png");
    // The bar is as wide as the slider background picture, or 23 pixels when that picture cannot
    // be loaded. It is as tall as the frames.
    m_bar->setFixedSize(background.isNull() ? 23 : background.width(), kFrameSize);
    // OnPressure and ShowReadouts scale raw pressure into this 0..kBarMaximum (200) range.
    m_bar->SetRange(0, kBarMaximum);
    m_bar->SetValue(0);
    column->addWidget(m_bar, 0, Qt::AlignHCenter);
    auto* zero = new QLabel("0", box);
    zero->setObjectName("ZPressurePage_CLabelUI_MinPressure");
    column->addWidget(zero, 0, Qt::AlignHCenter);
    return box;
}

QWidget* ZPressurePage::BuildReadouts() {
    auto* box = new QWidget(this);
    box->setObjectName("ZPressurePage_Readouts");
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Adds a title label (named name + "_Title") and a value label (named name) to the row. It
    // returns the value label so the caller can keep it and update the number.
    const auto pair = [box, row](const QString& name, const std::string& source) {
        row->addWidget(TextLabel(box, name + "_Title", source));
        auto* value = new QLabel("0", box);
        value->setObjectName(name);
        // A minimum width keeps the row from shifting as the number of digits changes.
        value->setMinimumWidth(44);
        UiText::SetToolTip(value, source);
        UiText::SetAccessibleName(value, source);
        UiAccess::SetRole(value, QAccessible::Indicator);
        row->addWidget(value);
        return value;
    };
    m_rawValue = pair("ZPressurePage_CLabelUI_RawPressure", "当前笔压");
    row->addSpacing(18);
    m_curvedValue = pair("ZPressurePage_CLabelUI_CurvedPressure", "曲线输出");
    row->addSpacing(18);
    m_peakValue = pair("ZPressurePage_CLabelUI_PeakPressure", "本笔峰值");
    return box;
}

ZSettingsDocument& ZPressurePage::Document() const {
    return ZSettingsDocument::Instance();
}

// The editor gets a copy of the predicate; the canvas then takes the original, so the move must
// come last.
void ZPressurePage::SetKeyEditorShown(std::function<bool()> shown) {
    m_curve->SetKeyEditorShown(shown);
    m_canvas->SetKeyEditorShown(std::move(shown));
}

void ZPressurePage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    // These three messages all mean the stored curve or the device may have changed, so the curve
    // is read again.
    if (name == "DevConnected" || name == "ConfigIndexChanged" || name == "DevConfigChanged") {
        Reload();
    } else if (name == "PenPreesureChanged") {
        // Pressure messages are dropped while the page is hidden, so a hidden page never updates
        // its canvas, bar or readouts. The message names are compared exactly as spelled.
        if (isVisible()) {
            OnPressure(payload);
        }
    }
}

void ZPressurePage::Reload() {
    // A negative device maximum is clamped to 0 before the unsigned cast.
    const auto maxP = static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
    m_maxLabel->setText(QString::number(maxP));
    for (QLabel* readout : {m_rawValue, m_curvedValue, m_peakValue}) {
        // Stores the device maximum as the "accessibleMaximum" property on all three readouts.
        readout->setProperty("accessibleMaximum", maxP);
    }
    PenRecord record;
    // With no pen record, the maximum label is updated but the editor keeps whatever points it
    // had.
    if (!Document().ReadCurrentPenRecord(&record)) {
        return;
    }
    // Only a record without a stored curve is repaired. After a successful repair the record is
    // read again, so the editor shows the repaired curve. When the repair reports failure, the
    // record is shown as it was read.
    if (!HasStoredCurve(record) && RepairPressureCurve(Document(), maxP)) {
        Document().ReadCurrentPenRecord(&record);
    }
    m_curve->SetPoints(CurveOf(record), maxP);
}

// A predicate set through SetPointerOverCanvas takes precedence. Otherwise the global cursor
// position is mapped into the canvas and tested against its rect.
bool ZPressurePage::PointerOverCanvas() const {
    if (m_pointerOverCanvas) {
        return m_pointerOverCanvas();
    }
    return m_canvas->rect().contains(m_canvas->mapFromGlobal(QCursor::pos()));
}

void ZPressurePage::OnPressure(const Json::Value& payload) {
    // A message without the member, or with a negative or non-numeric one, changes nothing.
    static const char kMember[] = "Preesure";
    // The explicit end pointer excludes the terminating null, because sizeof counts it. A payload
    // that is not an object gives no member at all.
    const Json::Value* value =
        payload.isObject() ? payload.find(kMember, kMember + sizeof kMember - 1) : nullptr;
    if (value == nullptr || !value->isUInt()) {
        return;
    }
    const std::uint32_t pressure = value->asUInt();
    const auto maxP = static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
    int barValue = 0;
    // When the pointer is off the canvas, or the maximum is 0, the bar and the live marker fall to
    // 0 and the canvas and readouts keep their last values. For example, pressure 4096 with maxP
    // 8191 gives 4096 / 8191 * 200 = 100.01, which truncates to 100.
    if (PointerOverCanvas() && maxP > 0) {
        barValue = static_cast<int>(static_cast<float>(pressure) / static_cast<float>(maxP) *
                                    static_cast<float>(kBarMaximum));
        m_canvas->SetPressure(pressure);
        m_curve->ShowLivePressure(pressure, maxP);
        ShowReadouts(pressure);
    } else {
        m_curve->ShowLivePressure(0, maxP);
    }
    // Pressure above the maximum is capped on the bar. For example, 9000 with maxP 8191 gives 219,
    // which is shown as 200.
    m_bar->SetValue(std::min(barValue, kBarMaximum));
}

// The curved value is what the editor's current points do to the raw pressure. The points are
// converted from editor pixels to curve coordinates first. When that conversion fails, the curved
// readout shows 0.
void ZPressurePage::ShowReadouts(std::uint32_t pressure) {
    const auto maxP = static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
    const auto& editor = m_curve->Editor();
    CurvePoints curve;
    std::uint32_t curved = 0;
    if (PixelsToCurve(editor.Points(), maxP, editor.Width(), editor.Height(), &curve)) {
        curved = ApplyCurve(curve, maxP, pressure);
    }
    m_rawValue->setText(QString::number(pressure));
    m_curvedValue->setText(QString::number(curved));
    // The peak is the highest pressure noted for the canvas's current or last stroke.
    const std::uint32_t peak = m_canvas->Stroke().Peak();
    m_peakValue->setText(QString::number(peak));
    // The mark uses the same scale as the bar. For example, peak 8191 with maxP 8191 marks 200; a
    // maximum of 0 puts the mark at 0.
    m_bar->SetMark(maxP > 0 ? static_cast<int>(static_cast<float>(peak) / static_cast<float>(maxP) *
                                               static_cast<float>(kBarMaximum))
                            : 0);
}
