/*
 * A Qt window that shows the report text, with Refresh, Save and Close buttons. It gathers nothing
 * itself: Refresh calls the callback given to the constructor, and the owner then calls SetBusy
 * and ShowReport with the new text. m_report keeps the last text passed to ShowReport, and
 * SaveToFile writes exactly that through SaveReport. The widgets' object names are what the style
 * sheet's ID selector matches to colour the Save button.
 */
#include "DiagnoseWindow.h"

#include <QDir>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "DiagnoseReport.h"

namespace {

// The house's dark look: background #2B2B2B, text #DEDEDE, accent #F75D1F.
const char* kStyle = R"(
QWidget { background: #2B2B2B; color: #DEDEDE; }
QPlainTextEdit { background: #232323; border: 1px solid #3C3C3C; selection-background-color: #F75D1F; }
QPushButton { background: #3A3A3A; border: 1px solid #4A4A4A; border-radius: 3px; padding: 5px 16px; }
QPushButton:hover { border-color: #F75D1F; }
QPushButton:disabled { color: #7A7A7A; }
QPushButton#ZDiagnoseWnd_CButtonUI_Save { background: #F75D1F; border-color: #F75D1F; color: #FFFFFF; }
)";

}  // namespace

// Every widget is created with this window as parent or is added to its layouts, so Qt deletes
// them along with the window.
DiagnoseWindow::DiagnoseWindow(std::function<void()> refresh, QWidget* parent)
    : QWidget(parent), m_refresh(std::move(refresh)) {
    setObjectName("ZDiagnoseWnd");
    setWindowTitle(tr("Tablet diagnosis"));
    setStyleSheet(kStyle);
    resize(760, 560);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName("ZDiagnoseWnd_CTextUI_Report");
    m_text->setReadOnly(true);
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_refreshButton = new QPushButton(tr("Refresh"), this);
    m_refreshButton->setObjectName("ZDiagnoseWnd_CButtonUI_Refresh");
    m_saveButton = new QPushButton(tr("Save report..."), this);
    // This name is what kStyle's "#ZDiagnoseWnd_CButtonUI_Save" selector matches to give the
    // button the accent colour.
    m_saveButton->setObjectName("ZDiagnoseWnd_CButtonUI_Save");
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("ZDiagnoseWnd_CButtonUI_Close");

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refreshButton);
    buttons->addStretch();
    buttons->addWidget(m_saveButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);

    // An empty callback is never called, so the button then does nothing.
    connect(m_refreshButton, &QPushButton::clicked, this, [this] {
        if (m_refresh) {
            m_refresh();
        }
    });
    connect(m_saveButton, &QPushButton::clicked, this, &DiagnoseWindow::SaveToFile);
    // close() hides the window. Under Qt's default settings, closing the last visible window ends
    // the application's event loop.
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

// m_report is what Save writes. SetBusy replaces only the shown text, so saving while busy writes
// the previous report. Before the first report arrives, it writes an empty file.
void DiagnoseWindow::ShowReport(const std::string& report) {
    m_report = report;
    m_text->setPlainText(QString::fromStdString(report));
}

// SetBusy(false) only enables Refresh again; the text stays whatever ShowReport last set.
void DiagnoseWindow::SetBusy(bool busy) {
    m_refreshButton->setEnabled(!busy);
    if (busy) {
        m_text->setPlainText(tr("Gathering the report..."));
    }
}

void DiagnoseWindow::BringToFront() {
    // Clears only the minimised bit and keeps the other state bits, then shows, raises and
    // activates the window in that order.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

// The dialog opens in the home folder with a default file name. Cancelling returns an empty path,
// and nothing is written.
void DiagnoseWindow::SaveToFile() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the diagnostic report"),
                                                      QDir::home().filePath("tablet-diagnosis.txt"),
                                                      tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty()) {
        return;
    }
    // The chosen path is converted with toStdString (UTF-8) for SaveReport. A failure gets a
    // warning box that names the path.
    if (!SaveReport(path.toStdString(), m_report)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("The report could not be saved to %1.").arg(path));
    }
}
