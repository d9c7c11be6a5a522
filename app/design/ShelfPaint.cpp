// The designed shelf: side columns and bands from the frame bitmap, the backdrop frame with the
// bookend at the shelf's left end and the book strip after it, and the caption in the bottom band.
#include "ShelfPaint.h"
#include "BookshelfDesignImages.h"
#include "Common.h"

// Tiles a w x t piece of the frame bitmap along a band.
static void TileBand(HDC dc, HDC frame, int tile, int x0, int x1, int y)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    int sy = d.windowHeight + tile * d.tileHeight;
    for (int x = x0; x < x1; x += d.frameWidth) {
        int w = x1 - x < d.frameWidth ? x1 - x : d.frameWidth;
        BitBlt(dc, x, y, w, d.tileHeight, frame, 0, sy, SRCCOPY);
    }
}

int PaintDesignedShelf(HDC dc, int width, int height, const char* caption)
{
    const BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    if (!d.loaded || !d.frameBitmap || d.backdropCount <= 0)
        return 0;
    int cw = d.columnWidth, t = d.tileHeight;
    HDC src = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(src, d.frameBitmap);
    // inner shelf first, then the frame over its edges
    int index = d.backdropIndex >= 0 && d.backdropIndex < d.backdropCount ? d.backdropIndex : 0;
    SelectObject(src, d.backdropFrames[index]);
    int n = d.backdropSize.cx, x = cw, right = width - cw, inner = height - 2 * t;
    BitBlt(dc, x, t, n < right - x ? n : right - x, inner, src, 0, 0, SRCCOPY);
    // the wall goes on from the backdrop's first panel joint, right of where the bookend stands
    int from = n / 3, rest = n - from;
    for (x += n; x < right && rest > 0; x += rest)
        BitBlt(dc, x, t, rest < right - x ? rest : right - x, inner, src, from, 0, SRCCOPY);
    SelectObject(src, d.frameBitmap);
    TileBand(dc, src, FRAME_TILE_BORDER, cw, width - cw, 0);
    TileBand(dc, src, FRAME_TILE_BORDER, cw, width - cw, height - t);
    BitBlt(dc, 0, 0, cw, height, src, 0, 0, SRCCOPY);
    BitBlt(dc, width - cw, 0, cw, height, src, cw, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    // the frame casts a soft shadow into the shelf
    int shade = t * 3 / 4;
    GetGradientBitmap(dc, cw, t, shade, inner, 0);
    GetGradientBitmap(dc, right - shade, t, shade, inner, 2);
    GetGradientBitmap(dc, cw, t, right - cw, shade, 1);
    if (caption && caption[0] && d.captionFont) {
        RECT band = { 3 * cw, height - t, width - 3 * cw, height };
        HGDIOBJ oldFont = SelectObject(dc, d.captionFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(40, 22, 8));
        OffsetRect(&band, 1, 1);
        DrawTextA(dc, caption, -1, &band,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        OffsetRect(&band, -1, -1);
        SetTextColor(dc, RGB(255, 236, 196));
        DrawTextA(dc, caption, -1, &band,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SelectObject(dc, oldFont);
    }
    return 1;
}
