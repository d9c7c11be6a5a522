// Mailing the page: its picture as a JPEG through the mail dialog and MAIL.DLL to the SMTP test
// peer, the temporary JPEG removed afterwards, also when the dialog is cancelled.
#include "PrintCentre.h"
#include "PrintCentreHostSetup.h"
#include "PrintCentreSupport.h"
#include "MailSending.h"
#include "MailDialogIds.h"
#include "MailPeer.h"
#include "AlbumTableStartup.h"
#include "AlbumRecord.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <string>

namespace {

bool HasChild(HWND w, int id)
{
    return GetDlgItem(w, id) != nullptr;
}

// Posted and not sent: the handler may open another modal window, and the script thread must go on
// to answer it.
void Press(HWND w, int id)
{
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(w, id));
}

// Runs a script on a thread while the test thread sits in the call under test.
struct Probe : testkit::ScriptThread {
    using ScriptThread::ScriptThread;
    // Hides the base method to turn a false result into a test failure.
    void Finish() { EXPECT_TRUE(ScriptThread::Finish()); }
};

HWND WaitForMailDialog()
{
    return testkit::WaitForOwnDialog([](HWND w) { return HasChild(w, IDC_MAIL_TO); }, 20000);
}

// The mean colour of a 16 x 16 block of a DIB.
COLORREF BlockMean(const void* dib, int x0, int y0)
{
    // Averaging 256 pixels evens out the noise of JPEG compression. The block must lie inside the
    // picture, since PixelOf does not check.
    int r = 0, g = 0, b = 0;
    for (int y = y0; y < y0 + 16; y++)
        for (int x = x0; x < x0 + 16; x++) {
            COLORREF c = pctest::PixelOf(dib, x, y);
            r += GetRValue(c);
            g += GetGValue(c);
            b += GetBValue(c);
        }
    return RGB(r / 256, g / 256, b / 256);
}

struct PageMailTest : ::testing::Test {
    std::string folder;
    void SetUp() override
    {
        folder = pctest::UseScratchProgram("pc_mail");
        if (!AlbumTable.records)
            AllocateAlbumTable();
        SetUpPrintCentreHosts();
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, MAX_PATH);
        *strrchr(exe, '\\') = 0;
        // BindMailLibrary looks in the install folder, which is the distribution at this point. It
        // is pointed at the test's own folder for the binding and then put back, because the print
        // centre takes its pack from the distribution.
        std::string install = ProgramState.InstallFolder;
        lstrcpynA(ProgramState.InstallFolder, exe, MAX_PATH); // MAIL.DLL sits beside the test
        ProgramOptions.OldMail = 0;
        // Drops a library an earlier test may have bound, so the binding starts afresh.
        FreeMailLibrary();
        ASSERT_EQ(BindMailLibrary(), 1);
        lstrcpynA(ProgramState.InstallFolder, install.c_str(), MAX_PATH);
    }
    void TearDown() override
    {
        if (PrintCentre) {
            // The frame goes first, while the state behind it still exists.
            if (PrintCentre->FrameWindow)
                DestroyWindow(PrintCentre->FrameWindow);
            ClosePrintCentre();
        }
        ProgramState.PrintCentreRunning = 0;
        FreeMailLibrary();
    }
    void Open()
    {
        std::string picture = pctest::WritePicture(folder, "page.bmp", 300, 400, 1);
        ASSERT_EQ(1, OpenPrintCentre(nullptr, picture.c_str(), nullptr, 0));
        testkit::PumpMessages(500);
    }
    // without a sender and a server the dialog would first ask for them
    void Settings(const char* sender, int port)
    {
        WritePrivateProfileStringA("smail", "send", sender, ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtp", "127.0.0.1", ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "smtpport", std::to_string(port).c_str(), ProgramState.ProfilePath);
    }
    int TemporaryJpegs()
    {
        int n = 0;
        WIN32_FIND_DATAA d;
        HANDLE h = FindFirstFileA((std::string(ProgramState.TempFolder) + "\\*.jpg").c_str(), &d);
        // A search without a match also gives an invalid handle, and that means zero files.
        if (h == INVALID_HANDLE_VALUE)
            return 0;
        do
            n++;
        while (FindNextFileA(h, &d));
        FindClose(h);
        return n;
    }
};

