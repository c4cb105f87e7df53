/*
 * Builds and runs the pen page. A scrolling body holds the pen picture with one key option per
 * button and the pressure page, above an options row that stays fixed at the bottom. Reload reads
 * the current device's pen type and layout, sizes the picture, copies the layout's key entries and
 * then rebuilds the key options and check states from the pen record read through m_settings.
 * Command messages drive the rest: device and configuration changes call Reload, an accepted key
 * editor stores its record, and curve points posted by the pressure control are saved against the
 * pen's maximum pressure. Speed changes pass through a DeferredStore timed by a main loop, and
 * while the page is shown it watches every mouse press in the application to clear key highlights.
 */
#include "ui/pages/pen/ZPenShortcutPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "driver/DriverLink.h"
#include "platform/qt/QtMainLoop.h"
#include "pressure/PressureCurveStore.h"
#include "settings/DeviceLayout.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZCheckOptionRow.h"
#include "ui/controls/ZHorizontalBox.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/controls/ZKeyValueLabel.h"
#include "ui/controls/ZShowAllFunctions.h"
#include "ui/pages/pen/ZPressurePage.h"
#include "ui/controls/ZSkinSlider.h"

namespace {

// Room above and below the pen picture; the function label sits beside a button.
constexpr int kPenAreaMargin = 30;
// How long the speed must rest after a key or wheel step before it is stored.
constexpr std::uint32_t kSettleMs = 500;

// The pen picture behind the pen buttons.
class PenPicture : public QWidget {
public:
    explicit PenPicture(QWidget* parent) : QWidget(parent) {
        setObjectName("ZPenShortcutPage_PenKeys");
    }
    void SetPicture(const QString& path) {
        // An empty path clears the picture; a file that fails to load also leaves a null pixmap,
        // so paintEvent then draws nothing.
        m_picture = path.isEmpty() ? QPixmap() : QPixmap(path);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_picture.isNull()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // The image is stretched to the widget's rect, which Reload fixes to the layout's
            // width and height.
            painter.drawPixmap(rect(), m_picture);
        }
    }

private:
    QPixmap m_picture;
};

std::uint32_t CurrentMaxP() {
    // A negative maximum pressure is clamped to 0 before the unsigned cast, so -1 gives 0 rather
    // than a huge value.
    return static_cast<std::uint32_t>(std::max(CurDevInfo().maxP, 0));
}

}  // namespace

ZPenShortcutPage::ZPenShortcutPage(QWidget* parent, Services services)
    : QWidget(parent), m_services(std::move(services)), m_settings(ZSettingsDocument::Instance()) {
    setObjectName("ZPenShortcutPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* body = new QWidget(this);
    body->setObjectName("ZVerticalBox_ZPenShortcutPage_Body");
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(0);
    // The stretches above and below centre the pen area and the pressure page vertically whenever
    // the body is taller than they need.
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(BuildPenArea());
    m_pressure = new ZPressurePage(body);
    m_pressure->SetKeyEditorShown([this] { return KeyEditorShown(); });
    bodyColumn->addWidget(m_pressure);
    bodyColumn->addStretch(1);
    // On a small window the pen and the pressure test scroll above the options row rather
    // than slide under it.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("ZPenShortcutPage_BodyScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget lets the body fill the viewport so the stretches take effect; once the
    // viewport is smaller than the body's minimum height a vertical scroll bar appears.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(
        "QScrollArea#ZPenShortcutPage_BodyScroll, QWidget#qt_scrollarea_viewport,"
        " QWidget#ZVerticalBox_ZPenShortcutPage_Body { background: transparent; }"
        "QScrollBar:vertical { background: #262626; width: 10px; margin: 0; }"
        "QScrollBar::handle:vertical { background: #5A5A5A; border-radius: 4px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }");
    scroll->setWidget(body);
    column->addWidget(scroll, 1);
    // The options row is outside the scroll area, so it stays visible however far the body
    // scrolls.
    column->addWidget(BuildOptionsRow());
}

ZPenShortcutPage::~ZPenShortcutPage() {
    // The application-wide filter is removed only if showEvent installed it, so the application
    // does not keep a filter pointing at a destroyed page.
    if (m_filtering) {
        qApp->removeEventFilter(this);
    }
}

