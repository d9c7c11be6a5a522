// QUERYPASSWORDDIALOG for a shelf: closes with IDOK only once the right password was typed.
#include "BookshelfPassword.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

static const char kQueryProperty[] = "ZelmioPasswordQuery";

static void SetPrompt(HWND dialog, const PasswordQuery* query)
{
    char format[512], text[768];
    if (query->shelf < 0) {
        LoadProgramString(IDS_SHELF_LOCKED, text, sizeof(text));
    } else {
        char name[128];
        GetBookshelfName(query->shelf, name);
        if (!name[0])
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
        LoadProgramString(IDS_NAMED_SHELF_LOCKED, format, sizeof(format));
        snprintf(text, sizeof(text), format, name);
    }
    SetDlgItemTextA(dialog, IDC_PASSWORD_PROMPT, text);
}

static void OnPasswordOk(HWND dialog, const PasswordQuery* query)
{
    char typed[SHELF_PASSWORD_MAX + 1];
    GetDlgItemTextA(dialog, IDC_PASSWORD_EDIT, typed, sizeof(typed));
    int right = CheckShelfPassword(query->expected, typed);
    if (right && query->shelf >= 0 && GetShelfPasswordForm(query->expected) == SHELF_PASSWORD_OLD)
        WriteBookshelfPassword(query->shelf, typed);
    SecureZeroMemory(typed, sizeof(typed));
    if (right) {
        EndDialog(dialog, IDOK);
        return;
    }
    ShowError(dialog, IDS_WRONG_PASSWORD);
    HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
    SetFocus(edit);
    SendMessageA(edit, EM_SETSEL, 0, -1);
}

INT_PTR CALLBACK QueryBookshelfPasswordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    const PasswordQuery* query = (const PasswordQuery*)GetPropA(dialog, kQueryProperty);
    switch (msg) {
    case WM_INITDIALOG: {
        query = (const PasswordQuery*)lp;
        SetPropA(dialog, kQueryProperty, (HANDLE)lp);
        SetPrompt(dialog, query);
        HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
        SetWindowTextA(edit, "");
        SendMessageA(edit, EM_LIMITTEXT, SHELF_PASSWORD_MAX, 0);
        SendMessageA(edit, EM_SETPASSWORDCHAR, '*', 0);
        CenterWindow(dialog);
        BeginModalState();
        SetFocus(edit);
        return FALSE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK && query) {
            OnPasswordOk(dialog, query);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        RemovePropA(dialog, kQueryProperty);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

int AskBookshelfPassword(HWND owner, int shelf, const char* stored)
{
    PasswordQuery query = { shelf, stored };
    return DialogBoxParamA(ProgramState.Instance, IDD_QUERY_PASSWORD, owner, QueryBookshelfPasswordDlgProc,
                           (LPARAM)&query) == IDOK;
}
