// SETTINGTAB_BKSS: the list of shelves renamed, added, removed and reordered; nothing on disc changes
// before OK.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "MessageBoxes.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

// Edits a working copy of the shelf list in ProgramSettingsWork. The name edit and the buttons
// change the entry at currentShelf or the order of the array, and the list box is then rebuilt
// from the array, so that row numbers and array indexes stay the same. Each entry carries in
// sourceIndex the index of the shelf it was loaded from, or -1 when it was added here, which lets
// it be moved and renamed without losing its origin. OnShelfListInit has to fill the array before
// the commands can work on it.
static const char kBadShelfCharacters[] = "\\/:,;*?\"<>|";

static ShelfListEntry* CurrentEntry(void)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    if (w.currentShelf < 0 || w.currentShelf >= w.shelfCount)
        return nullptr;
    return &w.shelves[w.currentShelf];
}

// An empty name is allowed. It is shown as the text for an unnamed shelf, while the entry itself
// stays empty.
static void DisplayName(const ShelfListEntry& e, char* out, int size)
{
    if (e.name[0])
        lstrcpynA(out, e.name, size);
    else
        LoadProgramString(IDS_UNNAMED_SHELF, out, size);
}

static int GrowShelves(void)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    if (w.shelfCount < w.shelfRoom)
        return 1;
    int room = w.shelfRoom + 16;
    // The result goes to a separate pointer first: when the call gives null, shelves and shelfRoom
    // keep their values and the caller drops the addition.
    ShelfListEntry* bigger = (ShelfListEntry*)ReAllocPtr(w.shelves, (size_t)room * sizeof(ShelfListEntry));
    if (!bigger)
        return 0;
    w.shelves = bigger;
    w.shelfRoom = room;
    return 1;
}

void AddShelfEntry(int insert)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    if (!GrowShelves())
        return;
    // Insert takes the place of the current row, add goes to the end. With 5 shelves and row 2
    // current, insert gives at = 2 and shifts 3 entries up; add gives at = 5 and shifts none.
    int at = insert && w.currentShelf >= 0 && w.currentShelf <= w.shelfCount ? w.currentShelf : w.shelfCount;
    memmove(&w.shelves[at + 1], &w.shelves[at], (size_t)(w.shelfCount - at) * sizeof(ShelfListEntry));
    w.shelves[at] = ShelfListEntry{};
    // Marks an entry without a stored shelf behind it, which RemoveShelfEntry deletes without
    // password or question.
    w.shelves[at].sourceIndex = -1;
    w.shelfCount++;
    w.currentShelf = at;
    w.touched = 1;
}

// Returns 1 only when the entry is gone; 0 means no current entry, a password not given or a
// question declined. The rule that one shelf must remain is kept by the caller.
int RemoveShelfEntry(HWND owner)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    ShelfListEntry* e = CurrentEntry();
    if (!e)
        return 0;
    if (e->sourceIndex >= 0) {
        char stored[SHELF_PASSWORD_TEXT_SIZE];
        if (GetBookshelfPassword(e->sourceIndex, stored) &&
            !AskBookshelfPassword(owner, e->sourceIndex, stored))
            return 0;
        char name[SHELF_NAME_SIZE + 8], format[256], text[512];
        DisplayName(*e, name, sizeof(name));
        LoadProgramString(IDS_ADD_TO_DELETE_LIST, format, sizeof(format));
        _snprintf(text, sizeof(text) - 1, format, name);
        // _snprintf leaves the text unterminated when it fills the buffer.
        text[sizeof(text) - 1] = 0;
        if (!AskQuestionText(owner, text))
            return 0;
    }
    int at = w.currentShelf;
    memmove(&w.shelves[at], &w.shelves[at + 1], (size_t)(w.shelfCount - at - 1) * sizeof(ShelfListEntry));
    w.shelfCount--;
    // The index stays and now means the following entry, except when the last row went: removing
    // row 3 of 4 leaves 3 shelves and moves the cursor to 2.
    if (w.currentShelf >= w.shelfCount && w.currentShelf > 0)
        w.currentShelf--;
    w.touched = 1;
    return 1;
}

// how is -1 for one up, 1 for one down, -2 for the first place; other values mean the last place.
// A move past either end changes nothing.
void MoveShelfEntry(int how)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    int from = w.currentShelf;
    if (from < 0 || from >= w.shelfCount)
        return;
    int to = how == -1 ? from - 1 : how == 1 ? from + 1 : how == -2 ? 0 : w.shelfCount - 1;
    if (to < 0 || to >= w.shelfCount || to == from)
        return;
    // The shift overwrites this slot, so the entry is copied out first. From 4 to 1, entries 1 to
    // 3 move to 2 to 4 and the copy lands in 1.
    ShelfListEntry moving = w.shelves[from];
    if (to < from)
        memmove(&w.shelves[to + 1], &w.shelves[to], (size_t)(from - to) * sizeof(ShelfListEntry));
    else
        memmove(&w.shelves[from], &w.shelves[from + 1], (size_t)(to - from) * sizeof(ShelfListEntry));
    w.shelves[to] = moving;
    w.currentShelf = to;
    w.touched = 1;
}

