// FRMSETTINGDIALOG: one frame's thumbnail behaviour and looks, its memo text and how it is shown,
// its picture's file name and the picture's facts; the settings can go to every frame at once.
#include "FrameSettingsDialog.h"
#include "FrameSettingsIds.h"
#include "AlbumCommandTargets.h"
#include "ImageInfo.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemMoves.h"
#include "AlbumItemRecord.h"
#include "AlbumItemKinds.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "FileKinds.h"
#include "AppMessages.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PathFolders.h"
#include "Progress.h"
#include "ProgramState.h"
#include "TabPages.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <commctrl.h>
#include <commdlg.h>
#include <initializer_list>
#include <string.h>

// Runs a modal dialog with tabbed pages over a working copy of one album record and takes the
// settings over on OK. ShowFrameSettings fills the static Work, the pages set their controls from
// it, and TakeDialog gathers the controls into a FrameLooks that goes into the copy and, on
// request, straight into the other records. After OK the memo is saved, the copy stored and the
// picture's files renamed, in that order. Work exists once, so one such dialog can be open at a
// time. Without an album or in viewer mode just the facts page is shown and OK takes over no
// settings.
enum { PAGE_PICTURE, PAGE_TEXT, PAGE_NAME, PAGE_INFO, PAGE_KINDS, FOCUS_MEMO = 0x7401, MASK_KINDS = 8 };

// Indexed by page kind, as are the titles below, so both must follow the order of the enum.
static const char* const kPageTemplates[PAGE_KINDS] = { "FRMSETTINGTAB_IMG2", "FRMSETTINGTAB_TXT",
                                                        "FRMSETTINGTAB_NAME", "FRMSETTINGTAB_INFO" };
static const int kPageTitles[PAGE_KINDS] = { IDS_FRAME_TAB_PICTURE, IDS_FRAME_TAB_TEXT, IDS_FRAME_TAB_NAME,
                                             IDS_FRAME_TAB_INFO };

// The settings the picture and text pages give, for this frame and, on request, for all.
struct FrameLooks {
    // Values as the record stores them, in the order of kPictureFlags; the reversed check box has
    // already been turned round.
    int flags[6]; // frame flags 3, 6, 7, 8, 9, 10
    int showText;
    int noTextBack, vertical, textZooms;
    LOGFONTA font;
    COLORREF colour;
};
static const int kPictureFlags[6] = { FRAME_FLAG_SINGLECLICK, FRAME_FLAG_PLAYMOVIE, FRAME_FLAG_SHOWWEB,
                                      FRAME_FLAG_NOANIMJPEG,  FRAME_FLAG_SHADOW,    FRAME_FLAG_WHITEBORDER };
// Entry i belongs to flag i above. The animated JPEG box says the opposite of its flag, so filling
// and reading the page both invert that entry.
static const int kPictureChecks[6] = { IDC_FRAME_SINGLE_CLICK, IDC_FRAME_PLAY_MOVIE, IDC_FRAME_SHOW_WEB,
                                       IDC_FRAME_PLAY_ANIM_JPEG, IDC_FRAME_THUMB_SHADOW, IDC_FRAME_WHITE_BORDER };

struct FrameSettingsWorkspace {
    AlbumRecord* album;
    int frame;
    // The dialog's settings go in here first, so Cancel leaves those of the album's record as they
    // were.
    AlbumItemRecord copy;
    char picture[MAX_PATH]; // empty when the frame has none
    char* memo;             // as loaded
    // Stays null until OK, and also when the frame has no picture; SaveMemo then leaves the file
    // alone.
    char* editedMemo;
    // Both names start out equal, and a rename follows only if they differ after OK.
    char shownName[MAX_PATH];
    char editedName[MAX_PATH];
    int hasNamePage;
    int textPageFirst;
    int zoomFlagBefore;
    int infoOnly; // no album or viewer mode: the picture's facts alone
    HWND pages[PAGE_KINDS];
    // The kind of the page at the same index in pages. Optional pages shift positions: without a
    // name page, the facts page sits at index 2.
    int kinds[PAGE_KINDS];
    int pageCount;
    LOGFONTA font; // the text page's copy
    COLORREF colour;
    char* infoText;
};
static FrameSettingsWorkspace Work;

