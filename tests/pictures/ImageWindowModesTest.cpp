// Image windows for real: the page panel of multi-page TIFF files, animated GIF playback by the
// worker, and compose mode with dropped pictures.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageWindow.h"
#include "AlbumRecord.h"
#include "FullScreenPicture.h"
#include "CommandIds.h"
#include "DesignPacks.h"
#include "ProfileWriters.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::PixelOf;
using picturetest::SavePng;
using picturetest::Shot;

// Input, paint and other queued messages for windows of the test's thread wait until that thread
// runs a message loop, so checks on the screen or on queued input follow a call of this.
void Pump(int milliseconds)
{
    testkit::PumpMessages(milliseconds);
}

// Takes a new shot on each call, so repeated calls follow a changing window. A failed shot gives
// CLR_INVALID, whose colour bytes are all 255: Near would accept it as white, which is why the
// expected colours here stay well away from white.
COLORREF ScreenPixel(HWND window, int x, int y)
{
    void* shot = Shot(window);
    COLORREF c = shot ? PixelOf(shot, x, y) : CLR_INVALID;
    FreePtr(&shot);
    return c;
}

// Compares channel by channel, so one channel that is far off fails the match. With the default
// tolerance a red of 196 still matches 220 and 195 does not. The macros yield bytes that widen to
// int, so the differences may be negative before abs.
bool Near(COLORREF a, COLORREF b, int tolerance = 24)
{
    return abs(GetRValue(a) - GetRValue(b)) <= tolerance && abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// Low byte first, the order the "II" mark of the TIFF header promises: 0x0102 is written as 02 01.
void Put16(std::string& s, uint16_t v)
{
    s += (char)(v & 0xFF);
    s += (char)(v >> 8);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, (uint16_t)(v & 0xFFFF));
    Put16(s, (uint16_t)(v >> 16));
}

// Overwrites four bytes that are already in the string, low byte first, so at + 4 must not exceed
// its size. MultipageTiff uses it to fill in an offset once the position is known.
void Set32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        s[at + i] = (char)((v >> (8 * i)) & 0xFF);
}

struct Page {
    int width, height;
    COLORREF colour;
};

// An uncompressed RGB TIFF with one IFD per page, each page of one colour.
std::string MultipageTiff(const std::vector<Page>& pages)
{
    // "II" means little-endian and '*' is 42, the low byte of the 16-bit TIFF number. Its high
    // zero byte is appended separately, because the string built from a literal would stop at a
    // zero.
    std::string s = "II*";
    s += '\0';
    size_t link = s.size(); // where the offset of the next IFD goes
    // The zero holds the place of an offset that is patched later. After the last page it stays
    // zero, which ends the chain of pages.
    Put32(s, 0);
    for (const Page& p : pages) {
        // Three 16-bit sample sizes take 6 bytes and do not fit the 4-byte value field of an
        // entry, so they are stored here and entry 258 holds their offset.
        size_t bits = s.size();
        Put16(s, 8), Put16(s, 8), Put16(s, 8);
        size_t pixels = s.size();
        // Rows follow each other from the top without padding, so the strip is exactly width *
        // height * 3 bytes, as entry 279 states.
        for (int i = 0; i < p.width * p.height; i++) {
            s += (char)GetRValue(p.colour);
            s += (char)GetGValue(p.colour);
            s += (char)GetBValue(p.colour);
        }
        // An IFD has to begin at an even offset. The pixels begin at an even one, so the extra
        // byte is needed when width * height is odd: a 5 x 5 page has 75 bytes of pixels.
        if (s.size() & 1)
            s += '\0';
        // Makes the header, or the IFD before, point here. For a first page of 240 x 180, link is
        // 4, the sample sizes lie at 8, the pixels at 14 and the IFD at 14 + 129600 = 129614.
        Set32(s, link, (uint32_t)s.size());
        // The tags must stay in ascending order, as TIFF demands. Type 3 is a 16-bit and type 4 a
        // 32-bit value. Rows per strip (278) equals the height, so the page is a single strip and
        // one offset (273) and one length (279) are enough.
        const struct {
            uint16_t tag, type;
            uint32_t count, value;
        } entries[] = { { 256, 4, 1, (uint32_t)p.width },
                        { 257, 4, 1, (uint32_t)p.height },
                        { 258, 3, 3, (uint32_t)bits },
                        { 259, 3, 1, 1 },
                        { 262, 3, 1, 2 },
                        { 273, 4, 1, (uint32_t)pixels },
                        { 277, 3, 1, 3 },
                        { 278, 4, 1, (uint32_t)p.height },
                        { 279, 4, 1, (uint32_t)(p.width * p.height * 3) },
                        { 284, 3, 1, 1 } };
        Put16(s, (uint16_t)(sizeof(entries) / sizeof(entries[0])));
        for (const auto& e : entries) {
            Put16(s, e.tag);
            Put16(s, e.type);
            Put32(s, e.count);
            // A single 16-bit value fills the first half of the 4-byte field and the rest is zero.
            // Entry 258 has type 3 too, but its count of 3 sends it to the other branch, since its
            // value is a 32-bit offset.
            if (e.type == 3 && e.count == 1) {
                Put16(s, (uint16_t)e.value);
                Put16(s, 0);
            } else {
                Put32(s, e.value);
            }
        }
        // The next page patches the field that ends this IFD, so link has to be taken before the
        // placeholder is written.
        link = s.size();
        Put32(s, 0);
    }
    return s;
}

