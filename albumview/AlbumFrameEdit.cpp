// Frame editing loops of the album window. Changes go straight into the item records and are saved
// with the album index; the spread is normalised after every change.
#include "AlbumFrameEdit.h"
#include "AlbumDragOut.h"
#include "AlbumHitTest.h"
#include "AlbumPointerLoop.h"
#include "AlbumSelection.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumItemFiles.h"
#include "AlbumFolder.h"
#include "FileKinds.h"
#include "PageLayoutFile.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "Common.h"
#include "AlbumWorkers.h"
#include <math.h>
#include <vector>

// Turns a pixel distance into thousandths of the spread width, the unit of the stored frames. At
// zoom 100 and a design width of 800, 80 pixels give 80 * 100000 / 100 / 800 = 100. Right-to-left
// albums store x mirrored, hence the sign change.
int PixelsToThousandthsX(const AlbumRecord* album, int dx)
{
    if (IsRightToLeft(album))
        dx = -dx;
    return dx * 100000 / album->zoom / GetDesignSpreadWidth();
}

int PixelsToThousandthsY(const AlbumRecord* album, int dy)
{
    return dy * 100000 / album->zoom / GetDesignSpreadHeight();
}

// Brings any angle into 0 to 359 and pulls it onto a right angle within 3 degrees: -2 becomes 358
// and then 0, 92 becomes 90, and 94 stays. The remainder of a negative number is negative in C++,
// so 360 is added.
int SnapRotation(int degrees)
{
    int r = degrees % 360;
    if (r < 0)
        r += 360;
    if (r <= 3 || r >= 357)
        return 0;
    for (int right = 90; right < 360; right += 90)
        if (r >= right - 3 && r <= right + 3)
            return right;
    return r;
}

// One screen pixel in thousandths of the spread. A design size of 500 at zoom 100 gives 2. At 2000
// the division gives 0, which is raised to 1 so that a nudge still moves the frame.
int GetNudgeStep(const AlbumRecord* album, int vertical)
{
    int design = vertical ? GetDesignSpreadHeight() : GetDesignSpreadWidth();
    int step = 100000 / (design * album->zoom);
    return step < 1 ? 1 : step;
}

// Opposite edges move by the same amount, so the size is kept.
static void ShiftSrect(Srect* r, int dx, int dy)
{
    r->left = (int16_t)(r->left + dx);
    r->right = (int16_t)(r->right + dx);
    r->top = (int16_t)(r->top + dy);
    r->bottom = (int16_t)(r->bottom + dy);
}

// Positive steps go right and down on the screen. In a right-to-left album the stored x runs the
// other way, so the horizontal shift is negated. Viewer mode and an index out of range leave the
// frame as it is.
void NudgeItemFrame(AlbumRecord* album, int n, int stepsAcross, int stepsDown)
{
    if (ProgramState.ViewerMode || !album->items || n < 0 || n >= album->frameCount)
        return;
    int across = stepsAcross * GetNudgeStep(album, 0);
    if (IsRightToLeft(album))
        across = -across;
    ShiftSrect(&album->items[n].frameSpec.frame, across, stepsDown * GetNudgeStep(album, 1));
    LayoutCurrentSpread(album);
    RedrawAlbum(album, nullptr);
}

static int Half(int a, int b)
{
    return (a + b) / 2;
}

// Compares centres and ignores sizes. The first rectangle close enough in both directions wins,
// even if a later one is nearer. Without layout rectangles the answer is -1, which callers take as
// "do not snap".
static int FindMatching(const AlbumRecord* album, const Srect& f, const Srect* rects, int count)
{
    if (!rects)
        return -1;
    // The tolerance is about ten window pixels: in a window 1000 wide, 10000 / 1000 = 10
    // thousandths, which is 10 pixels.
    int tx = 10000 / GetAlbumWindowWidth(album), ty = 10000 / GetAlbumWindowHeight(album);
    for (int i = 0; i < count; i++) {
        const Srect& r = rects[i];
        int dx = Half(r.left, r.right) - Half(f.left, f.right);
        int dy = Half(r.top, r.bottom) - Half(f.top, f.bottom);
        if (abs(dx) < tx && abs(dy) < ty)
            return i;
    }
    return -1;
}