QWidget* ZPenShortcutPage::BuildPenArea() {
    m_penArea = new QWidget(this);
    m_penArea->setObjectName("ZPenShortcutPage_PenArea");
    UiText::KeepLeftToRight(m_penArea);
    // Until Reload sizes the picture, the area is only the two margins tall: 60 pixels.
    m_penArea->setFixedHeight(2 * kPenAreaMargin);
    auto* centre = new QHBoxLayout(m_penArea);
    centre->setContentsMargins(0, kPenAreaMargin, 0, kPenAreaMargin);
    auto* picture = new PenPicture(m_penArea);
    centre->addWidget(picture, 0, Qt::AlignCenter);
    // The container must stay a PenPicture, because Reload casts m_keyContainer back to that type.
    m_keyContainer = picture;
    m_keys = new ZKeyOptionGroup(m_keyContainer, kOwnerName);
    connect(m_keys, &ZKeyOptionGroup::KeyHovered, this, &ZPenShortcutPage::OnKeyHovered);
    connect(m_keys, &ZKeyOptionGroup::KeyClicked, this, &ZPenShortcutPage::OnKeyClicked);
    m_allFunctions = new ZShowAllFunctions(
        m_penArea, this, "ZPenShortcutPage_COptionUI_ShowAllFunctions",
        [this] {
            // Each key is reported as its rectangle in pen-area coordinates together with its
            // function text.
            std::vector<ZShowAllFunctions::Key> keys;
            for (const ZKeyOption* key : m_keys->Keys()) {
                keys.push_back({QRect(key->mapTo(m_penArea, QPoint(0, 0)), key->size()),
                                key->FunctionText()});
            }
            return keys;
        },
        20);
    // The layout centres the picture after its size changed, without resizing the area.
    m_allFunctions->Watch(picture);
    // The hover label is made last: it shows over the labels of every button.
    m_keyValue = new ZKeyValueLabel(m_penArea);
    return m_penArea;
}

QWidget* ZPenShortcutPage::BuildOptionsRow() {
    auto* row = new ZCheckOptionRow(this, "ZPenShortcutPage_OptionsRow");
    row->setMinimumHeight(44);
    m_windowsInk = row->AddOption("COptionUI_WindowsInk", "启用WindowsInk");
    m_disableNib = row->AddOption("COptionUI_DisablePenKey0DownEvent", "禁用笔尖");
    m_mouseMode = row->AddOption("COptionUI_MouseModel", "鼠标模式");
    connect(m_windowsInk, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.SetWindowsInk(on); });
    connect(m_disableNib, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.SetDisableNib(on); });
    // Mouse mode also decides whether the speed row is visible, so the record is read again and
    // shown in full.
    connect(m_mouseMode, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.SetMouseMode(on);
        ShowRecord(m_settings.Read());
    });

    auto* speedRow = new ZHorizontalBox(row, 8);
    speedRow->setObjectName("ZHorizontalBox_MouseSpeed");
    auto* title = new QLabel(speedRow);
    title->setObjectName("ZPenShortcutPage_CLabelUI_Sensitivity");
    UiText::Set(title, "灵敏度");
    speedRow->Add(title);
    m_speed = new ZSkinSlider(speedRow);
    m_speed->setObjectName("CSliderUI_MouseSpeed");
    UiText::SetToolTip(m_speed, "灵敏度");
    UiText::SetAccessibleName(m_speed, "灵敏度");
    m_speed->setFixedWidth(100);
    // The speed runs from 5 to 15; the label starts at "15" and shows the stored value once
    // ShowRecord runs.
    m_speed->setRange(5, 15);
    // A drag is stored once, when it ends; keys and the wheel once they pause. Each store
    // saves the document and tells the driver.
    platform::IMainLoop* loop = m_services.loop;
    // When the services bring no loop, the page creates and owns one, and it lives as long as
    // m_ownLoop.
    if (loop == nullptr) {
        m_ownLoop = std::make_unique<platform::QtMainLoop>();
        loop = m_ownLoop.get();
    }
    m_speedStore = std::make_unique<DeferredStore<std::int32_t>>(
        *loop, kSettleMs, [this](const std::int32_t& speed) { m_settings.SetMouseSpeed(speed); });
    connect(m_speed, &QSlider::sliderPressed, this, [this] { m_speedStore->Hold(); });
    connect(m_speed, &QSlider::sliderReleased, this, [this] { m_speedStore->Release(); });
    speedRow->Add(m_speed);
    m_speedValue = new QLabel("15", speedRow);
    m_speedValue->setObjectName("ClableUI_MouseSpeed");
    m_speedValue->setMinimumWidth(20);
    speedRow->Add(m_speedValue);
    // Each value change, including those made during a drag, updates the label and goes to the
    // store; ShowRecord blocks these signals so a loaded value does not come back here.
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        m_speedValue->setText(QString::number(value));
        m_speedStore->Change(value);
    });
    m_speedRow = speedRow;
    row->AddWidget(speedRow);
    // After the speed, which belongs to the mouse mode.
    row->AddWidget(m_allFunctions->Switch());
    return row;
}

