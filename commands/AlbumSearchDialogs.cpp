// The search commands: their condition dialogs, the result dialog that shows the hits one by
// one, and the list of identical pictures from which duplicates are deleted.
#include "AlbumSearch.h"
#include "AlbumSearchIds.h"
#include "AlbumCommandTargets.h"
#include "ImageInfo.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumPageTurn.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

namespace {

// Carries the search commands from the condition dialog to the result. A condition dialog edits
// Working, a copy of SearchState taken when it opens, and writes it back only when the user starts
// the search, so Cancel leaves the conditions as they were. RunHitSearch then runs the search,
// shows or extracts the hits and frees them; SearchSamePicture does likewise with a list dialog of
// its own. The result dialogs read SearchHits by index, so the hits must outlive them. Both use
// ShowSearchHit to bring a hit's album forward.
SearchConditions Working;
// Number of the album that ShowSearchHit last brought forward, -1 when a result dialog starts. It
// tells which window to minimise when the next hit lies in another album.
int LastShownAlbum = -1;

SearchDate* DateField(int edit, int* part)
{
    // Edit fields have every second id, with a spin control after each. Offsets 0, 2 and 4 are
    // year, month and day of the from date, 6, 8 and 10 those of the to date: offset 8 gives k =
    // 4, so part 1 of to, its month.
    int k = (edit - IDC_SEARCH_FROM_YEAR) / 2; // 0..5
    *part = k % 3;
    return k < 3 ? &Working.from : &Working.to;
}

int DatePart(const SearchDate* d, int part)
{
    return part == 0 ? d->year : part == 1 ? d->month : d->day;
}

void SetDatePart(SearchDate* d, int part, int v)
{
    // Values are limited before they are narrowed to the field's type. A month of 300 becomes 255,
    // which NormaliseSearchDate then brings to 12; a plain cast would have turned it into 44.
    if (v < 0)
        v = 0;
    if (part == 0)
        d->year = (uint16_t)(v > 9999 ? 9999 : v);
    else if (part == 1)
        d->month = (uint8_t)(v > 255 ? 255 : v);
    else
        d->day = (uint8_t)(v > 255 ? 255 : v);
}

// Set while ShowDates fills the fields, so that CommonCommand does not take a focus message
// arriving meanwhile for the user's input.
int Guard;

void ShowDates(HWND dialog)
{
    Guard = 1;
    for (int edit = IDC_SEARCH_FROM_YEAR; edit <= IDC_SEARCH_FROM_YEAR + 10; edit += 2) {
        int part;
        SearchDate* d = DateField(edit, &part);
        SetDlgItemInt(dialog, edit, DatePart(d, part), FALSE);
    }
    Guard = 0;
}

void EnableDates(HWND dialog)
{
    // The range runs over the edits and their spin controls together, so these ids must stay
    // consecutive.
    for (int id = IDC_SEARCH_FROM_YEAR; id <= IDC_SEARCH_TO_DAY_SPIN; id++)
        EnableWindow(GetDlgItem(dialog, id), Working.dateFilter);
}

void InitCommon(HWND dialog)
{
    // Starting from SearchState brings back the choices of the previous search in this session.
    Working = SearchState;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // At first use the dates are all zero, so both become today. A to date that already has a year
    // is kept, and the call below moves it if it lies before from.
    if (Working.from.year < 1980 || Working.from.month < 1 || Working.from.month > 12 ||
        Working.from.day < 1 || Working.from.day > 31) {
        Working.from = { now.wYear, (uint8_t)now.wMonth, (uint8_t)now.wDay };
        if (Working.to.year == 0)
            Working.to = Working.from;
    }
    NormaliseSearchDate(&Working.from, &Working.to, 1);
    CheckRadioButton(dialog, IDC_SEARCH_ANY_WORD, IDC_SEARCH_ALL_WORDS,
                     Working.allWords ? IDC_SEARCH_ALL_WORDS : IDC_SEARCH_ANY_WORD);
    CheckRadioButton(dialog, IDC_SEARCH_THIS_ALBUM, IDC_SEARCH_ALL_ALBUMS,
                     Working.scope ? IDC_SEARCH_ALL_ALBUMS : IDC_SEARCH_THIS_ALBUM);
    CheckDlgButton(dialog, IDC_SEARCH_DATE_CHECK, Working.dateFilter ? BST_CHECKED : BST_UNCHECKED);
    ShowDates(dialog);
    EnableDates(dialog);
    CenterWindow(dialog);
    // Paired with EndModalState under WM_DESTROY in CommonMessages, which is reached however the
    // dialog is closed.
    BeginModalState();
}

// The controls both condition dialogs share; 1 when the message was theirs.
int CommonCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDC_SEARCH_THIS_ALBUM: Working.scope = 0; return 1;
    case IDC_SEARCH_ALL_ALBUMS: Working.scope = 1; return 1;
    case IDC_SEARCH_ANY_WORD: Working.allWords = 0; return 1;
    case IDC_SEARCH_ALL_WORDS: Working.allWords = 1; return 1;
    case IDC_SEARCH_DATE_CHECK:
        Working.dateFilter = IsDlgButtonChecked(dialog, IDC_SEARCH_DATE_CHECK) == BST_CHECKED;
        EnableDates(dialog);
        return 1;
    default: break;
    }
    if (id >= IDC_SEARCH_FROM_YEAR && id <= IDC_SEARCH_FROM_YEAR + 10 &&
        (id - IDC_SEARCH_FROM_YEAR) % 2 == 0) {
        // Input is taken over only when the field loses focus, so a half-typed year is not clamped
        // while the user is still typing.
        if (code != EN_KILLFOCUS || Guard)
            return 1;
        BOOL ok = FALSE;
        int v = (int)GetDlgItemInt(dialog, id, &ok, FALSE);
        int part;
        SearchDate* d = DateField(id, &part);
        // Text that is not a number is not stored; ShowDates then puts the old value back.
        if (ok && v != DatePart(d, part))
            SetDatePart(d, part, v);
        // The date just edited is the one that gives way. If from is set to month 8 while to is in
        // month 6 of that year, side 2 sets from back to the to date.
        NormaliseSearchDate(&Working.from, &Working.to, d == &Working.from ? 2 : 1);
        ShowDates(dialog);
        return 1;
    }
    return 0;
}

