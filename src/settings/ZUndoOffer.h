// After an operation replaced the user's settings (an import, a reset, a restored backup, a
// page's defaults, a removed profile), the window offers for ten seconds to bring back what
// was there: the backup the document kept just before, so no confirmation has to stand in
// the way. The offer's state and its undo live here; the window's bar only shows it.
#pragma once

#include <cstdint>
#include <string>

#include "app/ICmdMsgHandler.h"
#include "platform/IMainLoop.h"

class ZSettingsDocument;

class ZUndoOffer : public ICmdMsgHandler {
public:
    static constexpr std::uint32_t kOfferMs = 10000;
    // Posted whenever the offer shows or ends; the payload is true while it shows.
    static constexpr const char* kChangedMessage = "UndoOfferChanged";

    // `document` and `loop` must outlive the offer.
    ZUndoOffer(ZSettingsDocument& document, platform::IMainLoop& loop);
    ~ZUndoOffer() override;

    bool Offered() const { return !m_backup.empty(); }
    // Brings back the copy kept before the last replacement, through the document's restore
    // (which keeps what it replaces in turn, so an undo loses nothing either), and tells the
    // pages to read the document again. The offer ends whatever the outcome; a restore that
    // fails is announced as a failed save. False when nothing was offered or it failed.
    bool Undo();
    // Ends the offer without undoing.
    void Dismiss();

    void OnCmdMsg(const std::string& name, const Json::Value& payload) override;

private:
    void End();

    ZSettingsDocument& m_document;
    platform::IMainLoop& m_loop;
    std::string m_backup;  // what an undo brings back; empty while nothing is offered
    std::string m_ownRestore;  // the copy the undo's own restore kept: no offer for it
    std::uint32_t m_timer = 0;
};
