// QUERYPASSWORDDIALOG for a shelf: closes with IDOK only once the right password was typed.
#include "BookshelfPassword.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "PasswordQuestion.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

static const char kQueryProperty[] = "ZelmioPasswordQuery";

static void GetPrompt(const PasswordQuery* query, char* text, int size)
{
    char format[512];
    if (query->shelf < 0) {
        LoadProgramString(IDS_SHELF_LOCKED, text, size);
    } else {
        char name[128];
        GetBookshelfName(query->shelf, name);
        if (!name[0])
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
        LoadProgramString(IDS_NAMED_SHELF_LOCKED, format, sizeof(format));
        snprintf(text, size, format, name);
    }
}

static void OnPasswordOk(HWND dialog, const PasswordQuery* query)
{
    char typed[PASSWORD_MAX + 1];
    GetTypedPassword(dialog, typed);
    int right = CheckShelfPassword(query->expected, typed);
    if (right && query->shelf >= 0 && GetShelfPasswordForm(query->expected) == SHELF_PASSWORD_OLD)
        WriteBookshelfPassword(query->shelf, typed);
    SecureZeroMemory(typed, sizeof(typed));
    if (right) {
        EndDialog(dialog, IDOK);
        return;
    }
    RefuseTypedPassword(dialog);
}

INT_PTR CALLBACK QueryBookshelfPasswordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    const PasswordQuery* query = (const PasswordQuery*)GetPropA(dialog, kQueryProperty);
    switch (msg) {
    case WM_INITDIALOG: {
        query = (const PasswordQuery*)lp;
        SetPropA(dialog, kQueryProperty, (HANDLE)lp);
        char prompt[768];
        GetPrompt(query, prompt, sizeof(prompt));
        BeginPasswordQuestion(dialog, prompt);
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
        EndPasswordQuestion(dialog);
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
