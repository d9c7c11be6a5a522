// giflib behind the codec interface. A first pass reads the records without decoding pixels
// (frames, delays, loop count, colour maps); it also picks the key colour of transparent pixels:
// the file's own transparent colour unless a visible colour of any map equals it. The second
// pass composes the frames onto the logical screen as GIF89a disposal asks.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "DibQuantize.h"
#include "PictureAnimation.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <algorithm>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include <gif_lib.h>

namespace {

// Read position in a GIF held in memory. It doesn't own the data, and giflib keeps a pointer to it
// as UserData, so it must outlive the GifFileType opened on it.
struct GifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadGifBytes(GifFileType* gif, GifByteType* buf, int n)
{
    GifSource* s = (GifSource*)gif->UserData;
    if (n <= 0)
        return 0; // nothing asked: never the rest of the file
    // pos never passes size, so the subtraction can't wrap. At the end fewer bytes than asked are
    // returned, which giflib treats as a read error.
    size_t left = s->size - s->pos;
    size_t k = (size_t)n < left ? (size_t)n : left;
    memcpy(buf, s->data + s->pos, k);
    s->pos += k;
    return (int)k;
}

// What the first pass keeps of one image: its place on the logical screen, which it may overhang,
// and the values of the control block before it. transparentIndex is -1 when there is none.
struct GifFrame {
    int left, top, width, height;
    bool interlace;
    int delayMs;
    int disposal;
    int transparentIndex;
};

// Result of the first pass. The second pass reads the same data again and takes frames by index,
// so the two must count images alike.
struct GifScan {
    int width, height;
    int bitsPerPixel;
    std::vector<GifFrame> frames;
    int playCount; // 0 repeats forever
    bool hasTransparency;
    uint32_t key;        // COLORREF of transparent pixels
    uint32_t background; // COLORREF of uncovered pixels when nothing is transparent
};

// MapColour fills only the low 24 bits, so no real colour can equal this value.
const uint32_t kClear = 0xFF000000u; // a canvas pixel nothing has painted

inline uint32_t MapColour(const ColorMapObject* map, int i)
{
    // The index is not checked here; callers compare it with ColorCount first.
    const GifColorType& c = map->Colors[i];
    return c.Red | (c.Green << 8) | ((uint32_t)c.Blue << 16);
}

bool SkipExtension(GifFileType* gif, GifByteType* ext)
{
    // giflib sets the pointer to null after the last sub-block. A null pointer on entry is fine
    // and means there is nothing left to skip.
    while (ext)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK)
            return false;
    return true;
}

// Both passes open the data here, so the canvas size is checked before any memory is taken for it.
// src becomes the UserData of the result.
GifFileType* OpenGif(GifSource* src)
{
    int err = 0;
    GifFileType* gif = DGifOpen(src, ReadGifBytes, &err);
    if (gif && !PictureSizeAllowed(gif->SWidth, gif->SHeight)) {
        DGifCloseFile(gif, &err);
        return nullptr;
    }
    return gif;
}

bool FrameFits(const GifImageDesc& d)
{
    // The product is formed in 64 bits, since two large sides could overflow an int. The position
    // is not checked here; ComposeGif clips to the screen.
    return d.Width > 0 && d.Height > 0 && (long long)d.Width * d.Height <= kMaxPicturePixels;
}

