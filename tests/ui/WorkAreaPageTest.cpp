// The tablet page's work area tab on Qt's offscreen platform. The ctest registrations run this
// program under screen layouts of one, two and three monitors (QT_QPA_PLATFORM=offscreen:
// configfile=...), so every case here holds for whatever screens the desktop has.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "display/ScreenCalibration.h"
#include "display/ZDisplayDevices.h"
#include "driver/DriverFakes.h"
#include "driver/DriverLink.h"
#include "i18n/LanguageTable.h"
#include "platform/ManualMainLoop.h"
#include "platform/posix/PosixEndpoints.h"
#include "platform/qt/QtDisplays.h"
#include "settings/DeviceCaps.h"
#include "settings/DeviceLayout.h"
#include "settings/JsonFile.h"
#include "settings/JsonRead.h"
#include "settings/ZDeviceEvents.h"
#include "settings/ZSettingsDocument.h"
#include "support/SandboxFolder.h"
#include "support/TempDir.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/dialogs/ZScreenCalibrateDlg.h"
#include "ui/pages/tablet/ZScreenMappingUI.h"

namespace {

using mapping::Rect;

// Root of the source tree; the shipped device catalogue is read from its data/sim folder.
const std::string kSource = TABLET_SOURCE_DIR;

// Returns the catalogue entry whose sDevType equals type, parsed; with no match the test is marked
// failed and a default ZDevInfo comes back, so the caller still runs.
ZDevInfo ShippedDevice(const std::string& type) {
    Json::Value catalogue;
    ReadJsonFile(kSource + "/data/sim/catalogue.json", &catalogue);
    for (const Json::Value& device : catalogue) {
        if (device["sDevType"].asString() == type) {
            return ParseDevInfo(device);
        }
    }
    ADD_FAILURE() << "no shipped model " << type;
    return {};
}

// The desktop's screens, or none at all when a test takes them away.
struct SwitchableDisplays : platform::IDisplays {
    // The Qt screens are asked again on each call while gone is false, so clearing gone brings
    // back the current desktop.
    platform::qt::QtDisplays qt;
    bool gone = false;
    std::vector<platform::MonitorRecord> Monitors() const override {
        return gone ? std::vector<platform::MonitorRecord>{} : qt.Monitors();
    }
    std::vector<platform::AdapterRecord> Adapters() const override {
        return gone ? std::vector<platform::AdapterRecord>{} : qt.Adapters();
    }
};

// Driver commands from the settings document are dropped.
struct NoDriverCommands : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

// The document's current device is the driver link's.
struct LinkDevice : ICurrentDevice {
    // Reads the driver link's current device on each call, so Connect switches the document's
    // device too; the profile index stays -1 and setting it does nothing.
    std::string DeviceType() const override { return CurDevInfo().sDevType; }
    std::int32_t ProfileIndex() const override { return -1; }
    void SetProfileIndex(std::int32_t) override {}
};

class WorkAreaPageTest : public ::testing::Test {
protected:
    // The link is the only member built in the initializer list; loop, the fakes and dir are
    // declared before it, so they already exist when it takes them.
    WorkAreaPageTest()
        : link(DriverLinkServices{loop, endpoints, processes, defaults, tablet},
               DriverLinkConfig{dir.Path(), dir.Path(), "Veltra", Json::Value()}) {
        hub.Hub().SetHubWindow(&loop);
        // TABLET_PROGRAM_DIR, when set, replaces the built-in program folder for both the
        // capability and the layout table.
        const char* program = std::getenv("TABLET_PROGRAM_DIR");
        LoadCapabilityTable(program != nullptr ? program : TABLET_PROGRAM_FOLDER);
        LoadLayoutTable(program != nullptr ? program : TABLET_PROGRAM_FOLDER);
        CreateFolders(dir / "data");
        // The user file starts with an empty record for each model the tests connect, and the
        // document's first load must succeed on it.
        WriteWholeFile(UserFile(), R"({"VELTRA_T860W": {}, "VELTRA_P16": {}})");
        SettingsDocumentEnv env;
        env.dataFolder = dir / "data";
        // No factory file, every layout reported present, log lines dropped.
        env.factoryBytes = [](std::string*) { return false; };
        env.hasLayout = [](const std::string&) { return true; };
        env.log = [](const std::string&) {};
        document = std::make_unique<ZSettingsDocument::ScopedInstance>(env, commands, current);
        EXPECT_TRUE(ZSettingsDocument::Instance().LoadSettingsDocument());
        // The core's handler of the driver's monitor change, heard before the page.
        events = std::make_unique<ZDeviceEvents>(
            ZSettingsDocument::Instance(),
            ZDeviceEvents::Model{{}, {}, [](std::uint32_t) {}});

        // The page gets the switchable displays, a calibration callback that records each
        // rectangle it is handed, and the manual loop; the work area tab is selected before the
        // first device connects.
        page = std::make_unique<ZDigitalPlatePage>(
            nullptr,
            WorkAreaServices{
                displays, {}, [this](const platform::Rect& r) { calibrations.push_back(r); }, {},
                &loop});
        page->resize(1000, 720);
        page->show();
        page->SelectTab(ZDigitalPlatePage::kWorkAreaTab);
        // Each test starts with VELTRA_T860W current, whose page hides the calibrate button.
        Connect("VELTRA_T860W");
    }