void OnDateScroll(HWND dialog, HWND bar, WPARAM wp)
{
    // A spin control's id is one above that of its edit field.
    int id = GetDlgCtrlID(bar) - 1;
    if (id < IDC_SEARCH_FROM_YEAR || id > IDC_SEARCH_FROM_YEAR + 10)
        return;
    int part;
    SearchDate* d = DateField(id, &part);
    int v = DatePart(d, part);
    if (LOWORD(wp) == SB_LINEUP)
        v++;
    else if (LOWORD(wp) == SB_LINEDOWN)
        v--;
    else
        return;
    // There is no carry between the parts: stepping up from month 12 gives 13, which is clamped
    // back to 12 with the year unchanged. Stepping below the lowest value is clamped in the same
    // way.
    SetDatePart(d, part, v);
    NormaliseSearchDate(&Working.from, &Working.to, d == &Working.from ? 2 : 1);
    ShowDates(dialog);
}

INT_PTR CommonMessages(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_VSCROLL: OnDateScroll(dialog, (HWND)lp, wp); return TRUE;
    // Closing the window goes through the same command as the Cancel button.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetParent(dialog)); return FALSE;
    default: return FALSE;
    }
}

// The words point into the text, so both go together, and the zero count keeps a later search from
// looking at them.
void FreeWords(void)
{
    FreePtr(&SearchState.text);
    FreePtr(&SearchState.words);
    SearchState.wordCount = 0;
}

