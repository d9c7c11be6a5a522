// ABMSETTINGDIALOG: the album's display options, title, layout, backing sheet, BGM and link folder,
// for an existing album or for one being made. The tab pages work on AlbumSettingsWork.
#include "AlbumCreation.h"
#include "AlbumPasswordPage.h"
#include "CoverPicturesTab.h"
#include "CoverLibraryTab.h"
#include "ProgramOptions.h"
#include "ProgramSettings.h"
#include "AlbumSettingsIds.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "BookshelfIds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumCovers.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumStoreHost.h"
#include "LayoutLibrary.h"
#include "LayoutListDialog.h"
#include "SpreadOperations.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PathFolders.h"
#include "ProfileWriters.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "TabPages.h"
#include "Common.h"
#include <commctrl.h>
#include <commdlg.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

// Runs the album settings dialog and carries the accepted choices into the album.
// EditAlbumSettings loads the index if needed, fills the shared AlbumSettingsWork from the album
// and runs the dialog, whose pages here change that workspace and not the album. OK makes
// AcceptSettings read the pages and check them; EditAlbumSettings then applies the parts one after
// another, rewrites the index header and frees the workspace's list. RunAlbumSettingsDialog also
// serves a workspace marked newAlbum, which shows two number fields and fewer pages.
AlbumSettingsWorkspace AlbumSettingsWork;

// Besides testing titles, this text goes into the refusal message, so the user sees the same set
// that is checked.
static const char kBadNameCharacters[] = "\\/:,;*?\"<>|";

// The longest dialog has nine pages: PAGE_SET1 to PAGE_BGM make five, and an existing album adds
// four. AddPage ignores a page beyond the limit.
enum { PAGE_COUNT_MAX = 10, SETTINGS_PAGE_LEFT = 4 };

struct SettingsPage {
    const char* templateName;
    int title;
};

struct SettingsDialogState {
    // Both arrays run parallel to the tabs: index i is the tab's position, its window and its
    // kind. A window may be null, and AcceptSettings then passes over it.
    HWND pages[PAGE_COUNT_MAX];
    int pageKinds[PAGE_COUNT_MAX];
    int pageCount;
};
static SettingsDialogState Dialog;

// The values index kPages, so both must keep the same order. InitSettingsDialog also loops from
// PAGE_SET1 to PAGE_BGM, so a kind put between them becomes a page of the full dialog.
enum PageKind { PAGE_NAME, PAGE_SET1, PAGE_SET2, PAGE_SET3, PAGE_SET4, PAGE_BGM, PAGE_LINK, PAGE_PW, PAGE_FILE_NAME,
                PAGE_INFO };
static const SettingsPage kPages[] = {
    { IDD_TAB_ABMNAME, IDS_TAB_NAME },  { IDD_TAB_SET1, IDS_TAB_DISPLAY1 },
    { IDD_TAB_SET2, IDS_TAB_DISPLAY2 }, { IDD_TAB_SET3, IDS_TAB_DISPLAY3 },
    { IDD_TAB_SET4, IDS_TAB_DISPLAY4 }, { IDD_TAB_BGM, IDS_TAB_BGM },
    { IDD_TAB_LINK, IDS_TAB_LINK },     { IDD_TAB_PW, IDS_TAB_PASSWORD },
    { IDD_TAB_NAME, IDS_TAB_FILE_NAME }, { IDD_TAB_INFO, IDS_TAB_INFO },
};

// Check boxes over 32-bit fields of the album record; inverted ones show the field's opposite.
struct CheckField {
    int id;
    size_t offset;
    int inverted;
};
// FieldAt reads the offset as an int32_t, so a field named here has to be 32 bits wide; offsetof
// does not check that.
#define CHECK_FIELD(id, field, inverted)                                                                     \
    {                                                                                                        \
        id, offsetof(AlbumRecord, field), inverted                                                           \
    }
// One table serves all pages: a page loads and stores just the boxes its template contains. A box
// added to a template needs a row here and no further code.
static const CheckField kChecks[] = {
    CHECK_FIELD(IDC_LAYOUT_LOCK, layoutLock, 0),      CHECK_FIELD(IDC_HIDE_SLIDER, HideSldr, 0),
    CHECK_FIELD(IDC_HIDE_PAGE_NUM, HidePgNum, 0),     CHECK_FIELD(IDC_HIDE_CURL, HideCurl, 0),
    CHECK_FIELD(IDC_PLAY_FIRST, Play1Snd, 0),         CHECK_FIELD(IDC_TAG_LIST, TagDisp, 0),
    CHECK_FIELD(IDC_SHOW_ICONS, DspIco, 0),           CHECK_FIELD(IDC_SHOW_FOCUS, ndselr, 1),
    CHECK_FIELD(IDC_SHOW_LINK_MARK, hidelm, 1),       CHECK_FIELD(IDC_SPINE_THUMB, ndbktn, 1),
    CHECK_FIELD(IDC_SPINE_NAME, ndbktxt, 1),          CHECK_FIELD(IDC_FRONT_NAME, ndtai, 1),
    CHECK_FIELD(IDC_SPINE_BY_PAGES, stdwdt, 1),       CHECK_FIELD(IDC_KEY_MARK, hidekm, 1),
    CHECK_FIELD(IDC_LINK_MARK, hidelam, 1),           CHECK_FIELD(IDC_SIDEWAYS_TITLE, YokoTitle, 0),
    CHECK_FIELD(IDC_BGM_ON_OPEN, playMusicOnOpen, 0),
};

