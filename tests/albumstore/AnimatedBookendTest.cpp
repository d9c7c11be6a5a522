// The animated bookend writer: its frames read back by the bookend reader, the size rule, the key
// gate and the save and delay dialogs.
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AnimatedBookendExport.h"
#include "Bookends.h"
#include "StoreDialogIds.h"
#include "StringIds.h"
#include "TestKit.h"
#include "Common.h"
#include <commdlg.h>
#include <algorithm>
#include <string.h>

namespace {

// Replaces the whole key table of the calling thread, so keys that are not listed are up and an
// empty list releases everything. The table belongs to one thread: call this on the thread that
// runs the command, not on the driver thread.
void HoldKeys(std::initializer_list<int> keys)
{
    BYTE state[256] = {};
    // The high bit of a key's byte means that the key is down.
    for (int key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

bool IsDelayDialog(HWND w)
{
    return GetDlgItem(w, IDC_BOOKEND_DELAY) != nullptr;
}

// Waits up to 5 seconds (250 times 20 ms) for the window to be destroyed and returns either way,
// so a dialog that stays open cannot hang the driver.
void Gone(HWND w)
{
    for (int i = 0; i < 250 && IsWindow(w); i++)
        Sleep(20);
}

class AnimatedBookendTest : public AlbumStoreTest {
  protected:
    // A picture file as frame i's item.
    void PutPicture(AlbumRecord* album, int i, const char* name, int width, int height, int bits, COLORREF colour)
    {
        PutItem(album, i, name);
        void* dib = CreateDib(width, height, bits, colour);
        ASSERT_NE(nullptr, dib);
        ASSERT_TRUE(SaveDib(AlbumFile(0, name).c_str(), dib));
        FreePtr(&dib);
    }
    // Frames 0..5: red, a movie, nothing, an 8-bit grey, blue, nothing.
    AlbumRecord* MixedAlbum()
    {
        AlbumRecord* album = AddAlbum(6, "bookend");
        MakeEmptyFrames(album, 6, 2);
        PutPicture(album, 0, "red.bmp", 20, 10, 24, RGB(220, 0, 0));
        PutItem(album, 1, "clip.avi");
        // The 8-bit picture reads back as RGB(120, 120, 120) in the export, so the test can tell
        // that it was converted and not just copied.
        PutPicture(album, 3, "grey.bmp", 20, 10, 8, RGB(120, 0, 0));
        PutPicture(album, 4, "blue.bmp", 20, 10, 24, RGB(0, 0, 230));
        return album;
    }
};

// The frame's own DIB, copied out of the file image.
COLORREF FramePixel(const std::string& file, size_t each, int frame, int x, int y)
{
    // Frame k starts at the header size plus k times the frame size. With a 40-byte header and
    // frames of 640 bytes, frame 2 starts at byte 1320. The copy gives GetDibPixel a block that
    // begins with the DIB header.
    void* dib = AllocPtr(each);
    memcpy(dib, file.data() + ANIMATED_BOOKEND_HEADER_SIZE + each * frame, each);
    COLORREF c = GetDibPixel(dib, x, y);
    FreePtr(&dib);
    return c;
}

TEST_F(AnimatedBookendTest, StillPicturesBecomeEqualFramesInItemOrder)
{
    AlbumRecord* album = MixedAlbum();
    // No result expected in these tests is -2, so a count the builder failed to set would show.
    int count = -2;
    void* block = BuildAnimatedBookend(nullptr, album, &count);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(3, count) << "the movie and the empty frames are passed over";
    // The bytes are copied out so that the block can be freed before the assertions, which may
    // leave the test early.
    std::string file((const char*)block, GetPtrLen(block));
    FreePtr(&block);
    AnimatedBookendHeader header;
    size_t each = 0;
    ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)file.data(), file.size(), &header, &each));
    EXPECT_STREQ("Zelmio_AnimatedBookend", header.magic);
    // The magic takes bytes 0 to 21; these two are its terminating null and the byte after it.
    EXPECT_EQ(std::string(2, '\0'), file.substr(22, 2));
    EXPECT_EQ(3u, header.frameCount);
    EXPECT_EQ(20u, header.frameWidth);
    EXPECT_EQ(10u, header.frameHeight);
    // each frame is exactly one packed 24-bit DIB: 40 bytes and rows of 60 bytes
    EXPECT_EQ(40u + 60 * 10, each);
    // Three frames of 640 bytes after the 40-byte header make 1960 bytes, with nothing between or
    // behind them.
    EXPECT_EQ(40 + 3 * each, file.size());
    const COLORREF want[] = { RGB(220, 0, 0), RGB(120, 120, 120), RGB(0, 0, 230) };
    for (int k = 0; k < 3; k++) {
        uint16_t bits = 0;
        // Offset 14 in a BITMAPINFOHEADER is biBitCount: it follows three 4-byte fields and the
        // 2-byte plane count.
        memcpy(&bits, file.data() + 40 + each * k + 14, 2);
        EXPECT_EQ(24, bits) << "frame " << k << " is stored in 24 bits";
        // The pixel read is the last one of the bottom row, so a wrong width, height or row
        // padding would be likely to show.
        EXPECT_EQ(want[k], FramePixel(file, each, k, 19, 9)) << k;
    }
}