static void FreeWorkTexts(void)
{
    FreePtr(&Work.memo);
    FreePtr(&Work.editedMemo);
    FreePtr(&Work.infoText);
}

static char* LoadMemoText(const char* path)
{
    // A missing or unreadable file, an empty path or a file above 16 MB gives an empty string;
    // null comes back only when memory runs out. The caller owns the text.
    HANDLE file = path[0] ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                          : INVALID_HANDLE_VALUE;
    DWORD size = file != INVALID_HANDLE_VALUE ? GetFileSize(file, nullptr) : 0;
    if (size == INVALID_FILE_SIZE || size > 16 * 1024 * 1024)
        size = 0;
    // The extra byte holds the closing zero, so even size 0 makes a valid string.
    char* text = (char*)AllocPtr((size_t)size + 1);
    DWORD got = 0;
    if (text && size && !ReadFile(file, text, size, &got, nullptr))
        got = 0;
    if (text)
        text[got] = 0;
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    return text;
}

// ---- text box rule

static int IsUpright(const Srect& box)
{
    // A text box with swapped edges counts as hidden. Equal edges still pass as upright, which is
    // why hiding a box also tests for an empty one.
    return box.right >= box.left && box.bottom >= box.top;
}

// Does nothing when the box is already in the wanted state, so it can be applied to a record
// repeatedly.
static void ApplyTextBoxShown(AlbumItemRecord* record, int shown)
{
    Srect* box = &record->frameSpec.textBox;
    if (shown) {
        if (RecordHasTextBox(record) && IsUpright(*box))
            return;
        // Toggling first may bring a hidden box back where it was; the default box is used only if
        // that leaves no upright one.
        ToggleItemTextBox(box);
        if (!RecordHasTextBox(record) || !IsUpright(*box))
            SetDefaultItemTextBox(record);
    } else if (IsUpright(*box) && !IsSrectEmpty(box)) {
        ToggleItemTextBox(box);
    }
}

static void ApplyLooks(AlbumItemRecord* record, const FrameLooks& looks)
{
    // Names, memo flags and frame rectangles are not touched here, which is what lets the same
    // looks go to other records.
    for (int i = 0; i < 6; i++)
        SetFrameFlag(record, kPictureFlags[i], looks.flags[i]);
    ApplyTextBoxShown(record, looks.showText);
    SetFrameFlag(record, FRAME_FLAG_NOTEXTBACK, looks.noTextBack);
    SetFrameFlag(record, FRAME_FLAG_VERTICAL, looks.vertical);
    SetFrameFlag(record, FRAME_FLAG_TEXTZOOM, looks.textZooms);
    // Copied byte for byte from a LOGFONTA, so the record's font must keep the same layout.
    memcpy(&record->frameSpec.font, &looks.font, sizeof(record->frameSpec.font));
    record->frameSpec.textColor = looks.colour;
}

int ConvertTextZoomHeight(int height, int zoom, int nowRelative)
{
    if (zoom <= 0)
        return height;
    // Keeps the text's size at the current zoom: at zoom 50 a height of 20 becomes 40 when it
    // starts to follow the zoom, and 40 becomes 20 when it stops.
    double h = nowRelative ? height * 100.0 / zoom : height * (double)zoom / 100.0;
    return (int)(h + 0.5);
}

// ---- pages

static HWND PageOf(int kind)
{
    // Looks a page up by kind since its position varies. Gives null for a page that was not added,
    // and for every kind once WM_DESTROY has set the count to 0.
    for (int i = 0; i < Work.pageCount; i++)
        if (Work.kinds[i] == kind)
            return Work.pages[i];
    return nullptr;
}

