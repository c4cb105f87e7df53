// The owner of a work queue: it handles the queued items on the queue's worker thread.
#pragma once

#include "app/ZWorkItem.h"

class CPackHandle {
public:
    virtual ~CPackHandle() = default;
    virtual void OnWorkItem(const ZWorkItem& item) = 0;
};