TEST_F(PageMailTest, ThePagePictureArrivesAsAJpegOfThePage)
{
    const int port = mailpeer::Port("real");
    ASSERT_NE(port, 0) << "SMTP peers not running";
    const char* sender = "print-page@example.jp";
    // The sender also serves as the key by which the peer's copy of the mail is found below.
    Settings(sender, port);
    Open();
    // A paper that is not white makes the later comparison notice a blank or unpainted page.
    PrintCentre->PaperColour = RGB(255, 255, 200);
    // Started before the call, which does not return while the dialog is open. The script fills in
    // the recipient, presses OK and then answers the box that follows.
    Probe probe([] {
        HWND d = WaitForMailDialog();
        if (!d)
            return;
        SendMessageA(GetDlgItem(d, IDC_MAIL_TO), WM_SETTEXT, 0, (LPARAM) "friend@example.jp");
        Press(d, IDOK);
        // The mail dialog may still be there when this wait begins, so it is excluded by its
        // recipient field.
        HWND box = testkit::WaitForOwnDialog(
            [](HWND w) { return !HasChild(w, IDC_MAIL_TO) && (HasChild(w, IDOK) || HasChild(w, IDYES)); },
            30000);
        if (box)
            Press(box, IDOK);
    });
    int result = MailPageAsPicture(PrintCentre->FrameWindow);
    probe.Finish();
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, TemporaryJpegs()) << "the page's JPEG is left behind";

    std::string got = mailpeer::WaitForReal(sender, 20000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(mailpeer::ReadFile(got + "\\envelope.txt"),
              std::string("MAIL FROM:") + sender + "\nRCPT TO:friend@example.jp\n");
    EXPECT_EQ(mailpeer::ReadFile(got + "\\attachments.txt"), "1\n");
    std::string name = mailpeer::ReadFile(got + "\\att-0.name");
    // CharLowerA lowers the last four characters in place. A shorter name is compared as it is,
    // and fails with its text shown.
    EXPECT_EQ(".jpg", name.size() >= 4 ? std::string(CharLowerA(&name[name.size() - 4])) : name);
    std::string attachment = mailpeer::ReadFile(got + "\\att-0.bin");
    void* received = DibFromMemoryImage(attachment.data(), attachment.size());
    ASSERT_NE(nullptr, received);
    // Rendered from the same state as the mailed page, so it is what the attachment has to look
    // like.
    void* page = RenderPageToDib();
    ASSERT_NE(nullptr, page);
    SIZE a = {}, b = {};
    GetDibSize(received, &a);
    GetDibSize(page, &b);
    EXPECT_EQ(b.cx, a.cx);
    EXPECT_EQ(b.cy, a.cy);
    int worst = 0;
    // Samples a block every 97 rows and 89 columns. The + 24 keeps the 16 x 16 block inside both
    // pictures with 8 pixels to spare.
    for (int y = 8; y + 24 < b.cy && y + 24 < a.cy; y += 97)
        for (int x = 8; x + 24 < b.cx && x + 24 < a.cx; x += 89) {
            COLORREF p = BlockMean(received, x, y), q = BlockMean(page, x, y);
            worst = std::max({ worst, abs(GetRValue(p) - GetRValue(q)), abs(GetGValue(p) - GetGValue(q)),
                               abs(GetBValue(p) - GetBValue(q)) });
        }
    EXPECT_LE(worst, 24) << "the mailed picture is not the page";
    FreePtr(&received);
    FreePtr(&page);
}

TEST_F(PageMailTest, ACancelledMailRemovesThePagesJpegToo)
{
    // The dialog is cancelled before anything is sent, so port 25 needs no peer; the settings are
    // there to keep the dialog from asking for them first.
    Settings("print-cancel@example.jp", 25);
    Open();
    Probe probe([] {
        HWND d = WaitForMailDialog();
        if (d)
            Press(d, IDCANCEL);
    });
    int result = MailPageAsPicture(PrintCentre->FrameWindow);
    probe.Finish();
    EXPECT_LE(result, 0);
    EXPECT_EQ(0, TemporaryJpegs());
}

} // namespace
