// Thousands of deterministic random mutations of real index and layout files go through the readers:
// nothing may crash, and whatever they accept must be consistent.
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "PageLayoutFile.h"
#include "PageLayoutFormat.h"
#include <string.h>

namespace {

// Builds well-formed index and layout files in memory, damages them with seeded random edits and
// feeds the results to the parsers. IndexFile and LayoutFile supply the inputs, Mutate draws its
// edits from Random, and CheckIndexImage holds an accepted index against the bytes it came from.
// Two tests work on memory alone, where a refusal is a valid outcome; the third goes through files
// on disk, writes back what it read and checks refusals too.
struct Random {
    uint32_t state;
    // The + 1 gives seed 0 the state 1; from state 0 the shifts and xors in Next would return 0
    // for ever.
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 1) {}
    uint32_t Next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0 to n - 1. For n = 0 it gives 0 without dividing or drawing a number.
    uint32_t Below(uint32_t n) { return n ? Next() % n : 0; }
};

// Applies one to six edits to a copy, each at a position in the string as the earlier edits left
// it. A cut at position 0 empties it, and the loop then stops because there is no byte left to
// index.
std::string Mutate(const std::string& base, uint32_t seed)
{
    Random r(seed);
    std::string s = base;
    int edits = 1 + (int)r.Below(6);
    for (int e = 0; e < edits && !s.empty(); e++) {
        size_t at = r.Below((uint32_t)s.size());
        switch (r.Below(7)) {
        case 0: s[at] = (char)(s[at] ^ (1 << r.Below(8))); break;
        case 1: s[at] = (char)r.Next(); break;
        case 2: s.resize(at); break;                            // cut anywhere
        case 3: s.append(r.Below(3000), (char)r.Next()); break; // garbage after
        case 4: {                                               // an extreme word
            // 436 is the length IndexFile stores for a frame without a thumbnail, so 435 and 437
            // miss it by one. The word may land on an unaligned offset, hence memcpy, and is
            // dropped if fewer than four bytes remain.
            static const uint32_t words[] = { 0,           1,           435,  436, 437, 0x7FFFFFFF,
                                              0x80000000u, 0xFFFFFFFFu, 8224, 32,  33 };
            uint32_t w = words[r.Below(sizeof(words) / sizeof(words[0]))];
            if (at + 4 <= s.size())
                memcpy(&s[at], &w, 4);
            break;
        }
        case 5: { // at a field that matters
            // IndexFile puts the frame count at offset 8; 4096, 1024 and 256 are header sizes used
            // below, so the first frame's length word starts there.
            static const size_t fields[] = { 8, 16, 20, 24, 28, 32, 36, 4096, 4096 + 440, 1024, 256 };
            size_t f = fields[r.Below(sizeof(fields) / sizeof(fields[0]))];
            // The random shift spreads the values over small and large magnitudes: a shift of 28
            // leaves 0 to 15, close to a real frame count.
            uint32_t w = r.Next() >> r.Below(32);
            if (f + 4 <= s.size())
                memcpy(&s[f], &w, 4);
            break;
        }
        // Erasing closes the gap, so what follows moves to a wrong offset while the bytes before
        // it stay intact.
        default: s.erase(at, r.Below(600)); break;
        }
    }
    return s;
}

// Frames follow the header back to back: length word, record, optional thumbnail. The header's
// zero fill is what terminates the title.
std::string IndexFile(const char* magic, int headerSize, int frames, bool thumbnails)
{
    std::string s(headerSize, '\0');
    // Eight bytes take in the terminator of a seven-letter magic such as MMalbu4.
    memcpy(&s[0], magic, 8);
    memcpy(&s[8], &frames, 4);
    memcpy(&s[12], "title", 5);
    for (int i = 0; i < frames; i++) {
        AlbumItemRecord record;
        memset(&record, 0, sizeof(record));
        std::string thumb;
        // Frames 1, 4, 7 and so on stay empty. Thumbnail sizes grow with the index (40, 66 and 79
        // bytes for frames 0, 2 and 3), so frames cannot be found by a fixed stride.
        if (thumbnails && i % 3 != 1) {
            FillRecord(&record, ("p" + std::to_string(i) + ".jpg").c_str());
            thumb.assign(40 + 13 * i, (char)i);
        }
        SetSrect(&record.frameSpec.frame, 10 * i, 20, 10 * i + 300, 500);
        // CheckIndexImage adds the same amount per frame; frame 2 with its thumbnail stores 436 +
        // 66 = 502.
        uint32_t length = (uint32_t)(436 + thumb.size());
        s.append((const char*)&length, 4);
        s.append((const char*)&record, sizeof(record));
        s += thumb;
    }
    return s;
}

