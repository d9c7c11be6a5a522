// Window procedures built from message tables.
#include "WindowMessageTable.h"
#include "ProgramState.h"

// Finds the handler for a window message by scanning a table from the front, and passes unmatched
// messages on. Window dispatchers stop at the first match and otherwise call DefWindowProcA; the
// subclass dispatcher runs each match and then the previous procedure. While MenuCommandPending is
// set, mouse entries count as missing, until a WM_COMMAND clears it.
static const WindowMessageEntry* FindEntry(const WindowMessageTable* table, UINT msg, bool skipMouse)
{
    for (int i = 0; i < table->count; i++) {
        const WindowMessageEntry& e = table->entries[i];
        if (e.message != msg)
            continue;
        if (skipMouse && msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL)
            return nullptr;
        return &e;
    }
    return nullptr;
}

LRESULT DispatchWindowMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    const WindowMessageEntry* e = FindEntry(table, msg, false);
    return e ? e->handler(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

// The flag is cleared before the lookup, so it no longer affects the WM_COMMAND itself.
LRESULT DispatchMainWindowMessage(const WindowMessageTable* table, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // the menu sheet's command has arrived: mouse input counts again, whether or not the window
    // has a command handler of its own
    if (msg == WM_COMMAND)
        ProgramState.MenuCommandPending = 0;
    const WindowMessageEntry* e = FindEntry(table, msg, ProgramState.MenuCommandPending != 0);
    return e ? e->handler(hwnd, msg, wp, lp) : DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT DispatchSubclassMessage(const WindowMessageTable* table, WNDPROC previous, HWND hwnd, UINT msg,
                                WPARAM wp, LPARAM lp)
{
    // Handler results are dropped here; the caller gets the previous procedure's result.
    for (int i = 0; i < table->count; i++)
        if (table->entries[i].message == msg)
            table->entries[i].handler(hwnd, msg, wp, lp);
    return CallWindowProcA(previous, hwnd, msg, wp, lp);
}
