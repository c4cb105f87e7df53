// Every page of the main window, for every shipped model, in every language, as the window
// comes up on a small screen (1000 x 600) and a large one (1400 x 900): no visible control is
// cut off or overlaps another, no text is wider than its control, every text is readable.
// The ctest registrations run this program under a small and a large screen
// (QT_QPA_PLATFORM=offscreen:configfile=...); the window takes its size from the screen as
// the program does.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <cerrno>

#include "i18n/LanguageNames.h"
#include "settings/AppSettings.h"
#include "settings/DeviceLayout.h"
#include "settings/ExpressKeySwitches.h"
#include "settings/DocumentEnvironment.h"
#include "settings/ZSettingsDocument.h"
#include "ui/LayoutAudit.h"
#include "ui/MainFrameFixture.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZCheckOption.h"
#include "ui/controls/ZKeyValueLabel.h"
#include "ui/controls/ZShowAllFunctions.h"
#include "ui/controls/ZKeyOption.h"
#include "ui/controls/ZKeyOptionGroup.h"
#include "ui/controls/ZKeySidePanel.h"
#include "ui/pages/keyboard/ZKeyboardPage.h"
#include "ui/dialogs/ZKeySettingPanel2.h"
#include "ui/pages/pen/ZDigitalPenPage.h"
#include "ui/pages/pen/ZPenShortcutPage.h"
#include "ui/pages/system/ZSysSettingPage.h"
#include "ui/pages/system/ZSystemTabPage.h"
#include "ui/pages/tablet/ZDigitalPlatePage.h"
#include "ui/pages/tablet/ZPlateShortcutPage.h"

namespace {

struct NoCommands : IDriverCommands {
    void SendToCurrentDevice(int) override {}
};

struct LinkDevice : ICurrentDevice {
    std::string DeviceType() const override { return CurDevInfo().sDevType; }
    std::int32_t ProfileIndex() const override { return -1; }
    void SetProfileIndex(std::int32_t) override {}
};

std::vector<std::string> ShippedTypes() {
    Json::Value catalogue;
    ReadJsonFile(kSource + "/data/sim/catalogue.json", &catalogue);
    std::vector<std::string> types;
    for (const Json::Value& device : catalogue) {
        types.push_back(device["sDevType"].asString());
    }
    return types;
}

std::string ProgramDir() {
    const char* dir = std::getenv("TABLET_PROGRAM_DIR");
    return dir != nullptr ? dir : TABLET_PROGRAM_FOLDER;
}

// The window built in one language: the language is chosen before the window is first shown,
// as the program chooses it at start.
class LayoutSweep : public MainFrameTest {
protected:
    LayoutSweep() : MainFrameTest(false, false, false) {}

    void Open(const std::string& language) {
        ASSERT_FALSE(ProgramDir().empty()) << "TABLET_PROGRAM_DIR names the program folder";
        ASSERT_TRUE(LoadCapabilityTable(ProgramDir()));
        ASSERT_TRUE(LoadLayoutTable(ProgramDir()));
        CreateFolders(dir / "data");
        document = std::make_unique<ZSettingsDocument::ScopedInstance>(
            MakeSettingsDocumentEnv(ProgramDir(), dir / "data"), commands, current);
        ASSERT_TRUE(ZSettingsDocument::Instance().LoadSettingsDocument());
        LanguageTable::Instance().SetCurrentLanguage(language);
        UiText::ApplyLayoutDirection();
        window->show();
        loop.RunPending();
        Settle();
    }

