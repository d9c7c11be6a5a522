// The About box of a second start with "about": the program's name, version and copyright.
#include "AboutBox.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Recognises the command line that asks for the About box and shows that box as a modal dialog.
// IsAboutCommandLine only tests the text; ShowAboutBox runs the dialog, whose procedure fills the
// three controls below once, in WM_INITDIALOG, and ends it on a button or on closing.
enum { IDC_ABOUT_NAME = 14901, IDC_ABOUT_VERSION = 14902, IDC_ABOUT_RIGHTS = 14903 };

int IsAboutCommandLine(const char* commandLine)
{
    while (*commandLine == ' ' || *commandLine == '\t')
        commandLine++;
    int n = 0;
    while (commandLine[n] && commandLine[n] != ' ' && commandLine[n] != '\t')
        n++;
    // Only the first word counts, in either case: "About" and "ABOUT now" match, while "aboutx"
    // has n == 6 and fails.
    return n == 5 && _strnicmp(commandLine, "about", 5) == 0;
}

static INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        char name[128], label[128], rights[512], version[128], path[MAX_PATH];
        LoadProgramString(IDS_PROGRAM_NAME, name, sizeof(name));
        SetDlgItemTextA(dialog, IDC_ABOUT_NAME, name);
        DWORD ms = 0, ls = 0;
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        if (GetProgramVersion(path, &ms, &ls)) {
            // With ms 0x00020005 and ls 0x00010007 this gives "Version 2.5.1"; the low word of ls
            // is not shown.
            wsprintfA(version, "Version %u.%u.%u", HIWORD(ms), LOWORD(ms), HIWORD(ls));
            SetDlgItemTextA(dialog, IDC_ABOUT_VERSION, version);
        }
        LoadProgramString(IDS_COPYRIGHT_LABEL, label, sizeof(label));
        LoadProgramString(IDS_COPYRIGHT_TEXT, rights, sizeof(rights));
        char text[700];
        // At most 127 + 2 + 511 characters and the terminator, which the 700 bytes hold.
        wsprintfA(text, "%s\r\n%s", label, rights);
        SetDlgItemTextA(dialog, IDC_ABOUT_RIGHTS, text);
        CenterWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        // Escape arrives as IDCANCEL and ends the dialog with the same result as OK.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, IDOK);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, IDOK); return TRUE;
    }
    return FALSE;
}

int ShowAboutBox(HINSTANCE instance)
{
    ProgramState.Instance = instance;
    return (int)DialogBoxParamA(instance, "ABOUTDIALOG", nullptr, AboutDlgProc, 0);
}