// An animation block of solid frames, each shown for delay milliseconds; owned by the caller.
void* SolidAnimation(int width, int height, const std::vector<COLORREF>& colours, int delay)
{
    int n = (int)colours.size();
    // The frames are stacked in one tall bitmap: three frames of 160 x 120 make a strip of 160 x
    // 360.
    void* strip = CreateDib(width, height * n, 24, 0);
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)strip;
    // DIB rows are padded to a multiple of four bytes: 160 pixels take 480 bytes as they are,
    // while 6 pixels take 18 and are padded to 20.
    int stride = (width * 3 + 3) & ~3;
    // A 24-bit DIB made this way has no colour table, so its pixels follow the header directly.
    uint8_t* bits = (uint8_t*)strip + h->biSize;
    for (int y = 0; y < height * n; y++) {
        COLORREF c = colours[y / height]; // frame 0 at the top
        // The DIB is stored bottom row first, so picture row 0 goes to the last stored row. In a
        // strip of 360 rows that is row 359, which puts frame 0 at the end of the memory.
        uint8_t* row = bits + (size_t)(height * n - 1 - y) * stride;
        for (int x = 0; x < width; x++) {
            row[x * 3] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
    size_t dibBytes = GetPtrLen(strip);
    // The fixed part takes 48 bytes and is followed by one 4-byte delay per frame. With three
    // frames the strip begins at offset 60.
    size_t headerBytes = 48 + 4 * (size_t)n;
    uint8_t* block = (uint8_t*)AllocPtr(headerBytes + dibBytes);
    // Eight bytes take in the terminating zero of the seven-letter mark.
    memcpy(block, "MMmulti", 8);
    // The rectangle is that of a single frame, not of the whole strip; the frame count at offset
    // 32 tells how many are stacked.
    int32_t rect[4] = { 0, 0, width, height };
    memcpy(block + 8, rect, sizeof(rect));
    memcpy(block + 32, &n, 4);
    for (int i = 0; i < n; i++)
        memcpy(block + 48 + 4 * i, &delay, 4);
    memcpy(block + headerBytes, strip, dibBytes);
    FreePtr(&strip);
    return block;
}

// A dropped-files block as the shell makes it, for WM_DROPFILES at a client point.
HDROP DropOf(const std::string& path, POINT at)
{
    // The two extra bytes end the path and then the list of paths, which is closed by an empty
    // string. Nothing writes them below: GMEM_ZEROINIT has already made them zero.
    size_t bytes = sizeof(DROPFILES) + path.size() + 2;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    // FALSE here means that the point is in client coordinates, and FALSE for fWide that the path
    // is in ANSI bytes, which is why it can be copied unchanged.
    drop->fNC = FALSE;
    drop->fWide = FALSE;
    memcpy((char*)drop + sizeof(DROPFILES), path.c_str(), path.size());
    GlobalUnlock(memory);
    // The block is handed over rather than freed here: by the shell's convention the window that
    // handles WM_DROPFILES releases it with DragFinish.
    return (HDROP)memory;
}

// Carries no position, so a button event lands wherever the cursor is at that moment. It is real
// input to the desktop and goes to the window under the cursor, which therefore has to be
// uncovered.
void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

// The point is passed by value, so turning it into screen coordinates leaves the caller's client
// point as it was.
void PointAt(HWND window, POINT p)
{
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    Pump(50);
}

// Presses the left button at from, moves to to in steps, releases; the window's loop holds this
// thread, so another one moves the mouse.
void DragMouse(HWND window, POINT from, POINT to)
{
    PointAt(window, from);
    // Both ends are turned into screen points before the drag starts. The window may move with the
    // mouse, and client points converted on the way would then drift.
    POINT a = from, b = to;
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    // The release comes about 150 + 10 * 30 + 100 = 550 ms after the start, within the 800 ms
    // pumped below. The points are captured by value, so the thread shares no data with this one.
    std::thread mover([a, b] {
        Sleep(150);
        for (int i = 1; i <= 10; i++) {
            // Multiplying before dividing keeps the steps even and makes the tenth one land
            // exactly on b: a way of -150 pixels gives steps of -15.
            SetCursorPos(a.x + (b.x - a.x) * i / 10, a.y + (b.y - a.y) * i / 10);
            Sleep(30);
        }
        Sleep(100);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Pump(800);
    mover.join();
    Pump(200);
}

// Gives each test a folder of its files and the image windows set up, and puts back the shared
// state afterwards. Tests that change further options set those themselves.
class ImageWindowModesTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = picturetest::SetUpImageWindows("image-window-modes", "MODETEST_gazo");
        // A fatal failure in SetUp makes googletest skip the test body, but TearDown still runs.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        picturetest::CloseImageWindows();
        // The viewer mode is a global that outlives the test, and left at 1 it would make the
        // drops of later tests be refused.
        ProgramState.ViewerMode = 0;
        // The button state belongs to the whole desktop. If a test ends in the middle of a drag,
        // this keeps the next one from starting with the button held down.
        SendMouse(MOUSEEVENTF_LEFTUP);
    }
    // The result stays null unless the lookup fills it in. Tests ask again after an action instead
    // of relying on a pointer from before it.
    ImageWindowRecord* Record(HWND window)
    {
        ImageWindowRecord* record = nullptr;
        FindImageWindowRecord(window, &record);
        return record;
    }
    std::string folder;
};

TEST_F(ImageWindowModesTest, ThreePageTiffShowsItsPagesThroughThePanel)
{
    const COLORREF red = RGB(220, 30, 30), green = RGB(30, 200, 60), blue = RGB(40, 60, 220);
    std::string path = folder + "\\three.tif";
    // The middle page has its own size as well as its own colour, so both the stored picture and
    // the screen can tell which page is shown.
    ASSERT_TRUE(testkit::WriteFileBytes(
        path, MultipageTiff({ { 240, 180, red }, { 200, 150, green }, { 240, 180, blue } })));
    ASSERT_EQ(GetTotalPageNum(path.c_str()), 3);

    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(300);
    ImageWindowRecord* record = Record(window);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->pageCount, 3);
    EXPECT_EQ(record->currentPage, 0);
    HWND panel = record->pagePanel;
    ASSERT_TRUE(panel);
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(GetWindow(panel, GW_OWNER), window);
    EXPECT_TRUE(GetWindowLongA(panel, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT w, p;
    GetWindowRect(window, &w);
    GetWindowRect(panel, &p);
    // The panel starts in the lower right corner of its owner, measured on the outer rectangles of
    // both windows.
    EXPECT_EQ(p.right, w.right);
    EXPECT_EQ(p.bottom, w.bottom);
    EXPECT_EQ(p.right - p.left, 128);
    EXPECT_EQ(p.bottom - p.top, 40);
    EXPECT_TRUE(Near(ScreenPixel(window, 20, 20), red));

    // at the first page the previous button is drawn grey and does nothing
    void* panelShot = Shot(panel, "multipage-panel-first");
    // The samples at (10, 28) and (46, 28) lie on the faces of the previous and next buttons, away
    // from the middle where an arrow could cover them.
    COLORREF previousFace = PixelOf(panelShot, 4 + 6, 4 + 24), nextFace = PixelOf(panelShot, 40 + 6, 4 + 24);
    FreePtr(&panelShot);
    // Grey is recognised by red and blue being nearly equal, whereas a usable button has a face
    // with clearly more blue than red. The exact shade is left open.
    EXPECT_TRUE(abs(GetRValue(previousFace) - GetBValue(previousFace)) < 16) << std::hex << previousFace;
    EXPECT_GT(GetBValue(nextFace), GetRValue(nextFace) + 60) << std::hex << nextFace;
    // BM_CLICK is sent straight to the button, so this checks that the page stays at 0 whatever
    // way the button is kept from acting.
    SendMessageA(record->previousPageButton, BM_CLICK, 0, 0);
    Pump(100);
    EXPECT_EQ(Record(window)->currentPage, 0);

    // choosing the next page shows page 2 in the same window
    SendMessageA(Record(window)->nextPageButton, BM_CLICK, 0, 0);
    Pump(300);
    record = Record(window);
    EXPECT_EQ(record->currentPage, 1);
    SIZE size;
    GetDibSize(record->picture, &size);
    EXPECT_EQ(size.cx, 200);
    EXPECT_EQ(size.cy, 150);
    EXPECT_TRUE(Near(ScreenPixel(window, 20, 20), green));
    void* whole = DibFromWindow(window, 1);
    SavePng(whole, "multipage-page2");
    FreePtr(&whole);
    panelShot = Shot(panel, "multipage-panel-page2");
    FreePtr(&panelShot);

    // the last page: the next button does nothing more
    SendMessageA(record->nextPageButton, BM_CLICK, 0, 0);
    Pump(200);
    SendMessageA(Record(window)->nextPageButton, BM_CLICK, 0, 0);
    Pump(200);
    EXPECT_EQ(Record(window)->currentPage, 2);
    EXPECT_TRUE(Near(ScreenPixel(window, 20, 20), blue));
    EXPECT_EQ(Record(window)->previousPicture, nullptr); // paging is no change to save
    panelShot = Shot(panel, "multipage-panel-last");
    COLORREF lastNext = PixelOf(panelShot, 40 + 6, 4 + 24);
    FreePtr(&panelShot);
    EXPECT_TRUE(abs(GetRValue(lastNext) - GetBValue(lastNext)) < 16) << std::hex << lastNext;

    // a key pressed on the panel acts on the image window: Esc closes it, and the panel with it
    SendMessageA(panel, WM_KEYDOWN, VK_ESCAPE, 0);
    Pump(300);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_FALSE(IsWindow(panel));
}

TEST_F(ImageWindowModesTest, PanelDraggedAwayStaysWhereItWasPutWhileThePagesChange)
{
    std::string path = folder + "\\two.tif";
    // Both pages have the same size, so the page change brings no new picture size that could
    // account for a moved panel.
    ASSERT_TRUE(testkit::WriteFileBytes(
        path, MultipageTiff({ { 200, 150, RGB(200, 0, 0) }, { 200, 150, RGB(0, 0, 200) } })));
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(200);
    HWND panel = Record(window)->pagePanel;
    ASSERT_TRUE(panel);
    RECT before, after;
    GetWindowRect(panel, &before);
    // grabbed by its counter, away from the buttons
    EXPECT_EQ(GetWindow(window, GW_HWNDPREV), panel); // the panel lies above its window
    // The points are relative to the panel, so the end at (-50, 110) lies outside it. The panel
    // should travel by the difference, -150 across and 90 down.
    DragMouse(panel, { 100, 20 }, { 100 - 150, 20 + 90 });
    GetWindowRect(panel, &after);
    EXPECT_NEAR(after.left - before.left, -150, 3);
    EXPECT_NEAR(after.top - before.top, 90, 3);
    // a picture pasted on a page goes with it: pages are never written back
    ASSERT_EQ(
        AddOverlayPicture(Record(window), CreateDib(20, 20, 24, RGB(0, 255, 0)), (COLORREF)-1, { 50, 50 }),
        1);
    // The overlay is still pending when the page changes. It must vanish without becoming a change
    // to save, so previousPicture has to be null as well.
    SendMessageA(Record(window)->nextPageButton, BM_CLICK, 0, 0);
    Pump(200);
    EXPECT_EQ(Record(window)->currentPage, 1);
    EXPECT_EQ(Record(window)->overlayCount, 0);
    EXPECT_EQ(Record(window)->previousPicture, nullptr);
    RECT paged;
    GetWindowRect(panel, &paged);
    // No tolerance here, unlike after the drag: no mouse moved the panel in between, so its
    // rectangle must be identical.
    EXPECT_TRUE(EqualRect(&paged, &after));
}

TEST_F(ImageWindowModesTest, SinglePagePicturesGetNoPanel)
{
    std::string path = picturetest::WritePicture(folder, "one.bmp", 120, 90, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    EXPECT_EQ(Record(window)->pageCount, 1);
    EXPECT_EQ(Record(window)->pagePanel, nullptr);
}

TEST_F(ImageWindowModesTest, AnimatedGifAdvancesItsFramesWhileTheWindowStaysResponsive)
{
    const COLORREF red = RGB(230, 20, 20), green = RGB(20, 210, 40), blue = RGB(30, 40, 230);
    // With three frames of 150 ms a full round takes 450 ms, so the 5 seconds below leave room for
    // many rounds even when the shots are slow.
    void* block = SolidAnimation(160, 120, { red, green, blue }, 150);
    std::string path = folder + "\\three.gif";
    ASSERT_EQ(SaveAnimationFile(block, path.c_str(), nullptr), 1);
    FreePtr(&block);

    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    ImageWindowRecord* record = Record(window);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->isAnimation, 1);
    ASSERT_EQ(GetAnimationCount(record->picture), 3);

    // every frame shows up within a few seconds; the UI thread only pumps meanwhile
    std::set<int> seen;
    // The loop ends as soon as all three colours have been seen; the deadline turns a stalled
    // animation into a failed check instead of an endless test.
    DWORD deadline = GetTickCount() + 5000;
    int frames[3] = {};
    while (seen.size() < 3 && GetTickCount() < deadline) {
        DWORD before = GetTickCount();
        Pump(40);
        // Asking for 40 ms and getting back within a second shows that no message handler held up
        // the thread. The unsigned difference stays right even when the tick count wraps.
        EXPECT_LT(GetTickCount() - before, 1000u); // never blocked
        COLORREF c = ScreenPixel(window, 80, 60);
        for (int i = 0; i < 3; i++) {
            // The three colours differ by far more than the tolerance of Near, so a pixel counts
            // for at most one frame.
            if (Near(c, i == 0 ? red : i == 1 ? green : blue)) {
                // A picture is saved at the first sighting of a frame, so a long wait writes no
                // more than three files.
                if (!frames[i]) {
                    char name[32];
                    wsprintfA(name, "animation-frame%d", i);
                    void* shot = Shot(window, name);
                    FreePtr(&shot);
                }
                frames[i]++;
                seen.insert(i);
            }
        }
    }
    EXPECT_EQ(seen.size(), 3u);

    // zoomed while it plays: the worker draws the frames at the new zoom
    for (int i = 0; i < 10; i++) {
        POINT centre = { 40, 30 };
        // The third argument alternates between 0 and 1 over ten calls, with short pumps between,
        // so the zoom changes again while frames are being drawn. The call after the loop sets the
        // zoom that the following checks rely on.
        ZoomImageWindow(Record(window), centre, i % 2 ? 1 : 0, 20, 0);
        Pump(30);
    }
    ZoomImageWindow(Record(window), { 0, 0 }, 2, 200, 0);
    std::set<COLORREF> zoomedColours;
    deadline = GetTickCount() + 3000;
    // Two different colours at one point are enough to prove that the playback goes on after the
    // zoom; which frames they are does not matter.
    while (zoomedColours.size() < 2 && GetTickCount() < deadline) {
        Pump(40);
        COLORREF c = ScreenPixel(window, 100, 80);
        for (COLORREF f : { red, green, blue })
            if (Near(c, f))
                zoomedColours.insert(f);
    }
    EXPECT_EQ(zoomedColours.size(), 2u);
    EXPECT_GT(Record(window)->scrollRangeX, 0); // the window kept its size: the frames scroll

    // the file of a shown animation is deleted: the window closes at its next frame
    ASSERT_TRUE(DeleteFileA(path.c_str()));
    // A static member of a local struct serves as the plain function pointer WaitFor takes, and
    // the window travels through its void pointer.
    struct Gone {
        static bool Check(void* w) { return !IsWindow((HWND)w); }
    };
    EXPECT_TRUE(testkit::WaitFor(3000, Gone::Check, window));
}

TEST_F(ImageWindowModesTest, DroppedPictureIsComposedMovedAndMerged)
{
    std::string path = picturetest::WritePicture(folder, "base.bmp", 300, 200, IMAGE_FORMAT_BMP);
    // a blue square with a magenta key: pasted without a question, the key left out
    void* square = CreateDib(40, 40, 24, RGB(255, 0, 255));
    uint8_t* bits = (uint8_t*)square + ((BITMAPINFOHEADER*)square)->biSize;
    // The blue part is 24 x 24 in the middle of the 40 x 40 square and leaves a magenta border of
    // 8 pixels. It is symmetric, so the bottom-up order of the rows makes no difference.
    for (int y = 8; y < 32; y++)
        for (int x = 8; x < 32; x++) {
            // A row of 40 pixels takes 120 bytes, already a multiple of four, so no padding is
            // counted. The bytes are in blue, green, red order.
            uint8_t* px = bits + (size_t)y * 120 + x * 3;
            px[0] = 255, px[1] = 0, px[2] = 0;
        }
    std::string pasted = folder + "\\square.png";
    ASSERT_TRUE(SaveImage(pasted.c_str(), square, IMAGE_FORMAT_PNG, 0, RGB(255, 0, 255), 0));
    FreePtr(&square);
    // The drop is pasted without a question because the key can be read back from the file, so
    // this has to hold before the rest means anything.
    ASSERT_EQ(GetTransparentColor(pasted.c_str()), RGB(255, 0, 255));

    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(1300);
    // Read before the drop to have something to compare with. The square will cover (80, 60) to
    // (120, 100), so (85, 65) is 5 pixels inside it and within the 8-pixel key border.
    COLORREF under = ScreenPixel(window, 100 - 15, 80 - 15); // the key part of the square
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(pasted, { 100, 80 }), 0);
    Pump(200);
    ImageWindowRecord* record = Record(window);
    ASSERT_EQ(record->overlayCount, 1);
    // The drop point becomes the centre of the pasted picture: 100 - 20 = 80 and 80 - 20 = 60 for
    // the top-left corner of the 40 x 40 square.
    EXPECT_EQ(record->overlays[0].left, 80);
    EXPECT_EQ(record->overlays[0].top, 60);
    EXPECT_EQ(record->overlays[0].right, 120);
    EXPECT_EQ(record->overlays[0].bottom, 100);
    EXPECT_TRUE(record->previousPicture); // the picture counts as changed
    // the title tells compose mode: "合成モード" in Shift-JIS
    char title[256];
    GetWindowTextA(window, title, sizeof(title));
    // A search with rfind from position 0 can match at the start alone, so a result of 0 means
    // that the title begins with these bytes. The last two are the opening bracket after the
    // words.
    EXPECT_EQ(std::string(title).rfind("\x8d\x87\x90\xac\x83\x82\x81\x5b\x83\x68\x81\x79", 0), 0u) << title;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    void* shot = Shot(window, "compose-dropped");
    EXPECT_TRUE(Near(PixelOf(shot, 100, 80), RGB(0, 0, 255)));
    EXPECT_TRUE(Near(PixelOf(shot, 85, 65), under)); // keyed pixels leave the picture visible
    FreePtr(&shot);

    // dragging its inside moves it by the mouse's way
    DragMouse(window, { 100, 80 }, { 160, 110 });
    record = Record(window);
    EXPECT_EQ(record->selectedOverlay, 0);
    EXPECT_NEAR(record->overlays[0].left, 140, 2);
    EXPECT_NEAR(record->overlays[0].top, 90, 2);
    // the top-left corner dragged past the right edge goes on as the top-right corner
    RECT before = { record->overlays[0].left, record->overlays[0].top, record->overlays[0].right,
                    record->overlays[0].bottom };
    // Uses the rectangle as it really is after the first drag, which may be off by a pixel or two.
    // From about (140, 90) the corner goes to x = 200, so the old right edge at 180 becomes the
    // left one and left stays below right.
    DragMouse(window, { before.left, before.top }, { before.right + 20, before.top });
    record = Record(window);
    EXPECT_NEAR(record->overlays[0].left, before.right, 2);
    EXPECT_NEAR(record->overlays[0].right, before.right + 20, 2);
    EXPECT_LT(record->overlays[0].left, record->overlays[0].right);

    // Delete removes the selected one; a second drop is merged into the picture on commit
    SendMessageA(window, WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(Record(window)->overlayCount, 0);
    EXPECT_EQ(Record(window)->selectedOverlay, -1);
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(pasted, { 200, 150 }), 0);
    ASSERT_EQ(Record(window)->overlayCount, 1);
    record = Record(window);
    CommitImageWindowEdits(window, record, 0);
    record = Record(window);
    EXPECT_EQ(record->overlayCount, 0);
    // (200, 150) is the centre of the second drop and so lies in its blue part. The pixel comes
    // from the stored picture rather than the screen, so it can be compared exactly.
    EXPECT_EQ(GetDibPixel(record->picture, 200, 150), RGB(0, 0, 255));
    EXPECT_TRUE(record->previousPicture);
    EXPECT_NE(GetDibPixel(record->previousPicture, 200, 150), RGB(0, 0, 255));
    shot = Shot(window, "compose-merged");
    FreePtr(&shot);

    // undo goes back to the picture before the first pasted one, pending ones dropped
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(pasted, { 50, 50 }), 0);
    ASSERT_EQ(Record(window)->overlayCount, 1);
    SendMessageA(window, WM_COMMAND, IDM_RESTORE_PICTURE, 0);
    record = Record(window);
    EXPECT_EQ(record->overlayCount, 0);
    EXPECT_EQ(record->previousPicture, nullptr);
    EXPECT_NE(GetDibPixel(record->picture, 200, 150), RGB(0, 0, 255));
}

