// The quality dialogs (clamps, the size they show against the file really written, the sample
// picture, the JPEG 2000 options and the album variant with its converted copy), save-as (the format
// list, a plain copy of an unedited file, the recompression question), the export to a folder (unique
// names, the notice, a read-only target) and the picture facts text with its dialog.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageEffectIds.h"
#include "ImageInfo.h"
#include "PictureEditing.h"
#include "PictureSaveAs.h"
#include "QualityDialogs.h"
#include "J2kOptionDialog.h"
#include "PictureExport.h"
#include "Bookshelf.h"
#include "Pictures.h"
#include "PictureFormatConversion.h"
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFileExport.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumTableStartup.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumStoreHost.h"
#include "AlbumItemPicture.h"
#include "AlbumBookmarks.h"
#include "AlbumCommandHost.h"
#include "DragOut.h"
#include "PicturesHost.h"
#include "StoreHostSetup.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "MessageBoxes.h"
#include "Common.h"
#include "CommonText.h"
#include <commdlg.h>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::WritePicture;

// The text is copied into the returned string before the local buffer goes away, so several
// results can be used in one expression.
std::string Loaded(int id)
{
    char text[2048];
    return LoadProgramString(id, text, sizeof text);
}

// Runs one step on each of the next windows of this process that a modal loop shows.
class Driver {
  public:
    // The worker starts here, so a Driver has to exist before the call that opens the modal
    // window, as that call blocks the test's own thread. Steps run on the worker and often write
    // to the test's locals by reference; read those only after Failed or Texts has joined the
    // thread.
    explicit Driver(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps))
    {
        thread_ = std::thread([this] {
            HWND last = nullptr;
            for (auto& step : steps_) {
                HWND box = nullptr;
                // The limit of 15 seconds applies to each step separately, and is used up in waits
                // of 200 ms.
                DWORD end = GetTickCount() + 15000;
                while (GetTickCount() < end) {
                    box = testkit::WaitForMessageBox(GetCurrentProcessId(), 200);
                    // The window of the previous step may still be closing, so it is not accepted
                    // twice in a row. Only that one window is remembered: a dialog that comes back
                    // to the front after a message box can be given to a later step again.
                    if (box && box != last && IsWindowVisible(box))
                        break;
                    box = nullptr;
                }
                // A window that never comes ends the whole sequence. The remaining steps don't run
                // and fewer texts are collected than there are steps, which is why tests compare
                // the number of texts before looking at them.
                if (!box) {
                    failed_ = true;
                    return;
                }
                // Read before the step runs, because the step usually closes the window.
                texts_.push_back(testkit::MessageBoxText(box));
                step(box);
                last = box;
            }
        });
    }
    // Blocks until the steps are done or one has timed out, so call it after the modal call has
    // returned, not before. A second call finds the thread already joined and just hands out the
    // texts again.
    std::vector<std::string> Texts()
    {
        if (thread_.joinable())
            thread_.join();
        return texts_;
    }
    // Joins through Texts first; before that the flag could still change.
    bool Failed()
    {
        Texts();
        return failed_;
    }
    // Destroying a std::thread that has not been joined ends the process, so the join happens here
    // even for tests that never ask for the result.
    ~Driver() { Texts(); }

  private:
    std::vector<std::function<void(HWND)>> steps_;
    std::vector<std::string> texts_;
    std::atomic<bool> failed_{ false };
    // Started in the constructor's body, when all members above it are already initialised and can
    // be used by the worker.
    std::thread thread_;
};

std::string Text(HWND dialog, int id)
{
    // Starting out empty makes a missing control read like an empty one, and the polling loops
    // treat both as "not there yet". Text beyond 511 bytes is cut.
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return -1;
    // The high half is widened before the shift, since a 32-bit value can't be shifted by 32. A
    // high half of 1 with a low half of 0 gives 4294967296.
    return ((long long)d.nFileSizeHigh << 32) | d.nFileSizeLow;
}

FILETIME WriteTime(const std::string& path)
{
    // Zeroed so that a file that can't be read gives a zero time, which does not equal the old
    // times the tests set on their sources.
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

// Waits (up to six seconds) for a quality dialog's after-size line; its text.
std::string WaitForSize(HWND d)
{
    // Plain sleeping is enough here: the loop runs on a Driver's worker while the dialog's own
    // thread goes on handling its messages.
    for (int i = 0; i < 60; i++) {
        std::string now = Text(d, IDC_QTY_SIZE_AFTER);
        if (!now.empty())
            return now;
        Sleep(100);
    }
    return "";
}

// Gives each test a scratch folder, an image window table, a profile file inside that folder and
// known starting qualities, so that a test neither reads nor changes settings kept elsewhere.
class PictureFormats : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = picturetest::SetUpImageWindows("picture_formats", "ZelmioFormatsTest_gazo");
        // An empty folder means the window table could not be made. The assertion stops the set-up
        // before paths are built from it.
        ASSERT_FALSE(folder_.empty());
        lstrcpynA(ProgramState.ProfilePath, (folder_ + "\\Profile.dat").c_str(), MAX_PATH);
        ProgramOptions.JpegQuality = 20;
        ProgramOptions.j2kq = 14;
        ProgramState.ViewerMode = 0;
        ProgramState.DataFolderWritable = 1;
    }
    void TearDown() override
    {
        picturetest::CloseImageWindows();
        FreeImageWindowTable();
    }
    std::string folder_;
};

// --- the quality dialog ---

TEST(QualityValues, QualitiesAreClampedAndTheMagnifierIsAtLeastTenPixels)
{
    EXPECT_EQ(255, ClampQualityValue(300));
    EXPECT_EQ(0, ClampQualityValue(-5));
    EXPECT_EQ(77, ClampQualityValue(77));
    for (double s : { 1.0, 0.5, 0.2, 0.1, 0.03 }) {
        // The side is in picture pixels and s is the scale it is shown at. At 0.5 a side of 20
        // shows as 10 pixels while 18 shows as only 9, so 20 is right; a side of 16 is accepted
        // without being the smallest.
        int n = MagnifierPictureSide(s);
        EXPECT_EQ(0, n % 2) << s;
        EXPECT_GE((int)(n * s + 0.5), 10) << s;
        EXPECT_TRUE(n == 16 || (int)((n - 2) * s + 0.5) < 10) << s; // the smallest such side
    }
}

// Compares the size line of the dialog with a file written separately at the same quality. The
// dialog runs on the test's thread inside AskPictureQuality, and the step on the worker reads its
// controls.
TEST_F(PictureFormats, TheSizeShownIsTheSizeOfTheFileWrittenAndATypedQualityIsClamped)
{
    std::string path = WritePicture(folder_, "photo.bmp", 240, 180, IMAGE_FORMAT_BMP, 3);
    std::string afterText, beforeText, title, prompt, shownAfterTyping;
    Driver driver({ [&](HWND d) {
        testkit::PumpMessages(600);
        for (int i = 0; i < 30 && Text(d, IDC_QTY_SIZE_AFTER).empty(); i++)
            Sleep(100);
        afterText = Text(d, IDC_QTY_SIZE_AFTER);
        beforeText = Text(d, IDC_QTY_SIZE_BEFORE);
        title = testkit::WindowText(d);
        prompt = Text(d, IDC_QTY_PROMPT);
        testkit::SaveScreenshot(d, "quality-jpeg");
        // The size line was read before this, so it belongs to the starting quality of 40. The
        // typed 300 comes back to the caller as 255.
        SetDlgItemTextA(d, IDC_QTY_EDIT, "300");
        // Posted rather than sent, so the step returns at once instead of waiting inside the
        // dialog's closing.
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    } });
    int quality = 40;
    int ok = AskPictureQuality(nullptr, QUALITY_KIND_JPEG, path.c_str(), QUALITY_CONTEXT_ONE, &quality);
    ASSERT_FALSE(driver.Failed());
    EXPECT_EQ(1, ok);
    EXPECT_EQ(255, quality);
    EXPECT_EQ(Loaded(IDS_QUALITY_TITLE_JPEG), title);
    EXPECT_EQ(Loaded(1071), prompt);
    // the after size is the size of the JPEG really written at that quality
    void* dib = LoadDib(path.c_str());
    std::string written = folder_ + "\\q40.jpg";
    ASSERT_TRUE(SaveImage(written.c_str(), dib, IMAGE_FORMAT_JPEG, 40, (COLORREF)-1, 1));
    FreePtr(&dib);
    char size[BYTE_SIZE_TEXT], expected[256];
    // The size is handed over in megabytes, so 524288 bytes would go in as 0.5. The comparison is
    // then made on the finished text and not on byte counts.
    GetByteSizeString(FileSize(written) / 1048576.0, size, 0);
    FormatProgramString(expected, sizeof expected, IDS_QUALITY_SIZE_AFTER, size);
    EXPECT_EQ(std::string(expected), afterText);
    char fileSize[BYTE_SIZE_TEXT];
    GetByteSizeString(FileSize(path) / 1048576.0, fileSize, 0);
    // The line holds more than the size, so only the size's presence is checked.
    EXPECT_NE(std::string::npos, beforeText.find(fileSize));
}

