// The diagnosis tool's window: the report, a refresh, and saving the report to a file.
// It only shows what DiagnoseReport builds and hands the user's choices back.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

class QPlainTextEdit;
class QPushButton;

class DiagnoseWindow : public QWidget {
    Q_OBJECT

public:
    // `refresh` gathers the findings again; the window shows the text it is given afterwards.
    explicit DiagnoseWindow(std::function<void()> refresh, QWidget* parent = nullptr);

    void ShowReport(const std::string& report);
    void SetBusy(bool busy);
    // Brings the window to the front, restored if it was minimised.
    void BringToFront();

private:
    void SaveToFile();

    std::function<void()> m_refresh;
    std::string m_report;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* m_refreshButton = nullptr;
    QPushButton* m_saveButton = nullptr;
};
