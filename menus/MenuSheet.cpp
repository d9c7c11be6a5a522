// The menu sheet as a 706 x 546 pop-up near the cursor (the page previews, the three rows of picture
// buttons for the commands the context menu offers) or as three rows of small icons docked at the
// bottom of the balloon tip; a text strip under the button under the cursor, and a small pop-up of a
// button's commands. The chosen command is posted to the owner.
#include "MenuSheet.h"
#include "MenuStyles.h"
#include "Menus.h"
#include "MenuSheetIcons.h"
#include "DesignPacks.h"
#include "MenuSheetStringIds.h"
#include "BalloonHelp.h"
#include "HelpCommands.h"
#include "SoundEffects.h"
#include "WindowSnapshot.h"
#include "WindowMessageTable.h"
#include "CommandIds.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <algorithm>
#include <initializer_list>

using std::max;

namespace {

// Runs the menu sheet as a modal window whose whole state sits in the single Sheet variable.
// ShowMenuSheet fills Sheet first, because WM_CREATE arrives inside CreateWindowExA and already
// reads it to choose pages, load pictures and lay out buttons. Mouse messages then pass through
// HitTest, whose one number selects a row button, the settings button or a page for ShowStrip,
// RunGroupPopup and the cursor. MenuSheetTarget must describe the clicked object before the call,
// since pages, title and button choice depend on it. Destroying the window, by whatever path,
// releases the resources, resets Sheet and ends the loop in ShowMenuSheet.
const char kSheetClass[] = "PLOV_MENUSHEET_WND";
const char kStripClass[] = "PLOV_MENUSHEETTXT_WND";
// CLOSE_BUTTON and HELP_BUTTON are child control ids that come back in WM_COMMAND and WM_DRAWITEM.
// Row buttons also use 100 and 101 as ids, but they are painted areas without a window, so the two
// sets do not meet.
enum { SHEET_WIDTH = 706, SHEET_HEIGHT = 546, CELL = 64, CLOSE_BUTTON = 100, HELP_BUTTON = 101 };
enum {
    ROW1_COUNT = MENUSHEET_PAGE1_CELLS,
    ROW2_COUNT = MENUSHEET_PAGE2_CELLS,
    ROW3_COUNT = MENUSHEET_PAGE3_CELLS
};

// One entry of the three rows. The hundreds of id give the row, and cell points into the shared
// page tables, so it is not freed with the sheet.
struct SheetButton {
    int id;
    MenuSheetCell* cell;
    RECT place; // empty: not shown
    // The number of commands CollectMenuSheetGroup found for the button on the active page; with 0
    // the button keeps an empty place and is neither drawn nor hit.
    int available;
};

// A preview page. The sheet owns look and frees it in OnSheetDestroy; box is empty when there is
// no look, which also keeps the page out of reach of the mouse.
struct SheetPage {
    int id;
    void* look; // 200 x 400: the preview at 100 % above, at 85 % below
    RECT box;
};

struct SheetState {
    HWND window, strip, closeButton, helpButton;
    // Borrowed from the caller of ShowMenuSheet, which must keep it valid until that call returns.
    const PopupMenuRequest* request;
    int docked;     // a child of the balloon tip
    int cell;       // cell size: 64 in the pop-up, siconw docked
    int longestRow; // the largest number of shown buttons in one row
    SheetButton rows[ROW1_COUNT + ROW2_COUNT + ROW3_COUNT];
    int rowCount;
    SheetPage pages[2];
    int pageCount, active; // index of the active page
    int hovered;           // row index, -2 the settings button, -3.. a page, -1 none
    void* back;            // MSBACK
    HBITMAP buttons;       // MSBTNS
    HFONT stripFont, titleFont, captionFont;
    // 1 while a button's pop-up is tracked; OnSheetPaint then validates the window without
    // drawing.
    int groupOpen;
    // ShowStrip leaves the text here because StripProc paints it later, when WM_PAINT arrives.
    char stripText[128];
};

// There is one state for the program, so only one sheet can be open; ShowMenuSheet returns 0 for a
// second one.
SheetState Sheet;

// False also when the version query fails. The structure size has to be set first, or
// GetVersionExA rejects the call.
bool IsWindowsNT4(void)
{
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof(v);
    return GetVersionExA(&v) && v.dwPlatformId == VER_PLATFORM_WIN32_NT && v.dwMajorVersion == 4;
}

int RowOf(int id)
{
    return id / 100; // 1 input, 2 output, 3 other
}

// Builds the rows in a fixed order, so a button's index stays the same while pages change. That
// index is what HitTest returns and what Sheet.hovered holds. The third button of row 2 gets id
// 202, from which RowOf gives back 2.
void FillRowButtons(void)
{
    Sheet.rowCount = 0;
    for (int i = 0; i < ROW1_COUNT; i++)
        Sheet.rows[Sheet.rowCount++] = { 100 + i, &MenuSheetPage1[i], {}, 0 };
    for (int i = 0; i < ROW2_COUNT; i++)
        Sheet.rows[Sheet.rowCount++] = { 200 + i, &MenuSheetPage2[i], {}, 0 };
    for (int i = 0; i < ROW3_COUNT; i++)
        Sheet.rows[Sheet.rowCount++] = { 300 + i, &MenuSheetPage3[i], {}, 0 };
}

// Needs MakePages to have run, since it reads the id of the page chosen there.
int ActivePage(void)
{
    return Sheet.pages[Sheet.active].id;
}

// Cell k of a row (1 to 3); false past the cells that lie in the pop-up window.
bool CellOf(int row, int k, RECT* r)
{
    // The docked grid starts one pixel down to leave room for the black top line. With cells of
    // 32, row 2 and k = 3 give left 96, top 33, right 128, bottom 65.
    if (Sheet.docked) {
        int s = Sheet.cell;
        SetRect(r, k * s, (row - 1) * s + 1, (k + 1) * s, row * s + 1);
        return true;
    }
    // In the pop-up, rows 1 and 2 are blocks two cells wide at the left and right edge, and row 3
    // is a line along the bottom. For row 1, k = 5 is the right cell of the third line: x = 16 +
    // 66 = 82, y = 66 + 132 = 198.
    int x, y;
    if (row == 3) {
        if (k >= 8)
            return false;
        x = 14 + CELL * k;
        y = 466;
    } else {
        // Seven lines of two cells fit; k = 13 in row 2 ends at y = 526, inside the height of 546.
        if (k >= 14)
            return false;
        x = (row == 1 ? 16 : 554) + (k % 2) * 66;
        y = 66 + 66 * (k / 2);
    }
    SetRect(r, x, y, x + CELL, y + CELL);
    return true;
}

// Chooses and places the buttons for the active page, so it must run again after each change of
// Sheet.active. It needs the filled rows and the chosen page, and DockIntoTip relies on the
// longestRow it leaves.
void LayOutButtons(void)
{
    int shown[4] = {};
    for (int i = 0; i < Sheet.rowCount; i++) {
        SheetButton& b = Sheet.rows[i];
        // The old place is cleared first, so a button that the new page does not offer disappears,
        // and one refused by CellOf stays hidden.
        SetRectEmpty(&b.place);
        b.available = 0;
        if (!IsMenuSheetCandidate(b.id, ActivePage(), &MenuSheetTarget))
            continue;
        MenuSheetGroup group;
        b.available = CollectMenuSheetGroup(Sheet.request->menu, b.id, ActivePage(), Sheet.docked,
                                            &MenuSheetTarget, &group);
        if (b.available > 0) {
            int row = RowOf(b.id);
            // The cell number advances only for buttons that have commands, so hidden ones leave
            // no gap: if the first and third of a row are available, they take cells 0 and 1.
            CellOf(row, shown[row]++, &b.place);
        }
    }
    Sheet.longestRow = max(shown[1], max(shown[2], shown[3]));
    // No erase is asked for, as the paint handler covers the client area from an off-screen
    // bitmap.
    if (Sheet.window)
        InvalidateRect(Sheet.window, nullptr, FALSE);
}

// A 64 x 64 cell centred across the pop-up: 321 + 32 = 353, half of 706.
const RECT kSettingsPlace = { 321, 42, 385, 106 };

// Both PaintSheet and HitTest ask this, so the button cannot be clicked where it is not drawn.
bool SettingsShown(void)
{
    return !ProgramState.ViewerMode && !Sheet.docked;
}

// The preview of a page: the picture's copy for a picture window, else the window's snapshot.
void* MakePageLook(HWND window, int mark, bool picture)
{
    SIZE box = { 200, 200 };
    // The picture's own copy is tried only for a picture window; if it gives nothing, the snapshot
    // takes over.
    void* preview = picture && window && MenuSources.CopyPicture ? MenuSources.CopyPicture(window) : nullptr;
    if (!preview && window)
        preview = SnapshotWindowToDib(window, &box, mark);
    if (!preview)
        return nullptr;
    void* fitted = GetJustifyedDib(preview, 200, 200, 1, 1, 0);
    FreePtr(&preview);
    if (!fitted)
        return nullptr;
    SIZE size;
    GetDibSize(fitted, &size);
    // The look is twice as high as the fitted preview so that both strengths fit in one picture: a
    // preview of 200 x 150 gives 200 x 300, with the weaker copy starting at y = 150. White shows
    // through the 85 % copy.
    void* look = CreateDib(size.cx, size.cy * 2, 24, 0xFFFFFF);
    if (look) {
        RECT top = { 0, 0, size.cx, size.cy }, bottom = { 0, size.cy, size.cx, size.cy * 2 };
        DibSyn(&look, &top, fitted, 100, (COLORREF)-1);
        DibSyn(&look, &bottom, fitted, 85, (COLORREF)-1);
    }
    FreePtr(&fitted);
    return look;
}

// Centres the preview in a 200 x 200 area at x, y. A look of 200 x 300 holds a preview 150 high,
// so at 253, 165 the box becomes 253, 190, 453, 340. Without a look the size is zero and the box
// is empty.
void PlacePage(SheetPage& page, int x, int y)
{
    SIZE size = { 0, 0 };
    if (page.look)
        GetDibSize(page.look, &size);
    size.cy /= 2;
    int left = x + (200 - size.cx) / 2, top = y + (200 - size.cy) / 2;
    SetRect(&page.box, left, top, left + size.cx, top + size.cy);
}

// The pages by the owner: the one or two previews and which one is in front.
void MakePages(void)
{
    const MenuSheetContext& c = MenuSheetTarget;
    HWND owner = Sheet.request->owner;
    Sheet.pageCount = 1;
    Sheet.active = 0;
    // The shelf page is the default and stays in place for an owner that none of the branches
    // below names.
    Sheet.pages[0] = { MENUSHEET_PAGE_SHELF, nullptr, {} };
    if (c.owner == MENU_OWNER_SHELF) {
        if (c.multi) {
            Sheet.pages[0].id = MENUSHEET_PAGE_ALBUM;
        } else if (c.target && c.bookAtPoint) {
            Sheet.pages[1] = { MENUSHEET_PAGE_ALBUM, nullptr, {} };
            Sheet.pageCount = 2;
            // With two pages the more specific one starts in front: the clicked book's album
            // rather than the shelf, and likewise the frame rather than the album further down.
            Sheet.active = 1;
        }
    } else if (c.owner == MENU_OWNER_ALBUM) {
        Sheet.pages[0].id = c.multi ? MENUSHEET_PAGE_FRAME : MENUSHEET_PAGE_ALBUM;
        if (!c.multi && c.target) {
            Sheet.pages[1] = { MENUSHEET_PAGE_FRAME, nullptr, {} };
            Sheet.pageCount = 2;
            Sheet.active = 1;
        }
    } else if (c.owner == MENU_OWNER_PICTURE) {
        Sheet.pages[0].id = MENUSHEET_PAGE_FRAME;
    }
    // The pages and the active index are still needed when docked, because they decide which
    // buttons are offered. The boxes stay empty, so HitTest finds no page.
    if (Sheet.docked)
        return; // the docked form shows no previews
    // The shelf's album page shows the shelf with its books marked, the album's frame page the album
    // with its frames marked; the other pages show the window as it is.
    for (int i = 0; i < Sheet.pageCount; i++) {
        int id = Sheet.pages[i].id;
        int mark = (c.owner == MENU_OWNER_SHELF && id == MENUSHEET_PAGE_ALBUM) ||
                   (c.owner == MENU_OWNER_ALBUM && id == MENUSHEET_PAGE_FRAME);
        Sheet.pages[i].look = MakePageLook(owner, mark, c.owner == MENU_OWNER_PICTURE);
    }
    if (Sheet.pageCount == 2) {
        // The two areas are shifted by 70 pixels each way around the place of a single preview:
        // the middle of 218 and 288 is 253, that of 200 and 130 is 165.
        PlacePage(Sheet.pages[0], 218, 200);
        PlacePage(Sheet.pages[1], 288, 130);
    } else {
        PlacePage(Sheet.pages[0], 253, 165);
    }
}

// A look holds the highlighted picture in its upper half and the normal one in its lower half, so
// highlighting only changes the source row: for a look 128 high, 0 or 64. The half is scaled to
// the cell.
void DrawCellLook(HDC dc, const RECT& r, const void* look, bool highlighted)
{
    if (!look)
        return;
    SIZE size;
    GetDibSize(look, &size);
    int half = size.cy / 2;
    MyDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, look, 0, highlighted ? 0 : half, size.cx,
             half, 100, (COLORREF)-1, 1);
}

