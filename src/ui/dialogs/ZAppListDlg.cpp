/*
 * Shows applications as checkable, mutually exclusive buttons. A click selects an entry's path,
 * and a double click, Enter on an entry or the Add button ends the dialog with kChosen. "Other
 * programs" picks an executable through the browse callback or a file dialog and adds it at once.
 * ShowModal runs its own event loop instead of a modal exec, and the dialog ends with kCancelled
 * on the close button, a press on another window of the program, a loss of activation, or certain
 * command messages. m_browsing suspends the press and deactivation rules while a file is being
 * chosen.
 */
#include "ui/dialogs/ZAppListDlg.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/CmdMsgHub.h"
#include "settings/AppConfig.h"
#include "system/AppListBuilder.h"
#include "ui/controls/UiAppIcon.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiText.h"

namespace {

// A list button: the double click ends the dialog, the single click only chooses.
class AppItemButton : public QPushButton {
public:
    AppItemButton(QWidget* parent, std::function<void()> doubleClicked)
        : QPushButton(parent), m_doubleClicked(std::move(doubleClicked)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The first press of the pair has already clicked and selected the entry; the left double
        // click then runs the callback, which adds it.
        if (event->button() == Qt::LeftButton) {
            m_doubleClicked();
            return;
        }
        QPushButton::mouseDoubleClickEvent(event);
    }

private:
    std::function<void()> m_doubleClicked;
};

}  // namespace

ZAppListDlg::ZAppListDlg(QWidget* parent, std::vector<Entry> entries, BrowseFn browse)
    : ZBaseDialog(parent), m_entries(std::move(entries)), m_browse(std::move(browse)) {
    setObjectName("ZAppListDlg");
}

ZAppListDlg::~ZAppListDlg() = default;

QWidget* ZAppListDlg::CreateUI() {
    // A fully transparent skin colour falls back to #F75D1F; the colour tints hovered and checked
    // entries and the Add button.
    const QColor hot = QColor::fromRgba(AppConfig::Instance().GetColor("Color_EKeyValueLabBK"));
    auto* root = new QWidget(this);
    root->setObjectName("ZAppListDlg_Root");
    root->setAttribute(Qt::WA_StyledBackground);
    root->setStyleSheet(QString(R"(
        #ZAppListDlg_Root { background: #262626; border: 1px solid #3C3C3C; }
        #ZAppListDlg_Title { color: #EFEFEF; font-size: 14px; }
        QScrollArea, #ZAppListDlg_List { background: transparent; border: none; }
        QPushButton#ButtonUI_AppItem { color: #5C5C5C; background: #EDEDED; border: none;
            border-radius: 4px; text-align: left; padding-left: 45px; min-height: 36px; }
        QPushButton#ButtonUI_AppItem:hover, QPushButton#ButtonUI_AppItem:checked { color: %1; }
        QPushButton#ButtonUI_AppItem:checked { background: #FFFFFF; }
        QPushButton#ButtonUI_Browse { color: #EFEFEF; background: #3A3A3A; border: none;
            border-radius: 10px; padding: 6px 16px; }
        QPushButton#ButtonUI_Browse:hover { background: #4A4A4A; }
        QPushButton#ButtonUI_Add { color: #FFFFFF; background: %1; border: none;
            border-radius: 10px; padding: 6px 22px; }
        QPushButton#ButtonUI_Add:disabled { color: #8A8A8A; background: #3A3A3A; }
        QPushButton:focus { border: 1px solid #EFEFEF; }
    )")
                            .arg(hot.alpha() == 0 ? QString("#F75D1F") : hot.name()));
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    auto* caption = new QWidget(root);
    caption->setFixedHeight(30);
    auto* captionRow = new QHBoxLayout(caption);
    captionRow->setContentsMargins(12, 0, 0, 0);
    auto* title = new QLabel(caption);
    title->setObjectName("ZAppListDlg_Title");
    UiText::Set(title, "添加应用程序");
    // The window's title is the name assistive technology gives the dialog.
    UiText::Set(this, "添加应用程序");
    captionRow->addWidget(title);
    captionRow->addStretch(1);
    auto* close = MakeImageButton(caption, "ButtonUI_Close", "UI\\close2_normal.png",
                                  "UI\\close2_hot.png", QSize(30, 30));
    UiText::SetAccessibleName(close, "关闭");
    captionRow->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] { done(kCancelled); });
    column->addWidget(caption);

    auto* scroll = new QScrollArea(root);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* list = new QWidget(scroll);
    list->setObjectName("ZAppListDlg_List");
    auto* items = new QVBoxLayout(list);
    items->setContentsMargins(14, 8, 14, 8);
    items->setSpacing(10);
    for (const Entry& entry : m_entries) {
        const std::string path = entry.path;
        // The path is captured by value, so the callback does not depend on the entry list.
        auto* item = new AppItemButton(list, [this, path] {
            Select(path);
            Add();
        });
        item->setObjectName("ButtonUI_AppItem");
        item->setCheckable(true);
        // Auto-exclusive buttons in the same parent uncheck each other, so only one entry looks
        // chosen.
        item->setAutoExclusive(true);
        // Enter on an entry adds it (keyPressEvent); it is not a button that Enter clicks.
        item->setAutoDefault(false);
        const QString name = QString::fromStdString(syspage::AppDisplayName(path));
        item->setText(name);
        item->setAccessibleName(name);
        item->setToolTip(QString::fromStdString(path));
        item->setProperty("path", QString::fromStdString(path));
        item->setCursor(Qt::PointingHandCursor);
        auto* icon = new QLabel(item);
        icon->setObjectName("ZAppListDlg_ItemIcon");
        icon->setPixmap(UiAppIcon::Of(path).pixmap(24, 24));
        // The icon sits inside the 45-pixel left padding that the style sheet gives the button
        // text.
        icon->setGeometry(12, 6, 24, 24);
        // Presses on the icon reach the button under it.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(item, &QPushButton::clicked, this, [this, path] { Select(path); });
        items->addWidget(item);
    }
    items->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* bottom = new QWidget(root);
    bottom->setObjectName("ZAppListDlg_BottomBar");
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(14, 8, 14, 12);
    auto* browse = new QPushButton(bottom);
    browse->setObjectName("ButtonUI_Browse");
    UiText::Set(browse, "其他应用程序...");
    UiText::SetAccessibleName(browse, "其他应用程序...");
    browse->setCursor(Qt::PointingHandCursor);
    browse->setAutoDefault(false);
    bottomRow->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, &ZAppListDlg::Browse);
    bottomRow->addStretch(1);
    m_add = new QPushButton(bottom);
    m_add->setObjectName("ButtonUI_Add");
    UiText::Set(m_add, "添加");
    UiText::SetAccessibleName(m_add, "添加");
    m_add->setCursor(Qt::PointingHandCursor);
    // Disabled until Select receives a non-empty path.
    m_add->setEnabled(false);
    bottomRow->addWidget(m_add);
    connect(m_add, &QPushButton::clicked, this, &ZAppListDlg::Add);
    column->addWidget(bottom);
    return root;
}

