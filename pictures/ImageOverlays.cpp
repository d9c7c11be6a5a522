// Compose mode of the image window: pictures pasted on top of the picture, drawn off-screen with
// dotted frames, moved and resized with the mouse, and merged into the picture on commit.
#include "ImageWindow.h"
#include "AlbumAnimation.h"
#include "PicturesStringIds.h"
#include "AlbumItemKinds.h"
#include "BalloonHelp.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Common.h"
#include <shellapi.h>
#include <windowsx.h>

// Overlays are kept in an array on the window's record, bottom one first, with their rectangles in
// picture pixels; zoom and scroll are applied only for hit tests, dragging and drawing. The
// functions that add pictures all end in AppendOverlay, the mouse functions find their target with
// OverlayPictureFromPoint, and MergeOverlayPictures burns the array into a copy of the picture.
// The array is changed while the window worker is suspended. After calls that can run other
// handlers the record is looked up again, as the old pointer may be stale. Part code 0 means
// nothing was hit, so a part can be tested as a truth value.
enum {
    CORNER_NONE = 0,
    CORNER_TOP_LEFT = 1,
    CORNER_TOP_RIGHT = 2,
    CORNER_BOTTOM_LEFT = 3,
    CORNER_BOTTOM_RIGHT = 4,
    OVERLAY_INSIDE = 5,
    CORNER_REACH = 10, // a corner is grabbed from 10 pixels before it to 9 after
    HANDLE_SIZE = 10,
};

// Starts with a block of zero length instead of a null pointer, because null is reported as
// failure here. A selection of -1 means none.
int AllocateOverlays(ImageWindowRecord* record)
{
    record->overlays = (OverlayPicture*)AllocPtr(0);
    record->overlayCount = 0;
    record->selectedOverlay = -1;
    return record->overlays != nullptr;
}

// With final set the array stays null, as the window is going away; otherwise an empty block takes
// its place so that overlays can be added again. The caller suspends the worker around this call.
void ClearOverlayPictures(ImageWindowRecord* record, int final)
{
    for (int i = 0; record->overlays && i < record->overlayCount; i++)
        FreePtr(&record->overlays[i].dib);
    FreePtr(&record->overlays);
    if (!final)
        record->overlays = (OverlayPicture*)AllocPtr(0);
    record->overlayCount = 0;
    record->selectedOverlay = -1;
}

static HCURSOR ProgramCursor(int slot)
{
    HCURSOR c = ProgramState.Cursors[slot];
    return c ? c : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
}

// A frame of an animation, or the picture itself; owned by the caller.
static void* StillPicture(void* picture)
{
    if (!picture || !IsThisAnimation(picture))
        return picture;
    void* frame = nullptr;
    GetDibFromAnimation(picture, &frame, nullptr, nullptr, 1, 0, (COLORREF)-1, nullptr);
    // The animation is freed whether or not a frame came out of it; only the frame passes to the
    // caller.
    FreePtr(&picture);
    return frame;
}

// Takes the DIB as a new overlay on top; 0 (the DIB freed) when the array cannot grow.
static int AppendOverlay(ImageWindowRecord* record, void* dib, RECT place, COLORREF transparent)
{
    size_t bytes = sizeof(OverlayPicture) * (size_t)(record->overlayCount + 1);
    // Growing may move the array, so the worker stays suspended until the new pointer and count
    // are stored. If growing fails, the record keeps its old array and overlays.
    SuspendImageWindowWorker();
    OverlayPicture* grown = (OverlayPicture*)ReAllocPtr(record->overlays, bytes);
    if (grown) {
        record->overlays = grown;
        OverlayPicture* overlay = &grown[record->overlayCount++];
        overlay->dib = dib;
        overlay->left = place.left;
        overlay->top = place.top;
        overlay->right = place.right;
        overlay->bottom = place.bottom;
        overlay->transparentColour = transparent;
        overlay->transparency = 0;
        // from now on the picture counts as changed; undo goes back to before the first overlay
        if (!record->previousPicture)
            record->previousPicture = GetPtrCopy(record->picture);
    }
    ResumeImageWindowWorker();
    if (!grown) {
        FreePtr(&dib);
        return 0;
    }
    return 1;
}