// The order of the tests matters: once the shelf and album pages are dealt with, only the frame
// page is left, so the later branches need to look only at the owner and the selection. A picture
// window ends in the last branch and shows its file name.
int TitleText(char* out, int size)
{
    const MenuSheetContext& c = MenuSheetTarget;
    int page = ActivePage();
    const char* name = c.fileName;
    if (page == MENUSHEET_PAGE_SHELF)
        lstrcpynA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_SHELF), size);
    else if (page == MENUSHEET_PAGE_ALBUM && c.owner == MENU_OWNER_SHELF && c.multi)
        lstrcpynA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_ALBUMS), size);
    else if (page == MENUSHEET_PAGE_ALBUM)
        wsprintfA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_ALBUM), c.albumTitle);
    else if (c.owner == MENU_OWNER_ALBUM && c.multi)
        lstrcpynA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_FRAMES), size);
    else if (c.owner == MENU_OWNER_ALBUM && c.emptyFrame)
        lstrcpynA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_EMPTY_FRAME), size);
    else
        wsprintfA(out, LoadMyString(ProgramState.Instance, STR_SHEET_TITLE_FRAME), name);
    return lstrlenA(out);
}

// The first index is the page id less MENUSHEET_PAGE_SHELF, the second the row less one, so both
// the page ids and this table must keep the same order.
const int kCaptionIds[3][3] = {
    { STR_SHEET_SHELF_INPUT, STR_SHEET_SHELF_OUTPUT, STR_SHEET_SHELF_OTHER },
    { STR_SHEET_ALBUM_INPUT, STR_SHEET_ALBUM_OUTPUT, STR_SHEET_ALBUM_OTHER },
    { STR_SHEET_FRAME_INPUT, STR_SHEET_FRAME_OUTPUT, STR_SHEET_FRAME_OTHER },
};
// Each caption stands above its block of buttons; the first is centred at x = 81, as are the cells
// of row 1, which span 16 to 146.
const RECT kCaptionPlaces[3] = { { 19, 33, 143, 52 }, { 550, 33, 674, 52 }, { 19, 439, 143, 458 } };

