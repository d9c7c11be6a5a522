// Image windows for real: opening files, the picture at 100 %, fitting the window, the wheel,
// Shift-clicks, holding the button and the hand, and one window per file.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageWindow.h"
#include "ImageWindowLoad.h"
#include "ImageZoom.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonPictureBlocks.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

// A 24-bit picture with a pattern that shows every misplaced pixel.
void* PatternDib(int width, int height)
{
    // The fill value 0 hardly matters here, as the loops below overwrite every pixel. Only the
    // padding bytes at the row ends keep it.
    void* dib = CreateDib(width, height, 24, 0);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    // A 24-bit DIB has no colour table, so the pixels start right after the header.
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    // DIB rows are padded to a multiple of 4 bytes. A width of 50 gives 150 bytes of pixels and a
    // stride of 152, while 300 gives 900 and needs no padding.
    int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; y++) {
        uint8_t* row = bits + (size_t)(height - 1 - y) * stride; // bottom-up
        for (int x = 0; x < width; x++) {
            // The three bytes of a pixel are blue, green and red. The casts keep the low 8 bits,
            // so the values wrap: x = 37, y = 0 gives 259, stored as 3. Each channel depends on x
            // and y differently, so swapped channels, a shifted row or a flipped picture change
            // the colours.
            row[x * 3 + 0] = (uint8_t)(x * 7 + y);
            row[x * 3 + 1] = (uint8_t)(y * 5);
            row[x * 3 + 2] = (uint8_t)((x ^ y) * 3);
        }
    }
    return dib;
}

// Saves the pattern in the given format and returns the full path, or an empty string when saving
// fails. Callers can check for that with path.empty() before they open the file.
std::string WritePicture(const std::string& folder, const char* name, int width, int height, int format)
{
    std::string path = folder + "\\" + name;
    void* dib = PatternDib(width, height);
    int ok = SaveImage(path.c_str(), dib, format, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : std::string();
}

// Used in place of Sleep on the test's own thread: the image windows belong to this thread, so
// their timers and posted messages are handled only while it runs a message loop.
void Pump(int milliseconds)
{
    testkit::PumpMessages(milliseconds);
}

// Keeps a picture of the window for a person to look at. The results of the calls are ignored, so
// a screenshot that can't be written doesn't fail the test. An existing folder only makes
// CreateDirectoryA return an error, which is harmless.
void SaveClientPng(HWND window, const std::string& name)
{
    void* shot = DibFromWindow(window, 0);
    CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
    std::string path = testkit::BuildDir() + "\\screenshots\\" + name + ".png";
    SaveImage(path.c_str(), shot, IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0);
    FreePtr(&shot);
}

// SendInput changes the key state of the whole desktop session, not of one window. A key sent down
// stays down until its release is sent, so every press needs a matching call with up = true.
void SendKey(WORD key, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof(in));
}

void SendMouse(DWORD flags, int wheel = 0)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    // mouseData is unsigned, but Windows reads the wheel distance as signed. A value of -120, one
    // notch towards the user, survives the cast and back.
    in.mi.mouseData = (DWORD)wheel;
    SendInput(1, &in, sizeof(in));
}

// Takes client coordinates, because the tests reason in picture positions, and converts them since
// SetCursorPos expects screen coordinates. The short pump lets the window see the move before the
// next input is sent.
void PointAt(HWND window, int x, int y)
{
    POINT p = { x, y };
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    Pump(50);
}

// Counts the calls of CountTick. Windows calls a timer procedure on the thread that set the timer,
// while that thread dispatches messages, so the counter needs no lock.
int ticks;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD)
{
    ticks++;
}