TEST_F(AnimatedBookendTest, OnePictureGivesOneFrameAndNoPictureNothing)
{
    AlbumRecord* album = AddAlbum(4, "one");
    MakeEmptyFrames(album, 4, 2);
    int count = -2;
    // An album without pictures gives null with a count of 0 and needs no message; -1 is kept for
    // pictures that do not match.
    EXPECT_EQ(nullptr, BuildAnimatedBookend(nullptr, album, &count));
    EXPECT_EQ(0, count);
    PutPicture(album, 2, "only.bmp", 7, 3, 24, RGB(0, 90, 0));
    void* block = BuildAnimatedBookend(nullptr, album, &count);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(1, count);
    AnimatedBookendHeader header;
    size_t each = 0;
    ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)block, GetPtrLen(block), &header, &each));
    EXPECT_EQ(1u, header.frameCount);
    // Three rows of 24 bytes and the 40-byte header give 112 bytes.
    EXPECT_EQ(40u + 24 * 3, each) << "a row of 21 bytes is padded to 24";
    FreePtr(&block);
}

TEST_F(AnimatedBookendTest, APictureOfAnotherSizeStopsEverything)
{
    AlbumRecord* album = MixedAlbum();
    // Frame 5 was empty. Its picture is a single pixel wider than the others, which is enough to
    // refuse the whole export, even though three matching pictures come before it.
    PutPicture(album, 5, "wide.bmp", 21, 10, 24, RGB(0, 0, 0));
    MessageBoxWatcher boxes;
    int count = 0;
    EXPECT_EQ(nullptr, BuildAnimatedBookend(nullptr, album, &count));
    EXPECT_EQ(-1, count);
    EXPECT_TRUE(boxes.Saw(IDS_MIXED_PICTURE_SIZES));
    // One message for the whole run, not one per picture.
    EXPECT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ(std::string("\x88\xd9\x82\xc8\x82\xe9", 6), boxes.Texts()[0].substr(0, 6)) << "Shift-JIS";
}

// A 3 x 2 picture of six colours, top row "ABC", bottom row "DEF"; E is the button face colour,
// the one a turned picture's corners are keyed with.
COLORREF Letter(char c)
{
    switch (c) {
    case 'A': return RGB(200, 0, 0);
    case 'B': return RGB(0, 200, 0);
    case 'C': return RGB(0, 0, 200);
    case 'D': return RGB(200, 200, 0);
    // Looked up at run time, because the colour depends on the system's settings. If turning a
    // picture treated this colour as transparent, the middle pixel would come out wrong.
    case 'E': return GetSysColor(COLOR_BTNFACE);
    case 'F': return RGB(0, 200, 200);
    }
    // Any other character is black, the colour the pattern's DIB is filled with at first.
    return RGB(0, 0, 0);
}