// Returns 0 only for a name that is refused. An empty name passes, and so does a call without a
// current entry, which stores nothing.
int SetShelfEntryName(const char* name)
{
    ShelfListEntry* e = CurrentEntry();
    if (!e)
        return 1;
    if (name[0] && !IsValidFileName(name))
        return 0;
    lstrcpynA(e->name, name, SHELF_NAME_SIZE);
    MakeCertainOfDBCS(e->name);
    return 1;
}

static void FillShelfRows(HWND page)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    HWND list = GetDlgItem(page, IDC_SHELF_ROWS);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < w.shelfCount; i++) {
        char name[SHELF_NAME_SIZE + 8], row[SHELF_NAME_SIZE + 32];
        DisplayName(w.shelves[i], name, sizeof(name));
        wsprintfA(row, "[%5d] %s", i + 1, name);
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)row);
    }
    SendMessageA(list, LB_SETCURSEL, w.currentShelf, 0);
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Drawing was off during the refill, and turning it on again does not repaint the rows by
    // itself.
    InvalidateRect(list, nullptr, TRUE);
    EnableWindow(GetDlgItem(page, IDC_SHELF_DELETE), w.shelfCount > 1);
}

static int Refilling; // the page's own edit updates are not the user's typing

static void ShowCurrentName(HWND page)
{
    ShelfListEntry* e = CurrentEntry();
    // SetDlgItemTextA sends EN_UPDATE before it returns; the counter makes OnShelfNameTyped ignore
    // it.
    Refilling++;
    SetDlgItemTextA(page, IDC_SHELF_NAME, e ? e->name : "");
    Refilling--;
}

static void OnShelfNameTyped(HWND page)
{
    if (Refilling)
        return;
    char text[SHELF_NAME_SIZE];
    GetDlgItemTextA(page, IDC_SHELF_NAME, text, sizeof(text));
    if (SetShelfEntryName(text)) {
        // The refill empties the list and loses its scroll position, so the top row is saved and
        // set again at each keystroke.
        int top = (int)SendDlgItemMessageA(page, IDC_SHELF_ROWS, LB_GETTOPINDEX, 0, 0);
        FillShelfRows(page);
        SendDlgItemMessageA(page, IDC_SHELF_ROWS, LB_SETTOPINDEX, top, 0);
        return;
    }
    char format[256], message[512];
    LoadProgramString(IDS_BAD_SHELF_NAME, format, sizeof(format));
    _snprintf(message, sizeof(message) - 1, format, kBadShelfCharacters);
    message[sizeof(message) - 1] = 0;
    ShowErrorText(page, message);
    Refilling++;
    SetDlgItemTextA(page, IDC_SHELF_NAME, "");
    Refilling--;
}

static void OnShelfListInit(HWND page)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    w.shelfCount = 0;
    for (int n = 0; n < ActiveBookshelf.count && n < w.shelfRoom; n++) {
        w.shelves[n].sourceIndex = n;
        GetBookshelfName(n, w.shelves[n].name);
        w.shelfCount++;
    }
    w.currentShelf =
        ActiveBookshelf.active >= 0 && ActiveBookshelf.active < w.shelfCount ? ActiveBookshelf.active : 0;
    SendDlgItemMessageA(page, IDC_SHELF_NAME, EM_LIMITTEXT, SHELF_NAME_SIZE - 1, 0);
    FillShelfRows(page);
    ShowCurrentName(page);
}

static void OnShelfListCommand(HWND page, int id, int code)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    switch (id) {
    case IDC_SHELF_ROWS: {
        w.touched = 1;
        int selected = (int)SendDlgItemMessageA(page, IDC_SHELF_ROWS, LB_GETCURSEL, 0, 0);
        // LB_GETCURSEL gives a negative value when no row is selected.
        if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && selected >= 0) {
            w.currentShelf = selected;
            ShowCurrentName(page);
            // A double click acts as OK. It is posted, so this handler finishes before the parent
            // gets the command.
            if (code == LBN_DBLCLK)
                PostMessageA(GetParent(page), WM_COMMAND, IDOK, 0);
        }
        return;
    }
    case IDC_SHELF_NAME:
        if (code == EN_UPDATE)
            OnShelfNameTyped(page);
        return;
    case IDC_SHELF_ADD:
    case IDC_SHELF_INSERT: AddShelfEntry(id == IDC_SHELF_INSERT); break;
    case IDC_SHELF_DELETE:
        if (w.shelfCount <= 1 || !RemoveShelfEntry(page))
            return;
        break;
    case IDC_SHELF_UP: MoveShelfEntry(-1); break;
    case IDC_SHELF_DOWN: MoveShelfEntry(1); break;
    case IDC_SHELF_FIRST: MoveShelfEntry(-2); break;
    case IDC_SHELF_LAST: MoveShelfEntry(2); break;
    default: return;
    }
    FillShelfRows(page);
    ShowCurrentName(page);
}

INT_PTR CALLBACK ShelfListTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: OnShelfListInit(page); return TRUE;
    case WM_COMMAND: OnShelfListCommand(page, LOWORD(wp), HIWORD(wp)); return TRUE;
    }
    return FALSE;
}
