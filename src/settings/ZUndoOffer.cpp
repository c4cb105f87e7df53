/*
 * Keeps a single undo offer. OnCmdMsg starts or restarts the offer when the document announces a
 * replaced file. End closes it, reached from the main-loop timer, Dismiss or Undo. Undo passes the
 * offered backup to the document's restore. That restore keeps and announces a backup of its own,
 * so the copy it reports is remembered in m_ownRestore and is not offered back as a new undo.
 */
#include "settings/ZUndoOffer.h"

#include "app/CmdMsgHub.h"
#include "settings/ZSettingsDocument.h"

ZUndoOffer::ZUndoOffer(ZSettingsDocument& document, platform::IMainLoop& loop)
    : m_document(document), m_loop(loop) {}

ZUndoOffer::~ZUndoOffer() {
    if (m_timer != 0) {
        m_loop.StopTimer(m_timer);
    }
}

void ZUndoOffer::OnCmdMsg(const std::string& name, const Json::Value& payload) {
    if (name != ZSettingsDocument::kReplacedMessage || !payload.isObject() ||
        !payload["backup"].isString()) {
        return;
    }
    const std::string backup = payload["backup"].asString();
    if (backup.empty() || backup == m_ownRestore) {
        return;
    }
    // kChangedMessage goes out only when the state moves from no offer to an offer. A second
    // replacement during an offer just swaps the backup and restarts the timer.
    const bool wasOffered = Offered();
    m_backup = backup;
    // A later replacement offers its own copy for the full time again.
    m_timer = m_loop.StartTimer(m_timer, kOfferMs, [this](std::uint32_t, std::uint64_t) { End(); });
    if (!wasOffered) {
        PostCmdMsg(kChangedMessage, Json::Value(true));
    }
}

bool ZUndoOffer::Undo() {
    if (!Offered()) {
        return false;
    }
    // The backup is copied first because End clears m_backup. The offer ends before the restore
    // runs, whatever its outcome.
    const std::string backup = m_backup;
    End();
    if (!m_document.RestoreBackup(backup)) {
        PostCmdMsg(ZSettingsDocument::kSaveFailedMessage,
                   Json::Value(m_document.LastFailureText()));
        return false;
    }
    m_ownRestore = m_document.LastReplacedBackup();
    PostCmdMsg("DevConfigChanged", Json::Value(0));
    return true;
}

void ZUndoOffer::Dismiss() {
    if (Offered()) {
        End();
    }
}

void ZUndoOffer::End() {
    if (m_timer != 0) {
        m_loop.StopTimer(m_timer);
        m_timer = 0;
    }
    if (!m_backup.empty()) {
        m_backup.clear();
        PostCmdMsg(kChangedMessage, Json::Value(false));
    }
}