// Presses the left button and releases it later from another thread (the window's loop holds this one).
void HoldButton(int milliseconds)
{
    // The thread has to exist before the button goes down, since afterwards this thread may be
    // stuck in the window's mouse loop. Its sleep therefore begins slightly before the press, and
    // the hold lasts about the given time rather than exactly that.
    std::thread release([milliseconds] {
        Sleep(milliseconds);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    // The press is handled in here. The extra 300 ms reach past the release, so that it is handled
    // as well.
    Pump(milliseconds + 300);
    // A std::thread that is destroyed while still joinable ends the program, so the join can't be
    // left out.
    release.join();
    Pump(200);
}

// Gives each test a folder for its pictures and closes the image windows afterwards. Tests
// therefore may leave a window open, or stop early at a failed ASSERT, and still not disturb the
// next one.
class ImageWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = picturetest::SetUpImageWindows("image-window", "PICTEST_gazo");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes its
        // files to an empty folder path. TearDown still runs.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override
    {
        picturetest::CloseImageWindows();
        // A test that stops at a failed ASSERT may leave Shift or Ctrl down, which would turn the
        // next test's clicks and wheel turns into something else. Releasing a key that is already
        // up does no harm.
        SendKey(VK_SHIFT, true);
        SendKey(VK_CONTROL, true);
    }
    // Finds the record by window handle. The pointer starts as null and stays so unless the lookup
    // fills it in, which lets the tests assert on the result.
    ImageWindowRecord* Record(HWND window)
    {
        ImageWindowRecord* record = nullptr;
        FindImageWindowRecord(window, &record);
        return record;
    }
    std::string folder;
};

// The window is compared with the file as LoadDib decodes it, not with the pattern that was
// written. That way the losses of the JPEG format don't count as errors.
TEST_F(ImageWindowTest, PictureAt100PercentMatchesTheDecodedFilePixelForPixel)
{
    const struct {
        const char* name;
        int format;
    } files[] = { { "pattern.bmp", IMAGE_FORMAT_BMP },
                  { "pattern.png", IMAGE_FORMAT_PNG },
                  { "pattern.jpg", IMAGE_FORMAT_JPEG } };
    for (const auto& f : files) {
        std::string path = WritePicture(folder, f.name, 300, 200, f.format);
        ASSERT_FALSE(path.empty()) << f.name;
        HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
        ASSERT_TRUE(window) << f.name;
        Pump(1300); // past the quality redraw
        ImageWindowRecord* record = Record(window);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->zoom, 100);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 300) << f.name;
        EXPECT_EQ(client.bottom, 200) << f.name;
        void* decoded = LoadDib(path.c_str());
        void* shot = DibFromWindow(window, 0);
        ASSERT_TRUE(decoded && shot);
        int wrong = 0;
        // Mismatches are counted and checked once, so a broken picture gives one failure with a
        // number instead of up to 60,000 messages.
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 300; x++)
                wrong += GetDibPixel(shot, x, y) != GetDibPixel(decoded, x, y);
        EXPECT_EQ(wrong, 0) << f.name;
        SaveClientPng(window, std::string("image-window-100-") + f.name);
        FreePtr(&decoded);
        FreePtr(&shot);
        // The title: name, zoom, size, colours and file size
        std::string title = testkit::WindowText(window);
        // The literal is split because a hex escape takes in all hex digits that follow it:
        // without the break, the digits of 200 would become part of \x7e.
        EXPECT_NE(title.find("300\x81\x7e"
                             "200 pixels"),
                  std::string::npos)
            << title; // × in CP932
        // Split for the same reason: the digits of 100 would otherwise be read as part of \x46.
        EXPECT_NE(title.find("\x8a\x67\x91\xe5\x97\xa6\x81\x46"
                             "100 \x81\x93"),
                  std::string::npos)
            << title;
        DestroyWindow(window);
    }
}