// Radio groups: the button of each value.
struct RadioField {
    size_t offset;
    int count;
    // A button's index is the value stored in the field, so the order matters: ThumbType 1 is
    // IDC_THUMB_JPEG and 3 is IDC_THUMB_J2K. Slots from count on are unused.
    int ids[8];
};
static const RadioField kRadios[] = {
    { offsetof(AlbumRecord, mountDesign),
      8,
      { IDC_SHEET_1, IDC_SHEET_2, IDC_SHEET_3, IDC_SHEET_4, IDC_SHEET_5, IDC_SHEET_6, IDC_SHEET_7,
        IDC_SHEET_8 } },
    { offsetof(AlbumRecord, ThumbType), 4, { IDC_THUMB_BMP, IDC_THUMB_JPEG, IDC_THUMB_NONE, IDC_THUMB_J2K } },
    { offsetof(AlbumRecord, PgngOrdr), 2, { IDC_TURN_LEFT, IDC_TURN_RIGHT } },
    { offsetof(AlbumRecord, Opening), 2, { IDC_OPEN_SINGLE, IDC_OPEN_DOUBLE } },
    { offsetof(AlbumRecord, ftc), 2, { IDC_TITLE_AUTO, IDC_TITLE_FIXED } },
};

// Points into the working copy, never into the album itself, so a cancelled dialog leaves the
// album's fields as they were.
static int32_t* FieldAt(size_t offset)
{
    return (int32_t*)((char*)&AlbumSettingsWork.copy + offset);
}

static void LoadButtons(HWND page)
{
    // The two comparisons work as an exclusive or: ndselr = 1 with inverted = 1 gives an unchecked
    // box, ndselr = 0 a checked one.
    for (const CheckField& c : kChecks)
        if (GetDlgItem(page, c.id))
            CheckDlgButton(page, c.id, (*FieldAt(c.offset) != 0) != (c.inverted != 0) ? BST_CHECKED : 0);
    for (const RadioField& r : kRadios) {
        int v = *FieldAt(r.offset);
        // A value outside the group checks no button, and StoreButtons then leaves the field as it
        // is.
        if (v >= 0 && v < r.count && GetDlgItem(page, r.ids[v]))
            CheckDlgButton(page, r.ids[v], BST_CHECKED);
    }
}

static void StoreButtons(HWND page)
{
    for (const CheckField& c : kChecks)
        if (GetDlgItem(page, c.id)) {
            // The field is stored as 0 or 1 whatever nonzero value it held before.
            int checked = IsDlgButtonChecked(page, c.id) == BST_CHECKED;
            *FieldAt(c.offset) = c.inverted ? !checked : checked;
        }
    for (const RadioField& r : kRadios)
        for (int v = 0; v < r.count; v++)
            if (GetDlgItem(page, r.ids[v]) && IsDlgButtonChecked(page, r.ids[v]) == BST_CHECKED)
                *FieldAt(r.offset) = v;
}

static int IsValidName(const char* text)
{
    for (const unsigned char* p = (const unsigned char*)text; *p; p++) {
        // A trail byte may have the same code as a forbidden character, so double-byte characters
        // are stepped over whole. A lead byte right before the terminator is tested like a single
        // byte.
        if (IsDBCSLeadByte(*p) && p[1]) {
            p++;
            continue;
        }
        if (strchr(kBadNameCharacters, *p))
            return 0;
    }
    return 1;
}

// A title that a file name could not carry is refused with its message and the last good one stays.
static void OnTitleChange(HWND page)
{
    char text[ALBUM_TITLE_SIZE];
    GetDlgItemTextA(page, IDC_ALBUM_TITLE, text, sizeof(text));
    // An empty text brings no message, because the edit is empty for a moment when a user retypes
    // the title. It is not stored either, so OK with an empty edit keeps the last title.
    if (text[0] && !IsValidName(text)) {
        char message[512];
        FormatProgramString(message, sizeof(message), IDS_BAD_ALBUM_TITLE, kBadNameCharacters);
        SetDlgItemTextA(page, IDC_ALBUM_TITLE, AlbumSettingsWork.copy.title);
        ShowErrorText(page, message);
        return;
    }
    MakeCertainOfDBCS(text);
    if (text[0])
        lstrcpynA(AlbumSettingsWork.copy.title, text, ALBUM_TITLE_SIZE);
}

static void ShowFontName(HWND page, int id, const LOGFONTA& font)
{
    SetDlgItemTextA(page, id, font.lfFaceName);
}