bool ZPenShortcutPage::eventFilter(QObject*, QEvent* event) {
    // False is always returned, so every event still reaches its target; a press anywhere in the
    // application while the page is visible and the editor is closed only clears the key
    // highlight.
    if (event->type() == QEvent::MouseButtonPress && isVisible() && !KeyEditorShown()) {
        m_keys->ClearHighlight();
    }
    return false;
}

void ZPenShortcutPage::showEvent(QShowEvent* event) {
    // m_filtering keeps repeated shows from installing the filter twice.
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    QWidget::showEvent(event);
}

void ZPenShortcutPage::hideEvent(QHideEvent* event) {
    // A speed still waiting in the store is flushed when the page hides, instead of staying
    // pending while the page is hidden.
    m_speedStore->Flush();
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QWidget::hideEvent(event);
}

bool ZPenShortcutPage::KeyEditorShown() const {
    // An injected check takes precedence; otherwise the panel singleton is asked, and a missing
    // panel counts as not shown.
    if (m_services.keyEditorShown) {
        return m_services.keyEditorShown();
    }
    const ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
    return editor != nullptr && editor->isVisible();
}

std::vector<ZKeyOption*> ZPenShortcutPage::PenKeys() const {
    return m_keys->Keys();
}

void ZPenShortcutPage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    // Any other message name is ignored.
    if (name == "DevConnected" || name == "ConfigIndexChanged" || name == "DevConfigChanged") {
        Reload();
    } else if (name == "ZKeySettingPanel_OK") {
        // A pen key of a device that is no longer current is not written into the one that is.
        const ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
        if (editor != nullptr && editor->Owner().OwnerIsCurrent()) {
            OnKeyEditorClosed(editor->OwnerName(), editor->KeyId(), editor->Record());
        }
    } else if (name == "PressureControlPointChanged") {
        // A payload that is not an object is dropped; a missing or non-integer member reads as 0,
        // so {"Width":200} alone saves a 200 x 0 area with both points at (0, 0).
        if (!payload.isObject()) {
            return;
        }
        const auto member = [&payload](const char* key) {
            const Json::Value& v = payload[key];
            return v.isInt() ? v.asInt() : 0;
        };
        // The curve is saved through the document singleton with the current pen's clamped maximum
        // pressure, not through m_settings.
        SavePressureCurve(ZSettingsDocument::Instance(), CurrentMaxP(), member("Width"),
                          member("Height"),
                          {{member("PtX0"), member("PtY0")}, {member("PtX1"), member("PtY1")}});
    }
}

void ZPenShortcutPage::OnKeyEditorClosed(const std::string& ownerName, const std::string& keyId,
                                         const KeyFunction& record) {
    // m_settings reports whether it stored the record; only then are the keys rebuilt from a fresh
    // read so their function texts follow the change.
    if (m_settings.OnKeyEditorClosed(ownerName, keyId, record)) {
        BuildPenKeys(m_settings.Read());
    }
}

void ZPenShortcutPage::Reload() {
    DeviceLayout layout;
    const std::string penType = CurDevInfo().sPenType;
    auto* picture = static_cast<PenPicture*>(m_keyContainer);
    // An empty pen type or a type with no layout clears the picture to 0 x 0, which brings the
    // area back to its 60-pixel margins.
    if (!penType.empty() && GetDeviceLayout(penType, &layout)) {
        picture->SetPicture(QString::fromStdString(layout.picturePath));
        picture->setFixedSize(layout.width, layout.height);
    } else {
        picture->SetPicture(QString());
        picture->setFixedSize(0, 0);
    }
    // The area height is the picture plus both margins: a 300-pixel picture gives 360.
    m_penArea->setFixedHeight(picture->height() + 2 * kPenAreaMargin);
    m_layoutKeys.clear();
    for (const LayoutKey& key : layout.hardKeys) {
        m_layoutKeys.push_back(key);
    }
    // One read feeds both the key rebuild and the check states, so they show the same record.
    const PenRecord record = m_settings.Read();
    BuildPenKeys(record);
    ShowRecord(record);
}

