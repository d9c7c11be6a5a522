// The trimming tool: a frame drawn on the picture with its own mouse loop, adjusted by its corners,
// and the picture cut down to it.
#include "ImageWindow.h"
#include "ImageZoom.h"
#include "PictureEditing.h"
#include "ProgramState.h"
#include "Common.h"
#include <stdio.h>
#include <windowsx.h>

// Lets the user draw a frame on the picture with the mouse, adjust it by its corners and cut the
// picture down to it. TrimImageWindowPicture commits pending edits, runs TrackTrimmingRect and
// hands the cut picture to TakeEditedPicture. TrackTrimmingRect takes over the message loop for
// three phases: the first corner, the drag, and the adjusting, from which a grabbed corner leads
// back to the drag. The frame is kept in client coordinates and turned into picture pixels through
// scroll position and zoom, for the titles and at the end for the cut. It is drawn by inversion,
// so a draw is undone by an identical second one.
enum { TRIM_MIN = 4, TRIM_CORNER_REACH = 4, TRIM_BAR = 2 };

// Swaps edges until left <= right and top <= bottom. A drag up or to the left gives a reversed
// frame, and the width sums, the corner numbers and PtInRect need a sorted one.
void SortTrimmingRect(RECT* frame)
{
    if (frame->left > frame->right) {
        LONG t = frame->left;
        frame->left = frame->right;
        frame->right = t;
    }
    if (frame->top > frame->bottom) {
        LONG t = frame->top;
        frame->top = frame->bottom;
        frame->bottom = t;
    }
}

static int TooSmall(const RECT* sorted)
{
    return sorted->right - sorted->left < TRIM_MIN && sorted->bottom - sorted->top < TRIM_MIN;
}

// Turns a client frame into the picture pixels it covers: the scroll position is added first, then
// the zoom is taken out, then the result is cut to the picture. A right edge that comes to 700 in
// a picture 640 wide becomes 640. Returns 0 and leaves part untouched when nothing of the picture
// is inside; the caller's frame is not changed.
int TrimmingFramePart(const RECT* frame, int zoom, int scrollX, int scrollY, int width, int height,
                      RECT* part)
{
    RECT f = *frame;
    SortTrimmingRect(&f);
    OffsetRect(&f, scrollX, scrollY);
    RECT p = { UnzoomLength(zoom, f.left), UnzoomLength(zoom, f.top), UnzoomLength(zoom, f.right),
               UnzoomLength(zoom, f.bottom) };
    if (p.left < 0)
        p.left = 0;
    if (p.top < 0)
        p.top = 0;
    if (p.right > width)
        p.right = width;
    if (p.bottom > height)
        p.bottom = height;
    if (p.left >= width || p.top >= height || p.right <= p.left || p.bottom <= p.top)
        return 0;
    *part = p;
    return 1;
}

