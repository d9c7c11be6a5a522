// The real program shows the designed, empty shelf: wood, not a blank window, at two sizes.
#include "TestKit.h"
#include "InstanceNames.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <set>

using namespace testkit;

namespace {

// Starts a copied installation, brings its main window to two sizes and judges a screenshot of
// each by sampled colours instead of comparing it with a stored picture. Inspect reduces a saved
// picture to the counts in ShotFacts, and the test sets the limits on them. The profile has to be
// written before the program starts. At the end the window is closed by message, and the program
// must leave with exit code 0.
struct ShotFacts {
    int colours = 0;
    int woodPixels = 0;
    int samples = 0;
};

ShotFacts Inspect(const std::string& path)
{
    ShotFacts f;
    void* dib = LoadDib(path.c_str());
    // A picture that does not load gives zero counts, which fail both limits of the test, since
    // neither 0 > 200 nor 0 > 0 holds.
    if (!dib)
        return f;
    SIZE s;
    GetDibSize(dib, &s);
    std::set<COLORREF> seen;
    // Every seventh pixel each way is enough for a share: a 640 x 480 picture gives 92 * 69 = 6348
    // samples.
    for (int y = 0; y < s.cy; y += 7)
        for (int x = 0; x < s.cx; x += 7) {
            COLORREF c = GetDibPixel(dib, x, y);
            seen.insert(c);
            f.samples++;
            // brown: red over green over blue
            if (GetRValue(c) > GetGValue(c) && GetGValue(c) > GetBValue(c))
                f.woodPixels++;
        }
    f.colours = (int)seen.size();
    FreePtr(&dib);
    return f;
}

TEST(ShelfScreenshot, DesignedShelfAtTwoSizes)
{
    std::string folder = CopyInstallFolder("shelf-screenshot");
    // balloon help off: a tip that the resting mouse opens would lie over the shelf
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\nBHelp=0\r\n");
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    PumpMessages(800);
    struct Size {
        int w, h;
        const char* name;
    } sizes[] = { { 640, 480, "shelf-640x480" }, { 1000, 720, "shelf-1000x720" } };
    for (const Size& size : sizes) {
        SetWindowPos(main, nullptr, 10, 10, size.w, size.h, SWP_NOZORDER);
        // The new size needs time to be laid out and painted before the picture is taken.
        PumpMessages(1500);
        RECT r;
        GetWindowRect(main, &r);
        EXPECT_EQ(size.h, r.bottom - r.top);
        std::string shot = SaveScreenshot(main, size.name);
        ASSERT_NE("", shot);
        ShotFacts f = Inspect(shot);
        EXPECT_GT(f.colours, 200) << size.name << ": a plain window has a handful of colours";
        // More than 80 percent brown, in whole numbers: of 6348 samples at least 5079 must be
        // brown.
        EXPECT_GT(f.woodPixels * 10, f.samples * 8) << size.name;
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
    // Starts as a failure code, so an exit code that was not filled in cannot pass for 0.
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(0u, code);
}

} // namespace
