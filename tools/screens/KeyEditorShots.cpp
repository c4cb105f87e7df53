// Pictures of the key function editor for people to look at: each of its seven tabs, opened
// for a typical key, over a page of the main window's colour.
//
//   key_editor_shots <output folder> [language]      (run under a display, e.g. xvfb-run)
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>

#include "i18n/LanguageTable.h"
#include "settings/AppConfig.h"
#include "settings/EmbeddedResources.h"
#include "ui/controls/UiSkin.h"
#include "ui/dialogs/ZBaseDialog.h"
#include "ui/dialogs/ZKeySettingPanel2.h"

// Exit code 2 without an output folder, otherwise 0 once all seven pictures are saved. The
// language defaults to English and also ends each file name.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const std::string language = argc > 2 ? argv[2] : "English";
    QDir().mkpath(out);

    // Both configuration folders point at the system temporary folder, so no user settings folder
    // is used.
    AppConfig::Instance().SetSources(AppConfigSources{
        [](const std::string& entry, std::vector<std::uint8_t>* bytes) {
            return ExtractFromResourceArchive(kResourceZipCfg, kResourceZipCfgId, entry, bytes);
        },
        QDir::tempPath().toStdString(),
        QDir::tempPath().toStdString(),
        {}});
    AppConfig::Instance().LoadAppConfig();
    AppConfig::Instance().LoadColors();
    UiSkin::SetSource([](const std::string& entry, std::vector<std::uint8_t>* bytes) {
        return ExtractFromResourceArchive(kResourceZipSkin, kResourceZipSkinId, entry, bytes);
    });
    LoadLanguageTable(LanguageSources{{},
                                      [](const std::string&, std::vector<std::uint8_t>* bytes) {
                                          return LoadResourceArchive(kResourceJson,
                                                                     kResourceLangTableId, bytes);
                                      },
                                      "/nonexistent/Lang.cfg",
                                      "en_US.UTF-8"});
    SetCurrentLanguage(language);

    // A plain widget in the dark page colour stands behind the panel so the pictures show the
    // editor as it appears over the main window.
    QWidget host;
    host.setObjectName("Host");
    host.setStyleSheet("#Host { background: #2B2B2B; }");
    host.setAttribute(Qt::WA_StyledBackground);
    host.setFont(ZBaseDialog::UiFont(13));
    // Sixty pixels larger than the panel in each direction, which together with the move to 30,30
    // leaves a 30-pixel border on every side.
    host.resize(ZKeySettingPanel2::kWidth + 60, ZKeySettingPanel2::kHeight + 60);
    auto* panel = new ZKeySettingPanel2(&host);
    panel->move(30, 30);
    host.show();
    host.activateWindow();

    // Each shot pairs a word for the file name with the key record the editor opens. Each one sets
    // one kinds value and the fields that go with it, while nofunction keeps a default record.
    struct Shot {
        const char* name;
        KeyFunction record;
    };
    std::vector<Shot> shots(7);
    shots[0] = {"keyboard", {}};
    shots[0].record.kinds = 0x01;
    shots[0].record.modifiers = 0x03;
    shots[0].record.keys = {0x5A};
    shots[0].record.customName = "Undo";
    shots[1] = {"mouse", {}};
    shots[1].record.kinds = 0x02;
    shots[1].record.mouseFunc = 5;
    shots[2] = {"switch", {}};
    shots[2].record.kinds = 0x04;
    shots[2].record.switchFunc = 1;
    shots[3] = {"multimedia", {}};
    shots[3].record.kinds = 0x10;
    shots[3].record.multimedia = 4;
    shots[4] = {"show", {}};
    shots[4].record.kinds = 0x20;
    shots[4].record.showFunc = 2;
    shots[5] = {"runapp", {}};
    shots[5].record.kinds = 0x08;
    shots[5].record.appPath = "/usr/bin/krita";
    shots[6] = {"nofunction", {}};

    int index = 0;
    for (const Shot& shot : shots) {
        panel->show();
        // Every shot opens the editor for the same key, HKey1, with that shot's own record.
        panel->OpenKeyEditor("HKey1", 0, 0, shot.record, "Shots");
        // Only the first picture has focus in the keys field, so the keyboard tab shows its edit
        // as active.
        if (index == 0) {
            panel->findChild<QLineEdit*>("ZKeySettingPanel2_ZEdit_Keys")->setFocus();
        }
        // Five event passes let the newly opened tab lay out and paint before the grab.
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
        }
        // The name carries the index, the shot name and the language, for example
        // keyeditor_0_keyboard_English.png, so the files sort in shot order.
        const QString file = QString("%1/keyeditor_%2_%3_%4.png")
                                 .arg(out)
                                 .arg(index)
                                 .arg(shot.name)
                                 .arg(QString::fromStdString(language));
        host.grab().save(file);
        ++index;
    }
    return 0;
}