    void TearDown() override {
        window.reset();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void Settle() {
        for (int i = 0; i < 3; ++i) {
            loop.RunPending();
            QApplication::processEvents();
        }
    }

    void ConnectModel(const std::string& type) {
        ASSERT_TRUE(ZSettingsDocument::Instance().EnsureDeviceDefaults(type)) << type;
        Connect(ShippedDevice(type));
        Settle();
    }

    void Choose(const char* leftBarOption) {
        auto* option = Find<QAbstractButton>(leftBarOption);
        ASSERT_NE(option, nullptr) << leftBarOption;
        option->click();
        Settle();
    }

    // Every fault of the window (or of a panel over it) as it stands, each line led by where
    // it was seen.
    void Audit(const QString& where, bool contrast, QWidget* root = nullptr) {
        root = root != nullptr ? root : window.get();
        QStringList faults = layoutaudit::PlacementFaults(root);
        faults << layoutaudit::TextFitFaults(root);
        if (contrast) {
            faults << layoutaudit::ContrastFaults(root);
        }
        for (const QString& fault : faults) {
            all << where + ": " + fault;
        }
    }

    // The pointer over each key of the page: its function label shows inside the window,
    // covers no key and takes no click.
    void HoverEveryKey(const QString& where, QWidget* page) {
        const QList<ZKeyOption*> keys = page->findChildren<ZKeyOption*>();
        const auto shown = [](const QWidget* w) {
            return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
        };
        const QRect windowArea = shown(window.get());
        for (ZKeyOption* key : keys) {
            if (!key->isVisible()) {
                continue;
            }
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), key->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(key, &enter);
            ZKeySidePanel* label = nullptr;
            for (ZKeySidePanel* panel : page->findChildren<ZKeySidePanel*>()) {
                if (panel->isVisible()) {
                    label = panel;
                }
            }
            const QString name = where + " " + key->UserData() + ": its label";
            if (label == nullptr) {
                all << name + " does not show";
            } else {
                if (!label->testAttribute(Qt::WA_TransparentForMouseEvents)) {
                    all << name + " takes clicks";
                }
                if (!windowArea.contains(shown(label))) {
                    all << name + " leaves the window";
                }
                for (ZKeyOption* other : keys) {
                    if (other->isVisible() && shown(label).intersects(shown(other))) {
                        all << name + " covers " + other->UserData();
                    }
                }
            }
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(key, &leave);
        }
    }

    // Every page of every model at the window's size, then at the size given.
    void SweepAtSize(const std::string& language, QSize size) {
        window->resize(size);
        Settle();
        const QString at = QString("%1 %2x%3").arg(QString::fromStdString(language))
                               .arg(window->width())
                               .arg(window->height());
        // Colours are the same in every language: their check runs once per size.
        const bool contrast = language == "English";
        Disconnect();
        Settle();
        Audit(at + " no device", contrast);
        bool editorSeen = false;
        for (const std::string& type : ShippedTypes()) {
            ConnectModel(type);
            const QString model = at + " " + QString::fromStdString(type);
            if (IsKeyboardDeviceType(type)) {
                Choose("COptionUI_Keyboard");
                Audit(model + " keyboard", contrast);
                HoverEveryKey(model + " keyboard", window->KeyboardPage());
            } else {
                Choose("COptionUI_DigitalPlate");
                window->PlatePage()->SelectTab(ZDigitalPlatePage::kShortcutTab);
                Settle();
                Audit(model + " express keys", contrast);
                HoverEveryKey(model + " express keys", window->PlatePage());
                window->PlatePage()->SelectTab(ZDigitalPlatePage::kWorkAreaTab);
                Settle();
                Audit(model + " work area", contrast);
                Choose("COptionUI_DigitalPen");
                Audit(model + " pen", contrast);
            }
            // The key function editor over the page, on each of its tabs (once a size: it
            // is the same for every model).
            ZKeySettingPanel2* editor = ZKeySettingPanel2::Instance();
            if (editor != nullptr && !editorSeen) {
                editorSeen = true;
                editor->show();
                editor->raise();
                for (QRadioButton* option :
                     editor->findChildren<QRadioButton*>(Qt::FindChildrenRecursively)) {
                    if (option->parentWidget()->objectName() == "ZKeySettingPanel2_PageColumn") {
                        option->click();
                        Settle();
                        Audit(model + " key editor " + option->objectName(), contrast, editor);
                    }
                }
                editor->hide();
            }
            Choose("COptionUI_SystemSettingPage");
            for (int tab = 0; tab < 4; ++tab) {
                window->SystemPage()->SettingPage()->SelectTab(tab);
                Settle();
                Audit(model + QString(" settings tab %1").arg(tab), contrast);
            }
        }
    }

