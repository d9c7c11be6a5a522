// The address side for real under Xvfb: the print centre in its post-card mode with its print list,
// the card drawn in vertical writing over its background, the card-type buttons, and the address
// dialog editing a recipient, looking an address up by postal code and adding the card to the list.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "AddressIds.h"
#include "BalloonHelp.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

using pctest::Sjis;

namespace {

// The record starts zeroed, so fields not passed in, such as telephone and honorific, are zero in
// the files written from it. lstrcpynA cuts a text that is too long and still ends it with a null.
AddressRecord Person(const std::string& name, const char* postal1, const char* postal2,
                     const std::string& address)
{
    AddressRecord r = {};
    lstrcpynA(r.name, name.c_str(), sizeof(r.name));
    lstrcpynA(r.postal1, postal1, sizeof(r.postal1));
    lstrcpynA(r.postal2, postal2, sizeof(r.postal2));
    lstrcpynA(r.address, address.c_str(), sizeof(r.address));
    return r;
}

// The length is given explicitly because the records contain null bytes, at which a plain C string
// would end.
std::string Bytes(const void* p, size_t n)
{
    return std::string((const char*)p, n);
}

struct AddressWindowTest : ::testing::Test {
    std::string folder;
    // These cards are both the source of the files on disk and the values the tests compare with.
    AddressCardEntry cards[2] = {};
    void SetUp() override
    {
        // The scratch folder comes first because all data files go into it, and they have to be
        // there before a test calls Open().
        folder = pctest::UseScratchProgram("pc_address_window");
        cards[0].recipient =
            Person(Sjis("山田 太郎\r\n花子"), "100", "0001", Sjis("東京都千代田区\r\n千代田一丁目一番"));
        cards[0].sender = Person(Sjis("鈴木 一郎"), "530", "0001", Sjis("大阪府大阪市北区梅田三丁目"));
        lstrcpyA(cards[0].sender.telephone, "06-1234-5678");
        cards[1].recipient = Person(Sjis("佐藤 次郎"), "060", "0001", Sjis("北海道札幌市中央区"));
        cards[1].recipient.honorific = 5; // 先生
        cards[1].sender = cards[0].sender;
        // The header is 32 bytes: 20 of text, a four-byte 2 matching the two cards, and 8 zeros.
        // The explicit length 4 keeps the nulls after \x02, which would otherwise end the string.
        std::string list = "zelmioatenalistfile " + std::string("\x02\0\0\0", 4) + std::string(8, '\0') +
                           Bytes(cards, sizeof(cards));
        testkit::WriteFileBytes(folder + "\\DEFAULT.ZAL", list);
        // Each address book is a plain row of 512-byte records without a header, so record n
        // starts at n * 512.
        testkit::WriteFileBytes(folder + "\\ATNDB1.DAT",
                                Bytes(&cards[0].recipient, 512) + Bytes(&cards[1].recipient, 512));
        testkit::WriteFileBytes(folder + "\\ATNDB2.DAT", Bytes(&cards[0].sender, 512));
        // A line is seven digits, a space and the address. The dialog test looks up the second
        // line by typing 123 and 4567.
        testkit::WriteFileBytes(folder + "\\YUBIN.DAT", "1000001 " + Sjis("東京都千代田区千代田") +
                                                            "\r\n1234567 " +
                                                            Sjis("神奈川県横浜市西区みなとみらい") + "\r\n");
    }
    void TearDown() override
    {
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
    }
    // Called by each test and not by SetUp, so a test can first replace one of the data files. It
    // returns void because gtest's ASSERT macros need that.
    void Open()
    {
        ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 6));
        testkit::PumpMessages(500);
    }
    HWND ListBox() { return PrintCentre->AddressSide.PrintListBox; }
    void Shot(const char* name)
    {
        // RDW_UPDATENOW paints the frame and its children before the call returns, so the picture
        // shows the present state and not one from before the last change.
        RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::PumpMessages(200);
        void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
        ASSERT_NE(nullptr, shot);
        pctest::SavePng(shot, name);
        FreePtr(&shot);
    }
};