TEST_F(ImageWindowTest, WindowFollowsThePictureSize)
{
    // A small picture still gets 128 x 128 with a white margin
    std::string small = WritePicture(folder, "small.bmp", 50, 40, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, small.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(300);
    RECT r;
    GetWindowRect(window, &r);
    EXPECT_GE(r.right - r.left, 128);
    EXPECT_GE(r.bottom - r.top, 128);
    void* shot = DibFromWindow(window, 0);
    RECT client;
    GetClientRect(window, &client);
    // The picture covers only x 0 to 49 and y 0 to 39 of the client area, so the last corner pixel
    // lies in the margin.
    EXPECT_EQ(GetDibPixel(shot, client.right - 1, client.bottom - 1), (COLORREF)0xFFFFFF);
    // Row 10 runs through the picture, but x = 60 is past its right edge at 50. This checks the
    // margin beside the picture, the corner above the margin below it.
    EXPECT_EQ(GetDibPixel(shot, 60, 10), (COLORREF)0xFFFFFF);
    FreePtr(&shot);
    SaveClientPng(window, "image-window-small");
    DestroyWindow(window);

    // A large one starts at the largest 5 % step whose framed window fits the work area
    std::string large = WritePicture(folder, "large.png", 2000, 1500, IMAGE_FORMAT_PNG);
    window = OpenPictureFileWindow(nullptr, large.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(300);
    ImageWindowRecord* record = Record(window);
    // At 45 % the picture is 900 x 675. The next step, 50 %, gives 1000 x 750 and would leave just
    // 18 of the 768 pixels of height for title bar and borders.
    EXPECT_EQ(record->zoom, 45);
    GetWindowRect(window, &r);
    EXPECT_LE(r.right - r.left, 1024);
    EXPECT_LE(r.bottom - r.top, 768);
    // The whole picture is visible at the starting zoom, so there is nothing to scroll in either
    // direction.
    EXPECT_EQ(record->scrollRangeX, 0);
    EXPECT_EQ(record->scrollRangeY, 0);
    DestroyWindow(window);

    // Frameless: exactly the zoomed size, even beyond the work area
    ProgramState.WorkArea.right = 400;
    // With a work area of 400 x 300, the 500 x 360 picture can't fit. A window that were still
    // limited to the work area would come out smaller than the sizes checked below.
    ProgramState.WorkArea.bottom = 300;
    std::string mid = WritePicture(folder, "mid.bmp", 500, 360, IMAGE_FORMAT_BMP);
    window = CreateImageWindow(nullptr, mid.c_str(), -1, 0, 1);
    ASSERT_TRUE(window);
    Pump(200);
    record = Record(window);
    ASSERT_TRUE(record && record->frameless);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    // The wanted size is passed in rather than read from the picture, which is why the second call
    // can ask for 900 x 700 although no zoom step was made.
    FitImageWindowToPicture(record, &zoomed, 0);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, zoomed.cx);
    EXPECT_EQ(r.bottom - r.top, zoomed.cy);
    zoomed.cx = 900;
    zoomed.cy = 700;
    FitImageWindowToPicture(Record(window), &zoomed, 0);
    GetWindowRect(window, &r);
    EXPECT_EQ(r.right - r.left, 900);
    EXPECT_EQ(r.bottom - r.top, 700);
}

TEST_F(ImageWindowTest, OneWindowPerFileWhateverTheSpelling)
{
    std::string path = WritePicture(folder, "Same Picture.bmp", 80, 60, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    std::string upper = path;
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    // The folder "sub" doesn't exist and needn't: Windows resolves "sub\.." in the text of the
    // path, without looking at the disk. The changed letter case is tested along with it.
    std::string dotted = folder + "\\.\\sub\\..\\same picture.BMP";
    std::string slashes = path;
    for (char& c : slashes)
        if (c == '\\')
            c = '/';
    // Starts empty so that a failed short name lookup leaves an empty string, which the loop
    // skips. On a volume without 8.3 names the call gives back the long name, and the check still
    // holds.
    char shortPath[MAX_PATH] = "";
    GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
    for (const std::string& other : { upper, dotted, slashes, std::string(shortPath) }) {
        if (other.empty())
            continue;
        // Opening a file that is already shown returns the handle of its existing window instead
        // of making a second one.
        EXPECT_EQ(OpenPictureFileWindow(nullptr, other.c_str(), -1, 0), window) << other;
    }
    EXPECT_EQ(ImageWindowTable.count, 1);
    // The name differs from the first by one added character, so a comparison that stopped at the
    // end of the shorter name would be caught.
    std::string second = WritePicture(folder, "Same Picture2.bmp", 80, 60, IMAGE_FORMAT_BMP);
    HWND another = OpenPictureFileWindow(nullptr, second.c_str(), -1, 0);
    EXPECT_TRUE(another && another != window);
    EXPECT_EQ(ImageWindowTable.count, 2);
    EXPECT_TRUE(IsImageWindow(window));
    DestroyWindow(another);
    // Destroying a window takes its entry out of the table. The check after it makes sure that the
    // entry of the other window is still found by its handle.
    EXPECT_EQ(ImageWindowTable.count, 1);
    EXPECT_EQ(Record(window)->hwnd, window);
}

TEST_F(ImageWindowTest, UnreadableFilesShowTheMessageAndOpenNothing)
{
    std::string empty = folder + "\\empty.jpg";
    testkit::WriteFileBytes(empty, "");
    std::string damaged = folder + "\\damaged.png";
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end. The 16 bytes are the 8-byte PNG signature, a 4-byte chunk length and the chunk name
    // IHDR; the chunk's contents are missing.
    testkit::WriteFileBytes(damaged, std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16));
    std::string mislabelled = folder + "\\text.bmp";
    testkit::WriteFileBytes(mislabelled, "not a picture at all");
    for (const std::string& path : { empty, damaged, mislabelled, folder + "\\missing.bmp" }) {
        std::string text;
        // The message box holds up the opening call until it is answered, so another thread has to
        // press OK, and it must be started first. If no box appears within 10 seconds, text stays
        // empty and the check below fails instead of the test hanging.
        std::thread answer([&] {
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 10000);
            if (box) {
                text = testkit::MessageBoxText(box);
                testkit::PressButton(box, IDOK);
            }
        });
        HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
        // The other thread writes to text, so it may be read only after the join.
        answer.join();
        EXPECT_FALSE(window) << path;
        // この画像は表示できません。
        EXPECT_NE(text.find("\x82\xb1\x82\xcc\x89\xe6\x91\x9c\x82\xcd\x95\x5c\x8e\xa6\x82\xc5\x82\xab\x82\xdc"
                            "\x82\xb9\x82\xf1\x81\x42"),
                  std::string::npos)
            << path << ": " << text;
    }
    EXPECT_EQ(ImageWindowTable.count, 0);
}