TEST_F(PictureFormats, ALargePictureShowsTheSizeOfTheLastQualityAskedForWhileTheWholeFileIsCompressed)
{
    // large enough that the whole JPEG 2000 file takes a while: the second change comes while the
    // first compression still runs, and only the last one's size may stay
    std::string path = WritePicture(folder_, "large.bmp", 2400, 1800, IMAGE_FORMAT_BMP, 7);
    // Both the stored options and the encoder's get the defaults, because the file written for
    // comparison further down depends on the encoder's current options.
    GetDefaultJ2kOptions(ProgramOptions.j2kopt);
    SetJ2kOptions(ProgramOptions.j2kopt);
    std::string shown;
    Driver driver({ [&](HWND d) {
        testkit::PumpMessages(100);
        // Each page step adds 10, so two of them take the quality from 14 to 34. Sending makes
        // sure that the first is handled before the second arrives.
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(d, IDC_QTY_SCROLL));
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(d, IDC_QTY_SCROLL));
        SendMessageA(d, WM_TIMER, TIMER_QUALITY_PREVIEW, 0); // the preview's timer, now
        // Waits up to 30 seconds and takes the first size that appears. A size left over from
        // quality 24 would be caught by the comparison with the file written at 34.
        for (int i = 0; i < 300 && Text(d, IDC_QTY_SIZE_AFTER).empty(); i++)
            Sleep(100);
        shown = Text(d, IDC_QTY_SIZE_AFTER);
        testkit::SaveScreenshot(d, "quality-j2k-large");
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    } });
    int quality = 14;
    EXPECT_EQ(1, AskPictureQuality(nullptr, QUALITY_KIND_J2K, path.c_str(), QUALITY_CONTEXT_ONE, &quality));
    ASSERT_FALSE(driver.Failed());
    EXPECT_EQ(34, quality);
    void* dib = LoadDib(path.c_str());
    std::string written = folder_ + "\\q34.j2k";
    ASSERT_TRUE(SaveImage(written.c_str(), dib, IMAGE_FORMAT_J2K, 34, (COLORREF)-1, 1));
    FreePtr(&dib);
    char size[BYTE_SIZE_TEXT], expected[256];
    GetByteSizeString(FileSize(written) / 1048576.0, size, 0);
    FormatProgramString(expected, sizeof expected, IDS_QUALITY_SIZE_AFTER, size);
    EXPECT_EQ(std::string(expected), shown);
    // closed while the whole file is still being compressed: the work ends on its own
    for (int round = 0; round < 2; round++) {
        // Starts as "x", so the empty text expected below can only come from having read the
        // dialog before any size was shown.
        std::string sizeAtCancel = "x";
        Driver cancel({ [&](HWND d) {
            testkit::PumpMessages(50);
            sizeAtCancel = Text(d, IDC_QTY_SIZE_AFTER);
            PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        } });
        EXPECT_EQ(0, AskPictureQuality(nullptr, QUALITY_KIND_J2K, path.c_str(), QUALITY_CONTEXT_ONE, &quality));
        ASSERT_FALSE(cancel.Failed());
        EXPECT_EQ("", sizeAtCancel);
    }
    testkit::PumpMessages(3000); // the workers finish and let go of the picture
}

TEST_F(PictureFormats, WithoutAPictureTheSampleShowsTheRatioAndCancelKeepsTheQuality)
{
    std::string lineOne, lineTwo, prompt;
    Driver driver({ [&](HWND d) {
        // Polls the first line and not the after-size line, because without a picture the latter
        // stays empty for good.
        for (int i = 0; i < 30 && Text(d, IDC_QTY_SIZE_BEFORE).empty(); i++)
            Sleep(100);
        lineOne = Text(d, IDC_QTY_SIZE_BEFORE);
        lineTwo = Text(d, IDC_QTY_SIZE_AFTER);
        prompt = Text(d, IDC_QTY_PROMPT);
        testkit::SaveScreenshot(d, "quality-j2k-sample");
        // Changes the quality inside the dialog so that Cancel has something to discard. The
        // caller's 14 must survive it.
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(d, IDC_QTY_SCROLL));
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    } });
    int quality = 14;
    // The 2 is a save choice, not a quality kind; it is the choice whose extension the SaveChoices
    // test expects to be J2K.
    EXPECT_EQ(0, AskSaveQuality(nullptr, 2, &quality));
    ASSERT_FALSE(driver.Failed());
    EXPECT_EQ(14, quality);
    EXPECT_EQ(Loaded(1078), prompt);
    EXPECT_NE(std::string::npos, lineOne.find("%")) << lineOne;
    EXPECT_TRUE(lineTwo.empty());
}

// --- the JPEG 2000 options ---

TEST(J2kOptionValues, EachMethodBringsItsValueIntoRangeAndTheNumbersAreClamped)
{
    const long long block = 1024 * 1024; // a picture of 1 MB: ratios up to 1024, sizes up to 512 KB
    struct Case {
        int method;
        float ratio, wantRatio;
        int size, wantSize;
    };
    // Under method 1 a ratio of 0 becomes 10, and anything from 1 up to 3 becomes 3. Under method
    // 2 a size of 0 becomes 104857, a tenth of the 1048576 bytes, 500 rises to 1024 and 600000
    // falls to half the picture, 524288.
    const Case cases[] = {
        { 1, 1, 3, 0, 0 },       { 1, 0, 10, 0, 0 },     { 1, 2, 3, 0, 0 },      { 1, 5, 5, 0, 0 },
        { 1, 5000, 1024, 0, 0 }, { 2, 0, 0, 500, 1024 }, { 2, 0, 0, 0, 104857 }, { 2, 0, 0, 600000, 524288 },
        { 2, 0, 0, 2048, 2048 }, { 3, 1, 1, 500, 500 }, // the other method's values pass through
    };
    for (const Case& c : cases) {
        J2kOptions o;
        GetDefaultJ2kOptions(&o);
        o.method = c.method;
        o.ratio = c.ratio;
        o.fileSize = c.size;
        int32_t quality = 14;
        NormaliseJ2kOptions(&o, &quality, block);
        // Method 3 is checked on both fields: its ratio of 1 and size of 500 would each be
        // corrected under the method they belong to, but must come back unchanged here.
        if (c.method == 1 || c.method == 3) {
            EXPECT_FLOAT_EQ(c.wantRatio, o.ratio) << c.method << " " << c.ratio;
        }
        if (c.method == 2 || c.method == 3) {
            EXPECT_EQ(c.wantSize, o.fileSize) << c.method << " " << c.size;
        }
    }
    struct Clamp {
        // A pointer to member lets a single loop set and read a different option for each row.
        int32_t J2kOptions::*field;
        int value, want;
    };
    const Clamp clamps[] = {
        { &J2kOptions::guardBits, 9, 7 },       { &J2kOptions::guardBits, 3, 3 },
        { &J2kOptions::codeBlockWidth, 1, 2 },  { &J2kOptions::codeBlockWidth, 100, 64 },
        { &J2kOptions::codeBlockHeight, 0, 2 }, { &J2kOptions::baseMantissa, 3000, 2047 },
        { &J2kOptions::baseMantissa, -1, 0 },   { &J2kOptions::baseExponent, 17, 16 },
        { &J2kOptions::levels, 40, 40 }, // not clamped
    };
    for (const Clamp& c : clamps) {
        J2kOptions o;
        GetDefaultJ2kOptions(&o);
        // Each row starts from fresh defaults, so exactly one field is changed at a time and a
        // wrong result points to that field.
        o.*c.field = c.value;
        int32_t quality = 14;
        NormaliseJ2kOptions(&o, &quality, block);
        EXPECT_EQ(c.want, o.*c.field) << c.value;
    }
    for (int q : { 300, -5 }) {
        J2kOptions o;
        GetDefaultJ2kOptions(&o);
        int32_t quality = q;
        NormaliseJ2kOptions(&o, &quality, block);
        // The sign picks the expected end of the range: 300 comes back as 255 and -5 as 0.
        EXPECT_EQ(q > 0 ? 255 : 0, quality);
    }
}

