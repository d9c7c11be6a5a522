// The printer maker's hooks through our stand-in libraries (built beside the tests): print-matching
// data found by content and extension, both corrected renditions, the switch that turns them off,
// the pictures placed with both renditions, and the driver option of the driver-settings library.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProgramOptions.h"
#include "Common.h"
#include <gtest/gtest.h>

namespace {

// Each test works in its own scratch program folder. The off switch and the page state are globals
// that outlive a test, so TearDown resets both even when an ASSERT leaves the test early.
struct PrintHooksTest : ::testing::Test {
    std::string folder;
    void SetUp() override { folder = pctest::UseScratchProgram("pc_hooks"); }
    void TearDown() override
    {
        ProgramOptions.pimoff = 0;
        pctest::FreePageState();
    }
    // A flat grey picture in the format, with the print-matching mark appended when asked.
    std::string Picture(const char* name, int format, bool marked)
    {
        std::string path = folder + "\\" + name;
        void* dib = CreateDib(40, 30, 24, 0);
        BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
        // Pixels start right after the header because a 24-bit picture has no colour table. A row
        // is 40 * 3 = 120 bytes, already a multiple of four, so 30 * 120 covers the whole picture
        // when biSizeImage is zero.
        memset((char*)dib + h->biSize, 100, h->biSizeImage ? h->biSizeImage : 30 * 120);
        EXPECT_TRUE(SaveImage(path.c_str(), dib, format, 0, (COLORREF)-1, 0));
        FreePtr(&dib);
        // The mark goes after the encoded picture, so the file grows at its end and the image data
        // before it stays as saved.
        if (marked)
            testkit::WriteFileBytes(path, testkit::ReadFileBytes(path) + "ZPIMDATA2");
        return path;
    }
};

// Reading red alone is enough, since every byte of the test pictures is the same and the three
// channels match.
int Grey(const void* dib, int x, int y)
{
    return GetGValue(pctest::PixelOf(dib, x, y));
}

TEST_F(PrintHooksTest, PrintMatchingDataIsFoundInMarkedJpegAndTiffFilesOnly)
{
    // The marked bitmap carries the same trailing bytes as the others yet expects 0, so finding
    // the mark alone must not be enough.
    struct Case {
        const char* name;
        int format;
        bool marked;
        int want;
    } cases[] = {
        { "marked.jpg", IMAGE_FORMAT_JPEG, true, 1 },
        { "plain.jpg", IMAGE_FORMAT_JPEG, false, 0 },
        { "marked.tif", IMAGE_FORMAT_TIFF, true, 1 },
        { "marked.bmp", IMAGE_FORMAT_BMP, true, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, HasPimData(Picture(c.name, c.format, c.marked).c_str())) << c.name;
    EXPECT_EQ(0, HasPimData((folder + "\\gone.jpg").c_str()));
}

TEST_F(PrintHooksTest, BothRenditionsAreCorrectedPicturesAndTheSwitchTurnsThemOff)
{
    for (const char* name : { "m.jpg", "m.tif" }) {
        SCOPED_TRACE(name);
        std::string path = Picture(name, name[2] == 'j' ? IMAGE_FORMAT_JPEG : IMAGE_FORMAT_TIFF, true);
        void* first = GetPimCorrectedDib(path.c_str(), 0);
        void* second = GetPimCorrectedDib(path.c_str(), 1);
        ASSERT_NE(nullptr, first);
        ASSERT_NE(nullptr, second);
        SIZE size;
        GetDibSize(first, &size);
        EXPECT_EQ(40, size.cx);
        EXPECT_EQ(30, size.cy);
        // The source grey is 100. With a tolerance of 3 for lossy JPEG, the accepted ranges are
        // 113 to 119 and 129 to 135, so swapped renditions or an uncorrected picture would fail.
        EXPECT_NEAR(116, Grey(first, 5, 5), 3);
        EXPECT_NEAR(132, Grey(second, 5, 5), 3);
        EXPECT_EQ(24, ((BITMAPINFOHEADER*)first)->biBitCount);
        FreePtr(&first);
        FreePtr(&second);
        ProgramOptions.pimoff = 1;
        EXPECT_EQ(nullptr, GetPimCorrectedDib(path.c_str(), 0));
        // Switched back on inside the loop, or the next name would get no renditions.
        ProgramOptions.pimoff = 0;
    }
    EXPECT_EQ(nullptr, GetPimCorrectedDib(Picture("p.jpg", IMAGE_FORMAT_JPEG, false).c_str(), 0));
}

TEST_F(PrintHooksTest, DroppedPicturesGetTheirOwnCorrectedRenditionOrNone)
{
    pctest::NewPageState(PCMODE_PICTURE, 400, 552);
    std::string marked = Picture("m.jpg", IMAGE_FORMAT_JPEG, true),
                plain = Picture("p.jpg", IMAGE_FORMAT_JPEG, false);
    const char* files[] = { marked.c_str(), plain.c_str() };
    ASSERT_EQ(2, AddPicturesFromFiles(files, 2));
    ASSERT_NE(nullptr, PrintCentre->Pictures[0].corrected);
    EXPECT_NEAR(132, Grey(PrintCentre->Pictures[0].corrected, 1, 1), 3);
    // The picture itself already holds the first rendition, not the raw 100; the second is kept
    // beside it in corrected.
    EXPECT_NEAR(116, Grey(PrintCentre->Pictures[0].picture, 1, 1), 3);
    EXPECT_EQ(nullptr, PrintCentre->Pictures[1].corrected);
    // the page shows the second rendition once a print job took the driver option
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 400, 552);
    SelectObject(mem, bitmap);
    RECT page = { 0, 0, 400, 552 };
    const RECT& r = PrintCentre->Pictures[0].rec.rect;
    // The sample point lies 20 pixels inside the picture's top left corner, scaled with the same
    // 400 by 552 extents as the page drawn below.
    int x = PageToPixel(400, r.left) + 20, y = PageToPixel(552, r.top) + 20;
    PrintCentre->Pictures[1].rec.page = 1; // only the marked one on this page
    DrawPrintCentrePage(mem, &page, DRAW_PICTURE);
    EXPECT_NEAR(116, GetGValue(GetPixel(mem, x, y)), 4);
    // The same page is drawn again with only this flag changed, so the step from 116 to 132 comes
    // from the flag alone.
    PrintCentre->EpsonOptionSet = 1;
    DrawPrintCentrePage(mem, &page, DRAW_PICTURE);
    EXPECT_NEAR(132, GetGValue(GetPixel(mem, x, y)), 4);
    // The switch outranks the driver option. The result is 116 rather than 100 because the stored
    // picture was corrected when it was added.
    ProgramOptions.pimoff = 1;
    DrawPrintCentrePage(mem, &page, DRAW_PICTURE);
    EXPECT_NEAR(116, GetGValue(GetPixel(mem, x, y)), 4);
    // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
    DeleteDC(mem);
    DeleteObject(bitmap);
    ReleaseDC(nullptr, screen);
}

TEST_F(PrintHooksTest, TheDriverOptionIsSetOnlyWhereTheSettingsLibraryIsInstalled)
{
    PRINTDLGA pd = {};
    pd.lStructSize = sizeof(pd);
    pd.hDevMode = GlobalAlloc(GHND, sizeof(DEVMODEA));
    DEVMODEA* dm = (DEVMODEA*)GlobalLock(pd.hDevMode);
    dm->dmSize = sizeof(DEVMODEA);
    // Starts at 300 so that the 600 read back later proves the call changed the caller's DEVMODE.
    dm->dmPrintQuality = 300;
    GlobalUnlock(pd.hDevMode);
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    std::string installed = std::string(system) + "\\EPSET32.DLL";
    // Clears a copy left by an earlier run; the result is ignored because the file may not exist.
    DeleteFileA(installed.c_str());
    EXPECT_EQ(0, SetEpsonDriverOption("PDF", "CUPS:PDF", &pd));
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\EPSET32.dll").c_str(), installed.c_str(), FALSE));
    EXPECT_EQ(1, SetEpsonDriverOption("PDF", "CUPS:PDF", &pd));
    // Locked afresh, since the block is movable and the earlier pointer is not valid after the
    // unlock.
    dm = (DEVMODEA*)GlobalLock(pd.hDevMode);
    EXPECT_EQ(600, dm->dmPrintQuality);
    GlobalUnlock(pd.hDevMode);
    EXPECT_EQ(0, SetEpsonDriverOption("", "", &pd));
    DeleteFileA(installed.c_str());
    GlobalFree(pd.hDevMode);
}

} // namespace