TEST_F(ImageWindowTest, ShiftWheelZoomsAroundThePointer)
{
    std::string path = WritePicture(folder, "wheel.bmp", 600, 400, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    // Keyboard input goes to the foreground window, so the window has to be in front before Shift
    // is sent.
    SetForegroundWindow(window);
    Pump(300);
    PointAt(window, 200, 150);
    // Shift stays down for all the wheel turns of this test and is released after the last one.
    SendKey(VK_SHIFT, false);
    SendMouse(MOUSEEVENTF_WHEEL, 120);
    Pump(300);
    ImageWindowRecord* record = Record(window);
    EXPECT_EQ(record->zoom, 120);
    // (200, 150) at 100 % is (240, 180) at 120 %: scrolled by (40, 30) to stay under the pointer
    EXPECT_EQ(record->scrollX, 40);
    EXPECT_EQ(record->scrollY, 30);
    // Three notches of 40 make one step
    for (int i = 0; i < 3; i++)
        SendMouse(MOUSEEVENTF_WHEEL, 40);
    Pump(300);
    // 3 x 40 = 120 is one full notch, and 120 x 1.2 = 144. Had each part counted as a step of its
    // own, the zoom would be far higher.
    EXPECT_EQ(Record(window)->zoom, 144);
    SendMouse(MOUSEEVENTF_WHEEL, (DWORD)-120);
    Pump(300);
    EXPECT_EQ(Record(window)->zoom, 115); // 144 x 0.8 = 115.2
    SendKey(VK_SHIFT, true);
    // Waits past the delayed quality redraw, so that the screenshot shows the smooth picture and
    // the timer field is back at 0.
    Pump(1300);
    SaveClientPng(window, "image-window-zoomed");
    EXPECT_EQ(Record(window)->qualityTimer, (UINT_PTR)0); // the smooth redraw ran
}

TEST_F(ImageWindowTest, ClicksHoldsAndTheHand)
{
    std::string path = WritePicture(folder, "mouse.bmp", 400, 300, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    SetForegroundWindow(window);
    Pump(300);
    PointAt(window, 100, 100);

    // Shift-click zooms in by 20 %; the release flips the next hold's direction
    SendKey(VK_SHIFT, false);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    Pump(300);
    SendKey(VK_SHIFT, true);
    Pump(100);
    EXPECT_EQ(Record(window)->zoom, 120);
    // The direction starts the next hold: -1 zooms out, 1 zooms in. The hold below relies on the
    // value left by this click.
    EXPECT_EQ(Record(window)->clickDirection, -1);

    // Holding with direction -1 on a scrolled picture zooms out until it fits
    HoldButton(900);
    ImageWindowRecord* record = Record(window);
    EXPECT_LE(record->zoom, 100);
    EXPECT_EQ(record->scrollRangeX, 0);
    EXPECT_EQ(record->clickDirection, 1);

    // Holding with direction +1 zooms in continuously
    PointAt(window, 100, 100);
    HoldButton(900);
    record = Record(window);
    int zoomed = record->zoom;
    // The hold began at 100 % or less, where a single 20 % step reaches 120 at most. A higher
    // value proves that the zoom went on while the button was down.
    EXPECT_GT(zoomed, 120);
    // The drag below needs a picture that can scroll sideways, so going on without a range would
    // test nothing.
    ASSERT_GT(record->scrollRangeX, 0);

    // Ctrl-drag moves the picture like a hand, without zooming
    int sx = record->scrollX, sy = record->scrollY;
    PointAt(window, 150, 150);
    SendKey(VK_CONTROL, false);
    // From the press at (150, 150) the pointer ends at (110, 130), 40 to the left and 20 up. The
    // picture follows the pointer, so the scroll position grows by 40 and 20.
    POINT a = { 130, 140 }, b = { 110, 130 };
    ClientToScreen(window, &a);
    ClientToScreen(window, &b);
    // The window's mouse loop runs until the release: move and release from another thread
    std::thread hand([&] {
        // The first pause lets the press arrive before the pointer moves. The three pauses add up
        // to 600 ms, within the 900 ms that this thread pumps.
        Sleep(200);
        SetCursorPos(a.x, a.y);
        Sleep(200);
        SetCursorPos(b.x, b.y);
        Sleep(200);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    Pump(900);
    hand.join();
    SendKey(VK_CONTROL, true);
    Pump(200);
    record = Record(window);
    EXPECT_EQ(record->zoom, zoomed);
    // The hand stops at the end of the range. With sx = 100 and a range of 120, the expected
    // position is 120 and not 140.
    EXPECT_EQ(record->scrollX, sx + 40 > record->scrollRangeX ? record->scrollRangeX : sx + 40);
    EXPECT_EQ(record->scrollY, sy + 20 > record->scrollRangeY ? record->scrollRangeY : sy + 20);
}

TEST_F(ImageWindowTest, ScrollBarsMoveByLinesAndPages)
{
    std::string path = WritePicture(folder, "scroll.bmp", 400, 300, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(200);
    POINT origin = { 0, 0 };
    ZoomImageWindow(Record(window), origin, 2, 300, 0);
    ImageWindowRecord* record = Record(window);
    // Leaves room for the steps below, which reach 110, so that none of them is cut short by the
    // end of the range.
    ASSERT_GT(record->scrollRangeX, 200);
    // SB_LINEDOWN and SB_PAGEDOWN have the same values as SB_LINERIGHT and SB_PAGERIGHT, so they
    // work with WM_HSCROLL too. SendMessageA returns after the window has handled the message, so
    // no pumping is needed before the check.
    SendMessageA(window, WM_HSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(Record(window)->scrollX, 10);
    SendMessageA(window, WM_HSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Record(window)->scrollX, 110);
    SendMessageA(window, WM_HSCROLL, SB_PAGEUP, 0);
    SendMessageA(window, WM_HSCROLL, SB_PAGEUP, 0);
    // A line is 10 pixels and a page 100. Two pages back from 110 would be -90, so the position
    // has to stop at 0.
    EXPECT_EQ(Record(window)->scrollX, 0);
    for (int i = 0; i < 100; i++)
        SendMessageA(window, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(Record(window)->scrollY, Record(window)->scrollRangeY);
    // The thumb of the scroll bar and the record hold the position separately; both must agree
    // after the stop at the end.
    EXPECT_EQ(GetScrollPos(window, SB_VERT), Record(window)->scrollY);
    Pump(1300);
    SaveClientPng(window, "image-window-scrolled");
}

TEST_F(ImageWindowTest, LargePictureDecodesWhileTheUiRuns)
{
    std::string path = WritePicture(folder, "big.png", 3000, 2000, IMAGE_FORMAT_PNG);
    ASSERT_FALSE(path.empty());
    // A timer of this thread keeps firing while the picture decodes
    ticks = 0;
    // Without a window, SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    UINT_PTR timer = SetTimer(nullptr, 0, 10, CountTick);
    DWORD start = GetTickCount();
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    DWORD took = GetTickCount() - start;
    KillTimer(nullptr, timer);
    ASSERT_TRUE(window);
    // The ticks come only if the opening call dispatches messages while it waits for the decode.
    // On a fast machine the decode may be over before a tick is due, so a short run isn't judged.
    if (took > 100) {
        EXPECT_GT(ticks, 0) << took << " ms";
    }
    // 30 % gives 900 x 600. The next step, 35 %, would be 1050 pixels wide and exceed a work area
    // 1024 wide.
    EXPECT_EQ(Record(window)->zoom, 30);
}

} // namespace

namespace {

// The smaller decode's worker looks at the file itself: only a still JPEG within the pixel range
// gets its decode at an eighth.
TEST_F(ImageWindowTest, SmallerDecodeIsMadeOnlyForAStillJpegWithinItsRange)
{
    // The limits are numbers of pixels, 10,000 to 1,000,000. 800 x 600 = 480,000 lies between them
    // and 1200 x 900 = 1,080,000 above. 100 x 100 is exactly the lower limit and is expected to
    // get no decode, so that limit itself is outside the range.
    const long long from = 100 * 100, to = 1000 * 1000;
    struct Case {
        const char* name;
        int width, height, format;
        int decoded;
    } cases[] = { { "inside.jpg", 800, 600, IMAGE_FORMAT_JPEG, 1 },
                  { "small.jpg", 100, 100, IMAGE_FORMAT_JPEG, 0 },
                  { "large.jpg", 1200, 900, IMAGE_FORMAT_JPEG, 0 },
                  { "inside.png", 800, 600, IMAGE_FORMAT_PNG, 0 },
                  { "inside.bmp", 800, 600, IMAGE_FORMAT_BMP, 0 } };
    for (const Case& c : cases) {
        std::string path = WritePicture(folder, c.name, c.width, c.height, c.format);
        ASSERT_FALSE(path.empty()) << c.name;
        PictureLoadJob* job = StartPreviewPictureLoad(path.c_str(), from, to);
        // A job is expected even for files that get no smaller decode; the refusal shows only as a
        // null result when the job is finished.
        ASSERT_NE(nullptr, job) << c.name;
        // Starts at 1 so that the expected 0 must have been written by the call.
        int isAnimation = 1;
        void* small = FinishPictureLoad(job, &isAnimation, nullptr);
        EXPECT_EQ(0, isAnimation) << c.name;
        SIZE size = {};
        if (c.decoded) {
            ASSERT_TRUE(small && GetDibSize(small, &size)) << c.name;
            // An eighth of 800 x 600 is 100 x 75.
            EXPECT_EQ(c.width / 8, size.cx) << c.name;
            EXPECT_EQ(c.height / 8, size.cy) << c.name;
        } else {
            EXPECT_EQ(nullptr, small) << c.name;
        }
        FreePtr(&small);
    }
}

// A window whose picture still decodes draws the visible part from the smaller decode when it
// has one, and a white page without; the whole picture then takes the smaller one's place.
TEST_F(ImageWindowTest, PictureStillLoadingShowsItsSmallerDecode)
{
    std::string path = WritePicture(folder, "loading.bmp", 800, 600, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    Pump(100);
    ImageWindowRecord* r = Record(window);
    RECT client;
    GetClientRect(window, &client);
    ASSERT_GT(client.right, 100);
    ASSERT_GT(client.bottom, 100);
    // the stand-in is black, the smaller decode an eighth of its size: left half red, right half blue
    FreePtr(&r->picture);
    r->picture = CreateDib(800, 600, 24, 0);
    void* small = CreateDib(100, 75, 24, RGB(0, 0, 255));
    ASSERT_NE(nullptr, small);
    uint8_t* bits = (uint8_t*)small + ((BITMAPINFOHEADER*)small)->biSize;
    for (int y = 0; y < 75; y++)
        for (int x = 0; x < 50; x++) {
            // 100 pixels of 3 bytes make 300, already a multiple of 4, so the rows have no
            // padding. All rows are alike, so their bottom-up order makes no difference here.
            uint8_t* p = bits + (size_t)y * 300 + x * 3;
            // In the order blue, green, red this is RGB(220, 30, 30), the left colour expected
            // below.
            p[0] = 30, p[1] = 30, p[2] = 220;
        }
    r->pictureLoading = 1;
    HDC screen = GetDC(window);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the window's DC: a new memory DC holds a 1 x 1 monochrome bitmap, and a bitmap
    // compatible with that would have no colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The case without a preview comes first and the one with it last, so the record still holds
    // the smaller decode after the loop and can free it with the window.
    struct Case {
        void* preview;
        COLORREF left, right;
    } cases[] = { { nullptr, RGB(255, 255, 255), RGB(255, 255, 255) },
                  { small, RGB(220, 30, 30), RGB(0, 0, 255) } };
    SIZE zoomed;
    GetZoomedPictureSize(Record(window), &zoomed);
    // Only the part of the zoomed picture inside the client area is drawn, so the test points are
    // taken from the smaller of the two sizes.
    int width = zoomed.cx < client.right ? zoomed.cx : client.right;
    int height = zoomed.cy < client.bottom ? zoomed.cy : client.bottom;
    for (const Case& c : cases) {
        r = Record(window);
        r->loadingPreview = c.preview;
        ASSERT_TRUE(DrawImageWindow(dc, r, 0));
        // A quarter and three quarters of the width are the middles of the two halves, well away
        // from the border between the colours, where scaling could mix them.
        EXPECT_EQ(c.left, GetPixel(dc, width / 4, height / 2)) << (c.preview ? "preview" : "none");
        EXPECT_EQ(c.right, GetPixel(dc, width * 3 / 4, height / 2)) << (c.preview ? "preview" : "none");
    }
    // A bitmap can't be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    void* shot = DibFromBitmap(bitmap, nullptr, 0);
    if (shot) {
        CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
        SaveImage((testkit::BuildDir() + "\\screenshots\\image-window-loading-preview.png").c_str(), shot,
                  IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0);
        FreePtr(&shot);
    }
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(window, screen);
    // the window frees the smaller decode it holds
    Record(window)->pictureLoading = 0;
    DestroyWindow(window);
    Pump(50);
}

TEST_F(ImageWindowTest, LargeJpegOpensOverAStandInAndEndsWithTheWholePicture)
{
    std::string path = WritePicture(folder, "big.jpg", 3000, 2000, IMAGE_FORMAT_JPEG);
    ASSERT_FALSE(path.empty());
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    ImageWindowRecord* r = Record(window);
    EXPECT_EQ(0, r->pictureLoading);
    EXPECT_EQ(nullptr, r->loadingPreview); // the smaller decode shown meanwhile is gone
    EXPECT_EQ(30, r->zoom);
    // the first picture shown is the visible part scaled without smoothing (maybe by the worker)
    RECT part;
    int width, height;
    // Asks for the same part and target size that the window draws, so the expected picture can be
    // made with the same scaling.
    ASSERT_TRUE(GetDisplayPart(r, &part, &width, &height));
    ASSERT_NE(nullptr, r->displayDib);
    void* expected = GetModifyedDibPart(r->picture, &part, width, height, 0);
    ASSERT_NE(nullptr, expected);
    // The sizes are asserted first, since memcmp would otherwise read past the end of the shorter
    // block. No messages are pumped between opening and this comparison, as the quality timer
    // would replace the unsmoothed picture.
    ASSERT_EQ(GetPtrLen(expected), GetPtrLen(r->displayDib));
    EXPECT_EQ(0, memcmp(expected, r->displayDib, GetPtrLen(expected)));
    FreePtr(&expected);
    // the decoded picture itself, pixel for pixel
    void* decoded = LoadDib(path.c_str());
    ASSERT_NE(nullptr, decoded);
    ASSERT_EQ(GetPtrLen(decoded), GetPtrLen(Record(window)->picture));
    EXPECT_EQ(0, memcmp(decoded, Record(window)->picture, GetPtrLen(decoded)));
    FreePtr(&decoded);
    // the icon arrives with the posted WM_SETICON, the smooth picture with the quality timer
    DWORD deadline = GetTickCount() + 5000;
    while ((!SendMessageA(window, WM_GETICON, ICON_BIG, 0) || Record(window)->qualityTimer) &&
           GetTickCount() < deadline)
        Pump(20);
    EXPECT_NE(0, SendMessageA(window, WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(0u, Record(window)->qualityTimer);
    SaveClientPng(window, "image-window-large-jpeg");
    // a file that breaks off after its header: no window stays, the user is told
    std::string broken = folder + "\\broken.jpg";
    testkit::WriteFileBytes(broken, testkit::ReadFileBytes(path).substr(0, 4096));
    // The window of the intact file is still open, so the count is compared with its earlier value
    // and not with 0.
    int before = ImageWindowTable.count;
    std::string text;
    std::thread answer([&] {
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 10000);
        if (box) {
            text = testkit::MessageBoxText(box);
            testkit::PressButton(box, IDOK);
        }
    });
    EXPECT_EQ(nullptr, OpenPictureFileWindow(nullptr, broken.c_str(), -1, 0));
    answer.join();
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(before, ImageWindowTable.count);
}

// The title an image window had when it was first shown.
static std::string TitleAtShow;
// Windows calls a WH_CALLWNDPROC hook before the window procedure gets the message, so the title
// read here is the one that was set before the window appeared. A non-zero wParam means that the
// window is being shown, not hidden.
static LRESULT CALLBACK WatchImageWindowShow(int code, WPARAM wp, LPARAM lp)
{
    const CWPSTRUCT* m = (const CWPSTRUCT*)lp;
    char name[64];
    if (code == HC_ACTION && m->message == WM_SHOWWINDOW && m->wParam && TitleAtShow.empty() &&
        GetClassNameA(m->hwnd, name, sizeof(name)) && lstrcmpA(name, ProgramState.ClassNames[CLASS_IMAGE]) == 0) {
        char title[MAX_PATH + 160] = "";
        GetWindowTextA(m->hwnd, title, sizeof(title));
        // The placeholder keeps the string from staying empty, so an untitled first show is
        // recorded as such and a later show with a title can't hide it.
        TitleAtShow = title[0] ? title : "(none)";
    }
    return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(ImageWindowTest, LargeJpegIsTitledBeforeItShowsAndHasScrollBarsOnlyWhenItScrolls)
{
    std::string path = WritePicture(folder, "titled.jpg", 3000, 2000, IMAGE_FORMAT_JPEG);
    ASSERT_FALSE(path.empty());
    TitleAtShow.clear();
    // The hook covers this thread alone, which is where the window is created. Its procedure lies
    // in the same program, so no module handle is needed.
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, WatchImageWindowShow, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    // Removed before the assertion, so that a failed opening doesn't leave the hook in place for
    // later tests.
    UnhookWindowsHookEx(hook);
    ASSERT_TRUE(window);
    // shown with its title already there: the file's name and the zoom
    char title[MAX_PATH + 160] = "";
    GetWindowTextA(window, title, sizeof(title));
    EXPECT_NE(std::string::npos, TitleAtShow.find("titled.jpg")) << TitleAtShow;
    EXPECT_EQ(std::string(title), TitleAtShow);
    // the fitted picture has no bars; at 100 % both come, and go again when it is smaller than the window
    const LONG bars = WS_HSCROLL | WS_VSCROLL;
    EXPECT_EQ(0, GetWindowLongA(window, GWL_STYLE) & bars);
    // The fitted zoom serves as the measure for the last step: half of it gives a picture smaller
    // than the window, whatever the frame sizes are.
    int fit = Record(window)->zoom;
    POINT centre = { 100, 100 };
    struct Step {
        int zoom;
        LONG style;
    } steps[] = { { 100, bars }, { fit / 2, 0 } };
    for (const Step& step : steps) {
        ZoomImageWindow(Record(window), centre, ZOOM_SET, step.zoom, 0);
        Pump(50);
        EXPECT_EQ(step.style, GetWindowLongA(window, GWL_STYLE) & bars) << step.zoom;
        // The bars and the scroll ranges must change together: a bar without a range would do
        // nothing, and a range without a bar couldn't be seen.
        EXPECT_EQ(step.style != 0, Record(window)->scrollRangeX > 0) << step.zoom;
        EXPECT_EQ(step.style != 0, Record(window)->scrollRangeY > 0) << step.zoom;
    }
    SaveClientPng(window, "image-window-large-jpeg-zoomed-out");
}

} // namespace