// The size of the picture written as JPEG 2000 with the options (which stay the encoder's).
long long J2kFileSize(const std::string& picture, const std::string& out, const J2kOptions& options, int q)
{
    // SaveImage has no parameter for these options, so they are set in the encoder first and stay
    // in force afterwards. A later SaveImage in the same test therefore uses them too.
    SetJ2kOptions(&options);
    void* dib = LoadDib(picture.c_str());
    int saved = SaveImage(out.c_str(), dib, IMAGE_FORMAT_J2K, q, (COLORREF)-1, 1);
    FreePtr(&dib);
    return saved ? FileSize(out) : -1;
}

// Builds the complete after-size line for a byte count, so that dialog texts can be compared as a
// whole.
std::string SizeLine(long long bytes)
{
    char size[BYTE_SIZE_TEXT], text[256];
    GetByteSizeString(bytes / 1048576.0, size, 0);
    return FormatProgramString(text, sizeof text, IDS_QUALITY_SIZE_AFTER, size);
}

// Follows the options from the dialog into the program and the encoder. The first size is taken
// with the defaults, then out-of-range values are typed and accepted, and files written afterwards
// show which options are really in use.
TEST_F(PictureFormats, TheJ2kOptionDialogShowsTheSizeWrittenAndItsOkMakesTheOptionsCurrent)
{
    std::string path = WritePicture(folder_, "scene.bmp", 200, 150, IMAGE_FORMAT_BMP, 5);
    GetDefaultJ2kOptions(ProgramOptions.j2kopt);
    SetJ2kOptions(ProgramOptions.j2kopt);
    std::string firstSize, ratioSize, moreText, okText, compactShot, fullShot;
    int compactWidth = 0, fullWidth = 0;
    BOOL ratioEnabled = FALSE, qualityEnabled = TRUE;
    // Waits for a size that differs from old, so that the line of the previous settings isn't
    // mistaken for the new result. After about six seconds it gives "", which the later comparison
    // rejects.
    auto waitForSize = [](HWND d, const std::string& old) {
        for (int i = 0; i < 60; i++) {
            testkit::PumpMessages(100);
            std::string now = Text(d, IDC_QTY_SIZE_AFTER);
            if (!now.empty() && now != old)
                return now;
        }
        return std::string();
    };
    Driver driver({ [&](HWND d) {
        firstSize = waitForSize(d, "");
        okText = Text(d, IDOK);
        RECT r;
        GetWindowRect(d, &r);
        compactWidth = r.right - r.left;
        testkit::SaveScreenshot(d, "j2k-options-compact");
        // This click widens the window and changes the button's caption; the width is taken before
        // and after to compare the two.
        SendMessageA(GetDlgItem(d, IDC_J2K_MORE), BM_CLICK, 0, 0);
        GetWindowRect(d, &r);
        fullWidth = r.right - r.left;
        moreText = Text(d, IDC_J2K_MORE);
        RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        testkit::PumpMessages(300);
        testkit::SaveScreenshot(d, "j2k-options-full");
        // out-of-range numbers and the ratio method with a ratio of 1
        SetDlgItemTextA(d, IDC_J2K_GUARD_BITS, "9");
        SetDlgItemTextA(d, IDC_J2K_BLOCK_WIDTH, "1");
        SetDlgItemTextA(d, IDC_J2K_BLOCK_HEIGHT, "100");
        SendMessageA(GetDlgItem(d, IDC_J2K_METHOD_RATIO), BM_CLICK, 0, 0);
        SetDlgItemTextA(d, IDC_J2K_RATIO, "1");
        ratioSize = waitForSize(d, firstSize);
        // Read while the dialog is still open, as the controls are gone after OK. Choosing the
        // ratio method should enable the ratio field and disable the quality field.
        ratioEnabled = IsWindowEnabled(GetDlgItem(d, IDC_J2K_RATIO));
        qualityEnabled = IsWindowEnabled(GetDlgItem(d, IDC_QTY_EDIT));
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    } });
    int quality = 20;
    EXPECT_EQ(1, AskJ2kOptions(nullptr, path.c_str(), &quality));
    ASSERT_FALSE(driver.Failed());
    // the encoder writes with the options chosen from now on
    void* dib = LoadDib(path.c_str());
    // This file must be written before any J2kFileSize call, because that function replaces the
    // encoder's options. Only now does the file show what the dialog itself left there.
    std::string now = folder_ + "\\current.j2k";
    ASSERT_TRUE(SaveImage(now.c_str(), dib, IMAGE_FORMAT_J2K, 20, (COLORREF)-1, 1));
    FreePtr(&dib);
    EXPECT_EQ("\x95\xDB\x91\xB6", okText); // "保存" in code page 932
    EXPECT_EQ(Loaded(IDS_ADVANCED_OPEN), moreText);
    EXPECT_LT(compactWidth, fullWidth);
    EXPECT_TRUE(ratioEnabled);
    EXPECT_FALSE(qualityEnabled);
    // the first size is the file the default options write at quality 20
    J2kOptions defaults;
    GetDefaultJ2kOptions(&defaults);
    EXPECT_EQ(SizeLine(J2kFileSize(path, folder_ + "\\q20.j2k", defaults, 20)), firstSize);
    // the options came back normalised and are the program's and the encoder's now
    J2kOptions chosen;
    // What was typed comes back within its limits: ratio 1 as 3, guard bits 9 as 7, block width 1
    // as 2 and block height 100 as 64.
    memcpy(&chosen, ProgramOptions.j2kopt, sizeof chosen);
    EXPECT_EQ(1, chosen.method);
    EXPECT_FLOAT_EQ(3.0f, chosen.ratio);
    EXPECT_EQ(7, chosen.guardBits);
    EXPECT_EQ(2, chosen.codeBlockWidth);
    EXPECT_EQ(64, chosen.codeBlockHeight);
    EXPECT_EQ(SizeLine(J2kFileSize(path, folder_ + "\\ratio3.j2k", chosen, 20)), ratioSize);
    // Equal bytes show that the options stored in the program are the same ones the dialog gave to
    // the encoder.
    EXPECT_TRUE(testkit::ReadFileBytes(folder_ + "\\ratio3.j2k") == testkit::ReadFileBytes(now));
    // Cancel leaves the options as they were
    {
        Driver cancel({ [&](HWND d) {
            // Resets the dialog's values first, so that Cancel has a change to throw away.
            SendMessageA(GetDlgItem(d, IDC_J2K_DEFAULTS), BM_CLICK, 0, 0);
            PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
        } });
        EXPECT_EQ(0, AskJ2kOptions(nullptr, path.c_str(), &quality));
    }
    EXPECT_EQ(0, memcmp(&chosen, ProgramOptions.j2kopt, sizeof chosen));
    // The options are global and would otherwise carry over into later tests of the same process.
    GetDefaultJ2kOptions(ProgramOptions.j2kopt);
    SetJ2kOptions(ProgramOptions.j2kopt);
}