// The docked form: the colour of the row-3 looks, a black line along the top, the small looks.
void PaintDockedSheet(HDC dc, const RECT& client)
{
    // A light yellow (red and green 255, blue 224), kept when row 3 shows no button or its first
    // shown button has no large picture.
    COLORREF fill = 0xE0FFFF;
    for (int i = 0; i < Sheet.rowCount; i++) {
        const SheetButton& b = Sheet.rows[i];
        if (RowOf(b.id) == 3 && !IsRectEmpty(&b.place)) {
            if (b.cell->largeIcon)
                fill = GetDibPixel(b.cell->largeIcon, 0, 0);
            // The first shown button of row 3 settles the colour, so the search stops even if it
            // had no picture to read from.
            break;
        }
    }
    DrawRect(dc, client.left, client.top, client.right, client.bottom, fill);
    DrawRect(dc, client.left, client.top, client.right, client.top + 1, RGB(0, 0, 0));
    for (int i = 0; i < Sheet.rowCount; i++) {
        const SheetButton& b = Sheet.rows[i];
        if (IsRectEmpty(&b.place) || !b.cell->smallIcon)
            continue;
        SIZE size;
        GetDibSize(b.cell->smallIcon, &size);
        // The small picture is drawn whole, without the two halves of the large looks, so hovering
        // does not change a docked button.
        MyDibBlt(dc, b.place.left, b.place.top, b.place.right - b.place.left, b.place.bottom - b.place.top,
                 b.cell->smallIcon, 0, 0, size.cx, size.cy, 100, (COLORREF)-1, 1);
    }
}

