// Free-form texts of the album window: placing the two guide lines, dragging the handles, drawing
// over the spread and turning the text into a picture item.
#include "AlbumTextEffect.h"
#include "AlbumFrameEdit.h"
#include "AlbumPointerLoop.h"
#include "AlbumWindowInternal.h"
#include "AlbumView.h"
#include "AlbumFileInsert.h"
#include "AlbumItemMoves.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonTextFx.h"
#include <stdlib.h>
#include <string.h>

// Each album can hold two texts, one being placed and one shown, in a block that hangs off
// pageTextEffect. A begin call fills the pending text, two guide line picks complete it, and deep
// copies of it become the shown text, which can then be drawn, hit-tested and dragged. Committing
// renders the shown text to a temporary PNG, inserts that as an item of the current spread and
// drops the text. Settling first cancels an unfinished placement, then commits.
enum { DRAG_STATE_TEXT_EFFECT = 0x10003, TEXT_EFFECT_DRAG_DISTANCE_SQUARED = 16 };

// What pageTextEffect of the album record points to.
struct AlbumTextEffects {
    TextFxObject pending; // the text under construction
    // Handed as it is to TextFxGetGuideLine and flipped after each line picked.
    int phase;            // 1: the next press draws the first line, 0 the second
    TextFxObject shown;   // the text on the spread
};

// With create 0 the result is null until a text has been started, so the callers test it. The
// const is cast away because create 1 stores a new block in the album. A new block is used just as
// AllocPtr returns it.
static AlbumTextEffects* EffectsOf(const AlbumRecord* album, int create)
{
    AlbumRecord* a = (AlbumRecord*)album;
    if (!a->pageTextEffect && create)
        a->pageTextEffect = AllocPtr(sizeof(AlbumTextEffects));
    return (AlbumTextEffects*)a->pageTextEffect;
}

// Fails with 0 on a null album, a null or empty text, or no memory. The font is read unchecked, so
// it must not be null. A text already shown stays until the new one has both its lines.
int BeginFreeTextPlacement(AlbumRecord* album, const char* text, const LOGFONTA* font, COLORREF colour)
{
    AlbumTextEffects* fx = album && text && text[0] ? EffectsOf(album, 1) : nullptr;
    if (!fx)
        return 0;
    // A placement still under way is dropped first; it is gone even if the allocation below fails.
    TextFxDelTemp(&fx->pending);
    char* copy = (char*)AllocPtr(strlen(text) + 1);
    if (!copy)
        return 0;
    strcpy(copy, text);
    // The pending text now owns the copy, and TextFxDelTemp releases it along with the lines.
    SetTextFxPointers(&fx->pending, nullptr, nullptr, copy);
    fx->pending.rec.Font = *font;
    fx->pending.rec.Colour = colour;
    fx->pending.rec.Placing = 1;
    fx->phase = 1;
    return 1;
}

int IsTextEffectPlacing(const AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    return fx && fx->pending.rec.Placing;
}

int HasPageTextEffect(const AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    return fx && IsTextFxComplete(&fx->shown);
}

int PageTextEffectPortion(const AlbumRecord* album, POINT pt)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    return fx ? TextFxPortionFromPoint(&pt, &fx->shown) : 0;
}

// Gives null both for a null block and for a failed allocation; the caller owns the copy.
static void* CopyBlock(const void* block, size_t size)
{
    void* copy = block ? AllocPtr(size) : nullptr;
    if (copy)
        memcpy(copy, block, size);
    return copy;
}

// Takes one guide line per call: the first call stores a line and returns, the second completes
// the text and promotes it from pending to shown.
void PickTextEffectGuideLine(AlbumRecord* album, HWND window)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx || !fx->pending.rec.Placing)
        return;
    TextFxPointers p = TextFxPointersOf(&fx->pending);
    POINT* line = nullptr;
    int count = 0;
    TextFxGetGuideLine(window, &line, &count, fx->phase);
    // Without a line the whole placement ends, including a first line picked earlier, and the
    // cursor is let out of its clip rectangle.
    if (!line || !count) {
        TextFxDelTemp(&fx->pending);
        ClipCursor(nullptr);
        InvalidateRect(window, nullptr, FALSE);
        return;
    }
    if (fx->phase) {
        // The pending text takes over the block that TextFxGetGuideLine returned, so a line
        // already in that place is freed first.
        FreePtr(&p.firstLine);
        p.firstLine = line;
        fx->pending.rec.FirstCount = count;
    } else {
        FreePtr(&p.secondLine);
        p.secondLine = line;
        fx->pending.rec.SecondCount = count;
    }
    // p is a local copy of the pointers, so the changed one has to be written back.
    SetTextFxPointers(&fx->pending, p.firstLine, p.secondLine, p.text);
    fx->phase = !fx->phase;
    if (!fx->phase)
        return; // the first line is in place; the next press draws the second
    ClipCursor(nullptr);
    if (IsTextFxComplete(&fx->pending)) {
        TextFxDelTemp(&fx->shown);
        // The record is copied whole, but the lines and the text get blocks of their own, because
        // the pending text and its blocks are released at the end.
        fx->shown.rec = fx->pending.rec;
        fx->shown.rec.Placing = 0;
        POINT* first = (POINT*)CopyBlock(p.firstLine, (size_t)fx->pending.rec.FirstCount * sizeof(POINT));
        POINT* second = (POINT*)CopyBlock(p.secondLine, (size_t)fx->pending.rec.SecondCount * sizeof(POINT));
        char* text = (char*)CopyBlock(p.text, strlen(p.text) + 1);
        SetTextFxPointers(&fx->shown, first, second, text);
        // If one copy failed the shown text is dropped, so it is either whole or absent.
        if (!first || !second || !text)
            TextFxDelTemp(&fx->shown);
    }
    TextFxDelTemp(&fx->pending);
    InvalidateRect(window, nullptr, FALSE);
}