int FindMatchingFrameRect(const AlbumRecord* album, int n, const Srect* rects, int count)
{
    return FindMatching(album, album->items[n].frameSpec.frame, rects, count);
}

int FindMatchingTextBoxRect(const AlbumRecord* album, int n, const Srect* rects, int count)
{
    return FindMatching(album, album->items[n].frameSpec.textBox, rects, count);
}

// Shifts r so that its centre lies on the centre of m.
static void SnapOnto(Srect* r, const Srect& m)
{
    // The size of r is kept: a centre at 200 and a target centre at 250 shift both side edges by
    // 50.
    ShiftSrect(r, Half(m.left, m.right) - Half(r->left, r->right),
               Half(m.top, m.bottom) - Half(r->top, r->bottom));
}

static int SpreadFirst(const AlbumRecord* album)
{
    return GetSpreadFirstItem(album, album->spreadFirstItem);
}

// Afterwards the item has a new index, the first of the spread, and focusItem is set to it.
// Callers must replace their own n with SpreadFirst. The call does nothing when the layout is
// locked, or when n is already first or lies outside the spread.
void BringItemToFront(AlbumRecord* album, int n)
{
    if (ProgramState.ViewerMode || album->layoutLock || !album->items)
        return;
    int first = SpreadFirst(album);
    if (CountSpreadItems(album, first) == 0 || n <= first || n >= first + CountSpreadItems(album, first))
        return;
    // The thread is stopped before the records and thumbnail pointers change places.
    StopAlbumThumbnailThread(album);
    // n's record moves to the spread's first place, the ones between move one towards the end
    AlbumItemRecord moving = album->items[n];
    // The record and its thumbnail pointer are saved first, because the shift overwrites place n.
    // With first = 4 and n = 6, items 4 and 5 move to 5 and 6, and the old 6 goes to 4.
    void* block = album->thumbnails ? album->thumbnails[n] : nullptr;
    MoveAlbumItems(album, first + 1, first, n - first);
    album->items[first] = moving;
    if (album->thumbnails)
        album->thumbnails[first] = block;
    // Cached pictures are kept by position in the spread, so those at positions 0 to n - first now
    // belong to other items and are freed.
    for (int i = 0; i <= n - first && album->spreadPictureCache && i < SPREAD_ITEM_MAX; i++)
        FreePtr(&album->spreadPictureCache[i].picture);
    LayoutCurrentSpread(album);
    album->focusItem = first;
}

// The right and bottom edges count as outside.
static int InsideSpread(const AlbumRecord* album, POINT pt)
{
    return pt.x >= GetSpreadLeft(album) && pt.y >= GetSpreadTop(album) && pt.x < GetSpreadRight(album) &&
           pt.y < GetSpreadBottom(album);
}

// Owns the frame and text rectangles of the page layout, which share one count. The destructor
// frees them on each way out of a drag, including a cancelled one.
struct LayoutRects {
    Srect* frames = nullptr;
    Srect* texts = nullptr;
    int count = 0;
    explicit LayoutRects(AlbumRecord* album) { ReadPageLayoutRecords(album, &frames, &texts, &count); }
    ~LayoutRects()
    {
        FreePtr(&frames);
        FreePtr(&texts);
    }
};

// Holds the mouse capture for one drag loop. It is given up only if the window still has it, so a
// capture taken by another window meanwhile is left alone.
struct Capture {
    HWND window;
    explicit Capture(HWND w) : window(w) { SetCapture(w); }
    ~Capture()
    {
        if (GetCapture() == window)
            ReleaseCapture();
    }
};