// Draws from back to front: background, inactive page, shadow and front page, then texts and
// buttons. A part moved earlier would be covered by what follows.
void PaintSheet(HDC dc)
{
    if (Sheet.back)
        MyDibBlt(dc, 0, 0, SHEET_WIDTH, SHEET_HEIGHT, Sheet.back, 0, 0, SHEET_WIDTH, SHEET_HEIGHT, 100,
                 (COLORREF)-1, 0);
    for (int i = 0; i < Sheet.pageCount; i++) {
        const SheetPage& p = Sheet.pages[i];
        if (i == Sheet.active || !p.look)
            continue;
        SIZE size;
        GetDibSize(p.look, &size);
        // The page behind uses the weaker lower half of its look and is blended at 75, which sets
        // it back from the front page drawn from the upper half.
        MyDibBlt(dc, p.box.left, p.box.top, size.cx, size.cy / 2, p.look, 0, size.cy / 2, size.cx,
                 size.cy / 2, 75, (COLORREF)-1, 0);
    }
    const SheetPage& front = Sheet.pages[Sheet.active];
    if (front.look) {
        DrawRectShadow(dc, 8, 8, &front.box);
        SIZE size;
        GetDibSize(front.look, &size);
        MyDibBlt(dc, front.box.left, front.box.top, size.cx, size.cy / 2, front.look, 0, 0, size.cx,
                 size.cy / 2, 100, (COLORREF)-1, 0);
    }
    if (SettingsShown())
        DrawCellLook(dc, kSettingsPlace, MenuSheetSettingsCell.largeIcon, Sheet.hovered == -2);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    char text[400];
    TitleText(text, sizeof(text));
    HGDIOBJ old = SelectObject(dc, Sheet.titleFont);
    RECT title = { 9, 6, 586, 26 };
    DrawTextA(dc, text, -1, &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, Sheet.captionFont);
    int pageRow = ActivePage() - MENUSHEET_PAGE_SHELF;
    for (int row = 0; row < 3; row++) {
        RECT r = kCaptionPlaces[row];
        lstrcpynA(text, LoadMyString(ProgramState.Instance, kCaptionIds[pageRow][row]), sizeof(text));
        DrawTextA(dc, text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    // The first font is put back before the context is released, since a GDI font should not be
    // deleted while it is selected.
    SelectObject(dc, old);
    for (int i = 0; i < Sheet.rowCount; i++) {
        const SheetButton& b = Sheet.rows[i];
        if (!IsRectEmpty(&b.place))
            DrawCellLook(dc, b.place, b.cell->largeIcon, Sheet.hovered == i);
    }
}

// What lies under a client point: a row button (its index), -2 the settings button, -3 - n page n.
int HitTest(POINT pt)
{
    for (int i = 0; i < Sheet.rowCount; i++)
        if (PtInRect(&Sheet.rows[i].place, pt))
            return i;
    if (SettingsShown() && PtInRect(&kSettingsPlace, pt))
        return -2;
    // the front page wins where the previews overlap
    if (PtInRect(&Sheet.pages[Sheet.active].box, pt))
        return -3 - Sheet.active;
    for (int i = 0; i < Sheet.pageCount; i++)
        if (PtInRect(&Sheet.pages[i].box, pt))
            return -3 - i;
    return -1;
}

// Null for a page or for nothing, so ShowStrip calls it only for the button codes.
const char* CaptionOf(int hit)
{
    if (hit >= 0)
        return Sheet.rows[hit].cell->label;
    if (hit == -2)
        return MenuSheetSettingsCell.label;
    return nullptr;
}

void ShowStrip(int hit)
{
    char text[128] = "";
    if (hit >= 0 || hit == -2) {
        lstrcpynA(text, CaptionOf(hit), sizeof(text));
    } else if (hit <= -3) {
        int id = Sheet.pages[-3 - hit].id;
        int captions[] = { STR_SHEET_PAGE_SHELF, STR_SHEET_PAGE_ALBUM, STR_SHEET_PAGE_FRAME };
        lstrcpynA(text, LoadMyString(ProgramState.Instance, captions[id - MENUSHEET_PAGE_SHELF]),
                  sizeof(text));
    }
    // Nothing under the cursor, or an empty caption, takes the strip away instead of leaving the
    // last text on screen.
    if (!text[0] || !Sheet.strip) {
        if (Sheet.strip)
            ShowWindow(Sheet.strip, SW_HIDE);
        return;
    }
    lstrcpynA(Sheet.stripText, text, sizeof(Sheet.stripText));
    RECT r = hit >= 0 ? Sheet.rows[hit].place : hit == -2 ? kSettingsPlace : Sheet.pages[-3 - hit].box;
    // The rectangle is converted as two points from client to screen coordinates, because the
    // strip is a top-level window.
    MapWindowPoints(Sheet.window, nullptr, (POINT*)&r, 2);
    HDC dc = GetDC(Sheet.strip);
    HGDIOBJ old = SelectObject(dc, Sheet.stripFont);
    SIZE size;
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    ReleaseDC(Sheet.strip, dc);
    // The strip is centred on the text width and put 4 pixels below the button. For a button from
    // 100 to 164 on screen and a text 40 wide, left is (264 - 40) / 2 = 112 and the width is 46,
    // with 3 pixels on each side for StripProc.
    int left = (r.left + r.right - size.cx) / 2, top = r.bottom + 4;
    int width = size.cx + 6, height = size.cy + 4;
    const RECT& work = ProgramState.WorkArea;
    if (left + width > work.right)
        left = work.right - width;
    if (top + height > work.bottom)
        top = work.bottom - height;
    // Left and top are corrected last, so a strip wider than the work area still shows the
    // beginning of its text.
    if (left < work.left)
        left = work.left;
    if (top < work.top)
        top = work.top;
    // The strip is shown without activation, so the focus does not move while the cursor passes
    // over the buttons.
    SetWindowPos(Sheet.strip, HWND_TOPMOST, left, top, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(Sheet.strip, nullptr, TRUE);
}

// The button's commands as a small pop-up; a choice closes the sheet and goes to the owner.
bool RunGroupPopup(int button)
{
    MenuSheetGroup group;
    if (!CollectMenuSheetGroup(Sheet.request->menu, button, ActivePage(), Sheet.docked, &MenuSheetTarget,
                               &group))
        return false;
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return false;
    for (int i = 0; i < group.count; i++) {
        if (i)
            AppendSeparator(popup);
        if (group.submenus[i])
            AppendSubmenuItem(popup, group.submenus[i], group.ids[i]);
        else
            AppendCommandItem(popup, group.ids[i], 0);
    }
    if (Sheet.docked) {
        // Pending painting is finished before groupOpen is set, because OnSheetPaint draws nothing
        // while it is.
        UpdateWindow(Sheet.window);
        UpdateWindow(Sheet.request->owner);
    }
    Sheet.groupOpen = 1;
    ShowWindow(Sheet.strip, SW_HIDE);
    POINT at;
    GetCursorPos(&at);
    UINT flags = TPM_RETURNCMD | TPM_VCENTERALIGN | TPM_CENTERALIGN | TPM_RIGHTBUTTON;
    // TPM_VERPOSANIMATION is newer than Windows NT 4, so it is left out there.
    if (!IsWindowsNT4())
        flags |= TPM_VERPOSANIMATION;
    // Copied now because the destroy handler resets Sheet. The owner is also the window that
    // receives the messages for measuring and drawing owner-drawn items.
    HWND owner = Sheet.request->owner;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND; 0 means
    // that the menu was dismissed.
    int chosen = (int)TrackPopupMenu(popup, flags, at.x, at.y, 0, owner, nullptr);
    // the sub-menus belong to the context menu
    for (int pos = GetMenuItemCount(popup) - 1; pos >= 0; pos--)
        if (GetSubMenu(popup, pos))
            RemoveMenu(popup, (UINT)pos, MF_BYPOSITION);
    DestroyMenu(popup);
    Sheet.groupOpen = 0;
    if (!chosen)
        return false;
    // The sheet and the tip are gone before the command is posted, so the command does not run
    // with them still open.
    DestroyWindow(Sheet.window);
    HideBalloonTip();
    ProgramState.MenuCommandPending = 1; // the views drop mouse input until the command has run
    PostMessageA(owner, WM_COMMAND, (WPARAM)chosen, 0);
    return true;
}

// Follows the mouse in a loop of its own until the button is released or another window takes the
// capture.
void DragSheet(HWND window)
{
    POINT start;
    GetCursorPos(&start);
    RECT r;
    GetWindowRect(window, &r);
    SetCapture(window);
    MSG msg;
    while (GetCapture() == window && GetMessageA(&msg, nullptr, 0, 0)) {
        if (msg.message == WM_LBUTTONUP)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT now;
            GetCursorPos(&now);
            // The position comes from the start of the drag, not from the last move, so no error
            // adds up: with the window at 100 and the cursor gone from 400 to 430, left becomes
            // 130.
            SetWindowPos(window, nullptr, r.left + now.x - start.x, r.top + now.y - start.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
            // Messages other than mouse input still go out, so windows keep painting during the
            // drag; other mouse messages are dropped.
            DispatchMessageA(&msg);
        }
    }
    ReleaseCapture();
}

// A weight of 0 keeps the weight that GetDefFont supplied. The caller owns the font.
HFONT MakeFont(int height, int weight)
{
    LOGFONTA lf;
    GetDefFont(&lf, height);
    if (weight)
        lf.lfWeight = weight;
    return CreateFontIndirectA(&lf);
}

// The pop-up form's pictures from the menu-sheet design pack and its close and help buttons.
bool LoadPopupParts(HWND window)
{
    HMODULE pack = OpenMenuSheetPack();
    if (!pack)
        return false;
    Sheet.back = GetDibFromRawDataRes(pack, "MSBACK");
    Sheet.buttons = GetBitmapFromRawDataRes(pack, "MSBTNS");
    // The pack is closed before the results are tested, so it is also closed when a picture is
    // missing.
    CloseMenuSheetPack(pack);
    if (!Sheet.back || !Sheet.buttons)
        return false;
    Sheet.closeButton = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 680, 6, 20, 20,
                                        window, (HMENU)CLOSE_BUTTON, ProgramState.Instance, nullptr);
    Sheet.helpButton = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 656, 6, 20, 20,
                                       window, (HMENU)HELP_BUTTON, ProgramState.Instance, nullptr);
    return Sheet.closeButton && Sheet.helpButton;
}

// Returning -1 makes CreateWindowExA fail, and ShowMenuSheet then returns 0. The pages and rows
// must exist before LayOutButtons, which runs last.
LRESULT OnSheetCreate(HWND window, UINT, WPARAM, LPARAM)
{
    Sheet.window = window;
    Sheet.stripFont = MakeFont(14, 0);
    Sheet.titleFont = MakeFont(14, FW_HEAVY);
    Sheet.captionFont = MakeFont(13, FW_NORMAL);
    if (!Sheet.stripFont || !Sheet.titleFont || !Sheet.captionFont)
        return -1;
    MakePages();
    FillRowButtons();
    if (!Sheet.docked && !LoadPopupParts(window))
        return -1;
    // The sheet owns the strip, so Windows keeps the strip above it.
    Sheet.strip = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, kStripClass, "", WS_POPUP, 0, 0, 10, 10,
                                  window, nullptr, ProgramState.Instance, nullptr);
    if (!Sheet.strip)
        return -1;
    LayOutButtons();
    return 0;
}

