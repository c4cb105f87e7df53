// The pen-packet context of the pressure test, opened while a device is current.
#pragma once

class ITabletContext {
public:
    virtual ~ITabletContext() = default;
    virtual void OpenTabletContext() = 0;
    // Does nothing when none is open.
    virtual void CloseTabletContext() = 0;
};