static void ChooseAlbumFont(HWND page, LOGFONTA* font, int minimum, int maximum, int nameId)
{
    // The font dialog writes into a local copy, so Cancel leaves the album's font alone.
    LOGFONTA chosen = *font;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = page;
    cf.lpLogFont = &chosen;
    // CF_LIMITSIZE makes the two size bounds count, and CF_INITTOLOGFONTSTRUCT opens the dialog on
    // the current font.
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_NOVERTFONTS | CF_LIMITSIZE | CF_INITTOLOGFONTSTRUCT;
    cf.nSizeMin = minimum;
    cf.nSizeMax = maximum;
    if (ChooseFontA(&cf)) {
        *font = chosen;
        ShowFontName(page, nameId, *font);
    }
}

static void ChooseTitleColour(HWND page)
{
    // The colour dialog needs an array of 16 colours. It is static but set to white on each call,
    // so custom colours last no longer than one dialog.
    static COLORREF custom[16];
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = page;
    cc.rgbResult = AlbumSettingsWork.copy.tc;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (ChooseColorA(&cc))
        AlbumSettingsWork.copy.tc = cc.rgbResult;
}

static void FollowThumbnailKind(HWND page)
{
    // Works from the buttons' state and not from the field, so LoadButtons has to run before it
    // when a page opens.
    EnableWindow(GetDlgItem(page, IDC_JPEG_QUALITY), IsDlgButtonChecked(page, IDC_THUMB_JPEG) == BST_CHECKED);
    EnableWindow(GetDlgItem(page, IDC_J2K_QUALITY), IsDlgButtonChecked(page, IDC_THUMB_J2K) == BST_CHECKED);
}

static void AskThumbnailQuality(HWND page, int mode, int* quality)
{
    int chosen = *quality;
    // The hook may be unset; then, as after a refused question, the quality keeps its value.
    if (ProgramSettingsHost.AskThumbnailQuality &&
        ProgramSettingsHost.AskThumbnailQuality(GetParent(page), mode, &chosen))
        *quality = chosen;
}

static void FollowTitleColourKind(HWND page)
{
    EnableWindow(GetDlgItem(page, IDC_TITLE_COLOUR),
                 IsDlgButtonChecked(page, IDC_TITLE_FIXED) == BST_CHECKED);
}

// ---- the BGM list

static void FillBgmList(HWND page, int select)
{
    HWND list = GetDlgItem(page, IDC_BGM_LIST);
    // The list is rebuilt from the workspace after each change, so row i stands for entry i of
    // bgmList. OnBgmCommand uses the selected row directly as an index.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < AlbumSettingsWork.bgmCount; i++)
        SendMessageA(list, LB_ADDSTRING, 0,
                     (LPARAM)GetFileName(AlbumSettingsWork.bgmList + (size_t)i * MAX_PATH));
    if (select >= 0 && select < AlbumSettingsWork.bgmCount)
        SendMessageA(list, LB_SETCURSEL, select, 0);
}

static int InsertBgmEntry(int at, const char* path)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // bgmList is one block of MAX_PATH slots without gaps. It grows by one slot and is stored back
    // at once, since the old address may no longer be valid.
    char* grown = (char*)ReAllocPtr(w.bgmList, (size_t)(w.bgmCount + 1) * MAX_PATH);
    if (!grown)
        return 0;
    w.bgmList = grown;
    if (at < 0 || at > w.bgmCount)
        at = w.bgmCount;
    // With 3 entries and at = 1, two slots move from 1 to 2 and slot 1 becomes free. When at
    // equals bgmCount nothing moves. The regions overlap, hence memmove.
    memmove(grown + (size_t)(at + 1) * MAX_PATH, grown + (size_t)at * MAX_PATH,
            (size_t)(w.bgmCount - at) * MAX_PATH);
    lstrcpynA(grown + (size_t)at * MAX_PATH, path, MAX_PATH);
    w.bgmCount++;
    return 1;
}

static int AskBgmFile(HWND page, char* path)
{
    char filter[512];
    LoadProgramString(IDS_BGM_FILTER, filter, sizeof(filter));
    // The file dialog wants its filter parts separated by NULs and the list closed by two, so the
    // resource string needs a '|' at its end. The loop steps past a NUL it has just written before
    // it tests the next character.
    for (char* p = filter; *p; p++)
        if (*p == '|')
            *p = 0;
    char title[256];
    LoadProgramString(IDS_BGM_TITLE, title, sizeof(title));
    // The file dialog reads this buffer as the initial name, so it has to start as a valid string.
    path[0] = 0;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = page;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    return GetOpenFileNameA(&ofn);
}

