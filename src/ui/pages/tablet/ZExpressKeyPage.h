// What the tablet page's express key tab and the keyboard page share: the device picture with
// an option over every key of the layout, the side panel with the key's function or a
// multi-function key's list, the key function editor opened for a key or a list entry and its
// commit stored in the current profile. The decisions are those of ExpressKeyPageRules; the
// subclasses add the switches row or the light area.
#pragma once

#include <QPointer>
#include <QWidget>

#include <deque>
#include <string>

#include "app/ICmdMsgHandler.h"
#include "driver/DeviceOwnership.h"
#include "keys/ExpressKeyPageRules.h"
#include "settings/SettingsRecords.h"

class QVBoxLayout;
class ZKeyOption;
class ZKeyOptionGroup;
class ZKeySidePanel;
class ZKeySettingPanel2;
class ZShowAllFunctions;

struct ExpressKeyPageNames {
    const char* page;       // object name, and the owner of the key group
    const char* keyPrefix;  // before "COptionUI_TabletKey_H" and the others
    const char* owner;      // editor owner of express and soft keys
    const char* mkeyOwner;  // editor owner of multi-function entries
    int listWidth;          // of the multi-function list, where its arrow ends
    bool whileVisibleOnly;  // "MKeyItemClick" and the editor's commit only while shown
};

class ZExpressKeyPage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    ZExpressKeyPage(QWidget* parent, const ExpressKeyPageNames& names);
    ~ZExpressKeyPage() override;

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    // Rebuilds the picture and keys of the current device and shows the stored state.
    void Reload();
    ZKeySidePanel* SidePanel() const { return m_side; }
    ZKeyOptionGroup* KeyGroup() const { return m_keys; }
    std::int32_t CurrentGroup() const { return m_currentGroup; }
    const std::string& BuiltLayout() const { return m_builtLayout; }
    // The "Show all functions" switch and the labels it shows; the subclass puts the switch
    // in one of its rows.
    ZShowAllFunctions* AllFunctions() const { return m_allFunctions; }

protected:
    // Whether the page serves the current device type.
    virtual bool Serves(const std::string& devType) const = 0;
    // After Reload and after every stored change, with the record just read.
    virtual void ShowState(const ExpressKeyRecord& record);
    // The box the subclass puts its row into, under the picture.
    QVBoxLayout* Column() const { return m_column; }
    const ExpressKeyRecord& Record() const { return m_record; }
    void SetPicture(const QString& path, const QSize& size);
    // Enables and disables the key options under the switch word.
    void EnableKeys(std::uint32_t flags);
    void HideSidePanel();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildKeys(const DeviceLayout& layout);
    void Refresh();
    void ShowKeyTexts();
    void OnKeyClicked(ZKeyOption* option);
    void OnKeyHovered(ZKeyOption* option, bool entered);
    void OpenListOf(ZKeyOption* option);
    void OpenEntryEditor();
    void OnEditorCommitted(bool store);
    void OnMuxKeyDown(const Json::Value& payload);
    void WatchEditor();
    const PageKey* FindKey(const std::string& name) const;
    QRect KeyRectInBody(const ZKeyOption* option) const;
    // Fits the picture to the body, keeping its shape (never larger than the layout's size),
    // and places the key options at the same scale.
    void LayoutPicture();

    ExpressKeyPageNames m_names;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QWidget* m_area = nullptr;
    ZKeyOptionGroup* m_keys = nullptr;
    ZKeySidePanel* m_side = nullptr;
    ZShowAllFunctions* m_allFunctions = nullptr;
    QSize m_pictureSize;
    std::string m_builtLayout;
    std::vector<PageKey> m_pageKeys;
    ExpressKeyRecord m_record;
    std::string m_listKey;  // the multi-function key whose list is shown
    std::int32_t m_currentGroup = 0;

    // The editor's commits, oldest first, each taken when its "ZKeySettingPanel_OK" arrives.
    struct EditorCommit {
        std::string keyId;
        std::int32_t index1 = 0;
        std::int32_t index2 = 0;
        KeyFunction record;
        std::string owner;
        DeviceOwnership device;
    };
    std::deque<EditorCommit> m_commits;
    DeviceOwnership m_shownFor;
    QPointer<ZKeySettingPanel2> m_watched;
};