// Writes a 3 x 2 picture from text such as "ABC/DEF". The slash fills the fourth place of the
// first row, so the letter of row y and column x is at y * 4 + x: row 1, column 1 is index 5, the
// E.
void SavePattern(const std::string& path, const char* rows)
{
    void* dib = CreateDib(3, 2, 24, RGB(0, 0, 0));
    ASSERT_NE(nullptr, dib);
    uint8_t* bits = (uint8_t*)dib + sizeof(BITMAPINFOHEADER);
    // Three pixels take 9 bytes, and DIB rows are padded to a multiple of 4, which gives 12.
    const size_t stride = 12;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            COLORREF c = Letter(rows[y * 4 + x]);
            // Text row 0 therefore goes to byte 12 and text row 1 to byte 0.
            uint8_t* p = bits + stride * (size_t)(1 - y) + (size_t)x * 3; // bottom-up rows
            // A 24-bit DIB stores blue first, then green, then red.
            p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
        }
    ASSERT_TRUE(SaveDib(path.c_str(), dib));
    FreePtr(&dib);
}

TEST_F(AnimatedBookendTest, EachPictureIsTurnedAsItsFrameSays)
{
    // rows top to bottom, "/" between them
    const struct {
        // Degrees clockwise: at 90 the left column, read from the bottom up, becomes the top row,
        // "DA". 450 is one full turn more than 90 and must give the same picture.
        int rotation;
        const char* want;
    } rows[] = { { 0, "ABC/DEF" }, { 90, "DA/EB/FC" }, { 180, "FED/CBA" }, { 270, "CF/BE/AD" }, { 450, "DA/EB/FC" } };
    AlbumRecord* album = AddAlbum(2, "turned");
    MakeEmptyFrames(album, 2, 2);
    // Frame 0 stays empty, so the picture of item 1 becomes frame 0 of the file.
    PutItem(album, 1, "six.bmp");
    SavePattern(AlbumFile(0, "six.bmp"), "ABC/DEF");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rotation);
        album->items[1].rotation = (uint16_t)row.rotation;
        int count = 0;
        void* block = BuildAnimatedBookend(nullptr, album, &count);
        ASSERT_NE(nullptr, block);
        std::string file((const char*)block, GetPtrLen(block));
        FreePtr(&block);
        AnimatedBookendHeader header;
        size_t each = 0;
        ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)file.data(), file.size(), &header, &each));
        std::string want = row.want;
        // The expected size comes from the text: "DA/EB/FC" has two slashes, so it is 3 high, and
        // its first slash is at index 2, so it is 2 wide.
        int height = (int)std::count(want.begin(), want.end(), '/') + 1;
        int width = (int)want.find('/');
        EXPECT_EQ((uint32_t)width, header.frameWidth);
        EXPECT_EQ((uint32_t)height, header.frameHeight);
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                EXPECT_EQ(Letter(want[(size_t)y * (width + 1) + x]), FramePixel(file, each, 0, x, y))
                    << "pixel " << x << "," << y;
    }
}

