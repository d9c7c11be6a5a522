// The spread page file: the records and pieces of a copied spread, and pasting it before the shown
// spread of the same or another album.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "SpreadPageFile.h"
#include <string.h>
#include <string>

namespace {

// Checks the memory block that carries a copied album spread: its exact byte layout, its pasting
// into an album, and the refusal of damaged blocks. Source builds an eight-frame album on disk,
// Copy turns the written block into a string, and Paste puts such a string back into a fresh
// block, so a test can cut or patch the bytes in between. The spread's background reaches the
// writer through a host hook that returns one shared bitmap, made in SetUp and deleted in
// TearDown.
HBITMAP FakeBackground = nullptr;
HBITMAP GetFakeBackground(AlbumRecord*)
{
    return FakeBackground;
}

uint32_t U32(const std::string& b, size_t at)
{
    // Copied with memcpy because the pieces have free lengths and leave later numbers unaligned:
    // in the layout test the first memo's length stands at offset 519.
    uint32_t v = 0;
    memcpy(&v, b.data() + at, 4);
    return v;
}

class SpreadPageFileTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        HDC screen = GetDC(nullptr);
        // Made from the screen DC to get a colour bitmap; a fresh memory DC would give a
        // monochrome one. Its pixels are never set, so tests can check only the form of the
        // resulting JPEG.
        FakeBackground = CreateCompatibleBitmap(screen, 61, 43);
        ReleaseDC(nullptr, screen);
        AlbumStoreHost.GetSpreadBackground = GetFakeBackground;
        window_ =
            CreateWindowA("STATIC", "album", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        // No record may keep the handle of the window destroyed below while the base fixture tears
        // down.
        for (int n = 0; n < AlbumTable.count; n++)
            GetAlbumRecord(n)->window = nullptr;
        DestroyWindow(window_);
        DeleteObject(FakeBackground);
        AlbumStoreTest::TearDown();
    }
    std::string Folder(int n)
    {
        char f[MAX_PATH] = "";
        GetAlbumFolder(GetAlbumRecord(n), f);
        return f;
    }
    // Two spreads of four frames; the first: a picture with a memo, an empty frame, a picture with
    // a sound, a plain picture. The window shows the first spread.
    AlbumRecord* Source(const char* title)
    {
        AlbumRecord* album = AddAlbum(8, title);
        MakeEmptyFrames(album, 8, 4);
        int n = AlbumTable.count - 1;
        PutItem(album, 0, "m.jpg", 40);
        PutItem(album, 2, "s.jpg", 50);
        PutItem(album, 3, "p.jpg", 60);
        // The only picture of the second spread, a marker that shows where that spread went after
        // a paste.
        PutItem(album, 4, "next.jpg", 30);
        WriteAll(Folder(n) + "\\m.txt", "memo text");
        WriteAll(Folder(n) + "\\s.mp3", "sound bytes");
        // Called for their effect on the record, as the results are dropped; the memo and sound
        // files must already be on disk.
        ItemHasMemo(album, 0);
        ItemHasSound(album, 2);
        SetFrameFlag(&album->items[3], FRAME_FLAG_LAYOUT, 1);
        album->window = window_;
        album->spreadFirstItem = 0;
        return album;
    }
    std::string Copy(AlbumRecord* album)
    {
        void* block = nullptr;
        EXPECT_EQ(1, WriteSpreadPageFile(album, &block));
        // Built with an explicit length, since the block is binary and holds zero bytes.
        std::string b = block ? std::string((const char*)block, GetPtrLen(block)) : std::string();
        FreePtr(&block);
        return b;
    }
    int Paste(AlbumRecord* album, const std::string& b)
    {
        // The reader gets no length argument, so the block is allocated at exactly the string's
        // size; that is how a cut copy shows that it is short.
        void* block = AllocPtr(b.size());
        memcpy(block, b.data(), b.size());
        int ok = ReadSpreadPageFile(album, block);
        FreePtr(&block);
        return ok;
    }
    HWND window_;
};