void ZPenShortcutPage::BuildPenKeys(const PenRecord& record) {
    // The keys are made anew; a keyboard user keeps the focus on the same button.
    QString focusedKey;
    for (ZKeyOption* option : m_keys->Keys()) {
        if (window()->focusWidget() == option) {
            focusedKey = option->UserData();
        }
    }
    m_keys->RemoveKeys();
    // The value label is hidden because the key it described has just been removed.
    m_keyValue->hide();
    // The first entry of the layout is the nib, not a button.
    for (std::size_t i = 1; i < m_layoutKeys.size(); ++i) {
        const LayoutKey& entry = m_layoutKeys[i];
        const KeyFunction fn = m_settings.PenKey(record, entry.name);
        // Keys whose record is marked absent get no option; numbering still follows i, so if entry
        // 2 is skipped the names read "1" and "3".
        if (fn.kinds == keyfunc::kAbsentKey) {
            continue;
        }
        // The layout gives left, top, right and bottom edges: left 10 and right 40 make a width of
        // 30.
        const QRect rect(entry.rect.left, entry.rect.top, entry.rect.right - entry.rect.left,
                         entry.rect.bottom - entry.rect.top);
        auto* option = new ZKeyOption(m_keyContainer, "COptionUI_PenKey", rect,
                                      QString::fromStdString(entry.name));
        option->SetFunctionText(ZKeyValueLabel::FunctionText(fn));
        // Which button it is, as the express keys say it; the nib is entry 0.
        option->SetKeyName(UiText::Tr("笔按键") + " " + QString::number(i));
        m_keys->AddKey(option);
        option->show();
        if (!focusedKey.isEmpty() && option->UserData() == focusedKey) {
            option->setFocus(Qt::OtherFocusReason);
        }
    }
    // The all-functions view is refreshed so its labels follow the new set of keys.
    m_allFunctions->Refresh();
}

void ZPenShortcutPage::ShowRecord(const PenRecord& record) {
    m_windowsInk->setChecked(record.winInk != 0);
    m_mouseMode->setChecked(record.mouseMode != 0);
    m_disableNib->setChecked(record.disablePenKey0 != 0);
    m_speedRow->setVisible(record.mouseMode != 0);
    // The blocker keeps setValue from firing valueChanged, which would send the loaded speed back
    // to the store; the label is therefore set by hand, and Load gives the store its new starting
    // value.
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(record.mouseSpeed);
    m_speedValue->setText(QString::number(record.mouseSpeed));
    m_speedStore->Load(record.mouseSpeed);
}

void ZPenShortcutPage::OnKeyHovered(ZKeyOption* option, bool entered) {
    // Leaving a key, or hovering while the editor is open, hides the label.
    if (!entered || KeyEditorShown()) {
        m_keyValue->hide();
        return;
    }
    // Beside the button, over no other button of the pen.
    const auto inArea = [this](const QWidget* key) {
        return QRect(key->mapTo(m_penArea, QPoint(0, 0)), key->size());
    };
    std::vector<QRect> keys;
    for (const ZKeyOption* other : m_keys->Keys()) {
        keys.push_back(inArea(other));
    }
    // The hovered key's rect and the rects of all keys, the hovered one included, go to ShowAt,
    // which places the label.
    m_keyValue->ShowAt(inArea(option), keys, option->FunctionText());
}

void ZPenShortcutPage::OnKeyClicked(ZKeyOption* option) {
    const std::string keyId = option->UserData().toStdString();
    // The key's record is read fresh from the document on each click rather than taken from the
    // option.
    const KeyFunction record = m_settings.PenKey(m_settings.Read(), keyId);
    if (m_services.openKeyEditor) {
        m_services.openKeyEditor(keyId, record);
        return;
    }
    // Without an injected opener the panel is shown and then opened with this page as owner; with
    // no panel the click does nothing.
    if (ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance()) {
        editor->show();
        editor->OpenKeyEditor(keyId, 0, 0, record, kOwnerName);
    }
}