    void Report() {
        std::string text;
        for (int i = 0; i < all.size() && i < 80; ++i) {
            text += all[i].toStdString() + "\n";
        }
        EXPECT_TRUE(all.isEmpty()) << all.size() << " faults, the first of them:\n" << text;
    }

    NoCommands commands;
    LinkDevice current;
    std::unique_ptr<ZSettingsDocument::ScopedInstance> document;
    QStringList all;
};

class EveryLanguage : public LayoutSweep, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryLanguage, EveryPageOfEveryModelFitsTheWindow) {
    ASSERT_NO_FATAL_FAILURE(Open(GetParam()));
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    // The window comes up at its start size; on a large screen it is also tried as the user
    // may make it.
    SweepAtSize(GetParam(), window->size());
    if (screen.width() >= 1400 && screen.height() >= 900) {
        SweepAtSize(GetParam(), QSize(1400, 900));
    }
    Report();
}

std::vector<std::string> Languages() {
    std::vector<std::string> names;
    for (const LanguageRow& row : LanguageList()) {
        names.push_back(row.name);
    }
    return names;
}

INSTANTIATE_TEST_SUITE_P(LayoutSweep, EveryLanguage, ::testing::ValuesIn(Languages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return info.param;
                         });

// A right-to-left language mirrors the window: the page choice moves to the right and rows
// read from the right, while device pictures and the curve editor keep their sides.
TEST_F(LayoutSweep, ArabicMirrorsTheWindowButNotPicturesOrTheCurve) {
    ASSERT_NO_FATAL_FAILURE(Open("Arabic"));
    EXPECT_TRUE(window->isRightToLeft());
    ConnectModel("VELTRA_T860W");
    Choose("COptionUI_DigitalPen");
    const QWidget* leftBar = Find<QWidget>("ZMainFrame2_LeftBar");
    ASSERT_NE(leftBar, nullptr);
    EXPECT_GT(leftBar->mapTo(window.get(), QPoint(0, 0)).x(), window->width() / 2)
        << "the page choice sits at the right";
    for (const char* name : {"ZPenShortcutPage_PenArea", "ZPressureControlUI", "ZPressurePage_AxisRow"}) {
        const QWidget* w = Find<QWidget>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isRightToLeft()) << name;
    }
    Choose("COptionUI_DigitalPlate");
    window->PlatePage()->SelectTab(ZDigitalPlatePage::kShortcutTab);
    Settle();
    const QWidget* picture = Find<QWidget>("ZPlateShortcutPage_ZVerticalBox_DevImg");
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->isRightToLeft());
    window->PlatePage()->SelectTab(ZDigitalPlatePage::kWorkAreaTab);
    Settle();
    EXPECT_FALSE(Find<QWidget>("ZScreenMappingUI")->isRightToLeft());
}

