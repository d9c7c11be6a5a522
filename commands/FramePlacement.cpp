// Placing the current frame on its spread (corners, edges, centres, fitted to a page, the spread or
// the picture's own size, typed numbers) and changing which frame of the spread lies in front.
// Rectangles are thousandths of the spread; the gutter is at 500.
#include "FrameCommands.h"
#include "TimerIds.h"
#include "FrameCommandIds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumSpreads.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "AlbumWorkers.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>
#include <stdlib.h>

// Computes new rectangles for one album frame and writes them into its item record. PlaceItemFrame
// checks the index and reads the picture's size, then either opens the dialog for typed numbers or
// asks PositionFrameRect, which needs just the frame's own size, and falls back to PlaceBySize for
// commands that need the picture's. ReorderFrame leaves rectangles alone and shifts whole records
// within one spread. Records are changed while the album animation is suspended; afterwards the
// cached spread bitmap is dropped, the spread laid out again and the window invalidated.
static Srect MakeSrect(int l, int t, int r, int b)
{
    Srect s;
    s.left = (int16_t)l;
    s.top = (int16_t)t;
    s.right = (int16_t)r;
    s.bottom = (int16_t)b;
    return s;
}

// The new left edge comes from the old right one, so the result stays upright: 0..300 becomes
// 700..1000. Applying it twice gives the original back.
static Srect Mirrored(const Srect& r)
{
    return MakeSrect(1000 - r.right, r.top, 1000 - r.left, r.bottom);
}

// Works in left-to-right terms and mirrors at the end, so in a right-to-left album the left page
// is stored as 500..1000. Returns 0 and leaves out untouched for a command it does not know, which
// tells the caller to try PlaceBySize.
int PositionFrameRect(int id, int w, int h, int rightToLeft, Srect* out)
{
    // columns: left edge, left page at the gutter, centre, right page at the gutter, right edge
    int xs[5] = { 0, 500 - w, (1000 - w) / 2, 500, 1000 - w };
    int ys[3] = { 0, (1000 - h) / 2, 1000 - h };
    Srect r;
    if (id >= IDM_MOVE_TOP_LEFT_CORNER && id <= IDM_MOVE_BOTTOM_RIGHT_CORNER) {
        // The move commands have to be numbered row by row, five to a row: k = 7 gives column 2
        // and row 1, the centre of the spread.
        int k = id - IDM_MOVE_TOP_LEFT_CORNER;
        int x = xs[k % 5], y = ys[k / 5];
        // the centred ones keep (1000 + w) / 2 as their far edge, as halving gives it
        int right = k % 5 == 2 ? (1000 + w) / 2 : x + w;
        // This differs from y + h only for an odd height above 1000, because division truncates
        // toward zero: h = 1001 gives y = 0 and a bottom of 1000.
        int bottom = k / 5 == 1 ? (1000 + h) / 2 : y + h;
        r = MakeSrect(x, y, right, bottom);
    } else if (id == IDM_FIT_SPREAD_WIDTH || id == IDM_FIT_SPREAD_INSIDE)
        r = MakeSrect(0, 0, 1000, 1000);
    else if (id == IDM_FIT_LEFT_PAGE)
        r = MakeSrect(0, 0, 500, 1000);
    else if (id == IDM_FIT_RIGHT_PAGE)
        r = MakeSrect(500, 0, 1000, 1000);
    else
        return 0;
    *out = rightToLeft ? Mirrored(r) : r;
    return 1;
}

// Corrects just the edge that was typed, measured against the opposite one, which stays as it is.
// At least 10 thousandths remain between the two.
void ClampTypedFrameRect(Srect* r, int changedEdge)
{
    int l = r->left, t = r->top, rt = r->right, b = r->bottom;
    // The gap is applied after the range and so wins over it: a left edge of 995 with the right at
    // 600 becomes 990, then 590.
    auto nearEdge = [](int v, int opposite) {
        v = v < -100 ? -100 : v > 990 ? 990 : v;
        return v > opposite - 10 ? opposite - 10 : v;
    };
    // The mirror case for right and bottom: a right edge of 5 with the left at 300 becomes 10,
    // then 310.
    auto farEdge = [](int v, int nearV) {
        v = v < 10 ? 10 : v > 1100 ? 1100 : v;
        return v < nearV + 10 ? nearV + 10 : v;
    };
    // Edges are numbered left, top, right, bottom, the order in which ReadEdit counts the edit
    // fields.
    switch (changedEdge) {
    case 0: l = nearEdge(l, rt); break;
    case 1: t = nearEdge(t, b); break;
    case 2: rt = farEdge(rt, l); break;
    default: b = farEdge(b, t); break;
    }
    *r = MakeSrect(l, t, rt, b);
}

