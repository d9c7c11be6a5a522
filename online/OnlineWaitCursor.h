// The hourglass while a request runs.
#pragma once
#include <windows.h>

// Shows the hourglass for the life of the object; copying is barred so that the old cursor is
// restored once.
struct OnlineWaitCursor {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    OnlineWaitCursor() = default;
    OnlineWaitCursor(const OnlineWaitCursor&) = delete;
    OnlineWaitCursor& operator=(const OnlineWaitCursor&) = delete;
    ~OnlineWaitCursor() { SetCursor(old); }
};
