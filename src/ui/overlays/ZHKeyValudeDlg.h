// The one-line popup near the bottom of the primary display that names the function of the
// hard key just pressed. It never takes the focus and hides itself twenty seconds after the
// last text.
#pragma once

#include <QString>

#include "app/ICmdMsgHandler.h"
#include "app/ITimer.h"
#include "app/TimerSlot.h"
#include "ui/dialogs/ZBaseDialog.h"

class QLabel;

class ZHKeyValudeDlg : public ZBaseDialog, public ICmdMsgHandler, public ITimer {
    Q_OBJECT

public:
    explicit ZHKeyValudeDlg(platform::IMainLoop& loop, QWidget* parent = nullptr);

    // Shows the popup at once; the hub message "ShowText" then sets the text, the size and
    // place, and restarts the count.
    void ShowText(const QString& text);
    // Hides the popup at once (the pressed key was let go).
    void HidePopup();

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;
    void OnTimer(std::uint32_t timerId, std::uint64_t timeMs) override;

    const QString& Text() const { return m_text; }
    // The text as shown, elided when the popup is at its widest.
    QString ShownText() const;
    int Ticks() const { return m_ticks; }
    std::uint32_t TimerId() const { return m_timer.Id(); }

protected:
    QWidget* CreateUI() override;
    void InitSize() override;
    void InitWindow() override;

private:
    void Place();

    QString m_text;
    QLabel* m_label = nullptr;
    TimerSlot m_timer;
    int m_ticks = 0;
    bool m_textPending = false;
};
