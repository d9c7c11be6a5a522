// Animation blocks: checking and making them, their playback state (the next frame is due after
// its delay; an overlay blends into the next frame in steps), resizing and saving them.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureAnimation.h"
#include "PictureCodecs.h"
#include "PictureFile.h"
#include "PictureLimits.h"
#include <string.h>

// Blocks hold a header, one delay per frame and all frames as one tall DIB, and the code here
// works on them in place. ReadAnimationLayout checks a raw block and yields pointers into it, and
// the exported functions start from that check directly or through one another. Playback state
// sits in the block's own header: Due compares the clock with lastTick, Advance moves current and
// step, and RenderPicture draws the resulting position. GetDibFromAnimation ties these together
// and is what moves playback forward, while ResetJpegAnimationCount rewinds it.
static const char kAnimationMagic[8] = { 'M', 'M', 'm', 'u', 'l', 't', 'i', 0 };
static const char kTrailerMagic[4] = { 'M', 'M', 'x', '1' };
static const int kMaxStackedPictures = 32; // pictures handed out at once when drawing fell behind

// Fills the layout with pointers into the block itself, so it is valid as long as the block lives,
// and writes through it change the block. On failure the layout is left untouched.
bool ReadAnimationLayout(const void* block, AnimationLayout* a)
{
    if (!block)
        return false;
    AnimationHeader* h = (AnimationHeader*)block;
    if (memcmp(h->magic, kAnimationMagic, 8) != 0)
        return false;
    int n = h->frameCount, w = h->right - h->left, fh = h->bottom - h->top;
    // the program makes blocks of its own, so the strip may be taller than a DIB side
    if (n < 1 || n > kMaxAnimationFrames || !PictureSizeAllowed(w, fh) ||
        (long long)DibStride(w, 24) * fh * n > 0x20000000LL)
        return false;
    // A length of 0 means the size is unknown: the bounds checks are then skipped and the trailer
    // is not looked for.
    size_t known = GetPtrLen(block);
    // The DIB follows the delays directly: with 3 frames it starts at 48 + 4 * 3 = 60.
    size_t dibAt = sizeof(AnimationHeader) + 4 * (size_t)n;
    if (known && known < dibAt + sizeof(BITMAPINFOHEADER))
        return false;
    const BITMAPINFOHEADER* d = (const BITMAPINFOHEADER*)((const uint8_t*)block + dibAt);
    // A negative height marks a top-down DIB, so both row orders pass. The strip must hold exactly
    // the frame height times the frame count.
    int dh = d->biHeight < 0 ? -d->biHeight : d->biHeight;
    if (d->biSize < sizeof(BITMAPINFOHEADER) || d->biSize > 256 || d->biWidth != w || dh != fh * n ||
        d->biBitCount != 24 || d->biCompression != BI_RGB || d->biClrUsed > 256)
        return false;
    size_t dibSize = DibPixelOffset(d) + (size_t)DibStride(w, 24) * dh;
    if (known && known < dibAt + dibSize)
        return false;
    a->header = h;
    a->delays = (int32_t*)((uint8_t*)block + sizeof(AnimationHeader));
    a->strip = (uint8_t*)block + dibAt;
    a->width = w;
    a->height = fh;
    a->count = n;
    // Defaults for a block without a trailer: no transparent key and no blending between frames.
    a->key = CLR_INVALID;
    a->overlaySteps = 0;
    // For 3 frames of 10 x 5 the stride is 32, the pixels take 480 bytes and, with a 40-byte
    // header, the trailer starts at 60 + 520 = 580.
    size_t trailerAt = dibAt + dibSize;
    if (known >= trailerAt + sizeof(AnimationTrailer)) {
        const AnimationTrailer* t = (const AnimationTrailer*)((const uint8_t*)block + trailerAt);
        if (memcmp(t->magic, kTrailerMagic, 4) == 0) {
            a->key = t->key;
            a->overlaySteps = t->overlaySteps >= 0 && t->overlaySteps <= 255 ? t->overlaySteps : 0;
        }
    }
    return true;
}