TEST_F(SpreadPageFileTest, CarriesEveryFrameOfTheSpreadAndItsBackground)
{
    AlbumRecord* album = Source("src");
    WriteAll(Folder(0) + "\\PageCfg", "layout bytes");
    std::string b = Copy(album);
    ASSERT_GT(b.size(), 32u);
    // The 24 characters have no closing zero: the record count follows at once, then the layout
    // checksum, and the first record starts at 32.
    EXPECT_EQ("zelmio_spreadpagefile001", b.substr(0, 24));
    // Four frames plus one background record.
    EXPECT_EQ(5u, U32(b, 24));
    EXPECT_EQ((uint32_t)CalcFileCheckSum((Folder(0) + "\\PageCfg").c_str()), U32(b, 28));
    size_t at = 32;
    // frame 0: thumbnail, picture, memo
    EXPECT_STREQ("m.jpg", b.c_str() + at + 4);
    EXPECT_EQ(0u, U32(b, at + 332) & 0xFFFF); // page
    at += 432;
    // Each piece is a four-byte length followed by its bytes. The thumbnail is the 40 bytes given
    // to PutItem, so the picture's length stands at 32 + 432 + 4 + 40 = 508.
    EXPECT_EQ(40u, U32(b, at));
    at += 4 + 40;
    EXPECT_EQ("picture", b.substr(at + 4, U32(b, at)));
    at += 4 + U32(b, at);
    EXPECT_EQ("memo text", b.substr(at + 4, U32(b, at)));
    at += 4 + U32(b, at);
    // frame 1: the empty frame, its record alone
    EXPECT_EQ(0u, U32(b, at));
    // No pieces follow an empty frame, so the next record starts 432 bytes on.
    at += 432;
    // frame 2: sound with its extension in the record
    EXPECT_STREQ("mp3", b.c_str() + at + 300);
    EXPECT_EQ(14u, strnlen(b.c_str() + at + 314, 14));
    at += 432;
    at += 4 + U32(b, at);
    at += 4 + U32(b, at);
    EXPECT_EQ("sound bytes", b.substr(at + 4, U32(b, at)));
    at += 4 + U32(b, at);
    // frame 3: flag 12 cleared
    AlbumItemRecord r3;
    memcpy(&r3, b.data() + at, 432);
    // Source set this flag on the album's frame, so the zero shows that the copy drops it.
    EXPECT_EQ(0, GetFrameFlag(&r3, FRAME_FLAG_LAYOUT));
    at += 432;
    at += 4 + U32(b, at);
    at += 4 + U32(b, at);
    // the background record
    AlbumItemRecord back;
    memcpy(&back, b.data() + at, 432);
    EXPECT_STREQ("back.jpg", back.name);
    EXPECT_EQ(164, back.kind);
    EXPECT_EQ(1u, back.thumbnail);
    EXPECT_EQ(1, GetFrameFlag(&back, FRAME_FLAG_LAYOUT));
    EXPECT_EQ(1000, back.frameSpec.frame.right);
    EXPECT_EQ(1000, back.frameSpec.frame.bottom);
    at += 432;
    EXPECT_EQ(15u, U32(b, at));
    // The background has no real thumbnail; this fixed text fills the piece, so the picture still
    // comes second.
    EXPECT_EQ("zelmionullthumb", b.substr(at + 4, 15));
    at += 4 + 15;
    uint32_t jpeg = U32(b, at);
    // FF D8 is the marker that opens a JPEG stream.
    EXPECT_EQ("\xFF\xD8", b.substr(at + 4, 2));
    // The background picture ends the block, with nothing after it.
    EXPECT_EQ(b.size(), at + 4 + jpeg);
}

