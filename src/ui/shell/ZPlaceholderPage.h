// A page of the main window that a later version fills: it says plainly what will be here.
#pragma once

#include <QWidget>

#include <string>

class ZPlaceholderPage : public QWidget {
    Q_OBJECT

public:
    // title: the page's name (a source text); what: one line on what the page will hold.
    ZPlaceholderPage(QWidget* parent, const QString& objectName, const std::string& title,
                     const QString& what);

    // The picture of the connected device (or its pen) in the page's frame; empty clears it.
    void SetPicture(const QString& path);

private:
    class QLabel* m_frame;
};
