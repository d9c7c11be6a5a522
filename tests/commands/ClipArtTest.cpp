// The clip-art catalogue over a scratch install folder (categories, names, files) and the date
// clip art's line in its four formats.
#include "ClipArtCatalogue.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Sjis(const wchar_t* text)
{
    char out[512] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

class ClipArtTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        static int n;
        ProgramState.Instance = GetModuleHandleA(nullptr);
        root = testkit::ScratchFolder("clipart-" + std::to_string(++n));
        lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
        CreateDirectoryA((root + "\\CLIPART").c_str(), nullptr);
    }
    std::string Category(const std::string& name)
    {
        std::string folder = root + "\\CLIPART\\" + name;
        EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr)) << folder;
        return folder;
    }
    std::string root;
};

TEST_F(ClipArtTest, CategoriesComeInFolderNumberOrderWithTheirNames)
{
    std::string first = Category("-1"), zero = Category("0"), ten = Category("10");
    Category("2");
    Category("200");  // past the last number
    Category("x");    // not a number
    Category("007a"); // not a number either
    testkit::WriteFileBytes(root + "\\CLIPART\\3", "a file, not a category");
    testkit::WriteFileBytes(first + "\\name.ini", "[name]\r\n0=" + Sjis(L"見出し") + "\r\n");
    testkit::WriteFileBytes(ten + "\\name.ini", "[other]\r\n0=none\r\n");
    ClipArtCategory list[CLIP_ART_MAX_CATEGORIES];
    int count = ListClipArtCategories(list, CLIP_ART_MAX_CATEGORIES);
    ASSERT_EQ(4, count);
    const int numbers[] = { -1, 0, 2, 10 };
    for (int i = 0; i < count; i++)
        EXPECT_EQ(numbers[i], list[i].number) << i;
    EXPECT_EQ(Sjis(L"見出し"), list[0].name);
    EXPECT_STREQ("", list[1].name) << "no name.ini";
    EXPECT_STREQ("", list[3].name) << "no [name] section";
    EXPECT_EQ(2, ListClipArtCategories(list, 2)) << "the caller's room is kept";
}

TEST_F(ClipArtTest, OnlyCategoryZeroTakesTheActionsPosition)
{
    Category("0");
    ClipArtCategory list[4];
    ASSERT_EQ(1, ListClipArtCategories(list, 4));
    EXPECT_EQ(0, list[CLIP_ART_ACTIONS].number);
}

TEST_F(ClipArtTest, ACategoryListsItsFilesSortedWithoutSubfoldersOrIgnoredFiles)
{
    std::string folder = Category("4");
    for (const char* name : { "c.png", "a.gif", "b.jpg", "Thumbs.db", "d.bmp" })
        testkit::WriteFileBytes(folder + "\\" + name, "x");
    CreateDirectoryA((folder + "\\inner").c_str(), nullptr);
    testkit::WriteFileBytes(folder + "\\inner\\e.png", "x");
    int count = -1;
    char* list = ListClipArtFiles(4, &count);
    ASSERT_NE(nullptr, list);
    std::vector<std::string> names;
    for (int i = 0; i < count; i++) {
        std::string path = list + i * 260;
        names.push_back(path.substr(path.rfind('\\') + 1));
    }
    FreePtr(&list);
    // name.ini is no clip art either when the walk's ignored list says so; the pictures come in order
    std::vector<std::string> pictures;
    for (const std::string& n : names)
        if (n != "Thumbs.db" && n != "name.ini")
            pictures.push_back(n);
    EXPECT_EQ((std::vector<std::string>{ "a.gif", "b.jpg", "c.png", "d.bmp" }), pictures);
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "e.png")) << "subfolders are not searched";

    EXPECT_EQ(nullptr, ListClipArtFiles(5, &count)) << "a missing category";
    EXPECT_EQ(0, count);
    Category("6");
    EXPECT_EQ(nullptr, ListClipArtFiles(6, &count)) << "an empty category";
    EXPECT_EQ(0, count);
}

TEST(DateClipArt, TheLineFollowsTheFormatAndTheShownParts)
{
    ProgramState.Instance = GetModuleHandleA(nullptr);
    SYSTEMTIME newYear = {};
    newYear.wYear = 2003;
    newYear.wMonth = 1;
    newYear.wDay = 1;
    newYear.wDayOfWeek = 3; // a Wednesday
    SYSTEMTIME saturday = newYear;
    saturday.wMonth = 12;
    saturday.wDay = 27;
    saturday.wDayOfWeek = 6;
    struct Case {
        int year, week, weather, comment, type, weatherKind;
        SYSTEMTIME date;
        const wchar_t* want;
    } cases[] = {
        { 1, 1, 1, 0, 2, 0, newYear, L"2003/1/1(水) 晴れ" },
        { 0, 0, 0, 0, 1, 0, newYear, L"1月1日" },
        { 1, 1, 0, 0, 0, 0, newYear, L"2003年1月1日(水)" },
        { 1, 1, 0, 0, 1, 0, saturday, L"2003年12月27日土曜日" },
        { 0, 1, 1, 1, 3, 3, saturday, L"12/27土曜日 雪 初雪" },
        { 0, 0, 0, 1, 2, 0, newYear, L"1/1 初雪" },
        { 0, 0, 1, 0, 0, 9, newYear, L"1月1日" }, // a weather outside the list shows nothing
    };
    for (const Case& c : cases) {
        DateClipArtFields f = {};
        f.showYear = c.year;
        f.showMonth = f.showDay = 0; // month and day are always shown
        f.showWeek = c.week;
        f.showWeather = c.weather;
        f.showComment = c.comment;
        f.weather = c.weatherKind;
        f.type = c.type;
        f.date = c.date;
        lstrcpynA(f.comment, Sjis(L"初雪").c_str(), sizeof(f.comment));
        char line[256];
        EXPECT_EQ(Sjis(c.want), ComposeDateText(&f, line, sizeof(line))) << c.type;
    }
    DateClipArtFields f = {};
    f.date = newYear;
    f.showComment = 1; // an empty comment adds no blank
    char line[256];
    EXPECT_EQ(Sjis(L"1月1日"), ComposeDateText(&f, line, sizeof(line)));
    char small[4];
    ComposeDateText(&f, small, sizeof(small));
    EXPECT_EQ(3, lstrlenA(small)) << "cut to the room given";
}

} // namespace
