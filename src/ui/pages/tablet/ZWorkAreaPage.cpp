/*
 * Shows and edits how the tablet's work area maps onto the screens. Clicks on the bottom bar and
 * the rotation combo ask ZWorkAreaModel for a MappingRecord and hand it to Apply. Hub messages
 * either reload the mapping control from the model or sync the bar with a record. Area moves from
 * the control go through a DeferredStore that saves through the model when a drag ends or a run of
 * arrow keys pauses. Apply and ReloadControl hand the control's resulting record to the store's
 * Load.
 */
#include "ui/pages/tablet/ZWorkAreaPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "driver/DriverLink.h"
#include "platform/qt/QtMainLoop.h"
#include "settings/DeviceLayout.h"
#include "ui/shell/MainFrameLook.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZComboUI.h"
#include "ui/pages/tablet/ZScreenMappingUI.h"

namespace {

// How long the areas must rest after an arrow key before the record is stored.
constexpr std::uint32_t kSettleMs = 500;

// Uses one text for both the caption and the accessible name, so screen readers announce what is
// shown.
QPushButton* BarButton(QWidget* parent, const char* name, const std::string& text) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    UiText::Set(button, text);
    UiText::SetAccessibleName(button, text);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(32);
    return button;
}

}  // namespace

// m_model is built from m_services.displays, which is already moved in because m_services is
// declared before m_model.
ZWorkAreaPage::ZWorkAreaPage(QWidget* parent, WorkAreaServices services)
    : QWidget(parent), m_services(std::move(services)), m_model(m_services.displays) {
    setObjectName("ZWorkAreaPage");
    // Without a loop from the caller, the page makes its own QtMainLoop. m_ownLoop is declared
    // before m_areaStore, so the store that uses the loop is destroyed first.
    platform::IMainLoop* loop = m_services.loop;
    if (loop == nullptr) {
        m_ownLoop = std::make_unique<platform::QtMainLoop>();
        loop = m_ownLoop.get();
    }
    // Every store saves the document and tells the driver: a drag is stored when it ends, a
    // run of arrow keys once it pauses, and neither when the areas end where they were.
    m_areaStore = std::make_unique<DeferredStore<MappingRecord>>(
        *loop, kSettleMs, [this](const MappingRecord& record) { m_model.Save(record); });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    m_mapping = new ZScreenMappingUI(this, m_services.displays);
    UiText::SetAccessibleName(m_mapping, "屏幕映射");
    m_mapping->SetInputBlocked(m_services.inputBlocked);
    column->addWidget(m_mapping, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName("GroupName:ZWorkAreaPage_BottomBar_Area");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(
        "QWidget#GroupName\\:ZWorkAreaPage_BottomBar_Area { background: #333333; border-radius: "
        "16px; }"
        "QPushButton { color: #DEDEDE; background: #3F3F3F; border: 1px solid #4C4C4C;"
        " border-radius: 6px; padding: 4px 18px; }"
        "QPushButton:hover { background: #4A4A4A; }"
        "QLabel { color: #BDBDBD; }");
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(30, 10, 30, 10);
    row->setSpacing(14);
    auto* rotationLabel = new QLabel(bar);
    rotationLabel->setObjectName("CLabelUI_ZWorkAreaPage_Rotate");
    UiText::Set(rotationLabel, "旋转");
    row->addWidget(rotationLabel);
    m_rotation = new ZComboUI(bar);
    m_rotation->setObjectName("CComboUI_ZWorkAreaPage_Rotate");
    m_rotation->setStyleSheet(MainFrameLook::ComboStyle("RotateComb"));
    m_rotation->setMinimumWidth(90);
    UiText::SetAccessibleName(m_rotation, "旋转");
    rotationLabel->setBuddy(m_rotation);
    // Item index i stands for i*90 degrees (0, 90, 180, 270). ShowRecord turns an angle back into
    // an index through ZWorkAreaModel::RotationItem.
    for (const int angle : {0, 90, 180, 270}) {
        m_rotation->addItem(QString::asprintf("%d°", angle));
    }
    row->addWidget(m_rotation);
    row->addStretch(1);
    m_allTablet = BarButton(bar, "CButtonUI_AllTablet", "全部区域");
    m_screenRatio = BarButton(bar, "CButtonUI_ScreenRatio", "屏幕比例");
    m_calibrate = BarButton(bar, "CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate", "屏幕校准");
    m_calibrate->setVisible(false);
    row->addWidget(m_allTablet);
    row->addWidget(m_screenRatio);
    row->addWidget(m_calibrate);
    column->addWidget(bar);

    // After AllTablet, ShowRecord syncs the rotation combo and the calibrate button with the
    // record the control now holds.
    connect(m_allTablet, &QPushButton::clicked, this, [this] {
        Apply(m_model.AllTablet());
        ShowRecord(m_mapping->Record());
    });
    connect(m_screenRatio, &QPushButton::clicked, this, [this] {
        const ZDevInfo& device = CurDevInfo();
        Apply(m_model.ScreenRatio(static_cast<std::uint32_t>(device.maxX),
                                  static_cast<std::uint32_t>(device.maxY)));
    });
    // Only user changes reach this handler. ShowRecord sets the index under a QSignalBlocker, so
    // syncing does not apply the rotation again.
    connect(m_rotation, &QComboBox::currentIndexChanged, this,
            [this](int item) { Apply(m_model.SetRotationItem(item)); });
    connect(m_calibrate, &QPushButton::clicked, this, [this] {
        platform::Rect monitor;
        // Calibration runs only if the service exists and the model can name the monitor the area
        // is mapped to.
        if (m_services.calibrate && m_model.MappedMonitor(&monitor)) {
            m_services.calibrate(monitor);
        }
    });
}

void ZWorkAreaPage::OnShown() {
    m_mapping->RebuildScreens();
    m_mapping->ApplyRecord(m_mapping->Record());
}

void ZWorkAreaPage::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name == "DevConnected" || name == "DevConfigChanged") {
        ReloadControl();
        ShowRecord(m_model.Load());
    } else if (name == "DisplaySettingsChanged") {
        ReloadControl();
    } else if (name == "CORE_MONITOR_CHANGED") {
        // The core has read the document again by now.
        ReloadControl();
    } else if (name == "TabletMapAreaChanged") {
        // up is true only for an object payload whose LButtonUp converts to true. Any other
        // payload counts as a move still in progress.
        const bool up = payload.isObject() &&
                        payload["LButtonUp"].isConvertibleTo(Json::booleanValue) &&
                        payload["LButtonUp"].asBool();
        const MappingRecord& record = m_mapping->Record();
        ShowRecord(record);
        // On release, the final record is given to the store before Release, so the stored record
        // is the drop position. During a drag, Hold comes before Change so the timer cannot store
        // a mid-drag record. Arrow-key moves only call Change, so three presses 100 ms apart are
        // stored once, kSettleMs after the last.
        if (up) {
            m_areaStore->Change(record);
            m_areaStore->Release();
        } else {
            if (m_mapping->Controller().Dragging()) {
                m_areaStore->Hold();
            }
            m_areaStore->Change(record);
        }
    } else if (name == "SelectedScreenChanged") {
        // A screen index must be an integer; anything else is ignored.
        if (!payload.isIntegral()) {
            return;
        }
        ShowRecord(m_model.SelectScreen(payload.asInt()));
        ReloadControl();
    }
}