static void OnBgmCommand(HWND page, int id)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // LB_GETCURSEL gives -1 when no row is selected, which the cases below treat in their own
    // ways.
    int selected = (int)SendDlgItemMessageA(page, IDC_BGM_LIST, LB_GETCURSEL, 0, 0);
    char path[MAX_PATH];
    switch (id) {
    case IDC_BGM_ADD:
        if (AskBgmFile(page, path) && InsertBgmEntry(w.bgmCount, path))
            FillBgmList(page, w.bgmCount - 1);
        break;
    case IDC_BGM_INSERT: {
        // Without a selection the new tune goes to the top, while IDC_BGM_ADD puts it at the end.
        int at = selected < 0 ? 0 : selected;
        if (AskBgmFile(page, path) && InsertBgmEntry(at, path))
            FillBgmList(page, at);
        break;
    }
    case IDC_BGM_REMOVE:
        if (selected >= 0 && selected < w.bgmCount) {
            // The block keeps its size and only the count drops. Removing row 3 of 4 (the last)
            // moves nothing and selects row 2; removing the only entry gives -1, which selects
            // none.
            memmove(w.bgmList + (size_t)selected * MAX_PATH, w.bgmList + (size_t)(selected + 1) * MAX_PATH,
                    (size_t)(w.bgmCount - selected - 1) * MAX_PATH);
            w.bgmCount--;
            FillBgmList(page, selected < w.bgmCount ? selected : w.bgmCount - 1);
        }
        break;
    case IDC_BGM_UP:
    case IDC_BGM_DOWN: {
        int other = id == IDC_BGM_UP ? selected - 1 : selected + 1;
        // Without a selection IDC_BGM_DOWN would compute 0 as the other row, so selected is tested
        // on its own.
        if (selected < 0 || other < 0 || other >= w.bgmCount)
            break;
        char swap[MAX_PATH];
        memcpy(swap, w.bgmList + (size_t)selected * MAX_PATH, MAX_PATH);
        memcpy(w.bgmList + (size_t)selected * MAX_PATH, w.bgmList + (size_t)other * MAX_PATH, MAX_PATH);
        memcpy(w.bgmList + (size_t)other * MAX_PATH, swap, MAX_PATH);
        // Selecting the other row lets the selection follow the moved tune, so repeated clicks
        // carry it further.
        FillBgmList(page, other);
        break;
    }
    }
}

// ---- link folder

int CheckLinkFolderChoice(const char* folder, const char* dataFolder)
{
    // Returns 0 for a usable folder, else the string id of the first rule broken. The text rules
    // come before the ones that touch the disk.
    if (!folder || !folder[0])
        return IDS_LINK_EMPTY;
    // The data folder itself is refused as well as any folder inside it.
    if (dataFolder && dataFolder[0] &&
        (IsPathInFolderShort(folder, dataFolder) || IsSamePathText(folder, dataFolder)))
        return IDS_LINK_IN_DATA;
    int exists = CheckFileExistence(folder);
    if (!exists)
        return IDS_LINK_MISSING;
    // A drive root such as "D:\" or a path starting with two backslashes need not be reported as a
    // folder; existing in some form is enough. Other paths must give 2, so a plain file falls
    // through to the last message.
    int root = lstrlenA(folder) == 3 && folder[1] == ':' && folder[2] == '\\';
    int network = folder[0] == '\\' && folder[1] == '\\';
    if (root || network || exists == 2)
        return IsThisDirWritable(folder) ? 0 : IDS_DRIVE_WRITE_PROTECTED;
    return IDS_LINK_NOT_FOLDER;
}

static void ChooseLinkFolder(HWND page)
{
    char typed[MAX_PATH];
    GetDlgItemTextA(page, IDC_LINK_FOLDER, typed, sizeof(typed));
    FolderChooserResultRecord& r = FolderChooserResult;
    // FolderChooserResult carries data both ways: the start folder goes in here, and the chosen
    // one is read from the same field after IDOK.
    lstrcpynA(r.folder, CheckFileExistence(typed) == 2 ? typed : ProgramState.MyDocumentsFolder, MAX_PATH);
    r.mode = 3;
    if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, page, SelectFolderDlgProc, 0) == IDOK) {
        char longPath[MAX_PATH];
        // The long form of the path is preferred, and the chosen text is kept where none can be
        // had.
        SetDlgItemTextA(page, IDC_LINK_FOLDER, GetLongPath(r.folder, longPath) ? longPath : r.folder);
        CheckRadioButton(page, IDC_LINK_SET, IDC_LINK_NONE, IDC_LINK_SET);
    }
}

// ---- the pages

static void InitPage(HWND page, int kind)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // The buttons come first because FollowThumbnailKind and FollowTitleColourKind below read
    // their checked state.
    LoadButtons(page);
    switch (kind) {
    case PAGE_NAME:
    case PAGE_SET1:
        // One place is left for the terminator, so OnTitleChange's buffer holds the whole text.
        SendDlgItemMessageA(page, IDC_ALBUM_TITLE, EM_LIMITTEXT, ALBUM_TITLE_SIZE - 1, 0);
        SetDlgItemTextA(page, IDC_ALBUM_TITLE, w.copy.title);
        break;
    case PAGE_SET2:
        ShowFontName(page, IDC_TEXT_FONT_NAME, w.copy.AbmTxtF);
        FollowThumbnailKind(page);
        break;
    case PAGE_SET4:
        ShowFontName(page, IDC_TITLE_FONT_NAME, w.copy.AbmBkTtlF);
        FollowTitleColourKind(page);
        break;
    case PAGE_BGM: FillBgmList(page, -1); break;
    case PAGE_LINK:
        SendDlgItemMessageA(page, IDC_LINK_FOLDER, EM_LIMITTEXT, MAX_PATH - 1, 0);
        SetDlgItemTextA(page, IDC_LINK_FOLDER, w.linkFolder);
        CheckRadioButton(page, IDC_LINK_SET, IDC_LINK_NONE, w.linkWanted ? IDC_LINK_SET : IDC_LINK_NONE);
        break;
    case PAGE_PW: InitAlbumPasswordPage(page); break;
    }
}

