/*
 * Points three environment variables into this temporary folder while it lives.
 */
#include "support/SandboxFolder.h"

// The TempDir base is built before the members, so its folder already exists here.
SandboxFolder::SandboxFolder()
    : m_ipc("TABLET_IPC_DIR", *this / "ipc"),
      m_config("XDG_CONFIG_HOME", *this / "config"),
      m_record("TABLETSIM_RECORD", RecordPath()) {}
