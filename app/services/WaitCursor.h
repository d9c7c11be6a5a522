// The hourglass for the length of a scope.
#pragma once
#include <windows.h>

struct WaitCursor {
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    WaitCursor() = default;
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { SetCursor(old); }
};