TEST_F(AnimatedBookendTest, TheSizeRuleComparesPicturesAsTheirFramesTurnThem)
{
    AlbumRecord* album = AddAlbum(3, "sizes");
    MakeEmptyFrames(album, 3, 3);
    PutPicture(album, 0, "wide.bmp", 20, 10, 24, RGB(220, 0, 0));
    PutPicture(album, 1, "tall.bmp", 10, 20, 24, RGB(0, 0, 230));
    // Turned by 270 degrees, the 10 x 20 picture becomes 20 x 10 and matches frame 0.
    album->items[1].rotation = 270;
    int count = 0;
    void* block = BuildAnimatedBookend(nullptr, album, &count);
    ASSERT_NE(nullptr, block) << "a tall picture turned on its side is as wide as the first";
    AnimatedBookendHeader header;
    size_t each = 0;
    ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)block, GetPtrLen(block), &header, &each));
    EXPECT_EQ(2u, header.frameCount);
    EXPECT_EQ(20u, header.frameWidth);
    EXPECT_EQ(10u, header.frameHeight);
    FreePtr(&block);

    // the same two with the wide one turned upright no longer match
    album->items[0].rotation = 90;
    album->items[1].rotation = 0;
    // Frames 0 and 1 are now both 10 x 20, so it is this unturned 20 x 10 picture that breaks the
    // rule.
    PutPicture(album, 2, "wide2.bmp", 20, 10, 24, RGB(0, 0, 0));
    {
        // The watcher lives only in this block, so it is gone before the next export is built.
        MessageBoxWatcher boxes;
        EXPECT_EQ(nullptr, BuildAnimatedBookend(nullptr, album, &count));
        EXPECT_EQ(-1, count);
        EXPECT_TRUE(boxes.Saw(IDS_MIXED_PICTURE_SIZES));
    }

    // any other angle: the frame is the box around the turned picture, as the library turns it
    album->items[0].rotation = 30;
    // Wide at 30 degrees and tall at 60 fill the same box. For the wide picture the width is 20
    // cos 30 + 10 sin 30, about 22.3, and for the tall one 10 cos 60 + 20 sin 60, also about 22.3;
    // both heights are about 18.7.
    album->items[1].rotation = 60;
    album->items[2].rotation = 30;
    block = BuildAnimatedBookend(nullptr, album, &count);
    ASSERT_NE(nullptr, block);
    void* plain = CreateDib(20, 10, 24, RGB(1, 2, 3));
    // RotateDib is given 3000 for the 30 degrees of frame 0. The expected size is taken from its
    // result, so the test does not depend on how the box is rounded. The colours do not matter,
    // since only the size is compared.
    void* turned = RotateDib(plain, 3000, RGB(255, 255, 255));
    SIZE size = {};
    GetDibSize(turned, &size);
    FreePtr(&plain);
    FreePtr(&turned);
    ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)block, GetPtrLen(block), &header, &each));
    EXPECT_EQ((uint32_t)size.cx, header.frameWidth);
    EXPECT_EQ((uint32_t)size.cy, header.frameHeight);
    FreePtr(&block);
}

// The accepted range is 0 to 60000 with both ends included: 60000 stays, 60001 becomes 60000 and
// -1 becomes 0.
TEST_F(AnimatedBookendTest, DelaysAreClamped)
{
    const struct {
        // Wide enough for 5000000000, which does not fit in 32 bits, to reach the clamp unchanged.
        long long typed;
        int want;
    } rows[] = { { 0, 0 }, { 200, 200 }, { 60000, 60000 }, { 60001, 60000 }, { 70000, 60000 },
                 { -1, 0 }, { 5000000000LL, 60000 } };
    for (const auto& r : rows)
        EXPECT_EQ(r.want, ClampBookendDelay(r.typed)) << r.typed;
}

TEST(AnimatedBookendKeys, OnlyTheTwoCombinationsOfThreeKeysOpenTheCommand)
{
    struct Row {
        // Rows with fewer than three keys are filled up with zeros, which the loop below skips so
        // that entry 0 of the key table is not marked as down.
        int keys[3];
        int held;
    } rows[] = {
        { { VK_CONTROL, VK_SHIFT, 'K' }, 1 },
        { { VK_CONTROL, VK_SHIFT, VK_F9 }, 1 },
        { { VK_CONTROL, 'K' }, 0 },
        { { VK_SHIFT, VK_F9 }, 0 },
        { { VK_CONTROL, VK_SHIFT }, 0 },
        { { VK_CONTROL, VK_SHIFT, 'B' }, 0 }, // the packed cover's
        { {}, 0 },
    };
    int k = 0;
    for (const Row& row : rows) {
        BYTE state[256] = {};
        for (int key : row.keys)
            if (key)
                state[key] = 0x80;
        SetKeyboardState(state);
        EXPECT_EQ(row.held, IsAnimatedBookendKeyHeld()) << "row " << k;
        k++;
    }
    // Releases the keys, so that a later test on this thread does not start with the last row's
    // table.
    HoldKeys({});
}