    void Connect(const std::string& type) {
        // Adds the shipped model if new and makes it current, runs the posted messages so the
        // document and page follow, then empties the recorder so later counts start at zero.
        const ZDevInfo info = ShippedDevice(type);
        link.Device().AddDeviceIfNew(info);
        link.Device().SetCurrentDevice(info);
        loop.RunPending();
        recorder.messages.clear();
    }

    // The settings file the document loads and saves, inside the temporary data folder.
    std::string UserFile() const { return dir / "data/EKeySetting.dt"; }
    std::string UserText() const {
        std::string text;
        ReadWholeFile(UserFile(), &text);
        return text;
    }
    // The record as the document on disk holds it.
    MappingRecord Stored() const {
        // Reads the file again instead of the controller, so matching Control().Record() shows a
        // change reached disk.
        Json::Value doc;
        ParseJsonText(UserText(), &doc);
        MappingRecord record;
        ReadMapping(doc[CurDevInfo().sDevType], &record);
        return record;
    }
    void Store(const MappingRecord& record) {
        // Writes through the document, then posts DevConfigChanged and runs it so the page reloads
        // the record; the recorder is emptied, so a test's counts leave out this setup.
        ASSERT_TRUE(ZSettingsDocument::Instance().WriteCurrentMappingRecord(record));
        PostCmdMsg("DevConfigChanged");
        loop.RunPending();
        recorder.messages.clear();
    }

