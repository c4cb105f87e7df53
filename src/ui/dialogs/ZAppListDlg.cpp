#include "ui/dialogs/ZAppListDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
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
#include "ui/controls/UiText.h"

namespace {

// A list button: the double click ends the dialog, the single click only chooses.
class AppItemButton : public QPushButton {
public:
    AppItemButton(QWidget* parent, std::function<void()> doubleClicked)
        : QPushButton(parent), m_doubleClicked(std::move(doubleClicked)) {}

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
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
    setModal(true);
}

ZAppListDlg::~ZAppListDlg() = default;

QWidget* ZAppListDlg::CreateUI() {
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
        QPushButton#ButtonUI_Browse, QPushButton#ButtonUI_Add { color: #EFEFEF;
            background: #3A3A3A; border: none; border-radius: 10px; padding: 6px 16px; }
        QPushButton#ButtonUI_Browse:hover, QPushButton#ButtonUI_Add:hover { background: #4A4A4A; }
        QPushButton#ButtonUI_Add { background: %1; }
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
        auto* item = new AppItemButton(list, [this, path] {
            m_chosen = path;
            done(kChosen);
        });
        item->setObjectName("ButtonUI_AppItem");
        item->setCheckable(true);
        item->setAutoExclusive(true);
        // Enter on a program adds it through the dialog's own button ("Add").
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
        icon->setGeometry(12, 6, 24, 24);
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(item, &QPushButton::clicked, this, [this, path] { m_chosen = path; });
        items->addWidget(item);
    }
    items->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* bottom = new QWidget(root);
    bottom->setObjectName("ZAppListDlg_BottomBar");
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(14, 8, 14, 12);
    bottomRow->addStretch(1);
    auto* browse = new QPushButton(bottom);
    browse->setObjectName("ButtonUI_Browse");
    UiText::Set(browse, "其他应用程序...");
    UiText::SetAccessibleName(browse, "其他应用程序...");
    browse->setCursor(Qt::PointingHandCursor);
    bottomRow->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, &ZAppListDlg::Browse);
    browse->setAutoDefault(false);
    auto* add = new QPushButton(bottom);
    add->setObjectName("ButtonUI_Add");
    UiText::Set(add, "添加");
    add->setCursor(Qt::PointingHandCursor);
    add->setDefault(true);
    bottomRow->addWidget(add);
    connect(add, &QPushButton::clicked, this, [this] {
        // Enter on a program adds that program, chosen or not yet.
        if (auto* item = qobject_cast<QPushButton*>(focusWidget());
            item != nullptr && item->objectName() == "ButtonUI_AppItem") {
            item->setChecked(true);
            m_chosen = item->property("path").toString().toStdString();
        }
        if (!m_chosen.empty()) {
            done(kChosen);
        }
    });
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
        move(owner->geometry().center() - rect().center());
    }
    raise();
    activateWindow();
    return exec();
}

void ZAppListDlg::Browse() {
    QString file;
    m_browsing = true;
    if (m_browse) {
        file = m_browse(this);
    } else {
        QFileDialog dialog(this, UiText::Tr("其他应用程序..."));
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            file = dialog.selectedFiles().front();
        }
    }
    m_browsing = false;
    // Only a program can have its own settings: other files keep the list open.
    const QFileInfo info(file);
    if (file.isEmpty() || !info.isFile() || !info.isExecutable()) {
        return;
    }
    m_chosen = info.absoluteFilePath().toStdString();
    done(kChosen);
}

bool ZAppListDlg::event(QEvent* event) {
    // A press anywhere outside the dialog takes the activation from it: that ends the list
    // with whatever a single click chose. The file dialog of "other programs" does not count.
    if (event->type() == QEvent::WindowActivate) {
        m_wasActive = true;
    } else if (event->type() == QEvent::WindowDeactivate && m_wasActive && !m_browsing &&
               isVisible()) {
        done(kChosen);
    }
    return ZBaseDialog::event(event);
}

void ZAppListDlg::OnCmdMsg(const std::string& name, const Json::Value&) {
    if ((name == "DevDisConnected" || name == "MsgType_Exit") && isVisible()) {
        done(kChosen);
    }
}