TEST_F(AnimatedBookendTest, TheCommandAsksTheTargetAndTheDelayAndWritesTheFile)
{
    AlbumRecord* album = MixedAlbum();
    // without its keys the command asks nothing
    HoldKeys({});
    bool asked = false;
    {
        testkit::ScriptThread driver([&] {
            // A dialog is not expected. If one appears within 1.5 seconds it is cancelled, so that
            // the command returns and the test fails instead of hanging.
            HWND any = testkit::WaitForOwnDialog([](HWND) { return true; }, 1500);
            asked = any != nullptr;
            if (any)
                PostMessageA(any, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(0, MakeAnimatedBookend(nullptr, album));
    }
    EXPECT_FALSE(asked);

    // the items are not loaded: the command reads them and leaves the album as it was
    ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    // The precondition for the last checks: the command has to load the items itself, and so has
    // to let them go.
    ASSERT_EQ(nullptr, GetAlbumRecord(0)->items);
    const struct {
        const char* typed; // null: the dialog is closed as it stands
        uint32_t want;
    } rows[] = { { "70000", 60000 }, { "-5", 0 }, { "350", 350 }, { nullptr, 200 } };
    int run = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(run);
        // Each run writes its own file, so a run that wrote nothing could not pass on the file of
        // the run before.
        std::string target = root_ + "\\frames" + std::to_string(run) + ".abk", suggested, shown;
        HoldKeys({ VK_CONTROL, VK_SHIFT, 'K' });
        {
            testkit::ScriptThread driver([&] {
                HWND save = testkit::WaitForOwnDialog(testkit::IsFileDialog, 30000);
                if (!save)
                    return;
                Sleep(300);
                char name[MAX_PATH] = "";
                // The suggested name has to be read before the next message replaces it with the
                // full target path.
                SendMessageA(save, CDM_GETSPEC, MAX_PATH, (LPARAM)name);
                suggested = name;
                SendMessageA(save, CDM_SETCONTROLTEXT, 1152, (LPARAM)target.c_str());
                PostMessageA(save, WM_COMMAND, IDOK, 0);
                // The save dialog must be gone before the delay dialog is looked for; the command
                // opens them one after the other.
                Gone(save);
                HWND delay = testkit::WaitForOwnDialog(IsDelayDialog, 30000);
                if (!delay)
                    return;
                char text[32] = "";
                GetDlgItemTextA(delay, IDC_BOOKEND_DELAY, text, sizeof(text));
                shown = text;
                // One picture of the dialog is enough, so only the first run takes it.
                if (run == 0) {
                    Sleep(300);
                    RedrawWindow(delay, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
                    Sleep(200);
                    testkit::SaveScreenshot(delay, "bookend-delay-dialog");
                }
                if (row.typed) {
                    SetDlgItemTextA(delay, IDC_BOOKEND_DELAY, row.typed);
                    PostMessageA(delay, WM_COMMAND, IDOK, 0);
                } else {
                    // Closing the dialog does not cancel the export: the command still returns 1
                    // and the file gets the delay shown, 200.
                    PostMessageA(delay, WM_CLOSE, 0, 0);
                }
            });
            EXPECT_EQ(1, MakeAnimatedBookend(nullptr, GetAlbumRecord(0)));
        }
        HoldKeys({});
        EXPECT_EQ("bookend.abk", suggested);
        EXPECT_EQ("200", shown);
        std::string file = ReadAll(target);
        AnimatedBookendHeader header;
        size_t each = 0;
        ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)file.data(), file.size(), &header, &each));
        EXPECT_EQ(row.want, header.delay);
        EXPECT_EQ(3u, header.frameCount);
        // The third frame is the blue picture from item 4, which shows that the movie and the
        // empty frames were passed over here too.
        EXPECT_EQ(RGB(0, 0, 230), FramePixel(file, each, 2, 0, 0));
        run++;
    }
    AlbumRecord* after = GetAlbumRecord(0);
    EXPECT_EQ(nullptr, after->items) << "the items read for the command are let go again";
    // The index is read back from disk to show that the command left it intact, including the
    // movie it did not export.
    ASSERT_TRUE(ReadAlbumIndex(after, READ_INDEX_RECORDS));
    EXPECT_STREQ("red.bmp", after->items[0].name);
    EXPECT_STREQ("clip.avi", after->items[1].name);
    EXPECT_STREQ("blue.bmp", after->items[4].name);
}

} // namespace