LRESULT OnSheetPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // BeginPaint and EndPaint run even when nothing is drawn; without them the area would stay
    // invalid and WM_PAINT would keep coming.
    if (!Sheet.groupOpen) {
        RECT client;
        GetClientRect(window, &client);
        // The layers are put together off screen and copied in one step, so the overlapping parts
        // do not flicker.
        HDC mem = CreateCompatibleDC(dc);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
        HGDIOBJ old = SelectObject(mem, bitmap);
        if (Sheet.docked)
            PaintDockedSheet(mem, client);
        else
            PaintSheet(mem);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        // The bitmap has to leave the memory context before it can be deleted.
        SelectObject(mem, old);
        DeleteObject(bitmap);
        DeleteDC(mem);
    }
    EndPaint(window, &ps);
    return 0;
}

LRESULT OnSheetKeyDown(HWND window, UINT, WPARAM key, LPARAM)
{
    // The close is posted, not carried out here; the loop in ShowMenuSheet picks it up and
    // destroys the window after this handler has returned.
    if (key == VK_ESCAPE)
        PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT OnSheetMouseMove(HWND window, UINT, WPARAM, LPARAM lp)
{
    // The coordinates are signed: a low word of 0xFFFF is -1, not 65535.
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int hit = HitTest(pt);
    bool inactivePage = hit <= -3 && -3 - hit != Sheet.active;
    // Repaints and moves the strip only when the hit changes, not on each movement within one
    // button.
    if (hit != Sheet.hovered) {
        Sheet.hovered = hit;
        InvalidateRect(window, nullptr, FALSE);
        ShowStrip(hit);
    }
    // The hand marks what reacts to a click, the second hand the free area by which the pop-up can
    // be dragged; the front page and the free area of the docked form get the arrow.
    if (hit >= 0 || hit == -2 || inactivePage)
        SetCursor(ProgramState.Cursors[CUR_HANDCUR]);
    else if (hit == -1 && !Sheet.docked)
        SetCursor(ProgramState.Cursors[CUR_HANDCUR2]);
    else
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 0;
}

LRESULT OnSheetLButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int hit = HitTest(pt);
    if (hit <= -3) {
        PlaySoundEffect("pushbtn.wav");
        int page = -3 - hit;
        if (!Sheet.docked && page != Sheet.active) {
            Sheet.active = page;
            // Another page offers other buttons, so they are laid out anew; this also requests the
            // repaint that brings the page to the front.
            LayOutButtons();
        }
    } else if (hit >= 0 || hit == -2) {
        PlaySoundEffect("pushbtn.wav");
        // Sheet may be touched afterwards only on false. The strip, hidden for the pop-up, then
        // comes back, and the undocked sheet takes the focus again so that Escape reaches it.
        if (!RunGroupPopup(hit >= 0 ? Sheet.rows[hit].id : MENUSHEET_SETTINGS_BUTTON)) {
            ShowStrip(Sheet.hovered);
            if (!Sheet.docked)
                SetFocus(window);
        }
    } else if (!Sheet.docked) {
        DragSheet(window);
    }
    return 0;
}