// Places the DIB centred on a point given in picture pixels. Ownership of the DIB passes to
// AppendOverlay, which frees it on failure.
int AddOverlayPicture(ImageWindowRecord* record, void* dib, COLORREF transparent, POINT point)
{
    if (!dib)
        return 0;
    HWND window = record->hwnd;
    int fit;
    GetFitZoom(record, &fit);
    // Composing starts at the zoom that fits the window. When the zoom has to change, the caller's
    // point is dropped and the middle of the client area is used instead.
    if (record->zoom != fit) {
        RECT client;
        GetClientRect(window, &client);
        POINT centre = { client.right / 2, client.bottom / 2 };
        ZoomImageWindow(record, centre, 2, fit, 0);
        FindImageWindowRecord(window, &record);
        // the picture point under the client centre
        point.x = UnzoomViewLength(record, centre.x + record->scrollX);
        point.y = UnzoomViewLength(record, centre.y + record->scrollY);
    }
    SIZE size, pictureSize;
    GetDibSize(dib, &size);
    GetDibSize(record->picture, &pictureSize);
    // An overlay larger than the picture in either direction gets a smaller rectangle. The DIB
    // keeps its own pixels and is stretched to the rectangle when drawn.
    if (size.cx > pictureSize.cx || size.cy > pictureSize.cy) {
        RECT fitted = { 0, 0, size.cx, size.cy };
        if (GetJustifyedRect(&fitted, pictureSize.cx, pictureSize.cy, 1)) {
            size.cx = fitted.right - fitted.left;
            size.cy = fitted.bottom - fitted.top;
        }
    }
    // The halves are whole numbers: a width of 101 around x 200 gives 150 to 250, which is 100
    // wide.
    RECT place = { point.x - size.cx / 2, point.y - size.cy / 2, point.x + size.cx / 2,
                   point.y + size.cy / 2 };
    return AppendOverlay(record, dib, place, transparent);
}

// Unlike AddOverlayPicture, this takes a size in screen pixels and leaves the zoom alone; the
// rectangle is converted back to picture pixels.
int AddTextOverlay(ImageWindowRecord* record, void* dib, SIZE size)
{
    if (!dib)
        return 0;
    RECT client;
    GetClientRect(record->hwnd, &client);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    int w = client.right < zoomed.cx ? client.right : zoomed.cx;
    int h = client.bottom < zoomed.cy ? client.bottom : zoomed.cy;
    // centred in the visible part, which starts at the scroll position; same size on the screen
    int x = zoomed.cx > client.right ? record->scrollX : 0;
    int y = zoomed.cy > client.bottom ? record->scrollY : 0;
    // With a client width of 800, a wider zoomed picture, scrollX 300 and a text 200 wide, the
    // text spans 600 to 800 in zoomed pixels before the conversion.
    RECT place = { UnzoomViewLength(record, x + (w - size.cx) / 2),
                   UnzoomViewLength(record, y + (h - size.cy) / 2),
                   UnzoomViewLength(record, x + (w + size.cx) / 2),
                   UnzoomViewLength(record, y + (h + size.cy) / 2) };
    return AppendOverlay(record, dib, place, 0);
}

// The file's picture when it has a transparent colour.
static int LoadTransparentPicture(const char* path, void** dib, COLORREF* colour)
{
    *dib = nullptr;
    *colour = GetTransparentColor(path);
    // Without a transparent colour the file is not decoded here, so the caller can ask the user
    // before that work is done.
    if (*colour == (COLORREF)-1)
        return 0;
    *dib = StillPicture(LoadPictureDib(path, 0, nullptr));
    return *dib != nullptr;
}

void AddOverlayPictureFile(HWND owner, HWND window, const char* path, POINT point)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record))
        return;
    // This point counts only if the window already has the fitting zoom; otherwise
    // AddOverlayPicture replaces it.
    POINT at = { UnzoomViewLength(record, point.x), UnzoomViewLength(record, point.y) };
    if (!GetPictureFileKind(record->path) || record->isAnimation)
        return;
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* dib;
    COLORREF colour;
    int loaded = LoadTransparentPicture(path, &dib, &colour);
    SetCursor(cursor);
    if (!loaded) {
        if (!GetFileKind(path)) {
            ShowError(owner, IDS_CANNOT_HANDLE_FILE);
            return;
        }
        // Reached when the file has no transparent colour or its transparent load failed. If the
        // user agrees, the picture is added with -1, meaning no transparent colour.
        if (!AskQuestion(owner, IDS_OVERLAY_PICTURE))
            return;
        dib = StillPicture(LoadPictureDib(path, 0, nullptr));
        colour = (COLORREF)-1;
        if (!dib)
            return;
    }
    // The question box runs messages, so the window may have closed meanwhile. Then nobody takes
    // the DIB and it is freed here.
    if (FindImageWindowRecord(window, &record))
        AddOverlayPicture(record, dib, colour, at);
    else
        FreePtr(&dib);
}