static void EnableTextControls(HWND page)
{
    int on = IsDlgButtonChecked(page, IDC_FRAME_SHOW_TEXT) == BST_CHECKED;
    // The memo edit is not in this list: its text can be changed while the text box is hidden.
    for (int id : { IDC_FRAME_TEXT_BACK, IDC_FRAME_TEXT_VERTICAL, IDC_FRAME_TEXT_FONT, IDC_FRAME_TEXT_ZOOMS })
        EnableWindow(GetDlgItem(page, id), on);
}

static void InitPicturePage(HWND page)
{
    for (int i = 0; i < 6; i++) {
        int on = GetFrameFlag(&Work.copy, kPictureFlags[i]);
        if (kPictureFlags[i] == FRAME_FLAG_NOANIMJPEG)
            on = !on;
        CheckDlgButton(page, kPictureChecks[i], on ? BST_CHECKED : 0);
    }
    HWND combo = GetDlgItem(page, IDC_FRAME_MASK_KIND);
    // The texts have consecutive ids, and the list index doubles as the mask kind.
    for (int k = 0; k < MASK_KINDS; k++) {
        char text[64];
        LoadProgramString(IDS_MASK_BLACK + k, text, sizeof(text));
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
    }
    // Key values from 1000 to 1007 stand for the masks: 1003 selects entry 3. Other values leave
    // the box unchecked with the first entry selected.
    int key = Work.picture[0] ? IsKeyFile(Work.picture) : 0;
    int masked = key >= 1000 && key < 1000 + MASK_KINDS;
    SendMessageA(combo, CB_SETCURSEL, masked ? key - 1000 : 0, 0);
    CheckDlgButton(page, IDC_FRAME_MASK, masked ? BST_CHECKED : 0);
    // There must be a picture to mask, and the list opens only while the mask box is checked.
    EnableWindow(GetDlgItem(page, IDC_FRAME_MASK), Work.picture[0] != 0);
    EnableWindow(combo, masked);
}

static void InitTextPage(HWND page)
{
    const AlbumItemRecord& r = Work.copy;
    // A box with swapped edges exists in the record but shows as unchecked.
    CheckDlgButton(page, IDC_FRAME_SHOW_TEXT, RecordHasTextBox(&r) && IsUpright(r.frameSpec.textBox));
    CheckDlgButton(page, IDC_FRAME_TEXT_BACK, !GetFrameFlag(&r, FRAME_FLAG_NOTEXTBACK));
    CheckDlgButton(page, IDC_FRAME_TEXT_VERTICAL, GetFrameFlag(&r, FRAME_FLAG_VERTICAL));
    CheckDlgButton(page, IDC_FRAME_TEXT_ZOOMS, GetFrameFlag(&r, FRAME_FLAG_TEXTZOOM));
    EnableTextControls(page);
    memcpy(&Work.font, &r.frameSpec.font, sizeof(Work.font));
    Work.colour = r.frameSpec.textColor;
    HWND memo = GetDlgItem(page, IDC_FRAME_MEMO);
    // Without a picture the edit stays empty and disabled; TakeDialog reads it under the same
    // condition.
    if (Work.picture[0]) {
        SetWindowTextA(memo, Work.memo ? Work.memo : "");
    } else {
        EnableWindow(memo, FALSE);
    }
}

static void ChooseTextFont(HWND page)
{
    // The font dialog works on a local copy, so cancelling it leaves the page's font and colour
    // alone.
    LOGFONTA font = Work.font;
    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = page;
    choice.lpLogFont = &font;
    choice.rgbColors = Work.colour;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the current font, and CF_EFFECTS is what makes it
    // offer a colour.
    choice.Flags = CF_TTONLY | CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS;
    BeginModalState();
    BOOL ok = ChooseFontA(&choice);
    EndModalState(GetParent(page));
    if (ok) {
        Work.font = font;
        Work.colour = choice.rgbColors;
    }
}

