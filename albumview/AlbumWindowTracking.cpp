// Window pointer tracking: each routine runs its own loop with the mouse captured and returns 1
// when the press was its own.
#include "AlbumWindowTracking.h"
#include "AlbumItemSounds.h"
#include "AlbumHitTest.h"
#include "AlbumPointerLoop.h"
#include "AlbumSelection.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWindowPlacement.h"
#include "AlbumTitleButtons.h"
#include "AlbumStoreHost.h"
#include "AlbumFolder.h"
#include "FileKinds.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "SoundEffects.h"
#include "Common.h"
#include "AlbumWorkers.h"

// Presses on the album window are offered to routines that first test whether the point is theirs
// and return 0 if not. The dragging ones then read messages through NextPointerMessage until the
// button is released, and give up the capture only if the window still has it. Edge drags pass
// through ZoomFromEdgeDrag and KeepOppositeEdge on each move and finish in AfterZoomChange; slider
// presses and drags go through JumpToPage. AlbumSystemMenuOpen is 1 while ShowAlbumSystemMenu has
// its menu up.
int AlbumSystemMenuOpen;

int ZoomFromEdgeDrag(int zone, int dx, int dy, int w0, int h0)
{
    int byHeight = 0, size = 0;
    switch (zone) {
    case 1:
        byHeight = dx < dy;
        size = byHeight ? h0 - dy : w0 - dx;
        break;
    case 2:
        byHeight = !(-dx < dy);
        size = byHeight ? h0 - dy : w0 + dx;
        break;
    case 3:
        byHeight = !(dx < -dy);
        size = byHeight ? h0 + dy : w0 - dx;
        break;
    case 4:
        byHeight = dx < dy;
        size = byHeight ? h0 + dy : w0 + dx;
        break;
    case 5:
        byHeight = 1;
        size = h0 - dy;
        break;
    case 6: size = w0 - dx; break;
    case 7:
        byHeight = 1;
        size = h0 + dy;
        break;
    case 8: size = w0 + dx; break;
    default: return 100;
    }
    // The two factors agree for a window of 4 to 3: 800 wide and 600 high both give 125.
    double value = byHeight ? size * 0.20833333333333334 : size * 0.15625;
    int z = (int)(value + 0.5);
    if (z < ALBUM_ZOOM_MIN)
        z = ALBUM_ZOOM_MIN;
    if (z > ALBUM_ZOOM_MAX)
        z = ALBUM_ZOOM_MAX;
    return z;
}

// The side or corner opposite the dragged one stays where it was in s; a single edge also keeps
// the middle of the other direction. For zone 6, a right edge at 900 and a new width of 640 put
// the left edge at 260.
RECT KeepOppositeEdge(int zone, const RECT* s, int w, int h)
{
    int cx = (s->left + s->right) / 2, cy = (s->top + s->bottom) / 2;
    int left = s->left, top = s->top;
    switch (zone) {
    case 1:
        left = s->right - w;
        top = s->bottom - h;
        break;
    case 2: top = s->bottom - h; break;
    case 3: left = s->right - w; break;
    case 5:
        left = cx - w / 2;
        top = s->bottom - h;
        break;
    case 6:
        left = s->right - w;
        top = cy - h / 2;
        break;
    case 7: left = cx - w / 2; break;
    case 8: top = cy - h / 2; break;
    default: break; // 4: the top-left corner stays
    }
    RECT r = { left, top, left + w, top + h };
    return r;
}

// The spread is laid out for the new zoom and the cached covers and pictures are dropped before
// the repaint, which would otherwise find those made at the old size.
static void AfterZoomChange(AlbumRecord* album)
{
    LayoutCurrentSpread(album);
    FreeAlbumCoverCaches(album);
    FreeSpreadBitmapCache(album);
    InvalidateRect(album->window, nullptr, FALSE);
}