// An overlay's rectangle on the client area.
static RECT OverlayClientRect(const ImageWindowRecord* record, const OverlayPicture* overlay)
{
    // Zoom comes first, then scroll: picture x 100 at double size is 200, and with scrollX 50 the
    // edge lies at client x 150.
    RECT r = { ZoomViewLength(record, overlay->left) - record->scrollX,
               ZoomViewLength(record, overlay->top) - record->scrollY,
               ZoomViewLength(record, overlay->right) - record->scrollX,
               ZoomViewLength(record, overlay->bottom) - record->scrollY };
    return r;
}

static int Near(int value, int corner)
{
    return value >= corner - CORNER_REACH && value < corner + CORNER_REACH;
}

int OverlayPictureFromPoint(const ImageWindowRecord* record, POINT point, int* index)
{
    *index = -1;
    // Goes from the last overlay to the first, the reverse of the drawing order, so the topmost
    // one under the mouse wins.
    for (int i = record->overlayCount - 1; i >= 0; i--) {
        RECT r = OverlayClientRect(record, &record->overlays[i]);
        int part = CORNER_NONE;
        // Corners are tested before the inside, since half of each corner's reach lies within the
        // rectangle. On a small overlay the reaches overlap and the earlier test wins: with edges
        // at 100 and 115, x 108 is near both and counts as left.
        if (Near(point.x, r.left) && Near(point.y, r.top))
            part = CORNER_TOP_LEFT;
        else if (Near(point.x, r.right) && Near(point.y, r.top))
            part = CORNER_TOP_RIGHT;
        else if (Near(point.x, r.left) && Near(point.y, r.bottom))
            part = CORNER_BOTTOM_LEFT;
        else if (Near(point.x, r.right) && Near(point.y, r.bottom))
            part = CORNER_BOTTOM_RIGHT;
        else if (PtInRect(&r, point))
            part = OVERLAY_INSIDE;
        if (part) {
            *index = i;
            return part;
        }
    }
    return CORNER_NONE;
}

static HCURSOR CursorOfPart(int part)
{
    switch (part) {
    case CORNER_TOP_LEFT:
    case CORNER_BOTTOM_RIGHT: return LoadCursorA(nullptr, (LPCSTR)IDC_SIZENWSE);
    case CORNER_TOP_RIGHT:
    case CORNER_BOTTOM_LEFT: return LoadCursorA(nullptr, (LPCSTR)IDC_SIZENESW);
    default: return ProgramCursor(CUR_HANDCUR2);
    }
}

// Hovering is enough to select an overlay. The result is 0 when the window has no overlays and no
// cursor was set, otherwise 1.
int SetOverlayCursor(HWND window, POINT point)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record) || record->overlayCount <= 0)
        return 0;
    int index;
    int part = OverlayPictureFromPoint(record, point, &index);
    // Beside the overlays only the cursor changes; the last selection stays.
    if (!part) {
        SetCursor(record->frameless ? ProgramCursor(CUR_HANDCUR2) : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
        return 1;
    }
    SetCursor(CursorOfPart(part));
    // Repaints only when the selection changes, not on every mouse move within the same overlay.
    if (record->selectedOverlay != index) {
        record->selectedOverlay = index;
        InvalidateRect(window, nullptr, FALSE);
    }
    return 1;
}

