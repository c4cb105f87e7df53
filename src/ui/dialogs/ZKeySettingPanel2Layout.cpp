/*
 * Builds the key editor's widgets and wires them to the record: a title bar whose close button
 * commits, a name field, a column of page radio buttons and a stack of tabs. The tabs are the
 * keyboard tab, four function tabs, the program tab and an empty tab, in that order of addition.
 * Each page button's group id is its page's enum value, so a checked button maps straight to
 * ShowPage. Every function radio button is mapped to its option entry. Edits in the name field,
 * the clear button and the function groups all run ReadControls and then Refresh, unless the panel
 * is itself opening or refreshing.
 */
#include "ui/dialogs/ZKeySettingPanel2.h"

#include <QApplication>
#include <QFileDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>
#include <atomic>

#include "app/CLogFile.h"
#include "app/CmdMsgHub.h"
#include "app/SysUtils.h"
#include "keys/CaptureGate.h"
#include "keys/VirtualKeyMap.h"
#include "ui/controls/SkinColour.h"
#include "ui/controls/UiSkin.h"
#include "ui/controls/UiDialogs.h"
#include "ui/controls/UiText.h"
#include "ui/controls/ZEditUI.h"
#include "ui/controls/ZHLine.h"
#include "ui/controls/ZKeyboardHook.h"
#include "ui/controls/ZVLine.h"

#include "ui/dialogs/ZCustomNameValidator.h"

// How the key editor is built: its title bar, its page column and the tabs of its pages.

namespace {

// The design width of the page column; BuildBody widens the column, and the panel with it, when a
// page option's text needs more room.
constexpr int kPageColumnWidth = 195;

// Gives each button group a number of its own for its object name. The atomic counter is shared by
// all panels and starts at 1, and the post-increment returns the value before the step, so calls
// yield 1, 2, 3 and so on.
long long NextGroupNumber() {
    static std::atomic<long long> next{1};
    return next++;
}

// A skin colour, or the fallback when the skin has none, written as #AARRGGBB so that it can be
// put into the style sheet text.
QString Colour(const char* member, std::uint32_t fallback) {
    return SkinColour(member, fallback).name(QColor::HexArgb);
}

// The object name is what the style sheet rules select on, so a label made here takes the styling
// of its name.
QLabel* MakeLabel(QWidget* parent, const char* objectName, const std::string& source) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    UiText::Set(label, source);
    return label;
}

}  // namespace

// Every rule is scoped by object name, so renaming a widget in the Build functions drops its
// styling. %1 and %2 take the skin's radio text and hover colours. The page column hides the radio
// indicator, so its options look like list entries with a marked left border when checked.
QString ZKeySettingPanel2::StyleSheet() {
    return QString(R"(
#ZKeySettingPanel2 QLabel { color: #DEDEDE; }
#ZKeySettingPanel2_Title { color: #EFEFEF; font-size: 14px; font-weight: 600; }
#ZKeySettingPanel2_Help { color: #B3B3B3; }
#ZKeySettingPanel2 QLineEdit { color: #EFEFEF; background: #1F1F1F; border: 1px solid #444444;
  border-radius: 4px; padding: 0 8px; selection-background-color: #F75D1F; }
#ZKeySettingPanel2 QLineEdit:focus { border-color: #F75D1F; }
#ZKeySettingPanel2_PageColumn QRadioButton { color: #B3B3B3; padding: 6px 14px; font-size: 13px;
  border: none; border-left: 3px solid transparent; }
#ZKeySettingPanel2_PageColumn QRadioButton::indicator { width: 0px; height: 0px; border: none;
  background: transparent; image: none; }
#ZKeySettingPanel2_PageColumn QRadioButton:hover { color: #FFFFFF; background: #363636; }
#ZKeySettingPanel2_PageColumn QRadioButton:checked { color: #FFFFFF; background: #3A3A3A;
  border-left: 3px solid #F75D1F; }