// The picture's drawn size in a frame of fw x fh pixels: fitted inside, keeping its proportion.
static SIZE DrawnSize(SIZE picture, int fw, int fh)
{
    // Starts as the full frame, and one side at most is reduced below. With a size that is not
    // positive the frame itself comes back, so callers see no spare room.
    SIZE d = { fw, fh };
    if (picture.cx <= 0 || picture.cy <= 0 || fw <= 0 || fh <= 0)
        return d;
    // Cross-multiplying compares the proportions without dividing, in doubles so that large
    // pictures cannot overflow. For 4000 x 3000 in 400 x 400, 1600000 exceeds 1200000, so the
    // width limits and the height becomes 300.
    if ((double)picture.cx * fh > (double)picture.cy * fw)
        d.cy = (LONG)((double)picture.cy * fw / picture.cx + 0.5);
    else
        d.cx = (LONG)((double)picture.cx * fh / picture.cy + 0.5);
    return d;
}

// Measures the frame anew on each call; the stepping loops below rely on that, as they move its
// edges between calls.
static SIZE ItemDrawnSize(const AlbumRecord* album, int n, SIZE picture)
{
    return DrawnSize(picture, GetFrameWidth(album, n), GetFrameHeight(album, n));
}

// Shrinks or grows the frame symmetrically until it hugs the picture within 2 pixels.
static void HugPicture(AlbumRecord* album, int n, SIZE picture)
{
    // A reference into the record itself, so that GetFrameWidth and GetFrameHeight see each step
    // at once.
    Srect& f = album->items[n].frameSpec.frame;
    // Both edges move together, which keeps the centre in place. A step takes 2 thousandths off
    // the width, so the test for more than 2 keeps at least 1, and the guard ends the loop should
    // the measure never settle.
    for (int guard = 0; guard < 1000; guard++) {
        int over = GetFrameWidth(album, n) - ItemDrawnSize(album, n, picture).cx;
        if (over >= 2 && f.right - f.left > 2)
            f.left++, f.right--;
        else if (over <= -2)
            f.left--, f.right++;
        else
            break;
    }
    // The height is trimmed against the width just settled. Where the width limits the picture,
    // the first loop stops at once and this one does the work.
    for (int guard = 0; guard < 1000; guard++) {
        int over = GetFrameHeight(album, n) - ItemDrawnSize(album, n, picture).cy;
        if (over >= 2 && f.bottom - f.top > 2)
            f.top++, f.bottom--;
        else if (over <= -2)
            f.top--, f.bottom++;
        else
            break;
    }
}

// Moves one edge (right: across, else down) in steps of one until the frame just exceeds the
// drawn picture by 2 pixels or more.
static void FitEdge(AlbumRecord* album, int n, SIZE picture, int across)
{
    Srect& f = album->items[n].frameSpec.frame;
    // The moving edge is a reference, so over() measures the changed frame; the opposite edge
    // stays fixed and can be a copy.
    int16_t& edge = across ? f.right : f.bottom;
    int16_t nearEdge = across ? f.left : f.top;
    auto over = [&]() {
        SIZE d = ItemDrawnSize(album, n, picture);
        return across ? GetFrameWidth(album, n) - d.cx : GetFrameHeight(album, n) - d.cy;
    };
    // Shrinks past the goal, then grows back to the first position with 2 pixels to spare. If 640
    // leaves 3 pixels and 639 leaves 1, the first loop stops at 639 and the second returns to 640.
    for (int guard = 0; guard < 2000 && over() >= 2 && edge > nearEdge + 1; guard++)
        edge--;
    for (int guard = 0; guard < 2000 && over() < 2; guard++)
        edge++;
}

static int HasPictureSize(SIZE s)
{
    return s.cx > 0 && s.cy > 0;
}