LRESULT OnSheetRButtonDown(HWND window, UINT, WPARAM, LPARAM)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}

LRESULT OnSheetDrawItem(HWND, UINT, WPARAM, LPARAM lp)
{
    const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lp;
    if (dis->CtlType != ODT_BUTTON || !Sheet.buttons)
        return TRUE;
    HDC mem = CreateCompatibleDC(dis->hDC);
    HGDIOBJ old = SelectObject(mem, Sheet.buttons);
    // The bitmap is a grid of 20 x 20 pictures: help left, close right, the pressed state below. A
    // pressed close button is copied from 20, 20.
    int x = dis->CtlID == CLOSE_BUTTON ? 20 : 0, y = (dis->itemState & ODS_SELECTED) ? 20 : 0;
    BitBlt(dis->hDC, dis->rcItem.left, dis->rcItem.top, 20, 20, mem, x, y, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    return TRUE;
}

LRESULT OnSheetCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    if (HIWORD(wp) != BN_CLICKED)
        return 0;
    if (LOWORD(wp) == CLOSE_BUTTON) {
        PlaySoundEffect("pushbtn.wav");
        PostMessageA(window, WM_CLOSE, 0, 0);
    } else if (LOWORD(wp) == HELP_BUTTON) {
        PlaySoundEffect("pushbtn.wav");
        RunHelpCommand(Sheet.request->owner, IDM_MENU_SHEET_HELP, nullptr);
    }
    return 0;
}

