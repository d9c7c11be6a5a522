// The small dialogs of the maintenance commands: page count, split point, album to combine and
// the way to duplicate. Each leaves its answer in MaintenanceDialogChoice. Also the album chooser
// of the command files and the wizard.
#include "AlbumMaintenance.h"
#include "AlbumMaintenanceIds.h"
#include "AlbumRecord.h"
#include "AlbumSettingsIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "Common.h"
#include <stdio.h>

// Keeps the working state of the page-count, split and combine dialogs in two statics, DialogAlbum
// and DialogValue, which WM_INITDIALOG fills and later messages read, so only one of these dialogs
// may be open at a time. Scrolling changes DialogValue, and OK stores the result in
// MaintenanceDialogChoice; the duplicate and chooser dialogs write through the pointer passed in
// lp instead. EndDialog gives 1 for OK and 0 for cancel, and after 0 the old answer is still
// there, so it must not be read. Messages a procedure does not handle go to CommonMessages, which
// closes the modal state opened in WM_INITDIALOG.
static AlbumRecord* DialogAlbum;
// A page number counted from 0 in steps of two, except in the combine dialog, where it holds the
// number of DialogAlbum itself.
static int DialogValue;

// Takes the page of the last frame, so it relies on the frames being in page order. An album
// without loaded items or frames gives 0, the same as one with a single spread.
static int LastPage(const AlbumRecord* album)
{
    return album->items && album->frameCount > 0 ? album->items[album->frameCount - 1].frameSpec.page : 0;
}

static void PagesText(int pages, char* out, size_t size)
{
    char format[64];
    LoadProgramString(IDS_PAGE_COUNT_VALUE, format, sizeof(format));
    snprintf(out, size, format, pages);
}

// DialogValue is the page number of the last spread and a spread is two pages, so 0 reads as 2
// pages and 6 as 8 pages.
static void ShowPageCount(HWND dialog)
{
    char text[64];
    PagesText(DialogValue + 2, text, sizeof(text));
    SetDlgItemTextA(dialog, IDC_MAINT_PAGE_TEXT, text);
}

static void ShowSplitText(HWND dialog)
{
    char format[256], pages[64], text[768];
    LoadProgramString(IDS_SPLIT_ALBUM_TEXT, format, sizeof(format));
    PagesText(DialogValue + 2, pages, sizeof(pages));
    // The string resource must take its arguments in this order: title, page text, title again. A
    // text that is too long is cut by snprintf.
    snprintf(text, sizeof(text), format, DialogAlbum->title, pages, DialogAlbum->title);
    SetDlgItemTextA(dialog, IDC_MAINT_TEXT, text);
}

// The up arrow adds a spread and the down arrow removes one, hence the positive step for
// SB_LINEUP. Other scroll codes, such as thumb tracking, give 0 and change nothing.
static int ScrollStep(WPARAM wp)
{
    switch (LOWORD(wp)) {
    case SB_LINEUP:
    case SB_PAGEUP: return 2;
    case SB_LINEDOWN:
    case SB_PAGEDOWN: return -2;
    default: return 0;
    }
}