static void FillInfoPage(HWND page)
{
    AlbumRecord* album = Work.album;
    if (album && album->items && Work.frame >= 0 && Work.frame < album->frameCount) {
        AlbumItemRecord* stored = &album->items[Work.frame];
        // The stored stamp has a fixed length and no closing zero; the zeroed extra byte supplies
        // it.
        char stamp[ITEM_TIME_SIZE + 1] = "";
        memcpy(stamp, stored->timeStamp, ITEM_TIME_SIZE);
        if (!IsCorrectImgTime(stamp)) {
            // The replacement goes into the album's record and the copy alike, otherwise OK would
            // write the old stamp back. It stays even if the dialog is cancelled.
            memcpy(stored->timeStamp, ImageTimeStr(Work.picture), ITEM_TIME_SIZE);
            memcpy(Work.copy.timeStamp, stored->timeStamp, ITEM_TIME_SIZE);
        }
    }
    char stamp[ITEM_TIME_SIZE + 1] = "";
    memcpy(stamp, Work.copy.timeStamp, ITEM_TIME_SIZE);
    FreePtr(&Work.infoText);
    Work.infoText = FormatImageInfo(Work.picture, stamp, 0, 0);
    SetDlgItemTextA(page, IDC_FRAME_INFO_TEXT, Work.infoText ? Work.infoText : "");
}

static INT_PTR CALLBACK FramePageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    int kind = (int)GetWindowLongPtrA(page, GWLP_USERDATA);
    switch (msg) {
    case WM_INITDIALOG:
        // The stored kind is not there yet during this message, so it comes from lp.
        kind = (int)lp;
        SetWindowLongPtrA(page, GWLP_USERDATA, kind);
        TabBkgroundColor(page);
        if (kind == PAGE_PICTURE)
            InitPicturePage(page);
        else if (kind == PAGE_TEXT)
            InitTextPage(page);
        else if (kind == PAGE_NAME) {
            // Leaves room for the closing zero in the MAX_PATH buffers the name is read into.
            SendDlgItemMessageA(page, IDC_FRAME_FILE_NAME, EM_LIMITTEXT, MAX_PATH - 1, 0);
            SetDlgItemTextA(page, IDC_FRAME_FILE_NAME, Work.shownName);
        } else if (kind == PAGE_INFO) {
            HFONT fixed = (HFONT)GetStockObject(ANSI_FIXED_FONT);
            SendDlgItemMessageA(page, IDC_FRAME_INFO_TEXT, WM_SETFONT, (WPARAM)fixed, 0);
            // Posted rather than called, so the page can be set up without waiting for the
            // picture's facts to be read.
            PostMessageA(page, UM_AFTERFIRSTPAINT, 0, 0);
        }
        return FALSE;
    case UM_AFTERFIRSTPAINT:
        if (kind == PAGE_INFO)
            FillInfoPage(page);
        return TRUE;
    case FOCUS_MEMO:
        // Arrives as a posted message, after the dialog has finished setting its own first focus.
        SetFocus(GetDlgItem(page, IDC_FRAME_MEMO));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDC_FRAME_SHOW_TEXT)
            EnableTextControls(page);
        else if (LOWORD(wp) == IDC_FRAME_TEXT_FONT)
            ChooseTextFont(page);
        else if (LOWORD(wp) == IDC_FRAME_MASK)
            EnableWindow(GetDlgItem(page, IDC_FRAME_MASK_KIND),
                         IsDlgButtonChecked(page, IDC_FRAME_MASK) == BST_CHECKED);
        return TRUE;
    }
    return FALSE;
}

// ---- the dialog

static void AddPage(HWND dialog, int kind)
{
    HWND tabs = GetDlgItem(dialog, IDC_FRAME_TABS);
    char title[64];
    LoadProgramString(kPageTitles[kind], title, sizeof(title));
    // Tab and page share one index, on which the switching of pages depends; the count may go up
    // only after both are in place.
    InsertTabText(tabs, Work.pageCount, title);
    Work.pages[Work.pageCount] = CreateTabPage(dialog, tabs, kPageTemplates[kind], FramePageProc, kind);
    Work.kinds[Work.pageCount] = kind;
    Work.pageCount++;
}