// Sets just the fields that differ from zero, so frame position, clock and flags rely on the
// zeroed allocation. Delays stay 0 as well, which plays as kZeroDelayMs until the caller fills
// them in. The caller owns the block.
void* NewAnimationBlock(int w, int h, int n, uint32_t key, int overlaySteps, int playCount)
{
    if (n < 1 || n > kMaxAnimationFrames || !PictureSizeAllowed(w, h))
        return nullptr;
    size_t stride = (size_t)DibStride(w, 24);
    // The product is taken in 64 bits and checked before the sizes below are formed, so they
    // cannot wrap.
    if ((unsigned long long)stride * h * n > kMaxAnimationBytes)
        return nullptr;
    size_t dibAt = sizeof(AnimationHeader) + 4 * (size_t)n;
    size_t dibSize = sizeof(BITMAPINFOHEADER) + stride * h * n;
    void* block = AllocPtr(dibAt + dibSize + sizeof(AnimationTrailer));
    if (!block)
        return nullptr;
    AnimationHeader* hd = (AnimationHeader*)block;
    memcpy(hd->magic, kAnimationMagic, 8);
    hd->right = w;
    hd->bottom = h;
    hd->frameCount = n;
    hd->playCount = playCount;
    BITMAPINFOHEADER* d = (BITMAPINFOHEADER*)((uint8_t*)block + dibAt);
    d->biSize = sizeof(BITMAPINFOHEADER);
    d->biWidth = w;
    d->biHeight = h * n;
    d->biPlanes = 1;
    d->biBitCount = 24;
    d->biCompression = BI_RGB;
    d->biSizeImage = (DWORD)(stride * h * n);
    AnimationTrailer* t = (AnimationTrailer*)((uint8_t*)block + dibAt + dibSize);
    memcpy(t->magic, kTrailerMagic, 4);
    t->key = key;
    t->overlaySteps = overlaySteps;
    return block;
}

// Narrows a view of the whole strip to one frame without copying: with height 5, frame 2 begins at
// row 10. The caller must keep k within 0..count-1.
PixelView AnimationFrameView(const AnimationLayout& a, int k)
{
    PixelView v = DibView(a.strip);
    v.top = PixelRow(v, k * a.height);
    v.height = a.height;
    return v;
}

namespace {

// How long the current position stays up: a blend step has a fixed time, and the frame's own delay
// counts for the unblended picture alone.
int Duration(const AnimationLayout& a)
{
    if (a.header->step)
        return kOverlayStepMs;
    int d = a.delays[a.header->current];
    return d > 0 ? d : kZeroDelayMs;
}

// A single frame counts as finished, so it never becomes due.
bool Finished(const AnimationLayout& a)
{
    return (a.header->flags & kAnimationFinished) != 0 || a.count < 2;
}

// Moves to the next picture; false when a limited animation has played its passes.
bool Advance(const AnimationLayout& a)
{
    AnimationHeader* h = a.header;
    // With 4 overlay steps the positions run (0,0), (0,1), (0,2), (0,3), (1,0); with 0 or 1 steps
    // the frames follow each other directly.
    int steps = a.overlaySteps;
    if (h->current < 0 || h->current >= a.count)
        h->current = 0, h->step = 0;
    // The pass is counted while the last frame stands unblended. A limited animation therefore
    // stops on that frame instead of blending back into frame 0.
    if (h->step == 0 && h->current == a.count - 1) { // end of a pass
        h->passes++;
        if (h->playCount > 0 && h->passes >= h->playCount) {
            h->flags |= kAnimationFinished;
            return false;
        }
    }
    if (h->step == 0 && steps > 1) {
        h->step = 1;
    } else if (h->step != 0 && h->step + 1 < steps) {
        h->step++;
    } else {
        h->step = 0;
        h->current = (h->current + 1) % a.count;
    }
    return true;
}

bool Due(const AnimationLayout& a, uint32_t now)
{
    if (Finished(a))
        return false;
    if (a.header->lastTick == 0)
        return true;
    // Unsigned subtraction keeps the elapsed time right when the tick counter wraps past zero.
    return now - a.header->lastTick >= (uint32_t)Duration(a);
}

// The picture at the current position (or frame `index`) into a 3-channel view.
void RenderPicture(const AnimationLayout& a, int index, int step, const PixelView& out, COLORREF background)
{
    PixelView f = AnimationFrameView(a, index);
    const uint32_t key = a.key & 0xFFFFFF;
    const bool keyed = a.key != CLR_INVALID;
    const bool swapKey = keyed && background != CLR_INVALID;
    PixelView g = f;
    int t = 0; // blend weight of the next frame in 1/256
    if (step > 0 && a.overlaySteps > 1) {
        g = AnimationFrameView(a, (index + 1) % a.count);
        // With 4 steps the weights are 64, 128 and 192. At weight 64, channel values 100 and 200
        // give (100 * 192 + 200 * 64 + 128) >> 8 = 125.
        t = step * 256 / a.overlaySteps;
    }
    for (int y = 0; y < a.height; y++) {
        const uint8_t* p = PixelRow(f, y);
        const uint8_t* q = PixelRow(g, y);
        uint8_t* d = PixelRow(out, y);
        for (int x = 0; x < a.width; x++, p += 3, q += 3, d += 3) {
            // Mixing the key colour with another would give a colour that no longer matches the
            // key. Where either frame is transparent, the pixel is taken whole from the current
            // frame below half weight and from the next one from there on.
            if (t == 0 || (keyed && (PixelColour(p) == key || PixelColour(q) == key))) {
                const uint8_t* s = t < 128 ? p : q;
                d[0] = s[0], d[1] = s[1], d[2] = s[2];
            } else {
                for (int c = 0; c < 3; c++)
                    d[c] = (uint8_t)((p[c] * (256 - t) + q[c] * t + 128) >> 8);
            }
            if (swapKey && PixelColour(d) == key)
                SetPixelColour(d, background & 0xFFFFFF);
        }
    }
}

struct Position {
    int current, step;
};

} // namespace

