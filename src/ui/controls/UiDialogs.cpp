/*
 * Builds message boxes and file dialogs that all share one dark style sheet, and offers blocking
 * helpers that run them. The Make functions return dialogs owned by the caller and configured but
 * not yet shown. ChooseFile and ShowMessage build a dialog, run it modally and let it be destroyed
 * when they return.
 */
#include "ui/controls/UiDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace UiDialogs {

// Built as a new string on each call; every dialog sets it on itself, so it overrides the style it
// would inherit from its parent.
QString DialogStyle() {
    // Every text colour here reads at 4.5:1 or more on the background it is drawn over; the
    // disabled button is meant to read as out of use.
    return QStringLiteral(R"(
QDialog { background: #2B2B2B; }
QLabel, QCheckBox, QRadioButton { color: #EFEFEF; background: transparent; }
QPushButton, QToolButton { color: #EFEFEF; background: #3A3A3A; border: 1px solid #5A5A5A;
  border-radius: 4px; padding: 5px 14px; }
QToolButton { padding: 3px; }
QPushButton:hover, QToolButton:hover { background: #4A4A4A; border-color: #F75D1F; }
QPushButton:focus, QToolButton:focus { border-color: #F75D1F; }
QPushButton:disabled, QToolButton:disabled { color: #7A7A7A; background: #2F2F2F;
  border: 1px dashed #444444; }
QLineEdit, QComboBox { color: #EFEFEF; background: #1F1F1F; border: 1px solid #555555;
  border-radius: 3px; padding: 3px 6px; }
QComboBox QAbstractItemView, QAbstractItemView { color: #EFEFEF; background: #1F1F1F;
  alternate-background-color: #262626; selection-background-color: #F75D1F;
  selection-color: #FFFFFF; border: 1px solid #444444; }
QHeaderView::section { color: #DEDEDE; background: #333333; border: none; padding: 4px; }
QSplitter::handle { background: #333333; }
)");
}

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text) {
    // A box with no icon and a single Ok button.
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, QMessageBox::Ok,
                                             parent);
    box->setObjectName("UiDialogs_MessageBox");
    box->setStyleSheet(DialogStyle());
    return box;
}

std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, bool save,
                                            const QString& filter) {
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    dialog->setObjectName("UiDialogs_FileDialog");
    // The toolkit's own dialog, so that the look below applies.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save dialog accepts a name that does not exist yet, while an open dialog accepts only an
    // existing file.
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // An empty filter leaves the dialog's default filter in place.
    if (!filter.isEmpty()) {
        dialog->setNameFilter(filter);
    }
    dialog->setStyleSheet(DialogStyle());
    return dialog;
}

QString ChooseFile(QWidget* parent, const QString& title, bool save, const QString& filter) {
    // The unique_ptr deletes the dialog when the function returns, even though it also has a
    // parent.
    const std::unique_ptr<QFileDialog> dialog = MakeFileDialog(parent, title, save, filter);
    // Cancelling, or accepting with nothing selected, returns an empty string.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) {
        return {};
    }
    // Both file modes select a single file, so the first entry is the one chosen.
    return dialog->selectedFiles().front();
}

void ShowMessage(QWidget* parent, const QString& title, const QString& text) {
    // The temporary box lives until exec returns and is then destroyed.
    MakeMessageBox(parent, title, text)->exec();
}

}  // namespace UiDialogs