void ZWorkAreaPage::ReloadControl() {
    const std::string type = CurDevInfo().sDevType;
    DeviceLayout layout;
    std::optional<mapping::TabletLayout> tablet;
    std::string picture;
    // The tablet layout stays empty unless the device type is known and has a layout. The control
    // is then reloaded without one.
    if (!type.empty() && GetDeviceLayout(type, &layout)) {
        const LayoutRect& a = layout.workArea;
        tablet =
            mapping::TabletLayout{layout.width, layout.height, {a.left, a.top, a.right, a.bottom}};
        picture = layout.picturePath;
    }
    // The services' picture is asked for only when the layout named none.
    if (picture.empty() && !type.empty() && m_services.devicePicture) {
        picture = m_services.devicePicture(type);
    }
    m_mapping->Reload(tablet, QString::fromStdString(picture), m_model.Load());
    m_areaStore->Load(m_mapping->Record());
}

void ZWorkAreaPage::ShowRecord(const MappingRecord& record) {
    const int item = ZWorkAreaModel::RotationItem(record.rotateAngle);
    // A negative item means the angle matches no combo entry, so the combo keeps its current
    // index.
    if (item >= 0) {
        const QSignalBlocker quiet(m_rotation);
        m_rotation->setCurrentIndex(item);
    }
    m_calibrate->setVisible(CurDevInfo().Has(kDevMonitor));
}

void ZWorkAreaPage::Apply(const MappingRecord& record) {
    m_mapping->ApplyRecord(record);
    m_areaStore->Load(m_mapping->Record());
}

void ZWorkAreaPage::hideEvent(QHideEvent* event) {
    // A move still waiting for its pause is stored before the page goes away.
    m_areaStore->Flush();
    QWidget::hideEvent(event);
}
