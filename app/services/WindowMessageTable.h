// Table-driven window procedures: (message, handler) pairs scanned in order, DefWindowProc for the rest.
#pragma once
#include <windows.h>
#include <stdint.h>

typedef LRESULT (*WindowMessageHandler)(HWND, UINT, WPARAM, LPARAM);

struct WindowMessageEntry {
    uint32_t message;
    WindowMessageHandler handler;
};

struct WindowMessageTable {
    int32_t count;
    const WindowMessageEntry* entries;
};

#define WINDOW_MESSAGE_TABLE(name, entries)                                                                  \
    const WindowMessageTable name = { (int32_t)(sizeof(entries) / sizeof(entries[0])), entries }

// The plain rule: the first matching entry answers.
LRESULT DispatchWindowMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The main windows' rule: mouse entries are skipped while a menu-sheet command is pending.
LRESULT DispatchMainWindowMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The subclassed-control rule: every matching entry is called, then the control's own procedure.
LRESULT DispatchSubclassMessage(const WindowMessageTable* table, WNDPROC previous, HWND hwnd, UINT msg,
                                WPARAM wp, LPARAM lp);