TEST_F(ImageWindowModesTest, DropsThatCannotBePastedLeaveThePictureAlone)
{
    std::string path = picturetest::WritePicture(folder, "base.bmp", 200, 150, IMAGE_FORMAT_BMP);
    std::string words = folder + "\\words.txt";
    testkit::WriteFileBytes(words, "no picture here");
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    {
        // The drop does not return until its message box has been closed, so the object that
        // answers the box has to exist before the message is sent. The inner scope ends it before
        // the second half of the test.
        picturetest::BoxAnswer answer;
        SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(words, { 50, 50 }), 0);
        // "このファイルは扱えません。"
        EXPECT_EQ(answer.Text(), "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x88\xb5\x82\xa6"
                                 "\x82\xdc\x82\xb9\x82\xf1\x81\x42");
    }
    EXPECT_EQ(Record(window)->overlayCount, 0);
    EXPECT_EQ(Record(window)->previousPicture, nullptr);

    // an animation takes no pasted pictures
    void* block = SolidAnimation(60, 40, { RGB(255, 0, 0), RGB(0, 0, 255) }, 200);
    std::string gif = folder + "\\two.gif";
    ASSERT_EQ(SaveAnimationFile(block, gif.c_str(), nullptr), 1);
    FreePtr(&block);
    HWND animated = OpenPictureFileWindow(nullptr, gif.c_str(), -1, 0);
    ASSERT_TRUE(animated);
    // The dropped file is the bitmap that opened as a picture above, so it is the animated target
    // and not the file that rules out pasting.
    SendMessageA(animated, WM_DROPFILES, (WPARAM)DropOf(path, { 10, 10 }), 0);
    EXPECT_EQ(Record(animated)->overlayCount, 0);
}

