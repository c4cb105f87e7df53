// The main window's update offers: a download over https handed to the desktop, an address
// that is not https, a later offer, a download given up, and exit during a download.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <atomic>
#include <string>

#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "support/LocalHttpsServer.h"
#include "support/TempDir.h"
#include "support/WaitUntil.h"
#include "ui/dialogs/ZUpdateDlg.h"
#include "ui/shell/ZMainFrame2.h"

#include "MainFrameFixture.h"

namespace {

QPushButton* VisibleButton(QWidget* root, const char* name) {
    for (QPushButton* button : root->findChildren<QPushButton*>(name)) {
        if (button->isVisible()) {
            return button;
        }
    }
    ADD_FAILURE() << "no visible " << name;
    return nullptr;
}

TEST_F(MainFrameTest, AnUpdateOfferIsDownloadedOverHttpsAndHandedToTheDesktop) {
    const std::string installer(300 * 1024, 'I');
    std::atomic<int> cutNext{0};
    LocalHttpsServer server(
        [&](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = installer;
            if (cutNext.exchange(0) != 0) {
                response.cutAfter = 4096;
            }
            return response;
        },
        dir / "server.pem");
    update::CurlInstallerTransfer curl({server.CertificateFile()});
    transfer.inner = &curl;
    Json::Value offer;
    offer["SenderID"] = 0;
    offer["DownURL"] = server.Url("/dl/tablet-setup.deb");
    offer["DownSize"] = static_cast<Json::Int64>(installer.size());

    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog->size(), QSize(500, 218));
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
    const auto runUntilPage = [&](int page) {
        return WaitUntil([&] {
            loop.RunPending();
            return dialog->CurrentPage() == page;
        });
    };

    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kDownloadPage);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    EXPECT_EQ(dialog->ProgressPercent(), 100);
    EXPECT_EQ(dialog->findChild<QLabel*>("ZUpdateDlg_CLabelUI_DownProgress")->text(), "100%");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(dir / "installers/tablet-setup.deb", &bytes));
    EXPECT_EQ(bytes, installer);

    // A second offer: the connection is cut, the failure page offers to try again.
    ::unlink((dir / "installers/tablet-setup.deb").c_str());
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
    cutNext = 1;
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kFailedPage));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb"));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb.temp"));
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    EXPECT_TRUE(FileExists(dir / "installers/tablet-setup.deb"));

    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Install"), Qt::LeftButton);
    EXPECT_EQ(installed, std::vector<std::string>{dir / "installers/tablet-setup.deb"});
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainFrameTest, AnInstallerAddressThatIsNotHttpsIsNotOffered) {
    update::CurlInstallerTransfer curl;
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = "http://127.0.0.1:9/setup.deb";
    offer["Version"] = "9.0.0.0";
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_EQ(window->UpdateDialog(), nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        EXPECT_FALSE(widget->objectName() == "ZUpdateDlg" && widget->isVisible());
    }
}