    // The mapping control on the page's work area page; Control() is its controller, which holds
    // the drawn rectangles and the record.
    ZScreenMappingUI* Mapping() const { return page->WorkAreaPage()->MappingControl(); }
    const ZMappingController& Control() const { return Mapping()->Controller(); }
    template <typename T>
    T* Find(const char* name) const {
        return page->findChild<T*>(name);
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        // The event carries the control's local point and its global position; a move names no
        // button of its own and carries held, while press and release name the left button. It is
        // sent directly, without running the loop.
        QMouseEvent event(type, QPointF(at), Mapping()->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(Mapping(), &event);
    }
    // Press, one move, release, and the hub messages handled.
    void Drag(QPoint from, QPoint to) {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        Mouse(QEvent::MouseMove, to, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
        // Runs the hub posts the drag made, so the recorder and the file see them.
        loop.RunPending();
    }
    void Click(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
        loop.RunPending();
    }
    // Integer midpoint: left 100 and right 301 give x 200.
    static QPoint Centre(const Rect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    ZCapabilityTable::ScopedInstance caps;
    ZLayoutTable::ScopedInstance layouts;
    platform::ManualMainLoop loop;
    FakeEndpoints endpoints;
    FakeProcesses processes;
    FakeDefaults defaults;
    FakeTablet tablet;
    DriverLinkScope link;
    NoDriverCommands commands;
    LinkDevice current;
    std::unique_ptr<ZSettingsDocument::ScopedInstance> document;
    std::unique_ptr<ZDeviceEvents> events;
    SwitchableDisplays displays;
    HubRecorder recorder;
    std::vector<platform::Rect> calibrations;
    std::unique_ptr<ZDigitalPlatePage> page;
};

TEST_F(WorkAreaPageTest, OneThumbnailPerScreenPlacedAsTheScreensAre) {
    ZDisplayDevices devices(displays);
    ASSERT_TRUE(devices.BuildDisplayList());
    const std::vector<DisplayInfo>& list = devices.Displays();
    const std::vector<Rect>& thumbs = Control().Thumbnails();
    // One thumbnail per Qt screen and per display list entry; entry i is checked against thumbnail
    // i below.
    ASSERT_EQ(thumbs.size(), static_cast<std::size_t>(QGuiApplication::screens().size()));
    ASSERT_EQ(thumbs.size(), list.size());
    const Rect box = Control().ScreensBox();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Rect& t = thumbs[i];
        // Each coordinate is truncated on its own: a pixel over the box's edge at most.
        EXPECT_GE(t.left, box.left - 1);
        EXPECT_LE(t.right, box.right + 1);
        EXPECT_GE(t.top, box.top - 1);
        EXPECT_LE(t.bottom, box.bottom + 1);
        // Each thumbnail keeps its screen's shape within 0.05: a 1920 by 1080 screen, about 1.78,
        // may be drawn anywhere from 1.73 to 1.83.
        EXPECT_NEAR(static_cast<double>(t.Width()) / t.Height(),
                    static_cast<double>(list[i].width) / list[i].height, 0.05)
            << list[i].deviceName;
        // A screen lying wholly left of or above another must have its thumbnail lie so too, again
        // with one pixel to spare.
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (list[i].x + list[i].width <= list[j].x) {
                EXPECT_LE(t.right, thumbs[j].left + 1) << i << " left of " << j;
            }
            if (list[i].y + list[i].height <= list[j].y) {
                EXPECT_LE(t.bottom, thumbs[j].top + 1) << i << " above " << j;
            }
        }
    }
    // The tablet sits below the screens.
    EXPECT_GE(Control().TabletBox().top, box.bottom);
}

TEST_F(WorkAreaPageTest, DraggingEachEdgeAndTheWholeAreaOfBothRectanglesAtEachRotationStoresIt) {
    // Each rotation starts from a default record, and the combo index follows it: 270 shows index
    // 3.
    for (const int rotation : {0, 90, 180, 270}) {
        MappingRecord start;
        start.rotateAngle = rotation;
        Store(start);
        ASSERT_EQ(Find<QComboBox>("CComboUI_ZWorkAreaPage_Rotate")->currentIndex(), rotation / 90);
        // Area 0 is the screen area, 1 the tablet area as drawn under the rotation; areaRect is
        // called again after every drag because each drag moves it.
        for (const int area : {0, 1}) {
            const auto areaRect = [&] {
                return area == 0 ? Control().ScreenArea() : Control().Rotated().tabletArea;
            };
            // Inward by 15 pixels from each edge: the value of a left or top side grows, that
            // of a right or bottom side shrinks.
            struct Edge {
                const char* name;
                int dx, dy;
            };
            const Edge edges[] = {
                {"top", 0, 15}, {"bottom", 0, -15}, {"left", 15, 0}, {"right", -15, 0}};
            for (const Edge& e : edges) {
                const Rect r = areaRect();
                const QPoint c = Centre(r);
                // The press lands on the edge being dragged: r.top or r.left when dy or dx is
                // positive, the last pixel inside, r.bottom - 1 or r.right - 1, otherwise.
                const QPoint from = e.dy > 0   ? QPoint(c.x(), r.top)
                                    : e.dy < 0 ? QPoint(c.x(), r.bottom - 1)
                                    : e.dx > 0 ? QPoint(r.left, c.y())
                                               : QPoint(r.right - 1, c.y());
                const MappingRecord before = Control().Record();
                Drag(from, from + QPoint(e.dx, e.dy));
                const MappingRecord after = Stored();
                const std::string what =
                    std::to_string(rotation) + " area " + std::to_string(area) + " " + e.name;
                // The release must have saved exactly what the controller holds, changed it, and
                // left the rotation alone.
                EXPECT_EQ(after, Control().Record()) << what;
                EXPECT_NE(after, before) << what;
                EXPECT_EQ(after.rotateAngle, rotation) << what;
            }
            // The whole area, a few pixels up and left: its size stays.
            const MappingRecord before = Control().Record();
            Drag(Centre(areaRect()), Centre(areaRect()) + QPoint(-6, -6));
            const MappingRecord after = Stored();
            EXPECT_EQ(after, Control().Record()) << rotation << " area " << area << " whole";
            EXPECT_NE(after, before) << rotation << " area " << area << " whole";
            // Moving the screen area six pixels left keeps its width to float error and lowers
            // screenLeft; the tablet area's stored width and height may drift by up to 0.011.
            if (area == 0) {
                EXPECT_NEAR(after.screenRight - after.screenLeft,
                            before.screenRight - before.screenLeft, 1e-9);
                EXPECT_LT(after.screenLeft, before.screenLeft);
            } else {
                EXPECT_NEAR(after.tabletRight - after.tabletLeft,
                            before.tabletRight - before.tabletLeft, 0.011);
                EXPECT_NEAR(after.tabletBottom - after.tabletTop,
                            before.tabletBottom - before.tabletTop, 0.011);
            }
        }
    }
}

TEST_F(WorkAreaPageTest, InwardEdgeDragsMoveTheMatchingStoredValueTheRightWay) {
    // Rotation 90: the drawn top edge is the tablet's left side.
    MappingRecord start;
    start.rotateAngle = 90;
    Store(start);
    // From the default tablet area, 0 to 1 on both sides, a 20 pixel drag down on the drawn top
    // edge raises tabletLeft and leaves the other three values as they were.
    const Rect r = Control().Rotated().tabletArea;
    Drag(QPoint(Centre(r).x(), r.top), QPoint(Centre(r).x(), r.top + 20));
    const MappingRecord after = Stored();
    EXPECT_GT(after.tabletLeft, 0.0);
    EXPECT_EQ(after.tabletRight, 1.0);
    EXPECT_EQ(after.tabletTop, 0.0);
    EXPECT_EQ(after.tabletBottom, 1.0);
}

TEST_F(WorkAreaPageTest, MovesShowTheValuesAndOnlyTheReleaseSaves) {
    const std::string before = UserText();
    const Rect r = Control().ScreenArea();
    // A press and release without a move saves nothing, nor does a move that goes nowhere.
    Click(Centre(r));
    Drag(Centre(r), Centre(r));
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 0);
    EXPECT_EQ(UserText(), before);

