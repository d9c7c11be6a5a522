// The five small owner-drawn buttons in the top band: close, minimise, shelves, settings, news.
#include "BookshelfView.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"
#include "Common.h"

// Makes, places and draws the shelf's tool buttons, with ShelfView holding their handles and
// earlier window procedures by slot, the id counted from SHELF_BUTTON_CLOSE.
// CreateShelfToolButtons decides which buttons exist, has ButtonPlaces work out their positions
// and lets MakeButton create and subclass them. PlaceShelfToolButtons repeats the same calculation
// from the handles that exist. DrawShelfToolButton paints a face cut from the frame bitmap, found
// through GetShelfToolButtonFace. An id outside the range gives slot -1, which must not be used as
// an index.
static int ButtonSlot(int id)
{
    return id >= SHELF_BUTTON_CLOSE && id < SHELF_BUTTON_CLOSE + SHELF_BUTTON_COUNT ? id - SHELF_BUTTON_CLOSE
                                                                                    : -1;
}

// Passes messages on to the procedure the button had before. Erasing is left out because the
// drawing covers the whole square, and a background painted first would flicker. With no stored
// procedure, as before MakeButton has saved it, DefWindowProcA answers instead.
static LRESULT CALLBACK ShelfToolButtonProc(HWND button, UINT msg, WPARAM wp, LPARAM lp)
{
    int slot = ButtonSlot(GetDlgCtrlID(button));
    if (msg == WM_ERASEBKGND)
        return 0;
    WNDPROC previous = slot >= 0 ? ShelfView.buttonProcs[slot] : nullptr;
    return previous ? CallWindowProcA(previous, button, msg, wp, lp) : DefWindowProcA(button, msg, wp, lp);
}

// The buttons' places in the top band, right to left: close, minimise, shelves, settings; news left
// of the last of them. present[slot] says which buttons there are.
static void ButtonPlaces(const int* present, int* left, int* size)
{
    ShelfGeometry g = CurrentShelfGeometry();
    // With a width of 400 and a margin of 20, close lies at 380, minimise at 360, shelves at 340,
    // settings at 320 and news at 300. An absent button takes no room, so the ones after it move
    // right.
    int m = g.margin, x = g.width - m, lastPlaced = x;
    static const int order[] = { SHELF_BUTTON_CLOSE, SHELF_BUTTON_MINIMIZE, SHELF_BUTTON_SHELVES,
                                 SHELF_BUTTON_SETTINGS };
    for (int id : order) {
        if (!present[ButtonSlot(id)])
            continue;
        left[ButtonSlot(id)] = x;
        lastPlaced = x;
        x -= m;
    }
    left[ButtonSlot(SHELF_BUTTON_NEWS)] = lastPlaced - m;
    *size = m;
}

// Each button is made at its place: moving it there afterwards repaints it and the shelf below.
static void MakeButton(HWND window, int id, const int* left, int size)
{
    int slot = ButtonSlot(id);
    HWND button = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, left[slot], 0, size,
                                  size, window, (HMENU)(INT_PTR)id, ProgramState.Instance, nullptr);
    // A failed button leaves its slot null, and the other functions here pass over null slots.
    if (!button)
        return;
    // The cursor belongs to the window class, not to one button, so each further button sets the
    // same value again.
    HCURSOR hand = ProgramState.Cursors[CUR_HANDCUR];
    if (hand)
        SetClassLongPtrA(button, GCLP_HCURSOR, (LONG_PTR)hand);
    ShelfView.buttons[slot] = button;
    // SetWindowLongPtrA returns the procedure it replaces, which ShelfToolButtonProc needs for
    // everything it does not handle itself.
    ShelfView.buttonProcs[slot] =
        (WNDPROC)SetWindowLongPtrA(button, GWLP_WNDPROC, (LONG_PTR)ShelfToolButtonProc);
}

void CreateShelfToolButtons(HWND window)
{
    // In viewer mode, or when the data folder cannot be written, only minimise and close are made.
    int all = !ProgramState.ViewerMode && ProgramState.DataFolderWritable;
    int present[SHELF_BUTTON_COUNT] = {}, left[SHELF_BUTTON_COUNT] = {}, size = 0;
    present[ButtonSlot(SHELF_BUTTON_MINIMIZE)] = present[ButtonSlot(SHELF_BUTTON_CLOSE)] = 1;
    present[ButtonSlot(SHELF_BUTTON_SHELVES)] = present[ButtonSlot(SHELF_BUTTON_SETTINGS)] =
        present[ButtonSlot(SHELF_BUTTON_NEWS)] = all;
    ButtonPlaces(present, left, &size);
    if (all) {
        MakeButton(window, SHELF_BUTTON_SHELVES, left, size);
        MakeButton(window, SHELF_BUTTON_SETTINGS, left, size);
        MakeButton(window, SHELF_BUTTON_NEWS, left, size);
    }
    MakeButton(window, SHELF_BUTTON_MINIMIZE, left, size);
    MakeButton(window, SHELF_BUTTON_CLOSE, left, size);
}

