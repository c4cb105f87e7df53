// The program's message box and file dialog read well wherever they are opened: a page's
// label colour does not reach into them, every text has 4.5:1 against what it is drawn on,
// and a disabled button looks disabled.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/LayoutAudit.h"
#include "ui/controls/UiDialogs.h"

namespace {

using layoutaudit::Contrast;

TEST(ContrastTest, RatioFollowsTheWcagFormula) {
    const struct {
        QColor a, b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor("#777777"), Qt::white, 4.48},
        {QColor("#CFCFCF"), QColor("#EFEFEF"), 1.35},  // grey on grey
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01) << c.a.name().toStdString();
        EXPECT_DOUBLE_EQ(Contrast(c.a, c.b), Contrast(c.b, c.a));
    }
}

// A host styled as the pages are: light labels, dark buttons, nothing for dialogs.
std::unique_ptr<QWidget> DarkPage() {
    auto page = std::make_unique<QWidget>();
    page->setObjectName("DarkPage");
    page->setStyleSheet("QLabel { color: #CFCFCF; } QPushButton { color: #EFEFEF; "
                        "background: #3A3A3A; border: none; }");
    page->resize(400, 300);
    page->show();
    return page;
}

void ExpectReadable(QWidget* dialog) {
    dialog->show();
    QApplication::processEvents();
    const QStringList faults = layoutaudit::ContrastFaults(dialog);
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_FALSE(layoutaudit::Controls(dialog).isEmpty()) << "the check saw the dialog's texts";
}

TEST(ContrastTest, MessageBoxOpenedFromAStyledPageIsReadable) {
    const auto page = DarkPage();
    const auto box = UiDialogs::MakeMessageBox(page.get(), "Tablet", "Export succeeded");
    ExpectReadable(box.get());
    auto* text = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_NE(text, nullptr);
    EXPECT_GE(Contrast(text->palette().color(QPalette::WindowText),
                       box->grab().toImage().pixelColor(2, 2)),
              4.5);
}

TEST(ContrastTest, FileDialogOpenedFromAStyledPageIsReadableAndShowsDisabledButtons) {
    const auto page = DarkPage();
    const auto dialog = UiDialogs::MakeFileDialog(page.get(), "Import", false, "(*.ek)");
    dialog->setDirectory(QDir::tempPath());
    ExpectReadable(dialog.get());
    // With nothing chosen the accept button is disabled, and must look it.
    bool sawDisabled = false;
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        if (button->isVisible() && !button->isEnabled()) {
            sawDisabled = true;
        }
    }
    EXPECT_TRUE(sawDisabled) << "a disabled button was there to be checked";
}

// The check itself catches what it is for: grey on grey, and a disabled button drawn as an
// enabled one.
TEST(ContrastTest, TheCheckFindsGreyOnGreyAndDisabledButtonsThatLookEnabled) {
    QWidget window;
    window.setStyleSheet("QWidget { background: #EFEFEF; } QLabel { color: #CFCFCF; }"
                         " QPushButton { color: #111111; background: #EFEFEF; border: none; }");
    auto* column = new QVBoxLayout(&window);
    auto* label = new QLabel("Saved", &window);
    label->setObjectName("GreyLabel");
    column->addWidget(label);
    auto* button = new QPushButton("Restore", &window);
    button->setObjectName("FlatRestore");
    button->setEnabled(false);
    column->addWidget(button);
    window.resize(200, 100);
    window.show();
    QApplication::processEvents();
    const QString faults = layoutaudit::ContrastFaults(&window).join("\n");
    EXPECT_TRUE(faults.contains("GreyLabel")) << faults.toStdString();
    EXPECT_TRUE(faults.contains("FlatRestore")) << faults.toStdString();
}

}  // namespace

namespace {

// The layout check finds a control cut by its holder, two controls on top of each other and a
// text wider than its button, and nothing in a sound row.
TEST(LayoutAuditTest, FindsCutOverlappingAndSqueezedControls) {
    QWidget window;
    window.resize(300, 120);
    auto* holder = new QWidget(&window);
    holder->setObjectName("Holder");
    holder->setGeometry(0, 0, 150, 40);
    auto* cut = new QLabel("x", holder);
    cut->setObjectName("CutLabel");
    cut->setGeometry(120, 0, 60, 20);
    auto* first = new QLabel("one", &window);
    first->setObjectName("First");
    first->setGeometry(10, 50, 60, 20);
    auto* second = new QLabel("two", &window);
    second->setObjectName("Second");
    second->setGeometry(40, 55, 60, 20);
    auto* squeezed = new QPushButton("Durchsuchen und mehr", &window);
    squeezed->setObjectName("Squeezed");
    squeezed->setGeometry(180, 80, 40, 30);
    window.show();
    QApplication::processEvents();
    const QString placement = layoutaudit::PlacementFaults(&window).join("\n");
    EXPECT_TRUE(placement.contains("CutLabel")) << placement.toStdString();
    EXPECT_TRUE(placement.contains("First(QLabel)") && placement.contains("overlaps"))
        << placement.toStdString();
    const QString fit = layoutaudit::TextFitFaults(&window).join("\n");
    EXPECT_TRUE(fit.contains("Squeezed")) << fit.toStdString();

    cut->setGeometry(10, 0, 60, 20);
    second->move(100, 50);
    squeezed->setGeometry(120, 80, squeezed->sizeHint().width() + 4, 30);
    QApplication::processEvents();
    EXPECT_TRUE(layoutaudit::PlacementFaults(&window).isEmpty())
        << layoutaudit::PlacementFaults(&window).join("\n").toStdString();
    EXPECT_TRUE(layoutaudit::TextFitFaults(&window).isEmpty())
        << layoutaudit::TextFitFaults(&window).join("\n").toStdString();
}

}  // namespace