// Draws the frame, or removes it when drawn the second time: inverted bars and the size in picture pixels.
static void DrawTrimmingFrame(HWND window, const ImageWindowRecord* record, const RECT* frame, int withSize)
{
    RECT f = *frame;
    SortTrimmingRect(&f);
    int w = f.right - f.left, h = f.bottom - f.top;
    // Both bars of a direction need TRIM_BAR pixels, so from 4 pixels up the side bars below never
    // get a negative height.
    if (w < TRIM_MIN || h < TRIM_MIN)
        return;
    HDC dc = GetDC(window);
    PatBlt(dc, f.left, f.top, w, TRIM_BAR, DSTINVERT);
    PatBlt(dc, f.left, f.bottom - TRIM_BAR, w, TRIM_BAR, DSTINVERT);
    // The side bars run between the top and bottom bars. If they overlapped at the corners, those
    // pixels would be inverted twice and so show no frame.
    PatBlt(dc, f.left, f.top + TRIM_BAR, TRIM_BAR, h - 2 * TRIM_BAR, DSTINVERT);
    PatBlt(dc, f.right - TRIM_BAR, f.top + TRIM_BAR, TRIM_BAR, h - 2 * TRIM_BAR, DSTINVERT);
    if (withSize) {
        char text[32];
        snprintf(text, sizeof text, "%dx%d", UnzoomViewLength(record, w), UnzoomViewLength(record, h));
        HFONT font =
            CreateFontA(14, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Times New Roman");
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ oldFont = SelectObject(memory, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
        SIZE size;
        GetTextExtentPoint32A(memory, text, lstrlenA(text), &size);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, size.cx, size.cy);
        HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
        // White on black matters for the SRCINVERT copy: white flips the pixels beneath and black
        // leaves them alone, so a second copy of the same text restores the picture.
        SetTextColor(memory, RGB(255, 255, 255));
        SetBkColor(memory, RGB(0, 0, 0));
        RECT all = { 0, 0, size.cx, size.cy };
        ExtTextOutA(memory, 0, 0, ETO_OPAQUE, &all, text, lstrlenA(text), nullptr);
        BitBlt(dc, f.left + (w - size.cx) / 2, f.top + (h - size.cy) / 2, size.cx, size.cy, memory, 0, 0,
               SRCINVERT);
        // The old objects go back first because GDI does not delete a bitmap or font properly
        // while it is selected into a device context.
        SelectObject(memory, oldBitmap);
        SelectObject(memory, oldFont);
        DeleteObject(bitmap);
        DeleteDC(memory);
        if (font)
            DeleteObject(font);
    }
    ReleaseDC(window, dc);
}

static void ShowPointTitle(HWND window, const ImageWindowRecord* record, POINT p)
{
    char title[64];
    snprintf(title, sizeof title, "(%d,%d)", UnzoomViewLength(record, record->scrollX + p.x),
             UnzoomViewLength(record, record->scrollY + p.y));
    SetWindowTextA(window, title);
}

static void ShowFrameTitle(HWND window, const ImageWindowRecord* record, const RECT* frame)
{
    // A sorted copy, so the title gives the top-left corner first even while the user drags
    // upwards or to the left.
    RECT f = *frame;
    SortTrimmingRect(&f);
    char title[96];
    snprintf(title, sizeof title, "(%d,%d)-(%d,%d)", UnzoomViewLength(record, record->scrollX + f.left),
             UnzoomViewLength(record, record->scrollY + f.top),
             UnzoomViewLength(record, record->scrollX + f.right),
             UnzoomViewLength(record, record->scrollY + f.bottom));
    SetWindowTextA(window, title);
}

// The next mouse or key message for the loop; paints are served meanwhile. 0 when the program quits.
static int NextTrimmingMessage(MSG* msg)
{
    for (;;) {
        if (!GetMessageA(msg, nullptr, 0, 0)) {
            // The quit message has been consumed here, so it is posted again for the outer message
            // loop to end as well.
            PostQuitMessage((int)msg->wParam);
            return 0;
        }
        // Mouse and key-down messages are returned without being dispatched, so the windows do not
        // react to them during trimming. The range applies to every window of the thread, not just
        // the picture's.
        if ((msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) || msg->message == WM_KEYDOWN)
            return 1;
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
}

// The part under a client point of the accepted frame: 1 top-left, 2 bottom-right, 3 bottom-left,
// 4 top-right, 5 inside, 0 elsewhere.
static int FramePartAt(const RECT* f, POINT p)
{
    // Reaches 4 pixels to either side: for an edge at 100, positions 96 to 104 count. Corners are
    // tested before the inside, and on a frame so small that corners overlap the first match wins,
    // top-left before the others.
    auto closeTo = [](LONG a, LONG b) { return a - b <= TRIM_CORNER_REACH && b - a <= TRIM_CORNER_REACH; };
    if (closeTo(p.x, f->left) && closeTo(p.y, f->top))
        return 1;
    if (closeTo(p.x, f->right) && closeTo(p.y, f->bottom))
        return 2;
    if (closeTo(p.x, f->left) && closeTo(p.y, f->bottom))
        return 3;
    if (closeTo(p.x, f->right) && closeTo(p.y, f->top))
        return 4;
    return PtInRect(f, p) ? 5 : 0;
}

// Scrolls one line per touched edge while the picture can go that way; the amount moved.
static POINT ScrollAtEdges(HWND window, ImageWindowRecord** record, POINT p)
{
    RECT client;
    GetClientRect(window, &client);
    POINT before = { (*record)->scrollX, (*record)->scrollY };
    // The pointer is confined to the client area, so client.right - 1 is the furthest it can get
    // and counts as touching the edge.
    if (p.x >= client.right - 1 && (*record)->scrollX < (*record)->scrollRangeX)
        SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    if (p.x <= 0 && (*record)->scrollX > 0)
        SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
    if (p.y >= client.bottom - 1 && (*record)->scrollY < (*record)->scrollRangeY)
        SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    if (p.y <= 0 && (*record)->scrollY > 0)
        SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
    // SendMessageA returns after the scrolling is done, so the new positions can be read now; the
    // record is looked up again because handlers ran in between.
    FindImageWindowRecord(window, record);
    POINT moved = { (*record)->scrollX - before.x, (*record)->scrollY - before.y };
    // Paints at once, so that the next inverted frame is drawn over the scrolled picture and not
    // over pixels still waiting for a paint.
    if (moved.x || moved.y)
        UpdateWindow(window);
    return moved;
}

// Runs the whole interaction and returns when the frame is accepted or given up. The cut picture
// comes back in out, which stays null on any cancel, on a frame that is too small or when nothing
// could be cut; the return value is 1 even for a cancel while adjusting, so callers should look at
// out.
static int TrackTrimmingRect(HWND window, void** out)
{
    *out = nullptr;
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record))
        return 0;
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    RECT client;
    GetClientRect(window, &client);
    POINT middle = { client.right / 2, client.bottom / 2 };
    ClientToScreen(window, &middle);
    SetCursorPos(middle.x, middle.y);
    RECT clip = client;
    MapWindowPoints(window, nullptr, (POINT*)&clip, 2);
    ClipCursor(&clip);
    // With the capture, mouse messages arrive in this window's client coordinates, which the loops
    // below take for granted.
    SetCapture(window);

    MSG msg;
    int result = 0, accepted = 0;
    RECT frame = {};
    POINT anchor = {}, p = {};
    // first corner
    for (;;) {
        if (!NextTrimmingMessage(&msg))
            goto done;
        p.x = GET_X_LPARAM(msg.lParam);
        p.y = GET_Y_LPARAM(msg.lParam);
        if (msg.message == WM_MOUSEMOVE)
            ShowPointTitle(window, record, p);
        else if (msg.message == WM_LBUTTONDOWN)
            break;
        else if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            goto done;
    }
    anchor = p;
    // One turn for each drag. Grabbing a corner while adjusting sets a new anchor and pointer
    // position and goes round again.
    for (;;) {
        // dragging from the anchor to the pointer
        int scrolled = 0;
        SetRect(&frame, anchor.x, anchor.y, p.x, p.y);
        for (;;) {
            DrawTrimmingFrame(window, record, &frame, 1);
            if (!NextTrimmingMessage(&msg))
                goto done;
            // Takes the frame off before the message is handled, since scrolling with it still on
            // screen would move the inverted pixels and leave traces.
            DrawTrimmingFrame(window, record, &frame, 1);
            if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
                goto done;
            if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP)
                continue;
            p.x = GET_X_LPARAM(msg.lParam);
            p.y = GET_Y_LPARAM(msg.lParam);
            POINT moved = ScrollAtEdges(window, &record, p);
            if (moved.x || moved.y) {
                // The anchor must stay on the same picture point. If scrollX goes from 40 to 50,
                // an anchor at 200 becomes 190, and 40 + 200 equals 50 + 190.
                anchor.x -= moved.x;
                anchor.y -= moved.y;
                scrolled = 1;
            }
            SetRect(&frame, anchor.x, anchor.y, p.x, p.y);
            ShowFrameTitle(window, record, &frame);
            if (msg.message == WM_LBUTTONUP)
                break;
        }
        if (scrolled)
            UpdateWindow(window);
        // From here on the corners have fixed places, as FramePartAt and the choice of the
        // opposite corner expect.
        SortTrimmingRect(&frame);
        if (TooSmall(&frame))
            goto done;
        SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        DrawTrimmingFrame(window, record, &frame, 1);
        // adjusting: a corner grabbed again, a click inside accepts, anything else cancels
        int regrab = 0;
        for (;;) {
            if (!NextTrimmingMessage(&msg)) {
                DrawTrimmingFrame(window, record, &frame, 1);
                goto done;
            }
            // For a key message lParam is no position; the resulting part is meaningless then, but
            // only the mouse branches use it.
            p.x = GET_X_LPARAM(msg.lParam);
            p.y = GET_Y_LPARAM(msg.lParam);
            int part = FramePartAt(&frame, p);
            if (msg.message == WM_MOUSEMOVE) {
                LPCSTR shape = part == 1 || part == 2   ? IDC_SIZENWSE
                               : part == 3 || part == 4 ? IDC_SIZENESW
                                                        : IDC_ARROW;
                HCURSOR hand = ProgramState.Cursors[CUR_HANDCUR];
                SetCursor(part == 5 && hand ? hand : LoadCursorA(nullptr, shape));
                continue;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam != VK_ESCAPE)
                continue;
            if (msg.message != WM_LBUTTONDOWN && msg.message != WM_KEYDOWN && msg.message != WM_RBUTTONDOWN)
                continue;
            DrawTrimmingFrame(window, record, &frame, 1);
            if (msg.message == WM_LBUTTONDOWN && part >= 1 && part <= 4) {
                // the opposite corner holds, the grabbed one follows the pointer
                POINT grabbed = { part == 1 || part == 3 ? frame.left : frame.right,
                                  part == 1 || part == 4 ? frame.top : frame.bottom };
                // Grabbing part 1 of a frame (100,50)-(300,200) gives grabbed (100,50) and anchor
                // (300,200).
                anchor.x = grabbed.x == frame.left ? frame.right : frame.left;
                anchor.y = grabbed.y == frame.top ? frame.bottom : frame.top;
                p = grabbed;
                POINT screen = grabbed;
                ClientToScreen(window, &screen);
                // Puts the pointer exactly on the corner, so that a grab up to 4 pixels off does
                // not make the corner jump with the first movement.
                SetCursorPos(screen.x, screen.y);
                regrab = 1;
            } else if (msg.message == WM_LBUTTONDOWN && part == 5) {
                accepted = 1;
            } else {
                result = 1; // cancelled after a frame was drawn: no picture
            }
            break;
        }
        if (!regrab)
            break;
    }
