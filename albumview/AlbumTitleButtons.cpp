// The album window's caption buttons: small owner-drawn child buttons along the top right of its
// title strip, pictures from the album design. Their handles are found by control id.
#include "AlbumTitleButtons.h"
#include "AlbumItemMoves.h"
#include "AlbumWindowInternal.h"
#include "AlbumView.h"
#include "PageGeometry.h"
#include "AlbumDesignImages.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Creates, places, hides, repaints and draws the title buttons from one table of control ids and
// slots. No window handles are stored: the buttons are looked up by id each time, so those left
// out in viewer mode or for the trash album are passed over. Size and position follow from the
// window width and the top of the spread, so the layout has to run again when either changes. The
// album window hands on its owner-draw requests, and the pictures are cut from design strips
// shared by all albums.
enum { TITLE_BUTTON_COUNT = 5 };

// In layout order from the right: the slot gives x = W - (slot + 1) * s - 4 - 2 * slot.
static const struct {
    int id;
    int slot;
    int always; // also in viewer mode and in the trash album
} TitleButtons[TITLE_BUTTON_COUNT] = {
    { IDC_ALBUM_CLOSE_BUTTON, 0, 1 },    { IDC_ALBUM_MINIMIZE_BUTTON, 1, 1 },
    { IDC_ALBUM_CARDVIEW_BUTTON, 2, 0 }, { IDC_ALBUM_SETTINGS_BUTTON, 3, 0 },
    { IDC_ALBUM_LOCK_BUTTON, 4, 0 },
};

// One entry per table row, not per window: the buttons of all album windows share it, and the
// first one created fills it.
static WNDPROC FormerButtonProcs[TITLE_BUTTON_COUNT];

// Gives the table row, which is also the index into FormerButtonProcs, or -1 for an unknown id.
static int ButtonIndex(int id)
{
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (TitleButtons[k].id == id)
            return k;
    return -1;
}

// Three fifths of the strip above the spread, rounded down: a strip of 40 pixels gives 24, and
// with the top margin of 4 the button ends at 28.
static int TitleButtonSide(const AlbumRecord* album)
{
    return GetSpreadTop(album) * 3 / 5;
}

// With a width of 1000 and a side of 24, slot 0 starts at 1000 - 24 - 4 = 972 and slot 1 at 1000 -
// 48 - 4 - 2 = 946, which leaves a gap of 2 pixels between them.
static int TitleButtonX(const AlbumRecord* album, int slot)
{
    int s = TitleButtonSide(album);
    return GetAlbumWindowWidth(album) - (slot + 1) * s - 4 - 2 * slot;
}

static LRESULT CALLBACK TitleButtonSubclassProc(HWND button, UINT message, WPARAM wp, LPARAM lp)
{
    int k = ButtonIndex(GetDlgCtrlID(button));
    if (k < 0 || !FormerButtonProcs[k])
        return 0;
    // Without this the background would be erased before each drawing and the button would
    // flicker.
    if (message == WM_ERASEBKGND)
        return 0; // the owner draw covers the whole button
    return CallWindowProcA(FormerButtonProcs[k], button, message, wp, lp);
}

void CreateAlbumTitleButtons(AlbumRecord* album)
{
    if (!album->window)
        return;
    // In viewer mode and in the trash album only the rows marked always get a button.
    int limited = ProgramState.ViewerMode || IsTrashAlbumRecord(album);
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++) {
        if (limited && !TitleButtons[k].always)
            continue;
        // For a child window the menu argument carries the control id, by which the other
        // functions find the button. It starts with no size and gets one from the layout call at
        // the end.
        HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, 0, 0,
                                      album->window, (HMENU)(INT_PTR)TitleButtons[k].id, ProgramState.Instance,
                                      nullptr);
        // One failed button does not stop the others.
        if (!button)
            continue;
        if (ProgramState.Cursors[CUR_HANDCUR])
            SetClassLongPtrA(button, GCLP_HCURSOR, (LONG_PTR)ProgramState.Cursors[CUR_HANDCUR]);
        WNDPROC former = (WNDPROC)SetWindowLongPtrA(button, GWLP_WNDPROC, (LONG_PTR)TitleButtonSubclassProc);
        if (!FormerButtonProcs[k])
            FormerButtonProcs[k] = former;
    }
    LayoutAlbumTitleButtons(album);
}