// --- export to a folder ---

class PictureExport : public PictureFormats {
  protected:
    void SetUp() override
    {
        // The base set-up comes first because it fills folder_, from which the paths below are
        // made.
        PictureFormats::SetUp();
        lstrcpynA(ActiveBookshelf.profilePath, (folder_ + "\\BKSPROF.DAT").c_str(), MAX_PATH);
        target_ = folder_ + "\\out";
        CreateDirectoryA(target_.c_str(), nullptr);
    }
    void TearDown() override
    {
        ActiveBookshelf.profilePath[0] = 0;
        // The albums go before the base class takes down the windows and their table, in the
        // reverse order of building them up.
        picturetest::FreeAlbums();
        PictureFormats::TearDown();
    }
    void Choose(const std::string& folder, int choice)
    {
        // Stores a folder and format as if picked in an earlier run. ExportPicturesToFolder then
        // works without a chooser, and SavePicturesToFolder opens its chooser on these values.
        WriteProfileText("common", ExportFolderKey, folder.c_str(), ActiveBookshelf.profilePath);
        WriteProfileInt("common", ExportFormatKey, choice, ActiveBookshelf.profilePath);
    }
    std::string target_;
};

// Takes five pictures through one export. Two are JPEG and are copied as they are, three are
// encoded; three of the names are already taken in the target folder, so both routes have to find
// a free name.
TEST_F(PictureExport, ATakenNameGetsAUniqueOneWhetherEncodedOrCopiedAndTheNoticeCanBeTurnedOff)
{
    struct Row {
        const char* name;
        int format;
        const char* taken;    // already in the target folder, or null
        const char* expected; // the file written
        bool copied;          // the file's own bytes (already JPEG)
    };
    const Row rows[] = {
        { "a.bmp", IMAGE_FORMAT_BMP, "a.JPG", "a(1).JPG", false },
        { "c.jpg", IMAGE_FORMAT_JPEG, "c.JPG", "c(1).JPG", true },
        { "b.png", IMAGE_FORMAT_PNG, "b.JPG", "b(1).JPG", false },
        { "d.jpg", IMAGE_FORMAT_JPEG, nullptr, "d.JPG", true },
        { "e.bmp", IMAGE_FORMAT_BMP, nullptr, "e.JPG", false },
    };
    std::vector<std::string> paths;
    // All sources get the same old write time, which a newly written file would not have by
    // itself. Finding it on the exported files shows that it was carried over.
    SYSTEMTIME st = { 2003, 4, 0, 5, 6, 7, 8, 0 };
    FILETIME old;
    SystemTimeToFileTime(&st, &old);
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const Row& r = rows[i];
        paths.push_back(WritePicture(folder_, r.name, 40, 30, r.format, (int)i + 1));
        HANDLE h =
            CreateFileA(paths.back().c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(h, nullptr, nullptr, &old);
        CloseHandle(h);
        if (r.taken)
            testkit::WriteFileBytes(target_ + "\\" + r.taken, "someone else's file");
        // The empty frame comes after c.jpg, so from there on frame numbers are one higher than
        // row numbers. The checks below go by file name and are not affected.
        if (i == 1)
            paths.push_back(""); // an empty frame is passed over
    }
    picturetest::MakeAlbum(paths);
    Choose(target_, 1);
    // a: told and asked (yes, keep telling); c: told and asked (no); b: renamed without a word
    Driver driver({ [](HWND box) { testkit::PressButton(box, IDOK); },
                    [](HWND box) { testkit::PressButton(box, IDYES); },
                    [](HWND box) { testkit::PressButton(box, IDOK); },
                    [](HWND box) { testkit::PressButton(box, IDNO); } });
    EXPECT_EQ(1, ExportPicturesToFolder(nullptr, &AlbumTable.records[0]));
    std::vector<std::string> texts = driver.Texts();
    // Three files are renamed but only four windows appear: a message and a question each for a
    // and c. The No given for c silences the rename of b.
    ASSERT_EQ(4u, texts.size());
    char told[512];
    FormatProgramString(told, sizeof told, IDS_EXPORT_RENAMED, "a.JPG", "a(1).JPG");
    EXPECT_NE(std::string::npos, texts[0].find(told)) << texts[0];
    EXPECT_NE(std::string::npos, texts[1].find(Loaded(IDS_EXPORT_RENAME_NOTICE).substr(0, 20)));
    FormatProgramString(told, sizeof told, IDS_EXPORT_RENAMED, "c.JPG", "c(1).JPG");
    EXPECT_NE(std::string::npos, texts[2].find(told)) << texts[2];
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; i++) {
        const Row& r = rows[i];
        std::string source = folder_ + "\\" + r.name, written = target_ + "\\" + r.expected;
        ASSERT_TRUE(testkit::FileExists(written)) << r.expected;
        if (r.taken) {
            EXPECT_EQ("someone else's file", testkit::ReadFileBytes(target_ + "\\" + r.taken)) << r.taken;
        }
        EXPECT_TRUE(IsJpegFormat(IsImage(written.c_str()))) << r.expected;
        // Tests both directions: a copied file must equal its source byte for byte, and an encoded
        // one must differ from it.
        EXPECT_EQ(r.copied, testkit::ReadFileBytes(source) == testkit::ReadFileBytes(written)) << r.expected;
        FILETIME t = WriteTime(written);
        EXPECT_EQ(0, CompareFileTime(&old, &t)) << r.expected;
    }
}

// Goes through the interactive way: the folder chooser, the confirming question, the file written
// and the values stored for the next time.
TEST_F(PictureExport, TheChosenFolderAndFormatAreAskedRememberedAndWritten)
{
    std::string a = WritePicture(folder_, "a.bmp", 40, 30, IMAGE_FORMAT_BMP, 1);
    picturetest::MakeAlbum({ a });
    Choose(target_, 10);
    std::string question;
    {
        // The chooser is accepted unchanged, since Choose has already stored the target folder and
        // format 10, which yields a PNG file below.
        Driver driver({ [](HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDOK, 0); },
                        [&](HWND box) {
                            question = testkit::MessageBoxText(box);
                            testkit::PressButton(box, IDYES);
                        } });
        EXPECT_EQ(1, SavePicturesToFolder(nullptr, &AlbumTable.records[0], 0));
        ASSERT_FALSE(driver.Failed());
    }
    EXPECT_NE(std::string::npos, question.find("out")) << question; // the folder is named
    EXPECT_EQ(IMAGE_FORMAT_PNG, IsImage((target_ + "\\a.PNG").c_str()));
    char remembered[MAX_PATH] = "", longForm[MAX_PATH] = "";
    ReadProfileText("common", ExportFolderKey, "", remembered, sizeof remembered,
                    ActiveBookshelf.profilePath);
    // The stored path is put into its long form before it is compared, so a short form of the same
    // folder passes as well. The comparison ignores case.
    ASSERT_TRUE(GetLongPath(remembered, longForm));
    EXPECT_EQ(0, lstrcmpiA(target_.c_str(), longForm)) << longForm;
    EXPECT_EQ(10, ReadProfileInt("common", ExportFormatKey, -1, ActiveBookshelf.profilePath));
}

// The folder the test set-up mounts read-only (a read-only file system: the tests run as root).
std::string ReadOnlyFolder()
{
    return testkit::BuildDir() + "\\readonly-target";
}