#ZKeySettingPanel2_TabLayout QRadioButton { color: %1; spacing: 10px; padding: 3px 0; }
#ZKeySettingPanel2_TabLayout QRadioButton:hover { color: %2; }
#ZKeySettingPanel2_TabLayout QRadioButton::indicator { width: 14px; height: 14px; border-radius: 8px;
  border: 1px solid #5C5C5C; background: #1F1F1F; }
#ZKeySettingPanel2_TabLayout QRadioButton::indicator:hover { border-color: #F75D1F; }
#ZKeySettingPanel2_TabLayout QRadioButton::indicator:checked { border: 1px solid #F75D1F;
  background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5, stop:0 #F75D1F,
  stop:0.45 #F75D1F, stop:0.55 #1F1F1F, stop:1 #1F1F1F); }
)")
        .arg(Colour("Color_Radio_Text", 0xffdedede), Colour("Color_Radio_Hot_Text", 0xffffffff));
}

// The bar has a fixed height of kTitleHeight. Its close button commits rather than discards, so
// this path offers no cancel.
QWidget* ZKeySettingPanel2::BuildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName("ZKeySettingPanel2_TitleBar");
    bar->setFixedHeight(kTitleHeight);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(18, 0, 10, 0);
    row->addWidget(MakeLabel(bar, "ZKeySettingPanel2_Title", "按键功能"));
    row->addStretch(1);
    auto* close = MakeImageButton(bar, "ZKeySettingPanel2_ButtonUI_Close", "UI\\close2_normal.png",
                                  "UI\\close2_hot.png", QSize(24, 24));
    UiText::SetAccessibleName(close, "关闭");
    UiText::SetToolTip(close, "关闭");
    connect(close, &QAbstractButton::clicked, this, &ZKeySettingPanel2::CommitKeyEditor);
    row->addWidget(close);
    return bar;
}

QWidget* ZKeySettingPanel2::BuildBody() {
    auto* body = new QWidget(this);
    body->setObjectName("ZKeySettingPanel2_Body");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(16, 10, 16, 10);
    m_customName = new ZEditUI(body);
    m_customName->setObjectName("ZKeySettingPanel2_ZEdit_CustomKeyName");
    // Input methods are allowed so a name can be typed in any script.
    m_customName->SetInputMethodAllowed(true);
    m_customName->setFixedHeight(30);
    // The validator is a child of the field and is deleted with it.
    m_nameValidator = new ZCustomNameValidator(m_customName);
    m_customName->setValidator(m_nameValidator);
    UiText::Set(m_customName, "点击自定义名称");
    UiText::SetAccessibleName(m_customName, "点击自定义名称");
    nameRow->addWidget(m_customName);
    // Enter keeps the typed name as leaving the field does; it closes nothing.
    connect(m_customName, &QLineEdit::returnPressed, this, [this] {
        // During an open or a Refresh the field is being filled by code; reading it back then
        // would treat that fill as the user's edit.
        if (!m_opening && !m_refreshing) {
            ReadControls();
            Refresh();
        }
    });
    column->addLayout(nameRow);
    column->addWidget(new ZHLine(body, QColor(0x1F, 0x1F, 0x1F)));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* pages = new QWidget(body);
    pages->setObjectName("ZKeySettingPanel2_PageColumn");
    auto* pageColumn = new QVBoxLayout(pages);
    pageColumn->setContentsMargins(0, 6, 0, 6);
    pageColumn->setSpacing(0);
    // A per-panel number makes the group's object name distinct when more than one panel exists.
    m_pageGroup.setObjectName(QString("ZKeySettingPanel2:%1").arg(NextGroupNumber()));
    m_pageGroup.setExclusive(true);
    for (const KeyEditorPageOption& option : KeyEditorPageOptions()) {
        auto* button = new QRadioButton(pages);
        button->setObjectName(option.name);
        button->setCursor(Qt::PointingHandCursor);
        UiText::Set(button, option.text);
        // The button id is the page's enum value, which the idToggled handler below casts back to
        // a page.
        m_pageGroup.addButton(button, static_cast<int>(option.page));
        pageColumn->addWidget(button);
    }
    pageColumn->addStretch(1);
    // The column is as wide as the design asks, or as its longest translated option needs;
    // the panel grows by what the column needs beyond it.
    int columnWidth = kPageColumnWidth;
    for (QAbstractButton* button : m_pageGroup.buttons()) {
        columnWidth = std::max(columnWidth, button->sizeHint().width() + 16);
    }
    pages->setFixedWidth(columnWidth);
    // For example, if the widest option hint is 230, the column becomes 246 and the panel 553 +
    // 246 − 195 = 604 wide.
    setFixedSize(kWidth + columnWidth - kPageColumnWidth, kHeight);
    // idToggled fires for the button being unchecked as well as for the one being checked; acting
    // only on the checked one calls ShowPage once per switch.
    connect(&m_pageGroup, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked) {
            ShowPage(static_cast<KeyEditorPage>(id));
        }
    });
    row->addWidget(pages);
    row->addWidget(new ZVLine(body, QColor(0x44, 0x44, 0x44)));

    m_tabs = new QStackedWidget(body);
    m_tabs->setObjectName("ZKeySettingPanel2_TabLayout");
    m_tabs->addWidget(BuildKeyboardTab());
    m_tabs->addWidget(BuildFunctionTab(KeyEditorField::Mouse, "MouseKeyFunc:"));
    m_tabs->addWidget(BuildFunctionTab(KeyEditorField::Switch, "SwichFunc:"));
    m_tabs->addWidget(BuildFunctionTab(KeyEditorField::Multimedia, "MultimediaFunc:"));
    m_tabs->addWidget(BuildFunctionTab(KeyEditorField::Show, "ShowFunc:"));
    m_tabs->addWidget(BuildRunAppTab());
    // The empty tab is the page shown for a key with no function; it holds no controls.
    auto* none = new QWidget(m_tabs);
    none->setObjectName("ZKeySettingPanel2_NoFunctionTab");
    m_tabs->addWidget(none);
    // A stretch of 1 gives the tabs all the width the page column leaves.
    row->addWidget(m_tabs, 1);
    column->addLayout(row, 1);
    return body;
}

