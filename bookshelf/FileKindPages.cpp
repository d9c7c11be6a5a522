// The association, file-kind program and tool list pages of the program settings dialog.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <initializer_list>
#include <stdio.h>
#include <string.h>

// Runs three settings pages: check boxes for the file extensions this program opens, the program
// used for each kind of file, and an editable list of tools with a name and a path. The last two
// pages edit the shared ProgramSettingsWork, while the ticks live only in their check boxes until
// WM_WRITE_ASSOCIATIONS arrives and applies them. An extension's position in this table is also
// its offset from IDC_EXTENSION_FIRST. On the tool page CurrentTool picks the entry a command
// works on, and a completed change ends by rebuilding the rows and buttons.
const char* const kAssociationExtensions[20] = { "bmp", "jpg", "jpeg", "gif", "tif", "pcd", "pcx",
                                                 "tga", "png", "wmf",  "rle", "ico", "cur", "psd",
                                                 "fpx", "eps", "mac",  "img", "ras", "pct" };

void GetAssociationTarget(char* out)
{
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "ZELMIO.EXE");
}

// Compares only the first n characters, ignoring case, so a text that goes on after the path still
// counts. With a target of 15 characters and a current text of 20, the first 15 decide; a text
// shorter than 15 is refused before the comparison could read past its end.
int IsAssociatedWithUs(const char* extension)
{
    char target[MAX_PATH], current[MAX_PATH];
    GetAssociationTarget(target);
    int n = lstrlenA(target);
    return GetAssociatedExecutable(extension, current) && lstrlenA(current) >= n &&
           CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, current, n, target, n) == CSTR_EQUAL;
}

// Checked boxes take the extension; unchecked ones let go only of what is ours.
void WriteAssociations(const int checked[20])
{
    char target[MAX_PATH];
    GetAssociationTarget(target);
    for (int i = 0; i < 20; i++) {
        if (checked[i])
            SetAssociatedExecutable(kAssociationExtensions[i], target, 0);
        else if (IsAssociatedWithUs(kAssociationExtensions[i]))
            DeleteAssociatedExecutable(kAssociationExtensions[i]);
    }
}

INT_PTR CALLBACK AssociationTabProc(HWND page, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        for (int i = 0; i < 20; i++)
            CheckDlgButton(page, IDC_EXTENSION_FIRST + i,
                           IsAssociatedWithUs(kAssociationExtensions[i]) ? BST_CHECKED : BST_UNCHECKED);
        return TRUE;
    }
    if (msg == WM_WRITE_ASSOCIATIONS) {
        int checked[20];
        for (int i = 0; i < 20; i++)
            checked[i] = IsDlgButtonChecked(page, IDC_EXTENSION_FIRST + i) == BST_CHECKED;
        WriteAssociations(checked);
        return TRUE;
    }
    return msg == WM_COMMAND;
}

// ---- SETTINGTAB_REF

static void ShowKindProgram(HWND page)
{
    // LB_GETCURSEL gives LB_ERR, which is -1, when no row is selected; the range check turns that
    // into an empty text instead of an index before the array.
    int row = (int)SendDlgItemMessageA(page, IDC_FILE_KIND_ROWS, LB_GETCURSEL, 0, 0);
    if (row < 0 || row >= KANREN_COUNT) {
        SetDlgItemTextA(page, IDC_FILE_KIND_PROGRAM, "");
        return;
    }
    // An empty entry stands for this program itself, so its title is shown in place of a path.
    const char* program = ProgramSettingsWork.copy.Kanren[row];
    SetDlgItemTextA(page, IDC_FILE_KIND_PROGRAM, program[0] ? program : ProgramState.ProgramTitle);
}

INT_PTR CALLBACK FileKindProgramTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // The row number is later used directly as the index into Kanren, so the list box must
        // keep the order of insertion.
        for (int i = 0; i < KANREN_COUNT; i++) {
            char text[256];
            LoadProgramString(IDS_FILE_KIND_FIRST + i, text, sizeof(text));
            SendDlgItemMessageA(page, IDC_FILE_KIND_ROWS, LB_ADDSTRING, 0, (LPARAM)text);
        }
        SendDlgItemMessageA(page, IDC_FILE_KIND_ROWS, LB_SETCURSEL, 0, 0);
        ShowKindProgram(page);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    ProgramOptionsRecord& o = ProgramSettingsWork.copy;
    switch (LOWORD(wp)) {
    case IDC_FILE_KIND_ROWS:
        if (HIWORD(wp) == LBN_SELCHANGE) {
            ShowKindProgram(page);
        } else if (HIWORD(wp) == LBN_DBLCLK) {
            // This chooser gets the row number as its parameter, whereas the two buttons below
            // pass the address of the text in the working copy. DialogBoxParamA returns only after
            // the chooser closes, so the refresh that follows shows what the copy then holds.
            int row = (int)SendDlgItemMessageA(page, IDC_FILE_KIND_ROWS, LB_GETCURSEL, 0, 0);
            if (row >= 0 && row < KANREN_COUNT)
                DialogBoxParamA(ProgramState.Instance, IDD_PROGRAM_CHOOSER, page, FileKindProgramDlgProc,
                                row);
            ShowKindProgram(page);
        }
        break;
    case IDC_TEXT_EDITOR:
        DialogBoxParamA(ProgramState.Instance, IDD_PROGRAM_CHOOSER, page, ProgramPathDlgProc,
                        (LPARAM)o.TextEditor);
        break;
    case IDC_SOUND_RECORDER:
        DialogBoxParamA(ProgramState.Instance, IDD_PROGRAM_CHOOSER, page, ProgramPathDlgProc,
                        (LPARAM)o.SoundRecorder);
        break;
    }
    return TRUE;
}

