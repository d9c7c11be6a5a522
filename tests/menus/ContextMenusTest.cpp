// The context menus of the bookshelf, the album window and the picture window as trees, one row per
// form and condition, compared with trees written out by hand; and their recent commands.
#include <gtest/gtest.h>
#include "MenuTestSupport.h"
#include "CommandIds.h"
#include "ContextMenus.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string>

namespace {

// Pieces that recur, written out once. {O:a,s,t} stands for the online-service sub-menu.
const char kHelp[] = "20308(20319,-,20320,20321,-,20318)";
const char kAddPictures[] = "20021(20024,20026,20708,-,20022,20023,20509,-,20050,20036,20539,20686)";
const char kAddPicturesEasy[] = "20021(20024,20708,-,20022,20023)";
const char kNewAlbumImport[] = "20694(20698,20699,20709,-,20695,20697,20696)";
const char kNewAlbumImportEasy[] = "20694(20698,-,20695,20697)";
const char kSort[] = "20095(20127(20128,20129),20096(20097,20098),20102(20103,20104),20121(20122,20123))";
const char kConvertAll[] = "20124(20086,20092,20090,20087,20117)";
const char kDeleteAll[] = "20451(20074,20453,20452)";
const char kRotateAll[] = "20541(20463,20464,20465,-,20466,20467)";
const char kRotate[] = "20344(20339,20340,20341,20410,-,20342,20343)";
const char kPlacement[] =
    "20648(20653(20644,20645,20646,20647),"
    "20589(20570,20571,20572,20573,20574,-,20575,20576,20577,20578,20579,-,20580,20581,20582,20583,20584),"
    "20588(20585,20586,20593,20639),20661(20662,20663,20664,20665),20592)";
const char kDisplay[] = "20654(20655,20656,20657(20658,20659,20660))";

std::string Expand(std::string text);

std::string OnlineTree(int albumItems, int selectionItems, int takeAlong)
{
    BuildSharedSubmenus();
    HMENU scratch = CreatePopupMenu();
    AppendOnlineServiceMenu(scratch, albumItems, selectionItems, takeAlong, 1);
    std::string tree = menutest::DumpMenu(scratch);
    DestroyMenu(scratch);
    DestroySharedSubmenus();
    return tree;
}

// Replaces the named pieces: {H} help, {AP} add pictures, {NA} new-album import (an 'e' after the
// name: the easy form), {SORT}, {CONV}, {DEL}, {ROTA}, {ROT}, {FP}, {DISP}, {O:a,s,t}.
std::string Expand(std::string text)
{
    const std::pair<const char*, const char*> pieces[] = {
        { "{H}", kHelp },
        { "{APe}", kAddPicturesEasy },
        { "{AP}", kAddPictures },
        { "{NAe}", kNewAlbumImportEasy },
        { "{NA}", kNewAlbumImport },
        { "{SORT}", kSort },
        { "{CONV}", kConvertAll },
        { "{DEL}", kDeleteAll },
        { "{ROTA}", kRotateAll },
        { "{ROT}", kRotate },
        { "{FP}", kPlacement },
        { "{DISP}", kDisplay },
    };
    for (const auto& p : pieces)
        for (size_t at; (at = text.find(p.first)) != std::string::npos;)
            text.replace(at, strlen(p.first), p.second);
    for (size_t at; (at = text.find("{O:")) != std::string::npos;) {
        int a = text[at + 3] - '0', s = text[at + 5] - '0', t = text[at + 7] - '0';
        text.replace(at, 9, OnlineTree(a, s, t));
    }
    return text;
}

class ContextMenusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        menutest::ResetMenuState();
        ProgramOptions.OldPrnt = 0;
        ProgramOptions.OldEdit = 0;
    }
    void TearDown() override
    {
        ProgramState.ViewerMode = 0;
        ProgramOptions.easymenu = 0;
    }

    template <typename Facts, typename Builder>
    std::string Build(const Facts& facts, Builder builder, HWND owner = nullptr)
    {
        ContextMenuBuild build;
        EXPECT_TRUE(BeginContextMenu(&build));
        EXPECT_EQ(build.root, OpenContextMenu);
        builder(&build, &facts, owner);
        std::string tree = menutest::DumpMenu(build.root);
        EndContextMenu(&build);
        EXPECT_EQ(nullptr, OpenContextMenu);
        for (HMENU shared : SharedSubmenus)
            EXPECT_EQ(nullptr, shared);
        return tree;
    }
};

