// The sample strip for real under Xvfb: the sets listed from the shipped samples, frames laid
// behind the page (turning it, replacing the frame before), clip art on top at a quarter page.
#include "SampleStrip.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Drives the sample strip through window messages and checks what lands on the page. The fixture
// works in a scratch folder and with the global PrintCentre, which OpenPrintCentre has to fill
// before the helpers are called; TearDown closes it again. Two tests open the real window, one
// with a picture and one in viewer mode. The table test at the end has no fixture: for each case
// it lays out a folder tree, builds a bare page state and a plain frame window, calls
// CreateSampleStrip directly and compares the sets and thumbnails with the table.
struct SampleStripTest : ::testing::Test {
    std::string folder;
    void SetUp() override { folder = pctest::UseScratchProgram("pc_samples"); }
    void TearDown() override
    {
        // A test may stop at a failed assertion before the window is open, so both pointers are
        // tested. The frame handle is read out of PrintCentre, so the window has to go before
        // ClosePrintCentre.
        if (PrintCentre) {
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
        ProgramState.PrintCentreRunning = 0;
    }
    // Walks the strip's child windows and keeps those FindSampleThumb knows, so other children are
    // passed over. The list is built anew on each call and therefore follows the set that Choose
    // loaded last.
    std::vector<SampleThumb*> Thumbs()
    {
        std::vector<SampleThumb*> out;
        for (HWND c = GetWindow(PrintCentre->SampleStrip, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            SampleThumb* t;
            if (FindSampleThumb(c, &t))
                out.push_back(t);
        }
        return out;
    }
    // Compares only the first characters, so callers can leave off the end of the file name. The
    // first match in window order wins; null means that the loaded set has no such sample.
    SampleThumb* Named(const char* prefix)
    {
        for (SampleThumb* t : Thumbs())
            if (!strncmp(t->fileName, prefix, strlen(prefix)))
                return t;
        return nullptr;
    }
    void Choose(int set)
    {
        SendMessageA(PrintCentre->SampleSetList, CB_SETCURSEL, set, 0);
        // CB_SETCURSEL changes the selection without telling the parent. The CBN_SELCHANGE a
        // user's click would cause is therefore sent by hand, or the thumbnails would stay those
        // of the old set.
        SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, MAKEWPARAM(IDC_PC_SAMPLE_SETS, CBN_SELCHANGE),
                     (LPARAM)PrintCentre->SampleSetList);
        testkit::PumpMessages(200);
    }
    int Frames()
    {
        int n = 0;
        // Adds the frame flags up, which gives the number of frames as long as each flag is 0 or
        // 1.
        for (int i = 0; i < PrintCentre->PictureCount; i++)
            n += PrintCentre->Pictures[i].rec.frame;
        return n;
    }
};

TEST_F(SampleStripTest, SetsAreListedAndSamplesGoOnThePage)
{
    // Higher than wide, 300 by 400, so that the page starts upright and the landscape frame below
    // has something to turn.
    std::string picture = pctest::WritePicture(folder, "photo.bmp", 300, 400);
    ASSERT_EQ(1, OpenPrintCentre(nullptr, picture.c_str(), nullptr, 0));
    testkit::PumpMessages(500);
    ASSERT_NE(nullptr, PrintCentre->SampleStrip);
    EXPECT_TRUE(IsWindowVisible(PrintCentre->SampleStrip));
    HWND list = PrintCentre->SampleSetList;
    ASSERT_EQ(3, (int)SendMessageA(list, CB_GETCOUNT, 0, 0));
    char line[256];
    SendMessageA(list, CB_GETLBTEXT, 0, (LPARAM)line);
    EXPECT_EQ(pctest::Sjis("[フレーム] シンプルなフレーム"), line);
    SendMessageA(list, CB_GETLBTEXT, 2, (LPARAM)line);
    EXPECT_EQ(pctest::Sjis("[クリップアート] かたち"), line);
    EXPECT_EQ(4u, Thumbs().size());
    void* shot = DibFromWindow(PrintCentre->FrameWindow, 0);
    pctest::SavePng(shot, "pc_sample_strip");
    FreePtr(&shot);

    // a landscape frame on a portrait page turns it and lies behind the picture over the page
    ASSERT_NE(nullptr, Named("f_white_landscape"));
    // The click goes straight to the thumbnail's own window, so the point (49, 49) counts from
    // that window's corner and the real pointer plays no part.
    SendMessageA(Named("f_white_landscape")->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(49, 49));
    testkit::PumpMessages(300);
    EXPECT_EQ(1, PrintCentre->Orientation);
    ASSERT_GE(PrintCentre->PictureCount, 2);
    EXPECT_EQ(1, PrintCentre->Pictures[0].rec.frame);
    RECT r = PrintCentre->Pictures[0].rec.rect;
    EXPECT_LE(r.left, 10);
    EXPECT_GE(r.right, 990);
    // a second frame replaces the first
    SendMessageA(Named("f_dots_landscape")->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(49, 49));
    testkit::PumpMessages(200);
    EXPECT_EQ(1, Frames());
    EXPECT_EQ(1, PrintCentre->Pictures[0].rec.frame);

    // clip art goes on top, a quarter of the page, with its key colour
    Choose(2);
    EXPECT_EQ(4u, Thumbs().size());
    // The count before the click is also the index of the picture it adds: with 2 pictures before,
    // the count must become 3 and the clip art is Pictures[2], the topmost.
    int before = PrintCentre->PictureCount;
    SendMessageA(Named("c_star")->window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(49, 49));
    testkit::PumpMessages(200);
    ASSERT_EQ(before + 1, PrintCentre->PictureCount);
    const PrintPictureRecord& top = PrintCentre->Pictures[before].rec;
    EXPECT_EQ(0, top.frame);
    EXPECT_NE(-1, top.transparent);
    // The page is 1000 units high when it lies on its side, so a quarter is 250 and heights from
    // 245 to 255 pass.
    EXPECT_NEAR(250, top.rect.bottom - top.rect.top,
                5); // a square sample on a landscape page: a quarter of its height
    Choose(2);      // the loaded set again: nothing changes
    EXPECT_EQ(4u, Thumbs().size());
    // RDW_UPDATENOW has the window and its children painted before the call returns, so the
    // picture taken below shows the new clip art.
    RedrawWindow(PrintCentre->FrameWindow, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    testkit::PumpMessages(200);
    shot = DibFromWindow(PrintCentre->FrameWindow, 0);
    pctest::SavePng(shot, "pc_sample_frame_and_clipart");
    FreePtr(&shot);

    // the strip goes in calendar mode and comes back
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_CALENDAR, 0);
    testkit::PumpMessages(200);
    EXPECT_FALSE(IsWindowVisible(PrintCentre->SampleStrip));
    SendMessageA(PrintCentre->FrameWindow, WM_COMMAND, IDC_PC_PICTURE_MODE, 0);
    testkit::PumpMessages(200);
    EXPECT_TRUE(IsWindowVisible(PrintCentre->SampleStrip));
}

TEST_F(SampleStripTest, ViewerModeHasNoStrip)
{
    // Has to be set before OpenPrintCentre, which decides there whether to make a strip. It is
    // global state, so it is put back at the end for the tests that follow in the same process.
    ProgramState.ViewerMode = 1;
    ASSERT_EQ(1, OpenPrintCentre(nullptr, nullptr, nullptr, 0));
    testkit::PumpMessages(300);
    EXPECT_EQ(nullptr, PrintCentre->SampleStrip);
    ProgramState.ViewerMode = 0;
}

// Set folders as a user or a broken install may leave them: name.ini keys naming files that are
// not there, unreadable and empty files, a name too long for the record, a gap in the numbers.
struct SampleFile {
    const char* name;
    const char* kind; // "picture", "garbage", "empty"
};
// One row of the table below. Files and name.ini are written to folder "0" whatever the list of
// folders says, so a row that has either must also name "0" among its folders.
struct SampleSetCase {
    const char* label;
    std::vector<std::string> folders;         // made under PCFXPUSH
    std::vector<SampleFile> files;            // in the first folder
    const char* nameIni;                      // the first folder's name.ini, null for none
    int strip;                                // CreateSampleStrip's answer
    int sets, thumbs;                         // listed sets, thumbnails of the first set
};

// CREATE_ALWAYS replaces a file of the same name, and no bytes give a file of length 0. The folder
// must exist, since CreateFileA makes none.
static void WriteBytes(const std::string& path, const std::string& bytes)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n;
    WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
    CloseHandle(f);
}

