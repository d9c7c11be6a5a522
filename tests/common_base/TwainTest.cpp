// COMMON's TWAIN layer against the system's source manager with the tests' data source
// (tests/kit/scanner) installed where the manager looks: the manager's chooser driven for real,
// pictures handed over, failing and refused transfers, and the files SaveImageFromTwain writes.
#include "TestKit.h"
#include "TestScannerPlan.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

struct Received {
    std::vector<COLORREF> colours; // first pixel of each picture; CLR_INVALID for a failed transfer
    std::vector<SIZE> sizes;
    int stopAfter = -1; // the callback returns 0 once this many pictures came
};

int CALLBACK Collect(HGLOBAL picture, void* context)
{
    Received* r = (Received*)context;
    if (!picture) {
        r->colours.push_back(CLR_INVALID);
        return 0;
    }
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)GlobalLock(picture);
    const BYTE* bits = (const BYTE*)(h + 1);
    r->colours.push_back(RGB(bits[2], bits[1], bits[0]));
    r->sizes.push_back(SIZE{ h->biWidth, h->biHeight });
    GlobalUnlock(picture);
    return r->stopAfter < 0 || (int)r->sizes.size() < r->stopAfter;
}

bool IsSourceChooser(HWND w)
{
    return GetDlgItem(w, IDOK) && GetDlgItem(w, IDCANCEL) && FindWindowExA(w, nullptr, "ListBox", nullptr);
}

// Runs SelectTwainDevice while a second thread presses button in the manager's chooser; the list's
// entries come back in listed.
int Select(int button, std::vector<std::string>* listed = nullptr, const char* shot = nullptr)
{
    testkit::ScriptThread driver([&] {
        HWND dialog = testkit::WaitForOwnDialog(IsSourceChooser, 10000);
        if (!dialog)
            return;
        HWND list = FindWindowExA(dialog, nullptr, "ListBox", nullptr);
        Sleep(300);
        for (int i = 0, n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0); listed && i < n; i++) {
            char text[256] = "";
            SendMessageA(list, LB_GETTEXT, i, (LPARAM)text);
            listed->push_back(text);
        }
        if (shot)
            testkit::SaveScreenshot(dialog, shot);
        testkit::PressButton(dialog, button);
    });
    return SelectTwainDevice(nullptr);
}

class TwainTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ASSERT_TRUE(testkit::InstallTestScanner()); }
    void TearDown() override { SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr); }
    int Acquire(const char* plan, Received* r)
    {
        SetEnvironmentVariableA("ZTESTSCAN_PLAN", plan);
        return AcquireFromTwainDevice(nullptr, Collect, r);
    }
};

TEST_F(TwainTest, TheChooserListsTheSourceAndCancelChoosesNothing)
{
    std::vector<std::string> listed;
    EXPECT_EQ(0, Select(IDCANCEL, &listed, "twain-source-chooser"));
    EXPECT_NE(listed.end(), std::find(listed.begin(), listed.end(), TEST_SCANNER_NAME));
    EXPECT_NE(0, Select(IDOK));
}

TEST_F(TwainTest, PicturesComeOneByOneUntilTheSourceOrTheCallbackEnds)
{
    ASSERT_NE(0, Select(IDOK));
    struct Case {
        const char* plan;
        int stopAfter;
        int handedOver;
        std::vector<int> pictures; // indexes of the source's pictures; -1 a failed transfer
    } cases[] = {
        { "3", -1, 3, { 0, 1, 2 } },
        { "0", -1, 0, {} },            // nothing scanned, the window closed
        { "3:0", -1, 0, { -1 } },      // the first transfer fails
        { "4:2", -1, 2, { 0, 1, -1 } }, // a failure mid-way keeps what came before
        { "4", 2, 2, { 0, 1 } },       // the caller has had enough
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plan);
        Received r;
        r.stopAfter = c.stopAfter;
        EXPECT_EQ(c.handedOver, Acquire(c.plan, &r));
        std::vector<COLORREF> want;
        for (int i : c.pictures)
            want.push_back(i < 0 ? CLR_INVALID : TestScannerColour(i));
        EXPECT_EQ(want, r.colours);
        for (const SIZE& s : r.sizes)
            EXPECT_TRUE(s.cx == 64 && s.cy == 48);
    }
    // every case left the source closed: it opens again
    Received again;
    EXPECT_EQ(1, Acquire("1", &again));
}

TEST_F(TwainTest, SavedPicturesAreNewBitmapFilesInTheRecordsFolder)
{
    std::string folder = testkit::ScratchFolder("twain-save");
    TwainAcquireRecord record = {};
    lstrcpynA(record.folder, folder.c_str(), MAX_PATH);
    const int w = 5, h = 3, stride = 16;
    record.picture = GlobalAlloc(GHND, sizeof(BITMAPINFOHEADER) + stride * h);
    BITMAPINFOHEADER* info = (BITMAPINFOHEADER*)GlobalLock(record.picture);
    info->biSize = sizeof(*info);
    info->biWidth = w;
    info->biHeight = h;
    info->biPlanes = 1;
    info->biBitCount = 24;
    GlobalUnlock(record.picture);

    ASSERT_EQ(1, SaveImageFromTwain(&record));
    std::string first = record.savedPath;
    ASSERT_EQ(1, SaveImageFromTwain(&record));
    EXPECT_NE(first, record.savedPath) << "a second picture of the same second has a name of its own";
    for (const std::string& path : { first, std::string(record.savedPath) }) {
        EXPECT_EQ(0, lstrcmpiA(folder.c_str(), path.substr(0, path.rfind('\\')).c_str())) << path;
        EXPECT_EQ(".bmp", path.substr(path.size() - 4));
        BITMAPINFOHEADER read = {};
        ASSERT_EQ(1, GetDibInfoFromFile(path.c_str(), &read)) << path;
        EXPECT_EQ(w, read.biWidth);
        EXPECT_EQ(h, read.biHeight);
    }

    // a block too small for its header's pixels, and no picture: no file, no path
    HGLOBAL whole = record.picture;
    record.picture = GlobalReAlloc(whole, sizeof(BITMAPINFOHEADER) + 8, GMEM_MOVEABLE);
    ASSERT_NE(nullptr, record.picture);
    EXPECT_EQ(0, SaveImageFromTwain(&record));
    EXPECT_STREQ("", record.savedPath);
    GlobalFree(record.picture);
    record.picture = nullptr;
    EXPECT_EQ(0, SaveImageFromTwain(&record));
    WIN32_FIND_DATAA fd;
    int files = 0;
    HANDLE find = FindFirstFileA((folder + "\\*.bmp").c_str(), &fd);
    for (BOOL more = find != INVALID_HANDLE_VALUE; more; more = FindNextFileA(find, &fd))
        files++;
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    EXPECT_EQ(2, files);
}

} // namespace