// Asks before deleting when the focused item has a picture, with a text that depends on whether
// the album is linked to a folder or originals are deleted too. Returns 0 if the user declines.
static int DeleteDroppedItems(AlbumRecord* album, int n)
{
    HWND owner = album->window;
    if (!HasMultiSelection(album))
        album->commandItem = album->focusItem = n;
    if (IsItemFilled(album, album->focusItem)) {
        int id = album->linkFolder[0]       ? IDS_DELETE_PICTURE_LINK_FOLDER
                 : ProgramOptions.DelLnkOrg ? IDS_DELETE_PICTURE_AND_ORIGINAL
                                            : IDS_DELETE_PICTURE;
        if (!ConfirmOperationDN(owner, id))
            return 0;
    }
    // the selected items from the highest down, so that the lower indices stay valid
    std::vector<int> items;
    int count = HasMultiSelection(album) ? album->selectionCount + 1 : 1;
    for (int i = 0; i < count; i++)
        items.push_back(HasMultiSelection(album) ? GetSelectedItem(album, i) : album->focusItem);
    // The indices have been copied by now, since clearing the selection would lose them.
    ClearSelection(album);
    for (size_t i = items.size(); i-- > 0;)
        DeleteItemFiles(owner, album, items[i], 0, ProgramOptions.TrashAbm);
    return 1;
}