static INT_PTR CommonMessages(HWND dialog, UINT msg)
{
    switch (msg) {
    // Closing the window is turned into the cancel command, so that each dialog ends through its
    // own IDCANCEL branch.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    // Balances the BeginModalState of WM_INITDIALOG, however the dialog ended. A new dialog here
    // must call BeginModalState before any early EndDialog.
    case WM_DESTROY: EndModalState(GetParent(dialog)); return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK PageCountDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        DialogAlbum = (AlbumRecord*)lp;
        DialogValue = LastPage(DialogAlbum);
        ShowPageCount(dialog);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_VSCROLL: {
        int step = ScrollStep(wp);
        // Keeps the value between 0 and 998, that is 2 to 1000 pages as shown: from 996 a step
        // gives 998, and a further step stays there.
        if (step > 0)
            DialogValue = DialogValue + 2 < 998 ? DialogValue + 2 : 998;
        else if (step < 0)
            DialogValue = DialogValue - 2 > 0 ? DialogValue - 2 : 0;
        ShowPageCount(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // Scrolling cannot pass 998, so the error can only come up when the album already
            // ended at page 999 or later and was not scrolled.
            if (DialogValue < 999) {
                MaintenanceDialogChoice = DialogValue;
                EndDialog(dialog, 1);
            } else {
                ShowError(dialog, IDS_PAGES_RANGE);
            }
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return CommonMessages(dialog, msg);
    }
}

INT_PTR CALLBACK SeparateAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        DialogAlbum = (AlbumRecord*)lp;
        CenterWindow(dialog);
        BeginModalState();
        // A single spread cannot be split. The modal state has already begun at this point, so
        // WM_DESTROY ends it correctly.
        if (LastPage(DialogAlbum) == 0) {
            ShowInformation(dialog, IDS_TWO_PAGE_ALBUM);
            EndDialog(dialog, 0);
            return TRUE;
        }
        DialogValue = 0;
        ShowSplitText(dialog);
        return TRUE;
    case WM_VSCROLL: {
        // The split point stops one spread before the last page, which leaves at least one spread
        // for the second part. With a last page of 6 the value runs from 0 to 4, shown as 2 to 6
        // pages of 8.
        int step = ScrollStep(wp), top = LastPage(DialogAlbum) - 2;
        if (step > 0)
            DialogValue = DialogValue + 2 < top ? DialogValue + 2 : top;
        else if (step < 0)
            DialogValue = DialogValue - 2 > 0 ? DialogValue - 2 : 0;
        ShowSplitText(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            MaintenanceDialogChoice = DialogValue;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return CommonMessages(dialog, msg);
    }
}

INT_PTR CALLBACK CombineAlbumsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        DialogAlbum = (AlbumRecord*)lp;
        DialogValue = GetAlbumNumber(DialogAlbum);
        CenterWindow(dialog);
        BeginModalState();
        // The record is not in the album table, so there is no own entry to leave out of the list
        // and the dialog ends as cancelled.
        if (DialogValue < 0) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        char format[256], text[512];
        LoadProgramString(IDS_COMBINE_ALBUM_TEXT, format, sizeof(format));
        snprintf(text, sizeof(text), format, DialogAlbum->title);
        SetDlgItemTextA(dialog, IDC_MAINT_TEXT, text);
        LoadProgramString(IDS_COMBINE_ALBUM_ENTRY, format, sizeof(format));
        // Entries go in by table order without the dialog's own album. The OK branch turns a list
        // position back into an album number on that basis, so the list must not be sorted.
        for (int n = 0; n < AlbumTable.count; n++)
            if (n != DialogValue) {
                snprintf(text, sizeof(text), format, AlbumTable.records[n].title,
                         AlbumTable.records[n].frameCount);
                SendDlgItemMessageA(dialog, IDC_MAINT_ALBUM_LIST, CB_ADDSTRING, 0, (LPARAM)text);
            }
        SendDlgItemMessageA(dialog, IDC_MAINT_ALBUM_LIST, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            int chosen = (int)SendDlgItemMessageA(dialog, IDC_MAINT_ALBUM_LIST, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when nothing is selected, as when this is the only album; the
            // dialog then stays open.
            if (chosen < 0)
                return TRUE;
            // Positions from the left-out album onwards are one too low. With own album 2 the list
            // holds albums 0, 1, 3 and 4, so position 1 is album 1 and position 2 is album 3.
            MaintenanceDialogChoice = chosen >= DialogValue ? chosen + 1 : chosen;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return CommonMessages(dialog, msg);
    }
}

INT_PTR CALLBACK DuplicateModeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // lp arrives only with WM_INITDIALOG, so the pointer is kept for the OK command. It must not
    // be null and must outlive the dialog.
    static int* answer;
    switch (msg) {
    case WM_INITDIALOG:
        answer = (int*)lp;
        // CheckRadioButton clears the whole id range from first to last, so the three button ids
        // must stay consecutive.
        CheckRadioButton(dialog, IDC_DUPLICATE_AS_IS, IDC_DUPLICATE_J2K, IDC_DUPLICATE_AS_IS);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            *answer = IsDlgButtonChecked(dialog, IDC_DUPLICATE_JPEG)  ? 1
                      : IsDlgButtonChecked(dialog, IDC_DUPLICATE_J2K) ? 2
                                                                      : 0;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return CommonMessages(dialog, msg);
    }
}

INT_PTR CALLBACK ChooseAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    static int* answer;
    switch (msg) {
    case WM_INITDIALOG: {
        answer = (int*)lp;
        HWND list = GetDlgItem(dialog, IDC_CHOOSE_ALBUM_LIST);
        for (int n = 0; n < AlbumTable.count; n++)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)AlbumTable.records[n].title);
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        // A double click on a title counts as OK and passes through the same check of the
        // selection.
        if (id == IDC_CHOOSE_ALBUM_LIST && HIWORD(wp) == LBN_DBLCLK)
            id = IDOK;
        if (id == IDOK) {
            int chosen = (int)SendDlgItemMessageA(dialog, IDC_CHOOSE_ALBUM_LIST, LB_GETCURSEL, 0, 0);
            // Covers LB_GETCURSEL's -1 for no selection, for example with an empty table; the
            // dialog stays open until a choice or cancel.
            if (chosen < 0 || chosen >= AlbumTable.count)
                return TRUE;
            if (answer)
                *answer = chosen;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    default: return CommonMessages(dialog, msg);
    }
}
