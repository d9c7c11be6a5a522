// The album delivery's addressing: separators, the address count against the service's limit,
// the size limit and the comment's cut, and the dialog's messages.
#include "AlbumDelivery.h"
#include "MailDialogIds.h"
#include "ProgramState.h"
#include "ServicesFixture.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <string.h>
#include <string>

namespace {

// The count and the text are separate results: "nobody" passes through as text yet counts 0, so a
// caller has to look at the count to know whether there is an address.
TEST(DeliveryAddresses, SeparatorRunsBecomeOneCommaAndAddressesAreCountedByTheirAt)
{
    const struct {
        const char* text;
        const char* normal;
        int count;
    } cases[] = {
        { "a@x.jp ;, ;b@x.jp", "a@x.jp,b@x.jp", 2 },
        { ";;a@x.jp;", "a@x.jp", 1 },
        { "a@x.jp b@x.jp c@x.jp", "a@x.jp,b@x.jp,c@x.jp", 3 },
        { "nobody", "nobody", 0 },
        { " , ", "", 0 },
    };
    for (const auto& c : cases) {
        char out[2048];
        EXPECT_EQ(NormalizeDeliveryAddresses(c.text, out, sizeof(out)), c.count) << c.text;
        EXPECT_STREQ(out, c.normal) << c.text;
    }
}

// A cover that cannot be rendered is sent as an empty path, never the name of a file not written.
TEST(DeliveryCover, ACoverNotRenderedLeavesAnEmptyPath)
{
    // The path starts filled so that a function which merely left the buffer alone would fail the
    // check below.
    char path[MAX_PATH] = "C:\\left\\from\\before.jpg";
    EXPECT_EQ(0, SaveDeliveryCover(nullptr, path));
    EXPECT_STREQ("", path);
}

TEST(DeliveryLimits, FiveMegabytesFitExactlyAndTheCommentIsCutWhole)
{
    // 5 x 1024 x 1024 is 5242880, and that size is still accepted; one byte more is not.
    EXPECT_TRUE(FitsDeliveryLimit(5242880, 5));
    EXPECT_FALSE(FitsDeliveryLimit(5242881, 5));
    // 255 + 2 bytes make 257. A cut at 256 would leave the first half of the character, so both
    // its bytes go and 255 remain.
    std::string comment(255, 'a');
    comment += "\x82\xa0"; // あ would end at byte 257
    char buffer[300];
    strcpy(buffer, comment.c_str());
    CutDeliveryComment(buffer);
    EXPECT_EQ(strlen(buffer), 255u);
    // 254 + 2 is exactly 256, so nothing is cut.
    std::string fits(254, 'a');
    fits += "\x82\xa0";
    strcpy(buffer, fits.c_str());
    CutDeliveryComment(buffer);
    EXPECT_EQ(strlen(buffer), 256u);
}

// One round of the dialog. An entry with null addresses ends the array; the answering thread fills
// box in the rounds that are refused.
struct DialogRun {
    const char* addresses;
    std::string box;
};

// Runs on its own thread because DialogBoxParamA keeps the test's thread until the dialog closes.
// The dialog is told from other windows of class #32770 by its control 14671.
DWORD WINAPI AnswerDeliveryDialog(void* p)
{
    DialogRun* runs = (DialogRun*)p;
    HWND d = nullptr;
    for (int k = 0; k < 500 && !d; k++) {
        Sleep(20);
        HWND w = nullptr;
        while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr)
            if (GetDlgItem(w, 14671) && IsWindowVisible(w))
                d = w;
    }
    if (!d)
        return 0;
    Sleep(300); // painted
    testkit::SaveScreenshot(d, "delivery-dialog");
    for (int i = 0; runs[i].addresses; i++) {
        SendMessageA(GetDlgItem(d, IDC_MAIL_TO), WM_SETTEXT, 0, (LPARAM)runs[i].addresses);
        // Posted, not sent: a refused address opens a message box inside the handler, and a send
        // would not return until somebody closed that box, which is this thread's job.
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        if (!runs[i + 1].addresses)
            break; // the last one is accepted
        HWND box = nullptr;
        for (int k = 0; k < 500 && !box; k++) {
            Sleep(20);
            HWND w = nullptr;
            // Message boxes share the dialog's class, so the owner decides which one belongs to
            // it.
            while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr)
                if (w != d && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == d)
                    box = w;
        }
        if (!box)
            return 0;
        runs[i].box = testkit::MessageBoxText(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The next round must not start while the old box stands, or its search could find that
        // one again.
        for (int k = 0; k < 200 && IsWindow(box); k++)
            Sleep(10);
    }
    return 0;
}

// The dialog's own checks, before anything goes to the service.
TEST(DeliveryDialog, TooManyAndNoAddressesKeepItOpenTheRestIsTakenNormalised)
{
    std::string folder = testkit::ScratchFolder("delivery-dialog");
    fs_test::UseDataFolder(folder);
    DeliveryDialogState state = {};
    state.persons = 2;
    strcpy(state.title, "Trip");
    state.albumPath = state.coverPath = "";
    DialogRun runs[] = {
        { "a@x.jp; b@x.jp, c@x.jp", "" }, { "nobody here", "" }, { " a@x.jp ;; b@x.jp", "" }, { nullptr, "" }
    };
    HANDLE t = CreateThread(nullptr, 0, AnswerDeliveryDialog, runs, 0, nullptr);
    INT_PTR answer =
        DialogBoxParamA(ProgramState.Instance, "SENDABMDLG", nullptr, SendAlbumDlgProc, (LPARAM)&state);
    // The thread writes into runs, which lives on this stack, so it has to end before the boxes
    // are read.
    EXPECT_TRUE(testkit::WaitPumping(t, 20000));
    CloseHandle(t);
    EXPECT_EQ(answer, 1);
    // "3 個のメールアドレスが入力されていますが、最大数は 2 個です。"
    EXPECT_EQ(runs[0].box.find("3 \x8c\xc2"), 0u) << runs[0].box;
    EXPECT_NE(runs[0].box.find("2 \x8c\xc2\x82\xc5\x82\xb7"), std::string::npos) << runs[0].box;
    // "有効なメールアドレスが入力されていません。"
    EXPECT_EQ(runs[1].box.find("\x97\x4c\x8c\xf8"), 0u) << runs[1].box;
    EXPECT_STREQ(state.addresses, "a@x.jp,b@x.jp");
    EXPECT_STREQ(state.title, "Trip");
}

} // namespace
