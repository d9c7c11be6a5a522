// LibraryMessageTable.h - table-driven window and dialog procedures of the separate libraries: (message,
// handler) pairs scanned in order; DefWindowProc (windows) or FALSE (dialogs) for the rest.
#pragma once
#include <windows.h>
#include <stdint.h>

typedef LRESULT (*LibraryMessageHandler)(HWND, UINT, WPARAM, LPARAM);

struct WindowMessageEntry {
    uint32_t message;
    LibraryMessageHandler handler;
};

struct WindowMessageTable {
    int32_t count;
    const WindowMessageEntry* entries;
};

#define WINDOW_MESSAGE_TABLE(name, entries)                                                                  \
    const WindowMessageTable name = { (int32_t)(sizeof(entries) / sizeof(entries[0])), entries }

inline LRESULT DispatchWindowMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp,
                                     LPARAM lp)
{
    for (int i = 0; i < table->count; i++)
        if (table->entries[i].message == msg)
            return table->entries[i].handler(hwnd, msg, wp, lp);
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Dialog procedures: the handler's answer is the procedure's, FALSE for messages not in the table.
inline INT_PTR DispatchDialogMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp,
                                     LPARAM lp)
{
    for (int i = 0; i < table->count; i++)
        if (table->entries[i].message == msg)
            return (INT_PTR)table->entries[i].handler(hwnd, msg, wp, lp);
    return FALSE;
}