    // Press on the right edge's last pixel, then two moves left without a release: each move posts
    // TabletMapAreaChanged, giving 2, while the file stays untouched.
    Mouse(QEvent::MouseButtonPress, QPoint(r.right - 1, Centre(r).y()), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(r.right - 30, Centre(r).y()), Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(r.right - 40, Centre(r).y()), Qt::LeftButton);
    loop.RunPending();
    EXPECT_EQ(recorder.Count("TabletMapAreaChanged"), 2);
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 0);
    EXPECT_EQ(UserText(), before);
    EXPECT_LT(Control().Record().screenRight, 1.0);
    // The release alone posts one UIConfigChanged and writes the value the controller shows.
    Mouse(QEvent::MouseButtonRelease, QPoint(r.right - 40, Centre(r).y()), Qt::NoButton);
    loop.RunPending();
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 1);
    EXPECT_EQ(Stored().screenRight, Control().Record().screenRight);
}

// Arrow keys move an area a step at a time; the record is saved and the driver told once
// the keys pause, and not at all when the area cannot move.
TEST_F(WorkAreaPageTest, ARunOfArrowKeysSavesOnceWhenItPauses) {
    MappingRecord half;
    // A half-size centred area leaves room to move in every direction.
    half.screenLeft = 0.25, half.screenRight = 0.75, half.screenTop = 0.25, half.screenBottom = 0.75;
    Store(half);
    Mapping()->setFocus();
    // Each press runs the posts it made and then advances the loop's clock by 50, so six presses
    // span 300 and still count as one run; the later Advance(1000) is the pause.
    const auto key = [this](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(Mapping(), &press);
        loop.RunPending();
        loop.Advance(50);
    };
    for (int i = 0; i < 6; ++i) {
        key(Qt::Key_Right);
    }
    EXPECT_GT(Control().Record().screenLeft, 0.25);
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 0) << "still pressing";
    EXPECT_DOUBLE_EQ(Stored().screenLeft, 0.25);
    loop.Advance(1000);
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 1);
    EXPECT_EQ(Stored().screenLeft, Control().Record().screenLeft);

    // There and back again before the pause: nothing to save.
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    loop.Advance(1000);
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 1);

    // Pushed against the edge it already touches, the area stays and nothing is saved.
    MappingRecord full;
    Store(full);
    // Read after Store, so the comparison covers only the four keys.
    const std::string before = UserText();
    for (int code : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        key(code);
    }
    loop.Advance(1000);
    EXPECT_EQ(recorder.Count("TabletMapAreaChanged"), 0);
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 0);
    EXPECT_EQ(UserText(), before);
}

