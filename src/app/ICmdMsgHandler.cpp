/*
 * Keeps the hub current at construction, so unregistering reaches that hub.
 */
#include "app/ICmdMsgHandler.h"

#include "app/CmdMsgHub.h"

ICmdMsgHandler::ICmdMsgHandler() : m_hub(&CmdMsgHub::Instance()) { m_hub->Register(this); }

ICmdMsgHandler::~ICmdMsgHandler() { m_hub->Unregister(this); }