// Returns 1 when the frames were moved or dropped on the trash. It returns 0, with the frames put
// back, when the pointer left the spread or hardly moved; BeginItemDrag then goes on to drag the
// files out.
int DragFramesOnSpread(AlbumRecord* album, int n, POINT pt)
{
    if (ProgramState.ViewerMode || !album->items)
        return 0;
    AlbumAnimationPause pause;
    if (n != SpreadFirst(album) && !HasMultiSelection(album)) {
        BringItemToFront(album, n);
        n = SpreadFirst(album);
        RedrawAlbum(album, nullptr);
    }
    std::vector<int> moving;
    // The focused item comes first, and the loop skips it in the selection so that it is not
    // shifted twice.
    moving.push_back(album->focusItem);
    for (int i = 0; i < album->selectionCount && album->selection; i++)
        if (album->selection[i] != album->focusItem)
            moving.push_back(album->selection[i]);
    // Starting rectangles in the same order as moving. New positions are worked out from these and
    // not from the previous step, so rounding errors do not add up and a cancelled drag can be
    // undone exactly.
    std::vector<Srect> initial;
    for (int m : moving)
        initial.push_back(album->items[m].frameSpec.frame);
    auto restore = [&]() {
        for (size_t i = 0; i < moving.size(); i++)
            album->items[moving[i]].frameSpec.frame = initial[i];
        LayoutCurrentSpread(album);
    };
    album->dragState = DRAG_STATE_FRAMES;
    RedrawAlbum(album, nullptr);
    LayoutRects layout(album);
    HWND window = album->window;
    int result = 0, moved = 0, released = 0;
    POINT last = pt;
    {
        Capture capture(window);
        PointerMessage m;
        while (NextPointerMessage(window, &m)) {
            if (IsButtonUp(m.message)) {
                released = 1;
                last = m.client;
                break;
            }
            if (m.message != WM_MOUSEMOVE)
                continue;
            SetProgramCursor(CUR_HANDCUR2);
            POINT p = m.client;
            // Besides the edge of the spread, the page slider and the page turning zones end the
            // frame drag.
            if (!InsideSpread(album, p) || HitTestPageSlider(album, p) || IsPointOnPrevPageZone(album, p) ||
                IsPointOnNextPageZone(album, p)) {
                restore();
                album->dragState = 0;
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            }
            if (IsPointOnTrash(album, p))
                SetProgramCursor(CUR_HANDCUR3);
            moved = 1;
            last = p;
            int dx = PixelsToThousandthsX(album, p.x - pt.x), dy = PixelsToThousandthsY(album, p.y - pt.y);
            for (size_t i = 0; i < moving.size(); i++) {
                Srect& f = album->items[moving[i]].frameSpec.frame;
                f = initial[i];
                ShiftSrect(&f, dx, dy);
                // The search reads the frame just shifted, so the snap follows the pointer's
                // position. Each moving frame snaps by itself, which can change the distances
                // within a group.
                int match = FindMatchingFrameRect(album, moving[i], layout.frames, layout.count);
                if (match >= 0)
                    SnapOnto(&f, layout.frames[match]);
            }
            LayoutCurrentSpread(album);
            RedrawAlbum(album, nullptr);
        }
    }
    // Deletion needs a real button release. If the loop ends without one, released stays 0 and the
    // trash is ignored.
    if (released && moved && IsPointOnTrash(album, last)) {
        album->dragState = 0;
        DeleteDroppedItems(album, n);
        result = 1;
    } else if (moved && SquaredDistance(last, pt) >= 4) {
        result = 1;
    } else {
        restore();
    }
    album->dragState = 0;
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

// The angle in radians from the press point to the current point around the rectangle's centre.
static double TurnAngle(const RECT& r, POINT now, POINT press)
{
    double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
    // Window y grows downwards, so positive angles turn clockwise: a press to the right of the
    // centre and a pointer straight below it give a quarter turn. The difference can pass half a
    // turn either way; SnapRotation brings it back into range.
    return atan2(now.y - cy, now.x - cx) - atan2(press.y - cy, press.x - cx);
}

// Corners are numbered 1 top left, 2 top right, 3 bottom left and 4 bottom right. The pointer is
// kept 8 pixels short of the opposite edges so that the rectangle cannot turn inside out: with
// ref.right at 300, corner 1 stops at 292. The caller must lift the limit with
// ClipCursor(nullptr).
static void ClipToCorner(HWND window, const AlbumRecord* album, const RECT& ref, int corner)
{
    int L = GetSpreadLeft(album), T = GetSpreadTop(album), R = GetSpreadRight(album),
        B = GetSpreadBottom(album);
    RECT c;
    switch (corner) {
    case 1: c = { L, T, ref.right - 8, ref.bottom - 8 }; break;
    case 2: c = { ref.left + 8, T, R, ref.bottom - 8 }; break;
    case 3: c = { L, ref.top + 8, ref.right - 8, B }; break;
    default: c = { ref.left + 8, ref.top + 8, R, B }; break;
    }
    // ClipCursor expects screen coordinates, so both corners of the rectangle are converted from
    // the window's.
    MapWindowPoints(window, nullptr, (POINT*)&c, 2);
    ClipCursor(&c);
}

// Moves the edges a corner handle drags; right-to-left albums store the window's left edge as right.
static void MoveCorner(const AlbumRecord* album, Srect* r, const Srect& start, int corner, int dx, int dy)
{
    // Corners 1 and 3 lie on the window's left, 1 and 2 at the top. Dragging corner 1 by dx = -20
    // and dy = 10 takes left from 200 to 180 and top from 300 to 310, and the other two edges stay
    // at start.
    int movesLeft = corner == 1 || corner == 3;
    if (IsRightToLeft(album))
        movesLeft = !movesLeft;
    *r = start;
    if (movesLeft)
        r->left = (int16_t)(start.left + dx);
    else
        r->right = (int16_t)(start.right + dx);
    if (corner <= 2)
        r->top = (int16_t)(start.top + dy);
    else
        r->bottom = (int16_t)(start.bottom + dy);
}

static void SizingCursor(int corner)
{
    SetStandardCursor(corner == 1 || corner == 4 ? IDC_SIZENWSE : IDC_SIZENESW);
}

// The frame shrinks or grows, a thousandth a side, until it fits the shown picture.
static void FitFrameToPicture(AlbumRecord* album, int n)
{
    RECT shown;
    if (!GetShownPictureRect(album, n, &shown))
        return;
    // The picture's size is measured once, before the frame changes, so the loops work towards a
    // fixed target.
    int wp = shown.right - shown.left, hp = shown.bottom - shown.top;
    Srect& f = album->items[n].frameSpec.frame;
    // A step changes the height by two thousandths, so shrinking may end just below the target;
    // the growing loop then adds a step back. The limits of 1000 rounds and of a size above 2 keep
    // the loops from running on or emptying the frame.
    for (int i = 0; i < 1000 && GetFrameHeight(album, n) > hp && f.bottom - f.top > 2; i++)
        f.top++, f.bottom--;
    for (int i = 0; i < 1000 && GetFrameHeight(album, n) < hp; i++)
        f.top--, f.bottom++;
    for (int i = 0; i < 1000 && GetFrameWidth(album, n) > wp && f.right - f.left > 2; i++)
        f.left++, f.right--;
    for (int i = 0; i < 1000 && GetFrameWidth(album, n) < wp; i++)
        f.left--, f.right++;
    LayoutCurrentSpread(album);
}

// Cache positions count from the spread's first item, so an item on another spread has no entry
// here and is skipped.
static void FreeSpreadCacheEntryOf(AlbumRecord* album, int n)
{
    int i = n - SpreadFirst(album);
    if (album->spreadPictureCache && i >= 0 && i < SPREAD_ITEM_MAX)
        FreePtr(&album->spreadPictureCache[i].picture);
}

// Handles in the rotation range turn the item, the others drag a corner. Returns 0 when a cover is
// shown, no handle was hit or editing is not allowed, and 1 once the loop has run, even if the
// pointer did not move.
int ResizeOrRotateFrame(AlbumRecord* album, int n, POINT pt, int handle)
{
    if (album->frontCoverShown || album->backCoverShown || handle == 0 || ProgramState.ViewerMode ||
        !album->items)
        return 0;
    if (n != SpreadFirst(album) && !HasMultiSelection(album)) {
        BringItemToFront(album, n);
        n = SpreadFirst(album);
        RedrawAlbum(album, nullptr);
    }
    HWND window = album->window;
    int filled = IsItemFilled(album, n);
    int rotating = handle >= HANDLE_ROTATE_FIRST && handle <= HANDLE_ROTATE_LAST;
    RECT ref;
    // ref is the centre of rotation and the basis for the pointer limit. An empty frame has no
    // shown picture, so its own rectangle is used.
    if (!filled || !GetShownPictureRect(album, n, &ref))
        GetItemRect(album, n, &ref, 0);
    void* fitted = nullptr;
    COLORREF key = (COLORREF)-1;
    int startRotation = album->items[n].rotation;
    // A copy fitted to the frame is prepared once and then turned at each mouse move. If it cannot
    // be made, the rotation value still changes but no turned preview is put in.
    if (rotating && filled) {
        char path[MAX_PATH];
        if (GetItemPicturePath(album, n, path)) {
            key = GetTransparentColor(path);
            SIZE frame = { GetFrameWidth(album, n), GetFrameHeight(album, n) };
            void* dib = LoadPictureDib(path, 0, &frame);
            if (dib)
                fitted = GetJustifyedDib(dib, GetFrameWidth(album, n), GetFrameHeight(album, n), 1, 1, 0);
            FreePtr(&dib);
        }
    }
    // Turning needs the pointer to go all round the item, so only resizing limits it.
    if (!rotating)
        ClipToCorner(window, album, ref, handle);
    AlbumAnimationPause pause;
    album->dragState = rotating && filled ? DRAG_STATE_ROTATE : DRAG_STATE_FRAMES;
    Srect start = album->items[n].frameSpec.frame;
    {
        Capture capture(window);
        PointerMessage m;
        while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
            if (m.message != WM_MOUSEMOVE)
                continue;
            if (rotating) {
                double a = TurnAngle(ref, m.client, pt);
                // The factor is 180 / pi. A picture that starts at 80 degrees and is turned by 9
                // reaches 89, which snaps to 90.
                int degrees = SnapRotation((int)(a * 57.29577951307855 + 0.5) + startRotation);
                album->items[n].rotation = (uint16_t)degrees;
                if (fitted) {
                    DistortionParams params = {};
                    params.transform = 9;
                    // The angle is passed in hundredths of a degree, so 90 becomes 9000.
                    params.value1 = degrees * 100;
                    // Without a transparent colour the uncovered corners take the button face
                    // colour.
                    params.edgeColor = key != (COLORREF)-1 ? key : GetSysColor(COLOR_BTNFACE);
                    // The turn is made from the fitted picture and not from the last result, so
                    // repeated moves do not wear the image down.
                    void* turned = Get3dTransformedDib(fitted, &params);
                    if (turned) {
                        // The old thumbnail is given up only when a new one exists. The cached
                        // picture goes too, or the spread would keep showing the earlier angle.
                        FreeItemThumbnail(album, n);
                        SetItemThumbnail(album, n, turned);
                        FreeSpreadCacheEntryOf(album, n);
                    }
                }
            } else {
                SizingCursor(handle);
                MoveCorner(album, &album->items[n].frameSpec.frame, start, handle,
                           PixelsToThousandthsX(album, m.client.x - pt.x),
                           PixelsToThousandthsY(album, m.client.y - pt.y));
            }
            LayoutCurrentSpread(album);
            RedrawAlbum(album, nullptr);
        }
    }
    // Lifts the limit set for resizing.
    ClipCursor(nullptr);
    FreePtr(&fitted);
    // Corner dragging can leave the frame in other proportions than the picture, so a filled frame
    // is fitted to what is shown. An empty one keeps the dragged size.
    if (filled) {
        FitFrameToPicture(album, n);
        FreeSpreadCacheEntryOf(album, n);
    }
    album->dragState = 0;
    RedrawAlbum(album, nullptr);
    return 1;
}

