// Modal state: the outermost begin disables the program's own top-level windows, the outermost end enables them.
#include "ModalState.h"
#include "ProgramState.h"
#include "Progress.h"
#include "bookshelf/Bookshelf.h"
#include "Common.h"
#include "Prog.h"
#include <stdio.h>
#include <string.h>

// Keeps a nesting depth and a list of the windows it disabled, so that boxes and dialogs can be
// stacked. BeginModalState and EndModalState must come in pairs; both go through
// SetOwnWindowsEnabled, which touches windows just where the depth leaves or returns to 0. The box
// wrappers get their pair from a BoxScope object, while SimpleDialogProc ties it to the dialog's
// creation and destruction. IsOwnWindow picks the windows, mostly by class name.
ModalStateRecord ModalState;

static int ClassIs(const char* cls, const char* name)
{
    // A class name slot that is still empty matches nothing.
    return name[0] && lstrcmpA(cls, name) == 0;
}

int IsOwnWindow(HWND window)
{
    char cls[256];
    if (!window || !GetClassNameA(window, cls, sizeof(cls)))
        return 0;
    if (strncmp(cls, "VESTORIN_", 9) == 0)
        return 1;
    for (int i = 0; i < 4; i++)
        if (ClassIs(cls, ProgramState.ClassNames[i]))
            return 1;
    return ClassIs(cls, "PLOV_TVTHUMB_WND") || ClassIs(cls, "PLOV_IMGCLGTN_WND") || IsExplorerTree(window) ||
           IsExplorerPane(window) || IsExplorerStatusBar(window);
}

int IsOwnProcessWindow(HWND window)
{
    // The bookshelf window is preferred while it exists; otherwise the explorer window stands for
    // the process.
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
        // A window that was disabled already is not recorded, so the list holds just what this
        // pass changed.
        if (IsWindowEnabled(window)) {
            int n = 0;
            while (n < 256 && ModalState.disabled[n])
                n++;
            // The array has 257 slots and 256 are used at most, which leaves the terminating zero.
            // With a full list the window is still disabled, and the final sweep enables it again.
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
        // Two nested pairs take the depth 0, 1, 2, 1, 0. Windows are disabled on the first step
        // and enabled on the last, so an inner begin leaves a box opened in between usable.
        if (ModalState.depth == 0)
            EnumWindows(EnableOwnWindowProc, 0);
        ModalState.depth++;
        return;
    }
    if (ModalState.depth == 1) {
        int n = 0;
        while (n < 256 && ModalState.disabled[n])
            n++;
        // Windows come back in the reverse of the order they were disabled in. One may have been
        // destroyed meanwhile, hence the IsWindow test.
        for (int i = n - 1; i >= 0; i--)
            if (IsWindow(ModalState.disabled[i]))
                EnableWindow(ModalState.disabled[i], TRUE);
        memset(ModalState.disabled, 0, sizeof(ModalState.disabled));
        // This sweep also enables own windows that were not on the list, including those disabled
        // before the begin.
        EnumWindows(EnableOwnWindowProc, 1);
        if (activate) {
            // Activation has to follow the enabling, since a disabled window cannot take the
            // focus.
            SetActiveWindow(activate);
            SetFocus(activate);
        }
    }
    // A surplus end leaves the depth at 0.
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

const char* LoadProgramString(int id, char* buf, int size)
{
    // An id without a string gives an empty text, so callers can use buf without testing.
    if (!LoadStringA(ProgramState.Instance, (UINT)id, buf, size))
        buf[0] = 0;
    return buf;
}

// Every box: progress window hidden, modal state held around it.
struct BoxScope {
    HWND owner;
    explicit BoxScope(HWND o) : owner(o)
    {
        ShowProgBar(0);
        BeginModalState();
    }
    ~BoxScope()
    {
        // Runs after the wrapper's return value has been taken, and undoes the constructor's steps
        // in reverse. The owner is activated just when this end is the outermost.
        EndModalState(owner);
        ShowProgBar(1);
    }
};

void ShowError(HWND owner, int id)
{
    BoxScope s(owner);
    DispErrorMessage(owner, ProgramState.Instance, id);
}
void ShowErrorText(HWND owner, const char* text)
{
    BoxScope s(owner);
    DispErrorMessage3(owner, text, 0, 0);
}
void ShowFileNotFoundError(HWND owner, const char* path)
{
    BoxScope s(owner);
    DispFileNotFoundErrorMessage(owner, path);
}
void ShowInformation(HWND owner, int id)
{
    BoxScope s(owner);
    DispInformation(owner, ProgramState.Instance, id);
}
void ShowInformationText(HWND owner, const char* text)
{
    BoxScope s(owner);
    DispInformation3(owner, text, 0, 0);
}
int AskQuestion(HWND owner, int id)
{
    BoxScope s(owner);
    return DispQuestion(owner, ProgramState.Instance, id);
}
int AskQuestionText(HWND owner, const char* text)
{
    BoxScope s(owner);
    return DispQuestion3(owner, text, 0, 0);
}
int AskQuestionDN(HWND owner, int id)
{
    BoxScope s(owner);
    return DispQuestionDN(owner, ProgramState.Instance, id);
}
int AskQuestionTextDN(HWND owner, const char* text)
{
    BoxScope s(owner);
    return DispQuestionDN3(owner, text, 0, 0);
}
int ConfirmOperation(HWND owner, int id)
{
    BoxScope s(owner);
    return ConfirmTheOperation(owner, ProgramState.Instance, id);
}
int ConfirmOperationText(HWND owner, const char* text)
{
    BoxScope s(owner);
    return ConfirmTheOperation3(owner, text, 0, 0);
}
int ConfirmOperationDN(HWND owner, int id)
{
    BoxScope s(owner);
    return ConfirmTheOperationDN(owner, ProgramState.Instance, id);
}
int ConfirmOperationTextDN(HWND owner, const char* text)
{
    BoxScope s(owner);
    return ConfirmTheOperationDN3(owner, text, 0, 0);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    BoxScope s(owner);
    return MessageBoxA(owner, text, caption, style);
}

void ShowFileCreateError(HWND owner, const char* path)
{
    char format[1024];
    char text[1024 + MAX_PATH];
    LoadProgramString(1437, format, sizeof(format));
    // The loaded string must hold a single %s for the path. A result too long for text is cut and
    // still terminated.
    snprintf(text, sizeof(text), format, path);
    ShowErrorText(owner, text);
}

INT_PTR CALLBACK SimpleDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    // Ending here covers every way the dialog can close, so the begin in WM_INITDIALOG keeps its
    // partner.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    // Closing is turned into the Cancel command, so both give the result 0.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