TEST_F(ImageWindowModesTest, ViewerModeRefusesDropsWithAShiftJisNotice)
{
    std::string path = picturetest::WritePicture(folder, "base.bmp", 200, 150, IMAGE_FORMAT_BMP);
    std::string other = picturetest::WritePicture(folder, "other.bmp", 40, 40, IMAGE_FORMAT_BMP, 2);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    // Switched on after the window is open, so the mode must be looked at when the drop arrives.
    // TearDown sets it back to 0.
    ProgramState.ViewerMode = 1;
    picturetest::BoxAnswer answer;
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(other, { 50, 50 }), 0);
    // "この画像は変更できません。"
    EXPECT_EQ(answer.Text(),
              "\x82\xb1\x82\xcc\x89\xe6\x91\x9c\x82\xcd\x95\xcf\x8d\x58\x82\xc5\x82\xab\x82\xdc"
              "\x82\xb9\x82\xf1\x81\x42");
    EXPECT_EQ(Record(window)->overlayCount, 0);
}

TEST_F(ImageWindowModesTest, WindowModesSwitchTheFrameAndShowTheChangedPictureFullScreen)
{
    // Fixes the options and the screen size, so the outcome does not depend on what an earlier
    // test left in these globals.
    ProgramOptions.MoveToCenter = 0;
    ProgramState.ScreenSize.cx = GetSystemMetrics(SM_CXSCREEN);
    ProgramState.ScreenSize.cy = GetSystemMetrics(SM_CYSCREEN);
    ProgramOptions.FulBkClr = 0x202020;
    ProgramOptions.FulEfct = 0;
    ProgramOptions.ImageSnd = 0;
    std::string path = picturetest::WritePicture(folder, "mode.bmp", 160, 120, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    // framed already: "通常のウィンドウ" does nothing; "画像だけ表示" leaves the bare picture
    SendMessageA(window, WM_COMMAND, IDM_VIEW_NORMAL_WINDOW, 0);
    EXPECT_EQ(Record(window)->frameless, 0);
    SendMessageA(window, WM_COMMAND, IDM_VIEW_PICTURE_ONLY, 0);
    EXPECT_EQ(Record(window)->frameless, 1);
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    EXPECT_TRUE(IsWindowVisible(window));
    RECT client;
    GetClientRect(window, &client);
    // Without a frame the client area is just the picture, 160 x 120.
    EXPECT_EQ(client.right, 160);
    EXPECT_EQ(client.bottom, 120);
    SendMessageA(window, WM_COMMAND, IDM_VIEW_NORMAL_WINDOW, 0);
    EXPECT_EQ(Record(window)->frameless, 0);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);

    // a changed picture goes to the full-screen window through a temporary bitmap, deleted after
    std::string pasted = picturetest::WritePicture(folder, "pasted.bmp", 40, 40, IMAGE_FORMAT_BMP, 3);
    void* dib = LoadDib(pasted.c_str());
    ASSERT_EQ(AddOverlayPicture(Record(window), dib, (COLORREF)-1, { 80, 60 }), 1);
    // Committing merges the overlay and keeps the old picture in previousPicture, which is what
    // marks the window's picture as changed.
    CommitImageWindowEdits(window, Record(window), 0);
    ASSERT_TRUE(Record(window)->previousPicture);
    // The temporary bitmap needs this folder. The result is ignored, since the call also fails
    // when the folder already exists.
    CreateDirectoryA(ProgramState.TempFolder, nullptr);
    SendMessageA(window, WM_COMMAND, IDM_VIEW_FIT_SCREEN, 0);
    HWND full = GetFullScreenPictureWindow();
    ASSERT_TRUE(full);
    std::string shown = GetFullScreenPicturePath();
    // The path shown begins with the temporary folder, yet the file is already gone while the
    // full-screen window is still open, so that window must not depend on reading it again.
    EXPECT_EQ(shown.rfind(std::string(ProgramState.TempFolder), 0), 0u) << shown;
    EXPECT_FALSE(testkit::FileExists(shown));
    EXPECT_EQ(GetFullScreenPictureItem(), -1);
    DestroyWindow(full);
    // an unchanged picture goes as its own file
    SendMessageA(window, WM_COMMAND, IDM_CONFIRM, 0);
    // Dropping the picture from before the edit leaves nothing to go back to, so the window counts
    // as unchanged and the next command takes the original path.
    FreePtr(&Record(window)->previousPicture);
    SendMessageA(window, WM_COMMAND, IDM_VIEW_TILE_SCREEN, 0);
    ASSERT_TRUE(GetFullScreenPictureWindow());
    EXPECT_EQ(std::string(GetFullScreenPicturePath()), path);
    DestroyWindow(GetFullScreenPictureWindow());
}