std::string LayoutFile(int frames, int patterns)
{
    std::vector<AlbumItemRecord> records(frames);
    memset(records.data(), 0, records.size() * sizeof(AlbumItemRecord));
    for (int i = 0; i < frames; i++)
        SetSrect(&records[i].frameSpec.frame, 100 * i, 50, 100 * i + 90, 400);
    std::vector<std::string> pictures;
    std::vector<LayoutPatternPiece> pieces(patterns);
    // All pictures exist before the next loop takes pointers to them; growing the vector later
    // could move the strings and leave the pieces dangling.
    for (int i = 0; i < patterns; i++)
        pictures.push_back(std::string(50 + i, 'x'));
    for (int i = 0; i < patterns; i++) {
        pieces[i].data = pictures[i].data();
        pieces[i].size = (uint32_t)pictures[i].size();
        pieces[i].transparentColor = -1;
        SetSrect(&pieces[i].rect, 0, 0, 500, 500);
    }
    std::string preview(300, 'p');
    size_t size = 0;
    void* block =
        BuildPageLayoutFile(records.data(), frames, preview.data(), 300, pieces.data(), patterns, &size);
    std::string out((const char*)block, size);
    FreePtr(&block);
    return out;
}

// The search is bounded by the field's size, so a field without a zero byte gives false instead of
// a read past its end.
bool Terminated(const char* text, size_t size)
{
    return memchr(text, 0, size) != nullptr;
}

// Thumbnails point into s, so s must outlive the image. A failed ASSERT leaves only this function;
// the calling test carries on.
void CheckIndexImage(const std::string& s, int result, const AlbumIndexImage& image)
{
    ASSERT_GE(image.framesRead, 0);
    ASSERT_LE(image.framesRead, image.frameCount);
    ASSERT_TRUE(Terminated(image.header.title, sizeof(image.header.title)));
    ASSERT_TRUE(Terminated(image.header.linkFolder, sizeof(image.header.linkFolder)));
    for (const AlbumBookmark& b : image.header.bookmarks) {
        ASSERT_TRUE(Terminated(b.text, sizeof(b.text)));
    }
    // Result 1 stands for a complete read; with another positive result framesRead may be below
    // frameCount.
    if (result == 1 && image.records) {
        ASSERT_EQ(image.frameCount, image.framesRead);
    }
    // Adds up what the accepted frames must occupy: eight without thumbnails behind a 4096-byte
    // header need 4096 + 8 * 436 = 7584 bytes.
    size_t used = (size_t)image.headerSize;
    for (int i = 0; i < image.framesRead; i++) {
        ASSERT_TRUE(Terminated(image.records[i].name, sizeof(image.records[i].name)));
        // Must come out zero whatever bytes the file held in this field.
        ASSERT_EQ(0u, image.records[i].explorerCell);
        if (image.thumbSizes[i]) {
            ASSERT_GE(image.thumbs[i], (const uint8_t*)s.data());
            ASSERT_LE(image.thumbs[i] + image.thumbSizes[i], (const uint8_t*)s.data() + s.size());
        }
        used += 436 + image.thumbSizes[i];
    }
    if (image.records) {
        ASSERT_LE(used, s.size());
    }
}

} // namespace

TEST(AlbumMutation, IndexReadersAcceptOnlyConsistentResults)
{
    const std::string bases[] = {
        IndexFile("MMalbu4", 4096, 10, true), IndexFile("MMalbu4", 4096, 8, false),
        IndexFile("MMalbu3", 1024, 6, true),  IndexFile("MMalbu2", 256, 5, true),
        IndexFile("MMalbum", 140, 3, true),
    };
    int accepted = 0, runs = 0;
    for (const std::string& base : bases)
        for (uint32_t seed = 0; seed < 1200; seed++) {
            // 7919 exceeds the 1200 seeds per base, so bases of different sizes get separate seed
            // ranges.
            std::string s = Mutate(base, seed + 7919u * (uint32_t)base.size());
            const uint8_t* data = (const uint8_t*)s.data();
            for (int want = 0; want < 2; want++) {
                AlbumIndexImage image;
                int result = ParseAlbumIndexImage(data, s.size(), want, &image);
                runs++;
                if (result > 0) {
                    accepted++;
                    CheckIndexImage(s, result, image);
                    AlbumRecord album;
                    memset(&album, 0, sizeof(album));
                    // A mutated header can hold any value, so the loaded fields are checked for
                    // range. frameCount must be positive first, or no shelfPictureFrame could lie
                    // below it.
                    LoadAlbumHeaderFields(&album, &image.header, -1);
                    ASSERT_GT(album.frameCount, 0);
                    ASSERT_TRUE(album.coverStyle >= 0 && album.coverStyle <= 5);
                    ASSERT_TRUE(album.layoutType >= 0 && album.layoutType <= 7);
                    ASSERT_TRUE(album.mountDesign >= 0 && album.mountDesign <= 7);
                    ASSERT_TRUE(album.thumbWidth > 0 && album.thumbWidth <= 512);
                    ASSERT_TRUE(album.thumbHeight > 0 && album.thumbHeight <= 512);
                    ASSERT_NE(0, album.jpegq);
                    ASSERT_NE(0, album.j2kq);
                    ASSERT_TRUE(album.shelfPictureFrame >= 0 && album.shelfPictureFrame < album.frameCount);
                }
                FreeAlbumIndexImage(&image);
            }
            // Left unset here and read only after the probe has accepted the data.
            int frames, empty, complete;
            if (ProbeAlbumIndex(data, s.size(), &frames, &empty, &complete)) {
                ASSERT_LE(empty, frames);
            }
        }
    EXPECT_GT(accepted, runs / 10); // the mutations must not all be thrown out at the door
}

