// Page layout files as bytes.
#include "PageLayoutFormat.h"
#include "Common.h"
#include <string.h>

// Turns page layout bytes into checked views and builds such bytes from their parts. Parsing
// copies the header, cuts its counts and tables down to what the buffer really holds, and hands
// back pointers into the caller's bytes, so that buffer must outlive the result. Building puts
// header, records, preview and pictures back to back into one new block. Collecting pictures from
// an existing layout gives pieces in the form the builder takes. The built-in frames and the
// header sum stand apart from this path.
struct BuiltinFrame {
    int16_t frame[4];
    int16_t text[4];
};
static const BuiltinFrame kBuiltinFrames[BUILTIN_FRAME_COUNT] = {
    { { 23, 65, 333, 501 }, { 350, 65, 480, 350 } },
    { { 170, 524, 480, 960 }, { 23, 675, 153, 960 } },
    { { 520, 65, 830, 501 }, { 847, 65, 977, 350 } },
    { { 667, 524, 977, 960 }, { 520, 675, 650, 960 } },
};

void GetBuiltinFrameSpecs(FrameSpec out[BUILTIN_FRAME_COUNT])
{
    LOGFONTA font;
    GetDefFont(&font, 12);
    for (int i = 0; i < BUILTIN_FRAME_COUNT; i++) {
        memset(&out[i], 0, sizeof(out[i]));
        const BuiltinFrame& b = kBuiltinFrames[i];
        SetSrect(&out[i].frame, b.frame[0], b.frame[1], b.frame[2], b.frame[3]);
        SetSrect(&out[i].textBox, b.text[0], b.text[1], b.text[2], b.text[3]);
        memcpy(&out[i].font, &font, sizeof(out[i].font));
    }
}

int IsPageLayoutHeader(const uint8_t* data, size_t size)
{
    return data && size >= LAYOUT_HEADER_SIZE && memcmp(data, LAYOUT_MAGIC, LAYOUT_MAGIC_SIZE) == 0;
}

// Subtracts only once offset <= size is known, so nothing can wrap. With size 100 and offset 90,
// length 10 passes and 11 fails.
static int InsideBytes(uint64_t offset, uint64_t length, size_t size)
{
    return offset <= size && length <= size - offset;
}

static int16_t Clamp1000(int16_t v)
{
    return v < 0 ? 0 : v > 1000 ? 1000 : v;
}

int ParsePageLayout(const uint8_t* data, size_t size, PageLayoutImage* out)
{
    memset(out, 0, sizeof(*out));
    if (!IsPageLayoutHeader(data, size))
        return 0;
    memcpy(&out->header, data, sizeof(out->header));
    PageLayoutHeader* h = &out->header;
    int stored = h->frameCount > 0 ? h->frameCount : 0;
    // The header check has passed, so the subtraction cannot go below zero, and the division drops
    // a partial last record. With 1000 bytes after the header two records of 432 fit: a stored
    // count of 3 becomes 2 and recordsComplete 0.
    size_t room = (size - LAYOUT_HEADER_SIZE) / sizeof(AlbumItemRecord);
    out->frameCount = (size_t)stored < room ? stored : (int)room;
    out->recordsComplete = out->frameCount == stored;
    h->frameCount = out->frameCount;
    out->records = out->frameCount ? data + LAYOUT_HEADER_SIZE : nullptr;
    if (h->previewSize && InsideBytes(h->previewOffset, h->previewSize, size)) {
        out->preview = data + h->previewOffset;
        out->previewSize = h->previewSize;
    } else {
        // Both fields are cleared so that the copied header agrees with the null preview pointer.
        h->previewOffset = h->previewSize = 0;
    }
    int count = h->patternCount < 0                     ? 0
                : h->patternCount > LAYOUT_MAX_PATTERNS ? LAYOUT_MAX_PATTERNS
                                                        : h->patternCount;
    int valid = 0;
    // Stops at the first bad entry instead of skipping it, so the kept entries stay contiguous
    // from 0. If entry 2 of 5 is bad, entries 3 and 4 go too.
    while (valid < count) {
        LayoutPatternEntry* e = &h->patterns[valid];
        if (!e->offset || !e->size || !InsideBytes(e->offset, e->size, size))
            break;
        e->rect.left = Clamp1000(e->rect.left);
        e->rect.top = Clamp1000(e->rect.top);
        e->rect.right = Clamp1000(e->rect.right);
        e->rect.bottom = Clamp1000(e->rect.bottom);
        memset(e->zero, 0, sizeof(e->zero));
        valid++;
    }
    memset(&h->patterns[valid], 0, sizeof(LayoutPatternEntry) * (size_t)(LAYOUT_MAX_PATTERNS - valid));
    h->patternCount = out->patternCount = valid;
    return 1;
}

