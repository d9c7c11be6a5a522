// Printing to the test printers of CUPS: the printers Wine lists, the post-card paper of "CARD",
// one document per copy, the whole print job with its dialogs, and the page that is compared with
// the printed PDF by compare-printed-page.py (the folder named on the command line gets page.bmp
// and target.txt).
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <winspool.h>
#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

namespace {

std::string OutFolder()
{
    const char* dir = getenv("PC_PRINT_OUT");
    return dir ? dir : testkit::BuildDir() + "\\printcentre_print";
}

struct PrintTest : ::testing::Test {
    std::string folder;
    void SetUp() override { folder = pctest::UseScratchProgram("pc_print"); }
    void TearDown() override
    {
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
    }
    void Open()
    {
        std::string picture = pctest::WritePicture(folder, "print.bmp", 300, 400, 1);
        // calendar mode: the printed page carries a calendar below the picture
        ASSERT_EQ(1, OpenPrintCentre(nullptr, picture.c_str(), nullptr, 2));
        testkit::PumpMessages(400);
        PrintCentre->ClickPoint = { 20, 20 };
        LOGFONTA font;
        GetDefFont(&font, 40);
        AddTextItem("\x88\xf3\x8d\xfc", &font, RGB(0, 0, 160), 0); // 印刷
        // a free-form text across the page's top, white over the picture: the printer must draw it too
        int W = PageWidth();
        ASSERT_EQ(1, pctest::AddFreeText("WIDE", pctest::Line({ 10, 40 }, { W - 10, 40 }, 8),
                                         pctest::Line({ 10, 150 }, { W - 10, 150 }, 8), RGB(255, 255, 255)));
        PrintCentre->PaperColour = RGB(255, 250, 230);
    }
};

TEST_F(PrintTest, WineListsBothTestPrintersAndTheCardPrinterHasAPostCardSize)
{
    char name[256];
    DWORD size = sizeof(name);
    ASSERT_TRUE(GetDefaultPrinterA(name, &size));
    EXPECT_STREQ("PDF", name);
    int n = DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(n, 0);
    std::vector<WORD> codes(n);
    std::vector<POINT> sizes(n);
    DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERS, (char*)codes.data(), nullptr);
    DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERSIZE, (char*)sizes.data(), nullptr);
    int code = ChoosePaperCode(9999, codes.data(), n, sizes.data(), PCMODE_ADDRESS);
    ASSERT_GT(code, 0);
    for (int i = 0; i < n; i++)
        if (codes[i] == code) {
            EXPECT_NEAR(1000, sizes[i].x, 10);
            EXPECT_NEAR(1480, sizes[i].y, 10);
        }
    // the PDF printer has no post card: the address side would refuse it
    n = DeviceCapabilitiesA("PDF", "CUPS:PDF", DC_PAPERS, nullptr, nullptr);
    ASSERT_GT(n, 0);
    codes.resize(n);
    sizes.resize(n);
    DeviceCapabilitiesA("PDF", "CUPS:PDF", DC_PAPERS, (char*)codes.data(), nullptr);
    DeviceCapabilitiesA("PDF", "CUPS:PDF", DC_PAPERSIZE, (char*)sizes.data(), nullptr);
    EXPECT_EQ(-1, ChoosePaperCode(9999, codes.data(), n, sizes.data(), PCMODE_ADDRESS));
}

TEST_F(PrintTest, EachCopyIsADocumentOfItsOwnAndThePagePictureIsKeptForComparing)
{
    Open();
    HDC dc = CreateDCA(nullptr, "PDF", nullptr, nullptr);
    ASSERT_NE(nullptr, dc);
    RECT margins, target;
    UnprintableBorders(dc, &margins);
    PrintTargetRect(dc, &margins, &target);
    FitRectToAspect(PrintCentre->PageSize, &target, 1);
    EXPECT_EQ(2, PrintPageDocuments(dc, &target, 2));
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    int pw = GetDeviceCaps(dc, PHYSICALWIDTH), ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
    DeleteDC(dc);
    std::string out = OutFolder();
    CreateDirectoryA(out.c_str(), nullptr);
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(SaveDib((out + "\\page.bmp").c_str(), page));
    FreePtr(&page);
    std::ofstream t(out + "\\target.txt");
    // where the page lies on the sheet, in device pixels from the sheet's corner
    t << pw << " " << ph << " " << target.left + ox << " " << target.top + oy << " " << target.right + ox
      << " " << target.bottom + oy << "\n";
}

TEST_F(PrintTest, TheWholeJobRunsThroughItsDialogsAndRemembersThePaper)
{
    Open();
    std::atomic<bool> done{ false };
    std::vector<std::string> seen;
    std::thread answer([&] {
        while (!done) {
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 300);
            if (!box || !IsWindowVisible(box))
                continue;
            std::string caption = testkit::WindowText(box);
            if (caption == pctest::Sjis("印刷中"))
                continue; // the cancel box
            seen.push_back(caption);
            Sleep(300);
            testkit::PressButton(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
            Sleep(500);
        }
    });
    int result = PrintPrintCentrePages(PrintCentre->FrameWindow);
    done = true;
    answer.join();
    EXPECT_EQ(1, result);
    EXPECT_GE(seen.size(), 2u); // page set-up and print dialog
    EXPECT_STREQ("PDF", PrintCentre->PrinterName);
    EXPECT_NE(-1, ReadProfileInt("pcprnt", "paper", -1, ProgramState.ProfilePath));
    EXPECT_TRUE(IsWindowEnabled(PrintCentre->FrameWindow));
}

} // namespace