bool ScanGif(const uint8_t* data, size_t size, GifScan* scan)
{
    GifSource src = { data, size, 0 };
    GifFileType* gif = OpenGif(&src);
    if (!gif)
        return false;
    scan->width = gif->SWidth;
    scan->height = gif->SHeight;
    // Without a global map there is no depth to report from the screen header, so 8 is assumed;
    // uncovered pixels are then white.
    scan->bitsPerPixel = gif->SColorMap ? gif->SColorMap->BitsPerPixel : 8;
    scan->background = 0xFFFFFF;
    if (gif->SColorMap && gif->SBackGroundColor < gif->SColorMap->ColorCount)
        scan->background = MapColour(gif->SColorMap, gif->SBackGroundColor);
    scan->hasTransparency = false;
    bool loopFound = false;
    int loops = 0;
    uint32_t transparentColour = 0;
    // Collects the map colours of all frames except the transparent entries, for the choice of the
    // key at the end.
    std::vector<uint32_t> visible;
    // A control block belongs to the next image only. It is filled when its extension is met, used
    // by the image and reset after it.
    GraphicsControlBlock gcb = { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
    long long pixels = 0; // all frames together: bounds the decoding time
    bool ok = true, done = false;
    // Reaching the frame limit ends the scan without an error, and the frames read so far are
    // used.
    while (ok && !done && (int)scan->frames.size() < kMaxAnimationFrames) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK) {
            ok = !scan->frames.empty() && src.pos >= src.size; // a missing trailer only
            break;
        }
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK || !FrameFits(gif->Image) ||
                (pixels += (long long)gif->Image.Width * gif->Image.Height) > 4 * kMaxPicturePixels) {
                ok = false;
                break;
            }
            // A local map takes precedence over the global one; an image with neither has no
            // colours and fails the scan.
            const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
            if (!map) {
                ok = false;
                break;
            }
            GifFrame f;
            f.left = gif->Image.Left, f.top = gif->Image.Top;
            f.width = gif->Image.Width, f.height = gif->Image.Height;
            f.interlace = gif->Image.Interlace;
            // Delays are stored in hundredths of a second, so 7 gives 70 ms. The values 0 and 1
            // are replaced by kZeroDelayMs.
            f.delayMs = gcb.DelayTime <= 1 ? kZeroDelayMs : gcb.DelayTime * 10;
            f.disposal = gcb.DisposalMode;
            // An index outside the map can't be looked up and is treated as no transparency.
            f.transparentIndex = gcb.TransparentColor < map->ColorCount ? gcb.TransparentColor : -1;
            // Only the transparent index is left out. If another entry, here or in another frame,
            // has the same colour, that colour does count as visible.
            for (int i = 0; i < map->ColorCount; i++)
                if (i != f.transparentIndex)
                    visible.push_back(MapColour(map, i));
            // The first frame with transparency supplies the preferred key; later ones don't
            // change it.
            if (f.transparentIndex >= 0 && !scan->hasTransparency) {
                scan->hasTransparency = true;
                transparentColour = MapColour(map, f.transparentIndex);
            }
            scan->frames.push_back(f);
            gcb = { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
            int codeSize;
            GifByteType* block = nullptr;
            // Walks through the compressed blocks without unpacking them. Broken pixel data
            // therefore shows up only in ComposeGif.
            if (DGifGetCode(gif, &codeSize, &block) != GIF_OK) {
                ok = false;
                break;
            }
            while (block && ok)
                ok = DGifGetCodeNext(gif, &block) == GIF_OK;
        } else if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif, &code, &ext) != GIF_OK) {
                ok = false;
                break;
            }
            // ext[0] is the length of the sub-block and its bytes follow, so the length is checked
            // before they are read.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
                DGifExtensionToGCB(ext[0], ext + 1, &gcb);
            } else if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
                       memcmp(ext + 1, "NETSCAPE2.0", 11) == 0) {
                // The loop count is not in the block with the name but in the next one: a 1, then
                // the count with its low byte first.
                if (DGifGetExtensionNext(gif, &ext) != GIF_OK) {
                    ok = false;
                    break;
                }
                if (ext && ext[0] >= 3 && ext[1] == 1) {
                    loopFound = true;
                    loops = ext[2] | (ext[3] << 8);
                }
            }
            // The remaining sub-blocks must be consumed, or the next record would be read from the
            // middle of this extension.
            ok = SkipExtension(gif, ext);
        } else if (type == TERMINATE_RECORD_TYPE) {
            done = true;
        }
    }
    int err;
    DGifCloseFile(gif, &err);
    if (!ok || scan->frames.empty())
        return false;
    // The file stores repeats after the first run: a count of 2 plays three times, 0 plays
    // forever, and no loop block means once.
    scan->playCount = !loopFound ? 1 : loops == 0 ? 0 : loops + 1;
    scan->key = CLR_INVALID;
    if (scan->hasTransparency) {
        std::sort(visible.begin(), visible.end());
        uint32_t key = transparentColour;
        // Steps through other colours until one is free. The step is odd, so it reaches all 24-bit
        // values before repeating. With black both transparent and visible, the first round yields
        // black again and the second tries 0x010203.
        for (uint32_t i = 0; std::binary_search(visible.begin(), visible.end(), key) && i < 0x1000000u; i++)
            key = (transparentColour + i * 0x010203u) & 0xFFFFFFu;
        scan->key = key;
    }
    return true;
}