// A finished download is not replaced by a later offer of its version: the dialog comes back
// on "Install now?" and OK installs what is there. A download is given up on with Cancel or
// the close button, without a question, and leaves no partial file.
TEST_F(MainFrameTest, ALaterOfferKeepsTheFinishedDownloadAndADownloadCanBeGivenUp) {
    const std::string installer(64 * 1024, 'I');
    LocalHttpsServer server(
        [&](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = installer;
            return response;
        },
        dir / "server.pem");
    update::CurlInstallerTransfer curl({server.CertificateFile()});
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = server.Url("/dl/tablet-2.deb");
    offer["DownSize"] = static_cast<Json::Int64>(installer.size());
    offer["Version"] = "2.0.0.0";
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    const auto runUntilPage = [&](int page) {
        return WaitUntil([&] {
            loop.RunPending();
            return dialog->CurrentPage() == page;
        });
    };
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(runUntilPage(ZUpdateDlg::kInstallPage));
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_NotInstall"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());

    // The next check offers the same version, then an older one: "Install now?" stays.
    for (const char* version : {"2.0.0.0", "1.9.0.0"}) {
        offer["Version"] = version;
        PostCmdMsg("AppNeedUpdate", offer);
        loop.RunPending();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->CurrentPage(), ZUpdateDlg::kInstallPage) << version;
    }
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Install"), Qt::LeftButton);
    EXPECT_EQ(installed, std::vector<std::string>{dir / "installers/tablet-2.deb"});
    EXPECT_EQ(server.Targets().size(), 1u) << "OK installed; nothing was downloaded again";

    // A newer version is offered; its download hangs and is given up on, first with Cancel,
    // then with the close button. (The server answers one connection at a time: each hanging
    // download gets a server of its own.)
    const std::string partial = dir / "installers/tablet-3.deb.temp";
    int round = 0;
    for (const char* button : {"ZUpdateDlg_ButtonUI_CancelDownload", "ButtonUI_Close"}) {
        SCOPED_TRACE(button);
        LocalHttpsServer hanging(
            [&](const std::string&, std::size_t) {
                LocalHttpsServer::Response response;
                response.body = installer;
                response.cutAfter = 1024;
                response.hang = true;
                return response;
            },
            dir / ("hanging" + std::to_string(++round) + ".pem"));
        update::CurlTransferSettings settings{hanging.CertificateFile()};
        settings.stallSeconds = 3600;  // only the cancel can end this download in time
        update::CurlInstallerTransfer hangingCurl(settings);
        transfer.inner = &hangingCurl;
        offer["DownURL"] = hanging.Url("/dl/tablet-3.deb");
        offer["Version"] = "3.0.0.0";
        PostCmdMsg("AppNeedUpdate", offer);
        loop.RunPending();
        ASSERT_EQ(dialog->CurrentPage(), ZUpdateDlg::kOfferPage);
        QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
        ASSERT_EQ(dialog->CurrentPage(), ZUpdateDlg::kDownloadPage);
        ASSERT_TRUE(WaitUntil([&] { return !hanging.Targets().empty(); }));
        QTest::mouseClick(VisibleButton(dialog, button), Qt::LeftButton);
        EXPECT_FALSE(dialog->isVisible()) << "closed without a question";
        EXPECT_TRUE(QApplication::activeModalWidget() == nullptr);
        EXPECT_TRUE(WaitUntil([&] {
            loop.RunPending();
            return !FileExists(partial);
        }));
        EXPECT_FALSE(FileExists(dir / "installers/tablet-3.deb"));
        loop.RunPending();
        EXPECT_NE(dialog->CurrentPage(), ZUpdateDlg::kFailedPage);
        transfer.inner = &curl;
    }
    // The installer of version 2 was not touched by the downloads given up on.
    EXPECT_TRUE(FileExists(dir / "installers/tablet-2.deb"));

    // A disconnected device closes the dialog.
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    EXPECT_TRUE(dialog->isVisible());
    PostCmdMsg("DevDisConnected");
    loop.RunPending();
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(MainFrameTest, ExitDuringADownloadCancelsIt) {
    LocalHttpsServer server(
        [](const std::string&, std::size_t) {
            LocalHttpsServer::Response response;
            response.body = std::string(64 * 1024, 'I');
            response.cutAfter = 1024;
            response.hang = true;
            return response;
        },
        dir / "server.pem");
    // No stall limit to speak of: only the cancel can end this download in time.
    update::CurlTransferSettings settings{server.CertificateFile()};
    settings.stallSeconds = 3600;
    update::CurlInstallerTransfer curl(settings);
    transfer.inner = &curl;
    Json::Value offer;
    offer["DownURL"] = server.Url("/dl/tablet-setup.deb");
    PostCmdMsg("AppNeedUpdate", offer);
    loop.RunPending();
    ZUpdateDlg* dialog = window->UpdateDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(VisibleButton(dialog, "ZUpdateDlg_ButtonUI_Update"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !server.Targets().empty(); }));
    window->Exit();  // tears the dialog down, which waits for the worker
    EXPECT_EQ(window->UpdateDialog(), nullptr);
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb"));
    EXPECT_FALSE(FileExists(dir / "installers/tablet-setup.deb.temp"));
}

}  // namespace