void DestroyAlbumTitleButtons(AlbumRecord* album)
{
    if (!album->window)
        return;
    // GetDlgItem gives null for a button that was not created, so this also works when only some
    // exist or none do.
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (HWND button = GetDlgItem(album->window, TitleButtons[k].id))
            DestroyWindow(button);
}

void LayoutAlbumTitleButtons(AlbumRecord* album)
{
    if (!album->window)
        return;
    int s = TitleButtonSide(album);
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (HWND button = GetDlgItem(album->window, TitleButtons[k].id))
            MoveWindow(button, TitleButtonX(album, TitleButtons[k].slot), 4, s, s, TRUE);
}

// Takes the smallest x of the existing buttons; hidden ones count too, since GetDlgItem still
// finds them. With all five in a window 1000 wide and a side of 24, slot 4 gives 1000 - 120 - 4 -
// 8 = 868.
int GetTitleButtonsLeft(const AlbumRecord* album)
{
    int left = GetAlbumWindowWidth(album);
    if (!album->window)
        return left;
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (GetDlgItem(album->window, TitleButtons[k].id)) {
            int x = TitleButtonX(album, TitleButtons[k].slot);
            if (x < left)
                left = x;
        }
    return left;
}

// Hidden buttons keep their window and position, so showing them needs no new layout unless the
// window has changed meanwhile.
void ShowAlbumTitleButtons(AlbumRecord* album, int show)
{
    if (!album->window)
        return;
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (HWND button = GetDlgItem(album->window, TitleButtons[k].id))
            ShowWindow(button, show ? SW_SHOW : SW_HIDE);
}

void RedrawAlbumTitleButtons(AlbumRecord* album)
{
    if (!album->window)
        return;
    InvalidateRect(album->window, nullptr, FALSE);
    // The buttons are windows of their own, so each is invalidated as well as the album window.
    for (int k = 0; k < TITLE_BUTTON_COUNT; k++)
        if (HWND button = GetDlgItem(album->window, TitleButtons[k].id))
            InvalidateRect(button, nullptr, FALSE);
}

// Compares the control id alone, not the parent or the window class; a null window gives 0.
static int HasId(HWND window, int id)
{
    return window && GetDlgCtrlID(window) == id;
}
int IsCloseTitleButton(HWND window) { return HasId(window, IDC_ALBUM_CLOSE_BUTTON); }
int IsMinimizeTitleButton(HWND window) { return HasId(window, IDC_ALBUM_MINIMIZE_BUTTON); }
int IsSettingsTitleButton(HWND window) { return HasId(window, IDC_ALBUM_SETTINGS_BUTTON); }
int IsCardViewTitleButton(HWND window) { return HasId(window, IDC_ALBUM_CARDVIEW_BUTTON); }
int IsLayoutLockTitleButton(HWND window) { return HasId(window, IDC_ALBUM_LOCK_BUTTON); }

// Square cell n of a strip whose cells are side x side; null outside the strip.
static void* StripCell(const void* strip, int n, int row, int side)
{
    if (!strip || side <= 0)
        return nullptr;
    // Cell 6 of row 0 with a side of 20 covers x from 120 to 140 and y from 0 to 20.
    RECT part = { n * side, row * side, (n + 1) * side, (row + 1) * side };
    void* cell = nullptr;
    SIZE size;
    // A strip too small for the cell gives null rather than a partial picture. The cell is a new
    // bitmap that the caller frees.
    if (!GetDibSize(strip, &size) || part.right > size.cx || part.bottom > size.cy || !CropDib(strip, &part, &cell))
        return nullptr;
    return cell;
}