void ZAppListDlg::InitSize() {
    setFixedSize(355, 420);
    setFont(UiFont(13));
}

void ZAppListDlg::InitWindow() {
    SetCaptionHeight(30);
}

int ZAppListDlg::ShowModal() {
    if (QWidget* owner = parentWidget()) {
        // Centred over the owner's geometry.
        move(owner->geometry().center() - rect().center());
    }
    // Not modal to the window system: a modal dialog never hears a press on the window it
    // blocks, and such a press must end the list.
    setResult(kCancelled);
    QEventLoop running;
    connect(this, &QDialog::finished, &running, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    // The loop quits only on finished, so it runs only when the dialog actually became visible.
    if (isVisible()) {
        running.exec();
    }
    // Any result other than kChosen is reported as kCancelled.
    return result() == kChosen ? kChosen : kCancelled;
}

void ZAppListDlg::Select(const std::string& path) {
    m_chosen = path;
    // m_add is null until CreateUI has run.
    if (m_add != nullptr) {
        m_add->setEnabled(!m_chosen.empty());
    }
}

void ZAppListDlg::Add() {
    // With nothing chosen, Add does nothing and the dialog stays open.
    if (!m_chosen.empty()) {
        done(kChosen);
    }
}

void ZAppListDlg::showEvent(QShowEvent* event) {
    m_owner.OpenForCurrent();
    // The application-wide filter exists only while the dialog is shown; hideEvent removes it.
    qApp->installEventFilter(this);
    ZBaseDialog::showEvent(event);
}

void ZAppListDlg::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    // Reset so that, the next time it is shown, a deactivation ends the dialog only after a new
    // activation.
    m_wasActive = false;
    ZBaseDialog::hideEvent(event);
}

bool ZAppListDlg::eventFilter(QObject* watched, QEvent* event) {
    // A press on any other window of the program ends the list without adding; the press
    // does no more, as a click that closes a popup.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType() && isVisible() &&
        !m_browsing && static_cast<QWidget*>(watched)->window() != this) {
        done(kCancelled);
        // Returning true swallows the press, so it does nothing else.
        return true;
    }
    return ZBaseDialog::eventFilter(watched, event);
}

void ZAppListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focus = focusWidget();
        // A focused list entry is recognised by its object name, and its path is read from the
        // "path" property.
        if (focus != nullptr && focus->objectName() == "ButtonUI_AppItem") {
            Select(focus->property("path").toString().toStdString());
            Add();
            return;
        }
        // On the other buttons Enter presses them; elsewhere it adds the selected entry.
        if (qobject_cast<QPushButton*>(focus) == nullptr) {
            Add();
            return;
        }
    }
    ZBaseDialog::keyPressEvent(event);
}

void ZAppListDlg::Browse() {
    QString file;
    // Set around the file choice so that the file dialog's activation and presses do not cancel
    // the list.
    m_browsing = true;
    if (m_browse) {
        file = m_browse(this);
    } else {
        file = UiDialogs::ChooseFile(this, UiText::Tr("其他应用程序..."), false);
    }
    m_browsing = false;
    // Only a program can have its own settings: other files keep the list open.
    const QFileInfo info(file);
    // A cancelled file dialog gives an empty name; directories and non-executable files are
    // ignored too.
    if (file.isEmpty() || !info.isFile() || !info.isExecutable()) {
        return;
    }
    Select(info.absoluteFilePath().toStdString());
    Add();
}

bool ZAppListDlg::event(QEvent* event) {
    // Another program (or a press outside that the window system turned into an activation)
    // took the activation: the list ends without adding what was only selected. The file
    // dialog of "other programs" does not count.
    if (event->type() == QEvent::WindowActivate) {
        // Only a deactivation after an activation counts, so one that comes before the dialog was
        // first active does not end it.
        m_wasActive = true;
    } else if (event->type() == QEvent::WindowDeactivate && m_wasActive && !m_browsing &&
               isVisible()) {
        done(kCancelled);
    }
    return ZBaseDialog::event(event);
}

void ZAppListDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    // The owner's ending messages, a device disconnect and program exit each cancel the dialog
    // while it is visible.
    if ((m_owner.EndsOn(name) || name == "DevDisConnected" || name == "MsgType_Exit") &&
        isVisible()) {
        done(kCancelled);
    }
}