TEST(SampleStripBadInput, SetsAreListedFromTheFoldersAndUnreadableSamplesLeftOut)
{
    // 144 characters with the extension. It stands outside the table because SampleFile keeps just
    // the pointer from c_str(), which must stay valid while the cases run.
    const std::string longName = std::string(140, 'n') + ".bmp";
    // The numbers of a kind are counted up from 0 and end at the first gap: of "0", "2" and "c1"
    // just "0" is listed, as "1" and "c0" are not there. With "0" and "c0" both are listed, even
    // without a single picture in them.
    const SampleSetCase cases[] = {
        { "name.ini naming missing files", { "0" }, { { "ok.bmp", "picture" } },
          "[name]\r\n0=set\r\n1=missing.bmp\r\n2=..\\..\\gone.jpg\r\n", 1, 1, 1 },
        { "unreadable, empty and long-named files", { "0" },
          { { "ok.bmp", "picture" }, { "broken.bmp", "garbage" }, { "broken.jpg", "garbage" },
            { "empty.png", "empty" }, { longName.c_str(), "picture" } },
          "[name]\r\n0=set\r\n", 1, 1, 1 },
        { "no name.ini, a gap after set 0", { "0", "2", "c1" }, { { "ok.bmp", "picture" } }, nullptr, 1, 1, 1 },
        { "a set of nothing but name.ini", { "0", "c0" }, {}, "[name]\r\n0=empty\r\n", 1, 2, 0 },
        { "PCFXPUSH without numbered sets", { "x" }, {}, nullptr, 1, 0, 0 },
        { "no PCFXPUSH: no strip", {}, {}, nullptr, 0, 0, 0 },
    };
    // These cases call CreateSampleStrip without OpenPrintCentre, so the two window classes it
    // needs are registered here. The same structure serves for both, with another procedure and
    // name.
    WNDCLASSA wc = {};
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    wc.lpfnWndProc = SampleStripProc;
    wc.lpszClassName = "PLOV_PC_SELSI";
    RegisterClassA(&wc); // an existing class stays
    wc.lpfnWndProc = SampleThumbProc;
    wc.lpszClassName = "PLOV_PC_TN";
    RegisterClassA(&wc);
    for (const SampleSetCase& c : cases) {
        std::string folder = pctest::UseScratchProgram("pc_samples_bad");
        std::string install = folder + "\\install";
        CreateDirectoryA(install.c_str(), nullptr);
        lstrcpynA(ProgramState.InstallFolder, install.c_str(), MAX_PATH);
        std::string root = install + "\\PCFXPUSH";
        // Keeps the last two cases apart: a PCFXPUSH folder without numbered sets still gives a
        // strip, a missing one gives none.
        if (!c.folders.empty())
            CreateDirectoryA(root.c_str(), nullptr);
        for (const std::string& f : c.folders)
            CreateDirectoryA((root + "\\" + f).c_str(), nullptr);
        std::string first = root + "\\0";
        for (const SampleFile& f : c.files) {
            // As a std::string the kind is compared by its text; == on two char pointers would
            // compare addresses.
            std::string kind = f.kind;
            if (kind == "picture")
                pctest::WritePicture(first, f.name, 60, 40);
            else
                WriteBytes(first + "\\" + f.name, kind == "garbage" ? std::string(3000, '\x81') : std::string());
        }
        if (c.nameIni)
            WriteBytes(first + "\\name.ini", c.nameIni);
        // Makes the PrintCentre that the next lines write to and CreateSampleStrip works on. The
        // frame window is never shown, it just serves as parent.
        pctest::NewPageState(PCMODE_PICTURE, 600, 400);
        HWND frame = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr,
                                     GetModuleHandleA(nullptr), nullptr);
        PrintCentre->FrameWindow = frame;
        int made = CreateSampleStrip();
        EXPECT_EQ(c.strip, made) << c.label;
        int sets = PrintCentre->SampleSetList ? (int)SendMessageA(PrintCentre->SampleSetList, CB_GETCOUNT, 0, 0) : 0;
        EXPECT_EQ(c.sets, sets) << c.label;
        int thumbs = 0;
        if (PrintCentre->SampleStrip)
            for (HWND w = GetWindow(PrintCentre->SampleStrip, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
                SampleThumb* t;
                if (FindSampleThumb(w, &t)) {
                    thumbs++;
                    EXPECT_STREQ("ok.bmp", t->fileName) << c.label;
                }
            }
        EXPECT_EQ(c.thumbs, thumbs) << c.label;
        // The title comes from key 0 of name.ini. The thumbnail count tells which title to expect,
        // as the set without pictures is the one called "empty". A part of the line is enough,
        // because the list puts the kind of set in front.
        if (c.nameIni && sets) {
            char line[256] = "";
            SendMessageA(PrintCentre->SampleSetList, CB_GETLBTEXT, 0, (LPARAM)line);
            EXPECT_NE(nullptr, strstr(line, c.thumbs ? "set" : "empty")) << c.label;
        }
        // The window goes first, so that procedures called while it is destroyed still find a page
        // state. Then the install folder is set back for later tests.
        DestroyWindow(frame);
        pctest::FreePageState();
        lstrcpynA(ProgramState.InstallFolder, testkit::DistDir().c_str(), MAX_PATH);
    }
}

} // namespace