INT_PTR CALLBACK OwnSearchTextDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        InitCommon(dialog);
        char* text = (char*)AllocPtr(8193);
        if (text) {
            ReadProfileMultiLine("search2", "searchtxt", "", text, 8192, ProgramState.ProfilePath);
            SetDlgItemTextA(dialog, IDC_SEARCH_TEXT, text);
            FreePtr(&text);
        }
        // The limit affects typing only and does not shorten the stored text set above.
        SendDlgItemMessageA(dialog, IDC_SEARCH_TEXT, EM_LIMITTEXT, 1023, 0);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_SEARCH_RUN || id == IDC_SEARCH_EXTRACT) {
            char* text = (char*)AllocPtr(1025);
            if (!text) {
                ShowError(dialog, IDS_OUT_OF_MEMORY);
                EndDialog(dialog, 0);
                return TRUE;
            }
            GetDlgItemTextA(dialog, IDC_SEARCH_TEXT, text, 1024);
            // The text has to be saved and counted before SplitSearchWords runs, because splitting
            // overwrites its line ends with zeros.
            WriteProfileMultiLine("search2", "searchtxt", text, ProgramState.ProfilePath);
            int count = CountSearchWords(text);
            // One extra pointer keeps the request above zero bytes when there are no words.
            char** words = (char**)AllocPtr(sizeof(char*) * (size_t)(count + 1));
            if (!words) {
                FreePtr(&text);
                ShowError(dialog, IDS_OUT_OF_MEMORY);
                EndDialog(dialog, 0);
                return TRUE;
            }
            // The old words are released before SearchState is overwritten, since it holds the
            // pointers to them. From here on SearchState owns text and words, and RunHitSearch
            // frees them after the search.
            FreeWords();
            Working.text = text;
            Working.words = words;
            Working.wordCount = SplitSearchWords(text, words);
            SearchState = Working;
            // The button's id becomes the dialog's result, by which RunHitSearch tells showing the
            // hits from extracting them. 0 means cancelled.
            EndDialog(dialog, id);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return CommonCommand(dialog, id, HIWORD(wp));
    }
    default: return CommonMessages(dialog, msg, wp, lp);
    }
}

void EnableFileRows(HWND dialog)
{
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_NAME), IsDlgButtonChecked(dialog, IDC_SEARCH_NAME_CHECK));
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_EXT), IsDlgButtonChecked(dialog, IDC_SEARCH_EXT_CHECK));
    int size = IsDlgButtonChecked(dialog, IDC_SEARCH_SIZE_CHECK);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_SIZE_FROM), size);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_SIZE_TO), size);
}

INT_PTR CALLBACK OwnSearchFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        InitCommon(dialog);
        SendDlgItemMessageA(dialog, IDC_SEARCH_NAME, EM_LIMITTEXT, 255, 0);
        SendDlgItemMessageA(dialog, IDC_SEARCH_EXT, EM_LIMITTEXT, 255, 0);
        SetDlgItemTextA(dialog, IDC_SEARCH_NAME, Working.nameParts);
        SetDlgItemTextA(dialog, IDC_SEARCH_EXT, Working.extensions);
        CheckDlgButton(dialog, IDC_SEARCH_NAME_CHECK, Working.nameParts[0] ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SEARCH_EXT_CHECK, Working.extensions[0] ? BST_CHECKED : BST_UNCHECKED);
        // A lower limit of -1 marks the size filter as off; the fields then start at 0 and 1024
        // kilobytes.
        CheckDlgButton(dialog, IDC_SEARCH_SIZE_CHECK, Working.sizeFrom >= 0 ? BST_CHECKED : BST_UNCHECKED);
        SetDlgItemInt(dialog, IDC_SEARCH_SIZE_FROM, Working.sizeFrom >= 0 ? Working.sizeFrom : 0, TRUE);
        SetDlgItemInt(dialog, IDC_SEARCH_SIZE_TO, Working.sizeTo >= 0 ? Working.sizeTo : 1024, TRUE);
        EnableFileRows(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_SEARCH_NAME_CHECK || id == IDC_SEARCH_EXT_CHECK || id == IDC_SEARCH_SIZE_CHECK) {
            EnableFileRows(dialog);
            return TRUE;
        }
        if (id == IDC_SEARCH_RUN || id == IDC_SEARCH_EXTRACT) {
            if (IsDlgButtonChecked(dialog, IDC_SEARCH_SIZE_CHECK)) {
                int from = (int)GetDlgItemInt(dialog, IDC_SEARCH_SIZE_FROM, nullptr, TRUE);
                int to = (int)GetDlgItemInt(dialog, IDC_SEARCH_SIZE_TO, nullptr, TRUE);
                // Corrects one problem at a time. From 500 to 100 becomes 500 to 500, and the
                // dialog stays open with the new values so that the user can check them and press
                // the button again.
                int fixed = from < 0 ? (from = 0, 1) : to < 0 ? (to = 0, 1) : to < from ? (to = from, 1) : 0;
                if (fixed) {
                    SetDlgItemInt(dialog, IDC_SEARCH_SIZE_FROM, from, TRUE);
                    SetDlgItemInt(dialog, IDC_SEARCH_SIZE_TO, to, TRUE);
                    return TRUE;
                }
                Working.sizeFrom = from;
                Working.sizeTo = to;
            } else {
                Working.sizeFrom = Working.sizeTo = -1;
            }
            // Both lists are emptied first, so a row whose box is not checked leaves an empty
            // string, and that filter lets every name through.
            Working.nameParts[0] = Working.extensions[0] = 0;
            if (IsDlgButtonChecked(dialog, IDC_SEARCH_NAME_CHECK))
                GetDlgItemTextA(dialog, IDC_SEARCH_NAME, Working.nameParts, sizeof(Working.nameParts));
            if (IsDlgButtonChecked(dialog, IDC_SEARCH_EXT_CHECK))
                GetDlgItemTextA(dialog, IDC_SEARCH_EXT, Working.extensions, sizeof(Working.extensions));
            SearchState = Working;
            EndDialog(dialog, id);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return CommonCommand(dialog, id, HIWORD(wp));
    }
    default: return CommonMessages(dialog, msg, wp, lp);
    }
}