static void StorePage(HWND page, int kind)
{
    // Titles, fonts, colour, qualities and the BGM list are already in the workspace, as they are
    // written when they change. What remains is read here, at OK.
    StoreButtons(page);
    if (kind == PAGE_LINK) {
        AlbumSettingsWork.linkWanted = IsDlgButtonChecked(page, IDC_LINK_SET) == BST_CHECKED;
        GetDlgItemTextA(page, IDC_LINK_FOLDER, AlbumSettingsWork.linkFolder, MAX_PATH);
    }
    if (kind == PAGE_PW)
        StoreAlbumPasswordPage(page);
}

static INT_PTR CALLBACK SettingsPageProc(HWND page, UINT msg, WPARAM wp, LPARAM lp)
{
    // This is 0 until WM_INITDIALOG has stored the kind, so that case takes it from lp.
    int kind = (int)GetWindowLongPtrA(page, GWLP_USERDATA);
    switch (msg) {
    case WM_INITDIALOG:
        // Stored before InitPage, because filling the edits sends WM_COMMAND back to this
        // procedure, which needs the right kind by then.
        SetWindowLongPtrA(page, GWLP_USERDATA, lp);
        InitPage(page, (int)lp);
        return TRUE;
    case WM_CTLCOLORSTATIC: {
        // Disabled and read-only edits send WM_CTLCOLORSTATIC just as labels do, so the class name
        // has to tell them apart.
        char cls[16];
        if (GetClassNameA((HWND)lp, cls, sizeof(cls)) && lstrcmpiA(cls, "Edit") == 0)
            return FALSE; // a disabled edit keeps its grey
    }
        // fall through
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN: SetBkMode((HDC)wp, TRANSPARENT); return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
    case WM_DRAWITEM: {
        const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lp;
        FillRect(item->hDC, &item->rcItem, (HBRUSH)GetStockObject(WHITE_BRUSH));
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp), code = HIWORD(wp);
        AlbumSettingsWorkspace& w = AlbumSettingsWork;
        if (kind == PAGE_PW)
            OnAlbumPasswordPageCommand(page, id, code);
        if (id == IDC_ALBUM_TITLE && code == EN_CHANGE) {
            OnTitleChange(page);
        } else if (id == IDC_CHANGE_LAYOUT) {
            // The list dialog gets a local path, so a cancelled choice leaves layoutFile alone.
            // The file itself is copied after OK, when EditAlbumSettings finds layoutChanged set.
            char path[MAX_PATH];
            lstrcpynA(path, w.layoutFile, MAX_PATH);
            if (ShowLayoutListDialog(page, path) && path[0]) {
                w.layoutChanged = 1;
                lstrcpynA(w.layoutFile, path, MAX_PATH);
                InvalidateRect(GetDlgItem(page, IDC_LAYOUT_PREVIEW), nullptr, TRUE);
            }
        } else if (id == IDC_THUMB_BMP || id == IDC_THUMB_JPEG || id == IDC_THUMB_J2K ||
                   id == IDC_THUMB_NONE) {
            FollowThumbnailKind(page);
        } else if (id == IDC_JPEG_QUALITY) {
            AskThumbnailQuality(page, 1, &w.copy.jpegq);
        } else if (id == IDC_J2K_QUALITY) {
            AskThumbnailQuality(page, 2, &w.copy.j2kq);
        } else if (id == IDC_TITLE_AUTO || id == IDC_TITLE_FIXED) {
            FollowTitleColourKind(page);
        } else if (id == IDC_TEXT_FONT) {
            ChooseAlbumFont(page, &w.copy.AbmTxtF, 6, 20, IDC_TEXT_FONT_NAME);
        } else if (id == IDC_TITLE_FONT) {
            ChooseAlbumFont(page, &w.copy.AbmBkTtlF, 8, 32, IDC_TITLE_FONT_NAME);
        } else if (id == IDC_TITLE_COLOUR) {
            ChooseTitleColour(page);
        } else if (id >= IDC_BGM_ADD && id <= IDC_BGM_DOWN && id != IDC_BGM_LIST) {
            // The test above takes a range of control ids, so the BGM buttons' ids have to stay
            // together; the list's own notifications are kept out.
            OnBgmCommand(page, id);
        } else if (id == IDC_LINK_CHOOSE) {
            ChooseLinkFolder(page);
        }
        return TRUE;
    }
    }
    (void)kind;
    return FALSE;
}