TEST_F(PictureExport, AReadOnlyTargetIsRefusedByTheChooserAndAFailedWriteIsReported)
{
    std::string ro = ReadOnlyFolder();
    // The mount is made outside the test, so when the folder is missing or can be written to, the
    // test is skipped and doesn't count as failed.
    if (CheckFileExistence(ro.c_str()) != 2 || IsThisDirWritable(ro.c_str()))
        GTEST_SKIP() << "no read-only folder mounted at " << ro;
    std::string a = WritePicture(folder_, "a.bmp", 40, 30, IMAGE_FORMAT_BMP, 1);
    std::string b = WritePicture(folder_, "b.bmp", 40, 30, IMAGE_FORMAT_BMP, 2);
    picturetest::MakeAlbum({ a, b });
    Choose(ro, 10);
    // the chooser keeps the dialog open with its message, then is cancelled
    {
        // The first and the third step both get the chooser. Driver allows this because the
        // message box came in between, and it only refuses the window of the step just before.
        Driver driver({ [](HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDOK, 0); },
                        [](HWND box) { testkit::PressButton(box, IDOK); },
                        [](HWND chooser) { PostMessageA(chooser, WM_COMMAND, IDCANCEL, 0); } });
        EXPECT_EQ(1, SavePicturesToFolder(nullptr, &AlbumTable.records[0], 0));
        std::vector<std::string> texts = driver.Texts();
        ASSERT_EQ(3u, texts.size());
        EXPECT_NE(std::string::npos, texts[1].find(Loaded(IDS_FOLDER_NOT_WRITABLE))) << texts[1];
    }
    // written to all the same (the folder kept from an earlier run): one message, then the run ends
    {
        Driver driver({ [](HWND box) { testkit::PressButton(box, IDOK); } });
        // The result is 1 although nothing gets written, so it does not tell whether files were
        // saved; the user learns that from the message. A null album, tested below, gives 0.
        EXPECT_EQ(1, ExportPicturesToFolder(nullptr, &AlbumTable.records[0]));
        std::vector<std::string> texts = driver.Texts();
        ASSERT_EQ(1u, texts.size());
        EXPECT_NE(std::string::npos, texts[0].find(Loaded(IDS_FILE_WRITE_FAILED))) << texts[0];
        EXPECT_EQ(nullptr, testkit::WaitForMessageBox(GetCurrentProcessId(), 500));
    }
    EXPECT_FALSE(testkit::FileExists(ro + "\\a.PNG"));
}

TEST_F(PictureExport, NothingToExportFromGivesZero)
{
    EXPECT_EQ(0, ExportPicturesToFolder(nullptr, nullptr));
}

// --- save-as ---

