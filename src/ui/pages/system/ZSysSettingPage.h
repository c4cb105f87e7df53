// The system settings page: language, autostart, push messages and the hot key (General);
// backup, restore and reset (Backup); firmware and the display tool (Device); version, update
// check, feedback and the experience programme (About).
#pragma once

#include <QWidget>

#include <memory>

#include "app/ICmdMsgHandler.h"
#include "system/HiddenWords.h"
#include "system/HotKeyCapture.h"
#include "ui/pages/system/SysPageServices.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class ZSysSettingPage : public QWidget, public ICmdMsgHandler {
    Q_OBJECT

public:
    ZSysSettingPage(QWidget* parent, SysPageServices services);
    ~ZSysSettingPage() override;

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

    void SelectTab(int index);
    int CurrentTab() const;
    // Moves the show key to the combination and shows it; the conflict text and nothing
    // stored when it cannot be registered.
    bool SetHotKey(const syspage::HotKey& hotKey);
    // A key of the hot key field, as the keyboard hook reports it.
    void OnHotKeyInput(const platform::InputEvent& event);
    // The hot key field takes keys only between a start by the user and the first accepted
    // combination (or Escape); the focus alone passes through it.
    void StartHotKeyCapture();
    void StopHotKeyCapture();
    // A key typed while the page is visible (the hidden words).
    void OnPageKey(std::uint32_t virtualKey);
    const syspage::HiddenWords& HiddenBuffer() const { return m_hidden; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* BuildGeneral();
    QWidget* BuildDevice();
    QWidget* BuildAbout();
    void Initialise();
    // The show key in the field, or the conflict text when it is not registered.
    void ShowHotKeyState();
    void FillLanguages(std::uint32_t allowedMask);
    void OnLanguageChosen(int index);
    void OnAutostart(bool on);
    void StartDisplayTool();
    void OpenFeedback();
    void OnDevConnected();
    void ShowMessage(const QString& text);

    SysPageServices m_services;
    std::unique_ptr<platform::IInputHook> m_ownHook;
    syspage::HotKeyCapture m_capture;
    bool m_capturingHotKey = false;
    syspage::HiddenWords m_hidden;
    std::string m_languageInUse;

    QButtonGroup* m_tabs = nullptr;
    class ZSysBackupTab* m_backupTab = nullptr;
    QStackedWidget* m_stack = nullptr;
    QComboBox* m_language = nullptr;
    QLabel* m_restartHint = nullptr;
    QCheckBox* m_autostart = nullptr;
    QCheckBox* m_recvMsg = nullptr;
    QLineEdit* m_hotKeyEdit = nullptr;
    QPushButton* m_admin = nullptr;
    QLabel* m_adminState = nullptr;
    QLabel* m_firmware = nullptr;
    QWidget* m_osdBox = nullptr;
    QLabel* m_noNewVersion = nullptr;
    QCheckBox* m_feedback = nullptr;
    QLabel* m_buildInfo = nullptr;
};
