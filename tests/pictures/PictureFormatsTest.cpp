// The quality dialog (clamps, the size it shows against the file really written, the sample picture),
// save-as (the format list, a plain copy of an unedited file, the recompression question) and the
// picture facts text with its dialog.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageEffectIds.h"
#include "ImageInfo.h"
#include "PictureEditing.h"
#include "PictureSaveAs.h"
#include "QualityDialogs.h"
#include "Pictures.h"
#include "PictureFormatConversion.h"
#include "LaterAlbumCommands.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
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

std::string Loaded(int id)
{
    char text[2048];
    return LoadProgramString(id, text, sizeof text);
}

// Runs one step on each of the next windows of this process that a modal loop shows.
class Driver {
  public:
    explicit Driver(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps))
    {
        thread_ = std::thread([this] {
            HWND last = nullptr;
            for (auto& step : steps_) {
                HWND box = nullptr;
                DWORD end = GetTickCount() + 15000;
                while (GetTickCount() < end) {
                    box = testkit::WaitForMessageBox(GetCurrentProcessId(), 200);
                    if (box && box != last && IsWindowVisible(box))
                        break;
                    box = nullptr;
                }
                if (!box) {
                    failed_ = true;
                    return;
                }
                texts_.push_back(testkit::MessageBoxText(box));
                step(box);
                last = box;
            }
        });
    }
    std::vector<std::string> Texts()
    {
        if (thread_.joinable())
            thread_.join();
        return texts_;
    }
    bool Failed()
    {
        Texts();
        return failed_;
    }
    ~Driver() { Texts(); }

  private:
    std::vector<std::function<void(HWND)>> steps_;
    std::vector<std::string> texts_;
    std::atomic<bool> failed_{ false };
    std::thread thread_;
};

std::string Text(HWND dialog, int id)
{
    char text[512] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

long long FileSize(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d))
        return -1;
    return ((long long)d.nFileSizeHigh << 32) | d.nFileSizeLow;
}

FILETIME WriteTime(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA d = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d);
    return d.ftLastWriteTime;
}

class PictureFormats : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = picturetest::SetUpImageWindows("picture_formats", "ZelmioFormatsTest_gazo");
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
        int n = MagnifierPictureSide(s);
        EXPECT_EQ(0, n % 2) << s;
        EXPECT_GE((int)(n * s + 0.5), 10) << s;
        EXPECT_TRUE(n == 16 || (int)((n - 2) * s + 0.5) < 10) << s; // the smallest such side
    }
}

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
        SetDlgItemTextA(d, IDC_QTY_EDIT, "300");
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
    GetByteSizeString(FileSize(written) / 1048576.0, size, 0);
    FormatProgramString(expected, sizeof expected, IDS_QUALITY_SIZE_AFTER, size);
    EXPECT_EQ(std::string(expected), afterText);
    char fileSize[BYTE_SIZE_TEXT];
    GetByteSizeString(FileSize(path) / 1048576.0, fileSize, 0);
    EXPECT_NE(std::string::npos, beforeText.find(fileSize));
}

TEST_F(PictureFormats, WithoutAPictureTheSampleShowsTheRatioAndCancelKeepsTheQuality)
{
    std::string lineOne, lineTwo, prompt;
    Driver driver({ [&](HWND d) {
        for (int i = 0; i < 30 && Text(d, IDC_QTY_SIZE_BEFORE).empty(); i++)
            Sleep(100);
        lineOne = Text(d, IDC_QTY_SIZE_BEFORE);
        lineTwo = Text(d, IDC_QTY_SIZE_AFTER);
        prompt = Text(d, IDC_QTY_PROMPT);
        testkit::SaveScreenshot(d, "quality-j2k-sample");
        SendMessageA(d, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)GetDlgItem(d, IDC_QTY_SCROLL));
        PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
    } });
    int quality = 14;
    EXPECT_EQ(0, AskSaveQuality(nullptr, 2, &quality));
    ASSERT_FALSE(driver.Failed());
    EXPECT_EQ(14, quality);
    EXPECT_EQ(Loaded(1078), prompt);
    EXPECT_NE(std::string::npos, lineOne.find("%")) << lineOne;
    EXPECT_TRUE(lineTwo.empty());
}

// --- save-as ---