QWidget* ZKeySettingPanel2::BuildKeyboardTab() {
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName("ZKeySettingPanel2_KeyboardTab");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(24, 20, 20, 12);
    column->setSpacing(10);
    column->addWidget(MakeLabel(tab, "ZKeySettingPanel2_CLabelUI_EnterKeys", "输入按键"));

    m_keys = new ZEditUI(tab);
    m_keys->setObjectName("ZKeySettingPanel2_ZEdit_Keys");
    m_keys->setFixedSize(260, 43);
    // The 24-pixel right text margin keeps typed keys clear of the clear button inside the field.
    // That button sits at x = 260 − 19 − 10 = 231 and y = (43 − 19) / 2 = 12.
    m_keys->setTextMargins(0, 0, 24, 0);
    m_keys->setContextMenuPolicy(Qt::NoContextMenu);
    m_keys->setAcceptDrops(false);
    UiText::SetAccessibleName(m_keys, "输入按键");
    column->addWidget(m_keys);

    m_clearKeys = MakeImageButton(m_keys, "ZKeySettingPanel2_ButtonUI_ClearKeys",
                                  "UI\\dele_hot.png", QString(), QSize(19, 19));
    m_clearKeys->move(m_keys->width() - 19 - 10, (m_keys->height() - 19) / 2);
    m_clearKeys->hide();
    // Shown only while the field is in use; a new capture replaces the keys from the keyboard.
    m_clearKeys->setFocusPolicy(Qt::NoFocus);
    UiText::SetAccessibleName(m_clearKeys, "清除");
    UiText::SetToolTip(m_clearKeys, "清除");
    connect(m_clearKeys, &QAbstractButton::clicked, this, [this] {
        // The other controls are read first so their edits survive, the captured keys are emptied
        // in the record, and Refresh then redraws the controls from the record.
        ReadControls();
        ClearCapturedKeys(&m_record);
        Refresh();
    });

    auto* help = MakeLabel(tab, "ZKeySettingPanel2_Help",
                           "请在上方输入框中单击并按有效的组合键以创建快捷方式。");
    help->setWordWrap(true);
    column->addWidget(help);
    column->addStretch(1);
    return tab;
}

