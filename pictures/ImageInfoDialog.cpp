// IMGINFODIALOG: which picture facts go into album texts, one tab per group; the check states go
// back into the table only when the dialog is accepted.
#include "ImageInfo.h"
#include "ImageEffectIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TabPages.h"
#include <commctrl.h>

// The main dialog builds one child page per group and keeps the page handles and the accepted flag
// in a single static record, so only one such dialog may be open at a time. Each page sets its
// check boxes from ImageInfoTable when it is created and reads them back in its own WM_DESTROY if
// accepted is set. The flag must therefore be set before EndDialog starts the teardown; after a
// cancel the pages go without touching the table.
static struct {
    HWND pages[IMAGE_INFO_GROUPS];
    int accepted;
} Info;

static INT_PTR CALLBACK ImageInfoTabProc(HWND page, UINT msg, WPARAM, LPARAM lp)
{
    int group = (int)GetWindowLongPtrA(page, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        group = (int)lp;
        SetWindowLongPtrA(page, DWLP_USER, group);
        const ImageInfoGroup& g = ImageInfoGroups[group];
        // The loop runs over 16 boxes, the size of the largest group. A group with 11 items hides
        // boxes 11 to 15.
        for (int i = 0; i < 16; i++) {
            HWND box = GetDlgItem(page, IDC_IMGINFO_ITEM0 + i);
            if (i >= g.count) {
                ShowWindow(box, SW_HIDE);
                continue;
            }
            const ImageInfoItem& item = ImageInfoTable[g.first + i];
            // The label may fill its field without a terminator. The buffer is one byte longer, so
            // lstrcpynA copies at most the field itself and then ends the string.
            char label[sizeof item.label + 1];
            lstrcpynA(label, item.label, sizeof label);
            SetWindowTextA(box, label);
            CheckDlgButton(page, IDC_IMGINFO_ITEM0 + i, item.visible ? BST_CHECKED : BST_UNCHECKED);
        }
        return TRUE;
    }
    case WM_DESTROY:
        // The page's check boxes still exist during its WM_DESTROY, so their states can be read
        // here.
        if (Info.accepted) {
            const ImageInfoGroup& g = ImageInfoGroups[group];
            for (int i = 0; i < g.count; i++)
                ImageInfoTable[g.first + i].visible =
                    IsDlgButtonChecked(page, IDC_IMGINFO_ITEM0 + i) == BST_CHECKED ? 1 : 0;
        }
        return FALSE;
    }
    return FALSE;
}

static void ShowSelectedPage(HWND dialog)
{
    ShowCurrentTabPage(GetDlgItem(dialog, IDC_IMGINFO_TAB), Info.pages, IMAGE_INFO_GROUPS);
}

INT_PTR CALLBACK ImageInfoDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        // Clears accepted from an earlier run; left at 1, it would make a cancelled dialog store
        // its boxes.
        Info = {};
        HWND tab = GetDlgItem(dialog, IDC_IMGINFO_TAB);
        for (int i = 0; i < IMAGE_INFO_GROUPS; i++) {
            char text[128];
            LoadProgramString(ImageInfoGroups[i].tabText, text, sizeof text);
            InsertTabText(tab, i, text);
        }
        for (int i = 0; i < IMAGE_INFO_GROUPS; i++) {
            HWND page = CreateTabPage(dialog, tab, ImageInfoGroups[i].pageTemplate, ImageInfoTabProc, (LPARAM)i);
            if (page)
                TabBkgroundColor(page);
            Info.pages[i] = page;
        }
        TabCtrl_SetCurSel(tab, 0);
        ShowSelectedPage(dialog);
        CheckDlgButton(dialog, IDC_IMGINFO_HIDE_NAMES, HideImageInfoNames ? BST_CHECKED : BST_UNCHECKED);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_NOTIFY:
        if (((NMHDR*)lp)->code == (UINT)TCN_SELCHANGE)
            ShowSelectedPage(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            HideImageInfoNames = IsDlgButtonChecked(dialog, IDC_IMGINFO_HIDE_NAMES) == BST_CHECKED;
            WriteProfileInt("common", "hideiiname", HideImageInfoNames, ProgramState.ProfilePath);
            Info.accepted = 1;
            EndDialog(dialog, 1);
        } else if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    // Closing takes the same path as Cancel, so accepted stays 0.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int ShowImageInfoDialog(HWND owner)
{
    // DialogBoxParamA gives -1 when the dialog cannot be made; the comparison turns that into 0 as
    // well.
    return (int)DialogBoxParamA(ProgramState.Instance, "IMGINFODIALOG", owner, ImageInfoDlgProc, 0) == 1;
}