TEST(SaveChoices, TheFormatListMatchesFilesOfItsFamilies)
{
    struct Case {
        int choice, code;
        bool same;
    };
    const Case cases[] = {
        { 1, 10, true },  { 1, 98, true },     { 13, 10, false }, { 13, 98, true }, { 4, 3, true },
        { 4, 94, true },  { 4, 89, false },    { 0, 6, true },    { 0, 74, false }, { 12, 74, true },
        { 10, 75, true }, { 100, 4105, true }, { 99, 6, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, IsSameSaveFormat(c.choice, c.code) != 0) << c.choice << " " << c.code;
    EXPECT_STREQ("J2K", GetSaveChoiceExtension(2));
    EXPECT_EQ(4104, GetSaveChoiceFormat(3));
    EXPECT_EQ(nullptr, GetSaveChoiceExtension(14));
    EXPECT_EQ(0, GetSaveChoiceFormat(-1));
    EXPECT_EQ(6, SaveChoiceOfFormat(1));
    EXPECT_EQ(4, SaveChoiceOfFormat(87));
    EXPECT_EQ(1, SaveChoiceOfFormat(4107));
    EXPECT_EQ(13, SaveChoiceOfFormat(101));
    EXPECT_EQ(100, SaveChoiceOfFormat(4105));
    EXPECT_EQ(0, SaveChoiceOfFormat(12345));
    char name[MAX_PATH];
    SuggestSaveName("C:\\pics\\holiday.png", 1, name);
    EXPECT_STREQ("holiday.JPG", name);
}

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
            SendMessageA(d, CDM_SETCONTROLTEXT, 1152, (LPARAM)copy.c_str());
            PostMessageA(d, WM_COMMAND, IDOK, 0);
        } });
        void* dib = LoadDib(png.c_str());
        EXPECT_TRUE(SavePictureAsFormat(nullptr, dib, png.c_str(), chosen, 1));
        FreePtr(&dib);
        ASSERT_FALSE(driver.Failed());
    }
    EXPECT_EQ(0, lstrcmpiA(copy.c_str(), chosen));
    EXPECT_EQ(testkit::ReadFileBytes(png), testkit::ReadFileBytes(copy));
    FILETIME t = WriteTime(copy);
    EXPECT_EQ(0, CompareFileTime(&old, &t));

    std::string jpeg = WritePicture(folder_, "face.jpg", 48, 32, IMAGE_FORMAT_JPEG, 4);
    std::string again = folder_ + "\\again.jpg";
    std::vector<std::string> texts;
    {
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

// --- converting an album's pictures ---

struct QualityAsked {
    int calls, kind, albumWide;
    std::string path;
} Asked;

int FakeAskQuality(HWND, int kind, const char* path, int albumWide, int* quality)
{
    Asked.calls++;
    Asked.kind = kind;
    Asked.albumWide = albumWide;
    Asked.path = path;
    *quality = 200; // a low quality: a small file
    return 1;
}

TEST_F(PictureFormats, AnAlbumBecomesJpegWithOneQualityQuestionAndJpegsAreLeftUnlessForced)
{
    std::string a = WritePicture(folder_, "a.bmp", 64, 48, IMAGE_FORMAT_BMP, 1);
    std::string b = WritePicture(folder_, "b.png", 64, 48, IMAGE_FORMAT_PNG, 2);
    std::string c = WritePicture(folder_, "c.jpg", 64, 48, IMAGE_FORMAT_JPEG, 3);
    std::string cBytes = testkit::ReadFileBytes(c);
    AlbumRecord* album = picturetest::MakeAlbum({ a, "", b, c });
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
    EXPECT_EQ(1, Asked.calls); // the first filled item only
    EXPECT_EQ(1, Asked.kind);
    EXPECT_EQ(1, Asked.albumWide);
    EXPECT_EQ(0, lstrcmpiA(a.c_str(), Asked.path.c_str()));
    std::string aJpg = folder_ + "\\a.JPG", bJpg = folder_ + "\\b.JPG";
    EXPECT_FALSE(testkit::FileExists(a));
    EXPECT_TRUE(IsJpegFormat(IsImage(aJpg.c_str())));
    EXPECT_TRUE(IsJpegFormat(IsImage(bJpg.c_str())));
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
    EXPECT_NE(cBytes, testkit::ReadFileBytes(c));
    EXPECT_TRUE(IsJpegFormat(IsImage(c.c_str())));
    AlbumStoreHost = saved;
    picturetest::FreeAlbums();
}

// --- picture facts ---

void Fill(ImageInfoItem* table, int item, const char* label, const char* value)
{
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
    std::string label =
        std::string(Loaded(IDS_IMGINFO_LABEL)).replace(Loaded(IDS_IMGINFO_LABEL).find("%s"), 2, "Name");
    char line[128];
    snprintf(line, sizeof line, "%-36s%s\r\n", label.c_str(), "a.bmp");
    EXPECT_EQ(0u, std::string(text).find(line)) << text;
    EXPECT_EQ(std::string::npos, std::string(text).find("<<"));
    FreePtr(&text);
    // Exif items bring both heads; hidden names drop heads and labels
    Fill(table, 37, "Exposure", "1/60");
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
    EXPECT_GT(t.size(), 16384u);
    size_t lines = 0;
    for (size_t p = 0; (p = t.find(std::string(254, 'v') + "\r\n", p)) != std::string::npos; p++)
        lines++;
    EXPECT_EQ((size_t)IMAGE_INFO_ITEMS, lines);
    // no terminator in the fields: the text stops at the field's end
    table[0].label[127] = 'L';
    table[0].value[254] = 'v';
    text = FormatImageInfoTable(table, 1, 1, 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(0u, std::string(text).find(std::string(255, 'v') + "\r\n"));
    FreePtr(&text);
}

TEST_F(PictureFormats, TheFactsDialogStoresChoicesOnlyOnOkAndTheyAreSavedAtShutdown)
{
    LoadImageInfoItems();
    ASSERT_EQ(1, ImageInfoTable[1].visible);
    EXPECT_EQ(Loaded(2201), std::string(ImageInfoTable[1].label));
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
    EXPECT_EQ(0, ReadProfileInt("geninf", "1", 1, ProgramState.ProfilePath));
    HideImageInfoNames = 0;
}

} // namespace