// Share of dark pixels inside a box of the card (thousandths) on a page picture.
double InkIn(const void* dib, const RECT& box)
{
    // The box edges are thousandths of the page, while the result is a share from 0 to 1. On a
    // page 600 pixels wide, a left edge of 346 becomes 600 * 346 / 1000 = 207. A negative biHeight
    // marks a DIB stored top-down, so its sign is dropped.
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    int W = h->biWidth, H = h->biHeight > 0 ? h->biHeight : -h->biHeight;
    int l = W * box.left / 1000, t = H * box.top / 1000, r = W * box.right / 1000, b = H * box.bottom / 1000;
    int dark = 0, all = 0;
    // Every second pixel in both directions is enough for a share and takes about a quarter of the
    // reads.
    for (int y = t; y < b; y += 2)
        for (int x = l; x < r; x += 2) {
            COLORREF c = pctest::PixelOf(dib, x, y);
            // The three channels together must stay below 200 of 765. Black writing counts; pure
            // red, with 255, does not, so coloured print on the background adds no ink.
            dark += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
            all++;
        }
    // A box too small to hold a sample gives 0 and avoids a division by zero.
    return all ? (double)dark / all : 0;
}

TEST_F(AddressWindowTest, TheCardModeShowsTheDefaultListAndDrawsTheSelectedCard)
{
    Open();
    ASSERT_NE(nullptr, ListBox());
    EXPECT_TRUE(IsWindowVisible(ListBox()));
    EXPECT_EQ(2, (int)SendMessageA(ListBox(), LB_GETCOUNT, 0, 0));
    EXPECT_EQ(0, (int)SendMessageA(ListBox(), LB_GETCURSEL, 0, 0));
    char line[256];
    SendMessageA(ListBox(), LB_GETTEXT, 0, (LPARAM)line);
    // Position 0 means the line starts with the name. The line break stored between the two names
    // appears in the list as a Japanese comma.
    EXPECT_EQ(0u, std::string(line).find(Sjis("山田 太郎、花子")));
    // Nothing has been clicked yet: opening alone has to load the first list entry into the card
    // shown.
    EXPECT_STREQ(cards[0].recipient.name, PrintCentre->CurrentAddress.recipient.name);
    // The loop relies on the ids of these buttons being consecutive, and on Buttons being indexed
    // from PC_BUTTON_FIRST.
    for (int id = IDC_PC_ATENA_DATA; id <= IDC_PC_ATENA_LOAD_LIST; id++)
        EXPECT_TRUE(IsWindowVisible(PrintCentre->Buttons[id - PC_BUTTON_FIRST].window)) << id;
    // the list box sits below its caption, between the grid's edges
    RECT box;
    GetWindowRect(ListBox(), &box);
    // GetWindowRect answers in screen coordinates, while the caption and page rectangles belong to
    // the frame's client area. A RECT is mapped as its two corner points.
    MapWindowPoints(nullptr, PrintCentre->FrameWindow, (POINT*)&box, 2);
    EXPECT_LT(PrintCentre->AddressSide.ListLabelRect.bottom, box.top);
    EXPECT_LT(box.right, PrintCentre->PageRect.left);
    Shot("pc_address_frame");

    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    pctest::SavePng(page, "pc_address_page_newyear");
    // The boxes depend on the card type; 0 is the type shown after opening, and the post-card
    // check further down takes its box from layout 1. A limit of 0.02 asks for more than 2 percent
    // dark samples.
    const RECT* layout = AddressCardLayout(0);
    EXPECT_GT(InkIn(page, layout[7]), 0.02);  // address columns
    EXPECT_GT(InkIn(page, layout[8]), 0.02);  // name columns
    EXPECT_GT(InkIn(page, layout[0]), 0.02);  // recipient digit 1 in its box
    EXPECT_GT(InkIn(page, layout[10]), 0.02); // the sender's digits in the printed boxes
    EXPECT_GT(InkIn(page, layout[18]), 0.01); // sender block
    RECT blank = { 346, 850, 660, 990 };      // below the name: nothing written there
    // The limit is above zero so that a few dark specks of the background are tolerated.
    EXPECT_LT(InkIn(page, blank), 0.005);
    FreePtr(&page);

    // choosing the second line shows its card; the post-card button changes the background
    SendMessageA(ListBox(), LB_SETCURSEL, 1, 0);
    // LB_SETCURSEL sends no notification to the parent, so the selection change a user's click
    // would cause is sent by hand.
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, MAKEWPARAM(IDC_PC_PRINT_LIST, LBN_SELCHANGE),
                 (LPARAM)ListBox());
    EXPECT_STREQ(cards[1].recipient.name, PrintCentre->CurrentAddress.recipient.name);
    // The high word of wParam is 0, which is BN_CLICKED, so this equals a click on the button.
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_ATENA_POSTCARD, 0);
    EXPECT_EQ(1, PrintCentre->AddressSide.AtenaConfig.cardType);
    page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    pctest::SavePng(page, "pc_address_page_postcard");
    EXPECT_GT(InkIn(page, AddressCardLayout(1)[11]), 0.02); // the sender's digits after the postal mark
    FreePtr(&page);
    Shot("pc_address_postcard");

    // closing by the close button keeps the list for the next time
    testkit::WriteFileBytes(folder + "\\DEFAULT.ZAL", "");
    // The list file was emptied just before, so the size checked below can only come from a save
    // during closing.
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_CANCEL, 0);
    ClosePrintCentre();
    // The 32-byte header plus two cards of 1024 bytes, each a recipient and a sender of 512.
    EXPECT_EQ(32u + 2048u, testkit::ReadFileBytes(folder + "\\DEFAULT.ZAL").size());
}