// The "Show all functions" switch of a key page: before the user chooses, it is on exactly
// where every label fits; the mouse, the keyboard's Space and assistive technology's toggle
// action each turn it over and store the choice in Setting.json; while it is on every key's
// function is drawn beside its key, over no key and taking no click, and the hover label still
// shows. The choice then holds on every key page whatever room the labels have.
TEST_F(LayoutSweep, ShowAllFunctionsDrawsEveryKeysFunctionAndKeepsTheChoice) {
    const std::string settingsPath = dir / "data/Setting.json";
    AppSettings::ScopedInstance appSettings(settingsPath);
    ASSERT_NO_FATAL_FAILURE(Open("English"));
    // The keyboard page as well: on exactly where its labels fit at this size.
    ConnectModel("VELTRA_K900");
    Choose("COptionUI_Keyboard");
    ZShowAllFunctions* keyboardLabels = window->KeyboardPage()->AllFunctions();
    EXPECT_EQ(keyboardLabels->Switch()->isChecked(), keyboardLabels->Fit());
    EXPECT_EQ(keyboardLabels->ShownLabels().empty(), !keyboardLabels->Fit());
    ConnectModel("VELTRA_T860W");
    Choose("COptionUI_DigitalPlate");
    window->PlatePage()->SelectTab(ZDigitalPlatePage::kShortcutTab);
    Settle();
    auto* page = window->PlatePage()->findChild<ZPlateShortcutPage*>();
    ASSERT_NE(page, nullptr);
    ZShowAllFunctions* all = page->AllFunctions();
    ZCheckOption* option = all->Switch();
    ASSERT_TRUE(option->isVisible());
    QAccessibleInterface* named = QAccessible::queryAccessibleInterface(option);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(QAccessible::Name), "Show all functions");
    EXPECT_EQ(option->text(), "Show all functions");
    EXPECT_EQ(option->isChecked(), all->Fit()) << "no choice yet: on where the labels fit";
    EXPECT_FALSE(AppSettings::Instance().GetShowAllFunctions().has_value())
        << "the default is not stored as a choice";

    const auto global = [](const QWidget* w) {
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    };
    const auto stored = [&] {
        Json::Value doc;
        return ReadJsonFile(settingsPath, &doc) && doc["ShowAllFunctions"].isBool()
                   ? std::optional<bool>(doc["ShowAllFunctions"].asBool())
                   : std::nullopt;
    };
    // The labels as drawn: one per key, each with its key's function; where they fit, none
    // over a key (turned on where they do not, the user asked for them anyway).
    const auto checkLabels = [&](const std::string& how, bool on) {
        const std::vector<ZKeyValueLabel*> labels = all->ShownLabels();
        const QList<ZKeyOption*> keys = page->findChildren<ZKeyOption*>();
        if (!on) {
            EXPECT_TRUE(labels.empty()) << how;
            return;
        }
        QStringList texts;
        for (const ZKeyOption* key : keys) {
            if (key->isVisible() && !key->FunctionText().isEmpty()) {
                texts << key->FunctionText();
            }
        }
        ASSERT_EQ(labels.size(), std::size_t(texts.size())) << how;
        for (const ZKeyValueLabel* label : labels) {
            EXPECT_TRUE(label->isVisible()) << how;
            EXPECT_TRUE(texts.contains(label->accessibleName())) << how;
            EXPECT_TRUE(label->testAttribute(Qt::WA_TransparentForMouseEvents)) << how;
            EXPECT_TRUE(global(window.get()).contains(global(label))) << how;
            for (const ZKeyOption* key : keys) {
                EXPECT_FALSE(all->Fit() && key->isVisible() &&
                             global(label).intersects(global(key)))
                    << how << ": a label covers " << key->UserData().toStdString();
            }
        }
    };
    checkLabels("default", option->isChecked());

    const auto byMouse = [&] { QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, 8)); };
    const auto bySpace = [&] {
        option->setFocus();
        QTest::keyClick(option, Qt::Key_Space);
    };
    const auto byAccessibility = [&] {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(option);
        ASSERT_NE(face, nullptr);
        ASSERT_NE(face->actionInterface(), nullptr);
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"mouse", byMouse}, {"Space", bySpace}, {"accessibility", byAccessibility},
        {"mouse again", byMouse}};
    for (const auto& [how, turn] : ways) {
        const bool before = option->isChecked();
        turn();
        Settle();
        EXPECT_EQ(option->isChecked(), !before) << how;
        EXPECT_EQ(stored(), std::optional<bool>(!before)) << how;
        checkLabels(how, !before);
    }

    // On: the hover label of a key still shows.
    if (!option->isChecked()) {
        byMouse();
        Settle();
    }
    ZKeyOption* first = page->KeyGroup()->Keys().front();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), first->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(first, &enter);
    EXPECT_TRUE(page->SidePanel()->isVisible()) << "the hover label is kept";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(first, &leave);

    // Off by choice: it stays off on a larger window and on the pen page, where the labels
    // would fit.
    byMouse();
    Settle();
    ASSERT_FALSE(option->isChecked());
    window->resize(1400, 900);
    Settle();
    EXPECT_FALSE(option->isChecked());
    checkLabels("a larger window", false);
    Choose("COptionUI_DigitalPen");
    auto* pen = window->findChild<ZPenShortcutPage*>();
    ASSERT_NE(pen, nullptr);
    EXPECT_FALSE(pen->AllFunctions()->Switch()->isChecked());
    EXPECT_TRUE(pen->AllFunctions()->ShownLabels().empty());
    // On from the pen page: its buttons' functions show, and the next run reads the choice.
    QTest::mouseClick(pen->AllFunctions()->Switch(), Qt::LeftButton, {}, QPoint(8, 8));
    Settle();
    EXPECT_EQ(pen->AllFunctions()->ShownLabels().size(), pen->PenKeys().size());
    AppSettings nextRun(settingsPath);
    nextRun.LoadSettings();
    EXPECT_EQ(nextRun.GetShowAllFunctions(), std::optional<bool>(true));

    // A choice that cannot be saved (a full disk) is not shown as made.
    AppSettings::Instance().SetWriteFile([](const std::string&, const std::string&) {
        errno = ENOSPC;
        return false;
    });
    QTest::mouseClick(pen->AllFunctions()->Switch(), Qt::LeftButton, {}, QPoint(8, 8));
    Settle();
    EXPECT_TRUE(pen->AllFunctions()->Switch()->isChecked());
    EXPECT_EQ(pen->AllFunctions()->ShownLabels().size(), pen->PenKeys().size());
    EXPECT_EQ(stored(), std::optional<bool>(true));
}