void ResizeAlbumWindowToZoom(AlbumRecord* album, int zoom, const RECT* rect)
{
    RECT now;
    GetWindowRect(album->window, &now);
    // The zoom is stored before the width and height are asked for, as both depend on it.
    album->zoom = zoom;
    int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
    RECT r = rect ? *rect : RECT{ now.left, now.top, now.left + w, now.top + h };
    MoveWindow(album->window, r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    // Stored after the move, because OnAlbumSizeOrMove shifts the old rectangle without changing
    // its size.
    album->windowRect = r;
    AfterZoomChange(album);
}

int ZoomAlbumWindowByEdge(AlbumRecord* album, POINT pt, int zone)
{
    HWND window = album->window;
    if (zone < 1 || zone > 8 || !window)
        return 0;
    RECT start;
    GetWindowRect(window, &start);
    int w0 = start.right - start.left, h0 = start.bottom - start.top;
    HDC dc = GetDC(window);
    // A picture of the window at its starting size is stretched during the drag in place of
    // painting the album anew at each step.
    HDC shot = CreateCompatibleDC(dc);
    HBITMAP picture = CreateCompatibleBitmap(dc, w0, h0);
    HGDIOBJ old = SelectObject(shot, picture);
    BitBlt(shot, 0, 0, w0, h0, dc, 0, 0, SRCCOPY);
    ReleaseDC(window, dc);
    // The drag is measured in screen coordinates, since the client origin moves along with the
    // left and top edges.
    POINT press = pt;
    ClientToScreen(window, &press);
    ShowAlbumTitleButtons(album, 0); // they would stand at the old size meanwhile
    album->animationDrawing = 1;     // the resizing flag: no painting, no stored rectangle
    SuspendAlbumAnimation();
    SetCapture(window);
    PointerMessage m;
    while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
        if (m.message != WM_MOUSEMOVE)
            continue;
        // Distance and size both count from the start of the drag, so rounding does not add up
        // from step to step.
        int z = ZoomFromEdgeDrag(zone, m.screen.x - press.x, m.screen.y - press.y, w0, h0);
        album->zoom = album->previousZoom = z;
        int w = GetAlbumWindowWidth(album), h = GetAlbumWindowHeight(album);
        RECT r = KeepOppositeEdge(zone, &start, w, h);
        MoveWindow(window, r.left, r.top, w, h, FALSE);
        album->windowRect = r;
        HDC live = GetDC(window);
        SetStretchBltMode(live, COLORONCOLOR);
        StretchBlt(live, 0, 0, w, h, shot, 0, 0, w0, h0, SRCCOPY);
        ReleaseDC(window, live);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    // Cleared before AfterZoomChange and the button layout, so that normal size handling and
    // painting are back for the new size.
    album->animationDrawing = 0;
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(shot, old);
    DeleteObject(picture);
    DeleteDC(shot);
    AfterZoomChange(album);
    LayoutAlbumTitleButtons(album);
    ShowAlbumTitleButtons(album, 1);
    ResumeAlbumAnimation();
    return 1;
}

int DragAlbumWindow(AlbumRecord* album, POINT pt)
{
    HWND window = album->window;
    int onCover = album->frontCoverShown || album->backCoverShown;
    // A closed book can be dragged at any point; an open one only outside the page band.
    if (!window || (!onCover && !IsPointOutsidePageBand(album, pt)))
        return 0;
    DWORD start = GetTickCount();
    POINT last = pt;
    ClientToScreen(window, &last);
    SetCapture(window);
    PointerMessage m;
    while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
        // Moves in the first 75 ms are skipped, so a short click does not shift the window. last
        // stays at the press meanwhile, and the first accepted move makes up the whole distance.
        if (m.message != WM_MOUSEMOVE || GetTickCount() - start < 75)
            continue;
        SetProgramCursor(CUR_HANDCUR2);
        RECT r;
        GetWindowRect(window, &r);
        SetWindowPos(window, nullptr, r.left + m.screen.x - last.x, r.top + m.screen.y - last.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        last = m.screen;
    }
    if (GetCapture() == window)
        ReleaseCapture();
    return 1;
}

int ShowAlbumSystemMenu(AlbumRecord* album, POINT pt)
{
    if (!album->window || !IsPointOnMenuButton(album, pt))
        return 0;
    AlbumSystemMenuOpen = 1;
    // This is the window's own copy of the menu, so the deleted entries stay gone the next time.
    HMENU menu = GetSystemMenu(album->window, FALSE);
    if (menu) {
        DeleteMenu(menu, SC_MOVE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
        DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
        // Restore is grey only while this menu is up; a minimized window needs it again.
        EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_GRAYED);
        POINT screen = pt;
        ClientToScreen(album->window, &screen);
        int id = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, album->window,
                                nullptr);
        EnableMenuItem(menu, SC_RESTORE, MF_BYCOMMAND | MF_ENABLED);
        // An id of 0 means the menu was dismissed. The command is posted, so AlbumSystemMenuOpen
        // is cleared before it runs.
        if (id)
            PostMessageA(album->window, WM_SYSCOMMAND, (WPARAM)id, 0);
    }
    AlbumSystemMenuOpen = 0;
    return 1;
}

