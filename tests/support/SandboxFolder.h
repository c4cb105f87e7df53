// A private folder for a test that talks to other processes: for the test's lifetime the IPC
// folder, the configuration home and the simulators' record file all lie inside it.
#pragma once

#include <string>

#include "support/TempDir.h"

class SandboxFolder : public TempDir {
public:
    SandboxFolder();

    // Where the simulators record what they receive (TABLETSIM_RECORD).
    std::string RecordPath() const { return *this / "record.jsonl"; }

private:
    ScopedEnv m_ipc;
    ScopedEnv m_config;
    ScopedEnv m_record;
};
