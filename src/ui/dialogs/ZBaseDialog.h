// The common base of the program's top-level windows: a frameless window with a caption
// strip that drags the window, the minimise and close buttons, and a client tab layout.
// Subclasses build their content in CreateUI and size themselves in InitSize.
#pragma once

#include <QDialog>
#include <QFont>
#include <QPointer>

class QPushButton;
#include <QStackedWidget>

class ZBaseDialog : public QDialog {
    Q_OBJECT

public:
    // The result of a window closed with its close button.
    static constexpr int kClosedByButton = 2;

    explicit ZBaseDialog(QWidget* parent = nullptr);

    // Builds the window: CreateUI, InitSize, then InitWindow. Call once after construction.
    void Create();

    void SetMaximiseAllowed(bool allowed) { m_maximiseAllowed = allowed; }
    bool MaximiseAllowed() const { return m_maximiseAllowed; }

    // Height of the strip at the top that drags the window.
    void SetCaptionHeight(int pixels) { m_captionHeight = pixels; }
    int CaptionHeight() const { return m_captionHeight; }

    // True when a press at this point (window coordinates) would drag the window.
    bool IsCaptionPoint(const QPoint& point) const;

    // The interface font at a pixel size: the face the language table names for the current
    // language, else the desktop's sans-serif faces that cover it. Dialogs use size 13, and
    // 12 to 16 and 18 bold for headings.
    static QFont UiFont(int pixelSize, bool bold = false);
    // Looks up once which face the font system settles on for the interface faces, so that
    // fonts made afterwards name it first: each size would otherwise repeat the search (a
    // font-configuration query for every face the machine lacks). The lookup loads the font
    // database, so a window calls it when it is about to show, not before.
    static void ResolveUiFace();

protected:
    // The root of the window's content. The base builds a caption bar with "btnMin" and
    // "btnClose" over the tab layout "MainWndClientTab".
    virtual QWidget* CreateUI();
    // Initial and minimum size and fonts; the base uses 800 × 600 for both.
    virtual void InitSize();
    // After the content is attached: the caption strip and bringing the window forward.
    virtual void InitWindow();

    QStackedWidget* ClientTab() const { return m_clientTab; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Qt::Edges EdgesAt(const QPoint& point) const;

    bool m_maximiseAllowed = false;
    int m_captionHeight = 55;
    QPointer<QStackedWidget> m_clientTab;
};