static void ShowSelectedPage(HWND dialog)
{
    ShowCurrentTabPage(GetDlgItem(dialog, IDC_FRAME_TABS), Work.pages, Work.pageCount);
}

static void InitFrameDialog(HWND dialog)
{
    CenterWindow(dialog);
    Work.pageCount = 0;
    int pictureExists = Work.picture[0] && CheckFileExistence(Work.picture) == 1;
    if (Work.infoOnly) {
        char caption[64];
        LoadProgramString(IDS_FRAME_INFO_CAPTION, caption, sizeof(caption));
        SetWindowTextA(dialog, caption);
        ShowWindow(GetDlgItem(dialog, IDC_FRAME_APPLY_ALL), SW_HIDE);
        AddPage(dialog, PAGE_INFO);
    } else {
        // The picture page must come first and the text page second, because index 1 is selected
        // below when the memo is wanted.
        AddPage(dialog, PAGE_PICTURE);
        AddPage(dialog, PAGE_TEXT);
        if (Work.hasNamePage)
            AddPage(dialog, PAGE_NAME);
        if (pictureExists)
            AddPage(dialog, PAGE_INFO);
    }
    int first = 0;
    if (Work.textPageFirst && !Work.infoOnly) {
        first = 1;
        PostMessageA(PageOf(PAGE_TEXT), FOCUS_MEMO, 0, 0);
    }
    // Selecting a tab by message sends no TCN_SELCHANGE, so the page has to be shown by hand.
    SendDlgItemMessageA(dialog, IDC_FRAME_TABS, TCM_SETCURSEL, first, 0);
    ShowSelectedPage(dialog);
    BeginModalState();
}

static void ReadLooks(FrameLooks* looks)
{
    // Both pages have to exist; TakeDialog makes sure by returning early when just the facts are
    // shown.
    HWND picture = PageOf(PAGE_PICTURE), text = PageOf(PAGE_TEXT);
    for (int i = 0; i < 6; i++) {
        int on = IsDlgButtonChecked(picture, kPictureChecks[i]) == BST_CHECKED;
        looks->flags[i] = kPictureFlags[i] == FRAME_FLAG_NOANIMJPEG ? !on : on;
    }
    looks->showText = IsDlgButtonChecked(text, IDC_FRAME_SHOW_TEXT) == BST_CHECKED;
    looks->noTextBack = IsDlgButtonChecked(text, IDC_FRAME_TEXT_BACK) != BST_CHECKED;
    looks->vertical = IsDlgButtonChecked(text, IDC_FRAME_TEXT_VERTICAL) == BST_CHECKED;
    looks->textZooms = IsDlgButtonChecked(text, IDC_FRAME_TEXT_ZOOMS) == BST_CHECKED;
    // Font and colour are not held by any control, so they come from the page's copy.
    looks->font = Work.font;
    looks->colour = Work.colour;
}

// The record's name after the picture file became path.
static void TakePictureFile(const char* path)
{
    // A linked item carries the full path, the others just the file name.
    if (Work.copy.kind == ITEM_KIND_LINKED)
        lstrcpynA(Work.copy.name, path, ITEM_NAME_SIZE);
    else
        lstrcpynA(Work.copy.name, GetFileName(path), ITEM_NAME_SIZE);
    // Kept in step, so that the next conversion in ApplyMask starts from the new file.
    lstrcpynA(Work.picture, path, MAX_PATH);
}