INT_PTR CALLBACK OwnSearchSameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        Working = SearchState;
        CheckRadioButton(dialog, IDC_SEARCH_THIS_ALBUM, IDC_SEARCH_ALL_ALBUMS,
                         Working.scope ? IDC_SEARCH_ALL_ALBUMS : IDC_SEARCH_THIS_ALBUM);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_SEARCH_THIS_ALBUM: Working.scope = 0; return TRUE;
        case IDC_SEARCH_ALL_ALBUMS: Working.scope = 1; return TRUE;
        case IDC_SEARCH_RUN:
            Working.allWords = 0;
            Working.dateFilter = 0;
            FreeWords();
            // Working still holds copies of the pointers just freed; without clearing them, the
            // assignment below would put them back into SearchState.
            Working.text = nullptr;
            Working.words = nullptr;
            Working.wordCount = 0;
            SearchState = Working;
            EndDialog(dialog, IDC_SEARCH_RUN);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    default: return CommonMessages(dialog, msg, wp, lp);
    }
}

// ---- showing hits

int ShowSearchHit(HWND dialog, int albumNumber, int item, int first, int withText)
{
    AlbumRecord* album = GetAlbumRecord(albumNumber);
    if (!album)
        return 0;
    // Only the first hit sends the bookshelf behind the other windows; none of these steps gives
    // it the focus.
    if (first && ProgramState.BookshelfWindow)
        SetWindowPos(ProgramState.BookshelfWindow, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    album->frontCoverShown = album->backCoverShown = 0;
    // Moving to another album minimises the one shown before, so a long walk through the hits does
    // not pile up open windows.
    if (!first && LastShownAlbum != albumNumber) {
        AlbumRecord* previous = GetAlbumRecord(LastShownAlbum);
        if (previous && previous->window)
            ShowWindow(previous->window, SW_MINIMIZE);
        if (album->window && IsIconic(album->window))
            ShowWindow(album->window, SW_RESTORE);
    }
    if (!album->window) {
        if (!OpenAlbumWindow(dialog, album, 1))
            return 0;
        // The record is looked up again by number after the window was opened, instead of relying
        // on the earlier pointer.
        album = GetAlbumRecord(albumNumber);
        if (!album || !album->window)
            return 0;
        CenterWindow(album->window);
    }
    LastShownAlbum = albumNumber;
    // The album is raised first and the dialog after it, so the dialog ends up on top of the
    // album.
    SetWindowPos(album->window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Only the first hit centres the dialog over the album; later it stays where the user has
    // moved it. An album from 100 to 900 and a dialog 300 wide give (1000 - 300) / 2 = 350 as the
    // left edge.
    if (first) {
        RECT a, d;
        GetWindowRect(album->window, &a);
        GetWindowRect(dialog, &d);
        SetWindowPos(dialog, nullptr, (a.left + a.right - (d.right - d.left)) / 2,
                     (a.top + a.bottom - (d.bottom - d.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    SetActiveWindow(dialog);
    // Item numbers date from the search, so they are checked against the album's present frame
    // count.
    if (album->items && item >= 0 && item < album->frameCount) {
        album->focusItem = item;
        TurnToItemSpread(album, item);
    }
    if (withText) {
        SetDlgItemTextA(dialog, IDC_SEARCH_RESULT_TEXT, "");
        char path[MAX_PATH];
        if (album->items && item < album->frameCount && GetItemPicturePath(album, item, path)) {
            AlbumItemRecord* record = &album->items[item];
            // A time stamp that is not valid is replaced in the album's record in memory, not just
            // in the text shown.
            if (!IsCorrectImgTime(record->timeStamp))
                memcpy(record->timeStamp, ImageTimeStr(path), ITEM_TIME_SIZE);
            // The record's stamp has a fixed size and no closing zero, so a terminated copy is
            // made for the formatter.
            char stamp[ITEM_TIME_SIZE + 1];
            memcpy(stamp, record->timeStamp, ITEM_TIME_SIZE);
            stamp[ITEM_TIME_SIZE] = 0;
            char* text = FormatImageInfo(path, stamp, 1, 0);
            SetDlgItemTextA(dialog, IDC_SEARCH_RESULT_TEXT, text ? text : path);
            FreePtr(&text);
        }
    }
    return 1;
}

int ResultIndex; // the hit shown, an index into SearchHits

// Counts the runs of equal hits up to k: for the hits A, A, B, index 2 is number 2.
int DistinctIndex(int k) // 1-based number among the distinct hits
{
    int n = 0;
    for (int j = 0; j <= k && j < SearchHits.count; j++)
        if (j == 0 || SearchHits.hits[j].album != SearchHits.hits[j - 1].album ||
            SearchHits.hits[j].item != SearchHits.hits[j - 1].item)
            n++;
    return n;
}

// Looks in the given direction for a hit on another picture than hit k, and returns -1 when there
// is none. SetSearchResultTitle uses that result to disable the Previous and Next buttons.
int StepDistinct(int k, int step)
{
    for (int j = k + step; j >= 0 && j < SearchHits.count; j += step)
        if (SearchHits.hits[j].album != SearchHits.hits[k].album ||
            SearchHits.hits[j].item != SearchHits.hits[k].item)
            return step < 0 ? j - (j > 0 && SearchHits.hits[j - 1].album == SearchHits.hits[j].album &&
                                   SearchHits.hits[j - 1].item == SearchHits.hits[j].item)
                            : j;
    return -1;
}

void SetSearchResultTitle(HWND dialog)
{
    char format[128], text[160];
    LoadProgramString(IDS_SEARCH_RESULT_TITLE, format, sizeof(format));
    // The format comes from the program's strings and must take two integers in this order: the
    // number of distinct hits, then the position of the one shown.
    snprintf(text, sizeof(text), format, CountDistinctHits(), DistinctIndex(ResultIndex));
    SetWindowTextA(dialog, text);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_PREVIOUS), StepDistinct(ResultIndex, -1) >= 0);
    EnableWindow(GetDlgItem(dialog, IDC_SEARCH_NEXT), StepDistinct(ResultIndex, 1) >= 0);
}

INT_PTR CALLBACK OwnSearchResultDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        BeginModalState();
        SearchResultWindow = dialog;
        ResultIndex = 0;
        LastShownAlbum = -1;
        // With no hits, or when the first album cannot be shown, the dialog ends before it
        // appears.
        if (!SearchHits.count ||
            !ShowSearchHit(dialog, SearchHits.hits[0].album, SearchHits.hits[0].item, 1, 1)) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        SetSearchResultTitle(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_SEARCH_NEXT || id == IDC_SEARCH_PREVIOUS) {
            int k = StepDistinct(ResultIndex, id == IDC_SEARCH_NEXT ? 1 : -1);
            if (k < 0)
                return TRUE;
            ResultIndex = k;
            if (!ShowSearchHit(dialog, SearchHits.hits[k].album, SearchHits.hits[k].item, 0, 1)) {
                EndDialog(dialog, 0);
                return TRUE;
            }
            SetSearchResultTitle(dialog);
            return TRUE;
        }
        if (id == IDCANCEL || id == IDOK) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: {
        AlbumRecord* last = GetAlbumRecord(LastShownAlbum);
        if (last && last->window)
            InvalidateRect(last->window, nullptr, FALSE);
        SearchResultWindow = nullptr;
        EndModalState(nullptr);
        return FALSE;
    }
    default: return FALSE;
    }
}

// Stands in for the row of a deleted picture, so that row k of the list still belongs to hit k. It
// cannot be mistaken for a real row, since SameLine begins each one with '['.
const char kDeletedLine[] = " - ";

void SameLine(int k, char* out, size_t size)
{
    const SearchHit& hit = SearchHits.hits[k];
    AlbumRecord* album = GetAlbumRecord(hit.album);
    char path[MAX_PATH] = "";
    // An album not in memory is read just for the path and let go again. If the read fails, the
    // row is still made, with an empty path.
    if (album && album->items)
        GetItemPicturePath(album, hit.item, path);
    else if (album && !album->items && ReadAlbumIndex(album, 0)) {
        GetItemPicturePath(album, hit.item, path);
        WriteAlbumIndex(album, 1, 0, 0);
    }
    const char* shown = path;
    if (IsInShelfDataFolder(path)) {
        const char* slash = strrchr(path, '\\');
        shown = slash ? slash + 1 : path;
    }
    // Album numbers are shown from 1. Group 2, third of 12 albums, gives a row like "[  2] cat.jpg
    // (3/12: Holiday)".
    snprintf(out, size, "[%3d] %s (%d/%d: %s)", hit.group, shown, hit.album + 1, AlbumTable.count,
             album ? album->title : "");
}

int DeletionConfirmed(HWND dialog, AlbumRecord* album)
{
    // A link folder takes precedence over the DelLnkOrg option in choosing the question.
    int id = HasLinkFolder(album)       ? IDS_DELETE_PICTURE_LINK_FOLDER
             : ProgramOptions.DelLnkOrg ? IDS_DELETE_PICTURE_AND_ORIGINAL
                                        : IDS_DELETE_PICTURE;
    return ConfirmOperationDN(dialog, id);
}

void DeleteSelectedSame(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_SEARCH_SAME_LIST);
    int asked = 0;
    for (int k = 0; k < SearchHits.count; k++) {
        // A result of 0 means not selected and a negative one an error; both are passed over.
        if (SendMessageA(list, LB_GETSEL, k, 0) <= 0)
            continue;
        char line[600];
        SendMessageA(list, LB_GETTEXT, k, (LPARAM)line);
        if (!strcmp(line, kDeletedLine))
            continue;
        AlbumRecord* album = GetAlbumRecord(SearchHits.hits[k].album);
        if (!album)
            continue;
        // The question is put once, before the first deletion, so refusing it leaves all pictures
        // in place.
        if (!asked) {
            if (!DeletionConfirmed(dialog, album))
                return;
            asked = 1;
        }
        int loaded = 0;
        // Only an album read here is written and let go below; one already in memory stays loaded.
        if (!album->items) {
            if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
                continue;
            loaded = 1;
        }
        DeleteItemFiles(dialog, album, SearchHits.hits[k].item, 0, 1);
        if (loaded)
            WriteAlbumIndex(album, 1, 0, 1);
        // A list box has no message to change a row's text, so the row is removed and the
        // placeholder inserted at the same index. Leaving it out would shift the later rows away
        // from their hits.
        SendMessageA(list, LB_DELETESTRING, k, 0);
        SendMessageA(list, LB_INSERTSTRING, k, (LPARAM)kDeletedLine);
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
    }
}

INT_PTR CALLBACK OwnSameResultDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        BeginModalState();
        SearchResultWindow = dialog;
        LastShownAlbum = -1;
        HWND list = GetDlgItem(dialog, IDC_SEARCH_SAME_LIST);
        // Rows are added in hit order because the other handlers use the row index as hit index.
        // The list must therefore not be a sorted one.
        for (int k = 0; k < SearchHits.count; k++) {
            char line[600];
            SameLine(k, line, sizeof(line));
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)line);
        }
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        // A failure to show the first album is not fatal here: the list stays open and can still
        // be used.
        if (SearchHits.count)
            ShowSearchHit(dialog, SearchHits.hits[0].album, SearchHits.hits[0].item, 1, 0);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_SEARCH_SAME_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE) {
                HWND list = GetDlgItem(dialog, IDC_SEARCH_SAME_LIST);
                // Several rows may be selected at once, so the caret tells which one the user
                // touched last, and that picture is shown.
                int k = (int)SendMessageA(list, LB_GETCARETINDEX, 0, 0);
                char line[600] = "";
                if (k >= 0 && k < SearchHits.count) {
                    SendMessageA(list, LB_GETTEXT, k, (LPARAM)line);
                    if (strcmp(line, kDeletedLine))
                        ShowSearchHit(dialog, SearchHits.hits[k].album, SearchHits.hits[k].item, 0, 0);
                }
            }
            return TRUE;
        case IDC_SEARCH_DELETE: DeleteSelectedSame(dialog); return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
        }
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        SearchResultWindow = nullptr;
        EndModalState(nullptr);
        return FALSE;
    default: return FALSE;
    }
}

