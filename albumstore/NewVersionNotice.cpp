// The notice for a file of a newer format; its first button opens the program's order page.
#include "NewVersionNotice.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>

static INT_PTR CALLBACK NewVersionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, LOWORD(wp) == IDOK ? IDOK : 0);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return TRUE;
    }
    return FALSE;
}

void ShowNewVersionRequired(HWND owner)
{
    if (DialogBoxParamA(ProgramState.Instance, IDD_NEW_VERSION_NOTICE, owner, NewVersionDlgProc, 0) != IDOK)
        return;
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, IDS_NO_BROWSER_FOR_HELP);
        return;
    }
    char url[1024] = "", command[MAX_PATH + 1040];
    ReadProfileText("order", "url", "", url, sizeof(url), ProgramState.UrlFilePath);
    // the address is quoted and may not carry a quote of its own
    for (char* p = url; *p; p = CharNextA(p))
        if (*p == '"')
            *p = 0;
    _snprintf(command, sizeof(command) - 1, "\"%s\" \"%s\"", ProgramState.BrowserPath, url);
    command[sizeof(command) - 1] = 0;
    WinExec(command, SW_SHOWNORMAL);
}
