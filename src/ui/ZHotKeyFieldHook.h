// The keys of one field as key events with Windows virtual-key codes, taken by an event filter
// while the field has the focus; they reach no other widget.
//
// Stand-in until the key function editor's keyboard hook and its key table are available
// here: it knows only the keys a hot key is usually made of (modifiers, letters, digits,
// F1-F12, navigation and editing keys).
#pragma once

#include <QObject>

#include <cstdint>

#include "platform/IInputHook.h"

class QKeyEvent;

class ZHotKeyFieldHook : public QObject, public platform::IInputHook {
    Q_OBJECT

public:
    explicit ZHotKeyFieldHook(QObject* field);
    ~ZHotKeyFieldHook() override;

    bool Start(platform::InputHookProc proc, bool mouse) override;
    bool Stop() override;

    // The virtual-key code of a key event; 0 for keys this stand-in does not know.
    static std::uint32_t VirtualKeyOf(const QKeyEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QObject* m_field;
    platform::InputHookProc m_proc;
};
