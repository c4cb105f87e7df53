/*
 * Holds the key function editor's option tables and converts between a KeyFunction record and the
 * editor's control state. ChoiceFromRecord selects the function options whose codes match the
 * record, and PageForKinds picks the page to open on from the record's kind bits.
 * ReadChoiceIntoRecord writes the controls back, taking the kind from the selected page's table
 * entry.
 */
#include "keys/KeyEditorRules.h"

#include <algorithm>

#include "app/SysUtils.h"

// Entries must stay in the numeric order of KeyEditorPage, because PageOption indexes this vector
// by the enum's value; the no-function page writes kinds 0.
const std::vector<KeyEditorPageOption>& KeyEditorPageOptions() {
    static const std::vector<KeyEditorPageOption> options = {
        {"ZKeySettingPanel2_COptionUI_KeyBordPage", "键盘按键", KeyEditorPage::Keyboard,
         keyfunc::kKeyboard},
        {"ZKeySettingPanel2_COptionUI_MouseKeyPage", "鼠标按键", KeyEditorPage::Mouse,
         keyfunc::kMouse},
        {"ZKeySettingPanel2_COptionUI_SwitchPage", "切换功能", KeyEditorPage::Switch,
         keyfunc::kSwitch},
        {"ZKeySettingPanel2_COptionUI_MultimediaPage", "多媒体", KeyEditorPage::Multimedia,
         keyfunc::kMultimedia},
        {"ZKeySettingPanel2_COptionUI_ShowUIWndPage", "显示功能", KeyEditorPage::Show,
         keyfunc::kShowWindow},
        {"ZKeySettingPanel2_COptionUI_RunAppPage", "运行程序", KeyEditorPage::RunApp,
         keyfunc::kRunApp},
        {"ZKeySettingPanel2_COptionUI_NoFunctionPage", "无功能", KeyEditorPage::NoFunction, 0},
    };
    return options;
}

const std::vector<KeyEditorFunctionOption>& KeyEditorFunctionOptions() {
    using F = KeyEditorField;
    // Codes belong to their field and do not follow the display order: within Mouse the right
    // button is 2 and the middle button 1.
    static const std::vector<KeyEditorFunctionOption> options = {
        {"ZKeySettingPanel2_COptionUI_LButton", "鼠标左键", F::Mouse, 0},
        {"ZKeySettingPanel2_COptionUI_RButton", "鼠标右键", F::Mouse, 2},
        {"ZKeySettingPanel2_COptionUI_MButton", "鼠标中键", F::Mouse, 1},
        {"ZKeySettingPanel2_COptionUI_DoubleClick", "左键双击", F::Mouse, 5},
        {"ZKeySettingPanel2_COptionUI_Wheel_Forward", "向前滚轮", F::Mouse, 3},
        {"ZKeySettingPanel2_COptionUI_Wheel_BackWard", "向后滚轮", F::Mouse, 4},
        {"ZKeySettingPanel2_COptionUI_SwitchScreen", "切换屏幕", F::Switch, 0},
        {"ZKeySettingPanel2_COptionUI_SwitchBrush", "切换笔刷", F::Switch, 1},
        {"ZKeySettingPanel2_COptionUI_LoudspeakerMute", "静音", F::Multimedia, 0},
        {"ZKeySettingPanel2_COptionUI_IncreaseVolume", "音量增大", F::Multimedia, 1},
        {"ZKeySettingPanel2_COptionUI_LessenVolume", "音量减小", F::Multimedia, 2},
        {"ZKeySettingPanel2_COptionUI_Previous", "上一首", F::Multimedia, 3},
        {"ZKeySettingPanel2_COptionUI_PusePlay", "暂停/播放", F::Multimedia, 4},
        {"ZKeySettingPanel2_COptionUI_Next", "下一首", F::Multimedia, 5},
        {"ZKeySettingPanel2_COptionUI_ShowDriverWnd", "显示驱动界面", F::Show, 0},
        {"ZKeySettingPanel2_COptionUI_ShowEKView", "显示键值视图", F::Show, 2},
    };
    return options;
}

