// The program's own message box and file dialog. They carry one dark look of their own: a
// dialog made inside the main window otherwise takes the window's and its page's label colours
// over the toolkit's light background, which leaves grey text on grey.
#pragma once

#include <QString>

#include <memory>

class QDialog;
class QFileDialog;
class QMessageBox;
class QWidget;

namespace UiDialogs {

// The style sheet of every dialog the program opens without a look of its own.
QString DialogStyle();

std::unique_ptr<QMessageBox> MakeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text);
// An open dialog for an existing file, or a save dialog, with the name filter when not empty.
std::unique_ptr<QFileDialog> MakeFileDialog(QWidget* parent, const QString& title, bool save,
                                            const QString& filter = {});

// Runs the dialog; the chosen file, empty when cancelled.
QString ChooseFile(QWidget* parent, const QString& title, bool save, const QString& filter = {});
void ShowMessage(QWidget* parent, const QString& title, const QString& text);

}  // namespace UiDialogs