// Draws nothing while dragState holds the full DRAG_STATE_TEXT_EFFECT value; the drag loop masks
// that value before each redraw, so the text does appear during a drag.
void DrawPageTextEffect(HDC dc, AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx || !IsTextFxComplete(&fx->shown) || album->dragState == DRAG_STATE_TEXT_EFFECT)
        return;
    RECT client = { 0, 0, GetAlbumWindowWidth(album), GetAlbumWindowHeight(album) };
    TextFxShowGuide(dc, &fx->shown);
    TextFx(dc, &fx->shown, &client, &client);
}

static RECT ScreenSpread(const AlbumRecord* album)
{
    RECT r = { GetSpreadLeft(album), GetSpreadTop(album), GetSpreadRight(album), GetSpreadBottom(album) };
    // ClipCursor wants screen coordinates; the rectangle is converted as two points, its opposite
    // corners.
    MapWindowPoints(album->window, nullptr, (POINT*)&r, 2);
    return r;
}

// Runs its own message loop until the button goes up or NextPointerMessage gives 0. Returns 1 even
// when the pointer never moved far enough to start a drag; 0 means only that no text is shown.
int DragTextEffectGuide(AlbumRecord* album, POINT pt, int part)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx || !IsTextFxComplete(&fx->shown))
        return 0;
    HWND window = album->window;
    RECT spread = ScreenSpread(album);
    SetCapture(window);
    ClipCursor(&spread);
    PointerMessage m;
    int started = 0;
    POINT previous = pt;
    while (NextPointerMessage(window, &m)) {
        if (IsButtonUp(m.message))
            break;
        if (m.message != WM_MOUSEMOVE)
            continue;
        if (!started) {
            // Offsets of (3, 2) give 9 + 4 = 13 and are ignored; (4, 0) gives 16 and starts the
            // drag. Once started, small moves count too.
            if (SquaredDistance(m.client, pt) < TEXT_EFFECT_DRAG_DISTANCE_SQUARED)
                continue;
            started = 1;
            SetProgramCursor(part == 1004 ? CUR_HANDCUR2 : CUR_HANDCUR);
            album->dragState = DRAG_STATE_TEXT_EFFECT;
        }
        // Part 1004 is given the step since the last move, the other parts the pointer's position
        // itself. The first step counts from the press, so the distance held back by the threshold
        // is not lost.
        if (part == 1004) {
            POINT step = { m.client.x - previous.x, m.client.y - previous.y };
            if (m.keys & MK_SHIFT) {
                if (abs(step.x) >= abs(step.y))
                    step.x = 0;
                else
                    step.y = 0;
            }
            TextFxMargeGuideOffset(&step, part, &fx->shown);
            previous = m.client;
        } else {
            TextFxMargeGuideOffset(&m.client, part, &fx->shown);
        }
        // 0x10003 & 0xFFFF leaves 3, which no longer equals DRAG_STATE_TEXT_EFFECT, so
        // DrawPageTextEffect paints the text in this redraw.
        album->dragState &= 0xFFFF;
        RedrawAlbum(album, nullptr);
    }
    album->dragState = 0;
    ClipCursor(nullptr);
    // The capture may have passed to another window meanwhile, so it is released only if it is
    // still held here.
    if (GetCapture() == window)
        ReleaseCapture();
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// A window rectangle as the album stores a frame: thousandths of the spread, mirrored for
// right-to-left albums.
static Srect FrameOfWindowRect(const AlbumRecord* album, const RECT& r)
{
    // A zoom of 0 or less would break the divisions below and counts as 100.
    int zoom = album->zoom > 0 ? album->zoom : 100;
    int L = GetSpreadLeft(album), T = GetSpreadTop(album);
    // At zoom 50 and a design width of 800, a point 200 pixels from the left edge gives 200 *
    // 100000 / 50 / 800 = 500, the middle. In 32 bits the product would overflow from 21475 pixels
    // on.
    auto across = [&](int x) { return (int)((long long)(x - L) * 100000 / zoom / GetDesignSpreadWidth()); };
    auto down = [&](int y) { return (int)((long long)(y - T) * 100000 / zoom / GetDesignSpreadHeight()); };
    Srect s;
    // Mirroring swaps the edges: a rectangle from 200 to 300 becomes 700 to 800, so left stays
    // below right.
    if (IsRightToLeft(album))
        SetSrect(&s, 1000 - across(r.right), down(r.top), 1000 - across(r.left), down(r.bottom));
    else
        SetSrect(&s, across(r.left), down(r.top), across(r.right), down(r.bottom));
    return s;
}