// Moves the grabbed corner (or the whole rectangle) and keeps the rectangle sorted; a corner
// dragged over the opposite edge becomes the mirrored corner.
static int MoveOverlayPart(RECT* r, int part, int dx, int dy)
{
    if (part == OVERLAY_INSIDE) {
        OffsetRect(r, dx, dy);
        return part;
    }
    // The corner is split into two independent sides, so that each axis can be moved and mirrored
    // without regard to the other.
    int left = part == CORNER_TOP_LEFT || part == CORNER_BOTTOM_LEFT;
    int top = part == CORNER_TOP_LEFT || part == CORNER_TOP_RIGHT;
    if (left)
        r->left += dx;
    else
        r->right += dx;
    if (top)
        r->top += dy;
    else
        r->bottom += dy;
    // With edges 100 and 120, dragging the top left corner 30 to the right gives 130 and 120. They
    // are swapped to 120 and 130, and the drag goes on with the top right corner.
    if (r->left > r->right) {
        int t = r->left;
        r->left = r->right;
        r->right = t;
        left = !left;
    }
    if (r->top > r->bottom) {
        int t = r->top;
        r->top = r->bottom;
        r->bottom = t;
        top = !top;
    }
    return top ? (left ? CORNER_TOP_LEFT : CORNER_TOP_RIGHT)
               : (left ? CORNER_BOTTOM_LEFT : CORNER_BOTTOM_RIGHT);
}

// Scrolls one line when the dragged rectangle touches an edge; the pixels scrolled.
static POINT ScrollAtEdges(HWND window, ImageWindowRecord** record, const RECT* r)
{
    RECT client;
    GetClientRect(window, &client);
    // The old position is kept because the scroll messages change the record before SendMessageA
    // returns. Measuring the difference also covers a scroll that moved less than a full line.
    int x0 = (*record)->scrollX, y0 = (*record)->scrollY;
    if ((*record)->scrollRangeX) {
        if (r->left <= 0)
            SendMessageA(window, WM_HSCROLL, SB_LINELEFT, 0);
        else if (r->right >= client.right)
            SendMessageA(window, WM_HSCROLL, SB_LINERIGHT, 0);
    }
    if ((*record)->scrollRangeY) {
        FindImageWindowRecord(window, record);
        if (r->top <= 0)
            SendMessageA(window, WM_VSCROLL, SB_LINEUP, 0);
        else if (r->bottom >= client.bottom)
            SendMessageA(window, WM_VSCROLL, SB_LINEDOWN, 0);
    }
    FindImageWindowRecord(window, record);
    POINT moved = { (*record)->scrollX - x0, (*record)->scrollY - y0 };
    return moved;
}

// Runs its own message loop until the button is released or the capture is lost, and returns 1 if
// an overlay was grabbed. The overlay is updated during the drag, so there is no separate step to
// accept the result.
int DragOverlayPicture(HWND window, POINT point)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record) || record->overlayCount <= 0)
        return 0;
    int index;
    int part = OverlayPictureFromPoint(record, point, &index);
    if (!part)
        return 0;
    record->selectedOverlay = index;
    RECT client;
    GetClientRect(window, &client);
    // ClipCursor needs screen coordinates; the two corners of the rectangle are converted as two
    // points.
    MapWindowPoints(window, nullptr, (POINT*)&client, 2);
    ClipCursor(&client);
    SetCapture(window);
    SetCursor(CursorOfPart(part));
    RECT dragged = OverlayClientRect(record, &record->overlays[index]);
    // The drag works on this zoomed rectangle throughout. Picture pixels are derived from it on
    // each move and never read back, so rounding does not add up.
    OffsetRect(&dragged, record->scrollX, record->scrollY); // in zoomed picture pixels
    POINT last = point;
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT is posted again so that the outer message loop sees it too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || GetCapture() != window)
            break;
        // Paint messages must be dispatched, or the window would stay invalid and the same message
        // would keep coming. Other queued messages, apart from mouse moves of this window, are
        // dropped.
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message != WM_MOUSEMOVE || msg.hwnd != window)
            continue;
        // Handlers may have run since the last move, so both the window and the overlay index are
        // checked again.
        if (!FindImageWindowRecord(window, &record) || index >= record->overlayCount)
            break;
        POINT now = { GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam) };
        part = MoveOverlayPart(&dragged, part, now.x - last.x, now.y - last.y);
        last = now;
        SetCursor(CursorOfPart(part));
        RECT onClient = dragged;
        OffsetRect(&onClient, -record->scrollX, -record->scrollY);
        POINT scrolled = ScrollAtEdges(window, &record, &onClient);
        // Keeps the grabbed edge under the mouse after a scroll. If the view scrolled by 20 with
        // the mouse at 790, last becomes 770, and the next message at 790 moves the edge by the
        // missing 20.
        last.x -= scrolled.x;
        last.y -= scrolled.y;
        OverlayPicture* overlay = &record->overlays[index];
        overlay->left = UnzoomViewLength(record, dragged.left);
        overlay->top = UnzoomViewLength(record, dragged.top);
        overlay->right = UnzoomViewLength(record, dragged.right);
        overlay->bottom = UnzoomViewLength(record, dragged.bottom);
        RedrawImageWindow(record, 0, 1);
    }
    if (GetCapture() == window)
        ReleaseCapture();
    // The clip applies to the whole desktop, so every way out of the loop must pass here.
    ClipCursor(nullptr);
    if (FindImageWindowRecord(window, &record))
        RedrawImageWindow(record, 1);
    return 1;
}

