// Command texts by id range, the recent suffixes, and the item rules and colours.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "CommandIds.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string>

namespace {

// Checks what a menu command shows: its text, item type, colour and measured size. Before each
// test the fixture resets the menu state, hooks a small plug-in table into MenuSources, and points
// ProgramOptions and ProgramState at its own tool and destination arrays, so the names expected in
// those id ranges are fixed here. Texts are compared as UTF-8 after conversion, except in the
// buffer test, which looks at the raw bytes.
struct FakePlugin {
    int kind;
    const char* text;
    int id;
};
// 15000 and 15200 fall in the two halves that can get a suffix and 15500 lies beyond both. 15001
// is an entry that exists but has an empty text.
const FakePlugin kPlugins[] = {
    { 1, "AlbumTool", 15000 },
    { 2, "PictureTool", 15200 },
    { 3, "Other", 15500 },
    { 4, "", 15001 },
};
// Has to equal the number of rows in kPlugins. PluginEntry repeats the same 4 as its bound, so a
// new row means changing both.
int PluginCount()
{
    return 4;
}
int PluginEntry(int n, int* kind, const char** text, int* id)
{
    // Outside 0 to 3 the outputs stay untouched, so a caller may read them only after a result of
    // 1.
    if (n < 0 || n >= 4)
        return 0;
    *kind = kPlugins[n].kind;
    *text = kPlugins[n].text;
    *id = kPlugins[n].id;
    return 1;
}

class MenuCommandTextTest : public ::testing::Test {
  protected:
    ViewerPrgEntry tools[2] = {};
    MobileDestination destinations[2] = {};
    void SetUp() override
    {
        // The reset comes first so that the sources and arrays set below are still in place when
        // the test body runs.
        menutest::ResetMenuState();
        MenuSources.PluginCount = PluginCount;
        MenuSources.PluginEntry = PluginEntry;
        lstrcpyA(tools[0].name, "Tool A");
        lstrcpyA(tools[1].name, "Tool B");
        ProgramOptions.ViewerPrg = tools;
        ProgramOptions.ViewerPrgCount = 2;
        lstrcpyA(destinations[0].name, "Phone 1");
        // Fills the field to its last byte, so a reader has to stop at the field's size. The 21501
        // row expects exactly 64 characters.
        memset(destinations[1].name, 'x', sizeof(destinations[1].name)); // not terminated
        ProgramState.MobileDestinations = destinations;
        ProgramState.MobileDestinationCount = 2;
    }
    static std::string Text(int id, int recent)
    {
        char out[512];
        // The filler makes a call that writes nothing show up as question marks instead of passing
        // for an empty text.
        memset(out, '?', sizeof(out));
        MenuCommandText(id, recent, out, sizeof(out));
        return menutest::Utf8(out);
    }
};

TEST_F(MenuCommandTextTest, TextsByIdRange)
{
    // The rows probe the edges of the ranges. With recent set, 15199 has no entry yet still gets
    // the album suffix, while 15200 gets the picture one: the id picks the suffix, not the entry
    // found. With two tools, 21002 to 21499 stay empty and 21500 starts the destinations.
    struct Case {
        int id, recent;
        std::string expected;
    } cases[] = {
        { IDM_DELETE_PICTURE, 0, "画像を削除" },
        { IDM_DELETE_PICTURE, 1, "画像を削除" }, // string-table texts get no suffix
        { IDM_NEW_ALBUM_ADD_FROM_MOBILE, 0, "新しいアルバムに携帯電話から画像を追加..." },
        { IDM_ZOOM_100, 0, "倍率を100％にする" },
        { 15000, 0, "AlbumTool" },
        { 15000, 1, "AlbumTool (アルバム)" },
        { 15200, 0, "PictureTool" },
        { 15200, 1, "PictureTool (画像)" },
        { 15500, 1, "Other" }, // plug-in range beyond both halves: no suffix
        { 15001, 0, "" },      // an empty plug-in text stays empty
        { 15199, 0, "" },      // no entry carries the id
        { 15199, 1, " (アルバム)" },
        { 21000, 0, "Tool A" },
        { 21001, 1, "Tool B" },
        { 21002, 0, "" },
        { 21499, 0, "" },
        { 21500, 0, "Phone 1" },
        { 21501, 0, std::string(64, 'x') },
        { 21502, 0, "" },
        { 21599, 0, "" },
        { 20001, 0, "" }, // no such string
    };
    for (const Case& t : cases)
        EXPECT_EQ(t.expected, Text(t.id, t.recent)) << t.id << " recent " << t.recent;
}

TEST_F(MenuCommandTextTest, TextsAreShiftJisAndFitTheBuffer)
{
    // The full text is five two-byte characters. Eight bytes hold seven and the terminator: three
    // whole characters and 0x8D, the first byte of the fourth. The cut therefore counts bytes, not
    // characters.
    char out[8];
    MenuCommandText(IDM_DELETE_PICTURE, 0, out, sizeof(out));
    // 画像を削除 in code page 932, cut to the buffer
    const unsigned char expected[] = { 0x89, 0xE6, 0x91, 0x9C, 0x82, 0xF0, 0x8D, 0 };
    EXPECT_EQ(0, memcmp(out, expected, sizeof(expected)));
    char small[3];
    MenuCommandText(15000, 1, small, sizeof(small));
    EXPECT_STREQ("Al", small);
}

TEST_F(MenuCommandTextTest, ItemRulesFollowExplorerMode)
{
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    AppendCommandItem(menu, IDM_DELETE_ALBUM, MF_GRAYED);
    AppendSubmenuItem(menu, sub, IDM_SOUND);
    AppendSubmenuItem(menu, nullptr, IDM_TEXT); // no sub-menu, no header
    // The mode takes effect when an item is appended: the two items already in the menu stay
    // owner-drawn, while those added from here on are plain strings.
    ProgramState.ExplorerMode = 1;
    AppendCommandItem(menu, IDM_DELETE_ALBUM, 0);
    AppendSubmenuItem(menu, CreatePopupMenu(), IDM_SOUND);
    AppendCommandItem(nullptr, IDM_DELETE_ALBUM, 0);
    // Six calls leave four items, as the null sub-menu and the null menu add nothing. The loop
    // below relies on positions 0 to 3 existing.
    ASSERT_EQ(4, GetMenuItemCount(menu));

    // Owner-drawn items carry the command id in the high word, and 0x100 in the low word marks a
    // sub-menu header. For 20054 with a sub-menu that gives 0x4E560100.
    struct Expect {
        bool ownerDraw;
        uint32_t data;
        const char* text;
    } expect[] = {
        { true, (uint32_t)IDM_DELETE_ALBUM << 16, nullptr },
        { true, ((uint32_t)IDM_SOUND << 16) | 0x100, nullptr },
        { false, 0, "アルバムを削除" },
        { false, 0, "音声" },
    };
    for (int pos = 0; pos < 4; pos++) {
        char text[256] = "";
        // Built anew for each item because GetMenuItemInfoA overwrites cch with the text length,
        // which would shrink the buffer size given to the next call.
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = sizeof(text);
        ASSERT_TRUE(GetMenuItemInfoA(menu, (UINT)pos, TRUE, &info));
        EXPECT_EQ(expect[pos].ownerDraw, (info.fType & MFT_OWNERDRAW) != 0) << pos;
        if (expect[pos].ownerDraw)
            EXPECT_EQ(expect[pos].data, (uint32_t)info.dwItemData) << pos;
        else
            EXPECT_EQ(expect[pos].text, menutest::Utf8(text)) << pos;
    }
    EXPECT_EQ("20077g,20054(),20077,0()", menutest::DumpMenu(menu));
    // Destroys the attached sub-menus as well, so neither needs a call of its own.
    DestroyMenu(menu);
}

TEST_F(MenuCommandTextTest, ItemColours)
{
    // A COLORREF is laid out as 0x00BBGGRR, so 0x0000FF is pure red.
    const COLORREF red = 0x0000FF, recent = 0x600060;
    struct Case {
        int id, recent;
        UINT state;
        COLORREF expected;
    } cases[] = {
        { IDM_DELETE_PICTURE, 0, 0, red },
        { IDM_DELETE_ALL_TEXTS, 1, 0, red },
        { IDM_DELETE_ALBUM, 0, ODS_SELECTED, GetSysColor(COLOR_HIGHLIGHTTEXT) },
        { IDM_DELETE_SOUND, 0, ODS_DISABLED, GetSysColor(COLOR_GRAYTEXT) },
        { IDM_ROTATE_90, 1, 0, recent },
        { IDM_ROTATE_90, 1, ODS_SELECTED | ODS_DISABLED, GetSysColor(COLOR_GRAYTEXT) },
        { IDM_ROTATE_90, 0, 0, GetSysColor(COLOR_MENUTEXT) },
        { IDM_DELETE, 0, 0, GetSysColor(COLOR_MENUTEXT) }, // a header, not a destructive command
    };
    for (const Case& t : cases)
        EXPECT_EQ(t.expected, MenuItemTextColour(t.id, t.recent, t.state)) << t.id;
}

TEST_F(MenuCommandTextTest, MeasuredItemsFitTheirText)
{
    MEASUREITEMSTRUCT shortItem = {}, longItem = {};
    MeasureMenuItem(&shortItem, IDM_CLOSE, 0);
    MeasureMenuItem(&longItem, IDM_NEW_ALBUM_ADD_FROM_MOBILE, 0);
    EXPECT_GT(shortItem.itemWidth, 6u);
    // A factor of four shows that the width follows the text and is not merely a fixed minimum.
    EXPECT_GT(longItem.itemWidth, shortItem.itemWidth * 4);
    EXPECT_GE(shortItem.itemHeight, 16u);
}

} // namespace