void* BuildPageLayoutFile(const AlbumItemRecord* records, int count, const void* preview,
                          uint32_t previewSize, const LayoutPatternPiece* patterns, int patternCount,
                          size_t* size)
{
    if (count < 0)
        count = 0;
    if (patternCount > LAYOUT_MAX_PATTERNS)
        patternCount = LAYOUT_MAX_PATTERNS;
    if (patternCount < 0)
        patternCount = 0;
    // Summed after the counts are limited, because the copies below use the same limited counts
    // and must fill exactly this many bytes.
    size_t total = LAYOUT_HEADER_SIZE + (size_t)count * sizeof(AlbumItemRecord) + previewSize;
    for (int i = 0; i < patternCount; i++)
        total += patterns[i].size;
    uint8_t* block = (uint8_t*)AllocPtr(total);
    if (!block)
        return nullptr;
    PageLayoutHeader* h = (PageLayoutHeader*)block;
    memcpy(h->magic, LAYOUT_MAGIC, LAYOUT_MAGIC_SIZE);
    h->frameCount = count;
    size_t at = LAYOUT_HEADER_SIZE;
    if (count)
        memcpy(block + at, records, (size_t)count * sizeof(AlbumItemRecord));
    at += (size_t)count * sizeof(AlbumItemRecord);
    h->previewOffset = (uint32_t)at;
    h->previewSize = previewSize;
    if (previewSize)
        memcpy(block + at, preview, previewSize);
    at += previewSize;
    h->patternCount = patternCount;
    for (int i = 0; i < patternCount; i++) {
        LayoutPatternEntry* e = &h->patterns[i];
        e->offset = (uint32_t)at;
        e->size = patterns[i].size;
        e->transparentColor = patterns[i].transparentColor;
        e->rect = patterns[i].rect;
        memcpy(block + at, patterns[i].data, patterns[i].size);
        at += patterns[i].size;
    }
    if (size)
        *size = total;
    return block;
}

int16_t GetPageLayoutHeaderSum(const uint8_t* header, size_t size)
{
    uint16_t sum = 0;
    // Bytes count as signed: 0xFF at offset 3 adds -3. Byte 0 has weight 0 and never changes the
    // sum.
    for (size_t i = 0; i < size && i < LAYOUT_HEADER_SIZE; i++)
        sum = (uint16_t)(sum + (uint16_t)((int)(int8_t)header[i] * (int)i));
    return (int16_t)sum;
}

// Unlike ParsePageLayout this checks no magic and leaves the rectangles unclamped. The pieces
// point into data, which must stay alive while they are used.
int CollectSourcePatterns(const uint8_t* data, size_t size, LayoutPatternPiece* out, int max)
{
    if (!data || size < LAYOUT_HEADER_SIZE)
        return 0;
    PageLayoutHeader h;
    memcpy(&h, data, sizeof(h));
    if (h.patternCount <= 0 || !h.patterns[0].offset)
        return 0;
    int count = h.patternCount > LAYOUT_MAX_PATTERNS ? LAYOUT_MAX_PATTERNS : h.patternCount;
    // Only entry 0's offset is read. With offset 5000 and sizes 100 and 200, the second picture is
    // taken from 5100 whatever its own entry says.
    uint64_t at = h.patterns[0].offset;
    int n = 0;
    for (int i = 0; i < count && n < max; i++) {
        uint32_t length = h.patterns[i].size;
        if (!length || !InsideBytes(at, length, size))
            break;
        out[n].data = data + at;
        out[n].size = length;
        out[n].transparentColor = h.patterns[i].transparentColor;
        out[n].rect = h.patterns[i].rect;
        n++;
        at += length;
    }
    return n;
}
