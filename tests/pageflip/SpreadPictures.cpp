// Spread pictures and screen reading for the turn tests.
#include "SpreadPictures.h"
#include "TestKit.h"

// Paints the two-page test spreads and turns what is on the screen into numbers the turn tests can
// compare. PaintSpread draws a spread from a set of colours, CaptureScreenArea reads the screen
// back as unpadded BGR rows, and GridMeans and SaveBgrAsBmp both take rows in that layout.
const SpreadColours kOldSpread = { RGB(40, 70, 200), RGB(230, 200, 40), RGB(255, 255, 255) };
const SpreadColours kNewSpread = { RGB(200, 40, 60), RGB(40, 170, 70), RGB(20, 20, 20) };

static void Fill(HDC dc, int x, int y, int w, int h, COLORREF c)
{
    RECT r = { x, y, x + w, y + h };
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

void PaintSpread(HDC dc, int x, int y, int w, int h, const SpreadColours& c)
{
    // With an odd width the right page takes the extra column: 321 gives 160 and 161.
    int half = w / 2;
    Fill(dc, x, y, half, h, c.left);
    Fill(dc, x + half, y, w - half, h, c.right);
    // A stripe across the upper third of each page and a dark frame near its outer edge
    Fill(dc, x + 10, y + h / 4, half - 20, h / 12, c.stripe);
    Fill(dc, x + half + 10, y + h / 4, w - half - 20, h / 12, c.stripe);
    Fill(dc, x + 4, y + 4, 6, h - 8, RGB(0, 0, 0));
    Fill(dc, x + w - 10, y + 4, 6, h - 8, RGB(0, 0, 0));
}

std::vector<unsigned char> CaptureScreenArea(const RECT& area)
{
    int w = area.right - area.left, h = area.bottom - area.top;
    std::vector<unsigned char> out;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // The negative height makes the rows run from the top down, the order the callers expect.
    BITMAPINFOHEADER bi = { sizeof(bi), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // If the bitmap cannot be made, the result stays empty.
    if (bmp) {
        HGDIOBJ old = SelectObject(mem, bmp);
        BitBlt(mem, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
        // GDI may batch its drawing, so it is flushed before the bits are read directly.
        GdiFlush();
        SelectObject(mem, old);
        // DIB rows are padded to four bytes: 5 pixels take 15 bytes and a stride of 16. Only the
        // first w * 3 bytes of each row are copied.
        int stride = (w * 3 + 3) & ~3;
        for (int y = 0; y < h; y++)
            out.insert(out.end(), (unsigned char*)bits + y * stride,
                       (unsigned char*)bits + y * stride + w * 3);
        DeleteObject(bmp);
    }
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return out;
}

std::vector<int> GridMeans(const std::vector<unsigned char>& bgr, int w, int h, int cells, int rows)
{
    std::vector<int> out;
    for (int gy = 0; gy < rows; gy++)
        for (int gx = 0; gx < cells; gx++) {
            long sum[3] = { 0, 0, 0 }, n = 0;
            // Neighbouring cells share their bounds, so no pixel is lost or counted twice: 10 rows
            // in 3 cells split as 0-3, 3-6 and 6-10.
            for (int y = gy * h / rows; y < (gy + 1) * h / rows; y++)
                for (int x = gx * w / cells; x < (gx + 1) * w / cells; x++, n++)
                    for (int c = 0; c < 3; c++)
                        sum[c] += bgr[((size_t)y * w + x) * 3 + c];
            // A grid finer than the picture has cells without pixels; they give 0 rather than a
            // division by zero.
            for (int c = 0; c < 3; c++)
                out.push_back(n ? (int)(sum[c] / n) : 0);
        }
    return out;
}

bool SaveBgrAsBmp(const std::string& path, const std::vector<unsigned char>& bgr, int w, int h)
{
    int stride = (w * 3 + 3) & ~3;
    BITMAPINFOHEADER bi = { sizeof(bi), w, -h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    BITMAPFILEHEADER fh = { 0x4D42, (DWORD)(sizeof(fh) + sizeof(bi) + stride * h), 0, 0,
                            (DWORD)(sizeof(fh) + sizeof(bi)) };
    std::string bytes((const char*)&fh, sizeof(fh));
    bytes.append((const char*)&bi, sizeof(bi));
    // Puts back the padding that the BGR rows lack, one zero byte for a width of 5.
    std::string pad(stride - w * 3, '\0');
    for (int y = 0; y < h; y++) {
        bytes.append((const char*)&bgr[(size_t)y * w * 3], w * 3);
        bytes += pad;
    }
    return testkit::WriteFileBytes(path, bytes);
}