void DestroyShelfToolButtons(void)
{
    // The slot is cleared after DestroyWindow, not before, so the messages sent during destruction
    // still reach the button's earlier procedure.
    for (int i = 0; i < SHELF_BUTTON_COUNT; i++) {
        if (ShelfView.buttons[i] && IsWindow(ShelfView.buttons[i]))
            DestroyWindow(ShelfView.buttons[i]);
        ShelfView.buttons[i] = nullptr;
        ShelfView.buttonProcs[i] = nullptr;
    }
}

void PlaceShelfToolButtons(void)
{
    int present[SHELF_BUTTON_COUNT], left[SHELF_BUTTON_COUNT] = {}, size = 0;
    // Presence is read from the handles, not from the program's mode, so a button that could not
    // be made leaves no gap here.
    for (int i = 0; i < SHELF_BUTTON_COUNT; i++)
        present[i] = ShelfView.buttons[i] != nullptr;
    ButtonPlaces(present, left, &size);
    for (int i = 0; i < SHELF_BUTTON_COUNT; i++)
        if (ShelfView.buttons[i])
            MoveWindow(ShelfView.buttons[i], left[i], 0, size, size, TRUE);
}

void ShowShelfToolButtons(int show)
{
    for (HWND b : ShelfView.buttons)
        if (b)
            ShowWindow(b, show);
}

void InvalidateShelfToolButtons(void)
{
    for (HWND b : ShelfView.buttons)
        if (b)
            InvalidateRect(b, nullptr, FALSE);
}

// Where each button's face lies in the frame bitmap: the column (0 or m) and the tile below the
// side columns.
struct FaceCell {
    int id, column, tile;
};
static const FaceCell kFaceCells[] = {
    { SHELF_BUTTON_CLOSE, 1, FRAME_TILE_FIRST_BUTTON },
    { SHELF_BUTTON_MINIMIZE, 0, FRAME_TILE_FIRST_BUTTON },
    { SHELF_BUTTON_SHELVES, 1, FRAME_TILE_FIRST_BUTTON + 1 },
    { SHELF_BUTTON_SETTINGS, 0, FRAME_TILE_FIRST_BUTTON + 2 },
    { SHELF_BUTTON_NEWS, 1, FRAME_TILE_FIRST_BUTTON + 2 },
};

int GetShelfToolButtonFace(int id, POINT* at)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    for (const FaceCell& c : kFaceCells)
        if (c.id == id) {
            // With a tileHeight of 20 and a windowHeight of 300, column 1 and tile 3 give the
            // point (20, 360). For an unknown id the point stays unset and the result is 0.
            at->x = c.column * d.tileHeight;
            at->y = d.windowHeight + c.tile * d.tileHeight;
            return 1;
        }
    return 0;
}

void DrawShelfToolButton(HWND, int id, DRAWITEMSTRUCT* item)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    int m = item->rcItem.right - item->rcItem.left;
    POINT cell;
    if (m <= 0 || !d.loaded || !d.frameBitmap || !GetShelfToolButtonFace(id, &cell))
        return;
    // The face is put together in a memory bitmap and reaches the screen in one BitBlt, so no
    // half-drawn state shows.
    HDC mem = CreateCompatibleDC(item->hDC);
    HBITMAP face = CreateCompatibleBitmap(item->hDC, m, m);
    HGDIOBJ old = SelectObject(mem, face);
    HDC src = CreateCompatibleDC(item->hDC);
    HGDIOBJ oldSrc = SelectObject(src, d.frameBitmap);
    int pressed = (item->itemState & ODS_SELECTED) != 0, shift = pressed ? 1 : 0;
    int c = d.tileHeight;
    // the pressed face moves down-right over the unpressed face's own top and left edge
    SetStretchBltMode(mem, COLORONCOLOR);
    StretchBlt(mem, 0, 0, m, m, src, cell.x, cell.y, c, c, SRCCOPY);
    // The second copy is shifted by one pixel; what passes the right and bottom edge is clipped by
    // the m by m bitmap.
    if (shift)
        StretchBlt(mem, shift, shift, m, m, src, cell.x, cell.y, c, c, SRCCOPY);
    // The frame bitmap is shared, and a bitmap can be selected into only one device context at a
    // time, so it is released here.
    SelectObject(src, oldSrc);
    DeleteDC(src);
    if (id == SHELF_BUTTON_NEWS && d.toolButtons && d.toolButtonCell > 0) {
        // Counter 0 picks picture 0, odd values picture 1 and other even values picture 2, so a
        // running counter alternates: 1, 2, 3, 4 give 1, 2, 1, 2. The pictures lie below each
        // other, ic pixels apart.
        int ic = d.toolButtonCell,
            state = ShelfView.newsCounter == 0 ? 0 : (ShelfView.newsCounter & 1 ? 1 : 2);
        // The picture is centred and never larger than the button: with m 24 and ic 16 it starts
        // at 4, or at 5 while pressed.
        int s = ic < m ? ic : m;
        MyDibBlt(mem, (m - s) / 2 + shift, (m - s) / 2 + shift, s, s, d.toolButtons, 0, ic * state, ic, ic,
                 100, RGB(128, 128, 128), 1);
    }
    if (pressed)
        DrawWaku(mem, 0, 0, m, m, 1, RGB(128, 128, 128));
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, m, m, mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the device context before DeleteObject can delete it.
    SelectObject(mem, old);
    DeleteObject(face);
    DeleteDC(mem);
}