TEST(ItemDateStamp, TextOfTheStoredStamp)
{
    struct Row {
        // The stamp has a fixed length instead of a terminator, so zero bytes can be part of it.
        // In the second row six of them stand for a missing time and the text is the date alone.
        // The last two rows fail on a letter among the digits and on month 13.
        const char* stamp; // 14 characters
        int ok;
        const char* text;
    } rows[] = {
        { "20240102030405", 1, "2024/01/02 03:04:05" },
        { "20241231\0\0\0\0\0\0", 1, "2024/12/31" },
        { "2024x102030405", 0, "" },
        { "20241302030405", 0, "" },
    };
    for (const Row& r : rows) {
        char text[32] = "";
        EXPECT_EQ(FormatItemDateStamp(r.stamp, text, sizeof(text)), r.ok) << r.text;
        // The text is compared for accepted stamps only; for a refused one the return value is all
        // that is checked.
        if (r.ok) {
            EXPECT_STREQ(text, r.text);
        }
    }
}

// Pixels of the stamp's orange (0xFF8000) in a part of a shot.
int OrangePixels(const void* shot, RECT part)
{
    int n = 0;
    for (int y = part.top; y < part.bottom; y++)
        for (int x = part.left; x < part.right; x++) {
            COLORREF c = PixelOf(shot, x, y);
            n += GetRValue(c) > 200 && GetGValue(c) > 90 && GetGValue(c) < 170 && GetBValue(c) < 60;
        }
    return n;
}