void ActivateOwner(HWND owner)
{
    // The owner may have been closed while a result dialog was open, so its handle is checked and
    // the bookshelf window takes its place.
    HWND target = owner && IsWindow(owner) ? owner : ProgramState.BookshelfWindow;
    if (target)
        SetForegroundWindow(target);
}

// Shared course of the memo and file name searches. The dialog procedure must leave its conditions
// in SearchState, from which run reads them. Returns 0 only when the search itself failed;
// cancelling and finding nothing both return 1.
int RunHitSearch(HWND owner, AlbumRecord* album, const char* dialogName, DLGPROC proc,
                 int (*run)(HWND, AlbumRecord*))
{
    INT_PTR answer = DialogBoxParamA(ProgramState.Instance, dialogName, owner, proc, 0);
    // 0 is Cancel and -1 means the dialog could not be created; nothing has been searched in
    // either case.
    if (answer == 0 || answer == -1)
        return 1;
    int ok = run(owner, album);
    if (ok) {
        if (!SearchHits.count)
            ShowInformation(owner, IDS_NOTHING_FOUND);
        else if (answer == IDC_SEARCH_EXTRACT)
            ExtractHitsToAlbum(owner);
        else {
            // The result dialog has no owner, so DialogBoxParamA disables no window for it and the
            // album window can be shown beside it.
            DialogBoxParamA(ProgramState.Instance, "EXECSEARCHDIALOG", nullptr, SearchResultDlgProc, 0);
            if (owner && IsWindow(owner))
                InvalidateRect(owner, nullptr, FALSE);
        }
    }
    // Freed only now, because the result dialog and the extraction read the hits.
    FreeSearchHits();
    FreeWords();
    return ok;
}

} // namespace