// Puts the canvas into a 3-channel view of the same size.
void EmitCanvas(const std::vector<uint32_t>& canvas, int w, int h, uint32_t key, const PixelView& v)
{
    for (int y = 0; y < h; y++) {
        uint8_t* d = PixelRow(v, y);
        const uint32_t* s = &canvas[(size_t)y * w];
        for (int x = 0; x < w; x++, d += 3) {
            // Pixels nothing has painted take the key. Without transparency the canvas starts
            // filled with the background colour, so kClear doesn't occur. The bytes are then
            // stored in B,G,R order.
            uint32_t c = s[x] == kClear ? key : s[x];
            d[0] = (uint8_t)(c >> 16), d[1] = (uint8_t)(c >> 8), d[2] = (uint8_t)c;
        }
    }
}

// Composes the first `limit` frames; emit(k, canvas) after each.
template <typename Emit>
bool ComposeGif(const uint8_t* data, size_t size, const GifScan& scan, int limit, Emit emit)
{
    GifSource src = { data, size, 0 };
    GifFileType* gif = OpenGif(&src);
    if (!gif)
        return false;
    const int w = scan.width, h = scan.height;
    // With transparency in any frame, uncovered areas stay clear and the file's background colour
    // is not used.
    const uint32_t fill = scan.hasTransparency ? kClear : scan.background;
    std::vector<uint32_t> canvas((size_t)w * h, fill), previous;
    std::vector<GifPixelType> line;
    bool ok = true;
    int k = 0;
    while (ok && k < limit) {
        GifRecordType type;
        // The scan has already counted the frames, so an end before the limit means the picture
        // can't be completed.
        if (DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) {
            ok = false;
            break;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code;
            GifByteType* ext = nullptr;
            // Control blocks are skipped here because the scan has stored their values in
            // scan.frames.
            ok = DGifGetExtension(gif, &code, &ext) == GIF_OK && SkipExtension(gif, ext);
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;
        const GifFrame& f = scan.frames[k];
        // The line buffer and the loops below use the scanned size, so the image has to match it.
        if (DGifGetImageDesc(gif) != GIF_OK || gif->Image.Width != f.width || gif->Image.Height != f.height) {
            ok = false;
            break;
        }
        const ColorMapObject* map = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;
        if (!map) {
            ok = false;
            break;
        }
        // The copy must be taken before painting, since this disposal brings back the canvas as it
        // was before the frame.
        if (f.disposal == DISPOSE_PREVIOUS)
            previous = canvas;
        line.resize(f.width);
        // Interlaced rows arrive in four passes: a frame of 10 rows comes as 0, 8, then 4, then 2,
        // 6, then 1, 3, 5, 7, 9.
        static const int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
        int passes = f.interlace ? 4 : 1;
        for (int p = 0; p < passes && ok; p++) {
            for (int row = f.interlace ? start[p] : 0; row < f.height; row += f.interlace ? step[p] : 1) {
                // Rows below the screen are decoded as well and only then dropped, because the
                // decoder has to move on through the data in order.
                if (DGifGetLine(gif, line.data(), f.width) != GIF_OK) {
                    ok = false;
                    break;
                }
                int y = f.top + row;
                if (y >= h)
                    continue;
                uint32_t* c = &canvas[(size_t)y * w];
                for (int x = 0, cx = f.left; x < f.width && cx < w; x++, cx++) {
                    int i = line[x];
                    // A transparent pixel leaves what earlier frames painted there.
                    if (i == f.transparentIndex)
                        continue;
                    // The decoded index may exceed a small map; such a pixel becomes black instead
                    // of reading past the colours.
                    c[cx] = i < map->ColorCount ? MapColour(map, i) : 0;
                }
            }
        }
        if (!ok)
            break;
        // The frame is shown before its disposal is carried out, which only prepares the canvas
        // for the next one.
        emit(k, canvas);
        // Clears just the frame's rectangle, cut to the screen, and leaves the rest of the canvas.
        if (f.disposal == DISPOSE_BACKGROUND) {
            for (int y = f.top; y < f.top + f.height && y < h; y++)
                for (int x = f.left; x < f.left + f.width && x < w; x++)
                    canvas[(size_t)y * w + x] = fill;
        } else if (f.disposal == DISPOSE_PREVIOUS) {
            canvas.swap(previous);
        }
        // Counts images only, so k stays in step with scan.frames however many extensions lie
        // between them.
        k++;
    }
    int err;
    DGifCloseFile(gif, &err);
    return ok;
}

int GifWrite(GifFileType* gif, const GifByteType* bytes, int n)
{
    // Returning fewer bytes than n tells giflib that the write failed.
    return AppendBytes((ByteBuffer*)gif->UserData, bytes, (size_t)n) ? n : 0;
}

// Palette indices of a 3-channel picture; the key (when given) gets the last index and no
// visible colour equals it. palette: R,G,B triples for GIF, 256 entries; returns the used count.
int QuantizeForGif(const PixelView& v, COLORREF key, GifColorType* palette, uint8_t* indices,
                   int* transparentIndex)
{
    const uint32_t k = key & 0xFFFFFF;
    const bool keyed = key != CLR_INVALID;
    // the palette comes from the visible pixels only: keyed ones take a visible neighbour's colour
    std::vector<uint8_t> visible;
    PixelView source = v;
    if (keyed) {
        visible.resize((size_t)v.width * v.height * 3);
        // Differs from the key in every channel, so it can stand in for keyed pixels until the
        // first visible one is met. After that the last visible colour is carried on, also across
        // rows.
        uint32_t last = k ^ 0x010101;
        for (int y = 0; y < v.height; y++) {
            const uint8_t* p = PixelRow(v, y);
            uint8_t* d = &visible[(size_t)y * v.width * 3];
            for (int x = 0; x < v.width; x++, p += 3, d += 3) {
                uint32_t c = PixelColour(p);
                if (c != k)
                    last = c;
                SetPixelColour(d, last);
            }
        }
        // From here on source shows the filled copy, packed and top row first, while v still has
        // the keyed pixels.
        source.top = visible.data();
        source.stride = (ptrdiff_t)v.width * 3;
    }
    uint8_t bgr[256 * 3];
    // With a key one entry is held back, so the key's index is at most 255 and fits a byte.
    int count = BuildOptimisedPalette(source, keyed ? 255 : 256, bgr);
    if (count <= 0 || !MapToPalette(source, bgr, count, kDitherFloydSteinberg, indices, v.width))
        return 0;
    for (int i = 0; i < count; i++) {
        // The indices are already assigned, so this changes the shade of blue by one step and no
        // pixel's entry.
        if (keyed && PixelColour(&bgr[3 * i]) == k)
            bgr[3 * i] ^= 1; // an averaged colour that happens to be the key
        palette[i].Red = bgr[3 * i + 2], palette[i].Green = bgr[3 * i + 1], palette[i].Blue = bgr[3 * i];
    }
    *transparentIndex = -1;
    if (keyed) {
        *transparentIndex = count;
        palette[count].Red = GetRValue(key), palette[count].Green = GetGValue(key),
        palette[count].Blue = GetBValue(key);
        count++;
        for (int y = 0; y < v.height; y++) {
            const uint8_t* p = PixelRow(v, y);
            for (int x = 0; x < v.width; x++, p += 3)
                if (PixelColour(p) == k)
                    indices[(size_t)y * v.width + x] = (uint8_t)*transparentIndex;
        }
    }
    return count;
}

// One image with its own colour map (and a graphics control block when asked).
bool PutGifImage(GifFileType* gif, const PixelView& v, COLORREF key, bool control, int delayMs, int disposal)
{
    std::vector<uint8_t> indices((size_t)v.width * v.height);
    GifColorType palette[256];
    memset(palette, 0, sizeof(palette));
    int trans = -1;
    int count = QuantizeForGif(v, key, palette, indices.data(), &trans);
    if (!count)
        return false;
    // A GIF map has a power of two as its size: 5 colours take 8 entries, and the spare ones are
    // black from the memset.
    int size = 2;
    while (size < count)
        size *= 2;
    // giflib copies the palette, so the map has to be freed on its own after the image is written.
    ColorMapObject* map = GifMakeMapObject(size, palette);
    if (!map)
        return false;
    bool ok = true;
    // The transparent index can be stored only in a control block, so one is written even when the
    // caller asked for none.
    if (control || trans >= 0) {
        // Rounds milliseconds to the nearest hundredth of a second: 44 gives 4 and 45 gives 5.
        GraphicsControlBlock gcb = { disposal, false, (delayMs + 5) / 10, trans };
        GifByteType ext[4];
        EGifGCBToExtension(&gcb, ext);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, ext) == GIF_OK;
    }
    // The control block must come before the image it applies to. Each image covers the whole
    // view, so its position is 0, 0.
    ok = ok && EGifPutImageDesc(gif, 0, 0, v.width, v.height, false, map) == GIF_OK;
    for (int y = 0; y < v.height && ok; y++)
        ok = EGifPutLine(gif, &indices[(size_t)y * v.width], v.width) == GIF_OK;
    GifFreeMapObject(map);
    return ok;
}

} // namespace

