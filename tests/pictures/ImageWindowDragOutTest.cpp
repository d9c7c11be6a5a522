// A real image window's picture dragged out through OLE onto a drop target of the test's own: the
// file itself, a changed picture as a temporary copy, an album item's sound and memo with Ctrl, the
// window closing when the target moved its file away, and nothing at all in viewer mode.
#include "PictureFixtures.h"
#include "TestDropTarget.h"
#include "TestKit.h"
#include "AlbumFileLookups.h"
#include "AlbumRecord.h"
#include "ImageWindow.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <string>
#include <vector>

namespace {

std::string Sjis(const char* utf8)
{
    wchar_t wide[256];
    char out[512];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 256);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// A dropped-files block as the shell makes it, for WM_DROPFILES at a client point.
HDROP DropOf(const std::string& path, POINT at)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + path.size() + 2);
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = at;
    memcpy((char*)drop + sizeof(DROPFILES), path.c_str(), path.size());
    GlobalUnlock(memory);
    return (HDROP)memory;
}

std::string NameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

bool WindowGone(void* window)
{
    testkit::PumpMessages(10);
    return !IsWindow((HWND)window);
}

bool WatchEnded(void* window)
{
    testkit::PumpMessages(10);
    ImageWindowRecord* record;
    return FindImageWindowRecord((HWND)window, &record) && record->fileWatchTimer == 0;
}

void SetCtrl(int down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

class ImageWindowDragOutTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = picturetest::SetUpImageWindows("image-window-dragout", "DRAGTEST_gazo");
        ASSERT_FALSE(folder.empty());
        temp = folder + "\\TempDir";
        SetRect(&ProgramState.WorkArea, 0, 0, 800, 600);
        ProgramOptions.JpegQuality = 90;
        OleInitialize(nullptr);
        // beside the image windows, which stay inside the 800 x 600 work area
        target = testkit::OpenDropTargetWindow(&drop);
        ASSERT_NE(nullptr, target);
        testkit::PumpMessages(50);
    }
    void TearDown() override
    {
        SetCtrl(0);
        picturetest::CloseImageWindows();
        testkit::CloseDropTargetWindow(target);
        picturetest::FreeAlbums();
        ProgramState.ViewerMode = 0;
    }

    // Presses in the middle of the picture, moves a little, then onto the target with the button
    // held: the window's loop starts the drag, which drops where the pointer stands (no button is
    // really held). The first move is the one the loop drops at the press.
    void DragOut(HWND window)
    {
        POINT p = { 60, 50 };
        POINT out = { 1100, 800 };
        ScreenToClient(window, &out);
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 5, p.y));
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x + 10, p.y));
        PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(out.x, out.y));
        PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(out.x, out.y));
        WPARAM keys = MK_LBUTTON | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
        SendMessageA(window, WM_LBUTTONDOWN, keys, MAKELPARAM(p.x, p.y));
    }
    ImageWindowRecord* Record(HWND window)
    {
        ImageWindowRecord* record = nullptr;
        FindImageWindowRecord(window, &record);
        return record;
    }

    std::string folder, temp;
    testkit::TestDropTarget drop;
    HWND target = nullptr;
};

TEST_F(ImageWindowDragOutTest, PictureReachesTheTargetAsItsFileAndTheWindowStaysWhileTheFileDoes)
{
    std::string path = picturetest::WritePicture(folder, "plain.bmp", 200, 150, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(200);
    DragOut(window);
    EXPECT_EQ(1, drop.drops);
    ASSERT_EQ(1u, drop.paths.size());
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), drop.paths[0].c_str())) << drop.paths[0];
    EXPECT_EQ(testkit::ReadFileBytes(path), drop.firstBytes);
    EXPECT_EQ(0, ProgramState.DragOutRunning);
    ASSERT_TRUE(Record(window));
    EXPECT_EQ(1, Record(window)->dragOutRunning); // until a drop of its own comes back
    ASSERT_TRUE(testkit::WaitFor(3000, WatchEnded, window));
    testkit::PumpMessages(100);
    EXPECT_TRUE(IsWindow(window));
    // the window's own drag coming back as a drop pastes nothing while the window is active
    SetForegroundWindow(window);
    SetActiveWindow(window);
    testkit::PumpMessages(50);
    ASSERT_EQ(window, GetActiveWindow());
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(path, { 20, 20 }), 0);
    EXPECT_EQ(0, Record(window)->overlayCount);
    EXPECT_EQ(0, Record(window)->dragOutRunning);
}