static void PlaceBySize(AlbumRecord* album, int n, int id, SIZE picture)
{
    Srect& f = album->items[n].frameSpec.frame;
    double dw = GetDesignSpreadWidth(), dh = GetDesignSpreadHeight();
    if (id == IDM_FIT_PAGE_HEIGHT) {
        // The right edge is a first guess that FitEdge corrects: a 600 x 400 picture starts at
        // 1500 + 500 = 2000 and is then moved until the frame closes on the drawn picture.
        f = HasPictureSize(picture)
                ? MakeSrect(0, 0, (int)((double)picture.cx / picture.cy * 1000 + 500.5), 1000)
                : MakeSrect(0, 0, 1000, 1000);
        FitEdge(album, n, picture, 1);
    } else if (id == IDM_FIT_PAGE_WIDTH) {
        // The width is one page, 500, and the bottom edge is the guess: 600 x 400 starts at 333 +
        // 500 = 833.
        f = HasPictureSize(picture)
                ? MakeSrect(0, 0, 500, (int)((double)picture.cy / picture.cx * 500 + 500.5))
                : MakeSrect(0, 0, 1000, 1000);
        FitEdge(album, n, picture, 0);
    } else if (id == IDM_FIT_ORIGINAL_SIZE && HasPictureSize(picture)) {
        int zoom = album->zoom > 0 ? album->zoom : 100;
        // Turns pixels into thousandths of the design spread, enlarged as the zoom gets smaller:
        // 400 pixels on a spread 1600 wide give 250 at zoom 100 and 500 at zoom 50.
        int w = (int)(picture.cx / dw * (100000.0 / zoom) + 0.5);
        int h = (int)(picture.cy / dh * (100000.0 / zoom) + 0.5);
        // Half of the growth goes to each side, so the frame stays centred: 100..300 growing to
        // 250 becomes 75..325. The far edges are counted from the near ones, which keeps w and h
        // exact when the growth is odd.
        int growW = w - (f.right - f.left), growH = h - (f.bottom - f.top);
        int left = f.left - growW / 2, top = f.top - growH / 2;
        f = MakeSrect(left, top, left + w, top + h);
    } else if (id == IDM_FIT_SPREAD_OUTSIDE) {
        if (!HasPictureSize(picture)) {
            f = MakeSrect(0, 0, 1000, 1000);
            return;
        }
        // The picture's share of the spread in each direction; the larger share overhangs while
        // the other side fills the spread exactly.
        double rw = picture.cx / dw, rh = picture.cy / dh;
        if (rw > rh) {
            // With shares of 0.6 and 0.4, z is 1500.5 and the frame runs from -250 to 1250,
            // overhanging equally left and right.
            double z = rw / rh * 1000 + 0.5;
            f = MakeSrect((int)((1000 - z) * 0.5), 0, (int)((z - 1000) * 0.5 + 1000), 1000);
        } else {
            // Equal shares end here too: z is 1000.5, and truncation gives exactly 0 and 1000.
            double z = rh / rw * 1000 + 0.5;
            f = MakeSrect(0, (int)((1000 - z) * 0.5), 1000, (int)((z - 1000) * 0.5 + 1000));
        }
    }
}

static INT_PTR CALLBACK FramePositionDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp);

