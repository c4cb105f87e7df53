// The keyboard hook of the key-capture fields: while started, every key event of the program
// goes to the hook procedure first (none reaches a widget or a shortcut when it is consumed),
// and the keyboard is grabbed from the window system so that its own key bindings do not fire.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

#include "platform/IInputHook.h"

class ZKeyboardHook : public QObject, public platform::IInputHook {
    Q_OBJECT

public:
    ZKeyboardHook() = default;
    ~ZKeyboardHook() override;

    bool Start(platform::InputHookProc proc, bool mouse) override;
    bool Stop() override;
    std::string LastError() const override { return m_error; }
    bool Started() const { return static_cast<bool>(m_proc); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::InputHookProc m_proc;
    QPointer<QWindow> m_grabbed;
    std::string m_error;
};