TEST(AlbumMutation, LayoutReadersAcceptOnlyConsistentResults)
{
    const std::string bases[] = { LayoutFile(4, 3), LayoutFile(0, 0), LayoutFile(12, 32) };
    int accepted = 0;
    for (const std::string& base : bases)
        for (uint32_t seed = 0; seed < 2000; seed++) {
            std::string s = Mutate(base, seed * 31u + (uint32_t)base.size());
            const uint8_t* data = (const uint8_t*)s.data();
            PageLayoutImage image;
            if (ParsePageLayout(data, s.size(), &image)) {
                accepted++;
                ASSERT_GE(image.frameCount, 0);
                ASSERT_LE(LAYOUT_HEADER_SIZE + (size_t)image.frameCount * 432, s.size());
                ASSERT_TRUE(image.patternCount >= 0 && image.patternCount <= LAYOUT_MAX_PATTERNS);
                if (image.preview) {
                    ASSERT_LE(image.preview + image.previewSize, data + s.size());
                }
                for (int i = 0; i < image.patternCount; i++) {
                    const LayoutPatternEntry& e = image.header.patterns[i];
                    // The sum is made in 64 bits: offset 0xFFFFFFF0 plus size 0x20 would wrap to
                    // 0x10 in 32 bits and pass.
                    ASSERT_LE((uint64_t)e.offset + e.size, s.size());
                    for (int16_t v : { e.rect.left, e.rect.top, e.rect.right, e.rect.bottom }) {
                        ASSERT_TRUE(v >= 0 && v <= 1000);
                    }
                }
            }
            LayoutPatternPiece pieces[LAYOUT_MAX_PATTERNS];
            // Runs on refused mutations as well, so it cannot rely on ParsePageLayout having
            // checked the data. The pieces point into s.
            int n = CollectSourcePatterns(data, s.size(), pieces, LAYOUT_MAX_PATTERNS);
            for (int i = 0; i < n; i++) {
                ASSERT_LE((const uint8_t*)pieces[i].data + pieces[i].size, data + s.size());
            }
            (void)GetPageLayoutHeaderSum(data, s.size());
        }
    // Three bases with 2000 seeds make 6000 inputs, so more than a sixth must be accepted.
    EXPECT_GT(accepted, 1000);
}

class AlbumFileMutationTest : public AlbumStoreTest {};

// Through the files: what the reader accepts is written back whole, and a damaged file is never lost.
TEST_F(AlbumFileMutationTest, ReadThenWriteNeverDamagesOrLosesTheFile)
{
    MessageBoxWatcher boxes;
    AlbumRecord* album = AddAlbum(8);
    ASSERT_NE(nullptr, album);
    const std::string base = IndexFile("MMalbu4", 4096, 10, true);
    std::string layout = LayoutFile(4, 2);
    std::string index = AlbumFile(0, "MMalbum"), bad = AlbumFile(0, "MMalbum.bad");
    for (uint32_t seed = 0; seed < 300; seed++) {
        std::string s = Mutate(base, seed + 100000u);
        WriteAll(index, s);
        WriteAll(AlbumFile(0, "PageCfg"), Mutate(layout, seed));
        // Removes what the previous seed set aside, so that the comparisons with bad below cannot
        // match an old file.
        DeleteFileA(bad.c_str());
        DeleteFileA(AlbumFile(0, "PageCfg.bad").c_str());
        // The album is reused, so this is set again for each seed instead of being inherited from
        // the last one.
        album->layoutType = LAYOUT_TYPE_OWN;
        if (ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
            FrameSpec* frameSpecs = nullptr;
            uint32_t* flags = nullptr;
            int frames = ReadPageLayoutFrames(album, &frameSpecs, &flags);
            ASSERT_GE(frames, 0);
            FreePtr(&frameSpecs);
            FreePtr(&flags);
            // Taken before the write, so the check below goes by how the read went, whatever the
            // write does to the field.
            int partial = album->partialIndexRead;
            ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1)) << seed;
            std::string written = ReadAll(index);
            AlbumIndexImage image;
            // Even a partial read must be written back as an index that parses completely. The
            // damaged original is then no longer in place, which is why bad must hold its exact
            // bytes.
            ASSERT_EQ(1, ParseAlbumIndexImage((const uint8_t*)written.data(), written.size(), 1, &image))
                << seed;
            FreeAlbumIndexImage(&image);
            if (partial) {
                ASSERT_EQ(s, ReadAll(bad)) << seed;
            }
        } else {
            // A refused read must leave the album without items.
            ASSERT_EQ(nullptr, album->items);
            // refused: the bytes are still there, in place or set aside
            ASSERT_TRUE(ReadAll(index) == s || ReadAll(bad) == s) << seed;
        }
    }
}