// Also has to cope with a creation that stopped halfway, so the handles are tested before they are
// deleted.
LRESULT OnSheetDestroy(HWND, UINT, WPARAM, LPARAM)
{
    FreePtr(&Sheet.back);
    if (Sheet.buttons)
        DeleteObject(Sheet.buttons);
    for (HFONT f : { Sheet.stripFont, Sheet.titleFont, Sheet.captionFont })
        if (f)
            DeleteObject(f);
    for (SheetPage& p : Sheet.pages)
        FreePtr(&p.look);
    if (Sheet.strip && IsWindow(Sheet.strip))
        DestroyWindow(Sheet.strip);
    HWND owner = Sheet.request ? Sheet.request->owner : nullptr;
    const PopupMenuRequest* request = Sheet.request;
    // Everything is released before this reset, which would otherwise lose the handles. It also
    // clears Sheet.window, so IsMenuSheetOpen reports 0 from here on; the request is kept until
    // ShowMenuSheet ends.
    Sheet = SheetState{};
    Sheet.request = request;
    if (owner && IsWindow(owner))
        InvalidateRect(owner, nullptr, FALSE);
    return 0;
}

// WM_CLOSE has no entry because the loop in ShowMenuSheet catches it when it is posted to the
// sheet.
const WindowMessageEntry kSheetEntries[] = {
    { WM_CREATE, OnSheetCreate },           { WM_PAINT, OnSheetPaint },
    { WM_KEYDOWN, OnSheetKeyDown },         { WM_LBUTTONDOWN, OnSheetLButtonDown },
    { WM_RBUTTONDOWN, OnSheetRButtonDown }, { WM_MOUSEMOVE, OnSheetMouseMove },
    { WM_DRAWITEM, OnSheetDrawItem },       { WM_COMMAND, OnSheetCommand },
    { WM_DESTROY, OnSheetDestroy },
};
WINDOW_MESSAGE_TABLE(SheetMessageTable, kSheetEntries);

LRESULT CALLBACK SheetProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&SheetMessageTable, window, msg, wp, lp);
}

// Passes Escape and F1 on to the sheet's close and help, in case the strip receives the keys.
LRESULT CALLBACK StripProc(HWND strip, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_KEYDOWN) {
        if (wp == VK_ESCAPE && Sheet.window)
            PostMessageA(Sheet.window, WM_CLOSE, 0, 0);
        else if (wp == VK_F1 && Sheet.request)
            RunHelpCommand(Sheet.request->owner, IDM_MENU_SHEET_HELP, nullptr);
        return 0;
    }
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(strip, &ps);
        RECT r;
        GetClientRect(strip, &r);
        // Black fills the whole strip and the light yellow covers all but one pixel at each edge,
        // which leaves the frame.
        DrawRect(dc, r.left, r.top, r.right, r.bottom, RGB(0, 0, 0));
        DrawRect(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, 0xDFFFFF);
        HGDIOBJ old = SelectObject(dc, Sheet.stripFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        TextOutA(dc, 3, 2, Sheet.stripText, lstrlenA(Sheet.stripText));
        SelectObject(dc, old);
        EndPaint(strip, &ps);
        return 0;
    }
    // A click on the strip does not activate it, so the sheet keeps its activation.
    if (msg == WM_MOUSEACTIVATE)
        return MA_NOACTIVATE;
    return DefWindowProcA(strip, msg, wp, lp);
}

} // namespace

