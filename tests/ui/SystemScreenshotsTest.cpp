// Pictures of the system page's tabs, the update dialog's pages and the application list, for
// a person to look at. Only with TABLET_SHOTS_DIR set (scripts/system-shots.sh runs them
// under Xvfb); otherwise skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QStackedWidget>

#include <cstdlib>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "i18n/LanguageTable.h"
#include "platform/IGlobalHotKey.h"
#include "system/ShowHotKey.h"
#include "platform/ManualMainLoop.h"
#include "settings/AppConfig.h"
#include "settings/AppSettings.h"
#include "support/TempDir.h"
#include "ui/controls/UiSkin.h"
#include "ui/dialogs/ZAppListDlg.h"
#include "ui/pages/system/ZSysSettingPage.h"
#include "ui/dialogs/ZUpdateDlg.h"
#include "update/InstallerDownload.h"

namespace {

// Root of the source tree; the language, skin and config sources below all read from its data
// folder.
const std::string kSource = TABLET_SOURCE_DIR;

// Reads a whole file into bytes and ignores ReadWholeFile's result, so the skin and config sources
// treat an empty vector as a file that is not there.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    ReadWholeFile(path, &bytes);
    return bytes;
}

// Accepts every registration and ignores removals, so RegisterStored and the general tab's hot key
// work without touching a real hot key.
struct AnyHotKey : platform::IGlobalHotKey {
    bool Register(const std::string&, std::uint32_t, std::uint32_t, std::function<void()>,
                  std::string*) override {
        return true;
    }
    void Unregister(const std::string&) override {}
};

// Every fetch fails with the same message, so the update pictures below switch the dialog's pages
// by hand instead of downloading.
struct NoTransfer : update::IInstallerTransfer {
    update::TransferResult Fetch(const std::string&, int, const Progress&,
                                 const std::atomic<bool>&) override {
        return {false, "no network in pictures"};
    }
};

class SystemScreenshots : public ::testing::Test {
protected:
    // The whole test is skipped unless TABLET_SHOTS_DIR names the output folder;
    // TABLET_SHOTS_LANGUAGE picks the language, English when unset.
    void SetUp() override {
        const char* out = std::getenv("TABLET_SHOTS_DIR");
        if (out == nullptr) {
            GTEST_SKIP() << "TABLET_SHOTS_DIR not set";
        }
        m_out = out;
        const char* language = std::getenv("TABLET_SHOTS_LANGUAGE");
        // The app config and its colours are loaded before any widget is built, through the
        // data/cfg source given to config below.
        config.Config().LoadAppConfig();
        config.Config().LoadColors();
        std::vector<std::uint8_t> lang = FileBytes(kSource + "/data/pack/Lang.json");
        // The source ignores the entry it is asked for and hands back a copy of Lang.json each
        // time; the current language is set only after the table has loaded.
        LanguageTable::Instance().Load(
            LanguageSources{[lang](const std::string&, std::vector<std::uint8_t>* bytes) {
                                *bytes = lang;
                                return true;
                            },
                            {},
                            dir / "Lang.cfg",
                            "en_US.UTF-8"});
        LanguageTable::Instance().SetCurrentLanguage(language != nullptr ? language : "English");
        // Skin entries come from data/skin; a missing or empty file gives empty bytes and a false
        // return.
        UiSkin::SetSource([](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            *bytes = FileBytes(kSource + "/data/skin/" + entry);
            return !bytes->empty();
        });
        // Hub posts go to the manual loop, which this file never runs.
        hub.Hub().SetHubWindow(&loop);
    }

    void Save(QWidget* widget, const std::string& name) {
        // Pending layout and paint events run first so the grab shows the widget as it now stands;
        // each saved path is printed for whoever runs the pictures.
        QApplication::processEvents();
        const std::string path = m_out + "/" + name + ".png";
        ASSERT_TRUE(widget->grab().save(QString::fromStdString(path))) << path;
        std::printf("%s\n", path.c_str());
    }

