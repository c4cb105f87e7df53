#include "ui/pages/pen/ZPenShortcutPage.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

#include "driver/DriverLink.h"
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
#include "ui/pages/pen/ZPressurePage.h"
#include "ui/controls/ZSkinSlider.h"

namespace {

// Room above and below the pen picture; the function label sits beside a button.
constexpr int kPenAreaMargin = 50;

// Hands a watched object's events to a function; the function's result stops an event.
class EventHook : public QObject {
public:
    EventHook(QObject* watched, std::function<bool(QEvent*)> hook)
        : QObject(watched), m_hook(std::move(hook)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override { return m_hook(event); }

private:
    std::function<bool(QEvent*)> m_hook;
};

// The pen picture behind the pen buttons.
class PenPicture : public QWidget {
public:
    explicit PenPicture(QWidget* parent) : QWidget(parent) {
        setObjectName("ZPenShortcutPage_PenKeys");
    }
    void SetPicture(const QString& path) {
        m_picture = path.isEmpty() ? QPixmap() : QPixmap(path);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_picture.isNull()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(rect(), m_picture);
        }
    }

private:
    QPixmap m_picture;
};

std::uint32_t CurrentMaxP() {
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
    bodyColumn->addStretch(1);
    bodyColumn->addWidget(BuildPenArea());
    m_pressure = new ZPressurePage(body);
    m_pressure->SetKeyEditorShown([this] { return KeyEditorShown(); });
    bodyColumn->addWidget(m_pressure);
    bodyColumn->addStretch(1);
    column->addWidget(body, 1);
    column->addWidget(BuildOptionsRow());
}

ZPenShortcutPage::~ZPenShortcutPage() {
    if (m_filtering) {
        qApp->removeEventFilter(this);
    }
}

QWidget* ZPenShortcutPage::BuildPenArea() {
    m_penArea = new QWidget(this);
    m_penArea->setObjectName("ZPenShortcutPage_PenArea");
    m_penArea->setFixedHeight(2 * kPenAreaMargin);
    auto* centre = new QHBoxLayout(m_penArea);
    centre->setContentsMargins(0, kPenAreaMargin, 0, kPenAreaMargin);
    auto* picture = new PenPicture(m_penArea);
    centre->addWidget(picture, 0, Qt::AlignCenter);
    m_keyContainer = picture;
    m_keys = new ZKeyOptionGroup(m_keyContainer, kOwnerName);
    connect(m_keys, &ZKeyOptionGroup::KeyHovered, this, &ZPenShortcutPage::OnKeyHovered);
    connect(m_keys, &ZKeyOptionGroup::KeyClicked, this, &ZPenShortcutPage::OnKeyClicked);
    m_keyValue = new ZKeyValueLabel(m_penArea);
    return m_penArea;
}

QWidget* ZPenShortcutPage::BuildOptionsRow() {
    auto* row = new ZCheckOptionRow(this, "ZPenShortcutPage_OptionsRow");
    row->setFixedHeight(44);
    m_windowsInk = row->AddOption("COptionUI_WindowsInk", "启用WindowsInk");
    m_disableNib = row->AddOption("COptionUI_DisablePenKey0DownEvent", "禁用笔尖");
    m_mouseMode = row->AddOption("COptionUI_MouseModel", "鼠标模式");
    connect(m_windowsInk, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.SetWindowsInk(on); });
    connect(m_disableNib, &QCheckBox::clicked, this,
            [this](bool on) { m_settings.SetDisableNib(on); });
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
    m_speed->setRange(5, 15);
    m_speed->setMouseTracking(true);
    // Every mouse move over the slider stores the speed, so the driver hears of it while the
    // user is still on the slider; the button's release stores it again.
    new EventHook(m_speed, [this](QEvent* event) {
        if (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease) {
            QMetaObject::invokeMethod(
                this, [this] { StoreSpeed(); }, Qt::QueuedConnection);
        }
        return false;
    });
    speedRow->Add(m_speed);
    m_speedValue = new QLabel("15", speedRow);
    m_speedValue->setObjectName("ClableUI_MouseSpeed");
    m_speedValue->setMinimumWidth(20);
    speedRow->Add(m_speedValue);
    connect(m_speed, &QSlider::valueChanged, this, [this](int value) {
        m_speedValue->setText(QString::number(value));
        // Keys and the wheel change the value without a mouse move; store those too.
        if (!m_speed->isSliderDown()) {
            StoreSpeed();
        }
    });
    m_speedRow = speedRow;
    row->AddWidget(speedRow);
    return row;
}