// Returns 0 when the command is refused and 1 once it was handled, which includes a cancelled
// position dialog.
int PlaceItemFrame(HWND owner, AlbumRecord* album, int frame, int id)
{
    if (!album->items || frame < 0 || frame >= album->frameCount)
        return 0;
    int filled = IsItemFilled(album, frame);
    SIZE picture = { 0, 0 };
    if (filled) {
        char path[MAX_PATH];
        // A filled frame whose picture size cannot be read stops here for every command, before
        // anything has changed.
        if (!GetItemPicturePath(album, frame, path) || !GetImageSize(path, &picture))
            return 0;
    } else if (id == IDM_FIT_PAGE_HEIGHT || id == IDM_FIT_PAGE_WIDTH || id == IDM_FIT_ORIGINAL_SIZE) {
        // These three commands take their measure from the picture. Fitting outside the spread is
        // let through for an empty frame, since PlaceBySize then uses the whole spread.
        ShowError(owner, IDS_NOT_FOR_EMPTY_FRAME);
        return 0;
    }
    if (id == IDM_ENTER_POSITION_SIZE) {
        // The dialog receives just the album and finds its frame through focusItem, so this has to
        // be set before it opens.
        album->focusItem = frame;
        DialogBoxParamA(ProgramState.Instance, IDD_FRAME_POSITION, owner, FramePositionDlgProc,
                        (LPARAM)album);
    } else {
        SuspendAlbumAnimation();
        // Hugging comes first so that the picture itself meets the chosen edge or corner, not an
        // empty band of its frame; the width and height passed on below are the hugged ones.
        if (filled)
            HugPicture(album, frame, picture);
        Srect& f = album->items[frame].frameSpec.frame;
        Srect placed;
        if (PositionFrameRect(id, f.right - f.left, f.bottom - f.top, IsRightToLeft(album), &placed))
            f = placed;
        else
            PlaceBySize(album, frame, id, picture);
        ResumeAlbumAnimation();
    }
    FreeSpreadBitmapCache(album);
    LayoutCurrentSpread(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}

// ---- the position dialog: the current frame's rectangle and text box as typed numbers


struct FramePositionState {
    AlbumRecord* album;
    // Both are held as shown, already mirrored in a right-to-left album, and have to be mirrored
    // back before they are stored.
    Srect frame, textBox;
    int hasTextBox;
    int ready; // set once the edits are filled: their changes are the user's from then on
};

// Serves for loading and for storing alike, because mirroring undoes itself.
static Srect ShownRect(const AlbumRecord* album, Srect r)
{
    return IsRightToLeft(album) ? Mirrored(r) : r;
}

// Needs four edits with consecutive ids in the order left, top, right, bottom. Setting their text
// raises EN_CHANGE, so callers keep ready at 0 meanwhile.
static void ShowRect(HWND dialog, int firstEdit, const Srect& r)
{
    SetDlgItemInt(dialog, firstEdit, r.left, TRUE);
    SetDlgItemInt(dialog, firstEdit + 1, r.top, TRUE);
    SetDlgItemInt(dialog, firstEdit + 2, r.right, TRUE);
    SetDlgItemInt(dialog, firstEdit + 3, r.bottom, TRUE);
}

static void DrawPositionPreview(HWND dialog, const FramePositionState* st)
{
    HWND preview = GetDlgItem(dialog, IDC_FRAMEPOS_PREVIEW);
    RECT box;
    GetClientRect(preview, &box);
    // Draws straight onto the control, outside its own painting, so the picture has to be drawn
    // again after each repaint of the dialog.
    HDC dc = GetDC(preview);
    FillRect(dc, &box, (HBRUSH)GetStockObject(WHITE_BRUSH));
    auto frameOf = [&](const Srect& r, COLORREF colour) {
        HPEN pen = CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        // A client rectangle starts at 0, so right and bottom are its width and height: edge 250
        // in a preview 300 pixels wide lands on pixel 75.
        Rectangle(dc, (int)(r.left * 0.001 * box.right + 0.5), (int)(r.top * 0.001 * box.bottom + 0.5),
                  (int)(r.right * 0.001 * box.right + 0.5), (int)(r.bottom * 0.001 * box.bottom + 0.5));
        // The pen must be out of the device context before it can be deleted.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    };
    frameOf(st->frame, RGB(255, 0, 0));
    if (st->hasTextBox)
        frameOf(st->textBox, RGB(0, 255, 0));
    ReleaseDC(preview, dc);
}

static void ReadEdit(HWND dialog, FramePositionState* st, int edit)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, edit, &ok, TRUE);
    // A blank edit or one that is no number keeps the last good value.
    if (!ok)
        return;
    // Edits 0 to 3 are the frame's and 4 to 7 the text box's; k = 6 is the text box's right edge.
    int k = edit - IDC_FRAMEPOS_FRAME_LEFT;
    Srect* r = k < 4 ? &st->frame : &st->textBox;
    int edge = k % 4;
    // The value is limited to 16 bits before it is stored: 40000 becomes 32767 and is then clamped
    // to 1100, where a plain cast would have made it negative.
    int16_t* field[4] = { &r->left, &r->top, &r->right, &r->bottom };
    *field[edge] = (int16_t)(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
    ClampTypedFrameRect(r, edge);
}

static INT_PTR CALLBACK FramePositionDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored it, and again after WM_DESTROY, hence the tests of st
    // below.
    FramePositionState* st = (FramePositionState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (message) {
    case WM_INITDIALOG: {
        AlbumRecord* album = (AlbumRecord*)lp;
        // Owned by the dialog and deleted in WM_DESTROY, whichever way it closes.
        st = new FramePositionState{};
        st->album = album;
        const FrameSpec& placed = album->items[album->focusItem].frameSpec;
        st->frame = ShownRect(album, placed.frame);
        st->textBox = ShownRect(album, placed.textBox);
        st->hasTextBox = ItemHasTextBox(album, album->focusItem);
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)st);
        BeginModalState();
        CenterWindow(dialog);
        ShowRect(dialog, IDC_FRAMEPOS_FRAME_LEFT, st->frame);
        ShowRect(dialog, IDC_FRAMEPOS_TEXT_LEFT, st->textBox);
        for (int k = 0; k < 4; k++)
            EnableWindow(GetDlgItem(dialog, IDC_FRAMEPOS_TEXT_LEFT + k), st->hasTextBox);
        st->ready = 1;
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (st && st->ready && HIWORD(wp) == EN_CHANGE && id >= IDC_FRAMEPOS_FRAME_LEFT &&
            id <= IDC_FRAMEPOS_TEXT_BOTTOM) {
            ReadEdit(dialog, st, id);
            // Setting the same timer again restarts it, so corrected numbers appear a second after
            // the last keystroke and do not overwrite a half-typed one.
            SetTimer(dialog, TIMER_FRAME_POSITION, 1000, nullptr);
            return TRUE;
        }
        if (id == IDOK && st) {
            KillTimer(dialog, TIMER_FRAME_POSITION);
            // Reads all the edits once more, so a correction still waiting for the timer is in the
            // stored values too.
            for (int e = IDC_FRAMEPOS_FRAME_LEFT; e <= IDC_FRAMEPOS_TEXT_BOTTOM; e++)
                ReadEdit(dialog, st, e);
            AlbumRecord* album = st->album;
            SuspendAlbumAnimation();
            FrameSpec& placed = album->items[album->focusItem].frameSpec;
            placed.frame = ShownRect(album, st->frame);
            if (st->hasTextBox)
                placed.textBox = ShownRect(album, st->textBox);
            ResumeAlbumAnimation();
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    }
    case WM_TIMER:
        if (st && wp == TIMER_FRAME_POSITION) {
            // Windows timers repeat until killed; this one is meant to fire once.
            KillTimer(dialog, TIMER_FRAME_POSITION);
            // Without this, writing the corrected numbers would count as typing and start the
            // timer again.
            st->ready = 0;
            ShowRect(dialog, IDC_FRAMEPOS_FRAME_LEFT, st->frame);
            ShowRect(dialog, IDC_FRAMEPOS_TEXT_LEFT, st->textBox);
            st->ready = 1;
            DrawPositionPreview(dialog, st);
        }
        return TRUE;
    case WM_PAINT:
        if (st) {
            // The default handling validates the dialog, without which WM_PAINT would keep coming;
            // the preview then goes on top.
            DefWindowProcA(dialog, message, wp, lp);
            DrawPositionPreview(dialog, st);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        delete st;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// ---- stacking order: the spread's first frame lies in front

int ReorderFrame(HWND, AlbumRecord* album, int frame, int id)
{
    // Every path returns 1, also when there is nothing to move.
    if (!album->items || frame < 0 || frame >= album->frameCount)
        return 1;
    int first = GetSpreadFirstItem(album, frame);
    int c = CountSpreadItems(album, frame);
    int p = frame - first;
    if (p < 0 || p >= c)
        return 1;
    int target;
    // Positions count from the front: with five frames and p = 2, the targets are 0, 4, 1 and 3 in
    // this order.
    switch (id) {
    case IDM_BRING_TO_FRONT: target = 0; break;
    case IDM_SEND_TO_BACK: target = c - 1; break;
    case IDM_BRING_FORWARD: target = p - 1; break;
    default: target = p + 1; break; // IDM_SEND_BACKWARD
    }
    // Bringing the front frame forward gives -1 and sending the last one backward gives c; both
    // end here before anything is disturbed.
    if (target < 0 || target >= c || target == p)
        return 1;
    // Stopped before records and thumbnails change places, so that it does not work on an index
    // whose contents are moving.
    StopAlbumThumbnailThread(album);
    SuspendAlbumAnimation();
    // the record travels; each position keeps its explorer cell
    int from = first + p, to = first + target;
    AlbumItemRecord moving = album->items[from];
    void* thumbnail = album->thumbnails ? album->thumbnails[from] : nullptr;
    // The frames between the two places shift by one and keep their order: moving 1 to 4 brings 2,
    // 3 and 4 down to 1, 2 and 3.
    int step = to > from ? 1 : -1;
    for (int k = from; k != to; k += step) {
        // Read before the record is overwritten, because the copy brings along the neighbour's
        // cell.
        HWND cell = GetItemExplorerCell(&album->items[k]);
        album->items[k] = album->items[k + step];
        SetItemExplorerCell(&album->items[k], cell);
        if (album->thumbnails)
            album->thumbnails[k] = album->thumbnails[k + step];
    }
    HWND cell = GetItemExplorerCell(&album->items[to]);
    album->items[to] = moving;
    SetItemExplorerCell(&album->items[to], cell);
    if (album->thumbnails)
        album->thumbnails[to] = thumbnail;
    album->focusItem = first;
    ResumeAlbumAnimation();
    FreeSpreadBitmapCache(album);
    LayoutCurrentSpread(album);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