static void AddPage(HWND dialog, int kind)
{
    if (Dialog.pageCount >= PAGE_COUNT_MAX)
        return;
    HWND tabs = GetDlgItem(dialog, IDC_SETTINGS_TABS);
    char title[64];
    LoadProgramString(kPages[kind].title, title, sizeof(title));
    InsertTabText(tabs, Dialog.pageCount, title);
    // Pages with a procedure of their own do not go through InitPage. StorePage is still called
    // for them at OK and picks up any button listed in the tables.
    DLGPROC proc = kind == PAGE_FILE_NAME ? FileNameTabProc : kind == PAGE_INFO ? AlbumInfoTabProc : SettingsPageProc;
    const char* templateName = kPages[kind].templateName;
    if (kind == PAGE_SET3) {
        // the picture cover tab, or the catalogue tab's place
        templateName = ProgramOptions.OldDsp3 == 1 ? IDD_TAB_SET3 : IDD_TAB2_SET3;
        proc = ProgramOptions.OldDsp3 == 1 ? CoverPicturesTabProc : CoverLibraryTabProc;
    }
    Dialog.pages[Dialog.pageCount] = CreateTabPage(dialog, tabs, templateName, proc, kind);
    Dialog.pageKinds[Dialog.pageCount] = kind;
    Dialog.pageCount++;
}

static void ShowPage(HWND dialog)
{
    ShowCurrentTabPage(GetDlgItem(dialog, IDC_SETTINGS_TABS), Dialog.pages, Dialog.pageCount);
}

static void InitSettingsDialog(HWND dialog)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // The state is static and still holds the window handles of an earlier run.
    memset(&Dialog, 0, sizeof(Dialog));
    CenterWindow(dialog);
    if (w.newAlbum) {
        SetDlgItemInt(dialog, IDC_NEW_COUNT, GetNewAlbumCount(), FALSE);
        SetDlgItemInt(dialog, IDC_NEW_PAGES, GetNewAlbumPages(), FALSE);
    } else {
        // Hides a run of controls by number, so the ids from IDC_NEW_PAGES to IDC_NEW_COUNT_TEXT
        // must stay consecutive and hold nothing else.
        for (int id = IDC_NEW_PAGES; id <= IDC_NEW_COUNT_TEXT; id++)
            ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    }
    // A viewer gets the information page alone and a close button in place of OK, so nothing can
    // be accepted.
    if (ProgramState.ViewerMode) {
        char text[128];
        SetWindowTextA(dialog, LoadProgramString(IDS_SETTINGS_INFO_TITLE, text, sizeof(text)));
        ShowWindow(GetDlgItem(dialog, IDOK), SW_HIDE);
        SetDlgItemTextA(dialog, IDCANCEL, LoadProgramString(IDS_CLOSE_BUTTON, text, sizeof(text)));
        AddPage(dialog, PAGE_INFO);
    } else if (IsExplorerMode() && !w.newAlbum) {
        AddPage(dialog, PAGE_NAME);
    } else {
        for (int kind = PAGE_SET1; kind <= PAGE_BGM; kind++)
            AddPage(dialog, kind);
        if (!w.newAlbum) {
            AddPage(dialog, PAGE_PW);
            AddPage(dialog, PAGE_LINK);
            AddPage(dialog, PAGE_FILE_NAME);
            AddPage(dialog, PAGE_INFO);
        }
    }
    // TCM_SETCURSEL sends no TCN_SELCHANGE, so the first page has to be shown by hand.
    SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_SETCURSEL, 0, 0);
    ShowPage(dialog);
}

static int ShowPageMessage(HWND dialog, int id)
{
    // The constant 0 lets AcceptSettings show the message and refuse in one return statement.
    ShowError(dialog, id);
    return 0;
}

// The dialog's OK: the new-album numbers and the link folder are checked; 1 ends the dialog.
static int AcceptSettings(HWND dialog)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // The pages are read before the checks, which look at the workspace. A refusal leaves these
    // values stored and the dialog open, and the next OK reads them afresh.
    for (int i = 0; i < Dialog.pageCount; i++)
        if (Dialog.pages[i])
            StorePage(Dialog.pages[i], Dialog.pageKinds[i]);
    if (w.newAlbum) {
        BOOL pagesOk = FALSE, countOk = FALSE;
        int pages = (int)GetDlgItemInt(dialog, IDC_NEW_PAGES, &pagesOk, FALSE);
        int count = (int)GetDlgItemInt(dialog, IDC_NEW_COUNT, &countOk, FALSE);
        // A text that is no number fails through pagesOk. The dialog takes 2 to 1000 pages and 1
        // to 100 albums.
        if (!pagesOk || pages < 2 || pages > 1000)
            return ShowPageMessage(dialog, IDS_PAGES_RANGE);
        if (!countOk || count < 1 || count > 100)
            return ShowPageMessage(dialog, IDS_COUNT_RANGE);
        WriteProfileInt("CreatAbm", "AbmNum", count, ActiveBookshelf.profilePath);
        // Rounded up to an even number of pages: 7 becomes 8, 8 stays 8, and 999 becomes 1000, so
        // the upper limit still holds.
        WriteProfileInt("CreatAbm", "PageNum", (pages + 1) / 2 * 2, ActiveBookshelf.profilePath);
    }
    // The password choice is checked only if its page is in this dialog. The second call repeats
    // the check to get the message id, which works because checking changes nothing.
    for (int i = 0; i < Dialog.pageCount; i++)
        if (Dialog.pageKinds[i] == PAGE_PW && CheckAlbumPasswordChoice())
            return ShowPageMessage(dialog, CheckAlbumPasswordChoice());
    if (w.linkWanted) {
        int refusal = CheckLinkFolderChoice(w.linkFolder, ProgramState.DataFolder);
        if (refusal)
            return ShowPageMessage(dialog, refusal);
    }
    return 1;
}