TEST_F(ImageWindowDragOutTest, TargetThatMovesTheFileAwayClosesTheWindow)
{
    std::string path =
        picturetest::WritePicture(folder, Sjis("移動.bmp").c_str(), 200, 150, IMAGE_FORMAT_BMP);
    drop.moveTo = testkit::ScratchFolder("image-window-dragout-moved");
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(200);
    DragOut(window);
    ASSERT_EQ(1u, drop.paths.size());
    EXPECT_EQ(Sjis("移動.bmp"), NameOf(drop.paths[0]));
    EXPECT_TRUE(testkit::FileExists(drop.moveTo + "\\" + Sjis("移動.bmp")));
    EXPECT_TRUE(testkit::WaitFor(3000, WindowGone, window));
    EXPECT_EQ(0, ImageWindowTable.count);
}

TEST_F(ImageWindowDragOutTest, ChangedPictureGoesAsATemporaryCopyWithThePastedPictureMerged)
{
    std::string path = picturetest::WritePicture(folder, "base.bmp", 200, 150, IMAGE_FORMAT_BMP);
    // a blue square keyed magenta: pasted without a question
    void* square = CreateDib(40, 40, 24, RGB(255, 0, 255));
    uint8_t* bits = (uint8_t*)square + ((BITMAPINFOHEADER*)square)->biSize;
    for (int y = 8; y < 32; y++)
        for (int x = 8; x < 32; x++) {
            uint8_t* px = bits + (size_t)y * 120 + x * 3;
            px[0] = 255, px[1] = 0, px[2] = 0;
        }
    std::string pasted = folder + "\\square.png";
    ASSERT_TRUE(SaveImage(pasted.c_str(), square, IMAGE_FORMAT_PNG, 0, RGB(255, 0, 255), 0));
    FreePtr(&square);
    std::string before = testkit::ReadFileBytes(path);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(200);
    SendMessageA(window, WM_DROPFILES, (WPARAM)DropOf(pasted, { 150, 100 }), 0);
    ASSERT_EQ(1, Record(window)->overlayCount);
    drop.moveTo = testkit::ScratchFolder("image-window-dragout-copies");
    DragOut(window);
    ASSERT_EQ(1u, drop.paths.size());
    // a new file of the picture's kind in the temporary folder; the picture's own file is untouched
    const std::string& copy = drop.paths[0];
    EXPECT_EQ(0, _strnicmp(copy.c_str(), temp.c_str(), temp.size())) << copy;
    EXPECT_EQ(0, lstrcmpiA(".bmp", copy.c_str() + copy.size() - 4)) << copy;
    EXPECT_EQ(before, testkit::ReadFileBytes(path));
    EXPECT_EQ(0, Record(window)->overlayCount);
    void* dropped = DibFromFile((drop.moveTo + "\\" + NameOf(copy)).c_str(), nullptr, nullptr);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(RGB(0, 0, 255), GetDibPixel(dropped, 150, 100));
    EXPECT_EQ(GetDibPixel(Record(window)->previousPicture, 10, 10), GetDibPixel(dropped, 10, 10));
    FreePtr(&dropped);
    // the copy went away, the window's file did not: the window stays
    ASSERT_TRUE(testkit::WaitFor(3000, WatchEnded, window));
    testkit::PumpMessages(100);
    EXPECT_TRUE(IsWindow(window));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    void* shot = DibFromWindow(window, 0);
    CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
    SaveImage((testkit::BuildDir() + "\\screenshots\\dragout-merged.png").c_str(), shot, IMAGE_FORMAT_PNG, 0,
              (COLORREF)-1, 0);
    FreePtr(&shot);
}