// Needs the first pass only, so pixel data isn't decoded. The play time is that of one run through
// the frames.
int GifReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    GifScan scan;
    if (!ScanGif(data, size, &scan))
        return 0;
    facts->width = scan.width;
    facts->height = scan.height;
    facts->bitCount = scan.bitsPerPixel;
    facts->frameCount = (int)scan.frames.size();
    facts->playTimeMs = 0;
    for (const GifFrame& f : scan.frames)
        facts->playTimeMs += f.delayMs;
    facts->transparent = scan.key;
    facts->compression = "LZW";
    return 1;
}

int GifDecode(const uint8_t* data, size_t size, bool wantAnimation, DecodedPicture* out)
{
    GifScan scan;
    if (!ScanGif(data, size, &scan))
        return 0;
    const int w = scan.width, h = scan.height, n = (int)scan.frames.size();
    out->transparent = scan.key;
    // An animation whose pixels would exceed the limit is not refused; it is decoded as a still
    // picture of its first frame.
    bool animate = wantAnimation && n > 1 && (size_t)w * h * 3 * n <= kMaxAnimationBytes;
    if (!animate) {
        void* dib = NewPictureDib(w, h);
        if (!dib)
            return 0;
        PixelView v = DibView(dib);
        // The limit of 1 stops after the first frame, so damage in later pixel data doesn't spoil
        // a still picture.
        if (!ComposeGif(data, size, scan, 1,
                        [&](int, const std::vector<uint32_t>& c) { EmitCanvas(c, w, h, scan.key, v); })) {
            FreePtr(&dib);
            return 0;
        }
        out->block = dib;
        return 1;
    }
    void* block = NewAnimationBlock(w, h, n, scan.key, 0, scan.playCount);
    AnimationLayout layout;
    if (!block || !ReadAnimationLayout(block, &layout)) {
        FreePtr(&block);
        return 0;
    }
    for (int k = 0; k < n; k++)
        layout.delays[k] = scan.frames[k].delayMs;
    // The frames are written straight into the block through layout, so the block is released if
    // any of them fails.
    bool ok = ComposeGif(data, size, scan, n, [&](int k, const std::vector<uint32_t>& c) {
        EmitCanvas(c, w, h, scan.key, AnimationFrameView(layout, k));
    });
    if (!ok) {
        FreePtr(&block);
        return 0;
    }
    out->block = block;
    out->isAnimation = true;
    return 1;
}