COMMON_API int IsThisAnimation(const void* block)
{
    AnimationLayout a;
    return ReadAnimationLayout(block, &a) ? 1 : 0;
}

COMMON_API int GetAnimationCount(const void* animation)
{
    AnimationLayout a;
    return ReadAnimationLayout(animation, &a) ? a.count : 0;
}

COMMON_API int GetAnimationSize(const void* animation, SIZE* size)
{
    AnimationLayout a;
    if (!size || !ReadAnimationLayout(animation, &a))
        return 0;
    size->cx = a.width;
    size->cy = a.height;
    return 1;
}

// An index of 0 or more draws that frame without touching the clock; a negative one follows
// playback. With frameCount given, the due pictures come back stacked top to bottom in one DIB,
// which the caller owns.
COMMON_API int GetDibFromAnimation(void* animation, void** frame, void* reserved1, void* reserved2,
                                   int fromPaint, int index, COLORREF background, int* frameCount)
{
    (void)reserved1, (void)reserved2;
    AnimationLayout a;
    if (!frame || !ReadAnimationLayout(animation, &a))
        return 0;
    *frame = nullptr;
    AnimationHeader* h = a.header;
    if (h->current < 0 || h->current >= a.count)
        h->current = 0, h->step = 0;
    Position positions[kMaxStackedPictures];
    int count = 0, most = kMaxPictureSide / a.height; // the stack is one DIB
    if (most > kMaxStackedPictures)
        most = kMaxStackedPictures;
    if (index >= 0) {
        if (index >= a.count)
            return 0;
        positions[count++] = { index, 0 };
    } else {
        uint32_t now = GetTickCount();
        // 0 in lastTick means not yet shown, so a real tick of 0 is moved to 1.
        if (now == 0)
            now = 1;
        // The first call starts the clock and shows the current position without advancing.
        if (h->lastTick == 0) {
            h->lastTick = now;
            positions[count++] = { h->current, h->step };
        } else if (!fromPaint) {
            while (count < most && Due(a, now)) {
                // The duration belongs to the picture being left, so it must be read before
                // Advance changes the position.
                int d = Duration(a);
                if (!Advance(a))
                    break;
                // Adding the duration rather than storing the current tick keeps the rhythm: 350
                // ms late with 100 ms delays gives three pictures and carries 50 ms over.
                h->lastTick += d;
                positions[count++] = { h->current, h->step };
            }
            if (now - h->lastTick > 1000) // fell far behind: start the clock again
                h->lastTick = now;
        }
        if (count == 0) {
            // The result 0 with a null frame tells a timer caller to leave the screen alone. A
            // paint call, or one without frameCount, gets the current picture again.
            if (!fromPaint && frameCount)
                return 0; // nothing due
            positions[count++] = { h->current, h->step };
        }
        if (!frameCount) { // only the newest picture
            // Playback has already moved past the skipped pictures, so they are dropped rather
            // than shown later.
            positions[0] = positions[count - 1];
            count = 1;
        }
    }
    void* dib = NewPictureDib(a.width, a.height * count);
    if (!dib)
        return 0;
    PixelView all = DibView(dib);
    for (int i = 0; i < count; i++) {
        PixelView v = all;
        v.top = PixelRow(all, i * a.height);
        v.height = a.height;
        RenderPicture(a, positions[i].current, positions[i].step, v, background);
    }
    *frame = dib;
    if (frameCount)
        *frameCount = count;
    return 1;
}

