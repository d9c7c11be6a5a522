// BROWSDIALOG and BROWSDIALOG2: naming the program of a file kind, a program path or a tool.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>

// Runs three small dialogs that ask for a program path and accept only an empty one, an existing
// file or a bare name found by SearchPathA. Each procedure handles its own start and its OK, and
// passes the rest to CommonChooserMessage. StartChooser begins the modal state and the shared
// WM_DESTROY branch ends it, so that message has to reach the shared handler. The target of each
// dialog arrives in lp at WM_INITDIALOG and stays in a static, so one dialog of a kind can be open
// at a time.
int IsAcceptableProgramPath(const char* path)
{
    if (!path[0] || CheckFileExistence(path) == 1)
        return 1;
    // a bare name is looked for on the search path
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            return 0;
    // The loop steps by whole characters, so a double-byte character whose second byte equals a
    // backslash does not turn a bare name into a path. No default extension is given: "tool" does
    // not find tool.exe.
    char found[MAX_PATH];
    return SearchPathA(nullptr, path, nullptr, MAX_PATH, found, nullptr) > 0;
}

static void BrowseForProgram(HWND dialog)
{
    char path[MAX_PATH] = "";
    if (ShowOpenFileDialog(dialog, path, nullptr, IDS_PROGRAM_FILTER, IDS_BROWSE_PROGRAM_TITLE))
        SetDlgItemTextA(dialog, IDC_CHOOSER_PATH, path);
}

// The typed path when it passes the rule; otherwise the refusal is shown and 0 returned.
static int TakeProgramPath(HWND dialog, char* out)
{
    char path[MAX_PATH];
    GetDlgItemTextA(dialog, IDC_CHOOSER_PATH, path, sizeof(path));
    if (!IsAcceptableProgramPath(path)) {
        ShowFileNotFoundError(dialog, path);
        return 0;
    }
    // The target is written only after the check, so a refused path leaves the old one in place
    // and the dialog open.
    lstrcpynA(out, path, MAX_PATH);
    return 1;
}

static void StartChooser(HWND dialog, const char* path)
{
    SendDlgItemMessageA(dialog, IDC_CHOOSER_PATH, EM_LIMITTEXT, MAX_PATH - 1, 0);
    SetDlgItemTextA(dialog, IDC_CHOOSER_PATH, path);
    CenterWindow(dialog);
    BeginModalState();
}

// What the three share: Browse, the reset button, Cancel and the modal state's end.
static int CommonChooserMessage(HWND dialog, UINT msg, WPARAM wp)
{
    if (msg == WM_DESTROY) {
        EndModalState(GetWindow(dialog, GW_OWNER));
        return 1;
    }
    // Closing goes through the Cancel command, which leaves one place that ends the dialog with 0.
    if (msg == WM_CLOSE) {
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return 1;
    }
    if (msg != WM_COMMAND)
        return 0;
    switch (LOWORD(wp)) {
    case IDC_CHOOSER_BROWSE: BrowseForProgram(dialog); return 1;
    // An empty path passes the rule, so the posted OK stores it through the dialog's own OK
    // branch. In the tool dialog that branch still insists on a name.
    case IDC_CHOOSER_RESET:
        SetDlgItemTextA(dialog, IDC_CHOOSER_PATH, "");
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        return 1;
    case IDCANCEL: EndDialog(dialog, 0); return 1;
    }
    return 0;
}

INT_PTR CALLBACK FileKindProgramDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    static int kind;
    if (msg == WM_INITDIALOG) {
        // The kind is both the offset into the name strings and the index into Kanren, so it must
        // be valid for both.
        kind = (int)lp;
        char name[256], format[256], text[600];
        LoadProgramString(IDS_FILE_KIND_FIRST + kind, name, sizeof(name));
        LoadProgramString(IDS_FILE_KIND_PROGRAM, format, sizeof(format));
        // _snprintf writes no terminator when the text fills its limit, so at most 599 bytes are
        // written and the last byte is set by hand.
        _snprintf(text, sizeof(text) - 1, format, name);
        text[sizeof(text) - 1] = 0;
        SetDlgItemTextA(dialog, IDC_CHOOSER_PROMPT, text);
        StartChooser(dialog, ProgramSettingsWork.copy.Kanren[kind]);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        // This fills the settings' working copy; the live options change only in
        // ApplyProgramSettings.
        if (TakeProgramPath(dialog, ProgramSettingsWork.copy.Kanren[kind]))
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    return CommonChooserMessage(dialog, msg, wp);
}

INT_PTR CALLBACK ProgramPathDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    static char* buffer;
    if (msg == WM_INITDIALOG) {
        buffer = (char*)lp;
        char text[256];
        SetWindowTextA(dialog, LoadProgramString(IDS_CHOOSE_PROGRAM, text, sizeof(text)));
        SetDlgItemTextA(dialog, IDC_CHOOSER_PROMPT,
                        LoadProgramString(IDS_PROGRAM_FULL_PATH, text, sizeof(text)));
        StartChooser(dialog, buffer);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        if (TakeProgramPath(dialog, buffer))
            EndDialog(dialog, IDOK);
        return TRUE;
    }
    return CommonChooserMessage(dialog, msg, wp);
}

INT_PTR CALLBACK ToolEntryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    static ViewerPrgEntry* entry;
    if (msg == WM_INITDIALOG) {
        entry = (ViewerPrgEntry*)lp;
        SendDlgItemMessageA(dialog, IDC_CHOOSER_NAME, EM_LIMITTEXT, MAX_PATH - 1, 0);
        SetDlgItemTextA(dialog, IDC_CHOOSER_NAME, entry->name);
        StartChooser(dialog, entry->path);
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDOK) {
        // Both fields go through locals, so a missing name or a refused path leaves the entry
        // wholly unchanged.
        char name[MAX_PATH], path[MAX_PATH];
        GetDlgItemTextA(dialog, IDC_CHOOSER_NAME, name, sizeof(name));
        if (!name[0]) {
            ShowError(dialog, IDS_NAME_THE_PROGRAM);
            return TRUE;
        }
        if (!TakeProgramPath(dialog, path))
            return TRUE;
        lstrcpynA(entry->name, name, MAX_PATH);
        lstrcpynA(entry->path, path, MAX_PATH);
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return CommonChooserMessage(dialog, msg, wp);
}