int GifEncode(const void* dib, COLORREF transparent, ByteBuffer* out)
{
    void* temp = nullptr;
    // full is either dib itself or the copy in temp, so only temp is freed at the end.
    void* full = Borrow24(dib, &temp);
    if (!full)
        return 0;
    PixelView v = DibView(full);
    int err = 0;
    // GIF stores the sides in 16 bits, so larger pictures are refused before anything is written.
    GifFileType* gif = v.width <= 0xFFFF && v.height <= 0xFFFF ? EGifOpen(out, GifWrite, &err) : nullptr;
    bool ok = gif != nullptr;
    if (ok) {
        // Transparency needs a control block, which exists only in GIF89a.
        EGifSetGifVersion(gif, transparent != CLR_INVALID);
        ok = EGifPutScreenDesc(gif, v.width, v.height, 8, 0, nullptr) == GIF_OK &&
             PutGifImage(gif, v, transparent, false, 0, DISPOSAL_UNSPECIFIED);
        // The close stands on the left of && so that it runs, and releases gif, after an error
        // too. It also writes the trailer, so its result counts.
        ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    }
    FreePtr(&temp);
    return ok && !out->failed ? 1 : 0;
}

int GifEncodeAnimation(const void* animation, bool repeat, ByteBuffer* out)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a) || a.width > 0xFFFF || a.height > 0xFFFF)
        return 0;
    int err = 0;
    GifFileType* gif = EGifOpen(out, GifWrite, &err);
    if (!gif)
        return 0;
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, a.width, a.height, 8, 0, nullptr) == GIF_OK;
    if (ok && repeat) {
        // Sub-block 1 with a count of 0 repeats forever, which ScanGif reads back as a playCount
        // of 0. Without this block the animation plays once.
        static const GifByteType loop[3] = { 1, 0, 0 };
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK &&
             EGifPutExtensionBlock(gif, 3, loop) == GIF_OK && EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    // Each frame is a complete picture. With a key the old one must be cleared, or it would show
    // through the transparent pixels; without a key the next frame covers everything.
    int disposal = a.key != CLR_INVALID ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    for (int k = 0; k < a.count && ok; k++)
        ok = PutGifImage(gif, AnimationFrameView(a, k), a.key, true, a.delays[k], disposal);
    ok = EGifCloseFile(gif, &err) == GIF_OK && ok;
    return ok && !out->failed ? 1 : 0;
}