done:
    ReleaseCapture();
    ClipCursor(nullptr);
    SetCursor(previous);
    if (!accepted) {
        // Repaints the window to clear a frame that may still be drawn, as when the program quits
        // during a drag.
        InvalidateRect(window, nullptr, FALSE);
        return result;
    }
    // Other messages were dispatched during the loops, so the record is looked up again before its
    // picture, zoom and scroll position are used.
    if (!FindImageWindowRecord(window, &record))
        return 0;
    HCURSOR wait = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    SIZE size = {};
    RECT part;
    if (GetDibSize(record->picture, &size) &&
        TrimmingFramePart(&frame, record->zoom, record->scrollX, record->scrollY, size.cx, size.cy, &part))
        CropDib(record->picture, &part, out);
    SetCursor(wait);
    return 1;
}

int TrimImageWindowPicture(HWND window, ImageWindowRecord* record, int afterEdit)
{
    CommitImageWindowEdits(window, record, 0);
    // Committing may have changed the window's record, so it is fetched anew. Animations and
    // pictures still loading are refused.
    if (!FindImageWindowRecord(window, &record) || record->isAnimation || record->pictureLoading) {
        if (afterEdit)
            PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    void* cut = nullptr;
    TrackTrimmingRect(window, &cut);
    if (FindImageWindowRecord(window, &record))
        RedrawImageWindow(record, 1);
    // Checked once more after the redraw. With the window gone nobody takes the cut picture, so it
    // is freed here.
    if (!FindImageWindowRecord(window, &record)) {
        FreePtr(&cut);
        return 0;
    }
    // Decided before the hand-over, so the result says whether a picture was cut.
    // TakeEditedPicture is called with a null cut too.
    int taken = cut != nullptr;
    TakeEditedPicture(window, record, cut, afterEdit, 1);
    return taken;
}
