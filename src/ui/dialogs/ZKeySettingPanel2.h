// The key function editor: the one panel, floating over the pages of the main window, in
// which the function of a pen button, express key, soft key or multi-function entry is
// chosen. An opener hands it a key's record with OpenKeyEditor and shows it; closing it (the
// close button or a click anywhere outside it) reads the controls into the record and posts
// "ZKeySettingPanel_OK", on which the opener, recognised by the owner name, stores the record.
#pragma once

#include <QButtonGroup>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "driver/DeviceOwnership.h"
#include "keys/KeyCapture.h"
#include "keys/KeyEditorRules.h"
#include "platform/IInputHook.h"
#include "settings/KeyFunction.h"

class QAbstractButton;
class QLabel;
class QStackedWidget;
class ZCustomNameValidator;
class ZEditUI;
class ZImageButton;

class ZKeySettingPanel2 : public QFrame {
    Q_OBJECT

public:
    static constexpr int kWidth = 553;
    static constexpr int kHeight = 329;

    struct Services {
        // The keyboard hook of the keys field; the window system's when empty.
        std::unique_ptr<platform::IInputHook> hook;
        // The program chooser; an empty result is a cancel. A file dialog when empty.
        std::function<QString(QWidget* parent)> chooseProgram;
        // Where the panel's failures are written; the program's log when empty.
        std::function<void(const std::string& line)> log;
    };

    explicit ZKeySettingPanel2(QWidget* host, Services services = {});
    ~ZKeySettingPanel2() override;

    // The panel of the program (the one the main window created), or null.
    static ZKeySettingPanel2* Instance();

    void OpenKeyEditor(const std::string& keyId, std::int32_t index1, std::int32_t index2,
                       const KeyFunction& record, const std::string& ownerName);
    // Reads the controls into the record, hides the panel and posts "ZKeySettingPanel_OK".
    void CommitKeyEditor();
    // Hides the panel without a commit and forgets the key (the device went away).
    void Reset();
    // The device the key belongs to: the current one when the editor was opened. A commit is
    // stored only while it is still current; when it stops being so the editor is reset.
    const DeviceOwnership& Owner() const { return m_device; }

    const std::string& KeyId() const { return m_keyId; }
    std::int32_t Index1() const { return m_index1; }
    std::int32_t Index2() const { return m_index2; }
    const KeyFunction& Record() const { return m_record; }
    const std::string& OwnerName() const { return m_ownerName; }
    KeyEditorPage CurrentPage() const;
    // CombKeyMask of the modifiers the key capture holds down.
    std::uint16_t HeldModifiers() const { return m_capture.Modifiers(); }

signals:
    void Shown();
    // A commit, before "ZKeySettingPanel_OK" is posted: the key, record, owner and indices
    // are those of the commit. They may belong to another key by the time the message
    // arrives (a click on the next key both commits and opens it), so an opener that keeps
    // them here stores the key that was edited.
    void Committed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // While the panel is open, Tab and Shift+Tab walk its own controls only.
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int kTitleHeight = 40;

    // Construction (ZKeySettingPanel2Layout.cpp).
    static QString StyleSheet();
    QWidget* BuildTitleBar();
    QWidget* BuildBody();
    QWidget* BuildKeyboardTab();
    QWidget* BuildFunctionTab(KeyEditorField field, const char* groupName);
    QWidget* BuildRunAppTab();

    void ShowPage(KeyEditorPage page);
    KeyEditorChoice ReadChoice() const;
    void ReadControls();
    void Refresh();
    void UpdateClearButton();
    void StartCapture();
    void StopCapture();
    bool OnKeyEvent(const platform::InputEvent& event);
    void ChooseProgram();
    // The control that stands for the chosen function: its option, else its page's option.
    QWidget* ChosenControl() const;
    bool TakesTabStop(QWidget* widget) const;

    Services m_services;
    std::string m_keyId;
    std::int32_t m_index1 = 0;
    std::int32_t m_index2 = 0;
    KeyFunction m_record;
    std::string m_ownerName;
    DeviceOwnership m_device;
    KeyCapture m_capture;
    bool m_capturing = false;
    bool m_refreshing = false;
    bool m_opening = false;
    bool m_keysHovered = false;
    // Where the focus was before the panel opened; it goes back there when the panel closes.
    QPointer<QWidget> m_focusBefore;

    ZEditUI* m_customName = nullptr;
    ZCustomNameValidator* m_nameValidator = nullptr;
    ZEditUI* m_keys = nullptr;
    ZEditUI* m_appPath = nullptr;
    ZImageButton* m_clearKeys = nullptr;
    QStackedWidget* m_tabs = nullptr;
    QButtonGroup m_pageGroup;
    std::map<KeyEditorField, QButtonGroup*> m_functionGroups;
    std::map<QAbstractButton*, const KeyEditorFunctionOption*> m_functionOptions;
};
