// The stand-alone calendar printed on the PDF test printer through its own dialog, in style "3"
// (landscape, picture on the left, one month on the right), as a document titled with the token that
// compare-printed-calendar.py gives; the page's place on the paper goes to target.txt for the checker.
#include "CalendarPrint.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string ShelfFile;

const char* Shelf(void)
{
    return ShelfFile.c_str();
}

std::string Env(const char* name, const std::string& otherwise)
{
    const char* v = getenv(name);
    return v ? v : otherwise;
}

TEST(CalendarPrintJob, OnePageWithThePictureAndTheMonthInTheirAreas)
{
    std::string folder = pctest::UseScratchProgram("pc_calendar_job");
    ShelfFile = folder + "\\BKSPROF.DAT";
    DeleteFileA(ShelfFile.c_str());
    CalendarShelfProfilePath = Shelf;
    void* picture = pctest::PatternDib(480, 640, 3);
    std::string title = "zlcal_" + Env("PC_CAL_TOKEN", "manual");
    bool found = false;
    std::thread user([&] {
        std::string caption = pctest::Sjis("カレンダーの印刷の設定");
        HWND d = testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 15000);
        if (!d)
            return;
        found = true;
        Sleep(300);
        SendMessageA(GetDlgItem(d, IDC_CPS_STYLE_FIRST + 2), BM_CLICK, 0, 0); // "3"
        Sleep(300);
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(1, PrintCalendarPages(nullptr, picture, title.c_str()));
    user.join();
    FreePtr(&picture);
    ASSERT_TRUE(found);
    const PageMetrics& m = PageSetupMetrics;
    int ox = m.PhysicalOffsetX, oy = m.PhysicalOffsetY;
    int paperW = m.PrintableWidth + 2 * ox, paperH = m.PrintableHeight + 2 * oy;
    EXPECT_GT(paperW, paperH); // landscape
    std::string out = Env("PC_CAL_OUT", testkit::BuildDir() + "\\printcentre_calendar");
    CreateDirectoryA(out.c_str(), nullptr);
    // the page spans from the left margin, as wide as the print area and twice the border
    std::ofstream t(out + "\\target.txt");
    t << paperW << " " << paperH << " " << m.AreaLeft << " " << m.AreaTop << " "
      << m.AreaLeft + m.AreaWidth + 2 * ox << " " << m.AreaTop + m.AreaHeight + 2 * oy << "\n";
    CalendarShelfProfilePath = nullptr;
}

} // namespace