// One exclusive group per field is kept in m_functionGroups. Of the full option list, only entries
// of this field get a button. Each button is mapped to its option so that a checked button can be
// turned back into the option it stands for.
QWidget* ZKeySettingPanel2::BuildFunctionTab(KeyEditorField field, const char* groupName) {
    auto* tab = new QWidget(m_tabs);
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(24, 16, 20, 12);
    column->setSpacing(4);
    auto* group = new QButtonGroup(tab);
    // For example, the mouse tab's group is named "MouseKeyFunc:" followed by the next number,
    // such as "MouseKeyFunc:3".
    group->setObjectName(QString("%1%2").arg(groupName).arg(NextGroupNumber()));
    group->setExclusive(true);
    m_functionGroups[field] = group;
    for (const KeyEditorFunctionOption& option : KeyEditorFunctionOptions()) {
        if (option.field != field) {
            continue;
        }
        auto* button = new QRadioButton(tab);
        button->setObjectName(option.name);
        button->setCursor(Qt::PointingHandCursor);
        UiText::Set(button, option.text);
        group->addButton(button);
        m_functionOptions[button] = &option;
        column->addWidget(button);
    }
    column->addStretch(1);
    // One switch toggles two buttons, so this runs twice. The m_refreshing guard keeps Refresh's
    // own setChecked calls from being read back and refreshing again.
    connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool) {
        if (!m_refreshing) {
            ReadControls();
            Refresh();
        }
    });
    return tab;
}

QWidget* ZKeySettingPanel2::BuildRunAppTab() {
    auto* tab = new QWidget(m_tabs);
    tab->setObjectName("ZKeySettingPanel2_RunAppTab");
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(24, 20, 20, 12);
    column->setSpacing(8);
    column->addWidget(MakeLabel(tab, "ZKeySettingPanel2_CLabelUI_SelectApp", "选择程序"));
    auto* pathLabel = MakeLabel(tab, "ZKeySettingPanel2_CLabelUI_AppPath", "程序路径");
    pathLabel->setStyleSheet("color: #B3B3B3;");
    column->addWidget(pathLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_appPath = new ZEditUI(tab);
    m_appPath->setObjectName("ZKeySettingPanel2_ZEdit_AppPath");
    // Input methods are allowed so that paths with non-Latin names can be typed.
    m_appPath->SetInputMethodAllowed(true);
    m_appPath->setFixedHeight(32);
    UiText::SetAccessibleName(m_appPath, "程序路径");
    row->addWidget(m_appPath, 1);
    auto* browse = MakeImageButton(tab, "ZKeySettingPanel2_ButtonUI_Browse", "UI\\bk_btn.png",
                                   "UI\\bk_btn_hot.png", QSize(80, 32));
    browse->SetCorners(QMargins(20, 0, 20, 0));
    QPalette colours = browse->palette();
    colours.setColor(QPalette::ButtonText, SkinColour("Color_Btn_Text", 0xffefefef));
    browse->setPalette(colours);
    UiText::Set(browse, "浏览");
    // The button's picture stretches between its corners: it grows with a longer word.
    browse->setFixedWidth(std::max(80, browse->fontMetrics().horizontalAdvance(browse->text()) + 40));
    connect(browse, &QAbstractButton::clicked, this, [this] {
        // A click that reaches a hidden panel opens no program chooser.
        if (isVisible()) {
            ChooseProgram();
        }
    });
    row->addWidget(browse);
    column->addLayout(row);

    auto* help = MakeLabel(tab, "ZKeySettingPanel2_Help",
                           "单击浏览按钮选择一个文件。或者在上面白色方框中输入完整的文件路径");
    help->setWordWrap(true);
    column->addWidget(help);
    column->addStretch(1);
    return tab;
}