// Moves the text box of item n alone, whatever is selected. As with frames, 0 means that the box
// is back at its start and the caller may drag files instead.
int DragTextBox(AlbumRecord* album, int n, POINT pt)
{
    if (ProgramState.ViewerMode || !album->items)
        return 0;
    Srect start = album->items[n].frameSpec.textBox;
    LayoutRects layout(album);
    AlbumAnimationPause pause;
    HWND window = album->window;
    album->dragState = DRAG_STATE_TEXT_BOX;
    int moved = 0;
    POINT last = pt;
    {
        Capture capture(window);
        PointerMessage m;
        while (NextPointerMessage(window, &m)) {
            if (IsButtonUp(m.message)) {
                last = m.client;
                break;
            }
            if (m.message != WM_MOUSEMOVE)
                continue;
            SetProgramCursor(CUR_HANDCUR2);
            if (!InsideSpread(album, m.client)) {
                album->items[n].frameSpec.textBox = start;
                LayoutCurrentSpread(album);
                album->dragState = 0;
                InvalidateRect(window, nullptr, FALSE);
                return 0;
            }
            moved = 1;
            last = m.client;
            Srect& box = album->items[n].frameSpec.textBox;
            // The box starts again from its original place at each move, so a snap from the
            // previous step does not hold it.
            box = start;
            ShiftSrect(&box, PixelsToThousandthsX(album, m.client.x - pt.x),
                       PixelsToThousandthsY(album, m.client.y - pt.y));
            int match = FindMatchingTextBoxRect(album, n, layout.texts, layout.count);
            if (match >= 0)
                SnapOnto(&box, layout.texts[match]);
            LayoutCurrentSpread(album);
            RedrawAlbum(album, nullptr);
        }
    }
    album->dragState = 0;
    int result = 1;
    if (!moved || SquaredDistance(last, pt) < 4) {
        album->items[n].frameSpec.textBox = start;
        LayoutCurrentSpread(album);
        result = 0;
    }
    InvalidateRect(window, nullptr, FALSE);
    return result;
}