static void ApplyMask(HWND page)
{
    if (!page || !Work.picture[0] || CheckFileExistence(Work.picture) != 1)
        return;
    char path[MAX_PATH];
    // An existing mask is taken off first, also when another is to follow: changing kind 2 to 5
    // goes from 1002 to the plain picture and then to 1005. If a conversion fails, the name stays
    // as it is.
    if (IsKeyFile(Work.picture) >= 1000 && RetlieveFromKeyfile(Work.picture, path))
        TakePictureFile(path);
    if (IsDlgButtonChecked(page, IDC_FRAME_MASK) != BST_CHECKED)
        return;
    int kind = (int)SendDlgItemMessageA(page, IDC_FRAME_MASK_KIND, CB_GETCURSEL, 0, 0);
    // No selection gives -1, which falls back to the first mask.
    if (kind < 0 || kind >= MASK_KINDS)
        kind = 0;
    if (ConvertToKeyfile(Work.picture, path, nullptr, 1000 + kind))
        TakePictureFile(path);
}

static void ApplyLooksToOtherFrames(HWND dialog, const FrameLooks& looks)
{
    AlbumRecord* album = Work.album;
    BeginProgress(dialog, album->frameCount, 1);
    // Writes directly into the album's records, so stopping half way keeps the frames already
    // done. The dialog's own frame is skipped because it gets its looks through the copy.
    for (int i = 0; i < album->frameCount; i++) {
        if (IsProgressAborted())
            break;
        if (i != Work.frame)
            ApplyLooks(&album->items[i], looks);
        StepProgress(i + 1);
    }
    EndProgress();
}

static int TakeDialog(HWND dialog)
{
    // The 0 makes the dialog end with an answer other than IDOK, so the caller saves nothing.
    if (Work.infoOnly || !Work.album)
        return 0;
    HWND text = PageOf(PAGE_TEXT);
    // Everything is read here, while the page controls still exist; after EndDialog they are gone.
    if (Work.picture[0] && text) {
        HWND edit = GetDlgItem(text, IDC_FRAME_MEMO);
        int n = GetWindowTextLengthA(edit);
        FreePtr(&Work.editedMemo);
        Work.editedMemo = (char*)AllocPtr((size_t)n + 1);
        if (Work.editedMemo)
            GetWindowTextA(edit, Work.editedMemo, n + 1);
    }
    if (HWND name = PageOf(PAGE_NAME))
        GetDlgItemTextA(name, IDC_FRAME_FILE_NAME, Work.editedName, MAX_PATH);
    ApplyMask(PageOf(PAGE_PICTURE));
    FrameLooks looks;
    ReadLooks(&looks);
    if (IsDlgButtonChecked(dialog, IDC_FRAME_APPLY_ALL) == BST_CHECKED)
        ApplyLooksToOtherFrames(dialog, looks);
    ApplyLooks(&Work.copy, looks);
    return 1;
}

static INT_PTR CALLBACK FrameSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: InitFrameDialog(dialog); return TRUE;
    case WM_NOTIFY:
        if (((const NMHDR*)lp)->idFrom == IDC_FRAME_TABS && ((const NMHDR*)lp)->code == TCN_SELCHANGE)
            ShowSelectedPage(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK)
            EndDialog(dialog, TakeDialog(dialog) ? IDOK : 0);
        else if (LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    // Closing the window takes the same way out as Cancel.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        Work.pageCount = 0;
        EndModalState(GetParent(dialog));
        return FALSE;
    }
    return FALSE;
}

// ---- after OK

// Writes the memo: a changed text replaces the file in one step, an empty one removes it.
static void SaveMemo(void)
{
    char path[MAX_PATH];
    GetItemMemoPath(Work.album, Work.frame, path);
    if (!path[0] || !Work.editedMemo)
        return;
    int exists = CheckFileExistence(path) == 1;
    size_t n = strlen(Work.editedMemo);
    // Clearing the text is how a memo gets removed.
    if (!n) {
        if (exists)
            DeleteFileA(path);
    } else if (!Work.memo || strcmp(Work.memo, Work.editedMemo) != 0) {
        if (exists) {
            char folder[MAX_PATH], fresh[MAX_PATH];
            // Cutting the name off the copied path leaves the folder, so the new file lands beside
            // the old one and the final move is a mere rename.
            lstrcpynA(folder, path, MAX_PATH);
            *GetFileName(folder) = 0;
            // The old memo is deleted only once the new text is written, so a failed save keeps
            // it.
            if (CreateZelmioTempFileName(folder, fresh) && SaveFile(fresh, Work.editedMemo, n, nullptr, nullptr) &&
                DeleteFileA(path))
                MoveFileA(fresh, path);
        } else {
            SaveFile(path, Work.editedMemo, n, nullptr, nullptr);
        }
    }
    // Taken from the disk and not from what was intended, so the flag stays true to the file even
    // if a step failed. It goes into the copy, which is why the memo is saved before the copy is
    // stored.
    SetFrameFlag(&Work.copy, FRAME_FLAG_MEMO, CheckFileExistence(path) == 1);
}