TEST_F(ImageWindowDragOutTest, CtrlAddsTheAlbumItemsSoundAndMemoWhenItsFrameHasThem)
{
    std::string path = picturetest::WritePicture(folder, "item.bmp", 200, 150, IMAGE_FORMAT_BMP);
    std::string sound = folder + "\\item.wav", memo = folder + "\\item.txt";
    testkit::WriteFileBytes(sound, "RIFF....WAVE");
    testkit::WriteFileBytes(memo, Sjis("思い出"));
    struct Row {
        int ctrl, soundFlag, memoFlag, memoThere;
        std::vector<std::string> names;
    } rows[] = {
        { 0, 1, 1, 1, { "item.bmp" } },                         // without Ctrl the picture alone
        { 1, 1, 1, 1, { "item.bmp", "item.wav", "item.txt" } }, // sound, then memo
        { 1, 0, 1, 1, { "item.bmp", "item.txt" } },             // a frame without sound
        { 1, 1, 1, 0, { "item.bmp", "item.wav" } },             // a memo file that is gone
        { 1, 0, 0, 1, { "item.bmp" } },
    };
    for (const Row& r : rows) {
        AlbumRecord* album = picturetest::MakeAlbum({ folder + "\\other.bmp", path });
        SetFrameFlag(&album->items[1], FRAME_FLAG_SOUND, r.soundFlag);
        SetFrameFlag(&album->items[1], FRAME_FLAG_MEMO, r.memoFlag);
        if (r.memoThere)
            testkit::WriteFileBytes(memo, Sjis("思い出"));
        else
            DeleteFileA(memo.c_str());
        HWND window = OpenPictureFileWindow(nullptr, path.c_str(), 0, 1);
        ASSERT_TRUE(window);
        testkit::PumpMessages(100);
        drop.paths.clear();
        SetCtrl(r.ctrl);
        DragOut(window);
        SetCtrl(0);
        ASSERT_EQ(r.names.size(), drop.paths.size()) << r.ctrl << r.soundFlag << r.memoFlag << r.memoThere;
        for (size_t i = 0; i < r.names.size(); i++)
            EXPECT_EQ(r.names[i], NameOf(drop.paths[i]));
        DestroyWindow(window);
        picturetest::FreeAlbums();
    }
}

TEST_F(ImageWindowDragOutTest, ViewerModeDragsNothing)
{
    std::string path = picturetest::WritePicture(folder, "view.bmp", 200, 150, IMAGE_FORMAT_BMP);
    HWND window = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
    ASSERT_TRUE(window);
    testkit::PumpMessages(200);
    ProgramState.ViewerMode = 1;
    DragOut(window);
    testkit::PumpMessages(200);
    EXPECT_EQ(0, drop.enters);
    EXPECT_EQ(0, drop.drops);
    ASSERT_TRUE(Record(window));
    EXPECT_EQ(0, Record(window)->dragOutRunning);
    EXPECT_EQ(0u, Record(window)->fileWatchTimer);
    EXPECT_NE(GetCapture(), window);
}

TEST(FindItemByPath, FirstFilledFrameOfTheFileWhateverTheSpelling)
{
    std::string folder = testkit::ScratchFolder("find-item-by-path");
    std::string a = picturetest::WritePicture(folder, "first.bmp", 8, 8, IMAGE_FORMAT_BMP);
    std::string b = picturetest::WritePicture(folder, "second picture.bmp", 8, 8, IMAGE_FORMAT_BMP);
    AlbumRecord* album = picturetest::MakeAlbum({ "", a, b, b });
    char shortB[MAX_PATH] = "";
    GetShortPathNameA(b.c_str(), shortB, MAX_PATH);
    std::string upper = a;
    CharUpperA(&upper[0]);
    struct Row {
        std::string path;
        int item;
    } rows[] = { { a, 1 }, { upper, 1 }, { b, 2 }, { shortB, 2 }, { folder + "\\none.bmp", -1 }, { "", -1 } };
    for (const Row& r : rows)
        EXPECT_EQ(r.item, FindItemByPath(album, r.path.c_str())) << r.path;
    EXPECT_EQ(-1, FindItemByPath(nullptr, a.c_str()));
    picturetest::FreeAlbums();
}

} // namespace