// Pictures of the pages as the sweep sees them, for a person to look at: run with
// TABLET_SHOTS_DIR (and TABLET_SHOTS_LANGUAGE) set, as scripts/layout-shots.sh does.
TEST_F(LayoutSweep, Shots) {
    const char* out = std::getenv("TABLET_SHOTS_DIR");
    if (out == nullptr) {
        GTEST_SKIP() << "TABLET_SHOTS_DIR is not set";
    }
    const char* language = std::getenv("TABLET_SHOTS_LANGUAGE");
    const std::string name = language != nullptr ? language : "English";
    // The switch turned on below is stored in a file of this run only.
    AppSettings::ScopedInstance appSettings(dir / "data/Setting.json");
    ASSERT_NO_FATAL_FAILURE(Open(name));
    const QString prefix = QString("%1/%2-%3x%4-")
                               .arg(out, QString::fromStdString(name))
                               .arg(window->width())
                               .arg(window->height());
    const auto shoot = [&](const QString& page) {
        Settle();
        EXPECT_TRUE(window->grab().save(prefix + page + ".png")) << page.toStdString();
    };
    Disconnect();
    shoot("no-device");
    ConnectModel("VELTRA_T860W");
    Choose("COptionUI_DigitalPen");
    shoot("pen");
    Choose("COptionUI_DigitalPlate");
    window->PlatePage()->SelectTab(ZDigitalPlatePage::kShortcutTab);
    shoot("express-keys");
    // The express keys with every key's function shown.
    ZCheckOption* showAll =
        Find<ZCheckOption>("ZPlateShortcutPage_COptionUI_ShowAllFunctions");
    ASSERT_NE(showAll, nullptr);
    if (!showAll->isChecked()) {
        showAll->toggle();
    }
    shoot("express-keys-all-functions");
    window->PlatePage()->SelectTab(ZDigitalPlatePage::kWorkAreaTab);
    shoot("work-area");
    ConnectModel("VELTRA_K900");
    Choose("COptionUI_Keyboard");
    shoot("keyboard");
}

}  // namespace