TEST_F(WorkAreaPageTest, ClickingAnotherScreenMapsItAndSavesItsNumber) {
    const std::size_t count = Control().Thumbnails().size();
    // A second screen exists only under the two- and three-monitor layouts.
    if (count < 2) {
        GTEST_SKIP() << "one screen only";
    }
    // Clicking thumbnail i selects it, stores screenNum i and makes the screen area the whole
    // thumbnail.
    for (std::size_t i = 1; i < count; ++i) {
        Click(Centre(Control().Thumbnails()[i]));
        EXPECT_EQ(Stored().screenNum, static_cast<int>(i));
        EXPECT_EQ(Control().Selected(), static_cast<int>(i));
        EXPECT_EQ(Control().ScreenArea(), Control().Thumbnails()[i]);
    }
    // The selected one, outside nothing: a click inside its area is a drag that did not move.
    const int posts = recorder.Count("SelectedScreenChanged");
    Click(Centre(Control().Thumbnails()[count - 1]));
    EXPECT_EQ(recorder.Count("SelectedScreenChanged"), posts);
}

TEST_F(WorkAreaPageTest, ButtonsAndRotationComboSaveTheRecord) {
    // The first monitor by name is 1920 × 1080 in every layout; this tablet is 1.6 wide.
    Find<QPushButton>("CButtonUI_ScreenRatio")->click();
    MappingRecord r = Stored();
    EXPECT_EQ(r.tabletLeft, 0.0);
    EXPECT_EQ(r.tabletRight, 1.0);
    EXPECT_NEAR(r.tabletTop, 0.05, 1e-4);
    EXPECT_NEAR(r.tabletBottom, 0.95, 1e-4);
    EXPECT_EQ(Control().Record(), r);

    // Index 3 is 270; changing it saves at once and keeps the area the ratio button set.
    Find<QComboBox>("CComboUI_ZWorkAreaPage_Rotate")->setCurrentIndex(3);
    EXPECT_EQ(Stored().rotateAngle, 270);
    EXPECT_EQ(Control().Rotation(), 270);
    EXPECT_NEAR(Stored().tabletTop, 0.05, 1e-4) << "the rotation keeps the area";

    // All tablet resets the tablet area to 0 to 1 but keeps the rotation.
    Find<QPushButton>("CButtonUI_AllTablet")->click();
    r = Stored();
    EXPECT_EQ(r.tabletTop, 0.0);
    EXPECT_EQ(r.tabletBottom, 1.0);
    EXPECT_EQ(r.rotateAngle, 270);
    // One UIConfigChanged for each action: the ratio button, the combo and All tablet.
    loop.RunPending();
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 3);
}