TEST(SaveChoices, TheFormatListMatchesFilesOfItsFamilies)
{
    struct Case {
        int choice, code;
        bool same;
    };
    // Choices and codes don't pair off one to one: choice 1 takes both 10 and 98, and code 98 also
    // matches choice 13, which in turn refuses 10.
    const Case cases[] = {
        { 1, 10, true },  { 1, 98, true },     { 13, 10, false }, { 13, 98, true }, { 4, 3, true },
        { 4, 94, true },  { 4, 89, false },    { 0, 6, true },    { 0, 74, false }, { 12, 74, true },
        { 10, 75, true }, { 100, 4105, true }, { 99, 6, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, IsSameSaveFormat(c.choice, c.code) != 0) << c.choice << " " << c.code;
    EXPECT_STREQ("J2K", GetSaveChoiceExtension(2));
    EXPECT_EQ(4104, GetSaveChoiceFormat(3));
    // Choices outside the list are answered with null for the extension and zero for the format.
    EXPECT_EQ(nullptr, GetSaveChoiceExtension(14));
    EXPECT_EQ(0, GetSaveChoiceFormat(-1));
    EXPECT_EQ(6, SaveChoiceOfFormat(1));
    EXPECT_EQ(4, SaveChoiceOfFormat(87));
    EXPECT_EQ(1, SaveChoiceOfFormat(4107));
    EXPECT_EQ(13, SaveChoiceOfFormat(101));
    EXPECT_EQ(100, SaveChoiceOfFormat(4105));
    // An unknown format falls back to choice 0. That is also a real choice, matching code 6 above,
    // so the result can't be used to detect unknown formats.
    EXPECT_EQ(0, SaveChoiceOfFormat(12345));
    char name[MAX_PATH];
    // The folder is dropped and the extension replaced by that of the choice.
    SuggestSaveName("C:\\pics\\holiday.png", 1, name);
    EXPECT_STREQ("holiday.JPG", name);
}

// Saves twice through the same dialog. With 1 as the last argument the source file is copied and
// no question comes; with 0 the picture is encoded, after a question because the source is a JPEG.
TEST_F(PictureFormats, SaveAsOfAnUneditedPngCopiesItAndAnEditedJpegAsksFirst)
{
    std::string png = WritePicture(folder_, "leaf.png", 48, 32, IMAGE_FORMAT_PNG, 2);
    HANDLE h = CreateFileA(png.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SYSTEMTIME st = { 2004, 5, 0, 6, 7, 8, 9, 0 };
    FILETIME old;
    SystemTimeToFileTime(&st, &old);
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    std::string copy = folder_ + "\\copied.png";
    char chosen[MAX_PATH] = "";
    {
        Driver driver({ [&](HWND d) {
            // The message is sent, so the path is in place before the posted OK is handled.
            SendMessageA(d, CDM_SETCONTROLTEXT, 1152, (LPARAM)copy.c_str());
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        } });
        void* dib = LoadDib(png.c_str());
        EXPECT_TRUE(SavePictureAsFormat(nullptr, dib, png.c_str(), chosen, 1));
        FreePtr(&dib);
        ASSERT_FALSE(driver.Failed());
    }
    EXPECT_EQ(0, lstrcmpiA(copy.c_str(), chosen));
    // The same bytes together with the old write time, checked next, show a copy of the file and
    // not a fresh encoding.
    EXPECT_EQ(testkit::ReadFileBytes(png), testkit::ReadFileBytes(copy));
    FILETIME t = WriteTime(copy);
    EXPECT_EQ(0, CompareFileTime(&old, &t));

    std::string jpeg = WritePicture(folder_, "face.jpg", 48, 32, IMAGE_FORMAT_JPEG, 4);
    std::string again = folder_ + "\\again.jpg";
    std::vector<std::string> texts;
    {
        // No to the recompression question still saves the file, without a further window. The J2K
        // test below answers Yes and gets an options dialog as a third one.
        Driver driver({ [&](HWND d) {
                           SendMessageA(d, CDM_SETCONTROLTEXT, 1152, (LPARAM)again.c_str());
                           PostMessageA(d, WM_COMMAND, IDOK, 0);
                       },
                        [](HWND box) { testkit::PressButton(box, IDNO); } });
        void* dib = LoadDib(jpeg.c_str());
        EXPECT_TRUE(SavePictureAsFormat(nullptr, dib, jpeg.c_str(), nullptr, 0));
        FreePtr(&dib);
        texts = driver.Texts();
    }
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find(Loaded(IDS_RECOMPRESS_JPEG)));
    EXPECT_TRUE(IsJpegFormat(IsImage(again.c_str())));
    EXPECT_NE(testkit::ReadFileBytes(jpeg), testkit::ReadFileBytes(again)); // encoded anew
}

// Three windows come in a fixed order: the file dialog, the recompression question and, after Yes,
// the coding options. The number of texts shows that none was left out.
TEST_F(PictureFormats, SaveAsOfAnEditedJ2kAsksAndThenOffersEveryCodingOption)
{
    std::string j2k = WritePicture(folder_, "hill.j2k", 48, 32, IMAGE_FORMAT_J2K, 6);
    std::string again = folder_ + "\\again.j2k";
    bool optionsDialog = false;
    Driver driver({ [&](HWND d) {
                       SendMessageA(d, CDM_SETCONTROLTEXT, 1152, (LPARAM)again.c_str());
                       PostMessageA(d, WM_COMMAND, IDOK, 0);
                   },
                    [](HWND box) { testkit::PressButton(box, IDYES); },
                    [&](HWND d) {
                        // This button marks the options dialog, as opposed to the plain quality
                        // dialog; OnePictureToJpeg2000 below tells the two apart in the same way.
                        optionsDialog = GetDlgItem(d, IDC_J2K_MORE) != nullptr;
                        // Gives the dialog time to show a size before OK. The text itself is not
                        // used here.
                        WaitForSize(d);
                        PostMessageA(d, WM_COMMAND, IDOK, 0);
                    } });
    void* dib = LoadDib(j2k.c_str());
    EXPECT_TRUE(SavePictureAsFormat(nullptr, dib, j2k.c_str(), nullptr, 0));
    FreePtr(&dib);
    std::vector<std::string> texts = driver.Texts();
    ASSERT_EQ(3u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find(Loaded(IDS_RECOMPRESS_J2K)));
    EXPECT_TRUE(optionsDialog);
    EXPECT_EQ(IMAGE_FORMAT_J2K, IsImage(again.c_str()));
}

// --- converting an album's pictures ---

struct QualityAsked {
    int calls, kind, albumWide;
    std::string path;
} Asked;

// Stands in for the program's quality dialog. The host holds a plain function pointer that can't
// carry state, so what it was called with goes into the global Asked, which the test clears
// beforehand.
int FakeAskQuality(HWND, int kind, const char* path, int albumWide, int* quality)
{
    Asked.calls++;
    Asked.kind = kind;
    Asked.albumWide = albumWide;
    Asked.path = path;
    *quality = 200; // a low quality: a small file
    return 1;
}

// Converts one album three times: first normally, then cancelled, then forced. By the second time
// all pictures are JPEG already, so only the forced run has a reason to touch c.jpg.
TEST_F(PictureFormats, AnAlbumBecomesJpegWithOneQualityQuestionAndJpegsAreLeftUnlessForced)
{
    std::string a = WritePicture(folder_, "a.bmp", 64, 48, IMAGE_FORMAT_BMP, 1);
    std::string b = WritePicture(folder_, "b.png", 64, 48, IMAGE_FORMAT_PNG, 2);
    std::string c = WritePicture(folder_, "c.jpg", 64, 48, IMAGE_FORMAT_JPEG, 3);
    std::string cBytes = testkit::ReadFileBytes(c);
    AlbumRecord* album = picturetest::MakeAlbum({ a, "", b, c });
    // The host table is global, so it is kept here and put back at the end; only the quality
    // question is replaced in between.
    AlbumStoreHostRecord saved = AlbumStoreHost;
    AlbumStoreHost.AskConversionQuality = FakeAskQuality;
    Asked = {};
    std::string question;
    {
        Driver driver({ [&](HWND d) {
            question = testkit::WindowText(d);
            testkit::SaveScreenshot(d, "convert-to-jpeg-question");
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        } });
        EXPECT_EQ(1, ConvertAlbumPictureFormat(nullptr, album, 8192, 0));
        ASSERT_FALSE(driver.Failed());
    }
    // Two pictures are converted but the question comes once, with the path of item 0. Its answer
    // serves for the whole album.
    EXPECT_EQ(1, Asked.calls); // the first filled item only
    EXPECT_EQ(1, Asked.kind);
    EXPECT_EQ(1, Asked.albumWide);
    EXPECT_EQ(0, lstrcmpiA(a.c_str(), Asked.path.c_str()));
    std::string aJpg = folder_ + "\\a.JPG", bJpg = folder_ + "\\b.JPG";
    EXPECT_FALSE(testkit::FileExists(a));
    EXPECT_TRUE(IsJpegFormat(IsImage(aJpg.c_str())));
    EXPECT_TRUE(IsJpegFormat(IsImage(bJpg.c_str())));
    // The item must follow its picture to the new file, because the BMP it named before is gone.
    EXPECT_EQ(0, lstrcmpiA(aJpg.c_str(), album->items[0].name));
    EXPECT_EQ(cBytes, testkit::ReadFileBytes(c)); // already JPEG: left alone
    // forced: the JPEG is compressed again; Cancel of the question changes nothing
    {
        Driver driver({ [&](HWND d) { PostMessageA(d, WM_COMMAND, IDCANCEL, 0); } });
        EXPECT_EQ(0, ConvertAlbumPictureFormat(nullptr, album, 8192, 0));
    }
    EXPECT_EQ(cBytes, testkit::ReadFileBytes(c));
    {
        Driver driver({ [&](HWND d) {
            SendMessageA(GetDlgItem(d, IDC_CONVERT_FORCE), BM_CLICK, 0, 0);
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        } });
        EXPECT_EQ(1, ConvertAlbumPictureFormat(nullptr, album, 8192, 0));
    }
    // WritePicture saved this JPEG at quality 0 and the fake answers 200, so compressing it again
    // has to change the bytes.
    EXPECT_NE(cBytes, testkit::ReadFileBytes(c));
    EXPECT_TRUE(IsJpegFormat(IsImage(c.c_str())));
    AlbumStoreHost = saved;
    picturetest::FreeAlbums();
}

// --- duplicating an album with its pictures compressed again ---

std::string ShelfAlbums;
const char* ShelfAlbumFolder(void)
{
    // The pointer leads into the global string, so ShelfAlbums must not be changed while a caller
    // still uses it.
    return ShelfAlbums.c_str();
}

// Starts each test with one real album in its own folder: three BMP pictures with thumbnails, a
// fourth frame left empty, and an index on disk. Tests add recompressed copies beside it.
class AlbumQuality : public PictureFormats {
  protected:
    void SetUp() override
    {
        PictureFormats::SetUp();
        saved_ = AlbumStoreHost;
        ShelfAlbums = folder_ + "\\albums";
        CreateDirectoryA(ShelfAlbums.c_str(), nullptr);
        // Everything but the album folder is left null, so code reached by these tests can count
        // on no other host function.
        AlbumStoreHostRecord host = {};
        host.GetShelfAlbumFolder = ShelfAlbumFolder;
        AlbumStoreHost = host;
        picturetest::FreeAlbums();
        // The table is allocated only if no earlier test has left one, and FreeAlbums above has
        // emptied it, so the new album becomes number 0.
        ASSERT_TRUE(AlbumTable.records || AllocateAlbumTable());
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.frameCount = 4;
        lstrcpynA(model.title, "旅行", sizeof model.title);
        ASSERT_TRUE(AppendNewAlbum(nullptr, &model));
        AlbumRecord* album = GetAlbumRecord(0);
        ASSERT_TRUE(ResizeAlbumItems(album, 4));
        char dir[MAX_PATH];
        GetAlbumFolder(album, dir);
        for (int i = 0; i < 3; i++) {
            char name[16];
            snprintf(name, sizeof name, "p%d.bmp", i);
            sources_.push_back(WritePicture(dir, name, 90, 60, IMAGE_FORMAT_BMP, i + 1));
            // The name has no folder because the picture lies in the album's own one. This differs
            // from MakeAlbum, whose linked items hold full paths; the kind is accordingly the
            // image format and not ITEM_KIND_LINKED.
            lstrcpynA(album->items[i].name, name, ITEM_NAME_SIZE);
            album->items[i].kind = IMAGE_FORMAT_BMP;
            memcpy(album->items[i].timeStamp, "20240102030405", 14);
            void* dib = LoadDib(sources_.back().c_str());
            void* thumbnail = nullptr;
            ASSERT_TRUE(EncodeThumbnail(dib, &thumbnail, 80, 1));
            FreePtr(&dib);
            SetItemThumbnail(album, i, thumbnail);
        }
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    }
    void TearDown() override
    {
        // Removes the copies made by the test along with the album, last one first. This has to
        // happen before the saved host returns, while the album folder still points into the
        // scratch folder.
        while (AlbumTable.count > 0)
            DeleteAlbum(nullptr, AlbumTable.count - 1);
        AlbumStoreHost = saved_;
        PictureFormats::TearDown();
    }
    // The album written as an album file: the dialog's size line for it.
    std::string AlbumSizeLine(int n, int textId)
    {
        char path[MAX_PATH];
        lstrcpynA(path, (folder_ + "\\measure.abm").c_str(), MAX_PATH);
        // The album is written out just to be measured and the file is deleted again, so the same
        // name serves for every call.
        EXPECT_TRUE(WriteAlbumFile(nullptr, path, GetAlbumRecord(n), 0, 0, 0));
        char size[BYTE_SIZE_TEXT], text[256];
        GetByteSizeString(FileSize(path) / 1048576.0, size, 0);
        DeleteFileA(path);
        return FormatProgramString(text, sizeof text, textId, size);
    }
    // Album n's pictures: each must be the source written as JPEG at the quality.
    void ExpectJpegsAt(int n, int quality)
    {
        AlbumRecord* copy = GetAlbumRecord(n);
        ASSERT_TRUE(copy);
        // The items of a copy may not be in memory yet, in which case its index is read first. A
        // failed assertion here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(copy->items || ReadAlbumIndex(copy, READ_INDEX_RECORDS));
        for (int i = 0; i < 3; i++) {
            char path[MAX_PATH];
            ASSERT_TRUE(GetItemPicturePath(copy, i, path)) << i;
            EXPECT_TRUE(IsJpegFormat(IsImage(path))) << path;
            EXPECT_EQ(IMAGE_FORMAT_JPEG, copy->items[i].kind) << i;
            void* dib = LoadDib(sources_[i].c_str());
            // Written anew for each picture from the untouched BMP, so equal bytes prove both the
            // quality and that the copy was encoded directly from the source.
            std::string expected = folder_ + "\\expected.jpg";
            ASSERT_TRUE(SaveImage(expected.c_str(), dib, IMAGE_FORMAT_JPEG, quality, (COLORREF)-1, 1));
            FreePtr(&dib);
            EXPECT_TRUE(testkit::ReadFileBytes(expected) == testkit::ReadFileBytes(path)) << path;
        }
        WriteAlbumIndex(copy, 1, 0, 0);
    }
    AlbumStoreHostRecord saved_;
    // Full paths of the BMP files, in item order: sources_[i] is the picture of item i.
    std::vector<std::string> sources_;
};

// The album quality dialog (the trial copy's progress window may show before or above it).
HWND AlbumQualityDialog(HWND)
{
    // The window Driver found may be the progress window, so it is ignored. The search looks for
    // the one window holding the album's after-size field, for up to 15 seconds.
    return testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, IDC_QTY_ALBUM_AFTER) != nullptr; },
                                     15000);
}