static INT_PTR CALLBACK AlbumSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        // Paired with EndModalState at WM_DESTROY, which is reached whichever way the dialog ends.
        BeginModalState();
        InitSettingsDialog(dialog);
        return TRUE;
    case WM_NOTIFY:
        if (((const NMHDR*)lp)->idFrom == IDC_SETTINGS_TABS && ((const NMHDR*)lp)->code == TCN_SELCHANGE)
            ShowPage(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // In viewer mode IDOK ends like Cancel, so EditAlbumSettings applies nothing.
            if (ProgramState.ViewerMode)
                EndDialog(dialog, 0);
            else if (AcceptSettings(dialog))
                EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_MOVE: MoveCoverPreviews(); return FALSE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int RunAlbumSettingsDialog(HWND owner)
{
    INITCOMMONCONTROLSEX icc = { sizeof(icc), ICC_TAB_CLASSES };
    InitCommonControlsEx(&icc);
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // A list already in the workspace is kept. Otherwise the album's tunes are read from number 0
    // until GetAlbumBgm finds no more.
    if (!w.bgmList && w.album) {
        char path[MAX_PATH];
        for (int n = 0; GetAlbumBgm(w.album, path, n); n++)
            if (!InsertBgmEntry(w.bgmCount, path))
                break;
    }
    // Cancel gives 0 and a dialog that could not be created gives -1, so both count as not
    // accepted.
    return DialogBoxParamA(ProgramState.Instance, IDD_ALBUM_SETTINGS, owner, AlbumSettingsDlgProc, 0) == 1;
}

// The BGM list into the album's BGM folder: outside files copied in, the rest removed, then numbered.
static void ApplyBgmList(HWND owner, AlbumRecord* album)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    char folder[MAX_PATH];
    GetAlbumBgmFolder(album, folder);
    // An empty list removes the files and clears tune numbers 0 to 1023.
    if (w.bgmCount <= 0) {
        if (CheckFileExistence(folder) == 2)
            DeleteAllFilesUnderDir(folder);
        for (int i = 0; i < 1024; i++)
            SetAlbumBgm(album, nullptr, i);
        album->bgmTune = 0;
        return;
    }
    if (CheckFileExistence(folder) != 2 && !CreateFolder(folder))
        return;
    for (int i = 0; i < w.bgmCount; i++) {
        char* entry = w.bgmList + (size_t)i * MAX_PATH;
        // A tune already in the album's folder stays where it is.
        if (IsPathInFolderShort(entry, folder))
            continue;
        char copy[MAX_PATH];
        lstrcpynA(copy, folder, MAX_PATH);
        CatPath(copy, GetFileName(entry));
        // Two tunes from different folders may share a file name; the second gets a free name and
        // does not replace the first. The TRUE below makes the copy fail if the name has been
        // taken meanwhile.
        GetUniqueFileName(copy);
        if (!CopyFileA(entry, copy, TRUE)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            // A failed copy returns before the clean-up below, so no file of the folder has been
            // removed by then.
            return;
        }
        SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);
        // The entry now names the copy. Otherwise the clean-up would find the new file named by no
        // entry and delete it.
        lstrcpynA(entry, copy, MAX_PATH);
    }
    // files of the folder that no entry names go
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*");
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(pattern, &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // Subfolders and BGM.DAT are no tunes and stay.
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ||
                lstrcmpiA(found.cFileName, "BGM.DAT") == 0)
                continue;
            char path[MAX_PATH];
            lstrcpynA(path, folder, MAX_PATH);
            CatPath(path, found.cFileName);
            int named = 0;
            for (int i = 0; i < w.bgmCount && !named; i++)
                named = IsSamePathText(path, w.bgmList + (size_t)i * MAX_PATH) ||
                        IsPathInFolderShort(path, w.bgmList + (size_t)i * MAX_PATH);
            if (!named)
                DeleteFileA(path);
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    // n grows only for tunes that were set, so the numbers have no gaps: with the second of three
    // files missing, the others become 0 and 1. A gap would end the loading loop in
    // RunAlbumSettingsDialog early.
    int n = 0;
    for (int i = 0; i < w.bgmCount; i++) {
        const char* entry = w.bgmList + (size_t)i * MAX_PATH;
        if (CheckFileExistence(entry) != 1)
            continue;
        if (!SetAlbumBgm(album, entry, n))
            break;
        n++;
    }
    // Numbers left from a longer earlier list are cleared, up to 1023 or to the list's own length
    // if that is greater.
    int last = w.bgmCount > 1024 ? w.bgmCount : 1024;
    for (int i = n; i < last; i++)
        SetAlbumBgm(album, nullptr, i);
    album->bgmTune = 0;
}

