// SRCHCONDITIONDIALOG: file-name words, extensions and a size range for the choosers' search.
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "Common.h"

// Lets the user edit the search conditions held in FolderChooserResult and writes them back only
// on OK. Each check box switches its edit fields on; an unticked condition is stored as an empty
// string or, for sizes, as -1 in both limits, and the next opening reads it the same way.
// NormaliseSizeRange corrects one problem per call and returns 0 when it changed something, so OK
// succeeds only with a range that needed no correction. The limits -5 and -3 therefore take two
// corrections, to 0 and -3 and then to 0 and 0, before a third call returns 1.
int NormaliseSizeRange(int* minimum, int* maximum)
{
    if (*minimum < 0) {
        *minimum = 0;
        return 0;
    }
    if (*maximum < 0) {
        *maximum = 0;
        return 0;
    }
    if (*maximum < *minimum) {
        *maximum = *minimum;
        return 0;
    }
    return 1;
}

struct ConditionRow {
    int check;
    // A zero marks an unused slot, which FollowConditionChecks skips; only the size row has two
    // fields.
    int edits[2];
};
static const ConditionRow kConditionRows[] = {
    { IDC_CONDITION_NAME_CHECK, { IDC_CONDITION_NAME, 0 } },
    { IDC_CONDITION_EXT_CHECK, { IDC_CONDITION_EXT, 0 } },
    { IDC_CONDITION_SIZE_CHECK, { IDC_CONDITION_SIZE_FROM, IDC_CONDITION_SIZE_TO } },
};

static void FollowConditionChecks(HWND dialog)
{
    for (const ConditionRow& row : kConditionRows) {
        BOOL on = IsDlgButtonChecked(dialog, row.check) == BST_CHECKED;
        for (int edit : row.edits)
            if (edit)
                EnableWindow(GetDlgItem(dialog, edit), on);
    }
}

static INT_PTR OnSearchConditionsInit(HWND dialog)
{
    const FolderChooserResultRecord* result = &FolderChooserResult;
    // Both limits must differ from -1 for the size condition to count as set; otherwise the fields
    // offer 0 to 1024 with the box unticked.
    int sized = result->minimumSize != -1 && result->maximumSize != -1;
    CheckDlgButton(dialog, IDC_CONDITION_NAME_CHECK, result->nameWords[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CONDITION_EXT_CHECK, result->extensions[0] ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_CONDITION_SIZE_CHECK, sized ? BST_CHECKED : BST_UNCHECKED);
    // 255 characters and the closing zero fit the MAX_PATH size that ReadConditionText passes when
    // it reads the text back.
    SendDlgItemMessageA(dialog, IDC_CONDITION_NAME, EM_LIMITTEXT, 255, 0);
    SendDlgItemMessageA(dialog, IDC_CONDITION_EXT, EM_LIMITTEXT, 255, 0);
    SetDlgItemTextA(dialog, IDC_CONDITION_NAME, result->nameWords);
    SetDlgItemTextA(dialog, IDC_CONDITION_EXT, result->extensions);
    SetDlgItemInt(dialog, IDC_CONDITION_SIZE_FROM, sized ? (UINT)result->minimumSize : 0, TRUE);
    SetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, sized ? (UINT)result->maximumSize : 1024, TRUE);
    // Runs after the boxes are set, because it reads them and CheckDlgButton sends no click that
    // would trigger it.
    FollowConditionChecks(dialog);
    CenterWindow(dialog);
    return TRUE;
}

// Clears the output first, so an unticked box gives an empty string even if its greyed field still
// holds text. The buffer must hold MAX_PATH characters.
static void ReadConditionText(HWND dialog, int check, int edit, char* out)
{
    out[0] = 0;
    if (IsDlgButtonChecked(dialog, check) == BST_CHECKED)
        GetDlgItemTextA(dialog, edit, out, MAX_PATH);
}

static void OnSearchConditionsOk(HWND dialog)
{
    FolderChooserResultRecord* result = &FolderChooserResult;
    int minimum = -1, maximum = -1;
    if (IsDlgButtonChecked(dialog, IDC_CONDITION_SIZE_CHECK) == BST_CHECKED) {
        // An empty or unreadable field gives 0, so a lower limit of 10 with an empty upper one is
        // corrected to 10 and 10.
        minimum = (int)GetDlgItemInt(dialog, IDC_CONDITION_SIZE_FROM, nullptr, TRUE);
        maximum = (int)GetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, nullptr, TRUE);
        if (!NormaliseSizeRange(&minimum, &maximum)) {
            // show the corrected range and let the user look at it again
            SetDlgItemInt(dialog, IDC_CONDITION_SIZE_FROM, (UINT)minimum, TRUE);
            SetDlgItemInt(dialog, IDC_CONDITION_SIZE_TO, (UINT)maximum, TRUE);
            // Nothing has been stored yet, so the dialog stays open with the old conditions
            // intact, and a second OK can accept the corrected numbers.
            return;
        }
    }
    result->minimumSize = minimum;
    result->maximumSize = maximum;
    ReadConditionText(dialog, IDC_CONDITION_NAME_CHECK, IDC_CONDITION_NAME, result->nameWords);
    ReadConditionText(dialog, IDC_CONDITION_EXT_CHECK, IDC_CONDITION_EXT, result->extensions);
    EndDialog(dialog, 1);
}

INT_PTR CALLBACK SearchConditionsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnSearchConditionsInit(dialog);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: OnSearchConditionsOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CONDITION_NAME_CHECK:
        case IDC_CONDITION_EXT_CHECK:
        case IDC_CONDITION_SIZE_CHECK: FollowConditionChecks(dialog); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}