TEST_F(WorkAreaPageTest, CalibrateButtonOnlyForPenDisplaysAndItOpensOnTheMappedMonitor) {
    auto* calibrate = Find<QPushButton>("CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate");
    // Hidden for VELTRA_T860W, shown once VELTRA_P16 connects, hidden again when it switches back.
    EXPECT_TRUE(calibrate->isHidden());
    Connect("VELTRA_P16");
    EXPECT_FALSE(calibrate->isHidden());
    // The one rectangle recorded must be the first monitor's, as a fresh enumeration lists it.
    calibrate->click();
    ASSERT_EQ(calibrations.size(), 1U);
    ZDisplayDevices devices(displays);
    devices.EnumMonitors();
    EXPECT_EQ(calibrations[0], devices.Monitors()[0].monitor);
    Connect("VELTRA_T860W");
    EXPECT_TRUE(calibrate->isHidden());
}

TEST_F(WorkAreaPageTest, AStoredRecordPastTheScreensOrOutOfRangeIsDrawnSoundAndNotWrittenBack) {
    // Written to the file past the document: screen 9 does not exist, Left 1.4 and Right -0.2 lie
    // outside 0 to 1, top and bottom are reversed, and 45 is none of the combo's rotations.
    WriteWholeFile(UserFile(), R"({"VELTRA_T860W": {"ScreenNum": 9, "Left": 1.4, "Right": -0.2,
        "ScreenMapAreaTop": 0.7, "ScreenMapAreaBottom": 0.2, "RotateAngle": 45}})");
    const std::string text = UserText();
    // The core's monitor change handler reloads the document; the control then shows screen 0, the
    // tablet's full 0 to 1, the screen edges swapped to 0.2 and 0.7 and rotation 0, while the file
    // keeps its text.
    PostCmdMsg("CORE_MONITOR_CHANGED");
    loop.RunPending();
    EXPECT_EQ(Control().Selected(), 0);
    EXPECT_EQ(Control().Record().tabletLeft, 0.0);
    EXPECT_EQ(Control().Record().tabletRight, 1.0);
    EXPECT_EQ(Control().Record().screenTop, 0.2);
    EXPECT_EQ(Control().Record().screenBottom, 0.7);
    EXPECT_EQ(Control().Rotation(), 0);
    EXPECT_EQ(UserText(), text) << "only a user change writes";
    // The reload told the driver.
    EXPECT_EQ(recorder.Count("UIConfigChanged"), 1);
}

TEST_F(WorkAreaPageTest, ScreensThatDisappearLeaveAnEmptyAreaAndTheMouseDoesNothing) {
    // With the displays emptied, a display change leaves no thumbnails; painting, a drag and the
    // ratio button must then post nothing.
    displays.gone = true;
    PostCmdMsg("DisplaySettingsChanged");
    loop.RunPending();
    EXPECT_TRUE(Control().Thumbnails().empty());
    QImage picture(page->size(), QImage::Format_ARGB32);
    page->render(&picture);  // paints without screens
    Drag(QPoint(200, 100), QPoint(250, 150));
    Find<QPushButton>("CButtonUI_ScreenRatio")->click();  // no monitor to take the aspect from
    loop.RunPending();
    EXPECT_EQ(recorder.Count("TabletMapAreaChanged"), 0);
    EXPECT_EQ(recorder.Count("SelectedScreenChanged"), 0);
    // The displays come back before the tab is shown again, so the new capture finds them.
    displays.gone = false;
    page->SelectTab(ZDigitalPlatePage::kShortcutTab);
    page->SelectTab(ZDigitalPlatePage::kWorkAreaTab);  // showing the tab captures again
    EXPECT_FALSE(Control().Thumbnails().empty());
}