TEST_F(ImageWindowModesTest, AlbumPicturesShowTheirDateStampWhenTheOptionIsOn)
{
    // a dark picture, so the orange text stands out
    void* dark = CreateDib(400, 240, 24, RGB(20, 30, 40));
    std::string path = folder + "\\dated.bmp";
    ASSERT_TRUE(SaveDib(path.c_str(), dark));
    FreePtr(&dark);
    void* tinyDib = CreateDib(6, 6, 24, RGB(20, 30, 40));
    std::string tiny = folder + "\\tiny.bmp";
    ASSERT_TRUE(SaveDib(tiny.c_str(), tinyDib));
    FreePtr(&tinyDib);
    AlbumRecord* album = picturetest::MakeAlbum({ path, tiny });
    // Both items get the same stamp, so when the tiny one shows no text, a missing date cannot be
    // the reason.
    memcpy(album->items[0].timeStamp, "20240102030405", ITEM_TIME_SIZE);
    memcpy(album->items[1].timeStamp, "20240102030405", ITEM_TIME_SIZE);
    struct Row {
        // The rows are: option on with a large picture, option off with the same picture, and
        // option on with a 6 x 6 picture that has no room for the text.
        int option, item, drawn;
    } rows[] = { { 1, 0, 1 }, { 0, 0, 0 }, { 1, 1, 0 } };
    for (const Row& r : rows) {
        ProgramOptions.DspDate = r.option;
        // The last two arguments name the album and the item, unlike the -1 of the other tests.
        // The stamp is stored with the item, so the window has to know which one it shows.
        HWND window = OpenPictureFileWindow(nullptr, r.item ? tiny.c_str() : path.c_str(), 0, r.item);
        ASSERT_TRUE(window);
        Pump(1300);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        char name[32];
        wsprintfA(name, "date-stamp-%d-%d", r.option, r.item);
        void* shot = Shot(window, name);
        int size = r.item ? 6 : 400, height = r.item ? 6 : 240;
        // The lower right quarter of the picture: (200, 120) to (400, 240) for the large one and
        // (3, 3) to (6, 6) for the tiny one.
        RECT corner = { size / 2, height / 2, size, height };
        int orange = OrangePixels(shot, corner);
        if (r.drawn) {
            EXPECT_GT(orange, 40) << name;
        } else {
            EXPECT_EQ(orange, 0) << name;
        }
        FreePtr(&shot);
        DestroyWindow(window);
    }
    // The option is global and the other tests expect no orange text on their pictures.
    ProgramOptions.DspDate = 0;
    picturetest::FreeAlbums();
}