struct BookshelfCase {
    const char* name;
    int viewer, easy;
    BookshelfMenuFacts facts; // onBook locked trash multi albums many clipAlbums link layoutLocked masterText
    const char* tree;
};

const BookshelfCase kBookshelfCases[] = {
    { "empty shelf",
      0,
      0,
      { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      "20089,{NA},-,20335(20088,-,20076,20089,-,20565(20564)),-,20078(20079(20080)),-,20094,20099,-,"
      "20449(20448),-,{O:0,0,1},-,20332,-,{H},-,20329" },
    { "shelf space",
      0,
      0,
      { 0, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "20089,{NA},-,20335(20088,-,20076,20089,-,20565(20563,20564),-,20596(20597,20598),20454),-,"
      "20078(20079(20080)),-,20094,20099,-,20449(20300,20448),-,20432(20003,20634,20433),-,{O:0,0,1},-,"
      "20332,-,{H},-,20329" },
    { "a book",
      0,
      0,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "20089,{NA},-,20335(20088,-,20076,20089,20077,-,20565(20563,20564),-,20596(20597,20598),20454),-,"
      "20078(20547,-,{AP},-,20079(20080,20081),-,20610(20431(20491,20490),20672(20110,20669(20670,20671)),"
      "20345,20346,20334,20114,20126,20113,20082),-,20030(20011),-,20668,20680,"
      "20612({SORT},{CONV},20061(20062,20063,20064),20091,20301(20302,20303)),20337,20666,-,"
      "20613(20458(20459),20602),-,{DEL}),-,20094,20099,-,20449(20300,20448),-,20432(20003,20634,20433),-,"
      "{O:1,0,1},-,20332,-,{H},-,20329" },
    { "a linked book with master text, albums on the clipboard",
      0,
      0,
      { 1, 0, 0, 0, 1, 1, 1, 1, 1, 1 },
      "20089,{NA},-,20335(20088,-,20076,20089,20077,-,20565(20563,20564),-,20596(20597,20598),20454),-,"
      "20078(20547,-,{AP},-,20549,-,20079(20080,20081),-,20610(20431(20491,20490),"
      "20672(20110,20669(20670,20671)),20345,20346,20334,20114,20126,20113,20082),-,20030(20011,20012),-,"
      "20668,20680,20612({SORT},20513,{CONV},20061(20062,20063),20091,20301(20303)),20337,20666,-,"
      "20613(20458(20459,20460,20461),20602),-,{DEL}),-,20094,20099,-,20449(20300,20448),-,"
      "20432(20003,20634,20433),-,{O:1,0,1},-,20332,-,{H},-,20329" },
    { "a locked book",
      0,
      0,
      { 1, 1, 0, 0, 1, 1, 0, 0, 0, 0 },
      "20431(20491,20490),-,20011,-,20337,-,20077,-,20094,20099,-,{O:0,0,0},-,20332,-,{H},-,20329" },
    { "multi-selection",
      0,
      0,
      { 0, 0, 0, 1, 1, 1, 0, 0, 0, 0 },
      "20431(20491,20490),-,20011,-,20337,-,20077,-,20094,20099,-,{O:0,0,0},-,20332,-,{H},-,20329" },
    { "the trash",
      0,
      0,
      { 1, 0, 1, 0, 1, 1, 0, 0, 0, 0 },
      "20537,-,20077,-,20094,20099,-,{O:0,0,0},-,20332,-,{H},-,20329" },
    { "viewer, a book",
      1,
      0,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "20110,20345,20346,20114,20126,20113,20082,-,{H},-,20329" },
    { "viewer, a locked book", 1, 0, { 1, 1, 0, 0, 1, 1, 0, 0, 0, 0 }, "{H},-,20329" },
    { "easy, a book",
      0,
      1,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "20089,{NAe},-,20335(20088,-,20076,20089,20077,-,-,20596(20597,20598)),-,"
      "20078(20547,-,{APe},-,20079(20080,20081),-,20610(20431(20491),20672(20110),20345,20346,20114,20126,"
      "20113),-,20668,20680,20062,20666),-,20094,20099,-,20449(20300,20448),-,{O:1,0,1},-,{H},-,20329" },
};

TEST_F(ContextMenusTest, BookshelfForms)
{
    for (const BookshelfCase& c : kBookshelfCases) {
        ProgramState.ViewerMode = c.viewer;
        ProgramOptions.easymenu = c.easy;
        EXPECT_EQ(Expand(c.tree), Build(c.facts, BuildBookshelfContextMenu)) << c.name;
    }
}

// The album window's facts by name, so that each row says only what differs.
AlbumMenuFacts AlbumFacts(const char* flags)
{
    AlbumMenuFacts f = {};
    std::string s = flags;
    auto has = [&](const char* word) {
        return (" " + s + " ").find(std::string(" ") + word + " ") != std::string::npos;
    };
    f.hit = has("hit");
    f.open = has("open") || f.hit;
    f.filled = has("filled");
    f.picture = has("picture");
    f.urlLink = has("url");
    f.plain = has("plain");
    f.singlePage = has("single");
    f.exists = has("exists");
    f.multi = has("multi");
    f.textShown = has("text");
    f.clipPictures = has("clip");
    f.trash = has("trash");
    f.many = 1;
    return f;
}

const char kAlbumSubmenuOpen[] =
    "20078(20547,-,{AP},-,20536(20530,20534),20561(20531,20538),-,20079(20080,20081),-,20032(20033),-,"
    "20610(20431(20491,20490),20672(20110,20669(20670,20671)),20345,20346,20334,20115,20114,20126,20113,"
    "20082),-,"
    "20125({ROTA},20552,20469,20470),-,20358(20352),-,20011,-,20668,20680,"
    "20612({SORT},{CONV},20061(20062,20063,20064),20091,20301(20302,20303)),20666,-,20613(20458(20459),20602)"
    ",-,"
    "{DEL})";
const char kAlbumSubmenuClosed[] = "20078(20547,-,{AP},-,20079(20080,20081),-,"
                                   "20610(20431(20491,20490),20672(20110,20669(20670,20671)),20345,20346,"
                                   "20334,20115,20114,20126,20113,20082),-,"
                                   "20125({ROTA},20552,20469,20470),-,20011,-,20668,20680,"
                                   "20612({SORT},{CONV},20061(20062,20063,20064),20091,20301(20302,20303)),"
                                   "20666,-,20613(20458(20459),20602),-,"
                                   "{DEL})";
const char kAlbumTail[] = "20094,20099,-,20432(20003,20634,20433),-,";
const char kPictureUse[] = "20609(20603,20606,20607,20035,20041)";

struct AlbumCase {
    const char* name;
    int viewer;
    const char* facts;
    std::string tree;
};

TEST_F(ContextMenusTest, AlbumWindowForms)
{
    const std::string open = kAlbumSubmenuOpen, closed = kAlbumSubmenuClosed, tail = kAlbumTail,
                      use = kPictureUse;
    const AlbumCase cases[] = {
        { "empty frame", 0, "hit",
          open + ",-,20028(20652,-,20107(20108,20109),-,{FP},-,20066),-," + tail +
              "{O:1,0,1},-,{H},-,20331" },
        { "empty frame, pictures on the clipboard", 0, "hit clip",
          open + ",-,20028(20652,-,20107(20108,20109),-,20030(20025),-,{FP},-,20066),-," + tail +
              "{O:1,0,1},-,{H},-,20331" },
        { "a picture", 0, "hit filled picture plain single exists text",
          open + ",-,20028(20652,-,20107(20108,20109),-,20105({ROT},20408,20409,20328,20550),-," + use +
              ",-,20030(20031),-,{FP},-,20084,20043(20039,20093,20044,20040,20042),20100,20101,-,"
              "20054(20055,20056,20057),-,20058(20059,20601,20060),20065,-,20027),-," +
              tail + "{O:1,1,1},-,{H},-,20331" },
        { "a picture file of several pages", 0, "hit filled picture plain exists",
          open + ",-,20028(20652,-,20107(20108,20109),-," + use +
              ",-,20030(20031),-,{FP},-,20084,20043(20039,20093,20044,20040,20042),20100,20101,-,"
              "20054(20055,20056,20057),-,20058(20059,20601,20060),20066,-,20027),-," +
              tail + "{O:1,1,1},-,{H},-,20331" },
        { "an internet link", 0, "hit filled url exists",
          "20049(20051,20052),20559,-," + open +
              ",-,20028(20652,-,20107(20108,20109),-,20030(20031),-,{FP},-,20084,20100,20101,-,"
              "20054(20055,20056,20057),-,20058(20059,20601,20060),20066,-,20027),-," +
              tail + "{O:1,1,1},-,{H},-,20331" },
        { "a cover shown", 0, "", closed + ",-," + tail + "{O:1,0,1},-,{H},-,20331" },
        { "multi-selection", 0, "hit filled picture plain single multi",
          "20031,-,20610(20110,20114,20083,20603,20606),-,20125({ROTA},20551,20439,20468),-,20027,-,20094,"
          "20099,-,"
          "{O:1,1,1},-,{H},-,20331" },
        { "multi-selection with a movie", 0, "multi",
          "20031,-,20610(20110,20114,20083,20603,20606),-,20027,-,20094,20099,-,{O:1,1,1},-,{H},-,20331" },
        { "viewer, a picture", 1, "hit filled picture plain single exists",
          "20110,20345,20346,20114,20126,20113,20082,-,20028(20652,-," + use + "),-,20031,-,{H},-,20331" },
        { "viewer, the cover", 1, "", "20110,20345,20346,20114,20126,20113,20082,-,{H},-,20331" },
        { "the trash, a picture", 0, "hit filled picture trash",
          "20537,-,20077,-,20027,-,20094,20099,-,20652,-,{O:0,0,0},-,{H},-,20331" },
    };
    for (const AlbumCase& c : cases) {
        ProgramState.ViewerMode = c.viewer;
        EXPECT_EQ(Expand(c.tree), Build(AlbumFacts(c.facts), BuildAlbumContextMenu)) << c.name;
    }
}

PictureMenuFacts PictureFacts(const char* flags)
{
    PictureMenuFacts f = {};
    std::string s = std::string(" ") + flags + " ";
    auto has = [&](const char* word) { return s.find(std::string(" ") + word + " ") != std::string::npos; };
    f.albumAnimation = has("animation");
    f.overlays = has("overlays");
    f.overlayChosen = has("chosen");
    f.kindKnown = has("known");
    f.still = has("still");
    f.palette = has("palette");
    f.plainEdit = has("plain");
    f.undo = has("undo");
    f.notFullSize = has("zoomed");
    f.clipPictures = has("clip");
    return f;
}

struct PictureCase {
    const char* name;
    int viewer, easy;
    const char* facts;
    std::string tree;
};

TEST_F(ContextMenusTest, PictureWindowForms)
{
    const std::string use = "20609(20603,20606,20607,20035,20041)";
    const std::string tail = "-,20094,20099,-,{O:0,1,1},-,{H},-,20330,20331";
    const PictureCase cases[] = {
        { "a picture at 100 %", 0, 0, "known still plain",
          "20105({ROT},20408,20409,20328,20359,20430,20550),-," + use + ",-,20030(20031),-,{DISP},-,20034," +
              tail },
        { "an edited picture, zoomed, pictures on the clipboard", 0, 0, "known still plain undo zoomed clip",
          "20020,-,20105({ROT},20408,20409,20328,20359,20430,20550,-,20325),-," + use +
              ",-,20030(20031,20025),-,20678,{DISP},-,20034," + tail },
        { "a file of several pages", 0, 0, "known still", use + ",-,20030(20031),-,{DISP},-,20034," + tail },
        { "easy, zoomed", 0, 1, "known still plain zoomed",
          "20105({ROT},20408,20328,20550),-,20609(20603,20606,20035),-,-,20678,20034,"
          "-,20094,20099,-,{O:0,1,1},-,{H},-,20330,20331" },
        { "on an overlay", 0, 0, "overlays chosen known undo", "20118,-,20325,20477,20119,-,{H},-,20331" },
        { "on an overlay of a palette picture", 0, 0, "overlays chosen known palette",
          "20118,-,20119,-,{H},-,20331" },
        { "beside the overlays", 0, 0, "overlays known", "20118,-,{H},-,20331" },
        { "an album's animation", 0, 0, "animation known", "20118,-,20116,-,20041,-,{H},-,20331" },
        { "viewer, zoomed", 1, 0, "known still plain zoomed",
          "20031,-," + use + ",-,20678,{DISP},-,20034,-,{H},-,20330,20331" },
        { "viewer, easy, at 100 %", 1, 1, "known still plain",
          "20609(20603,20606,20035),-,20034,-,{H},-,20330,20331" },
    };
    for (const PictureCase& c : cases) {
        ProgramState.ViewerMode = c.viewer;
        ProgramOptions.easymenu = c.easy;
        EXPECT_EQ(Expand(c.tree), Build(PictureFacts(c.facts), BuildPictureContextMenu)) << c.name;
    }
}

// Recent commands close the normal forms only, and only for commands the menu offers.
TEST_F(ContextMenusTest, RecentCommandsEndOnlyTheNormalForms)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ContextMenusTestShelf";
    RegisterClassA(&wc);
    HWND shelf =
        CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], wc.lpszClassName);
    RecentCommandLists.bookshelf[0] = IDM_DELETE_ALBUM; // not offered on empty shelf space
    RecentCommandLists.bookshelf[1] = IDM_NEW_ALBUM;
    RecentCommandLists.bookshelf[2] = IDM_PROGRAM_SETTINGS;

    BookshelfMenuFacts space = { 0, 0, 0, 0, 1, 1, 0, 0, 0, 0 };
    std::string tree = Build(space, BuildBookshelfContextMenu, shelf);
    EXPECT_EQ(",20329,-,20076,20094", tree.substr(tree.size() - 20)) << tree;

    BookshelfMenuFacts trash = { 1, 0, 1, 0, 1, 1, 0, 0, 0, 0 };
    tree = Build(trash, BuildBookshelfContextMenu, shelf);
    EXPECT_EQ(",20329", tree.substr(tree.size() - 6)) << tree;
    DestroyWindow(shelf);
    ProgramState.ClassNames[CLASS_BOOKSHELF][0] = 0;
}