int SliderPageFromX(const AlbumRecord* album, int x)
{
    int total = GetItemPage(album, album->frameCount);
    // A single spread has nowhere to slide to, and a total of 2 would divide by zero below.
    if (total <= 2)
        return 0;
    double step = (double)GetSliderLength() / (total - 2);
    int tw = GetSliderThumbWidth();
    int s0 = GetSpreadLeft(album) + (GetSpreadWidth(album) - GetSliderLength() - tw) / 2;
    // Adding one step makes the division round to the nearest spread. With a total of 12 and a
    // length of 200 the step is 20; 50 pixels along the track give 70 / 20, so t is 3 and the page
    // 2.
    int t = (int)((x - tw / 2 - s0 + step) / step);
    int page = (t / 2) * 2;
    if (page < 0)
        page = 0;
    if (page > total - 2)
        page = total - 2;
    if (IsRightToLeft(album))
        page = total - page - 2;
    return page;
}

static void JumpToPage(AlbumRecord* album, int page, int stopWorker)
{
    // Pointer moves within the same spread end here without a redraw.
    if (page == GetCurrentPage(album))
        return;
    album->spreadFirstItem = FindSpreadOfPage(album, page);
    // A multiple selection keeps its focus item while the pages change.
    if (!HasMultiSelection(album))
        album->focusItem = album->spreadFirstItem;
    if (stopWorker)
        StopAlbumThumbnailThread(album);
    // With no direction set, the redraw starts no page turn.
    album->turnDirection = 0;
    LayoutCurrentSpread(album);
    RedrawAlbum(album, nullptr);
}

int TrackPageSlider(AlbumRecord* album, POINT pt)
{
    int part = HitTestPageSlider(album, pt);
    if (album->HideSldr || !part)
        return 0;
    // A press beside the thumb jumps at once and needs no tracking.
    if (part != SLIDER_HIT_THUMB) {
        JumpToPage(album, SliderPageFromX(album, pt.x), 0);
        return 1;
    }
    HWND window = album->window;
    SetCapture(window);
    SetProgramCursor(CUR_HANDCUR);
    PointerMessage m;
    while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
        SetProgramCursor(CUR_HANDCUR);
        // With the mouse captured x can be negative or past the window; SliderPageFromX clamps the
        // page.
        if (m.message == WM_MOUSEMOVE)
            JumpToPage(album, SliderPageFromX(album, (short)m.client.x), 1);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    return 1;
}

// On 1 the item and icon are filled in, even if the pointer left the icon and nothing was started.
// On 0 *icon is -1, though the selection and the focus may already have changed.
int TrackMediaIconClick(AlbumRecord* album, POINT pt, int* item, int* icon)
{
    *icon = -1;
    int n, which;
    if (!album->DspIco || !HitTestItemMediaIcon(album, pt, &n, &which))
        return 0;
    ClearSelection(album);
    if (album->focusItem != n) {
        album->focusItem = n;
        InvalidateRect(album->window, nullptr, FALSE);
    }
    if (!IsItemFilled(album, n))
        return 0;
    char path[MAX_PATH] = "";
    if (which == MEDIA_ICON_SOUND) {
        if (!GetFrameFlag(&album->items[n], FRAME_FLAG_SOUND))
            return 0;
        PlaySoundEffect("pushbtn.wav");
        SetProgramCursor(CUR_HANDCUR);
        GetItemSoundPath(album, n, path);
        if (!path[0] || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
            // the sound file is gone: the item no longer carries a sound
            SetFrameFlag(&album->items[n], FRAME_FLAG_SOUND, 0);
            InvalidateRect(album->window, nullptr, FALSE);
            return 0;
        }
    } else {
        PlaySoundEffect("pushbtn.wav");
        SetProgramCursor(CUR_HANDCUR);
    }
    HWND window = album->window;
    SetCapture(window);
    PointerMessage m;
    int moved = 0;
    while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
        if (m.message != WM_MOUSEMOVE)
            continue;
        int other, otherIcon;
        HitTestItemMediaIcon(album, m.client, &other, &otherIcon);
        // Leaving the icon with the button down cancels the click and ends the loop early.
        if (other != n || otherIcon != which) {
            moved = 1;
            break;
        }
    }
    if (GetCapture() == window)
        ReleaseCapture();
    *item = n;
    *icon = which;
    // The press still counts as used, but neither sound nor memo opens.
    if (moved)
        return 1;
    if (which == MEDIA_ICON_SOUND)
        PlaySoundFile(window, path);
    else
        EditItemMemo(window, album, n);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}
