// The program's message boxes by string id or text: the progress window hidden and the modal state held
// around each, and the plainest modal dialog.
#include "MessageBoxes.h"
#include "StringIds.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include "Prog.h"
#include <stdio.h>

const char* LoadProgramString(int id, char* buf, int size)
{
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
    LoadProgramString(IDS_FILE_CREATE_FAILED, format, sizeof(format));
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
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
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
