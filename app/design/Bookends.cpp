// Recognising bookend files. Locating, choosing and installing them share the design-pack code.
#include "Bookends.h"
#include "DesignFiles.h"
#include "Common.h"
#include "ByteReader.h"
#include <string.h>

// Tells bookend files apart from other files, by the text at their start or by their name. A cheap
// test reads just the 40 header bytes of a file on disk, while the full parse takes a file image
// in memory and checks each frame before any size is handed back. Both share one magic test, so a
// file can pass the cheap test and still be refused by the parse.
static const char kBookendMagic[] = "Zelmio_AnimatedBookend"; // 22 characters and a zero

// The size test comes first so that memcmp stays inside data; the terminating zero is compared
// too, 23 bytes in all.
static int HasBookendMagic(const uint8_t* data, size_t size)
{
    return size >= ANIMATED_BOOKEND_HEADER_SIZE && memcmp(data, kBookendMagic, sizeof(kBookendMagic)) == 0;
}

int ParseAnimatedBookend(const uint8_t* data, size_t size, AnimatedBookendHeader* header, size_t* frameBytes)
{
    if (!data || !HasBookendMagic(data, size))
        return 0;
    AnimatedBookendHeader h;
    memcpy(h.magic, data, sizeof(h.magic));
    ByteReader r = MakeReader(data, size);
    h.frameCount = Get32LEAt(r, 24);
    h.frameWidth = Get32LEAt(r, 28);
    h.frameHeight = Get32LEAt(r, 32);
    h.delay = Get32LEAt(r, 36);
    // 0 frames would divide by zero; the frames must also be whole DIBs of the header's size
    if (h.frameCount == 0 || h.frameWidth == 0 || h.frameHeight == 0 || h.frameWidth > 4096 ||
        h.frameHeight > 4096)
        return 0;
    // Division rounds down, so up to frameCount - 1 bytes at the end of the file may belong to no
    // frame.
    uint64_t each = (uint64_t)(size - ANIMATED_BOOKEND_HEADER_SIZE) / h.frameCount;
    // DIB rows are padded to 4 bytes: a width of 10 gives 30 bytes, rounded up to 32.
    uint64_t stride = ((uint64_t)h.frameWidth * 3 + 3) & ~(uint64_t)3;
    if (each < sizeof(BITMAPINFOHEADER) + stride * h.frameHeight)
        return 0;
    for (uint32_t i = 0; i < h.frameCount; i++) {
        const size_t frame = ANIMATED_BOOKEND_HEADER_SIZE + (size_t)each * i;
        int32_t width = (int32_t)Get32LEAt(r, frame + 4), height = (int32_t)Get32LEAt(r, frame + 8);
        uint32_t bits = Get16LEAt(r, frame + 14);
        // Height may carry either sign, since a negative one marks a top-down DIB.
        if (Get32LEAt(r, frame) != sizeof(BITMAPINFOHEADER) || width != (int32_t)h.frameWidth ||
            (height != (int32_t)h.frameHeight && height != -(int32_t)h.frameHeight) || bits != 24 ||
            Get32LEAt(r, frame + 16) != BI_RGB || r.failed)
            return 0;
    }
    // Too long a delay is shortened and does not make the file invalid.
    if (h.delay > ANIMATED_BOOKEND_MAX_DELAY)
        h.delay = ANIMATED_BOOKEND_MAX_DELAY;
    if (header)
        *header = h;
    if (frameBytes)
        *frameBytes = (size_t)each;
    return 1;
}

int IsAnimatedBookendFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t head[ANIMATED_BOOKEND_HEADER_SIZE];
    DWORD got = 0;
    BOOL ok = ReadFile(file, head, sizeof(head), &got, nullptr);
    CloseHandle(file);
    return ok && got == sizeof(head) && HasBookendMagic(head, got);
}

int IsBookendFile(const char* path)
{
    // A null path is refused before it reaches CreateFileA.
    return path && (IsAnimatedBookendFile(path) || FileNameStartsWith(path, "bookend"));
}
