/*
 * Drives the diagnostic window through its named children. The report view is read-only, and
 * SetBusy turns the refresh button off and on again. ShowReport sets the text shown, a refresh
 * click calls the constructor's callback, and BringToFront reshows a minimised or hidden window.
 */
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "DiagnoseWindow.h"

namespace {

TEST(DiagnoseWindowTest, ShowsTheReportAndRefreshesOnRequest) {
    int refreshes = 0;
    DiagnoseWindow window([&] { ++refreshes; });
    auto* text = window.findChild<QPlainTextEdit*>("ZDiagnoseWnd_CTextUI_Report");
    auto* refresh = window.findChild<QPushButton*>("ZDiagnoseWnd_CButtonUI_Refresh");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(refresh, nullptr);
    ASSERT_NE(window.findChild<QPushButton*>("ZDiagnoseWnd_CButtonUI_Save"), nullptr);
    EXPECT_TRUE(text->isReadOnly());

    window.SetBusy(true);
    EXPECT_FALSE(refresh->isEnabled());
    window.ShowReport("Veltra diagnostic report\nProgram version: 1.0.0.1\n");
    window.SetBusy(false);
    EXPECT_TRUE(refresh->isEnabled());
    EXPECT_EQ(text->toPlainText(), "Veltra diagnostic report\nProgram version: 1.0.0.1\n");

    QTest::mouseClick(refresh, Qt::LeftButton);
    EXPECT_EQ(refreshes, 1);
}

TEST(DiagnoseWindowTest, BringToFrontRestoresAMinimisedOrHiddenWindow) {
    // An empty callback is enough here because refresh is never clicked.
    DiagnoseWindow window({});
    window.showMinimized();
    window.BringToFront();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isMinimized());

    window.hide();
    window.BringToFront();
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