void ApplyNewAlbumBgm(HWND owner, AlbumRecord* album)
{
    ApplyBgmList(owner, album);
}

int EditAlbumSettings(HWND owner, AlbumRecord* album)
{
    // The number is kept because the record's address is not relied on across the dialog; the
    // album is fetched by it again afterwards.
    int n = GetAlbumNumber(album);
    if (n < 0)
        return 0;
    // Remembers that the index was read just for this dialog, so that it is passed to
    // WriteAlbumIndex at the end. An album already loaded keeps its items.
    int loaded = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loaded = 1;
    }
    HostStopAlbumThumbnailThread(album);
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    // This drops the bgmList pointer without freeing it, so the block must have been released
    // before, as the end of this method does.
    memset(&w, 0, sizeof(w));
    // A plain structure copy: pointers in w.copy still belong to the album and must not be freed
    // through it.
    w.copy = *album;
    w.album = album;
    w.newAlbum = 0;
    w.linkWanted = album->linkFolder[0] != 0;
    lstrcpynA(w.linkFolder, album->linkFolder, MAX_PATH);
    PrepareAlbumPasswordChoice(album);
    EnsureAlbumCovers(album);
    if (ProgramOptions.OldDsp3 == 1)
        PrepareCoverPicturesTab(album);
    int ok = RunAlbumSettingsDialog(owner);
    album = GetAlbumRecord(n);
    if (ok) {
        ApplyBgmList(owner, album);
        ApplyAlbumPasswordChoice(owner, album);
        // a changed link folder takes the album's data with it, which the album commands do; an album
        // without pictures has nothing to move and takes the folder at once
        if (!w.linkWanted) {
            album->linkFolder[0] = 0;
        } else if (lstrcmpiA(w.linkFolder, album->linkFolder) != 0) {
            int filled = 0;
            // One filled item is enough to leave the album's link folder unchanged here.
            for (int i = 0; i < album->frameCount && !filled; i++)
                filled = IsItemFilled(album, i);
            if (!filled)
                lstrcpynA(album->linkFolder, w.linkFolder, ALBUM_LINK_FOLDER_SIZE);
        }
        // An empty prefix is allowed on its page but renames nothing.
        if (w.renameFiles && w.renamePrefix[0])
            RenameAlbumItemFiles(owner, album, w.renamePrefix);
        // Both old values are saved because ApplyAlbumSettingsCopy overwrites them, and the costly
        // refreshes below run just for a real change.
        int thumbType = album->ThumbType, paging = album->PgngOrdr;
        ApplyAlbumSettingsCopy(&w.copy, album);
        if (paging != album->PgngOrdr)
            HostFreeSpreadBitmapCache(album);
        if (thumbType != album->ThumbType)
            RefreshAlbumThumbnails(owner, album, -1);
        if (w.layoutChanged && w.layoutFile[0]) {
            char target[MAX_PATH];
            GetAlbumPageCfgPath(album, target);
            // FALSE lets the new layout replace the album's existing file. The choice is saved and
            // applied only once the copy has succeeded.
            if (CopyFileA(w.layoutFile, target, FALSE)) {
                SaveLayoutChoice(w.layoutFile);
                ApplyPageLayout(album, 0, 0);
            }
        }
        if (ProgramOptions.OldDsp3 == 1)
            ApplyCoverPicturesTab(album);
        else
            ApplyCoverLibraryTab(owner, album, 1);
        // Comes after the settings, layout and covers have been applied, so the header is written
        // from the finished record.
        RewriteAlbumIndexHeader(owner, album);
        if (album->window) {
            SetForegroundWindow(album->window);
            HostFreeSpreadBitmapCache(album);
            InvalidateRect(album->window, nullptr, FALSE);
        }
    }
    // Runs after Cancel too, because the index was read in either case; the last argument passes
    // on whether the settings were accepted.
    if (loaded)
        WriteAlbumIndex(album, 1, 0, ok ? 1 : 0);
    if (ok) {
        HostLayoutCurrentSpread(album);
        EnsureAlbumCovers(album);
        ForgetSpineCaches();
        if (ProgramState.BookshelfWindow)
            InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    }
    // The clean-up is shared by OK and Cancel, so the list and the typed passwords do not outlive
    // the dialog.
    FreePtr(&w.bgmList);
    FreeCoverPicturesTab();
    FreeCoverLibraryTab();
    ForgetAlbumPasswordChoice();
    // 1 also follows a Cancel; 0 means that the album had no number or its index could not be
    // read.
    return 1;
}