// Inverted squares on the four corners of the selected overlay.
static void DrawCornerHandles(HDC dc, const RECT* r)
{
    const POINT corners[] = {
        { r->left, r->top }, { r->right, r->top }, { r->left, r->bottom }, { r->right, r->bottom }
    };
    // Inverting keeps the squares visible on most backgrounds. Each covers 10 pixels, from 5
    // before the corner to 4 after it.
    for (const POINT& c : corners)
        PatBlt(dc, c.x - HANDLE_SIZE / 2, c.y - HANDLE_SIZE / 2, HANDLE_SIZE, HANDLE_SIZE, DSTINVERT);
}

// Draws everything into a bitmap of the client's size and copies it over in one step, so no
// half-built state appears. With outlinesOnly the overlay pictures are left out and just their
// frames are drawn.
void DrawOverlayComposite(ImageWindowRecord* record, HDC dc, int outlinesOnly)
{
    RECT client;
    GetClientRect(record->hwnd, &client);
    if (client.right <= 0 || client.bottom <= 0)
        return;
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is made from the window's DC; a new memory DC holds a monochrome bitmap and would
    // give a monochrome one.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    if (!memory || !bitmap) {
        if (bitmap)
            DeleteObject(bitmap);
        if (memory)
            DeleteDC(memory);
        return;
    }
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    DrawRect(memory, 0, 0, client.right, client.bottom, 0xFFFFFF);
    SetStretchBltMode(memory, COLORONCOLOR);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    int width = client.right < zoomed.cx ? client.right : zoomed.cx;
    int height = client.bottom < zoomed.cy ? client.bottom : zoomed.cy;
    // displayDib is drawn from its own origin, while the full picture is drawn from the scroll
    // position.
    if (record->displayDib)
        DibBlt(memory, 0, 0, width, height, record->displayDib, 0, 0);
    else if (!record->qualityTimer)
        DibBlt(memory, 0, 0, width, height, record->picture, record->scrollX, record->scrollY);
    for (int i = 0; !outlinesOnly && i < record->overlayCount; i++) {
        const OverlayPicture* overlay = &record->overlays[i];
        RECT r = OverlayClientRect(record, overlay);
        SIZE size;
        GetDibSize(overlay->dib, &size);
        // The record stores transparency but the call takes the opposite: 30 becomes 70, and the
        // initial 0 becomes 100.
        MyDibBlt(memory, r.left, r.top, r.right - r.left, r.bottom - r.top, overlay->dib, 0, 0, size.cx,
                 size.cy, 100 - overlay->transparency, overlay->transparentColour, 1);
    }
    HPEN red = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    HPEN white = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(memory, white);
    HGDIOBJ oldBrush = SelectObject(memory, GetStockObject(NULL_BRUSH));
    // Frames come in a second pass, so an overlay higher up cannot cover the frame of a lower one.
    // The null brush keeps Rectangle from filling them.
    for (int i = 0; i < record->overlayCount; i++) {
        RECT r = OverlayClientRect(record, &record->overlays[i]);
        int selected = i == record->selectedOverlay;
        SelectObject(memory, selected ? red : white);
        Rectangle(memory, r.left, r.top, r.right, r.bottom);
        if (selected)
            DrawCornerHandles(memory, &r);
    }
    // The old objects go back first, because a pen still selected into a DC must not be deleted.
    SelectObject(memory, oldBrush);
    SelectObject(memory, oldPen);
    DeleteObject(red);
    DeleteObject(white);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