std::string WaitForText(HWND d, int id)
{
    // Up to 100 rounds of 100 ms, about ten seconds in all, as a whole album has to be converted
    // before the line is filled. It handles messages while waiting, unlike WaitForSize.
    for (int i = 0; i < 100; i++) {
        testkit::PumpMessages(100);
        std::string now = Text(d, id);
        if (!now.empty())
            return now;
    }
    return "";
}

// Duplicates album 0 three times, ending with OK, with OK after a changed quality, and with
// Cancel. The number of albums goes from 1 to 2 to 3 and then stays.
TEST_F(AlbumQuality, OkKeepsACopyAtTheChosenQualityRightAfterTheAlbumAndCancelLeavesNone)
{
    std::string before, after, title, prompt, lineOne;
    Driver keep({ [&](HWND any) {
        HWND d = AlbumQualityDialog(any);
        after = WaitForText(d, IDC_QTY_ALBUM_AFTER);
        before = Text(d, IDC_QTY_ALBUM_BEFORE);
        title = testkit::WindowText(d);
        prompt = Text(d, IDC_QTY_PROMPT);
        lineOne = Text(d, IDC_QTY_SIZE_BEFORE);
        testkit::SaveScreenshot(d, "album-quality");
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    } });
    EXPECT_EQ(1, DuplicateAlbumRecompressed(nullptr, GetAlbumRecord(0), 1, 40));
    ASSERT_FALSE(keep.Failed());
    ASSERT_EQ(2, AlbumTable.count);
    EXPECT_EQ(Loaded(IDS_QUALITY_TITLE_ALBUM), title);
    EXPECT_EQ(Loaded(IDS_QUALITY_PROMPT_ALBUM_JPEG), prompt);
    EXPECT_NE(std::string::npos, lineOne.find("%")) << lineOne; // the sample picture's ratio
    EXPECT_EQ(AlbumSizeLine(0, IDS_QUALITY_ALBUM_BEFORE), before);
    EXPECT_EQ(AlbumSizeLine(1, IDS_QUALITY_ALBUM_AFTER), after);
    ExpectJpegsAt(1, 40);
    for (const std::string& source : sources_)
        EXPECT_EQ(IMAGE_FORMAT_BMP, IsImage(source.c_str())) << source; // the album itself is untouched

    // a quality changed without recalculating: OK makes the copy at the new quality
    Driver changed({ [&](HWND any) {
        HWND d = AlbumQualityDialog(any);
        WaitForText(d, IDC_QTY_ALBUM_AFTER);
        // Typed after the trial size has appeared, so a trial copy at quality 40 already exists
        // and must not be the one that is kept.
        SetDlgItemTextA(d, IDC_QTY_EDIT, "200");
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    } });
    EXPECT_EQ(1, DuplicateAlbumRecompressed(nullptr, GetAlbumRecord(0), 1, 40));
    ASSERT_FALSE(changed.Failed());
    ASSERT_EQ(3, AlbumTable.count);
    // A new copy is placed right behind album 0, so the one made first, at quality 40, has moved
    // from 1 to 2.
    ExpectJpegsAt(1, 200);
    ExpectJpegsAt(2, 40);

    Driver cancel({ [&](HWND any) {
        HWND d = AlbumQualityDialog(any);
        WaitForText(d, IDC_QTY_ALBUM_AFTER);
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    } });
    // Cancel gives 1 just like OK, so the unchanged number of albums is what shows that no copy
    // was kept.
    EXPECT_EQ(1, DuplicateAlbumRecompressed(nullptr, GetAlbumRecord(0), 1, 40));
    ASSERT_FALSE(cancel.Failed());
    EXPECT_EQ(3, AlbumTable.count);
}

// The program's own question before one item's picture is converted.
decltype(AlbumStoreHostRecord::AskConversionQuality) ProgramConversionQuestion()
{
    // InstallAlbumStoreHost is run only to get at one function. The five host tables are copied
    // beforehand and put back afterwards, so the test keeps its own hosts and takes away just the
    // pointer.
    AlbumStoreHostRecord store = AlbumStoreHost;
    BookmarkWindowsHostRecord bookmarks = BookmarkWindowsHost;
    DragOutHostRecord dragOut = DragOutHost;
    AlbumCommandHostRecord commands = AlbumCommandHost;
    PicturesHostRecord pictures = PicturesHost;
    InstallAlbumStoreHost();
    auto ask = AlbumStoreHost.AskConversionQuality;
    AlbumStoreHost = store;
    BookmarkWindowsHost = bookmarks;
    DragOutHost = dragOut;
    AlbumCommandHost = commands;
    PicturesHost = pictures;
    return ask;
}

