// Page textures and the cuts of a turn.
#include "PageTexture.h"
#include <cstring>
#include "D3dx8Texture.h"

// Works out the rectangles of a turn and makes the page textures that carry its pictures.
// MakePageTexture copies a bitmap into a 24-bit DIB kept in the PageTexture, and
// MakePageTextureObject builds the Direct3D texture from it, so the texture can be made again
// after a reset without the bitmap. For a spread 800 wide turned forward, red is the left 400
// columns of the new bitmap, green the right 400 of the old page, and the uncovered strip starts
// at 401 with width 399.
TurnCuts ComputeTurnCuts(const PagerStartBlock& b)
{
    int pw = b.pageRight - b.pageLeft, ph = b.pageBottom - b.pageTop;
    int v = pw / 2;
    int c = v + pw % 2; // the larger half
    TurnCuts cuts;
    if (b.direction >= 0) {
        cuts.uncovered = { b.sourceLeft + v + 1, b.sourceTop, v - 1, ph };
        cuts.uncoveredDest = { b.pageLeft + v + 1, b.pageTop, v - 1, ph };
        cuts.red = { b.sourceLeft, b.sourceTop, c, ph };
        cuts.redFromNew = true;
        cuts.green = { b.pageLeft + c, b.pageTop, c, ph };
        cuts.greenFromNew = false;
    } else {
        cuts.uncovered = { b.sourceLeft, b.sourceTop, v + 1, ph };
        cuts.uncoveredDest = { b.pageLeft, b.pageTop, v + 1, ph };
        cuts.red = { b.pageLeft, b.pageTop, c, ph };
        cuts.redFromNew = false;
        cuts.green = { b.sourceLeft + c, b.sourceTop, c, ph };
        cuts.greenFromNew = true;
    }
    return cuts;
}

void ReleasePageTextureObject(PageTexture* page)
{
    if (page->texture) {
        page->texture->Release();
        page->texture = nullptr;
    }
}

// Swaps nothing out halfway: texture, pixels and sizes go together, and dibSize 0 marks the page
// as empty for later restores.
void FreePageTexture(PageTexture* page)
{
    ReleasePageTextureObject(page);
    page->dib.clear();
    page->dib.shrink_to_fit();
    page->dibSize = 0;
    page->width = page->height = 0;
}

int MakePageTextureObject(PageTexture* page, IDirect3DDevice8* device, D3DFORMAT format)
{
    // The two sizes agree just when MakePageTexture has run to its end, so an empty or half-filled
    // DIB is refused here.
    if (!device || page->dib.size() != page->dibSize || !page->dibSize)
        return PAGER_RESTORE_FAILED;
    ReleasePageTextureObject(page);
    HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
        device, page->dib.data(), page->dibSize, page->width, page->height, 1, 0, format, page->pool,
        D3DX_DEFAULT, D3DX_DEFAULT, 0xFF000000, nullptr, nullptr, &page->texture);
    return SUCCEEDED(hr) ? PAGER_OK : PAGER_RESTORE_FAILED;
}

int MakePageTexture(PageTexture* page, HBITMAP bitmap, HDC desktop, IDirect3DDevice8* device,
                    D3DFORMAT format)
{
    BITMAP info;
    if (!GetObjectA(bitmap, sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight == 0)
        return PAGER_CAPTURE_FAILED;
    int height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    // DIB rows are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and gets 304.
    // The 40 added below is the header in front of the pixels.
    DWORD stride = (info.bmWidth * 3 + 3) / 4 * 4;
    DWORD size = (DWORD)height * stride + 40;
    FreePageTexture(page);
    try {
        page->dib.assign(size, 0);
    } catch (...) {
        return PAGER_NO_MEMORY;
    }
    BITMAPINFOHEADER* header = (BITMAPINFOHEADER*)page->dib.data();
    header->biSize = 40;
    header->biWidth = info.bmWidth;
    // A positive height asks GetDIBits for bottom-up rows, whichever way the source bitmap is
    // stored.
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 24;
    header->biCompression = BI_RGB;
    if (GetDIBits(desktop, bitmap, 0, height, page->dib.data() + 40, (BITMAPINFO*)header, DIB_RGB_COLORS) !=
        height) {
        FreePageTexture(page);
        return PAGER_CAPTURE_FAILED;
    }
    page->width = info.bmWidth;
    page->height = height;
    // Set after the pixels have arrived, so an earlier failure leaves an empty page.
    page->dibSize = size;
    page->pool = D3DPOOL_DEFAULT;
    return MakePageTextureObject(page, device, format);
}