// Where a rendered text has pixels other than black: left and right ends of a row band.
void InkSpan(const void* dib, int top, int bottom, int* left, int* right)
{
    SIZE size;
    GetDibSize(dib, &size);
    *left = size.cx, *right = -1;
    for (int y = top; y < bottom; y++)
        for (int x = 0; x < size.cx; x++)
            if (GetDibPixel(dib, x, y) != 0) {
                if (x < *left)
                    *left = x;
                if (x > *right)
                    *right = x;
            }
}

TEST(PictureText, RenderedLinesAlignmentAndTransparentBlack)
{
    LOGFONTA font;
    GetDefFont(&font, 24);
    SIZE one, three, size;
    void* dib = RenderTextToDib("a", &font, RGB(255, 255, 255), &one, 0, 0);
    ASSERT_TRUE(dib);
    FreePtr(&dib);
    // trailing empty lines are dropped
    dib = RenderTextToDib("a\r\nbb\r\nccc\r\n\r\n\r\n", &font, RGB(255, 255, 255), &three, 0, 0);
    ASSERT_TRUE(dib);
    // The height of the single "a" is the measure of a line. The text has three lines with
    // letters, and the empty ones after them must add nothing to the height.
    EXPECT_EQ(three.cy, 3 * one.cy);
    // no edge pixel blends with the transparent black: each pixel is black or the colour
    int other = 0;
    for (int y = 0; y < three.cy; y++)
        for (int x = 0; x < three.cx; x++) {
            COLORREF c = GetDibPixel(dib, x, y);
            // Black is the colour left out when the text is pasted, so a half-blended edge pixel
            // would not be left out and would show as a dark fringe around white letters.
            other += c != 0 && c != RGB(255, 255, 255);
        }
    EXPECT_EQ(other, 0);
    FreePtr(&dib);
    // black text is drawn in 0x101010 and so stays visible
    dib = RenderTextToDib("WWW", &font, RGB(0, 0, 0), &size, 0, 0);
    ASSERT_TRUE(dib);
    int ink = 0;
    for (int y = 0; y < size.cy; y++)
        for (int x = 0; x < size.cx; x++)
            ink += GetDibPixel(dib, x, y) == RGB(16, 16, 16);
    EXPECT_GT(ink, 20);
    FreePtr(&dib);
    // the short first line sits left, in the middle or right of the widest
    struct Row {
        int alignment;
        int expectLeft; // -1 flush left, 0 middle, 1 flush right
    } rows[] = { { 0, -1 }, { 1, 0 }, { 2, 1 } };
    for (const Row& r : rows) {
        dib = RenderTextToDib("I\r\nWWWWWWWW", &font, RGB(255, 255, 0), &size, 0, r.alignment);
        ASSERT_TRUE(dib);
        int left, right;
        // The text has two lines, so the upper half of the bitmap holds the short "I" alone.
        InkSpan(dib, 0, size.cy / 2, &left, &right);
        int middle = (left + right) / 2;
        if (r.expectLeft < 0) {
            // The wide second line sets the width and the "I" is narrow, so its middle falls in
            // the first quarter, near the centre or in the last quarter.
            EXPECT_LT(middle, size.cx / 4) << r.alignment;
        } else if (r.expectLeft == 0) {
            EXPECT_NEAR(middle, size.cx / 2, size.cx / 8) << r.alignment;
        } else {
            EXPECT_GT(middle, size.cx * 3 / 4) << r.alignment;
        }
        FreePtr(&dib);
    }
    // turned by 90 degrees the sides swap; an empty text gives nothing
    dib = RenderTextToDib("WWWW", &font, RGB(255, 255, 255), &size, 0, 0);
    SIZE turned;
    void* rotated = RenderTextToDib("WWWW", &font, RGB(255, 255, 255), &turned, 90, 0);
    ASSERT_TRUE(dib && rotated);
    // A quarter turn makes the width the old height and the height the old width, give or take
    // rounding.
    EXPECT_NEAR(turned.cx, size.cy, 2);
    EXPECT_NEAR(turned.cy, size.cx, 2);
    FreePtr(&dib);
    FreePtr(&rotated);
    // With trailing empty lines dropped, a text of line breaks alone has no line left and ends
    // like the empty text.
    EXPECT_EQ(RenderTextToDib("\r\n\r\n", &font, RGB(255, 255, 255), &size, 0, 0), nullptr);
    EXPECT_EQ(RenderTextToDib("", &font, RGB(255, 255, 255), &size, 0, 0), nullptr);
}