TEST_F(SpreadPageFileTest, PastesBeforeTheShownSpreadWithUniqueFiles)
{
    AlbumRecord* source = Source("src");
    std::string b = Copy(source);
    AlbumRecord* target = Source("dst");
    int t = AlbumTable.count - 1;
    // A layout file that differs from the source's makes the checksums disagree, which brings the
    // background frame along.
    WriteAll(Folder(t) + "\\PageCfg", "another design");
    target->spreadFirstItem = 4; // showing the second spread
    ASSERT_EQ(1, Paste(target, b));
    // Fetched again by number, so the checks don't rely on the record staying in place during the
    // paste.
    target = GetAlbumRecord(t);
    // 8 + 4 + 1: the pasted frames take 4 to 7, the background 8, and the old second spread starts
    // at 9.
    ASSERT_EQ(13, target->frameCount); // four frames and the background
    EXPECT_STREQ("back.jpg", target->items[8].name);
    EXPECT_EQ(2, target->items[4].frameSpec.page);
    // The pasted spread takes pages 2 and 3, so the shown one moves from 2 to 4.
    EXPECT_EQ(4, target->items[9].frameSpec.page); // the shown spread moved on
    EXPECT_STREQ("next.jpg", target->items[9].name);
    // names were taken: the pasted pictures are made unique beside the album's own
    EXPECT_STRNE("m.jpg", target->items[4].name);
    std::string m = Folder(t) + "\\" + target->items[4].name;
    EXPECT_EQ("picture", ReadAll(m));
    // The memo and the sound must follow their picture's new name, as they are found by its base
    // name.
    std::string memo = m.substr(0, m.rfind('.')) + ".txt";
    EXPECT_EQ("memo text", ReadAll(memo));
    std::string s = Folder(t) + "\\" + target->items[6].name;
    EXPECT_EQ("sound bytes", ReadAll(s.substr(0, s.rfind('.')) + ".mp3"));
    EXPECT_FALSE(IsItemFilled(target, 5));

    // the same page design: no background frame; a second paste gets names of its own
    source = GetAlbumRecord(0);
    source->spreadFirstItem = 4;
    ASSERT_EQ(1, Paste(source, b));
    ASSERT_EQ(1, Paste(GetAlbumRecord(0), b));
    source = GetAlbumRecord(0);
    // 8 + 4 + 4, with no background either time; items 4 and 8 are the first frames of the two
    // pasted copies.
    EXPECT_EQ(16, source->frameCount);
    EXPECT_STRNE(source->items[4].name, source->items[8].name);
    EXPECT_EQ(1, CheckFileExistence((Folder(0) + "\\" + source->items[8].name).c_str()));
}

TEST_F(SpreadPageFileTest, BrokenBlocksChangeNothing)
{
    AlbumRecord* album = Source("src");
    std::string b = Copy(album);
    std::string hostile = b;
    // The name field is cleared first, so nothing of the old name trails the new one, which points
    // to the folder above the album's.
    memset(&hostile[32 + 4], 0, 260);
    memcpy(&hostile[32 + 4], "..\\x.jpg", 8);
    std::string huge = b;
    uint32_t many = 0x7FFFFFFF;
    memcpy(&huge[24], &many, 4);
    std::string longPiece = b;
    uint32_t past = 0x10000000;
    // The length of the first frame's thumbnail, right after its record, now reaches far past the
    // block's end.
    memcpy(&longPiece[32 + 432], &past, 4);
    // Cut one byte short of the header, then inside the first thumbnail (its 40 bytes run from 468
    // to 508), then one byte short of the end.
    const std::string cases[] = { b.substr(0, 31),
                                  b.substr(0, 500),
                                  b.substr(0, b.size() - 1),
                                  hostile,
                                  huge,
                                  longPiece,
                                  "zelmio_spreadpagefile002" + b.substr(24) };
    for (const std::string& c : cases) {
        EXPECT_EQ(0, Paste(GetAlbumRecord(0), c));
        // The cases share one album, so the count must still be 8 after each.
        EXPECT_EQ(8, GetAlbumRecord(0)->frameCount);
    }
    EXPECT_FALSE(Exists(albums_ + "\\x.jpg"));
    // a cover on show: nothing to copy into or from
    GetAlbumRecord(0)->frontCoverShown = 1;
    void* block = nullptr;
    EXPECT_EQ(0, WriteSpreadPageFile(GetAlbumRecord(0), &block));
    // The block is intact here, so the cover alone causes the refusal.
    EXPECT_EQ(0, Paste(GetAlbumRecord(0), b));
}

} // namespace