// The five procedures from here on give the dialog handlers external linkage, which the unnamed
// namespace denies them, under the names declared in the header.
INT_PTR CALLBACK SearchTextDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    return OwnSearchTextDlgProc(d, m, w, l);
}
INT_PTR CALLBACK SearchFileDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    return OwnSearchFileDlgProc(d, m, w, l);
}
INT_PTR CALLBACK SearchSameDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    return OwnSearchSameDlgProc(d, m, w, l);
}
INT_PTR CALLBACK SearchResultDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    return OwnSearchResultDlgProc(d, m, w, l);
}
INT_PTR CALLBACK SameResultDlgProc(HWND d, UINT m, WPARAM w, LPARAM l)
{
    return OwnSameResultDlgProc(d, m, w, l);
}

int SearchText(HWND owner, AlbumRecord* album)
{
    return RunHitSearch(owner, album, "SEARCHTEXTDIALOG", SearchTextDlgProc, RunTextSearch);
}

int SearchFileName(HWND owner, AlbumRecord* album)
{
    int ok = RunHitSearch(owner, album, "SRCHFILEDIALOG", SearchFileDlgProc, RunFileNameSearch);
    ActivateOwner(owner);
    return ok;
}

// Does not use RunHitSearch, because its hits come in groups and need the list dialog, and there
// is no extraction. The condition dialog has already released the words, so only the hits are
// freed here.
int SearchSamePicture(HWND owner, AlbumRecord* album)
{
    INT_PTR answer = DialogBoxParamA(ProgramState.Instance, "SRCHSAMEIMGDIALOG", owner, SearchSameDlgProc, 0);
    if (answer != IDC_SEARCH_RUN)
        return 1;
    int ok = RunSamePictureSearch(owner, album);
    if (ok) {
        if (SearchHits.count)
            DialogBoxParamA(ProgramState.Instance, "EXECSEARCHSAMEIMGDIALOG", nullptr, SameResultDlgProc, 0);
        else
            ShowInformation(owner, IDS_NO_SAME_PICTURES);
    }
    FreeSearchHits();
    ActivateOwner(owner);
    return ok;
}