static void RenameItemFiles(void)
{
    // An emptied name counts as no change.
    if (!Work.editedName[0] || strcmp(Work.editedName, Work.shownName) == 0)
        return;
    char name[MAX_PATH];
    lstrcpynA(name, Work.editedName, MAX_PATH);
    // Looks for the dot in the file name part alone, since a folder may have one as well. A plain
    // "holiday" becomes "holiday." and then gets the extension of the picture's kind.
    if (!strchr(GetFileName(name), '.')) {
        lstrcatA(name, ".");
        lstrcatA(name, ExtensionOfFileKind(IsImage(Work.picture)));
    }
    ChangeItemFileName(Work.album->window, Work.album, Work.frame, name, 0);
}

int ShowFrameSettings(HWND owner, AlbumRecord* album, int frame, int textPage)
{
    // Has to come before the memset, which would lose the pointers to texts still held.
    FreeWorkTexts();
    memset(&Work, 0, sizeof(Work));
    Work.album = album;
    Work.frame = frame;
    Work.textPageFirst = textPage;
    Work.infoOnly = !album || ProgramState.ViewerMode;
    // A bad index is refused here, while a null album goes on to the facts page.
    if (album && (!album->items || frame < 0 || frame >= album->frameCount))
        return 0;
    if (album) {
        GetItemPicturePath(album, frame, Work.picture);
        // Stopped before the record is copied, so the thumbnail work does not change the original
        // while the copy is being edited.
        HostStopAlbumThumbnailThread(album);
        Work.copy = album->items[frame];
        Work.zoomFlagBefore = GetFrameFlag(&Work.copy, FRAME_FLAG_TEXTZOOM);
        // A name page is offered just for an existing picture that is not a key file.
        if (Work.copy.name[0] && CheckFileExistence(Work.picture) == 1 && !IsKeyFile(Work.picture)) {
            Work.hasNamePage = 1;
            lstrcpynA(Work.shownName, GetFileName(Work.copy.name), MAX_PATH);
            lstrcpyA(Work.editedName, Work.shownName);
        }
        char memo[MAX_PATH];
        GetItemMemoPath(album, frame, memo);
        Work.memo = LoadMemoText(memo);
    }
    INT_PTR answer = DialogBoxParamA(ProgramState.Instance, "FRMSETTINGDIALOG", owner, FrameSettingsDlgProc, 0);
    // Also catches the 0 from the facts-only dialog and the -1 of a dialog that could not open, so
    // album cannot be null further down.
    if (answer != IDOK) {
        FreeWorkTexts();
        return 0;
    }
    SaveMemo();
    int zooms = GetFrameFlag(&Work.copy, FRAME_FLAG_TEXTZOOM);
    // Only a changed setting calls for a conversion; doing it each time would alter the height on
    // every OK.
    if (zooms != Work.zoomFlagBefore)
        Work.copy.frameSpec.font.height = ConvertTextZoomHeight(Work.copy.frameSpec.font.height, album->zoom, zooms);
    album->items[frame] = Work.copy;
    if (GetItemPictureKind(album, frame))
        RefreshAlbumThumbnails(album->window, album, frame);
    // Works on the album's own record, so the copy has to be stored before it.
    RenameItemFiles();
    FreeWorkTexts();
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    if (owner && owner != album->window)
        InvalidateRect(owner, nullptr, FALSE);
    return 1;
}
