/*
 * Sends the "DevConnected" hub message to an object tree built after a device connected.
 */
#include "ui/controls/DeviceCatchUp.h"

#include <QObject>

#include "app/ICmdMsgHandler.h"
#include "driver/DriverLink.h"

void CatchUpWithDevice(QObject* root) {
    // Without a root or a current device UUID, nothing is sent.
    if (root == nullptr || CurDevInfo().UUID.empty()) {
        return;
    }
    const auto tell = [](QObject* object) {
        if (auto* handler = dynamic_cast<ICmdMsgHandler*>(object)) {
            handler->OnCmdMsg("DevConnected", Json::Value());
        }
    };
    tell(root);
    // findChildren searches all descendants, not only direct children.
    for (QObject* child : root->findChildren<QObject*>()) {
        tell(child);
    }
}
