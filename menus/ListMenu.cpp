// The list-style menu: one level of a menu tree at a time as a small window with an icon-led list,
// a title tab and back / close-all buttons on sub-levels. A sub-menu opens the next level in a nested
// call while this one hides; the chosen command is posted to the owner.
#include "MenuStyles.h"
#include "Menus.h"
#include "MenuStringIds.h"
#include "CommandIds.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include <commctrl.h>
#include <algorithm>
#include <initializer_list>

using std::max;
using std::min;

namespace {

// Draws a menu as chained popup windows, one per level, each with a nested message loop in
// ShowListMenuEx. ShowListMenu clears older levels and opens the root; choosing a sub-menu makes
// OpenSubLevel call ShowListMenuEx again from inside the first loop. A level keeps its state in
// window properties, and its list rows match menu positions one to one. Closing works by
// destroying the window, which ends its loop; MyMenu_Quit set on the caller tells the returning
// calls to close the levels behind it instead of showing them again.
const char kLevelClass[] = "PLOV_MENUEX_WND";
const char kTitleClass[] = "PLOV_MENUEXTITLE_WND";

enum {
    LIST_ID = 2001,
    CLOSE_BUTTON_ID = 2011, // back at a sub-level
    CLOSE_ALL_BUTTON_ID = 2012,
    CMD_CLOSE_LEVEL = 1025,
    CMD_CLOSE_CHAIN = 1026,
    CMD_CLOSE_LEVEL2 = 1027,
    BUTTON_SIZE = 22,
};

// Handed to WM_CREATE through lpCreateParams. The record and the title text are kept by pointer,
// and both live on the stack of calls that do not return before the level is gone. A null caller
// marks the root level.
struct ListMenuCreateRecord {
    HMENU menu;
    HWND owner;
    HMENU parentMenu;
    HWND caller;
    const char* title;
};

HWND ReplacedCaller; // the level that is hidden behind a sub-level being opened

HANDLE Prop(HWND w, const char* name)
{
    return w ? GetPropA(w, name) : nullptr;
}
HWND PropWindow(HWND w, const char* name)
{
    return (HWND)Prop(w, name);
}
HMENU LevelMenu(HWND w)
{
    return (HMENU)Prop(w, "MyMenu_hMenu");
}
HWND LevelList(HWND w)
{
    return PropWindow(w, "MyMenu_hwndListBox");
}
// Null at the root level, which is how the code tells the root from a sub-level.
HWND LevelCaller(HWND w)
{
    return PropWindow(w, "MyMenu_hCallWnd");
}

// Removed from the level in OnListMenuDestroy. A property added to a level has to be listed here
// as well, because Windows expects a window's properties to be gone before it is destroyed.
const char* const kLevelProps[] = {
    "MyMenu_Quit",     "MyMenu_loop",     "MyMenu_hMenu",        "MyMenu_hPWnd",       "MyMenu_hPMenu",
    "MyMenu_hCallWnd", "MyMenu_title",    "MyMenu_menuex",       "MyMenu_hwndListBox", "MyMenu_hCursor",
    "MyMenu_hBackBmp", "MyMenu_hLogoBmp", "MyMenu_hwndCloseBtn", "MyMenu_hwndTitle",   "MyMenu_hwndTooltip",
};

// One menu position as the drawing, measuring and choosing code needs it. It is read afresh from
// the menu at each use, so a changed item state shows at the next paint.
struct MenuItemFacts {
    bool separator, disabled, checked, bitmap;
    int id;     // command id, or the text id of a sub-menu header
    int recent; // recent-entry marker
    HMENU submenu;
    HBITMAP picture;
};

MenuItemFacts ReadMenuItem(HMENU menu, int pos)
{
    MenuItemFacts f = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_BITMAP;
    char text[4];
    info.dwTypeData = text;
    info.cch = sizeof(text);
    // A position that cannot be read passes for a separator, so it is neither chosen nor counted
    // as recent. OnListMenuMeasureItem relies on this when it looks one past the last item.
    if (!menu || !GetMenuItemInfoA(menu, (UINT)pos, TRUE, &info)) {
        f.separator = true;
        return f;
    }
    f.separator = (info.fType & MFT_SEPARATOR) != 0;
    f.disabled = (info.fState & (MFS_GRAYED | MFS_DISABLED)) != 0;
    f.checked = (info.fState & MFS_CHECKED) != 0;
    f.submenu = info.hSubMenu;
    f.bitmap = (info.fType & MFT_BITMAP) != 0 || info.hbmpItem;
    f.picture = info.hbmpItem ? info.hbmpItem : nullptr;
    // An item added with MF_BITMAP keeps its handle in dwTypeData, which the flags above do not
    // return; it takes a second query with MIIM_TYPE, which cannot be combined with them.
    if (info.fType & MFT_BITMAP) {
        MENUITEMINFOA raw = {};
        raw.cbSize = sizeof(raw);
        raw.fMask = MIIM_TYPE;
        if (GetMenuItemInfoA(menu, (UINT)pos, TRUE, &raw))
            f.picture = (HBITMAP)raw.dwTypeData;
    }
    f.id = f.submenu ? MenuItemDataId(info.dwItemData) : (int)info.wID;
    f.recent = (info.fType & MFT_OWNERDRAW) ? MenuItemDataRecent(info.dwItemData) : 0;
    if (f.submenu && (info.dwItemData & 0xFFFF) == MENUITEM_HEADER)
        f.recent = 0;
    return f;
}

// Looks one level deep: an enabled sub-menu header counts even if what it opens is greyed
// throughout. An invalid menu has a count of -1 and so gives false.
bool HasEnabledItem(HMENU menu)
{
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        MenuItemFacts f = ReadMenuItem(menu, i);
        if (!f.separator && !f.disabled)
            return true;
    }
    return false;
}

SIZE TextExtent(const char* text, int weight)
{
    SIZE size = { 0, 0 };
    HDC dc = GetDC(nullptr);
    HFONT font = CreateMenuFont(weight);
    HGDIOBJ old = SelectObject(dc, font);
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    SelectObject(dc, old);
    DeleteObject(font);
    ReleaseDC(nullptr, dc);
    return size;
}

SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP bm = {};
    SIZE size = { 0, 0 };
    if (bitmap && GetObjectA(bitmap, sizeof(bm), &bm)) {
        size.cx = bm.bmWidth;
        size.cy = bm.bmHeight;
    }
    return size;
}

void TileBitmap(HDC dc, const RECT& r, HBITMAP bitmap, COLORREF fallback)
{
    SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) {
        HBRUSH brush = CreateSolidBrush(fallback);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    // Tiles at the right and bottom edge are cut to what is left: a 64-pixel bitmap over a width
    // of 150 gives columns of 64, 64 and 22.
    for (int y = r.top; y < r.bottom; y += size.cy)
        for (int x = r.left; x < r.right; x += size.cx)
            BitBlt(dc, x, y, min((int)size.cx, (int)(r.right - x)), min((int)size.cy, (int)(r.bottom - y)),
                   mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

void StretchBitmap(HDC dc, const RECT& r, HBITMAP bitmap, COLORREF fallback)
{
    SIZE size = BitmapSize(bitmap);
    if (size.cx <= 0 || size.cy <= 0) {
        HBRUSH brush = CreateSolidBrush(fallback);
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        return;
    }
    HDC mem = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(mem, bitmap);
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, size.cx, size.cy, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
}

// An icon bitmap at (x, y) in s x s with its top-right pixel (or black) as the transparent colour.
void DrawIcon(HDC dc, int x, int y, int s, HBITMAP icon, bool blackKey)
{
    SIZE size = BitmapSize(icon);
    if (size.cx <= 0)
        return;
    COLORREF key = RGB(0, 0, 0);
    if (!blackKey) {
        // The corner pixel is read through a DC. The icon is deselected before MyBitBlt gets it,
        // since a bitmap can be in one DC at a time.
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, icon);
        key = GetPixel(mem, size.cx - 1, 0);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    MyBitBlt(dc, x, y, s, s, icon, 0, 0, size.cx, size.cy, 100, key);
}

HBITMAP LoadMenuBitmap(const char* name)
{
    return LoadBitmapA(ProgramState.Instance, name);
}

// The item icon of a command: one for all plug-ins, tools and destinations, by id otherwise.
HBITMAP LoadItemIcon(int id, bool disabled)
{
    int iconId = id;
    if (id >= IDM_PLUGIN_FIRST && id <= IDM_PLUGIN_LAST)
        iconId = IDM_PLUGIN_FIRST;
    else if (id >= IDM_VIEWER_PROGRAM_FIRST && id <= IDM_VIEWER_PROGRAM_LAST)
        iconId = IDM_VIEWER_PROGRAM_FIRST;
    else if (id >= IDM_MOBILE_DESTINATION_FIRST && id <= IDM_MOBILE_DESTINATION_LAST)
        iconId = IDM_MOBILE_DESTINATION_FIRST;
    // A greyed icon has the number of the normal one plus 3000. If there is none, or the id is not
    // positive, the default icon stands in; either way the caller deletes the result.
    HBITMAP icon = iconId > 0
                       ? LoadBitmapA(ProgramState.Instance, MAKEINTRESOURCEA(iconId + (disabled ? 3000 : 0)))
                       : nullptr;
    return icon ? icon : LoadMenuBitmap(disabled ? "MICOND_DEF" : "MICONE_DEF");
}

void DestroyAllLevels(void)
{
    // the whole chain of this process; a level of another process ends the search
    for (int guard = 0; guard < 64; guard++) {
        // Destroying a level makes the next search find another one, until none is left; the guard
        // stops after 64 rounds. The message loop of a destroyed level ends when control returns
        // to it.
        HWND level = FindWindowA(kLevelClass, nullptr);
        if (!level)
            return;
        DWORD pid = 0;
        GetWindowThreadProcessId(level, &pid);
        // Leaving instead of skipping is needed here: the same search would find the same foreign
        // window again.
        if (pid != GetCurrentProcessId() || !DestroyWindow(level))
            return;
    }
}

// Click, Return and Right come through here as a made-up double-click of the list. It is posted,
// so a choice that destroys the level runs after the current handler has finished.
void PostChosen(HWND level)
{
    PostMessageA(level, WM_COMMAND, MAKEWPARAM(LIST_ID, LBN_DBLCLK), (LPARAM)LevelList(level));
}

// Up and Down skip separators and stop at the ends; Right opens a sub-menu; Left closes a sub-level.
void OnListMenuKey(HWND level, WPARAM key)
{
    HWND list = LevelList(level);
    HMENU menu = LevelMenu(level);
    int count = GetMenuItemCount(menu);
    int sel = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    switch (key) {
    case VK_UP:
        // List index and menu position are the same number, so the menu is asked about the row
        // directly. With no selection sel is -1: Up then finds nothing and Down starts at row 0.
        for (int i = sel - 1; i >= 0; i--)
            if (!ReadMenuItem(menu, i).separator) {
                SendMessageA(list, LB_SETCURSEL, (WPARAM)i, 0);
                break;
            }
        break;
    case VK_DOWN:
        for (int i = sel + 1; i < count; i++)
            if (!ReadMenuItem(menu, i).separator) {
                SendMessageA(list, LB_SETCURSEL, (WPARAM)i, 0);
                break;
            }
        break;
    case VK_RIGHT:
        if (sel >= 0 && ReadMenuItem(menu, sel).submenu)
            PostChosen(level);
        break;
    case VK_LEFT:
        if (LevelCaller(level))
            DestroyWindow(level);
        break;
    default: break;
    }
}

void DrawDoubleEdgeRect(HDC dc, RECT r, bool sunken)
{
    UINT edge = sunken ? BDR_SUNKENINNER : BDR_RAISEDINNER;
    DrawEdge(dc, &r, edge, BF_RECT);
    InflateRect(&r, -1, -1);
    DrawEdge(dc, &r, edge, BF_RECT);
}

// Drags a window with the cursor until the button is released.
void DragWithCursor(HWND window)
{
    // Positions are worked out from the starting point, not from the last move, so no error adds
    // up: a window at 100 whose cursor went from 300 to 340 lands at 140.
    POINT start;
    GetCursorPos(&start);
    RECT a;
    GetWindowRect(window, &a);
    SetCapture(window);
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // This loop took WM_QUIT off the queue, so it is put back for the loops outside.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN || GetCapture() != window)
            break;
        if (msg.message == WM_MOUSEMOVE) {
            POINT now;
            GetCursorPos(&now);
            int dx = now.x - start.x, dy = now.y - start.y;
            SetWindowPos(window, nullptr, a.left + dx, a.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            continue;
        }
        if (msg.message == WM_PAINT ||
            (msg.message != WM_MOUSEMOVE && (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST)))
            DispatchMessageA(&msg);
    }
    ReleaseCapture();
}

// ---- Laying a level out

struct LevelSize {
    int width, height;
};

LevelSize RequiredSize(HWND level, bool subLevel, int logoWidth)
{
    HMENU menu = LevelMenu(level);
    HWND list = LevelList(level);
    // The least width leaves room for the strip above the list: the two buttons of a sub-level, or
    // the logo beside the close button.
    LevelSize need = { subLevel ? 46 : logoWidth + 24, 0 };
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        need.height += (int)SendMessageA(list, LB_GETITEMHEIGHT, (WPARAM)i, 0);
        MenuItemFacts f = ReadMenuItem(menu, i);
        if (f.separator)
            continue;
        char text[520];
        MenuCommandText(f.id, 0, text, sizeof(text));
        SIZE size = TextExtent(text, 0);
        // The allowance is two icons, the item's and the arrow's, plus 6: 2 x 16 + 6 = 38 or 2 x
        // 32 + 6 = 70. A text 120 wide and 16 high asks for 158, one as wide but 20 high for 190.
        int width = size.cx + (size.cy <= 16 ? 38 : 70);
        if (width > need.width)
            need.width = width;
    }
    return need;
}

// Needs the list filled, because the height is the sum of its row heights. A list over 90 percent
// of the screen is cut to that; otherwise it is centred on x, starts a quarter of its height above
// y, and is then moved if it crosses the 5 percent margins.
void LayOutLevel(HWND level, int x, int y, bool subLevel, HBITMAP logo)
{
    SIZE logoSize = BitmapSize(logo);
    LevelSize need = RequiredSize(level, subLevel, logoSize.cx);
    int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
    POINT cursor;
    GetCursorPos(&cursor);
    int width = need.width, height = need.height, left, top;
    bool scroll = false;
    if (need.width > cx * 90 / 100) {
        width = cx * 90 / 100;
        left = min(cx * 5 / 100, x);
    } else {
        left = x - need.width / 2;
        if (left < cx * 5 / 100)
            left = min(cx * 5 / 100, x);
        if (left + need.width > cx * 95 / 100)
            left = max(cx, (int)cursor.x) - need.width;
    }
    if (need.height > cy * 90 / 100) {
        height = cy * 90 / 100;
        top = min(cy * 5 / 100, y);
        scroll = true;
        width += GetSystemMetrics(SM_CXVSCROLL);
    } else {
        top = y - need.height / 4;
        if (top < cy * 5 / 100)
            top = min(cy * 5 / 100, y);
        // With cy 700, y 650 and a height of 400 the top starts at 550 and the list would end at
        // 950, past 665; the top becomes 665 - 400 = 265. A cursor lower than that line serves as
        // the bottom edge instead.
        if (top + need.height > cy * 95 / 100)
            top = max(cy * 95 / 100, (int)cursor.y) - need.height;
    }
    int strip = max((int)logoSize.cy, (int)BUTTON_SIZE) + 9;
    // The rules above place the list, not the window's border and button strip around it: near the
    // screen's right or bottom edge those would pass it, so the whole window is moved back on.
    int outerLeft = left - 4, outerTop = top - 4, outerWidth = width + 8, outerHeight = height + 8 + strip;
    // The min pulls the window back from the far edge and the max is applied last, so a window
    // larger than the screen starts at 0 and keeps its button strip in view.
    outerLeft = max(0, min(outerLeft, GetSystemMetrics(SM_CXSCREEN) - outerWidth));
    outerTop = max(0, min(outerTop, GetSystemMetrics(SM_CYSCREEN) - outerHeight));
    MoveWindow(level, outerLeft, outerTop, outerWidth, outerHeight, FALSE);
    HWND list = LevelList(level);
    if (scroll) {
        // A frame style changed after creation needs SWP_FRAMECHANGED to take effect.
        // OnListMenuSetCursor also reads WS_VSCROLL to learn whether the list scrolls.
        SetWindowLongPtrA(list, GWL_STYLE, GetWindowLongPtrA(list, GWL_STYLE) | WS_VSCROLL);
        SetWindowPos(list, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    RECT client;
    GetClientRect(level, &client);
    // Takes off what was added around the list above: with a logo no taller than the buttons the
    // strip is 22 + 9 = 31, so a list of 200 sits in a window of 239 and gets its 200 back.
    MoveWindow(list, 4, 28, client.right - 8, client.bottom - 8 - strip, FALSE);
}

HWND CreateButton(HWND level, const char* caption, int id, int x)
{
    return CreateWindowExA(0, "BUTTON", caption,
                           WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | BS_CENTER | BS_VCENTER, x, 4, BUTTON_SIZE,
                           BUTTON_SIZE, level, (HMENU)(INT_PTR)id, ProgramState.Instance, nullptr);
}

// Runs after the list is placed and the back and close-all buttons exist, because it moves them to
// make room. The tab is sized for the heavy font it is painted with, plus 5 pixels on each side.
void CreateTitle(HWND level, const char* title)
{
    char text[520];
    lstrcpynA(text, title ? title : LoadMyString(ProgramState.Instance, STR_LIST_MENU_NO_TITLE),
              sizeof(text));
    SIZE size = TextExtent(text, FW_HEAVY);
    HWND list = LevelList(level);
    RECT listRect, levelRect;
    GetWindowRect(list, &listRect);
    GetWindowRect(level, &levelRect);
    int w = size.cx + 10, h = size.cy + 10;
    int titleTop = listRect.top - 4 - h;
    // The tab would stick out at the top, so the level grows upward and the list moves down. With
    // the level at 100, the list at 128 and a tab 26 high, titleTop is 98; the level goes to 95,
    // the list to 131 and the tab to 101, ending 4 pixels above the list.
    if (titleTop < levelRect.top + 3) {
        int shift = levelRect.top - titleTop + 1;
        int newTop = titleTop - 3;
        MoveWindow(level, levelRect.left, newTop, levelRect.right - levelRect.left,
                   levelRect.bottom - titleTop, FALSE);
        POINT at = { listRect.left, listRect.top + shift };
        ScreenToClient(level, &at);
        MoveWindow(list, at.x, at.y, listRect.right - listRect.left, listRect.bottom - listRect.top, FALSE);
        GetWindowRect(list, &listRect);
        titleTop = listRect.top - 4 - h;
    }
    HWND back = PropWindow(level, "MyMenu_hwndCloseBtn");
    RECT backRect;
    GetWindowRect(back, &backRect);
    // How far the tab, with a gap of 2, would run under the back button. List at 104, tab 150
    // wide, button at 240: 104 + 150 + 2 - 240 = 16, so level and list widen by 16 and both
    // buttons move right by 16.
    int shortfall = (listRect.left + w + 2) - backRect.left;
    if (shortfall > 0) {
        GetWindowRect(level, &levelRect);
        SetWindowPos(level, nullptr, 0, 0, levelRect.right - levelRect.left + shortfall,
                     levelRect.bottom - levelRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(list, nullptr, 0, 0, listRect.right - listRect.left + shortfall,
                     listRect.bottom - listRect.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        for (HWND b : { back, PropWindow(back, "MyMenu_CloseBtn_hCloseAllBtn") }) {
            RECT r;
            GetWindowRect(b, &r);
            POINT p = { r.left + shortfall, r.top };
            ScreenToClient(level, &p);
            SetWindowPos(b, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The tab lies inside the level's window, so it is a child of it: it then shows, hides and moves
    // with its level and stays above it on every display.
    POINT at = { listRect.left, titleTop };
    ScreenToClient(level, &at);
    HWND titleWindow = CreateWindowExA(0, kTitleClass, text, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, at.x,
                                       at.y, w, h, level, nullptr, ProgramState.Instance, nullptr);
    if (!titleWindow)
        return;
    SetPropA(titleWindow, "MyMenu_Title_hPWnd", level);
    SetPropA(titleWindow, "MyMenu_Title_title", (HANDLE)Prop(level, "MyMenu_title"));
    SetPropA(level, "MyMenu_hwndTitle", titleWindow);
}

void AddTooltip(HWND tooltip, HWND level, HWND button, int textId)
{
    if (!tooltip || !button)
        return;
    static char text[4][128];
    static int slot;
    char* t = text[slot++ % 4];
    lstrcpynA(t, LoadMyString(ProgramState.Instance, textId), 128);
    TOOLINFOA info = {};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = level;
    info.uId = (UINT_PTR)button;
    info.lpszText = t;
    SendMessageA(tooltip, TTM_ADDTOOLA, 0, (LPARAM)&info);
}

// ---- The level window

LRESULT OnListMenuCreate(HWND level, UINT, WPARAM, LPARAM lp)
{
    const CREATESTRUCTA* cs = (const CREATESTRUCTA*)lp;
    const ListMenuCreateRecord* rec = (const ListMenuCreateRecord*)cs->lpCreateParams;
    // Comes first because handlers that run during the rest of the creation, such as measuring,
    // read these properties. Returning -1 makes CreateWindowExA fail, and ShowListMenuEx then
    // falls back to a system menu.
    bool ok =
        SetPropA(level, "MyMenu_loop", (HANDLE)1) && SetPropA(level, "MyMenu_hMenu", rec->menu) &&
        SetPropA(level, "MyMenu_hPWnd", rec->owner) && SetPropA(level, "MyMenu_hPMenu", rec->parentMenu) &&
        SetPropA(level, "MyMenu_hCallWnd", rec->caller) &&
        SetPropA(level, "MyMenu_title", (HANDLE)rec->title) && SetPropA(level, "MyMenu_menuex", (HANDLE)rec);
    if (!ok || !rec->menu || !IsMenu(rec->menu))
        return -1;
    HWND list =
        CreateWindowExA(0, "LISTBOX", "",
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | LBS_HASSTRINGS |
                            LBS_OWNERDRAWVARIABLE | LBS_NOTIFY,
                        4, 28, 10, 10, level, (HMENU)(INT_PTR)LIST_ID, ProgramState.Instance, nullptr);
    if (!list || !SetPropA(level, "MyMenu_hwndListBox", list))
        return -1;
    HINSTANCE ownerModule = rec->owner ? (HINSTANCE)GetWindowLongPtrA(rec->owner, GWLP_HINSTANCE) : nullptr;
    HCURSOR hand = LoadCursorA(ownerModule ? ownerModule : ProgramState.Instance, "HANDCUR");
    SetPropA(level, "MyMenu_hCursor", hand);
    int count = GetMenuItemCount(rec->menu);
    // The rows are empty: they stand for menu positions, and the text is fetched from the menu
    // when a row is measured or drawn. Adding a row sends WM_MEASUREITEM at once, so the menu
    // property has to be set before.
    for (int i = 0; i < count; i++)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM) "");
    if ((int)SendMessageA(list, LB_GETCOUNT, 0, 0) != count)
        return -1;
    HBITMAP back = LoadMenuBitmap("MBMP_BKGND"), logo = LoadMenuBitmap("MBMP_LOGO");
    // Stored before the check, so that OnListMenuDestroy frees the one that loaded if the other
    // did not.
    SetPropA(level, "MyMenu_hBackBmp", back);
    SetPropA(level, "MyMenu_hLogoBmp", logo);
    if (!back || !logo)
        return -1;
    bool sub = rec->caller != nullptr;
    LayOutLevel(level, cs->x, cs->y, sub, logo);
    RECT client;
    GetClientRect(level, &client);
    HWND close, closeAll = nullptr;
    if (sub) {
        char caption[64];
        lstrcpynA(caption, LoadMyString(ProgramState.Instance, STR_LIST_MENU_BACK), sizeof(caption));
        // With a client width of 200, back takes 152 to 174 and close-all 174 to 196, which leaves
        // the 4-pixel border.
        close = CreateButton(level, caption, CLOSE_BUTTON_ID, client.right - 48);
        closeAll = CreateButton(level, "CLOSEALL", CLOSE_ALL_BUTTON_ID, client.right - 26);
        SetPropA(close, "MyMenu_CloseBtn_hCloseAllBtn", closeAll);
    } else {
        close = CreateButton(level, "CLOSE", CLOSE_BUTTON_ID, client.right - 26);
    }
    // Has to be set before CreateTitle, which looks both buttons up through it.
    SetPropA(level, "MyMenu_hwndCloseBtn", close);
    if (sub)
        CreateTitle(level, rec->title);
    InitCommonControls();
    HWND tooltip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, level, nullptr,
                                   ProgramState.Instance, nullptr);
    SetPropA(level, "MyMenu_hwndTooltip", tooltip);
    AddTooltip(tooltip, level, close, sub ? STR_LIST_MENU_BACK_TIP : STR_LIST_MENU_CLOSE_TIP);
    AddTooltip(tooltip, level, closeAll, STR_LIST_MENU_CLOSE_TIP);
    SetFocus(list);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    return 0;
}

// The title tab shown above the level's other children.
void RaiseTitle(HWND level)
{
    HWND title = PropWindow(level, "MyMenu_hwndTitle");
    if (title)
        SetWindowPos(title, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT OnListMenuActivate(HWND level, UINT, WPARAM wp, LPARAM lp)
{
    // Hiding a level also deactivates it, so the visibility test keeps a level that made way for a
    // sub-level from closing the whole chain.
    if (LOWORD(wp) == WA_INACTIVE && (HWND)lp != PropWindow(level, "MyMenu_hwndTitle") &&
        IsWindowVisible(level))
        DestroyAllLevels(); // a click elsewhere closes the chain
    return 0;
}

LRESULT OnListMenuParentNotify(HWND level, UINT, WPARAM wp, LPARAM lp)
{
    // Windows reports a press on a child here, with the point in the level's client coordinates.
    // That makes one click enough: hovering has selected the row, and the press chooses it if it
    // lies inside.
    HWND list = LevelList(level);
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (LOWORD(wp) == WM_LBUTTONDOWN) {
        RECT r;
        int sel = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
        if (sel >= 0 && SendMessageA(list, LB_GETITEMRECT, (WPARAM)sel, (LPARAM)&r) != LB_ERR) {
            MapWindowPoints(list, level, (POINT*)&r, 2);
            if (PtInRect(&r, pt))
                PostChosen(level);
        }
    } else if (LOWORD(wp) == WM_RBUTTONDOWN) {
        // Posted, since the child that reports the press is still handling it and is destroyed
        // with the level.
        PostMessageA(level, WM_COMMAND, CMD_CLOSE_LEVEL, 0);
    }
    return 0;
}

void OpenSubLevel(HWND level, const MenuItemFacts& item)
{
    char title[520];
    MenuCommandText(item.id, item.recent, title, sizeof(title));
    POINT cursor;
    GetCursorPos(&cursor);
    HWND owner = PropWindow(level, "MyMenu_hPWnd");
    // Does not return until the sub-level is closed, so title may live on this stack. The owner is
    // passed on unchanged, so a command chosen further down goes to the same window.
    ShowListMenuEx(item.submenu, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, owner, nullptr, LevelMenu(level),
                   level, title);
    // The level itself may be gone by now, hence IsWindow first. The mark travels outward: a
    // choice in the third level marks the second, which marks the root here before closing, and
    // the root closes when its own call returns.
    if (IsWindow(level) && Prop(level, "MyMenu_Quit")) {
        HWND caller = LevelCaller(level);
        if (caller)
            SetPropA(caller, "MyMenu_Quit", (HANDLE)1);
        DestroyWindow(level);
    }
}

void ChooseSelected(HWND level)
{
    HWND list = LevelList(level);
    HMENU menu = LevelMenu(level);
    int sel = (int)SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (sel < 0)
        return;
    if (sel >= GetMenuItemCount(menu)) {
        DestroyWindow(level);
        return;
    }
    MenuItemFacts item = ReadMenuItem(menu, sel);
    if (item.submenu) {
        if (!item.disabled && HasEnabledItem(item.submenu))
            OpenSubLevel(level, item);
        return;
    }
    int id = (int)GetMenuItemID(menu, sel);
    if (id == 0 || id == -1 || item.disabled || item.separator)
        return;
    // Hidden before the command goes out: OnListMenuActivate ignores an invisible level, so the
    // loss of activation does not tear the chain down in the middle of this.
    ShowWindow(level, SW_HIDE);
    HWND title = PropWindow(level, "MyMenu_hwndTitle");
    if (title)
        ShowWindow(title, SW_HIDE);
    if (id == IDM_EXIT_PROGRAM)
        RemovePropA(level, "MyMenu_loop");
    // Posting returns at once, so the levels close without waiting for the command to be carried
    // out.
    PostMessageA(PropWindow(level, "MyMenu_hPWnd"), WM_COMMAND, (WPARAM)id, 0);
    HWND caller = LevelCaller(level);
    if (caller)
        SetPropA(caller, "MyMenu_Quit", (HANDLE)1);
    DestroyWindow(level);
}

LRESULT OnListMenuCommand(HWND level, UINT, WPARAM wp, LPARAM lp)
{
    int id = LOWORD(wp), code = HIWORD(wp);
    if (lp == 0 && (id == CMD_CLOSE_LEVEL || id == CMD_CLOSE_LEVEL2)) {
        DestroyWindow(level);
    } else if (lp == 0 && id == CMD_CLOSE_CHAIN) {
        PostMessageA(level, WM_COMMAND, CMD_CLOSE_LEVEL, 0);
        if (LevelCaller(level))
            PostMessageA(LevelCaller(level), WM_COMMAND, CMD_CLOSE_CHAIN, 0);
    } else if (id == CLOSE_BUTTON_ID && code == BN_CLICKED) {
        PostMessageA(level, WM_COMMAND, CMD_CLOSE_LEVEL, 0);
    } else if (id == CLOSE_ALL_BUTTON_ID && code == BN_CLICKED) {
        // One mark is enough for the whole chain, as OpenSubLevel carries it on from caller to
        // caller.
        if (LevelCaller(level))
            SetPropA(LevelCaller(level), "MyMenu_Quit", (HANDLE)1);
        PostMessageA(level, WM_COMMAND, CMD_CLOSE_LEVEL, 0);
    } else if (id == LIST_ID && code == LBN_DBLCLK) {
        ChooseSelected(level);
    }
    return 0;
}

LRESULT OnListMenuMeasureItem(HWND level, UINT, WPARAM, LPARAM lp)
{
    MEASUREITEMSTRUCT* mis = (MEASUREITEMSTRUCT*)lp;
    if (mis->CtlType != ODT_LISTBOX)
        return TRUE;
    HMENU menu = LevelMenu(level);
    MenuItemFacts item = ReadMenuItem(menu, (int)mis->itemID);
    if (item.separator) {
        // A separator above recent entries is taller; after the last item the look-ahead finds no
        // recent entry and gives 3.
        bool nextRecent = ReadMenuItem(menu, (int)mis->itemID + 1).recent != 0;
        mis->itemHeight = nextRecent ? 6 : 3;
        return TRUE;
    }
    char text[520];
    MenuCommandText(item.id, item.recent, text, sizeof(text));
    // Heavy, because the selected row is drawn so; a blank replaces empty text so that the row
    // gets a height.
    SIZE size = TextExtent(text[0] ? text : " ", FW_HEAVY);
    int s = size.cy <= 16 ? 16 : 32;
    // Text 16 high gives max(18, 19) + 4 = 23, text 20 high max(22, 35) + 4 = 39. DrawListItem
    // takes the icon size back from the row height with its limit at 32, so small rows must stay
    // below it.
    mis->itemHeight = (UINT)(max((int)size.cy + 2, s + 3) + 4);
    return TRUE;
}

void DrawListItem(HWND level, const DRAWITEMSTRUCT* dis)
{
    if ((int)dis->itemID < 0)
        return;
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    int height = r.bottom - r.top;
    int s = height < 32 ? 16 : 32;
    bool selected = (dis->itemState & ODS_SELECTED) != 0;
    MenuItemFacts item = ReadMenuItem(LevelMenu(level), (int)dis->itemID);
    if (item.bitmap && item.picture) {
        StretchBitmap(dc, r, item.picture, RGB(192, 192, 192));
        if (item.checked) {
            HBITMAP check = LoadMenuBitmap("MICON_CHECK");
            RECT c = r;
            InflateRect(&c, -1, -1);
            if (selected)
                OffsetRect(&c, 1, 1);
            if (check) {
                SIZE size = BitmapSize(check);
                HDC mem = CreateCompatibleDC(dc);
                HGDIOBJ old = SelectObject(mem, check);
                COLORREF key = GetPixel(mem, size.cx - 1, 0);
                SelectObject(mem, old);
                DeleteDC(mem);
                MyBitBlt(dc, c.left, c.top, c.right - c.left, c.bottom - c.top, check, 0, 0, size.cx, size.cy,
                         100, key);
                DeleteObject(check);
            }
        }
        DrawDoubleEdgeRect(dc, r, selected);
        return;
    }
    if (item.separator) {
        StretchBitmap(dc, r, (HBITMAP)Prop(level, "MyMenu_hBackBmp"), RGB(0, 0, 0));
        return;
    }
    HBITMAP face = LoadMenuBitmap("MBMP_BKBTN");
    StretchBitmap(dc, r, face, RGB(192, 192, 192));
    if (face)
        DeleteObject(face);
    char text[520];
    MenuCommandText(item.id, item.recent, text, sizeof(text));
    bool disabled = item.disabled;
    bool heavy = selected && !disabled;
    if (!disabled && item.recent) {
        char inner[512];
        // Copied first, since wsprintfA must not read from the buffer it writes. At most 511
        // characters and two brackets fit into the 520.
        lstrcpynA(inner, text, sizeof(inner));
        wsprintfA(text, "<%s>", inner);
    }
    DrawDoubleEdgeRect(dc, r, selected || disabled);
    COLORREF colour;
    // The order decides: a greyed destructive command is grey, and a destructive recent one is
    // red.
    if (disabled)
        colour = GetSysColor(COLOR_GRAYTEXT);
    else if (IsDestructiveCommand(item.id))
        colour = RGB(255, 0, 0);
    else if (item.recent)
        colour = 0x600060;
    else
        colour = GetSysColor(heavy ? COLOR_BTNTEXT : COLOR_MENUTEXT);
    HFONT font = CreateMenuFont(heavy ? FW_HEAVY : 0);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    SIZE size = { 0, 0 };
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    int x = r.left + s + (heavy ? 4 : 3);
    int y = r.top + (height - size.cy) / 2 + (heavy ? 1 : 0);
    TextOutA(dc, x, y, text, lstrlenA(text));
    SelectObject(dc, old);
    DeleteObject(font);
    int shift = (selected || disabled) ? 1 : 0;
    int iconY = r.top + (height - s) / 2 + shift;
    HBITMAP icon = LoadItemIcon(item.id, disabled);
    DrawIcon(dc, r.left + 2 + shift, iconY, s, icon, false);
    if (icon)
        DeleteObject(icon);
    if (item.submenu) {
        HBITMAP arrow = LoadMenuBitmap(disabled ? "MICOND_FWD" : "MICONE_FWD");
        // An arrow 32 or more wide has black as its transparent colour, a smaller one its
        // top-right pixel.
        DrawIcon(dc, r.right - s - 2 + shift, iconY, s, arrow, BitmapSize(arrow).cx >= 32);
        if (arrow)
            DeleteObject(arrow);
    }
}

void DrawLevelButton(HWND level, const DRAWITEMSTRUCT* dis)
{
    HDC dc = dis->hDC;
    RECT r = dis->rcItem;
    bool pressed = (dis->itemState & ODS_SELECTED) != 0;
    HBITMAP face = LoadMenuBitmap("MBMP_BKBTN");
    TileBitmap(dc, r, face, RGB(255, 255, 255));
    if (face)
        DeleteObject(face);
    DrawDoubleEdgeRect(dc, r, pressed);
    RECT inner = r;
    InflateRect(&inner, -3, -3);
    if (pressed)
        OffsetRect(&inner, 1, 1);
    bool back = dis->CtlID == CLOSE_BUTTON_ID && LevelCaller(level);
    HBITMAP icon = LoadMenuBitmap(back ? "MICON_BACK" : "MICON_EXIT");
    SIZE size = BitmapSize(icon);
    if (icon && back) {
        // The back icon is centred at its own size and shrunk if larger: the 22-pixel button has
        // 16 inside, so an icon 12 wide starts 2 pixels in. The exit icon below is stretched to
        // the whole inside.
        int w = min((int)size.cx, (int)(inner.right - inner.left)),
            h = min((int)size.cy, (int)(inner.bottom - inner.top));
        MyBitBlt(dc, inner.left + (inner.right - inner.left - w) / 2,
                 inner.top + (inner.bottom - inner.top - h) / 2, w, h, icon, 0, 0, size.cx, size.cy, 100,
                 RGB(0, 0, 0));
    } else if (icon) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, icon);
        COLORREF key = GetPixel(mem, size.cx - 1, 0);
        SelectObject(mem, old);
        DeleteDC(mem);
        MyBitBlt(dc, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top, icon, 0, 0,
                 size.cx, size.cy, 100, key);
    }
    if (icon)
        DeleteObject(icon);
}

LRESULT OnListMenuDrawItem(HWND level, UINT, WPARAM, LPARAM lp)
{
    const DRAWITEMSTRUCT* dis = (const DRAWITEMSTRUCT*)lp;
    if (dis->CtlType == ODT_LISTBOX)
        DrawListItem(level, dis);
    else if (dis->CtlType == ODT_BUTTON)
        DrawLevelButton(level, dis);
    return TRUE;
}

LRESULT OnListMenuSetCursor(HWND level, UINT, WPARAM wp, LPARAM)
{
    HWND over = (HWND)wp;
    HWND list = LevelList(level);
    HCURSOR hand = (HCURSOR)Prop(level, "MyMenu_hCursor");
    if (over == list) {
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(list, &pt);
        // The high word is nonzero when the point lies outside the list's client area; the low
        // word then still names the nearest row.
        LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
        if (!HIWORD(hit) && (int)LOWORD(hit) != (int)SendMessageA(list, LB_GETCURSEL, 0, 0))
            SendMessageA(list, LB_SETCURSEL, LOWORD(hit), 0); // hover selects
        // Selecting can scroll the list; without a scroll bar it is set back so that the first row
        // stays on top.
        if (!(GetWindowLongPtrA(list, GWL_STYLE) & WS_VSCROLL))
            SendMessageA(list, LB_SETTOPINDEX, 0, 0);
        // If the owner has become active again, the level takes activation and focus back so that
        // the keys reach it.
        if (GetActiveWindow() == PropWindow(level, "MyMenu_hPWnd")) {
            SetActiveWindow(level);
            SetFocus(list);
        }
    }
    if (over != level && hand)
        SetCursor(hand); // over the window itself the cursor follows WM_MOUSEMOVE
    return TRUE;
}

LRESULT OnListMenuPaint(HWND level, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(level, &ps);
    RECT client;
    GetClientRect(level, &client);
    TileBitmap(dc, client, (HBITMAP)Prop(level, "MyMenu_hBackBmp"), GetSysColor(COLOR_MENU));
    if (!LevelCaller(level)) {
        HBITMAP logo = (HBITMAP)Prop(level, "MyMenu_hLogoBmp");
        SIZE size = BitmapSize(logo);
        RECT list;
        GetWindowRect(LevelList(level), &list);
        MapWindowPoints(nullptr, level, (POINT*)&list, 2);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, logo);
        // Centred in the height above the list: a list top of 28 and a logo 22 high give y = 3.
        BitBlt(dc, list.left, (list.top - size.cy) / 2, size.cx, size.cy, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    DrawDoubleEdgeRect(dc, client, false);
    EndPaint(level, &ps);
    return 0;
}

LRESULT OnListMenuMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    SetCursor(ProgramState.Cursors[CUR_HANDCUR2]);
    return 0;
}

LRESULT OnListMenuLButtonDown(HWND level, UINT, WPARAM, LPARAM)
{
    DragWithCursor(level); // the title tab moves with it
    return 0;
}

LRESULT OnListMenuRButtonDown(HWND level, UINT, WPARAM, LPARAM)
{
    DestroyWindow(level);
    return 0;
}

LRESULT OnListMenuDestroy(HWND level, UINT, WPARAM, LPARAM)
{
    // Handles are read before anything is destroyed, and the properties of the level go last,
    // because the lookups depend on them.
    HWND close = PropWindow(level, "MyMenu_hwndCloseBtn");
    HWND closeAll = PropWindow(close, "MyMenu_CloseBtn_hCloseAllBtn");
    if (close)
        RemovePropA(close, "MyMenu_CloseBtn_hCloseAllBtn");
    for (HWND w : { PropWindow(level, "MyMenu_hwndTooltip"), close, closeAll, LevelList(level),
                    PropWindow(level, "MyMenu_hwndTitle") })
        if (w && IsWindow(w))
            DestroyWindow(w);
    // After the title tab is gone, which tiles its face with the same background bitmap.
    for (const char* name : { "MyMenu_hBackBmp", "MyMenu_hLogoBmp" })
        if (Prop(level, name))
            DeleteObject((HBITMAP)Prop(level, name));
    for (const char* name : kLevelProps)
        RemovePropA(level, name);
    return 0;
}

const WindowMessageEntry kListMenuEntries[] = {
    { WM_CREATE, OnListMenuCreate },
    { WM_ACTIVATE, OnListMenuActivate },
    { WM_PARENTNOTIFY, OnListMenuParentNotify },
    { WM_COMMAND, OnListMenuCommand },
    { WM_MEASUREITEM, OnListMenuMeasureItem },
    { WM_DRAWITEM, OnListMenuDrawItem },
    { WM_SETCURSOR, OnListMenuSetCursor },
    { WM_PAINT, OnListMenuPaint },
    { WM_MOUSEMOVE, OnListMenuMouseMove },
    { WM_LBUTTONDOWN, OnListMenuLButtonDown },
    { WM_RBUTTONDOWN, OnListMenuRButtonDown },
    { WM_DESTROY, OnListMenuDestroy },
};
WINDOW_MESSAGE_TABLE(ListMenuMessageTable, kListMenuEntries);

LRESULT CALLBACK ListMenuWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ListMenuMessageTable, window, msg, wp, lp);
}

// ---- The title tab of a sub-level

LRESULT CALLBACK ListMenuTitleProc(HWND title, UINT msg, WPARAM wp, LPARAM lp)
{
    HWND level = PropWindow(title, "MyMenu_Title_hPWnd");
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(title, &ps);
        RECT r;
        GetClientRect(title, &r);
        TileBitmap(dc, r, (HBITMAP)Prop(level, "MyMenu_hBackBmp"), GetSysColor(COLOR_WINDOW));
        char text[520];
        GetWindowTextA(title, text, sizeof(text));
        HFONT font = CreateMenuFont(FW_HEAVY);
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        RECT t = r;
        InflateRect(&t, -3, -3);
        DrawTextA(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
        DeleteObject(font);
        DrawDoubleEdgeRect(dc, r, false);
        EndPaint(title, &ps);
        return 0;
    }
    case WM_MOUSEMOVE: SetCursor(ProgramState.Cursors[CUR_HANDCUR2]); return 0;
    case WM_SETCURSOR: SetCursor(ProgramState.Cursors[CUR_HANDCUR2]); return TRUE;
    case WM_LBUTTONDOWN:
        if (level)
            DragWithCursor(level);
        return 0;
    case WM_RBUTTONDOWN:
        // The tab is a child of the level and is destroyed along with it, so nothing may touch it
        // after this.
        if (level)
            DestroyWindow(level);
        return 0;
    // A press on the tab leaves activation where it is, so the level does not see itself
    // deactivated.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_DESTROY:
        RemovePropA(title, "MyMenu_Title_hPWnd");
        RemovePropA(title, "MyMenu_Title_title");
        return 0;
    default: return DefWindowProcA(title, msg, wp, lp);
    }
}

void RegisterListMenuClasses(void)
{
    WNDCLASSA wc = {};
    // Runs for each level, but a class that is already known is not registered again. The
    // structure is cleared before it is filled, because GetClassInfoA uses it too.
    if (!GetClassInfoA(ProgramState.Instance, kLevelClass, &wc)) {
        wc = WNDCLASSA{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ListMenuWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_MENU + 1);
        wc.lpszClassName = kLevelClass;
        RegisterClassA(&wc);
    }
    if (!GetClassInfoA(ProgramState.Instance, kTitleClass, &wc)) {
        wc = WNDCLASSA{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ListMenuTitleProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
        wc.lpszClassName = kTitleClass;
        RegisterClassA(&wc);
    }
}

// Leaves the caller alone if there is none, if it was destroyed, or if it is marked to quit; in
// the last case OpenSubLevel closes it. The focus goes to the list so that the keyboard works at
// once.
void ShowCallerAgain(HWND caller)
{
    if (!caller || !IsWindow(caller) || Prop(caller, "MyMenu_Quit"))
        return;
    HWND title = PropWindow(caller, "MyMenu_hwndTitle");
    if (title)
        ShowWindow(title, SW_SHOWNOACTIVATE);
    ShowWindow(caller, SW_SHOW);
    RaiseTitle(caller);
    SetFocus(LevelList(caller));
}

} // namespace

// Runs one level until it is closed and returns 0 in every case; ChooseSelected posts the choice
// to the owner, so it is not a result of this call. x and y are screen coordinates. flags,
// reserved and rect matter for the system menu that stands in if the window cannot be made.
int ShowListMenuEx(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect,
                   HMENU parentMenu, HWND caller, const char* title)
{
    if (caller) {
        // A second choice queued for the same caller is refused while that caller is still
        // recorded here.
        if (caller == ReplacedCaller)
            return 0;
        ReplacedCaller = caller;
        ShowWindow(caller, SW_HIDE);
        HWND callerTitle = PropWindow(caller, "MyMenu_hwndTitle");
        if (callerTitle)
            ShowWindow(callerTitle, SW_HIDE);
    }
    RegisterListMenuClasses();
    ListMenuCreateRecord rec = { menu, owner, parentMenu, caller, title };
    HWND level = CreateWindowExA(WS_EX_TOOLWINDOW, kLevelClass, "", WS_POPUP | WS_CLIPCHILDREN, x, y, 32, 32,
                                 owner, nullptr, ProgramState.Instance, &rec);
    if (!level) {
        TrackPopupMenu(menu, flags, x, y, reserved, owner, rect);
    } else {
        ShowWindow(level, SW_SHOW);
        UpdateWindow(level);
        RaiseTitle(level);
        MSG msg;
        for (;;) {
            // 0 means WM_QUIT and -1 an error; both close this level, but only the first is passed
            // on.
            BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0)
                    PostQuitMessage((int)msg.wParam); // the outer loop ends too
                if (IsWindow(level))
                    DestroyWindow(level);
                break;
            }
            // Keys are taken here and not dispatched, so the list box's own key handling, which
            // would stop on separators, does not run.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)
                DestroyWindow(level);
            else if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN)
                PostChosen(level);
            else if (msg.message == WM_KEYDOWN)
                OnListMenuKey(level, msg.wParam);
            else {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            if (!IsWindow(level) || !Prop(level, "MyMenu_loop")) {
                if (IsWindow(level))
                    DestroyWindow(level);
                break;
            }
        }
    }
    // a level that could not be made shows its caller again too
    if (caller)
        ShowCallerAgain(caller);
    // Cleared so that the same caller can open a sub-level again.
    ReplacedCaller = nullptr;
    return 0;
}

int ShowListMenu(const PopupMenuRequest* request)
{
    DestroyAllLevels();
    POINT at = request->at ? *request->at : POINT{ 0, 0 };
    ShowListMenuEx(request->menu, request->flags, at.x, at.y, 0, request->owner, nullptr, nullptr, nullptr,
                   nullptr);
    return 0;
}
