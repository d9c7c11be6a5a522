// D3DPagerStartFrame: the pictures of one turn.
#include <cstring>
#include "PageTexture.h"
#include "PagerState.h"

// A new bitmap holding cut of source (same planes and depth), or null.
static HBITMAP CutBitmap(HDC desktop, HBITMAP source, const PagerCut& cut)
{
    BITMAP info;
    // An empty cut or a handle that GetObjectA does not know as a bitmap ends here, before
    // anything needs freeing.
    if (cut.width <= 0 || cut.height <= 0 || !GetObjectA(source, sizeof(info), &info))
        return nullptr;
    // Takes planes and depth from the source, not the screen, so that the copy keeps the source's
    // pixel format.
    HBITMAP out = CreateBitmap(cut.width, cut.height, info.bmPlanes, info.bmBitsPixel, nullptr);
    if (!out)
        return nullptr;
    HDC from = CreateCompatibleDC(desktop), to = CreateCompatibleDC(desktop);
    BOOL ok = FALSE;
    if (from && to) {
        // a bitmap the screen's DC cannot take (another depth) would copy nothing and look drawn
        HGDIOBJ oldFrom = SelectObject(from, source), oldTo = SelectObject(to, out);
        if (oldFrom && oldFrom != HGDI_ERROR && oldTo && oldTo != HGDI_ERROR)
            ok = BitBlt(to, 0, 0, cut.width, cut.height, from, cut.x, cut.y, SRCCOPY);
        // The old objects go back before the DCs are deleted: GDI does not delete a bitmap that is
        // still selected into a DC, and out may be deleted below.
        if (oldFrom && oldFrom != HGDI_ERROR)
            SelectObject(from, oldFrom);
        if (oldTo && oldTo != HGDI_ERROR)
            SelectObject(to, oldTo);
    }
    if (from)
        DeleteDC(from);
    if (to)
        DeleteDC(to);
    if (!ok) {
        DeleteObject(out);
        return nullptr;
    }
    return out;
}