int ResizeTextBox(AlbumRecord* album, int n, POINT pt, int corner)
{
    if (album->frontCoverShown || album->backCoverShown || corner == 0 || ProgramState.ViewerMode ||
        !album->items)
        return 0;
    int L = GetSpreadLeft(album), T = GetSpreadTop(album);
    // Text box positions are relative to the spread's corner, while the pointer is in window
    // coordinates, so the spread's left and top are added.
    RECT box = { L + GetTextBoxLeft(album, n), T + GetTextBoxTop(album, n), 0, 0 };
    box.right = box.left + GetTextBoxWidth(album, n);
    box.bottom = box.top + GetTextBoxHeight(album, n);
    RECT inner = box;
    InflateRect(&inner, -HIT_BAND, -HIT_BAND);
    // The press must lie in the band of HIT_BAND pixels just inside the border. This is checked
    // before the pointer is limited, so a refused press leaves nothing to undo.
    if (!PtInRect(&box, pt) || PtInRect(&inner, pt))
        return 0;
    HWND window = album->window;
    ClipToCorner(window, album, box, corner);
    AlbumAnimationPause pause;
    album->dragState = DRAG_STATE_TEXT_BOX;
    Srect start = album->items[n].frameSpec.textBox;
    {
        Capture capture(window);
        PointerMessage m;
        while (NextPointerMessage(window, &m) && !IsButtonUp(m.message)) {
            if (m.message != WM_MOUSEMOVE)
                continue;
            SizingCursor(corner);
            MoveCorner(album, &album->items[n].frameSpec.textBox, start, corner,
                       PixelsToThousandthsX(album, m.client.x - pt.x),
                       PixelsToThousandthsY(album, m.client.y - pt.y));
            LayoutCurrentSpread(album);
            RedrawAlbum(album, nullptr);
        }
    }
    ClipCursor(nullptr);
    album->dragState = 0;
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// Appends a path as a slot of MAX_PATH bytes padded with zeros. Empty paths and missing files are
// skipped, so the list holds what existed at that moment.
static int AddPath(std::vector<char>& list, const char* path)
{
    if (!path || !path[0] || GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES)
        return 0;
    size_t at = list.size();
    list.resize(at + MAX_PATH, 0);
    lstrcpynA(&list[at], path, MAX_PATH);
    return 1;
}

// Returns the number of files, 0 if there is nothing to drag and -1 if memory ran out. The
// previous list is freed first, so a failure does not leave old paths behind.
int BuildDraggedFileList(AlbumRecord* album, int memoFiles, int withCompanions)
{
    FreePtr(&album->draggedFiles);
    album->draggedFileCount = 0;
    int count = (HasMultiSelection(album) ? album->selectionCount : 0) +
                (IsItemFilled(album, album->focusItem) ? 1 : 0);
    std::vector<char> list;
    for (int i = 0; i < count; i++) {
        int item = GetSelectedItem(album, i);
        char path[MAX_PATH] = "";
        if (memoFiles) {
            GetItemMemoPath(album, item, path);
            AddPath(list, path);
            continue;
        }
        if (GetItemPicturePath(album, item, path))
            AddPath(list, path);
        if (withCompanions) {
            if (GetFrameFlag(&album->items[item], FRAME_FLAG_SOUND)) {
                // The buffer still holds the picture's path. It is emptied so that a lookup that
                // writes nothing cannot add the picture a second time.
                path[0] = 0;
                GetItemSoundPath(album, item, path);
                AddPath(list, path);
            }
            if (GetFrameFlag(&album->items[item], FRAME_FLAG_MEMO)) {
                path[0] = 0;
                GetItemMemoPath(album, item, path);
                AddPath(list, path);
            }
        }
    }
    if (list.empty())
        return 0;
    album->draggedFiles = (char*)AllocPtr(list.size());
    if (!album->draggedFiles) {
        ShowError(album->window, IDS_OUT_OF_MEMORY);
        return -1;
    }
    memcpy(album->draggedFiles, list.data(), list.size());
    // Slots have a fixed size, so three paths make 3 * MAX_PATH bytes and a count of 3.
    album->draggedFileCount = (int)(list.size() / MAX_PATH);
    return album->draggedFileCount;
}

// Tries a move within the spread first and turns to dragging files out when that returns 0. With a
// locked layout pictures go straight to the file drag, and a press on a text box does nothing.
void BeginItemDrag(AlbumRecord* album, int n, POINT pt, int memoFiles)
{
    if (!HasMultiSelection(album))
        album->focusItem = n;
    int kind;
    ItemAtPoint(album, pt, &kind);
    if (kind == ITEM_HIT_TEXT) {
        if (album->layoutLock)
            return;
        if (DragTextBox(album, n, pt))
            return;
    } else if (kind == ITEM_HIT_PICTURE && !album->layoutLock) {
        if (DragFramesOnSpread(album, n, pt))
            return;
        // Bringing the item to the front may have given it another index.
        n = album->focusItem;
    }
    // Ctrl is read at this point, after any move on the spread, and adds the sound and memo files
    // to the pictures.
    int withCompanions = GetKeyState(VK_CONTROL) < 0;
    if (BuildDraggedFileList(album, memoFiles, withCompanions) <= 0)
        return;
    // These three fields must be set before the drag-out, because the drop handler reads them. A
    // drop back on the same album moves frames only if neither memo nor sound files are carried,
    // so a Ctrl drag is inserted as files.
    album->draggedItem = album->focusItem;
    album->memoDragged = memoFiles;
    album->soundDragged = withCompanions;
    StopAlbumThumbnailThread(album);
    // The handle is copied beforehand, so the repaint after the drag does not have to read the
    // record again.
    HWND window = album->window;
    DragItemFilesOut(album);
    InvalidateRect(window, nullptr, FALSE);
}