// A second context menu waits for the first; explorer mode shows no picture-window menu.
TEST_F(ContextMenusTest, OneContextMenuAtATime)
{
    ContextMenuBuild first;
    ASSERT_TRUE(BeginContextMenu(&first));
    BookshelfMenuFacts facts = {};
    POINT at = { 10, 10 };
    EXPECT_EQ(0, ShowBookshelfMenu(nullptr, at, &facts));
    EXPECT_EQ(first.root, OpenContextMenu);
    EndContextMenu(&first);

    ProgramState.ExplorerMode = 1;
    PictureMenuFacts picture = {};
    EXPECT_EQ(0, ShowPictureMenu(nullptr, at, &picture));
    ProgramState.ExplorerMode = 0;
    EXPECT_EQ(nullptr, OpenContextMenu);
}

// The bookmark tab's menu: up and down grey at the ends, the tab's colour checked.
TEST_F(ContextMenusTest, BookmarkTabMenu)
{
    HBITMAP swatches[BOOKMARK_COLOUR_COUNT];
    HDC screen = GetDC(nullptr);
    for (HBITMAP& b : swatches)
        b = CreateCompatibleBitmap(screen, 32, 16);
    ReleaseDC(nullptr, screen);
    struct Row {
        int index, count, along, colour;
        const char* head;
    };
    const Row rows[] = {
        { 0, 3, 1, 2, "20623g,20624,-,20354,-,20355(" },
        { 2, 3, 1, 2, "20623,20624g,-,20354,-,20355(" },
        { 0, 1, 1, 2, "20623g,20624g,-,20354,-,20355(" },
        { 0, 3, 0, 2, "20354,-,20355(" },
    };
    for (const Row& r : rows) {
        HMENU menu = BuildFrameColourMenu(r.index, r.count, r.along, r.colour, swatches);
        std::string tree = menutest::DumpMenu(menu);
        EXPECT_EQ(0u, tree.find(r.head)) << tree;
        EXPECT_NE(std::string::npos, tree.find("20375),-,20356")) << tree;
        HMENU colours = GetSubMenu(menu, GetMenuItemCount(menu) - 3);
        ASSERT_EQ(BOOKMARK_COLOUR_COUNT, GetMenuItemCount(colours));
        for (int i = 0; i < BOOKMARK_COLOUR_COUNT; i++)
            EXPECT_EQ(i == r.colour ? (UINT)MF_CHECKED : 0u,
                      GetMenuState(colours, (UINT)i, MF_BYPOSITION) & MF_CHECKED);
        DestroyMenu(menu);
    }
    for (HBITMAP b : swatches)
        DeleteObject(b);
}

} // namespace