// The text as a key-coloured 8-bit PNG in the temporary folder; 1 with its path and rectangle.
static int SaveTextEffectPicture(const TextFxObject* fx, char* path, RECT* bounds)
{
    COLORREF key = 0;
    void* dib = CreateTextFxDib(fx, &key, bounds);
    if (!dib)
        return 0;
    void* indexed = ChangeDibFormat(dib, 8);
    if (indexed) {
        FreePtr(&dib);
        dib = indexed;
        // The conversion to 8 bits can change the colour slightly, so the key is read again from
        // the corner pixel, which has to be background. If the conversion failed, the first bitmap
        // is saved with its own key.
        key = GetDibPixel(dib, 0, 0);
    }
    int ok = CreateZelmioTempFileName(ProgramState.TempFolder, path);
    if (ok) {
        ChangeFileExtension(path, "png");
        ok = SaveImage(path, dib, IMAGE_FORMAT_PNG, 0, key, 0);
    }
    FreePtr(&dib);
    return ok;
}

static int AddTextEffectItem(AlbumRecord* album, char* path, const RECT& bounds)
{
    // The new item goes in at the first index of the current spread.
    int at = GetSpreadFirstItem(album, album->spreadFirstItem);
    HostStopAlbumThumbnailThread(album);
    album->insertPoint.x = album->insertPoint.y = 0;
    if (!InsertEmptyFrame(nullptr, album, at) || at >= album->frameCount)
        return 0;
    // Fetched only after the insertion, which changes the item array.
    AlbumItemRecord* item = &album->items[at];
    item->frameSpec.frame = FrameOfWindowRect(album, bounds);
    item->rotation = 0;
    memcpy(item->timeStamp, ImageTimeStr(path), ITEM_TIME_SIZE);
    LOGFONTA font;
    GetDefFont(&font, 12);
    memcpy(&item->frameSpec.font, &font, sizeof(item->frameSpec.font));
    SetSrectEmpty(&item->frameSpec.textBox);
    // Brings the new frame into range and works out its window position before the file is added.
    LayoutCurrentSpread(album);
    return AddFileToAlbum(album->window, path, album, at, 1, 0);
}

// The shown text is dropped whether or not an item came of it; the result tells which.
int CommitTextEffectAsItem(AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx || !IsTextFxComplete(&fx->shown))
        return 0;
    int lock = album->layoutLock;
    // The layout lock is lifted for the insertion and put back afterwards, on success and failure
    // alike.
    album->layoutLock = 0;
    char path[MAX_PATH] = "";
    RECT bounds;
    int result = 0;
    if (album->items && SaveTextEffectPicture(&fx->shown, path, &bounds))
        result = AddTextEffectItem(album, path, bounds);
    album->layoutLock = lock;
    // The path is still empty when no bitmap could be made, so there is no file to delete.
    if (path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        DeleteFileA(path);
    TextFxDelTemp(&fx->shown);
    // The cached spread picture lacks the new item, so it goes before the redraw.
    FreeSpreadBitmapCache(album);
    RedrawAlbum(album, nullptr);
    return result;
}

void SettleTextEffects(AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx)
        return;
    if (fx->pending.rec.Placing) {
        TextFxDelTemp(&fx->pending);
        ClipCursor(nullptr);
    }
    CommitTextEffectAsItem(album);
}

void FreeAlbumTextEffects(AlbumRecord* album)
{
    AlbumTextEffects* fx = EffectsOf(album, 0);
    if (!fx)
        return;
    // What the two texts own is released before the block that holds their pointers.
    TextFxDelTemp(&fx->pending);
    TextFxDelTemp(&fx->shown);
    FreePtr(&album->pageTextEffect);
}