// The button's picture at the cell size: its own cell, or the plain cell with the icon on it.
static void* TitleButtonPicture(const AlbumRecord* album, int id)
{
    const AlbumDesignImagesRecord& d = AlbumDesignImages;
    if (id == IDC_ALBUM_CLOSE_BUTTON)
        return StripCell(d.windowButtons, 0, 0, d.windowButtonCell);
    if (id == IDC_ALBUM_MINIMIZE_BUTTON)
        return StripCell(d.windowButtons, 1, 0, d.windowButtonCell);
    // The other three buttons share the plain face in column 6 and differ only in the icon laid on
    // it.
    void* picture = StripCell(d.windowButtons, 6, 0, d.windowButtonCell);
    // Icon columns are 0 for the lock, 1 for the settings and 2 for the card view. Row 1 is used
    // only by the lock, while the layout is not locked.
    int column = id == IDC_ALBUM_LOCK_BUTTON ? 0 : id == IDC_ALBUM_SETTINGS_BUTTON ? 1 : 2;
    int row = id == IDC_ALBUM_LOCK_BUTTON && !album->layoutLock ? 1 : 0;
    void* icon = StripCell(d.altButtons, column, row, d.altButtonCell);
    SIZE ps, is;
    if (picture && icon && GetDibSize(picture, &ps) && GetDibSize(icon, &is)) {
        // an icon larger than the face shrinks onto it
        int side = is.cx < ps.cx ? is.cx : ps.cx;
        // Centres the icon: a face of 30 and an icon of 20 give 5 to 25, while an icon of 40 is
        // cut down to a side of 30 and fills 0 to 30.
        RECT at = { (ps.cx - side) / 2, (ps.cy - side) / 2, 0, 0 };
        at.right = at.left + side;
        at.bottom = at.top + side;
        DibSyn(&picture, &at, icon, 100, RGB(255, 0, 0));
    }
    // Only the icon is freed here; the face goes to the caller, and without an icon it is returned
    // plain.
    FreePtr(&icon);
    return picture;
}

// Answers 0 for ids outside the range from settings to card view, so a new title button needs an
// id within it to be drawn.
int DrawAlbumTitleButton(HWND window, const DRAWITEMSTRUCT* item)
{
    AlbumRecord* album;
    if (!item || item->CtlID < IDC_ALBUM_SETTINGS_BUTTON || item->CtlID > IDC_ALBUM_CARDVIEW_BUTTON ||
        !IsAlbumWindow(window) || !GetAlbumByWindow(window, &album))
        return 0;
    // The design strips are loaded when the first button is drawn.
    if (!AlbumDesignImages.loaded)
        LoadAlbumPackImages();
    const RECT& r = item->rcItem;
    int w = r.right - r.left, h = r.bottom - r.top;
    void* picture = TitleButtonPicture(album, (int)item->CtlID);
    void* sized = picture && w > 0 && h > 0 ? GetModifyedDib(picture, w, h, 1, 0) : nullptr;
    FreePtr(&picture);
    // Still 1, because the request was for a title button even though there is no picture to draw.
    if (!sized)
        return 1;
    if (item->itemState & ODS_SELECTED) {
        // A pressed button is drawn one pixel in and one smaller: a 24 pixel picture is squeezed
        // into 23 pixels from (1, 1), with a grey frame round the whole.
        StretchDibBlt(item->hDC, r.left + 1, r.top + 1, w - 1, h - 1, sized, 0, 0, w, h);
        DrawWaku(item->hDC, r.left, r.top, r.right, r.bottom, 1, RGB(128, 128, 128));
    } else {
        DibBlt(item->hDC, r.left, r.top, w, h, sized, 0, 0);
    }
    FreePtr(&sized);
    return 1;
}
