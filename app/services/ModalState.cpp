// Modal state: the outermost begin disables the program's own top-level windows, the outermost end enables them.
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// BeginModalState and EndModalState count nested modal phases in one shared record, and
// SetOwnWindowsEnabled acts on windows only at the edges. Going from depth 0 to 1 it walks the
// top-level windows, disables the program's enabled ones and lists them; going from 1 to 0 it
// enables them again. With begin, begin, end, end the depth runs 1, 2, 1, 0, so the third call
// enables nothing. Each begin therefore needs its own end.
ModalStateRecord ModalState;

// An empty name matches no class, so an unset entry of ClassNames is passed over.
static int ClassIs(const char* cls, const char* name)
{
    return name[0] && lstrcmpA(cls, name) == 0;
}

// A child window (the explorer's tree, pane and status bar) counts by its root window's class.
int IsOwnWindow(HWND window)
{
    char cls[256];
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!root)
        root = window;
    if (!root || !GetClassNameA(root, cls, sizeof(cls)))
        return 0;
    if (strncmp(cls, "VESTORIN_", 9) == 0)
        return 1;
    for (int i = 0; i < 4; i++)
        if (ClassIs(cls, ProgramState.ClassNames[i]))
            return 1;
    return ClassIs(cls, "PLOV_TVTHUMB_WND") || ClassIs(cls, "PLOV_IMGCLGTN_WND");
}

int IsOwnProcessWindow(HWND window)
{
    // The explorer window stands in when the bookshelf window is unset or already destroyed.
    HWND main = ProgramState.BookshelfWindow && IsWindow(ProgramState.BookshelfWindow)
                    ? ProgramState.BookshelfWindow
                    : ProgramState.ExplorerWindow;
    if (!window || !main || !IsWindow(main))
        return 0;
    DWORD a = 0, b = 0;
    GetWindowThreadProcessId(window, &a);
    GetWindowThreadProcessId(main, &b);
    return a == b;
}

static BOOL CALLBACK EnableOwnWindowProc(HWND window, LPARAM enable)
{
    if (!IsOwnWindow(window))
        return TRUE;
    if (!enable) {
        if (IsWindowEnabled(window)) {
            // The list ends at its first zero entry; stopping at 256 keeps the last of the 257
            // entries zero.
            int n = 0;
            while (n < 256 && ModalState.disabled[n])
                n++;
            if (n < 256)
                ModalState.disabled[n] = window;
            EnableWindow(window, FALSE);
        }
    } else if (!IsWindowEnabled(window)) {
        EnableWindow(window, TRUE);
    }
    return TRUE;
}

void SetOwnWindowsEnabled(int begin, HWND activate)
{
    if (begin) {
        if (ModalState.depth == 0)
            EnumWindows(EnableOwnWindowProc, 0);
        ModalState.depth++;
        return;
    }
    if (ModalState.depth == 1) {
        int n = 0;
        while (n < 256 && ModalState.disabled[n])
            n++;
        for (int i = n - 1; i >= 0; i--)
            if (IsWindow(ModalState.disabled[i]))
                EnableWindow(ModalState.disabled[i], TRUE);
        memset(ModalState.disabled, 0, sizeof(ModalState.disabled));
        // The list is done; this pass enables own windows that found no room in it.
        EnumWindows(EnableOwnWindowProc, 1);
        if (activate) {
            // Comes after the enabling, because a disabled window cannot take the keyboard focus.
            SetActiveWindow(activate);
            SetFocus(activate);
        }
    }
    if (ModalState.depth > 0)
        ModalState.depth--;
}

// Busy follows the depth: an inner end leaves the outer state busy.
void BeginModalState(void)
{
    SetOwnWindowsEnabled(1, nullptr);
    ProgramState.ModalBusy = ModalState.depth > 0;
}

void EndModalState(HWND activate)
{
    SetOwnWindowsEnabled(0, activate);
    ProgramState.ModalBusy = ModalState.depth > 0;
}