// Kept outside the test because ShelfProfilePath is a plain function pointer and cannot carry a
// captured string. The pointer that ClipProfilePath returns is valid as long as this string is not
// changed.
std::string ClipProfile;
const char* ClipProfilePath()
{
    return ClipProfile.c_str();
}

TEST_F(ImageWindowModesTest, TypedTextBecomesAnOverlayAndTheDialogRemembersItsSettings)
{
    ClipProfile = folder + "\\BKSPROF.DAT";
    DesignServices.ShelfProfilePath = ClipProfilePath;
    int writable = ProgramState.DataFolderWritable;
    // The dialog is to store its settings, and these lines let it write to the test's own profile.
    // The old flag is put back at the end.
    ProgramState.DataFolderWritable = 1;
    WritePrivateProfileStringA("clip", "align", "7", ClipProfile.c_str()); // out of range: read as left
    std::string path = picturetest::WritePicture(folder, "text.bmp", 320, 240, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(200);
    std::string shownAlignment;
    // The menu command runs the dialog inside SendMessage and does not return until it is closed,
    // so a second thread has to fill it in. It captures by reference, which is why the results are
    // read only after the join.
    std::thread typist([&] {
        HWND dialog = testkit::WaitForMessageBox(GetCurrentProcessId(), 10000);
        // When no dialog shows up within 10 seconds the thread ends by itself, so the join cannot
        // hang on it, and the alignment stays empty and fails the check.
        if (!dialog)
            return;
        Sleep(200);
        char item[64] = "";
        HWND align = GetDlgItem(dialog, 12192);
        int current = (int)SendMessageA(align, CB_GETCURSEL, 0, 0);
        // Reads the text of the entry chosen at the start, before it is changed below: the stored
        // 7 matches no alignment, so the first one must be shown.
        SendMessageA(align, CB_GETLBTEXT, current, (LPARAM)item);
        shownAlignment = item;
        SetDlgItemTextA(dialog, 12191, "Hello\r\nWorld");
        SetDlgItemTextA(dialog, 12196, "400");
        // Setting the selection by message sends the dialog no change notification, so the new
        // value counts only if the dialog reads the control when it is confirmed.
        SendMessageA(align, CB_SETCURSEL, 2, 0);
        void* shot = DibFromWindow(dialog, 1);
        SavePng(shot, "picture-text-dialog");
        FreePtr(&shot);
        // Posted, so this thread goes on at once and does not wait while the dialog closes and the
        // overlay is made.
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    SendMessageA(window, WM_COMMAND, IDM_ENTER_TEXT, 0);
    typist.join();
    EXPECT_EQ(shownAlignment, "\x8d\xb6\x8a\xf1\x82\xb9"); // "左寄せ" in Shift-JIS
    ImageWindowRecord* record = Record(window);
    ASSERT_EQ(record->overlayCount, 1);
    EXPECT_EQ(record->overlays[0].transparentColour, (COLORREF)0);
    EXPECT_TRUE(record->previousPicture);
    // turned by 400 % 360 = 40 degrees: the size of the text rendered so
    LOGFONTA font;
    GetDefFont(&font, 16);
    SIZE expected;
    // The same text at the expected angle and alignment gives the size to compare with. The colour
    // plays no part in it, so white serves here.
    void* same = RenderTextToDib("Hello\r\nWorld", &font, RGB(255, 255, 255), &expected, 40, 2);
    FreePtr(&same);
    const OverlayPicture& o = record->overlays[0];
    EXPECT_NEAR(o.right - o.left, expected.cx, 2);
    EXPECT_NEAR(o.bottom - o.top, expected.cy, 2);
    // The picture is 320 x 240, so its centre is (160, 120).
    EXPECT_NEAR((o.left + o.right) / 2, 160, 2); // centred in the visible picture
    EXPECT_NEAR((o.top + o.bottom) / 2, 120, 2);
    char text[64] = "";
    ReadProfileMultiLine("clip", "cliptext", "", text, sizeof(text), ClipProfile.c_str());
    EXPECT_STREQ(text, "Hello\r\nWorld");
    // The default of -1 differs from the stored values, so a missing entry cannot pass for the 2
    // chosen in the dialog.
    EXPECT_EQ(ReadProfileInt("clip", "align", -1, ClipProfile.c_str()), 2);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    void* shot = Shot(window, "picture-text-overlay");
    FreePtr(&shot);
    // The path function must not stay registered after the test, since later ones would then use
    // the profile in this test's folder.
    DesignServices.ShelfProfilePath = nullptr;
    ProgramState.DataFolderWritable = writable;
}

} // namespace
