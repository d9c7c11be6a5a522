// The address side printed on the CARD test printer's post-card paper: one card without and one
// with a 2 mm shift of the recipient's postal code, as documents whose titles carry the token that
// compare-printed-card.py gives, so the checker finds its own PDFs among everybody's.
#include "PrintCentre.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <winspool.h>
#include <fstream>
#include <string>
#include <vector>

using pctest::Sjis;

namespace {

std::string Token()
{
    const char* t = getenv("PC_CARD_TOKEN");
    return t ? t : "manual";
}

std::string OutFolder()
{
    // Setting PC_CARD_OUT overrides the build folder; the test later creates only the last level
    // of this path, so the parent has to exist.
    const char* dir = getenv("PC_CARD_OUT");
    return dir ? dir : testkit::BuildDir() + "\\printcentre_card";
}

// A device context of CARD on its 100 x 148 mm paper.
HDC CardDc(void)
{
    // Without an output buffer the call returns the number of papers, or -1 on failure, so the
    // test below covers both a missing printer and an empty list.
    int n = DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERS, nullptr, nullptr);
    if (n <= 0)
        return nullptr;
    std::vector<WORD> codes(n);
    std::vector<POINT> sizes(n);
    // Codes and sizes come in the same order, so entry i of one list belongs to entry i of the
    // other.
    DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERS, (char*)codes.data(), nullptr);
    DeviceCapabilitiesA("CARD", "CUPS:CARD", DC_PAPERSIZE, (char*)sizes.data(), nullptr);
    int code = ChoosePaperCode(9999, codes.data(), n, sizes.data(), PCMODE_ADDRESS);
    HANDLE printer = nullptr;
    if (code <= 0 || !OpenPrinterA((char*)"CARD", &printer, nullptr))
        return nullptr;
    // Mode 0 only asks for the size. A driver may keep private data behind the public DEVMODEA, so
    // the buffer is sized by the answer and not by sizeof.
    LONG size = DocumentPropertiesA(nullptr, printer, (char*)"CARD", nullptr, nullptr, 0);
    std::vector<char> buffer(size > 0 ? size : sizeof(DEVMODEA));
    DEVMODEA* dm = (DEVMODEA*)buffer.data();
    DocumentPropertiesA(nullptr, printer, (char*)"CARD", dm, nullptr, DM_OUT_BUFFER);
    ClosePrinter(printer);
    dm->dmPaperSize = (short)code;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    // A driver reads only the members whose bits are set in dmFields. The paper has to be chosen
    // before CreateDCA, which takes the settings over; the caller deletes the returned context.
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION;
    return CreateDCA(nullptr, "CARD", nullptr, dm);
}

struct AddressPrintTest : ::testing::Test {
    void SetUp() override { pctest::UseScratchProgram("pc_card_print"); }
    void TearDown() override
    {
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
    }
};

TEST_F(AddressPrintTest, TheCardPrintsInItsBoxesAndTheShiftMovesOnlyTheRecipientsDigits)
{
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 6));
    testkit::PumpMessages(400);
    AddressCardEntry& card = PrintCentre->CurrentAddress;
    lstrcpyA(card.recipient.name, Sjis("山田 太郎").c_str());
    lstrcpyA(card.recipient.postal1, "123");
    lstrcpyA(card.recipient.postal2, "4567");
    lstrcpyA(card.recipient.address, Sjis("東京都千代田区\r\n千代田一丁目一番一号").c_str());
    lstrcpyA(card.sender.name, Sjis("鈴木 一郎").c_str());
    lstrcpyA(card.sender.postal1, "530");
    lstrcpyA(card.sender.postal2, "0001");
    lstrcpyA(card.sender.address, Sjis("大阪府大阪市北区梅田").c_str());
    HDC dc = CardDc();
    ASSERT_NE(nullptr, dc);
    int pw = GetDeviceCaps(dc, PHYSICALWIDTH), ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
    int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    // At 600 dpi a 100 mm width is 2362 pixels, and 2362 * 254 / 600 gives 999, well within the 15
    // tenths allowed. The height uses the horizontal resolution too, so both directions must have
    // the same dpi.
    EXPECT_NEAR(1000, pw * 254 / dpi, 15); // tenths of a millimetre: the 100 x 148 mm card
    EXPECT_NEAR(1480, ph * 254 / dpi, 15);
    RECT target;
    // With a printable margin of 10 pixels or more on either axis, the page is fitted by aspect
    // into the printable target. Otherwise it fills the whole physical sheet.
    if (ox >= 10 || oy >= 10) {
        RECT none = {};
        PrintTargetRect(dc, &none, &target);
        FitRectToAspect(PrintCentre->PageSize, &target, 1);
    } else {
        SetRect(&target, 0, 0, pw, ph);
    }
    // Only recipientShiftX differs between the two documents, so a difference between their pages
    // comes from the shift. Without a token from the environment the titles are zlcard_manual_0
    // and zlcard_manual_2.
    for (int shift : { 0, 2 }) {
        PrintCentre->AddressSide.AtenaConfig.recipientShiftX = shift;
        std::string title = "zlcard_" + Token() + "_" + std::to_string(shift);
        DOCINFOA di = {};
        di.cbSize = sizeof(di);
        di.lpszDocName = title.c_str();
        ASSERT_GT(StartDocA(dc, &di), 0);
        ASSERT_GT(StartPage(dc), 0);
        DrawPrintCentrePage(dc, &target, DRAW_PRINTER);
        EndPage(dc);
        EndDoc(dc);
    }
    DeleteDC(dc);
    std::string out = OutFolder();
    CreateDirectoryA(out.c_str(), nullptr);
    std::ofstream t(out + "\\target.txt");
    // Device coordinates start at the corner of the printable area, so the physical offset is
    // added to give positions from the corner of the sheet. The order is width, height, left, top,
    // right, bottom, dpi, all but the last in pixels.
    t << pw << " " << ph << " " << target.left + ox << " " << target.top + oy << " " << target.right + ox
      << " " << target.bottom + oy << " " << dpi << "\n";
}

TEST_F(AddressPrintTest, AListPrintsEachEntryAsManyTimesAsAskedAndPutsTheShownCardBack)
{
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 6));
    testkit::PumpMessages(300);
    for (const char* name : { "A", "B", "C" }) {
        lstrcpyA(PrintCentre->CurrentAddress.recipient.name, name);
        AddCurrentCardToPrintList();
    }
    // Set after the last add, so no list entry carries this name; a print run that left its last
    // entry in CurrentAddress would show "C" here.
    lstrcpyA(PrintCentre->CurrentAddress.recipient.name, "shown");
    HDC dc = CardDc();
    ASSERT_NE(nullptr, dc);
    RECT target = { 0, 0, GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT) };
    // Three entries in two copies make six documents.
    EXPECT_EQ(6, PrintAddressCardDocuments(dc, &target, 2, nullptr));
    EXPECT_STREQ("shown", PrintCentre->CurrentAddress.recipient.name);
    // without a list the card shown prints once per copy
    PrintCentre->PrintListCount = 0;
    EXPECT_EQ(1, PrintAddressCardDocuments(dc, &target, 1, nullptr));
    DeleteDC(dc);
}

} // namespace
