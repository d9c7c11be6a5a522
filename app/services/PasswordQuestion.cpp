// The shared steps of the password questions (QUERYPASSWORDDIALOG).
#include "PasswordQuestion.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"

// Runs a modal password dialog that reports success only once the asker's check accepts the typed
// text. AskPasswordQuestion keeps the prompt, check and context on its stack and passes their
// address to the dialog, whose procedure stores it as a window property and calls the check on
// each OK. A refusal leaves the dialog open for another try. BeginPasswordQuestion enters the
// modal state and EndPasswordQuestion leaves it, so a dialog that calls one must call the other.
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
    // A failed read then leaves an empty string.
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

struct PasswordQuestion {
    const char* prompt;
    PasswordCheck check;
    void* context;
};

static const char kQuestionProperty[] = "ZelmioPasswordQuestion";

static INT_PTR CALLBACK PasswordQuestionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has set the property; earlier messages reach this procedure too.
    const PasswordQuestion* question = (const PasswordQuestion*)GetPropA(dialog, kQuestionProperty);
    switch (msg) {
    case WM_INITDIALOG:
        SetPropA(dialog, kQuestionProperty, (HANDLE)lp);
        BeginPasswordQuestion(dialog, ((const PasswordQuestion*)lp)->prompt);
        // TRUE would let the system move the focus to its own default control.
        return FALSE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && question) {
            char typed[PASSWORD_MAX + 1];
            GetTypedPassword(dialog, typed);
            int right = question->check(question->context, typed);
            // Wiped before either branch, so this copy does not stay in memory while the error box
            // is up.
            SecureZeroMemory(typed, sizeof(typed));
            if (right)
                EndDialog(dialog, IDOK);
            else
                RefuseTypedPassword(dialog);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        RemovePropA(dialog, kQuestionProperty);
        EndPasswordQuestion(dialog);
        return FALSE;
    }
    return FALSE;
}

int AskPasswordQuestion(HWND owner, const char* prompt, PasswordCheck check, void* context)
{
    PasswordQuestion question = { prompt, check, context };
    // A dialog that cannot be created gives a value other than IDOK and counts as cancelled.
    return DialogBoxParamA(ProgramState.Instance, IDD_QUERY_PASSWORD, owner, PasswordQuestionDlgProc,
                           (LPARAM)&question) == IDOK;
}