// ---- SETTINGTAB_VIEWER

static int CurrentTool;

static void ToolRow(const ViewerPrgEntry& e, char* out, int size)
{
    // _snprintf writes no terminator when the text reaches the limit, so the last byte is set by
    // hand.
    _snprintf(out, size - 1, "%s (%s)", e.name, e.path);
    out[size - 1] = 0;
}

static void FollowToolButtons(HWND page)
{
    int n = ProgramSettingsWork.toolCount;
    HWND list = GetDlgItem(page, IDC_TOOL_ROWS);
    for (int id : { IDC_TOOL_DELETE, IDC_TOOL_EDIT })
        EnableWindow(GetDlgItem(page, id), n > 0);
    // With three tools, Up is enabled for indexes 1 and 2, Down for 0 and 1.
    EnableWindow(GetDlgItem(page, IDC_TOOL_UP), n >= 2 && CurrentTool > 0);
    EnableWindow(GetDlgItem(page, IDC_TOOL_DOWN), n >= 2 && CurrentTool < n - 1);
    // An index of -1 clears the selection of an empty list. Selecting by message sends no
    // LBN_SELCHANGE, so this does not lead back into OnToolCommand.
    SendMessageA(list, LB_SETCURSEL, n ? CurrentTool : -1, 0);
}

static void FillToolRows(HWND page)
{
    HWND list = GetDlgItem(page, IDC_TOOL_ROWS);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < ProgramSettingsWork.toolCount; i++) {
        char row[2 * MAX_PATH + 8];
        ToolRow(ProgramSettingsWork.tools[i], row, sizeof(row));
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row);
    }
    FollowToolButtons(page);
}

// Opens a gap at index at, which must lie between 0 and toolCount, and returns 0 with the entries
// unchanged when the list is full or cannot grow. With three tools and at = 1, entries 1 and 2
// move to 2 and 3; with at = 3 nothing moves and the entry is appended.
static int InsertTool(int at, const ViewerPrgEntry& e)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    if (w.toolCount >= VIEWERPRG_MAX)
        return 0;
    ViewerPrgEntry* grown =
        (ViewerPrgEntry*)ReAllocPtr(w.tools, (size_t)(w.toolCount + 1) * sizeof(ViewerPrgEntry));
    if (!grown)
        return 0;
    w.tools = grown;
    memmove(&w.tools[at + 1], &w.tools[at], (size_t)(w.toolCount - at) * sizeof(ViewerPrgEntry));
    w.tools[at] = e;
    w.toolCount++;
    return 1;
}

// Cases that return early leave the rows as they are; those that break reach FillToolRows at the
// end.
static void OnToolCommand(HWND page, int id, int code)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    // The tool dialog works on this copy, so cancelling it leaves the list untouched.
    ViewerPrgEntry scratch = {};
    switch (id) {
    case IDC_TOOL_ROWS:
        if (code == LBN_SELCHANGE) {
            int row = (int)SendDlgItemMessageA(page, IDC_TOOL_ROWS, LB_GETCURSEL, 0, 0);
            if (row >= 0)
                CurrentTool = row;
            FollowToolButtons(page);
        }
        return;
    case IDC_TOOL_ADD:
    case IDC_TOOL_INSERT: {
        if (DialogBoxParamA(ProgramState.Instance, IDD_TOOL_CHOOSER, page, ToolEntryDlgProc,
                            (LPARAM)&scratch) != IDOK)
            return;
        int at = id == IDC_TOOL_ADD ? w.toolCount
                                    : (CurrentTool >= 0 && CurrentTool <= w.toolCount ? CurrentTool : 0);
        if (InsertTool(at, scratch))
            CurrentTool = at;
        break;
    }
    case IDC_TOOL_DELETE:
        if (!w.toolCount)
            return;
        if (CurrentTool >= w.toolCount)
            CurrentTool = w.toolCount - 1;
        // With four tools and CurrentTool 1, 4 - 1 - 1 = 2 entries move down one place. The block
        // is not shrunk; the next InsertTool sizes it from toolCount again.
        memmove(&w.tools[CurrentTool], &w.tools[CurrentTool + 1],
                (size_t)(w.toolCount - CurrentTool - 1) * sizeof(ViewerPrgEntry));
        w.toolCount--;
        CurrentTool = 0;
        break;
    case IDC_TOOL_EDIT:
        if (CurrentTool < 0 || CurrentTool >= w.toolCount)
            return;
        scratch = w.tools[CurrentTool];
        if (DialogBoxParamA(ProgramState.Instance, IDD_TOOL_CHOOSER, page, ToolEntryDlgProc,
                            (LPARAM)&scratch) != IDOK)
            return;
        w.tools[CurrentTool] = scratch;
        break;
    case IDC_TOOL_UP:
    case IDC_TOOL_DOWN: {
        int other = id == IDC_TOOL_UP ? CurrentTool - 1 : CurrentTool + 1;
        if (CurrentTool < 0 || other < 0 || other >= w.toolCount || CurrentTool >= w.toolCount)
            return;
        ViewerPrgEntry t = w.tools[CurrentTool];
        w.tools[CurrentTool] = w.tools[other];
        w.tools[other] = t;
        // The selection follows the moved entry, so repeated clicks carry the same tool further.
        CurrentTool = other;
        break;
    }
    default: return;
    }
    FillToolRows(page);
}

INT_PTR CALLBACK ToolListTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        // The index is static and outlives the dialog, so a new page has to start again at the
        // first entry.
        CurrentTool = 0;
        FillToolRows(page);
        return TRUE;
    case WM_COMMAND: OnToolCommand(page, LOWORD(wp), HIWORD(wp)); return TRUE;
    }
    return FALSE;
}