// Leaves the playback state alone, so it can be polled freely before GetDibFromAnimation does the
// advancing.
COMMON_API int IsItTheTimeToRedrawAnimation(const void* animation)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return 0;
    uint32_t now = GetTickCount();
    return Due(a, now ? now : 1) ? 1 : 0;
}

// An animation that repeats forever gives 0 here; just a limited one with passes left counts as
// playing.
COMMON_API int IsPlayingJpegAnimation(const void* animation)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return 0;
    return a.header->playCount > 0 && !Finished(a) ? 1 : 0;
}

COMMON_API int ResetJpegAnimationCount(void* animation, int play)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return 0;
    AnimationHeader* h = a.header;
    h->current = 0;
    h->step = 0;
    h->lastTick = 0;
    h->passes = 0;
    // With play 0 a limited animation rests on frame 0 as finished. An endless one ignores play
    // and runs again.
    h->flags = !play && h->playCount > 0 ? kAnimationFinished : 0;
    return 1;
}

COMMON_API int SetAnimationDelayAll(void* animation, int delay)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return 0;
    // Limits the delay to 10..5000 ms, which also replaces zero delays. Blend steps keep their own
    // fixed time.
    delay = delay < 10 ? 10 : delay > 5000 ? 5000 : delay;
    for (int k = 0; k < a.count; k++)
        a.delays[k] = delay;
    return 1;
}

// Copies delays, key, overlay steps and play count but not the playback position, so the new block
// starts at frame 0. The caller owns it, and a failure on any frame releases the whole block.
COMMON_API void* GetResizedAnimation(const void* animation, int width, int height)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return nullptr;
    int w, h;
    FitIntoBox(a.width, a.height, width, height, &w, &h);
    void* block = NewAnimationBlock(w, h, a.count, a.key, a.overlaySteps, a.header->playCount);
    AnimationLayout b;
    if (!block || !ReadAnimationLayout(block, &b)) {
        FreePtr(&block);
        return nullptr;
    }
    // keyed pixels must stay exact, so those animations are sampled, not smoothed
    ResizeFilter filter = a.key != CLR_INVALID ? kResizeNearest : kResizeSmooth;
    for (int k = 0; k < a.count; k++) {
        b.delays[k] = a.delays[k];
        if (!ResizePixels(AnimationFrameView(a, k), AnimationFrameView(b, k), filter)) {
            FreePtr(&block);
            return nullptr;
        }
    }
    return block;
}

// Settings are four 32-bit values in a row: kind, overlay steps, quality and repeat. Without them
// a repeating GIF is written. Steps and quality matter for kind 2 alone, and repeat comes from
// here, not from the block's play count.
COMMON_API int SaveAnimationFile(const void* animation, const char* path, const void* settings)
{
    if (!path || !IsThisAnimation(animation))
        return 0;
    int32_t kind = 0, steps = 0, quality = 32, repeat = 1;
    if (settings) {
        const uint8_t* s = (const uint8_t*)settings;
        memcpy(&kind, s, 4);
        memcpy(&steps, s + 4, 4);
        memcpy(&quality, s + 8, 4);
        memcpy(&repeat, s + 12, 4);
    }
    ByteBuffer out = {};
    int ok = kind == 2 ? ZajEncode(animation, quality, steps, repeat != 0, &out)
                       : GifEncodeAnimation(animation, repeat != 0, &out);
    ok = ok && WritePictureFile(path, out.data, out.size);
    FreeBuffer(&out);
    return ok ? 1 : 0;
}
