// Our animated JPEG files ("zaj"): a small header, one (delay, size) entry per frame, then each
// frame as a JPEG file image. Playback blends `overlaySteps` pictures between two frames.
#include "Common.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureAnimation.h"
#include "PictureCodecs.h"
#include "PictureLimits.h"
#include <string.h>

namespace {

struct ZajHeader {
    char magic[8]; // "ZAJANIM1"
    int32_t width, height;
    int32_t frameCount;
    int32_t overlaySteps; // 0 none
    int32_t playCount;    // 0 repeats forever
    int32_t reserved;
};
static_assert(sizeof(ZajHeader) == 32, "layout");

struct ZajFrameEntry {
    int32_t delay; // milliseconds
    uint32_t size; // bytes of the frame's JPEG image
};
static_assert(sizeof(ZajFrameEntry) == 8, "layout");

const char kZajMagic[8] = { 'Z', 'A', 'J', 'A', 'N', 'I', 'M', '1' };

struct ZajLayout {
    ZajHeader header;
    const uint8_t* table;
    size_t dataAt;
};

bool ReadZaj(const uint8_t* data, size_t size, ZajLayout* z)
{
    if (!LooksLikeZaj(data, size) || size < sizeof(ZajHeader))
        return false;
    memcpy(&z->header, data, sizeof(ZajHeader));
    const ZajHeader& h = z->header;
    if (h.frameCount < 1 || h.frameCount > kMaxAnimationFrames || !PictureSizeAllowed(h.width, h.height))
        return false;
    size_t tableBytes = sizeof(ZajFrameEntry) * (size_t)h.frameCount;
    if (size - sizeof(ZajHeader) < tableBytes)
        return false;
    z->table = data + sizeof(ZajHeader);
    z->dataAt = sizeof(ZajHeader) + tableBytes;
    size_t total = z->dataAt;
    for (int k = 0; k < h.frameCount; k++) {
        ZajFrameEntry e;
        memcpy(&e, z->table + k * sizeof(e), sizeof(e));
        if (e.size > size - total)
            return false;
        total += e.size;
    }
    return true;
}

ZajFrameEntry EntryAt(const ZajLayout& z, int k)
{
    ZajFrameEntry e;
    memcpy(&e, z.table + k * sizeof(e), sizeof(e));
    return e;
}

} // namespace

bool LooksLikeZaj(const uint8_t* data, size_t size)
{
    return size >= 8 && memcmp(data, kZajMagic, 8) == 0;
}

int ZajReadFacts(const uint8_t* data, size_t size, PictureFacts* facts)
{
    ZajLayout z;
    if (!ReadZaj(data, size, &z))
        return 0;
    facts->width = z.header.width;
    facts->height = z.header.height;
    facts->bitCount = 24;
    facts->frameCount = z.header.frameCount;
    facts->playTimeMs = 0;
    for (int k = 0; k < z.header.frameCount; k++)
        facts->playTimeMs += EntryAt(z, k).delay;
    facts->compression = "JPEG frames";
    return 1;
}

int ZajDecode(const uint8_t* data, size_t size, bool wantAnimation, DecodedPicture* out)
{
    ZajLayout z;
    if (!ReadZaj(data, size, &z))
        return 0;
    const ZajHeader& h = z.header;
    int n = wantAnimation ? h.frameCount : 1;
    void* block = nullptr;
    AnimationLayout a;
    if (n > 1) {
        block = NewAnimationBlock(h.width, h.height, n, CLR_INVALID, h.overlaySteps, h.playCount);
        if (!block || !ReadAnimationLayout(block, &a)) {
            FreePtr(&block);
            n = 1; // too large to keep every frame: the first one alone
        }
    }
    size_t at = z.dataAt;
    for (int k = 0; k < n; k++) {
        ZajFrameEntry e = EntryAt(z, k);
        void* frame = JpegDecode(data + at, e.size, 0, 0);
        at += e.size;
        if (!frame || DibWidth(frame) != h.width || DibHeight(frame) != h.height) {
            FreePtr(&frame);
            FreePtr(&block);
            return 0;
        }
        if (!block) {
            out->block = frame;
            return 1;
        }
        a.delays[k] = e.delay;
        CopyPixels(DibView(frame), AnimationFrameView(a, k));
        FreePtr(&frame);
    }
    out->block = block;
    out->isAnimation = true;
    return 1;
}

int ZajEncode(const void* animation, int quality, int overlaySteps, bool repeat, ByteBuffer* out)
{
    AnimationLayout a;
    if (!ReadAnimationLayout(animation, &a))
        return 0;
    ZajHeader h;
    memcpy(h.magic, kZajMagic, 8);
    h.width = a.width;
    h.height = a.height;
    h.frameCount = a.count;
    h.overlaySteps = overlaySteps >= 0 && overlaySteps <= 255 ? overlaySteps : 0;
    h.playCount = repeat ? 0 : 1;
    h.reserved = 0;
    AppendBytes(out, &h, sizeof(h));
    size_t tableAt = out->size;
    for (int k = 0; k < a.count; k++) {
        ZajFrameEntry e = { a.delays[k], 0 };
        AppendBytes(out, &e, sizeof(e));
    }
    void* frame = NewPictureDib(a.width, a.height);
    if (!frame)
        return 0;
    int q = JpegQualityFromScale(quality);
    bool ok = !out->failed;
    for (int k = 0; k < a.count && ok; k++) {
        CopyPixels(AnimationFrameView(a, k), DibView(frame));
        ByteBuffer jpeg = {};
        ok = JpegEncode(frame, q, nullptr, 0, &jpeg) != 0;
        if (ok) {
            ZajFrameEntry e = { a.delays[k], (uint32_t)jpeg.size };
            ok = WriteBytesAt(out, tableAt + k * sizeof(e), &e, sizeof(e)) &&
                 AppendBytes(out, jpeg.data, jpeg.size);
        }
        FreeBuffer(&jpeg);
    }
    FreePtr(&frame);
    return ok ? 1 : 0;
}