// Copies a screen rectangle into a new bitmap of the desktop's format. The caller owns the result;
// null means that a GDI step failed, and then nothing is left over.
static HBITMAP CaptureScreen(HDC desktop, int left, int top, int width, int height)
{
    HBITMAP bitmap = CreateCompatibleBitmap(desktop, width, height);
    HDC mem = bitmap ? CreateCompatibleDC(desktop) : nullptr;
    BOOL ok = FALSE;
    if (mem) {
        HGDIOBJ old = SelectObject(mem, bitmap);
        ok = BitBlt(mem, 0, 0, width, height, desktop, left, top, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
    }
    if (!ok && bitmap) {
        DeleteObject(bitmap);
        bitmap = nullptr;
    }
    return bitmap;
}

// The cut is only a step on the way to the texture, so it is deleted whether or not
// MakePageTexture succeeds.
static int PageTextureFromCut(PageTexture* page, HDC desktop, HBITMAP source, const PagerCut& cut)
{
    HBITMAP piece = CutBitmap(desktop, source, cut);
    if (!piece)
        return PAGER_CAPTURE_FAILED;
    int result = MakePageTexture(page, piece, desktop, g_pager.device, g_pager.format);
    DeleteObject(piece);
    return result;
}

// Builds the four pictures of a turn: flat[0] from the whole capture, flat[1] from the uncovered
// part of the new bitmap, and the red and green textures from whichever of the two bitmaps
// ComputeTurnCuts names. It reads g_pager.block and g_pager's size, so both must be set first. The
// first failure stops it, and PagerStartFrame then frees the flat images.
static int PreparePictures(HDC desktop, HBITMAP captured)
{
    int result = MakeFlatImage(&g_pager.flat[0], captured, 0, 0, g_pager.width, g_pager.height);
    if (result != PAGER_OK)
        return result;
    TurnCuts cuts = ComputeTurnCuts(g_pager.block);
    HBITMAP fresh = PagerHandleOf(g_pager.block.newBitmap);
    HBITMAP uncovered = CutBitmap(desktop, fresh, cuts.uncovered);
    if (!uncovered)
        return PAGER_CAPTURE_FAILED;
    const PagerCut& to = cuts.uncoveredDest;
    result = MakeFlatImage(&g_pager.flat[1], uncovered, to.x, to.y, to.width, to.height);
    DeleteObject(uncovered);
    if (result != PAGER_OK)
        return result;
    PageModel* model = PagerTurnModel();
    result = PageTextureFromCut(&model->red, desktop, cuts.redFromNew ? fresh : captured, cuts.red);
    if (result == PAGER_OK)
        result = PageTextureFromCut(&model->green, desktop, cuts.greenFromNew ? fresh : captured, cuts.green);
    return result;
}

int PagerStartFrame(const PagerStartBlock* block)
{
    if (!PagerCreated() || !g_pager.device)
        return PAGER_NOT_CREATED;
    if (g_pager.drawing)
        return PAGER_BUSY;
    if (!block)
        return PAGER_CAPTURE_FAILED;
    // Loads models only when one is missing; with both present the block's modelId is not looked
    // at. A modelId of -1 is masked to 65535, which PagerSetModelID takes as 3.
    if (!g_pager.backward || !g_pager.forward) {
        int result = PagerSetModelID((unsigned)(block->modelId & 0xFFFF));
        if (result != PAGER_OK)
            return result;
    }
    // Both models are cleared, not just the one about to turn, because the previous turn may have
    // gone the other way.
    PageModel* models[2] = { g_pager.backward, g_pager.forward };
    for (PageModel* m : models) {
        FreePageTexture(&m->green);
        FreePageTexture(&m->red);
    }
    FreeFlatImage(&g_pager.flat[0]);
    FreeFlatImage(&g_pager.flat[1]);
    // Stored before PreparePictures and PagerTurnModel run, since both read the cuts or the
    // direction from g_pager.block.
    memcpy(&g_pager.block, block, sizeof(g_pager.block));

    int width = block->flipRight - block->flipLeft, height = block->flipBottom - block->flipTop;
    int pw = block->pageRight - block->pageLeft, ph = block->pageBottom - block->pageTop;
    // A start refused here has already dropped the previous turn's pictures.
    if (width <= 0 || height <= 0 || pw <= 0 || ph <= 0)
        return PAGER_CAPTURE_FAILED;
    // Twice the spread's share of the popup: a spread 600 wide in a popup 800 wide gives 1.5, and
    // one that fills the popup gives 2.
    g_pager.sx = 2.0f * pw / width;
    g_pager.sy = 2.0f * ph / height;

    HDC desktop = GetDC(GetDesktopWindow());
    if (!desktop)
        return PAGER_CAPTURE_FAILED;
    HBITMAP captured = CaptureScreen(desktop, block->flipLeft, block->flipTop, width, height);
    int result = captured ? PAGER_OK : PAGER_CAPTURE_FAILED;
    // Resizes only when the popup's size differs from the current one, and before PreparePictures,
    // which uses g_pager.width and height.
    if (result == PAGER_OK && (width != g_pager.width || height != g_pager.height)) {
        result = PagerResize(width, height);
        if (result != PAGER_OK)
            PagerDestroy();
    }
    if (result == PAGER_OK)
        result = PreparePictures(desktop, captured);
    if (captured)
        DeleteObject(captured);
    ReleaseDC(GetDesktopWindow(), desktop);
    if (result != PAGER_OK) {
        // A failed start leaves nothing to draw
        if (PagerCreated()) {
            FreeFlatImage(&g_pager.flat[0]);
            FreeFlatImage(&g_pager.flat[1]);
        }
        return result;
    }
    // The model's scene goes back to its beginning before the first frame is set at 0 percent,
    // whose result becomes the result of the start.
    if (PagerTurnModel()->scene)
        PagerTurnModel()->scene->time = 0.0f;
    return PagerFrameMove(0.0f);
}