TEST_F(WorkAreaPageTest, TheCursorShowsWhatAPressWouldDrag) {
    // A 0.2 to 0.8 area leaves room outside it for the arrow case, 20 pixels above and left of its
    // corner.
    MappingRecord reduced;
    reduced.screenLeft = 0.2, reduced.screenRight = 0.8, reduced.screenTop = 0.2,
    reduced.screenBottom = 0.8;
    Store(reduced);
    const Rect a = Control().ScreenArea();
    const Rect t = Control().Rotated().tabletArea;
    // One pixel inside each screen area edge gives a resize cursor and its centre the move cursor;
    // the tablet area's top edge and centre do the same, and a point outside both gives the arrow.
    const struct {
        QPoint at;
        Qt::CursorShape shape;
    } cases[] = {
        {QPoint(Centre(a).x(), a.top + 1), Qt::SizeVerCursor},
        {QPoint(Centre(a).x(), a.bottom - 1), Qt::SizeVerCursor},
        {QPoint(a.left + 1, Centre(a).y()), Qt::SizeHorCursor},
        {QPoint(a.right - 1, Centre(a).y()), Qt::SizeHorCursor},
        {Centre(a), Qt::SizeAllCursor},
        {QPoint(Centre(t).x(), t.top), Qt::SizeVerCursor},
        {Centre(t), Qt::SizeAllCursor},
        {QPoint(a.left - 20, a.top - 20), Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        // Sent with no button held, so each move hovers rather than drags.
        Mouse(QEvent::MouseMove, c.at, Qt::NoButton);
        EXPECT_EQ(Mapping()->cursor().shape(), c.shape) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(WorkAreaPageTest, EveryControlHasAnAccessibleName) {
    // Each listed button must exist and carry an accessible name, as must the rotation combo and
    // the mapping control.
    for (const char* name :
         {"COptionUI_PlateShortcut", "COptionUI_WorkArea", "CButtonUI_AllTablet",
          "CButtonUI_ScreenRatio", "CButtonUI_ZWorkAreaPage_DigitalScreenCalibrate"}) {
        auto* button = Find<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->accessibleName().isEmpty()) << name;
    }
    EXPECT_FALSE(Find<QComboBox>("CComboUI_ZWorkAreaPage_Rotate")->accessibleName().isEmpty());
    EXPECT_FALSE(Mapping()->accessibleName().isEmpty());
}

}  // namespace

// Pictures for people to look at, not checks: run by hand with TABLET_SHOTS_DIR set (see
// scripts/screenshots.sh); ctest does not list them.
class WorkAreaScreenshots : public WorkAreaPageTest {
protected:
    // The fixture's constructor has already built the page and connected VELTRA_T860W; this only
    // checks for the output folder and loads the language table, handing out a copy of Lang.json
    // for any entry.
    void SetUp() override {
        shots = std::getenv("TABLET_SHOTS_DIR") != nullptr ? std::getenv("TABLET_SHOTS_DIR") : "";
        if (shots.empty()) {
            GTEST_SKIP() << "TABLET_SHOTS_DIR names the folder for the pictures";
        }
        std::string lang;
        ReadWholeFile(kSource + "/data/pack/Lang.json", &lang);
        LanguageTable::Instance().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                bytes->assign(lang.begin(), lang.end());
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        const char* language = std::getenv("TABLET_SHOTS_LANGUAGE");
        LanguageTable::Instance().SetCurrentLanguage(language != nullptr ? language : "English");
    }
    // Built after the fixture's members and destroyed before them, since it belongs to the derived
    // class.
    LanguageTable::ScopedInstance table;
    // The page in a frame painted like the main window's.
    void Shoot(QWidget* widget, const std::string& name) {
        // Runs pending events, then saves the grab as name.png in the shots folder.
        QApplication::processEvents();
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(shots + "/" + name + ".png")));
    }
    std::string shots;
};