int MergeOverlayPictures(ImageWindowRecord* record)
{
    if (record->overlayCount <= 0)
        return 1;
    // Merging works on a copy, so running out of memory leaves the picture and its overlays as
    // they were.
    void* merged = GetPtrCopy(record->picture);
    if (!merged)
        return 0;
    // Bottom to top, as on the screen. The rectangles are already in picture pixels, so the
    // window's zoom has no influence.
    for (int i = 0; i < record->overlayCount; i++) {
        const OverlayPicture* o = &record->overlays[i];
        RECT r = { o->left, o->top, o->right, o->bottom };
        DibSyn(&merged, &r, o->dib, 100 - o->transparency, o->transparentColour);
    }
    HWND window = record->hwnd;
    SuspendImageWindowWorker();
    // the old picture is the one step of undo, except for files of several pages
    if (record->pageCount < 2) {
        FreePtr(&record->previousPicture);
        // The old picture is handed over, not copied, and must not be freed here.
        record->previousPicture = record->picture;
    } else {
        FreePtr(&record->previousPicture);
        FreePtr(&record->picture);
    }
    record->picture = merged;
    // Both were made from the old picture and would show it without the overlays.
    FreePtr(&record->displayDib);
    FreePtr(&record->scopeThumbnail);
    ClearOverlayPictures(record, 0);
    ResumeImageWindowWorker();
    SetImageWindowIcon(window, merged, 0);
    return 1;
}

int CommitImageWindowEdits(HWND window, ImageWindowRecord* record, int notify)
{
    // Detaching can make the record pointer stale, so it is fetched again before the overlays are
    // looked at.
    if (DetachAlbumAnimationPreview(window, record, notify))
        FindImageWindowRecord(window, &record);
    if (!record || record->overlayCount <= 0)
        return 1;
    MergeOverlayPictures(record);
    if (FindImageWindowRecord(window, &record)) {
        RedrawImageWindow(record, 1);
        InvalidateRect(window, nullptr, FALSE);
    }
    return 1;
}

void DeleteSelectedOverlay(HWND window)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record))
        return;
    int i = record->selectedOverlay;
    if (i < 0 || i >= record->overlayCount)
        return;
    SuspendImageWindowWorker();
    FreePtr(&record->overlays[i].dib);
    // Closes the gap: deleting index 1 of 3 moves one entry down, and deleting the last moves
    // none.
    memmove(&record->overlays[i], &record->overlays[i + 1],
            sizeof(OverlayPicture) * (size_t)(record->overlayCount - i - 1));
    record->overlayCount--;
    OverlayPicture* shrunk =
        (OverlayPicture*)ReAllocPtr(record->overlays, sizeof(OverlayPicture) * (size_t)record->overlayCount);
    // If shrinking fails, the old block is still valid and merely larger than needed.
    if (shrunk)
        record->overlays = shrunk;
    // The selection falls to the overlay that moved into this index, or to none when the last one
    // was deleted.
    if (record->selectedOverlay >= record->overlayCount)
        record->selectedOverlay = -1;
    ResumeImageWindowWorker();
    InvalidateRect(window, nullptr, FALSE);
}

LRESULT OnImageWindowDropFiles(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    HideBalloonTip();
    ImageWindowRecord* record;
    if (ProgramState.ViewerMode) {
        ShowInformation(hwnd, IDS_PICTURE_CANNOT_CHANGE);
    } else if (FindImageWindowRecord(hwnd, &record)) {
        // A drop while this window is active and its own drag runs is that drag returning, so it
        // adds nothing.
        if (record->dragOutRunning && GetActiveWindow() == hwnd) {
            record->dragOutRunning = 0; // our own drag came back
        } else {
            record->dragOutRunning = 0;
            char path[MAX_PATH];
            POINT at;
            // Only the first dropped file is used, and only when it landed in the client area.
            if (DragQueryFileA(drop, 0, path, MAX_PATH) && DragQueryPoint(drop, &at)) {
                AddOverlayPictureFile(hwnd, hwnd, path, at);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
        }
    }
    // Every path ends here, as DragFinish releases the memory of the drop.
    DragFinish(drop);
    return 0;
}