// Uses the program's real question in place of a fake, and checks which dialog it opens for a
// single picture and for an album-wide run.
TEST_F(PictureFormats, OnePictureToJpeg2000OffersEveryOptionAndAWholeAlbumOnlyTheQuality)
{
    std::string a = WritePicture(folder_, "a.bmp", 64, 48, IMAGE_FORMAT_BMP, 1);
    AlbumRecord* album = picturetest::MakeAlbum({ a });
    AlbumStoreHostRecord saved = AlbumStoreHost;
    AlbumStoreHost.AskConversionQuality = ProgramConversionQuestion();
    ASSERT_TRUE(AlbumStoreHost.AskConversionQuality);
    struct Row {
        int albumWide;
        bool options; // the options dialog, else the quality dialog
    };
    // Both rows work on the same album, so the second begins with a picture that is JPEG 2000
    // already. The window has to open all the same.
    for (const Row& row : { Row{ 0, true }, Row{ 1, false } }) {
        bool options = false, quality = false;
        Driver driver({ [&](HWND d) {
            // Each control belongs to one of the two dialogs, and the checks below want exactly
            // one of them to be found.
            options = GetDlgItem(d, IDC_J2K_MORE) != nullptr;
            quality = GetDlgItem(d, IDC_QTY_PROMPT) != nullptr;
            WaitForSize(d);
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        } });
        EXPECT_EQ(1, ConvertItemPictureFormat(nullptr, album, 0, IMAGE_FORMAT_J2K, 1, 2, row.albumWide, -1));
        ASSERT_FALSE(driver.Failed());
        EXPECT_EQ(row.options, options) << row.albumWide;
        EXPECT_EQ(!row.options, quality) << row.albumWide;
        char path[MAX_PATH];
        // The path is asked for anew, since a conversion can give the item another file name.
        ASSERT_TRUE(GetItemPicturePath(album, 0, path));
        EXPECT_EQ(IMAGE_FORMAT_J2K, IsImage(path)) << path;
    }
    AlbumStoreHost = saved;
    picturetest::FreeAlbums();
}

// --- picture facts ---

void Fill(ImageInfoItem* table, int item, const char* label, const char* value)
{
    // Longer texts are cut to the field's size and still end with a zero.
    lstrcpynA(table[item].label, label, sizeof table[item].label);
    lstrcpynA(table[item].value, value, sizeof table[item].value);
    table[item].visible = 1;
}

TEST(ImageInfoText, HeadsLabelsAndPaddingFollowTheChoices)
{
    static ImageInfoItem table[IMAGE_INFO_ITEMS];
    memset(table, 0, sizeof table);
    Fill(table, 0, "Name", "a.bmp");
    Fill(table, 1, "Size", "1 KB");
    // a plain BMP: only general lines, no heads
    char* text = FormatImageInfoTable(table, 1, 0, 0);
    ASSERT_TRUE(text);
    // The label goes into the program's own format in place of "%s" and the line is padded to 36
    // columns, so values line up from column 37 as long as the label is shorter.
    std::string label =
        std::string(Loaded(IDS_IMGINFO_LABEL)).replace(Loaded(IDS_IMGINFO_LABEL).find("%s"), 2, "Name");
    char line[128];
    snprintf(line, sizeof line, "%-36s%s\r\n", label.c_str(), "a.bmp");
    EXPECT_EQ(0u, std::string(text).find(line)) << text;
    EXPECT_EQ(std::string::npos, std::string(text).find("<<"));
    FreePtr(&text);
    // Exif items bring both heads; hidden names drop heads and labels
    Fill(table, 37, "Exposure", "1/60");
    // Unchosen from here on. Item 1 then shows the difference between the second argument being 1,
    // which leaves it out, and 0, which lists it anyway.
    table[1].visible = 0;
    text = FormatImageInfoTable(table, 1, 1, 0);
    std::string t = text;
    FreePtr(&text);
    EXPECT_EQ(0u, t.find("<<"));
    EXPECT_NE(std::string::npos, t.find("1/60\r\n"));
    EXPECT_EQ(std::string::npos, t.find("1 KB")); // not chosen
    text = FormatImageInfoTable(table, 0, 1, 0);
    EXPECT_NE(std::string::npos, std::string(text).find("1 KB")); // the full text lists every item
    FreePtr(&text);
    text = FormatImageInfoTable(table, 1, 0, 1);
    // With names hidden only the values remain, one to a line and without heads. Item 1 is still
    // unchosen, which leaves two of them.
    EXPECT_EQ("a.bmp\r\n1/60\r\n", std::string(text));
    FreePtr(&text);
}

TEST(ImageInfoText, EveryItemAtItsLongestStillFitsWhole)
{
    // 64 items of 127-byte labels and 254-byte values: far beyond 16 KB, nothing cut or overrun
    static ImageInfoItem table[IMAGE_INFO_ITEMS];
    for (int i = 0; i < IMAGE_INFO_ITEMS; i++) {
        memset(table[i].label, 'L', 127);
        table[i].label[127] = 0;
        memset(table[i].value, 'v', 254);
        table[i].value[254] = 0;
        table[i].visible = 1;
    }
    char* text = FormatImageInfoTable(table, 1, 0, 0);
    ASSERT_TRUE(text);
    std::string t = text;
    FreePtr(&text);
    // The values with their line ends alone make 64 × 256 = 16384 characters, so a longer text
    // must hold labels too.
    EXPECT_GT(t.size(), 16384u);
    size_t lines = 0;
    // The search moves on by one character only, yet counts each line once: the line end fixes
    // where 254 letters can match.
    for (size_t p = 0; (p = t.find(std::string(254, 'v') + "\r\n", p)) != std::string::npos; p++)
        lines++;
    EXPECT_EQ((size_t)IMAGE_INFO_ITEMS, lines);
    // no terminator in the fields: the text stops at the field's end
    table[0].label[127] = 'L';
    table[0].value[254] = 'v';
    text = FormatImageInfoTable(table, 1, 1, 1);
    ASSERT_TRUE(text);
    // With names hidden the first value opens the text. All 255 bytes of its field are now filled,
    // and they must be followed directly by the line end and not by bytes of the next field.
    EXPECT_EQ(0u, std::string(text).find(std::string(255, 'v') + "\r\n"));
    FreePtr(&text);
}

// Tells apart two moments of saving: the switch for hiding names reaches the profile as soon as OK
// is pressed, the choice of items only through SaveImageInfoItems.
TEST_F(PictureFormats, TheFactsDialogStoresChoicesOnlyOnOkAndTheyAreSavedAtShutdown)
{
    LoadImageInfoItems();
    ASSERT_EQ(1, ImageInfoTable[1].visible);
    EXPECT_EQ(Loaded(2201), std::string(ImageInfoTable[1].label));
    // The item check boxes sit on a child page of the dialog and not on the dialog itself, so the
    // visible page holding item 1 is looked up first. The names switch is touched only in the run
    // that ends with OK.
    auto untick = [](HWND d, bool ok) {
        HWND page = nullptr;
        for (HWND c = GetWindow(d, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            if (IsWindowVisible(c) && GetDlgItem(c, IDC_IMGINFO_ITEM0 + 1))
                page = c;
        if (page)
            SendMessageA(GetDlgItem(page, IDC_IMGINFO_ITEM0 + 1), BM_CLICK, 0, 0);
        if (ok) {
            SendMessageA(GetDlgItem(d, IDC_IMGINFO_HIDE_NAMES), BM_CLICK, 0, 0);
            RedrawWindow(d, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Sleep(300);
            testkit::SaveScreenshot(d, "image-info-dialog");
        }
        PostMessageA(d, WM_COMMAND, ok ? IDOK : IDCANCEL, 0);
    };
    {
        // Item 1 is unticked here as well, so its unchanged value afterwards shows that Cancel
        // discards the click.
        Driver driver({ [&](HWND d) { untick(d, false); } });
        EXPECT_EQ(0, ShowImageInfoDialog(nullptr));
    }
    EXPECT_EQ(1, ImageInfoTable[1].visible);
    {
        Driver driver({ [&](HWND d) { untick(d, true); } });
        EXPECT_EQ(1, ShowImageInfoDialog(nullptr));
    }
    EXPECT_EQ(0, ImageInfoTable[1].visible);
    EXPECT_EQ(1, HideImageInfoNames);
    EXPECT_EQ(1, ReadProfileInt("common", "hideiiname", 0, ProgramState.ProfilePath));
    EXPECT_EQ(1, ReadProfileInt("geninf", "1", 1, ProgramState.ProfilePath)); // not before shutdown
    SaveImageInfoItems();
    // The default given is 1, so reading 0 proves that the key was really written.
    EXPECT_EQ(0, ReadProfileInt("geninf", "1", 1, ProgramState.ProfilePath));
    // This is a global and outlives the fixture, so it is set back for later tests.
    HideImageInfoNames = 0;
}

} // namespace