bool ZPenShortcutPage::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isVisible() && !KeyEditorShown()) {
        m_keys->ClearHighlight();
    }
    return false;
}

void ZPenShortcutPage::showEvent(QShowEvent* event) {
    if (!m_filtering) {
        qApp->installEventFilter(this);
        m_filtering = true;
    }
    QWidget::showEvent(event);
}

void ZPenShortcutPage::hideEvent(QHideEvent* event) {
    if (m_filtering) {
        qApp->removeEventFilter(this);
        m_filtering = false;
    }
    QWidget::hideEvent(event);
}

void ZPenShortcutPage::StoreSpeed() {
    m_speedValue->setText(QString::number(m_speed->value()));
    m_settings.SetMouseSpeed(m_speed->value());
}

bool ZPenShortcutPage::KeyEditorShown() const {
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
    if (name == "DevConnected" || name == "ConfigIndexChanged" || name == "DevConfigChanged") {
        Reload();
    } else if (name == "ZKeySettingPanel_OK") {
        if (const ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance()) {
            OnKeyEditorClosed(editor->OwnerName(), editor->KeyId(), editor->Record());
        }
    } else if (name == "PressureControlPointChanged") {
        if (!payload.isObject()) {
            return;
        }
        const auto member = [&payload](const char* key) {
            const Json::Value& v = payload[key];
            return v.isInt() ? v.asInt() : 0;
        };
        SavePressureCurve(ZSettingsDocument::Instance(), CurrentMaxP(), member("Width"),
                          member("Height"),
                          {{member("PtX0"), member("PtY0")}, {member("PtX1"), member("PtY1")}});
    }
}

void ZPenShortcutPage::OnKeyEditorClosed(const std::string& ownerName, const std::string& keyId,
                                         const KeyFunction& record) {
    if (m_settings.OnKeyEditorClosed(ownerName, keyId, record)) {
        BuildPenKeys(m_settings.Read());
    }
}

void ZPenShortcutPage::Reload() {
    DeviceLayout layout;
    const std::string penType = CurDevInfo().sPenType;
    auto* picture = static_cast<PenPicture*>(m_keyContainer);
    if (!penType.empty() && GetDeviceLayout(penType, &layout)) {
        picture->SetPicture(QString::fromStdString(layout.picturePath));
        picture->setFixedSize(layout.width, layout.height);
    } else {
        picture->SetPicture(QString());
        picture->setFixedSize(0, 0);
    }
    m_penArea->setFixedHeight(picture->height() + 2 * kPenAreaMargin);
    m_layoutKeys.clear();
    for (const LayoutKey& key : layout.hardKeys) {
        m_layoutKeys.push_back(key);
    }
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
    m_keyValue->hide();
    // The first entry of the layout is the nib, not a button.
    for (std::size_t i = 1; i < m_layoutKeys.size(); ++i) {
        const LayoutKey& entry = m_layoutKeys[i];
        const KeyFunction fn = m_settings.PenKey(record, entry.name);
        if (fn.kinds == keyfunc::kAbsentKey) {
            continue;
        }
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
}

void ZPenShortcutPage::ShowRecord(const PenRecord& record) {
    m_windowsInk->setChecked(record.winInk != 0);
    m_mouseMode->setChecked(record.mouseMode != 0);
    m_disableNib->setChecked(record.disablePenKey0 != 0);
    m_speedRow->setVisible(record.mouseMode != 0);
    const QSignalBlocker quiet(m_speed);
    m_speed->setValue(record.mouseSpeed);
    m_speedValue->setText(QString::number(record.mouseSpeed));
}

void ZPenShortcutPage::OnKeyHovered(ZKeyOption* option, bool entered) {
    if (!entered || KeyEditorShown()) {
        m_keyValue->hide();
        return;
    }
    // The label's place is measured from the picture area, which holds the pen picture
    // centred at its 50-pixel margin.
    m_keyValue->ShowBeside(option->geometry(), -m_keyContainer->x(), option->FunctionText());
}

void ZPenShortcutPage::OnKeyClicked(ZKeyOption* option) {
    const std::string keyId = option->UserData().toStdString();
    const KeyFunction record = m_settings.PenKey(m_settings.Read(), keyId);
    if (m_services.openKeyEditor) {
        m_services.openKeyEditor(keyId, record);
        return;
    }
    if (ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance()) {
        editor->show();
        editor->OpenKeyEditor(keyId, 0, 0, record, kOwnerName);
    }
}