TEST_F(WorkAreaScreenshots, WorkAreaPageAndCalibration) {
    // The fixture's top-level page is destroyed and a new one built as the frame's child, so the
    // picture shows the page, with no margins, over the frame's #2B2B2B background.
    page.reset();
    QWidget frame;
    frame.setObjectName("ZMainFrame2_Root");
    frame.setAttribute(Qt::WA_StyledBackground);
    frame.setStyleSheet("#ZMainFrame2_Root { background: #2B2B2B; }");
    auto* column = new QVBoxLayout(&frame);
    column->setContentsMargins(0, 0, 0, 0);
    page = std::make_unique<ZDigitalPlatePage>(&frame, WorkAreaServices{displays, {}, {}, {}});
    column->addWidget(page.get());
    frame.resize(1000, 720);
    frame.show();
    page->SelectTab(ZDigitalPlatePage::kWorkAreaTab);
    // VELTRA_P16 shows the calibrate button; the stored area is then fitted to the screen's ratio
    // before the pictures at rotations 0 and 90.
    Connect("VELTRA_P16");
    MappingRecord record;
    record.screenLeft = 0.1, record.screenRight = 0.7, record.screenTop = 0.15,
    record.screenBottom = 0.8;
    Store(record);
    Find<QPushButton>("CButtonUI_ScreenRatio")->click();
    Shoot(&frame, "workarea-rotation-0");
    Find<QComboBox>("CComboUI_ZWorkAreaPage_Rotate")->setCurrentIndex(1);
    Shoot(&frame, "workarea-rotation-90");
    Find<QComboBox>("CComboUI_ZWorkAreaPage_Rotate")
        ->setCurrentIndex(0);  // the taps below are upright
    frame.hide();
    page.release();  // owned by the frame

    // The calibration dialog gets real endpoints, and each tap arrives as a message sent to its
    // endpoint.
    SandboxFolder sandbox;
    platform::posix::PosixEndpoints real{[](const std::string&) {}};
    ZScreenCalibrateDlg dialog(real, loop);
    dialog.ShowOn({0, 0, 1920, 1080});
    loop.RunPending();
    const calib::Points expected =
        calib::ExpectedTabletPoints(CurDevInfo().maxX, CurDevInfo().maxY);
    // Sends expected point k shifted by dx and dy as two 32-bit values, low byte first (x 1000
    // gives e8 03 00 00), then runs the loop until the session's index reaches k + 1, meaning the
    // tap was taken.
    const auto tap = [&](int k, int dx, int dy) {
        platform::EndpointMessage m;
        m.message = platform::kCopyDataMessage;
        m.dwData = calib::kRawPointMagic;
        for (const std::int32_t v : {expected[k].x + dx, expected[k].y + dy}) {
            for (int i = 0; i < 4; ++i) {
                m.data.push_back(
                    static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
            }
        }
        ASSERT_TRUE(real.Send(dialog.Endpoint(), m).has_value());
        ASSERT_TRUE(loop.RunUntil([&] { return dialog.Session().Index() == k + 1; }));
    };
    // Each tap is offset from its expected point; five taps are pictured midway, and after all
    // nine the dialog must be showing its result.
    const int wobble[9][2] = {{40, -25}, {-30, 10}, {15, 35}, {-20, -40}, {25, 5},
                              {-35, 20}, {10, -15}, {30, 30}, {-10, 25}};
    for (int k = 0; k < 5; ++k) {
        tap(k, wobble[k][0], wobble[k][1]);
    }
    Shoot(&dialog, "calibration-five-taps");
    for (int k = 5; k < 9; ++k) {
        tap(k, wobble[k][0], wobble[k][1]);
    }
    ASSERT_TRUE(dialog.ShowingResult());
    Shoot(&dialog, "calibration-result");
    dialog.Finish();
}
