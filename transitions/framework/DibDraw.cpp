// Drawing packed DIBs and bitmaps into device contexts.
#include "TransitionDib.h"
#include "GdiGuards.h"

// Source positions are top-down; GDI measures a bottom-up DIB's source from its last row.
static int BottomUpY(const void* dib, int ys, int hs)
{
    // With biHeight 100, ys 10 and hs 20 this gives 70: the rows 10 to 29 from the top are the
    // rows 70 to 89 counted from the bottom.
    return ((const BITMAPINFOHEADER*)dib)->biHeight - ys - hs;
}

int PaintDib(HDC dc, int x, int y, int w, int h, const void* dib, int xs, int ys)
{
    if (!dc || !DibIsUsable(dib))
        return 0;
    const BITMAPINFOHEADER* hd = (const BITMAPINFOHEADER*)dib;
    SetDIBitsToDevice(dc, x, y, w, h, xs, BottomUpY(dib, ys, h), 0, hd->biHeight, DibPixels(dib),
                      (const BITMAPINFO*)dib, DIB_RGB_COLORS);
    return 1;
}

int PaintDibPart(HDC dc, int x, int y, int w, int h, const void* dib, int xs, int ys, int ws, int hs)
{
    if (!dc || !DibIsUsable(dib))
        return 0;
    // Equal sizes are drawn pixel for pixel, so the stretch mode of the DC plays no part in them.
    if (w == ws && h == hs)
        return PaintDib(dc, x, y, w, h, dib, xs, ys);
    StretchDIBits(dc, x, y, w, h, xs, BottomUpY(dib, ys, hs), ws, hs, DibPixels(dib), (const BITMAPINFO*)dib,
                  DIB_RGB_COLORS, SRCCOPY);
    return 1;
}

int FillRectColour(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    if (!dc)
        return 0;
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush)
        return 0;
    // FillRect leaves out the right and bottom edges: left 0 and right 10 fill columns 0 to 9.
    RECT r = { left, top, right, bottom };
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    return 1;
}

int MaskedStretchBlt(HDC dc, int x, int y, int w, int h, HBITMAP bitmap, int xs, int ys, int ws, int hs,
                     COLORREF key)
{
    if (!dc || !bitmap || w <= 0 || h <= 0)
        return 0;
    HDC source = CreateCompatibleDC(dc);
    if (!source)
        return 0;
    // A bitmap can be selected into one DC at a time, so this yields null while the caller still
    // has it selected elsewhere, and the function then returns 0.
    HGDIOBJ oldSource = SelectObject(source, bitmap);
    MemoryBitmap picture(dc, w, h), screen(dc, w, h);
    HDC maskDc = CreateCompatibleDC(dc), inverseDc = CreateCompatibleDC(dc);
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr), inverse = CreateBitmap(w, h, 1, 1, nullptr);
    int ok = 0;
    if (oldSource && picture.Ok() && screen.Ok() && maskDc && inverseDc && mask && inverse) {
        HGDIOBJ oldMask = SelectObject(maskDc, mask), oldInverse = SelectObject(inverseDc, inverse);
        SetMapMode(picture.dc, GetMapMode(dc));
        // The key is compared after stretching, so the mode matters: one that averages pixels
        // makes blended edge colours that no longer equal the key.
        SetStretchBltMode(picture.dc, GetStretchBltMode(dc));
        StretchBlt(picture.dc, 0, 0, w, h, source, xs, ys, ws, hs, SRCCOPY);
        // 1 where the stretched pixel has the key colour
        SetBkColor(picture.dc, key);
        BitBlt(maskDc, 0, 0, w, h, picture.dc, 0, 0, SRCCOPY);
        BitBlt(inverseDc, 0, 0, w, h, maskDc, 0, 0, NOTSRCCOPY);
        // Colour blits of a monochrome source map 0 to the text colour and 1 to the background colour
        SetTextColor(screen.dc, RGB(0, 0, 0));
        SetBkColor(screen.dc, RGB(255, 255, 255));
        SetTextColor(picture.dc, RGB(0, 0, 0));
        // The background colour is still the key here and must go back to white, or the 1 bits of
        // the inverse mask would be blitted as the key colour.
        SetBkColor(picture.dc, RGB(255, 255, 255));
        // Everything is combined in the off-screen copy and reaches dc in one blit. For a key
        // pixel the mask is white and the inverse black, so the screen pixel stays and the picture
        // turns 0; for another pixel it is the reverse, and SRCPAINT joins the two.
        BitBlt(screen.dc, 0, 0, w, h, dc, x, y, SRCCOPY);
        BitBlt(screen.dc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
        BitBlt(picture.dc, 0, 0, w, h, inverseDc, 0, 0, SRCAND);
        BitBlt(screen.dc, 0, 0, w, h, picture.dc, 0, 0, SRCPAINT);
        BitBlt(dc, x, y, w, h, screen.dc, 0, 0, SRCCOPY);
        // The masks must leave their DCs before DeleteObject, which fails on a bitmap that is
        // still selected.
        SelectObject(maskDc, oldMask);
        SelectObject(inverseDc, oldInverse);
        ok = 1;
    }
    if (maskDc)
        DeleteDC(maskDc);
    if (inverseDc)
        DeleteDC(inverseDc);
    if (mask)
        DeleteObject(mask);
    if (inverse)
        DeleteObject(inverse);
    if (oldSource)
        SelectObject(source, oldSource);
    DeleteDC(source);
    return ok;
}