struct DialogRun {
    std::atomic<HWND> dialog{ nullptr };
    std::string shot;
};

// Carries the wanted id into the enumeration and the window found back out; found stays null when
// nothing matches.
struct FindChild {
    int id;
    HWND found;
};

BOOL CALLBACK FindVisibleChild(HWND w, LPARAM lp)
{
    FindChild* f = (FindChild*)lp;
    // IsWindowVisible also takes the parents into account, so controls on a hidden tab page are
    // skipped. Returning FALSE ends the enumeration at the first match.
    if (GetDlgCtrlID(w) == f->id && IsWindowVisible(w)) {
        f->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND FindChildById(HWND parent, int id)
{
    FindChild f = { id, nullptr };
    // EnumChildWindows visits descendants at every depth. GetDlgItem would see only direct
    // children and miss controls that sit on a page inside the dialog.
    EnumChildWindows(parent, FindVisibleChild, (LPARAM)&f);
    return f.found;
}

TEST_F(AddressWindowTest, TheAddressDialogEditsLooksUpAndAddsTheCardWithTheLastKeystroke)
{
    Open();
    std::atomic<bool> done{ false };
    std::string caption, counter, typedName = Sjis("高橋 三郎");
    // The command that opens the dialog does not return until the dialog closes, so a second
    // thread plays the user. It must be running before that command is sent.
    std::thread user([&] {
        HWND d = nullptr;
        for (int i = 0; i < 200 && !d; i++) {
            HWND w = testkit::WaitForMessageBox(GetCurrentProcessId(), 100);
            // A window counts as the address dialog only if it holds the tab control, so another
            // box that appears first is passed over.
            if (w && FindChildById(w, IDC_ATENA_TAB))
                d = w;
        }
        if (!d) {
            done = true;
            return;
        }
        caption = testkit::WindowText(d);
        Sleep(300);
        counter = testkit::WindowText(FindChildById(d, IDC_TO_COUNTER));
        // a new record, typed in full-width digits, looked up after the edits settle
        PostMessageA(GetParent(FindChildById(d, IDC_TO_ADD)), WM_COMMAND, MAKEWPARAM(IDC_TO_ADD, BN_CLICKED),
                     (LPARAM)FindChildById(d, IDC_TO_ADD));
        Sleep(300);
        // These bytes are the full-width digits in Shift-JIS; the record is expected to hold them
        // as the plain "123".
        SendMessageA(FindChildById(d, IDC_TO_POSTAL1), WM_SETTEXT, 0, (LPARAM) "\x82\x50\x82\x51\x82\x52");
        SendMessageA(FindChildById(d, IDC_TO_POSTAL2), WM_SETTEXT, 0, (LPARAM) "4567");
        HWND lookup = FindChildById(d, IDC_ADDR_LOOKUP);
        // The command goes to the button's parent, which need not be the dialog itself, and is
        // posted so that this thread does not wait for the handler.
        PostMessageA(GetParent(lookup), WM_COMMAND, MAKEWPARAM(IDC_ADDR_LOOKUP, BN_CLICKED), (LPARAM)lookup);
        Sleep(1800);
        // typed (a multi-line edit tells no change for WM_SETTEXT)
        HWND name = FindChildById(d, IDC_TO_NAME);
        // From 0 to -1 selects the whole text, so the next message replaces whatever the field
        // holds.
        SendMessageA(name, EM_SETSEL, 0, -1);
        SendMessageA(name, EM_REPLACESEL, TRUE, (LPARAM)typedName.c_str());
        // The text typed a moment ago has to reach the card even though no pause lets the field
        // settle. The dialog stays open after IDOK, which is why it can still be pictured and is
        // closed by IDCANCEL below.
        PostMessageA(d, WM_COMMAND, IDOK, 0); // at once, before the edit settles
        Sleep(500);
        void* shot = DibFromWindow(d, 1);
        if (shot) {
            pctest::SavePng(shot, "pc_address_dialog");
            FreePtr(&shot);
        }
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        done = true;
    });
    // The dialog's own message loop runs inside this call and answers the messages the other
    // thread sends. Joining first would wait forever, because the dialog would never open.
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_ATENA_DATA, 0);
    user.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(Sjis("はがき宛名印刷のデータ管理"), caption);
    EXPECT_EQ("1/2", counter);
    // Two entries came from DEFAULT.ZAL, so the added card is the third, at index 2.
    ASSERT_EQ(3, PrintCentre->PrintListCount);
    const AddressRecord& added = PrintCentre->PrintList[2].recipient;
    EXPECT_EQ(typedName, added.name);
    EXPECT_STREQ("123", added.postal1);
    EXPECT_STREQ("4567", added.postal2);
    EXPECT_EQ(Sjis("神奈川県横浜市西区みなとみらい"), added.address);
    // Only the recipient was new; the sender is the one record of the sender book.
    EXPECT_STREQ(cards[0].sender.name, PrintCentre->PrintList[2].sender.name);
    EXPECT_EQ(3, PrintCentre->AddressSide.Recipients.count);
    // the dialog closed on the new line, which is now the card shown
    EXPECT_EQ(2, (int)SendMessageA(ListBox(), LB_GETCURSEL, 0, 0));
    EXPECT_EQ(typedName, PrintCentre->CurrentAddress.recipient.name);
    Shot("pc_address_after_dialog");
    // The test closes the centre itself, before the fixture would, because it reads the address
    // book as it stands after closing.
    DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    std::string book = testkit::ReadFileBytes(folder + "\\ATNDB1.DAT");
    ASSERT_EQ(3u * 512u, book.size());
    // The new record is the third, at 2 * 512 = 1024. The comparison ends at the first null, so it
    // covers just the name at the start of the record.
    EXPECT_EQ(typedName, book.c_str() + 1024);
}

TEST_F(AddressWindowTest, TheDialogStepsThroughRecordsAndClampsTheShifts)
{
    std::string book;
    // Twelve records, R0 to R11, replace the two from SetUp, so that a step of ten can both
    // succeed and run into the end. The file is written before Open() so that the centre starts
    // with it.
    for (int i = 0; i < 12; i++) {
        AddressRecord r = Person("R" + std::to_string(i), "", "", "");
        book += Bytes(&r, sizeof(r));
    }
    testkit::WriteFileBytes(folder + "\\ATNDB1.DAT", book);
    Open();
    std::vector<std::string> counters;
    std::string shiftShown, searchedName, searchedCounter, searchCaption = Sjis("宛先データの検索");
    std::thread user([&] {
        HWND d = nullptr;
        for (int i = 0; i < 200 && !d; i++) {
            HWND w = testkit::WaitForMessageBox(GetCurrentProcessId(), 100);
            if (w && FindChildById(w, IDC_ATENA_TAB))
                d = w;
        }
        if (!d)
            return;
        Sleep(300);
        // From 1 the steps give 11, then 12 because 21 is beyond the end, then 11, then 1, and 1
        // again because the step would go below the start.
        for (int id : { IDC_TO_NEXT10, IDC_TO_NEXT10, IDC_TO_PREV, IDC_TO_PREV10, IDC_TO_PREV10 }) {
            HWND b = FindChildById(d, id);
            // Sent and not posted, so the handler has finished when the counter is read on the
            // next line.
            SendMessageA(GetParent(b), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
            counters.push_back(testkit::WindowText(FindChildById(d, IDC_TO_COUNTER)));
        }
        // the search order asks for a text and puts the matching records first
        HWND sort = FindChildById(d, IDC_TO_SORT);
        SendMessageA(sort, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL does not notify the parent, so the change is reported by hand. It is posted
        // because the handler opens the search dialog; a sent message would block this thread,
        // which has to fill that dialog in.
        PostMessageA(GetParent(sort), WM_COMMAND, MAKEWPARAM(IDC_TO_SORT, CBN_SELCHANGE), (LPARAM)sort);
        HWND search = nullptr;
        // Up to 100 tries with 50 ms between them, about five seconds; the pause is in the loop's
        // step.
        for (int i = 0; i < 100 && !search; i++, Sleep(50))
            search = FindWindowA("#32770", searchCaption.c_str());
        if (search) {
            SendMessageA(GetDlgItem(search, IDC_ADDR_SEARCH_TEXT), WM_SETTEXT, 0, (LPARAM) "R1");
            PostMessageA(search, WM_COMMAND, IDOK, 0);
            // The result is read only after the search dialog has gone, with a short pause for the
            // main dialog to show the new order.
            for (int i = 0; i < 100 && IsWindow(search); i++)
                Sleep(50);
            Sleep(200);
        }
        searchedName = testkit::WindowText(FindChildById(d, IDC_TO_NAME));
        searchedCounter = testkit::WindowText(FindChildById(d, IDC_TO_COUNTER));
        // the settings page: a typed shift beyond 50 mm is corrected, the arrows step by 1 mm
        HWND tab = FindChildById(d, IDC_ATENA_TAB);
        SendMessageA(tab, TCM_SETCURSEL, 2, 0);
        // TCM_SETCURSEL moves the tab without telling the dialog, so the notification that
        // switches the page is built here. The structure lives on this thread's stack, which is
        // fine because SendMessageA returns only after it has been handled.
        NMHDR n = { tab, IDC_ATENA_TAB, (UINT)TCN_SELCHANGE };
        SendMessageA(d, WM_NOTIFY, IDC_ATENA_TAB, (LPARAM)&n);
        Sleep(200);
        HWND edit = FindChildById(d, IDC_SET_TO_H);
        SendMessageA(edit, WM_SETTEXT, 0, (LPARAM) "60");
        // Read before the arrows are used, so it shows the correction of the typed 60 to 50 and
        // nothing else.
        shiftShown = testkit::WindowText(edit);
        HWND bar = FindChildById(d, IDC_SET_TO_H_SCROLL);
        // At the limit of 50 the step up changes nothing; the two steps down then lead to 49 and
        // 48, the value checked at the end.
        SendMessageA(GetParent(bar), WM_VSCROLL, SB_LINEUP, (LPARAM)bar);
        SendMessageA(GetParent(bar), WM_VSCROLL, SB_LINEDOWN, (LPARAM)bar);
        SendMessageA(GetParent(bar), WM_VSCROLL, SB_PAGEDOWN, (LPARAM)bar);
        Sleep(200);
        void* shot = DibFromWindow(d, 1);
        if (shot) {
            pctest::SavePng(shot, "pc_address_settings");
            FreePtr(&shot);
        }
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_ATENA_DATA, 0);
    user.join();
    EXPECT_EQ(std::vector<std::string>({ "11/12", "12/12", "11/12", "1/12", "1/12" }), counters);
    EXPECT_EQ("R1", searchedName);
    // The search reorders the records and hides none, so the total stays 12.
    EXPECT_EQ("1/12", searchedCounter);
    const AddressTable& t = PrintCentre->AddressSide.Recipients;
    EXPECT_EQ(1, t.sortOrder);
    // R1, R10 and R11 contain the text and come first in their old order, followed by the others
    // from R0 on. The order holds record indexes; the records themselves are not moved.
    EXPECT_EQ(std::vector<int>({ 1, 10, 11, 0, 2 }), std::vector<int>(t.order, t.order + 5));
    EXPECT_EQ("50", shiftShown);
    EXPECT_EQ(48, PrintCentre->AddressSide.AtenaConfig.recipientShiftX);
    // The vertical shift was never touched and must not follow the horizontal one.
    EXPECT_EQ(0, PrintCentre->AddressSide.AtenaConfig.recipientShiftY);
}

// A top-level dialog of this process with the caption.
HWND WaitForDialog(const std::string& caption, int timeoutMs)
{
    HWND w = nullptr;
    for (int waited = 0; !w && waited < timeoutMs; waited += 50, Sleep(50))
        w = FindWindowA("#32770", caption.c_str());
    return w;
}

TEST_F(AddressWindowTest, CsvColumnsAreMappedInTheImportDialogAndAppended)
{
    std::string csv = folder + "\\friends.csv";
    // One postal code has a hyphen and the other has none; both are expected to split into three
    // and four digits.
    testkit::WriteFileBytes(
        csv,
        Sjis("名前,郵便番号,住所\r\n伊藤 四郎,150-0001,東京都渋谷区\r\n渡辺 五郎,9800001,宮城県仙台市\r\n"));
    Open();
    int listed = 0;
    std::string label;
    std::thread user([&] {
        HWND d = nullptr;
        for (int i = 0; i < 200 && !d; i++) {
            HWND w = testkit::WaitForMessageBox(GetCurrentProcessId(), 100);
            if (w && FindChildById(w, IDC_ATENA_TAB))
                d = w;
        }
        if (!d)
            return;
        HWND tab = FindChildById(d, IDC_ATENA_TAB);
        SendMessageA(tab, TCM_SETCURSEL, 3, 0);
        NMHDR n = { tab, IDC_ATENA_TAB, (UINT)TCN_SELCHANGE };
        SendMessageA(d, WM_NOTIFY, IDC_ATENA_TAB, (LPARAM)&n);
        Sleep(200);
        HWND import = FindChildById(d, IDC_CSV_IMPORT_TO);
        // Posted because the handler opens the file dialog, which this thread has to serve next.
        PostMessageA(GetParent(import), WM_COMMAND, MAKEWPARAM(IDC_CSV_IMPORT_TO, BN_CLICKED),
                     (LPARAM)import);
        HWND open = WaitForDialog(Sjis("CSVファイルを読み込み"), 10000);
        if (open) {
            Sleep(500);
            HWND name = FindChildById(open, 0x47c);
            // The second id is tried only when no visible control has the first.
            if (!name)
                name = FindChildById(open, 0x480);
            // The full path makes the choice independent of the folder the file dialog opens in.
            SendMessageA(name, WM_SETTEXT, 0, (LPARAM)csv.c_str());
            PostMessageA(open, WM_COMMAND, IDOK, 0);
        }
        HWND map = WaitForDialog(Sjis("CSVファイルの取り込み"), 10000);
        if (map) {
            // A combo index equals the column number counted from 1: name from column 1, postal
            // code from 2, address from 3. The address comes last because the list and label read
            // below show the column picked last.
            const struct {
                int combo, index;
            } picks[] = { { IDC_IMPORT_COMBO_FIRST, 1 },
                          { IDC_IMPORT_COMBO_FIRST + 3, 2 },
                          { IDC_IMPORT_COMBO_FIRST + 4, 3 } };
            for (const auto& p : picks) {
                HWND combo = GetDlgItem(map, p.combo);
                SendMessageA(combo, CB_SETCURSEL, p.index, 0);
                SendMessageA(map, WM_COMMAND, MAKEWPARAM(p.combo, CBN_SELCHANGE), (LPARAM)combo);
            }
            // List and label have to be read before IDOK, which closes this dialog.
            listed = (int)SendDlgItemMessageA(map, IDC_IMPORT_LIST, LB_GETCOUNT, 0, 0);
            label = testkit::WindowText(GetDlgItem(map, IDC_IMPORT_LABEL));
            RedrawWindow(map, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            Sleep(500);
            void* shot = DibFromWindow(map, 1);
            if (shot) {
                pctest::SavePng(shot, "pc_address_csv_import");
                FreePtr(&shot);
            }
            PostMessageA(map, WM_COMMAND, IDOK, 0);
            // The import dialog has to be gone before the address dialog beneath it is told to
            // close.
            for (int i = 0; i < 100 && IsWindow(map); i++)
                Sleep(50);
        }
        // Posted even when one of the inner dialogs never appeared; without it the main thread
        // would stay inside the command that opened the address dialog.
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    });
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_ATENA_DATA, 0);
    user.join();
    EXPECT_EQ(3, listed); // the address column of every line, the title line included
    EXPECT_EQ(Sjis("CSVの 3 列目のデータ"), label);
    const AddressTable& t = PrintCentre->AddressSide.Recipients;
    ASSERT_EQ(4, t.count); // the two of the book and the two lines; the title line has no postal code
    // Imported records are appended after the two from the book, in the order of the CSV lines.
    EXPECT_EQ(Sjis("伊藤 四郎"), t.records[2].name);
    EXPECT_STREQ("150", t.records[2].postal1);
    EXPECT_STREQ("0001", t.records[2].postal2);
    EXPECT_EQ(Sjis("宮城県仙台市"), t.records[3].address);
    EXPECT_STREQ("980", t.records[3].postal1);
}

// The address side's buttons name what they do in their tips.
TEST_F(AddressWindowTest, TheAddressButtonsTipsNameWhatTheyDo)
{
    Open();
    struct Case {
        int id;
        const char* text;
    } cases[] = {
        { IDC_PC_ATENA_DATA, "データを入力" },
        { IDC_PC_ATENA_NEW_YEAR, "年賀状に印刷" },
        { IDC_PC_ATENA_POSTCARD, "はがきに印刷" },
        { IDC_PC_ATENA_DELETE, "印刷リストから選択項目を削除" },
        { IDC_PC_ATENA_CLEAR, "印刷リストから全ての項目を削除" },
        { IDC_PC_ATENA_SAVE_LIST, "印刷リストを保存" },
        { IDC_PC_ATENA_LOAD_LIST, "印刷リストを読み込む" },
    };
    for (const Case& c : cases) {
        // The text is cleared for each button, so one left by the previous button cannot pass for
        // this one's.
        ClearBalloonTipText();
        HWND button = GetDlgItem(PrintCentre->FrameWindow, c.id);
        ASSERT_NE(nullptr, button) << c.id;
        // This call has to come before the next check, since it puts the button's text into value
        // 0.
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetPrintCentreButtonTipText(button)) << c.id;
        EXPECT_EQ(Sjis(c.text), GetBalloonTipValue(0)) << c.id;
    }
}

} // namespace
