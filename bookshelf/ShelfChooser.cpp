// SELECTBKSDIALOG: choosing a shelf to switch to (mode 0) or to save or move into (modes 1, 2).
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "CommandIds.h"
#include "BookshelfPassword.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>

// Shows the shelves in a list box and turns the picked row into a shelf index for the caller.
// SelectBookshelfDialog runs the modal dialog, whose procedure fills the list and ends with a
// code: the row + 1, 0 for cancel or -1 for the settings button. The + 1 keeps the first row apart
// from cancel: row 0 ends as 1 and comes back as index 0. A protected shelf other than the active
// one needs its password before its index is returned.
enum { CHOOSER_MANAGE = -1, CHOOSER_CANCELLED = 0 }; // else the chosen shelf + 1

// Rows must stay in shelf order, because EndWithSelection takes the row number as the shelf index.
// The number shown is one higher: shelf 0 reads "[    1]".
static void FillShelfList(HWND list)
{
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        char name[128], line[160];
        GetBookshelfName(n, name);
        if (!name[0])
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
        snprintf(line, sizeof(line), "[%5d] %s", n + 1, name);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
    }
    SendMessageA(list, LB_SETCURSEL, (WPARAM)ActiveBookshelf.active, 0);
}

static void EndWithSelection(HWND dialog)
{
    LRESULT chosen = SendDlgItemMessageA(dialog, IDC_SHELF_LIST, LB_GETCURSEL, 0, 0);
    // With no row selected the dialog stays open.
    if (chosen == LB_ERR)
        return;
    EndDialog(dialog, chosen + 1);
}

static INT_PTR CALLBACK ShelfChooserDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        int mode = (int)lp;
        if (mode == 1 || mode == 2) {
            char text[512];
            LoadProgramString(mode == 1 ? IDS_CHOOSE_SAVE_SHELF : IDS_CHOOSE_MOVE_SHELF, text, sizeof(text));
            SetDlgItemTextA(dialog, IDC_SHELF_PROMPT, text);
            ShowWindow(GetDlgItem(dialog, IDC_SHELF_MANAGE), SW_HIDE);
        }
        FillShelfList(GetDlgItem(dialog, IDC_SHELF_LIST));
        CenterWindow(dialog);
        // Paired with EndModalState in WM_DESTROY, which runs whichever button or key ends the
        // dialog.
        BeginModalState();
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: EndWithSelection(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, CHOOSER_CANCELLED); return TRUE;
        case IDC_SHELF_MANAGE: EndDialog(dialog, CHOOSER_MANAGE); return TRUE;
        case IDC_SHELF_LIST:
            if (HIWORD(wp) == LBN_DBLCLK)
                EndWithSelection(dialog);
            return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, CHOOSER_CANCELLED); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int SelectBookshelfDialog(HWND owner, int mode)
{
    INT_PTR result =
        DialogBoxParamA(ProgramState.Instance, IDD_SELECT_SHELF, owner, ShelfChooserDlgProc, (LPARAM)mode);
    if (result == CHOOSER_MANAGE) {
        PostMessageA(owner, WM_COMMAND, IDM_PROGRAM_SETTINGS, 0);
        return -1;
    }
    if (result <= CHOOSER_CANCELLED)
        return -1;
    int chosen = (int)result - 1;
    if (chosen == ActiveBookshelf.active)
        return chosen;
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    if (GetBookshelfPassword(chosen, stored)) {
        int right = AskBookshelfPassword(owner, chosen, stored);
        // The stored form is wiped before the answer is acted on, so neither outcome leaves it in
        // this buffer.
        SecureZeroMemory(stored, sizeof(stored));
        if (!right)
            return -1;
    }
    // Modes 1 and 2 leave the active shelf alone; the caller only gets the index.
    if (mode == 0)
        SwitchBookshelf(chosen);
    return chosen;
}
