// The program's message boxes by string id or text: the progress window hidden and the modal state held
// around each, and the plainest modal dialog.
#include "MessageBoxes.h"
#include "StringIds.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include "Prog.h"
#include <stdarg.h>
#include <stdio.h>

// Loads the program's strings and shows its message boxes, each inside a BoxScope that hides the
// progress window and holds the modal state until the box closes. The Show, Ask and Confirm
// functions mostly differ in the box they pass to ById or ByText, which open the scope and return
// the box's answer. SimpleDialogProc holds the modal state itself, through its own messages.
const char* LoadProgramString(int id, char* buf, int size)
{
    if (!LoadStringA(ProgramState.Instance, (UINT)id, buf, size))
        buf[0] = 0;
    return buf;
}

// The arguments must match the placeholders of the stored string, which the compiler cannot check.
// Output that does not fit is cut and still terminated.
const char* FormatProgramString(char* out, int size, int id, ...)
{
    char format[1024];
    LoadProgramString(id, format, sizeof(format));
    va_list args;
    va_start(args, id);
    vsnprintf(out, (size_t)size, format, args);
    va_end(args);
    return out;
}

// Every box: progress window hidden, modal state held around it.
struct BoxScope {
    HWND owner;
    explicit BoxScope(HWND o) : owner(o)
    {
        ShowProgBar(0);
        BeginModalState();
    }
    // Runs after the box has returned, and undoes the constructor's steps in reverse order.
    ~BoxScope()
    {
        EndModalState(owner);
        ShowProgBar(1);
    }
};

// COMMON's box by string id, or by text, inside the scope.
template <typename R>
static R ById(HWND owner, R (*box)(HWND, HINSTANCE, int), int id)
{
    BoxScope s(owner);
    // R comes from the function passed in, so boxes with and without an answer share this code;
    // returning a void call is allowed.
    return box(owner, ProgramState.Instance, id);
}
template <typename R>
static R ByText(HWND owner, R (*box)(HWND, const char*, int, int), const char* text)
{
    BoxScope s(owner);
    return box(owner, text, 0, 0);
}

void ShowError(HWND owner, int id)
{
    ById(owner, DispErrorMessage, id);
}
void ShowErrorText(HWND owner, const char* text)
{
    ByText(owner, DispErrorMessage3, text);
}
void ShowFileNotFoundError(HWND owner, const char* path)
{
    BoxScope s(owner);
    DispFileNotFoundErrorMessage(owner, path);
}
void ShowInformation(HWND owner, int id)
{
    ById(owner, DispInformation, id);
}
void ShowInformationText(HWND owner, const char* text)
{
    ByText(owner, DispInformation3, text);
}
int AskQuestion(HWND owner, int id)
{
    return ById(owner, DispQuestion, id);
}
int AskQuestionText(HWND owner, const char* text)
{
    return ByText(owner, DispQuestion3, text);
}
int AskQuestionDN(HWND owner, int id)
{
    return ById(owner, DispQuestionDN, id);
}
int AskQuestionTextDN(HWND owner, const char* text)
{
    return ByText(owner, DispQuestionDN3, text);
}
int ConfirmOperation(HWND owner, int id)
{
    return ById(owner, ConfirmTheOperation, id);
}
int ConfirmOperationText(HWND owner, const char* text)
{
    return ByText(owner, ConfirmTheOperation3, text);
}
int ConfirmOperationDN(HWND owner, int id)
{
    return ById(owner, ConfirmTheOperationDN, id);
}
int ConfirmOperationTextDN(HWND owner, const char* text)
{
    return ByText(owner, ConfirmTheOperationDN3, text);
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style)
{
    BoxScope s(owner);
    return MessageBoxA(owner, text, caption, style);
}

void ShowFileCreateError(HWND owner, const char* path)
{
    // Room for the longest loaded format, 1023 characters, plus a full path.
    char text[1024 + MAX_PATH];
    ShowErrorText(owner, FormatProgramString(text, sizeof(text), IDS_FILE_CREATE_FAILED, path));
}

// The modal state begins in WM_INITDIALOG and ends in WM_DESTROY, so the two stay paired however
// the dialog ends. The dialog's result is 1 for OK and 0 for Cancel.
INT_PTR CALLBACK SimpleDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    // Closing is turned into Cancel, so both leave through the same branch.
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