const KeyEditorPageOption& PageOption(KeyEditorPage page) {
    return KeyEditorPageOptions()[static_cast<std::size_t>(page)];
}

KeyEditorPage PageForKinds(std::uint32_t kinds) {
    const std::pair<std::uint32_t, KeyEditorPage> order[] = {
        {keyfunc::kKeyboard, KeyEditorPage::Keyboard},
        {keyfunc::kMouse, KeyEditorPage::Mouse},
        {keyfunc::kSwitch, KeyEditorPage::Switch},
        {keyfunc::kMultimedia, KeyEditorPage::Multimedia},
        {keyfunc::kShowWindow, KeyEditorPage::Show},
        {keyfunc::kRunApp, KeyEditorPage::RunApp},
    };
    // A record with several kind bits opens on the earliest page in this order, so the keyboard
    // and mouse bits together give the keyboard page.
    for (const auto& [bit, page] : order) {
        if ((kinds & bit) != 0) {
            return page;
        }
    }
    return KeyEditorPage::NoFunction;
}

std::optional<std::int32_t>& KeyEditorChoice::Field(KeyEditorField field) {
    switch (field) {
        case KeyEditorField::Mouse:
            return mouse;
        case KeyEditorField::Switch:
            return switchFunc;
        case KeyEditorField::Multimedia:
            return multimedia;
        case KeyEditorField::Show:
            // Show leaves the switch for the final return, which also catches any value outside
            // the four named fields.
            break;
    }
    return show;
}

const std::optional<std::int32_t>& KeyEditorChoice::Field(KeyEditorField field) const {
    // Reuses the non-const overload's switch; the cast only makes the call possible, and the
    // reference returned is const again.
    return const_cast<KeyEditorChoice*>(this)->Field(field);
}

namespace {

std::int32_t RecordField(const KeyFunction& record, KeyEditorField field) {
    switch (field) {
        case KeyEditorField::Mouse:
            return record.mouseFunc;
        case KeyEditorField::Switch:
            return record.switchFunc;
        case KeyEditorField::Multimedia:
            return record.multimedia;
        case KeyEditorField::Show:
            break;
    }
    return record.showFunc;
}

}  // namespace

void ReadChoiceIntoRecord(const KeyEditorChoice& choice, KeyFunction* record) {
    record->mouseFunc = choice.mouse.value_or(0);
    record->multimedia = choice.multimedia.value_or(0);
    record->switchFunc = choice.switchFunc.value_or(1);
    record->showFunc = choice.show.value_or(0);
    record->appPath = choice.appPath;
    // With no page selected the record gets kinds 0, the same as the no-function page.
    record->kinds = choice.page ? PageOption(*choice.page).kinds : 0;
    // Only the custom name is trimmed; the application path is stored exactly as it stands.
    record->customName = Trim(choice.customName);
}

KeyEditorChoice ChoiceFromRecord(const KeyFunction& record) {
    KeyEditorChoice choice;
    for (const KeyEditorFunctionOption& option : KeyEditorFunctionOptions()) {
        // Each field is compared with every option of its group. Codes within a group differ, so
        // at most one option per group is selected; for example mouseFunc 5 selects the
        // double-click option.
        if (RecordField(record, option.field) == option.code) {
            choice.Field(option.field) = option.code;
        }
    }
    choice.appPath = record.appPath;
    choice.customName = Trim(record.customName);
    return choice;
}

std::string KeysFieldText(const KeyFunction& record) {
    std::string text = KeyComboText(record);
    // Only blanks are stripped from the end, however many there are; other trailing whitespace
    // stays.
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

bool CustomNameEditAllowed(std::size_t oldChars, std::size_t newChars) {
    // With the limit of 15: growing from 10 to 15 characters is allowed and 15 to 16 is refused,
    // while a stored 20-character name may be shortened to 18 or kept at 20.
    return newChars <= kCustomNameMaxChars || newChars <= oldChars;
}
