// The shared steps of the password questions (QUERYPASSWORDDIALOG).
#include "PasswordQuestion.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "Common.h"

void BeginPasswordQuestion(HWND dialog, const char* prompt)
{
    SetDlgItemTextA(dialog, IDC_PASSWORD_PROMPT, prompt ? prompt : "");
    HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
    SetWindowTextA(edit, "");
    SendMessageA(edit, EM_LIMITTEXT, PASSWORD_MAX, 0);
    SendMessageA(edit, EM_SETPASSWORDCHAR, '*', 0);
    CenterWindow(dialog);
    BeginModalState();
    SetFocus(edit);
}

void GetTypedPassword(HWND dialog, char* out)
{
    out[0] = 0;
    GetDlgItemTextA(dialog, IDC_PASSWORD_EDIT, out, PASSWORD_MAX + 1);
}

void RefuseTypedPassword(HWND dialog)
{
    ShowError(dialog, IDS_WRONG_PASSWORD);
    HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

void EndPasswordQuestion(HWND dialog)
{
    EndModalState(GetWindow(dialog, GW_OWNER));
}