    // Built before the scoped instances, since settings, config and SetUp use paths inside it, and
    // destroyed after them.
    TempDir dir;
    CmdMsgHub::ScopedInstance hub;
    LanguageTable::ScopedInstance language;
    AppSettings::ScopedInstance settings{dir / "Setting.json"};
    // Config entries are read from data/cfg, an empty result counting as missing; both folders
    // given are the temporary one.
    AppConfig::ScopedInstance config{
        AppConfigSources{[](const std::string& entry, std::vector<std::uint8_t>* bytes) {
                             *bytes = FileBytes(kSource + "/data/cfg/" + entry);
                             return !bytes->empty();
                         },
                         dir.Path(),
                         dir.Path(),
                         {}}};
    platform::ManualMainLoop loop;
    std::string m_out;
};

TEST_F(SystemScreenshots, SystemPageTabs) {
    AnyHotKey hotKey;
    SysPageServices services;
    syspage::ShowHotKey showKey(&hotKey, [] {});
    showKey.RegisterStored();
    services.hotKey = &hotKey;
    services.showHotKey = &showKey;
    services.version = "1.0.0.0";
    services.withoutAdminRights = true;  // as for every user but root here
    // A few automatic backups on the backup tab.
    services.listBackups = [] {
        std::vector<SysPageServices::Backup> backups;
        // Five entries whose second value falls by 5400 and whose third grows by 317 per step:
        // entry 2 gets 1781330400 - 10800 and 48847.
        for (int i = 0; i < 5; ++i) {
            backups.push_back({"/backup/" + std::to_string(i), 1781330400 - i * 5400,
                               static_cast<std::uint64_t>(48213 + i * 317)});
        }
        return backups;
    };
    // The page is sized and shown before the tabs are walked; names[tab] is the picture name for
    // tab index tab, 0 to 3.
    ZSysSettingPage page(nullptr, services);
    page.resize(1000, 640);
    page.show();
    const char* names[] = {"system-general", "system-backup", "system-device", "system-about"};
    for (int tab = 0; tab < 4; ++tab) {
        page.SelectTab(tab);
        Save(&page, names[tab]);
    }
}

TEST_F(SystemScreenshots, UpdateDialogPages) {
    NoTransfer transfer;
    ZUpdateDlg dialog(UpdateDlgServices{loop, transfer, AppLog(), dir.Path(), {}});
    dialog.ShowUpdate("https://example.invalid/dl/tablet-setup.deb", 0);
    Save(&dialog, "update-offer");
    // With no working transfer the dialog is only posed: the stacked pages are reached through
    // their object names, and the download page's label and bar are set to 42 by hand.
    auto* pages = dialog.findChild<QStackedWidget*>("ZUpdateDlg_Pages");
    pages->setCurrentIndex(ZUpdateDlg::kDownloadPage);
    dialog.findChild<QLabel*>("ZUpdateDlg_CLabelUI_DownProgress")->setText("42%");
    dialog.findChild<QWidget*>("ZUpdateDlg_ProgressBar")->setProperty("value", 42);
    Save(&dialog, "update-download");
    pages->setCurrentIndex(ZUpdateDlg::kInstallPage);
    Save(&dialog, "update-install");
    pages->setCurrentIndex(ZUpdateDlg::kFailedPage);
    Save(&dialog, "update-failed");
}

TEST_F(SystemScreenshots, ApplicationList) {
    // Five fixed programs as path and name pairs; Create builds the list before it is shown and
    // grabbed.
    ZAppListDlg list(nullptr, {{"/usr/bin/krita", "krita"},
                               {"/usr/bin/gimp", "gimp"},
                               {"/usr/bin/inkscape", "inkscape"},
                               {"/usr/bin/blender", "blender"},
                               {"/usr/lib/firefox/firefox", "firefox"}});
    list.Create();
    list.show();
    Save(&list, "application-list");
}

}  // namespace