// Can be called again: a class that is already registered is left alone. The null brush means no
// background is erased, so the paint handlers have to fill their whole client area.
void RegisterMenuSheetClasses(void)
{
    WNDCLASSA wc = {};
    if (!GetClassInfoA(ProgramState.Instance, kSheetClass, &wc)) {
        wc = WNDCLASSA{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = SheetProc;
        wc.hInstance = ProgramState.Instance;
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = kSheetClass;
        RegisterClassA(&wc);
    }
    if (!GetClassInfoA(ProgramState.Instance, kStripClass, &wc)) {
        wc = WNDCLASSA{};
        wc.style = CS_SAVEBITS;
        wc.lpfnWndProc = StripProc;
        wc.hInstance = ProgramState.Instance;
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = kStripClass;
        RegisterClassA(&wc);
    }
}

// The button pictures outlive a single sheet, as OnSheetDestroy leaves them loaded. An open sheet
// still draws from these cells, so call this only after it has closed.
void FreeMenuSheet(void)
{
    FreeMenuSheetButtons();
}

int IsMenuSheetOpen(void)
{
    return Sheet.window && IsWindow(Sheet.window);
}

// The docked form: the tip widens when the longest row needs more room (staying inside the work
// area) and the sheet takes the bottom strip of three rows.
static void DockIntoTip(HWND tip, HWND sheet)
{
    // Nine buttons of 32 need 288 pixels; in a client area 250 wide the tip grows by 38.
    int s = Sheet.cell, need = Sheet.longestRow * s;
    RECT client, frame;
    GetClientRect(tip, &client);
    GetWindowRect(tip, &frame);
    if (need > client.right) {
        int grow = need - client.right;
        frame.right += grow;
        const RECT& work = ProgramState.WorkArea;
        if (frame.right > work.right) {
            int overflow = frame.right - work.right;
            // The widened tip moves left by just the part that sticks out at the right, so its
            // width is kept.
            OffsetRect(&frame, -overflow, 0);
        }
        SetWindowPos(tip, nullptr, frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        GetClientRect(tip, &client);
    }
    // The sheet is three cells and the top line high, 97 pixels for cells of 32, and covers the
    // full width of the tip even when the buttons need less.
    MoveWindow(sheet, 0, client.bottom - 3 * s - 1, max(need, (int)client.right), 3 * s + 1, FALSE);
    ShowWindow(tip, SW_SHOWNA);
}

// Returns 1 after the sheet has been shown and closed again, 0 when none could be shown. The call
// lasts as long as the sheet, because it runs its own message loop.
int ShowMenuSheet(const PopupMenuRequest* request, int docked)
{
    if (IsMenuSheetOpen() || !request || !request->menu)
        return 0;
    // If docking is asked for but there is no tip, the pop-up form is used.
    HWND tip = docked ? GetBalloonTipWindow() : nullptr;
    RegisterMenuSheetClasses();
    // The first picture stands for the whole set: the images are loaded once and reused by later
    // sheets.
    if (!MenuSheetPage1[0].largeIcon)
        LoadMenuSheetImages();
    if (!ProgramState.WorkArea.right)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &ProgramState.WorkArea, 0);
    // Cleared and filled before the window exists, because OnSheetCreate runs inside the creation
    // call and reads request, docked and cell.
    Sheet = SheetState{};
    Sheet.request = request;
    Sheet.hovered = -1;
    Sheet.docked = tip != nullptr;
    Sheet.cell = Sheet.docked && ProgramOptions.siconw > 0 ? ProgramOptions.siconw : CELL;
    HWND window;
    if (Sheet.docked) {
        window = CreateWindowExA(0, kSheetClass, "", WS_CHILD, 0, 0, 10, 10, tip, nullptr,
                                 ProgramState.Instance, nullptr);
    } else {
        POINT cursor;
        GetCursorPos(&cursor);
        const RECT& work = ProgramState.WorkArea;
        int x = cursor.x - SHEET_WIDTH / 2, y = cursor.y - SHEET_HEIGHT / 2;
        // With the cursor at x = 1000 and a work area ending at 1280, 1000 + 353 is too far, so x
        // becomes 1280 - 706 = 574. The left and top limits come last and win if the work area is
        // smaller than the sheet.
        if (cursor.x + SHEET_WIDTH / 2 >= work.right)
            x = work.right - SHEET_WIDTH;
        if (cursor.y + SHEET_HEIGHT / 2 >= work.bottom)
            y = work.bottom - SHEET_HEIGHT;
        if (x < work.left)
            x = work.left;
        if (y < work.top)
            y = work.top;
        window = CreateWindowExA(WS_EX_TOOLWINDOW, kSheetClass, "", WS_POPUP, x, y, SHEET_WIDTH, SHEET_HEIGHT,
                                 request->owner, nullptr, ProgramState.Instance, nullptr);
    }
    if (!window) {
        Sheet = SheetState{};
        return 0;
    }
    if (Sheet.docked) {
        DockIntoTip(tip, window);
        ShowWindow(window, SW_SHOWNA);
    } else {
        ShowWindow(window, SW_SHOW);
        SetFocus(window);
    }
    // Kept in a local variable because Sheet.docked is reset as soon as the window is destroyed.
    bool hooked = Sheet.docked != 0;
    MSG msg;
    // The window itself is the end condition, since a chosen command, a close message or the
    // closing of the tip can each destroy it while a message is handled.
    while (IsWindow(window)) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0)
                PostQuitMessage((int)msg.wParam);
            DestroyWindow(window);
            break;
        }
        if (hooked && !Sheet.groupOpen) {
            BalloonHelpMessageHook(&msg); // it may close the tip, and the sheet with it
            // no mouse message comes while the cursor is away from the program's windows, so the
            // tip's own ticks look where the cursor went
            if (msg.message == WM_TIMER)
                CheckBalloonTipCursor();
        }
        if (msg.message == WM_CLOSE && msg.hwnd == window) {
            DestroyWindow(window);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    Sheet.request = nullptr;
    return 1;
}
