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

// Trees by command name (CommandIds.h less "IDM_", a grayed item ending in '*'). Pieces that recur,
// written out once; {O:a,s,t} stands for the online-service sub-menu.
const char kHelp[] = "HELP(HELP_INDEX,-,ABOUT,VERSION,-,HOME_PAGE)";
// Adjacent literals join with nothing between them, so the comma at a seam has to stand inside one
// of them. The same holds for the other trees below.
const char kAddPictures[] =
    "ADD_PICTURES(ADD_FROM_CARD,ADD_FROM_TWAIN,ADD_FROM_MOBILE,-,ADD_FILES,ADD_FOLDER,ADD_FROM_DRIVE,-,"
    "CAPTURE_WINDOW,ADD_PLAIN_PICTURE,ADD_INTERNET_LINK,ADD_CONTROL_BUTTON)";
// The easy form has no scanner, no whole drive and none of the items after the second separator,
// but it keeps the mobile source.
const char kAddPicturesEasy[] = "ADD_PICTURES(ADD_FROM_CARD,ADD_FROM_MOBILE,-,ADD_FILES,ADD_FOLDER)";
const char kNewAlbumImport[] =
    "NEW_ALBUM_ADD_PICTURES(NEW_ALBUM_ADD_FROM_CARD,NEW_ALBUM_ADD_FROM_TWAIN,NEW_ALBUM_ADD_FROM_MOBILE,-,"
    "NEW_ALBUM_ADD_FILES,NEW_ALBUM_ADD_FOLDER,NEW_ALBUM_ADD_DRIVE)";
// Unlike the easy form of the plain import, this one drops the mobile source as well, and its
// separator comes straight after the card.
const char kNewAlbumImportEasy[] =
    "NEW_ALBUM_ADD_PICTURES(NEW_ALBUM_ADD_FROM_CARD,-,NEW_ALBUM_ADD_FILES,NEW_ALBUM_ADD_FOLDER)";
// Each of the four sort keys opens a sub-menu of its own, with descending before ascending.
const char kSort[] = "SORT(SORT_BY_SHOT_TIME(SORT_SHOT_TIME_DESCENDING,SORT_SHOT_TIME_ASCENDING),"
                     "SORT_BY_NAME(SORT_NAME_DESCENDING,SORT_NAME_ASCENDING),SORT_BY_SIZE("
                     "SORT_SIZE_DESCENDING,SORT_SIZE_ASCENDING),SORT_BY_FILE_TIME(SORT_FILE_TIME_DESCENDING,"
                     "SORT_FILE_TIME_ASCENDING))";
const char kConvertAll[] = "CONVERT_ALL_FORMATS(CONVERT_ALL_TO_JPEG,CONVERT_ALL_TO_J2K,CONVERT_ALL_TO_PNG,"
                           "CONVERT_ALL_TO_GIF,CONVERT_ALL_TO_BMP)";
const char kDeleteAll[] = "DELETE(DELETE_ALL_CONTENTS,DELETE_ALL_TEXTS,DELETE_ALL_SOUNDS)";
const char kRotateAll[] = "ROTATE_MIRROR_ALL(ROTATE_ALL_90,ROTATE_ALL_180,ROTATE_ALL_270,-,"
                          "MIRROR_ALL_VERTICAL,MIRROR_ALL_HORIZONTAL)";
const char kRotate[] =
    "ROTATE_MIRROR(ROTATE_90,ROTATE_180,ROTATE_270,ROTATE_BY_ANGLE,-,MIRROR_VERTICAL,MIRROR_HORIZONTAL)";
// THUMBNAIL_POSITION has fifteen places in three groups of five, top, middle and bottom, divided
// by separators.
const char kPlacement[] =
    "FRAME_PLACEMENT(THUMBNAIL_POSITION_SIZE(FIT_SPREAD_OUTSIDE,FIT_SPREAD_INSIDE,FIT_LEFT_PAGE,"
    "FIT_RIGHT_PAGE),THUMBNAIL_POSITION(MOVE_TOP_LEFT_CORNER,MOVE_LEFT_PAGE_TOP,MOVE_TOP,"
    "MOVE_RIGHT_PAGE_TOP,MOVE_TOP_RIGHT_CORNER,-,MOVE_LEFT,MOVE_LEFT_PAGE_CENTRE,MOVE_CENTRE,"
    "MOVE_RIGHT_PAGE_CENTRE,MOVE_RIGHT,-,MOVE_BOTTOM_LEFT_CORNER,MOVE_LEFT_PAGE_BOTTOM,MOVE_BOTTOM,"
    "MOVE_RIGHT_PAGE_BOTTOM,MOVE_BOTTOM_RIGHT_CORNER),THUMBNAIL_SIZE(FIT_PAGE_HEIGHT,FIT_PAGE_WIDTH,"
    "FIT_SPREAD_WIDTH,FIT_ORIGINAL_SIZE),FRAME_ORDER(BRING_TO_FRONT,SEND_TO_BACK,BRING_FORWARD,"
    "SEND_BACKWARD),ENTER_POSITION_SIZE)";
const char kDisplay[] = "SWITCH_VIEW(VIEW_NORMAL_WINDOW,VIEW_PICTURE_ONLY,VIEW_FULL_SCREEN("
                        "VIEW_FIT_WITH_SHADOW,VIEW_FIT_SCREEN,VIEW_TILE_SCREEN))";

std::string Expand(std::string text);

// Builds the online-service sub-menu with the program's own function and writes it out as text. A
// row that uses it therefore checks where the sub-menu stands and which three numbers it was built
// with, but not the items in it.
std::string OnlineTree(int albumItems, int selectionItems, int takeAlong)
{
    // The shared sub-menus exist only for the length of this call. They are built before the
    // online menu is appended and destroyed once its text has been taken, so nothing is left over
    // for the next build.
    BuildSharedSubmenus();
    HMENU scratch = CreatePopupMenu();
    AppendOnlineServiceMenu(scratch, albumItems, selectionItems, takeAlong, 1);
    std::string tree = menutest::DumpMenuNamed(scratch);
    DestroyMenu(scratch);
    DestroySharedSubmenus();
    return tree;
}

// Replaces the named pieces: {H} help, {AP} add pictures, {NA} new-album import (an 'e' after the
// name: the easy form), {SORT}, {CONV}, {DEL}, {ROTA}, {ROT}, {FP}, {DISP}, {O:a,s,t}.
std::string Expand(std::string text)
{
    // The closing brace is part of each key, so {AP} does not match inside {APe} and the order of
    // the entries does not matter.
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
    // Searches from the start again after each replacement until the key is gone. A piece must not
    // contain its own key, or the loop would never end.
    for (const auto& p : pieces)
        for (size_t at; (at = text.find(p.first)) != std::string::npos;)
            text.replace(at, strlen(p.first), p.second);
    // Comes after the plain pieces. The text that OnlineTree returns is searched again too, so it
    // must not contain this key.
    for (size_t at; (at = text.find("{O:")) != std::string::npos;) {
        // The key is exactly nine characters long, with one digit each at offsets 3, 5 and 7:
        // {O:1,0,1} gives 1, 0 and 1. A number of two digits would shift the rest.
        int a = text[at + 3] - '0', s = text[at + 5] - '0', t = text[at + 7] - '0';
        text.replace(at, 9, OnlineTree(a, s, t));
    }
    return text;
}

// The form tests share Build, which opens a menu, fills it, turns it into text and closes it
// again. The mode flags are globals, so a test sets them itself before it calls Build.
class ContextMenusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        menutest::ResetMenuState();
        // The trees in this file are compared with both options at 0.
        ProgramOptions.OldPrnt = 0;
        ProgramOptions.OldEdit = 0;
    }
    void TearDown() override
    {
        // The table tests leave the values of their last row behind. Clearing them here, which
        // also happens after a failed assertion, keeps the next test in the normal form.
        ProgramState.ViewerMode = 0;
        ProgramOptions.easymenu = 0;
    }

    // One path for all three windows: Facts is the window's facts struct and builder the function
    // that takes it. The form tests leave owner null; the recent-command test passes a real
    // window.
    template <typename Facts, typename Builder>
    std::string Build(const Facts& facts, Builder builder, HWND owner = nullptr)
    {
        ContextMenuBuild build;
        // Not ASSERT_TRUE, because a fatal assertion needs a function that returns void and this
        // one returns the tree.
        EXPECT_TRUE(BeginContextMenu(&build));
        // The menu must be known as the open one from the start, since that is what holds off a
        // second menu.
        EXPECT_EQ(build.root, OpenContextMenu);
        builder(&build, &facts, owner);
        // The text has to be taken here, while the menu is still open; EndContextMenu follows at
        // once.
        std::string tree = menutest::DumpMenuNamed(build.root);
        EndContextMenu(&build);
        EXPECT_EQ(nullptr, OpenContextMenu);
        // Closing must clear the shared sub-menus as well as the open menu, so that the next build
        // begins with none.
        for (HMENU shared : SharedSubmenus)
            EXPECT_EQ(nullptr, shared);
        return tree;
    }
};

struct BookshelfCase {
    const char* name;
    int viewer, easy;
    // Filled by position with ten numbers. Reordering the fields of the struct would shift the
    // values in the table without a compile error.
    BookshelfMenuFacts facts; // onBook locked trash multi albums many clipAlbums link layoutLocked masterText
    const char* tree;
};

// The first two rows differ only in albums and many, which bring in saving, sorting, tidying and
// searching. The linked book sets the last four facts together: it gains PASTE_ALBUM,
// ADD_NEW_LINKED_PICTURES, TIDY_ALBUM and two master-text items, and loses JOIN_ALBUMS and
// MOVE_DATA_OUTSIDE. A locked book and a multi-selection give the same tree. Separators are
// compared too, so two in a row in a tree are meant literally.
const BookshelfCase kBookshelfCases[] = {
    { "empty shelf",
      0,
      0,
      { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
      "ALBUM_WIZARD,{NA},-,BOOKSHELF(BOOKSHELF_SETTINGS,-,NEW_ALBUM,ALBUM_WIZARD,-,BOOKSHELF_FILE("
      "LOAD_BOOKSHELF_FILE)),-,ALBUM(ALBUM_FILE(LOAD_ALBUM_FILE)),-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,"
      "BACKUP(LOAD_BACKUP),-,{O:0,0,1},-,SWITCH_TO_TREE_VIEW,-,{H},-,EXIT_PROGRAM" },
    { "shelf space",
      0,
      0,
      { 0, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "ALBUM_WIZARD,{NA},-,BOOKSHELF(BOOKSHELF_SETTINGS,-,NEW_ALBUM,ALBUM_WIZARD,-,BOOKSHELF_FILE("
      "SAVE_BOOKSHELF_FILE,LOAD_BOOKSHELF_FILE),-,SORT_BY_ALBUM_NAME(SORT_ALBUM_NAME_DESCENDING,"
      "SORT_ALBUM_NAME_ASCENDING),TIDY_BOOKSHELF),-,ALBUM(ALBUM_FILE(LOAD_ALBUM_FILE)),-,PROGRAM_SETTINGS,"
      "DESIGN_SETTINGS,-,BACKUP(SAVE_BACKUP,LOAD_BACKUP),-,SEARCH(FIND_TEXT,FIND_BY_FILE_NAME,"
      "FIND_SAME_PICTURES),-,{O:0,0,1},-,SWITCH_TO_TREE_VIEW,-,{H},-,EXIT_PROGRAM" },
    { "a book",
      0,
      0,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "ALBUM_WIZARD,{NA},-,BOOKSHELF(BOOKSHELF_SETTINGS,-,NEW_ALBUM,ALBUM_WIZARD,DELETE_ALBUM,-,"
      "BOOKSHELF_FILE(SAVE_BOOKSHELF_FILE,LOAD_BOOKSHELF_FILE),-,SORT_BY_ALBUM_NAME("
      "SORT_ALBUM_NAME_DESCENDING,SORT_ALBUM_NAME_ASCENDING),TIDY_BOOKSHELF),-,ALBUM(ALBUM_SETTINGS,-,{AP},"
      "-,ALBUM_FILE(LOAD_ALBUM_FILE,SAVE_ALBUM_FILE),-,USE_ALBUM(VIEWER_OUTPUT(VIEWER_OUTPUT_FILES,"
      "EXPORT_VIEWER_PROGRAM),SLIDE_SHOW(SLIDESHOW,SLIDE_SHOW_OUTPUT(SLIDE_SHOW_OUTPUT_EXE,"
      "SLIDE_SHOW_OUTPUT_FILES)),AUTO_PLAY_ALBUM,STACK_PHOTOS,MAKE_SCREEN_SAVER,PRINT_CATALOGUE,ALBUM_PRINT,"
      "SIMPLE_ALBUM_PRINT,SAVE_ALL_PICTURES),-,CLIPBOARD(COPY_ALBUM),-,EDIT_BOOK_COVER,KARUTA_VIEW,"
      "ORGANISE_ALBUM({SORT},{CONV},ADJUST_PAGES(ADJUST_PAGES_DIALOG,SPLIT_ALBUM,JOIN_ALBUMS),"
      "REMAKE_ALL_THUMBNAILS,MOVE_DATA(MOVE_DATA_OUTSIDE,MOVE_DATA_INSIDE)),MOVE_ALBUM_TO_SHELF,"
      "DUPLICATE_ALBUM,-,ENTER_ALL_TEXTS(MASTER_TEXT(EDIT_MASTER_TEXT),ALL_PICTURE_INFO_TO_TEXT),-,{DEL}),-,"
      "PROGRAM_SETTINGS,DESIGN_SETTINGS,-,BACKUP(SAVE_BACKUP,LOAD_BACKUP),-,SEARCH(FIND_TEXT,"
      "FIND_BY_FILE_NAME,FIND_SAME_PICTURES),-,{O:1,0,1},-,SWITCH_TO_TREE_VIEW,-,{H},-,EXIT_PROGRAM" },
    { "a linked book with master text, albums on the clipboard",
      0,
      0,
      { 1, 0, 0, 0, 1, 1, 1, 1, 1, 1 },
      "ALBUM_WIZARD,{NA},-,BOOKSHELF(BOOKSHELF_SETTINGS,-,NEW_ALBUM,ALBUM_WIZARD,DELETE_ALBUM,-,"
      "BOOKSHELF_FILE(SAVE_BOOKSHELF_FILE,LOAD_BOOKSHELF_FILE),-,SORT_BY_ALBUM_NAME("
      "SORT_ALBUM_NAME_DESCENDING,SORT_ALBUM_NAME_ASCENDING),TIDY_BOOKSHELF),-,ALBUM(ALBUM_SETTINGS,-,{AP},"
      "-,ADD_NEW_LINKED_PICTURES,-,ALBUM_FILE(LOAD_ALBUM_FILE,SAVE_ALBUM_FILE),-,USE_ALBUM(VIEWER_OUTPUT("
      "VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM),SLIDE_SHOW(SLIDESHOW,SLIDE_SHOW_OUTPUT("
      "SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES)),AUTO_PLAY_ALBUM,STACK_PHOTOS,MAKE_SCREEN_SAVER,"
      "PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,SAVE_ALL_PICTURES),-,CLIPBOARD(COPY_ALBUM,"
      "PASTE_ALBUM),-,EDIT_BOOK_COVER,KARUTA_VIEW,ORGANISE_ALBUM({SORT},TIDY_ALBUM,{CONV},ADJUST_PAGES("
      "ADJUST_PAGES_DIALOG,SPLIT_ALBUM),REMAKE_ALL_THUMBNAILS,MOVE_DATA(MOVE_DATA_INSIDE)),"
      "MOVE_ALBUM_TO_SHELF,DUPLICATE_ALBUM,-,ENTER_ALL_TEXTS(MASTER_TEXT(EDIT_MASTER_TEXT,COPY_MASTER_TEXT,"
      "JOIN_MASTER_TEXT),ALL_PICTURE_INFO_TO_TEXT),-,{DEL}),-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,BACKUP("
      "SAVE_BACKUP,LOAD_BACKUP),-,SEARCH(FIND_TEXT,FIND_BY_FILE_NAME,FIND_SAME_PICTURES),-,{O:1,0,1},-,"
      "SWITCH_TO_TREE_VIEW,-,{H},-,EXIT_PROGRAM" },
    { "a locked book",
      0,
      0,
      { 1, 1, 0, 0, 1, 1, 0, 0, 0, 0 },
      "VIEWER_OUTPUT(VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM),-,COPY_ALBUM,-,MOVE_ALBUM_TO_SHELF,-,"
      "DELETE_ALBUM,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:0,0,0},-,SWITCH_TO_TREE_VIEW,-,{H},-,"
      "EXIT_PROGRAM" },
    { "multi-selection",
      0,
      0,
      { 0, 0, 0, 1, 1, 1, 0, 0, 0, 0 },
      "VIEWER_OUTPUT(VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM),-,COPY_ALBUM,-,MOVE_ALBUM_TO_SHELF,-,"
      "DELETE_ALBUM,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:0,0,0},-,SWITCH_TO_TREE_VIEW,-,{H},-,"
      "EXIT_PROGRAM" },
    { "the trash",
      0,
      0,
      { 1, 0, 1, 0, 1, 1, 0, 0, 0, 0 },
      "DELETE_ALBUM_CONTENTS,-,DELETE_ALBUM,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:0,0,0},-,"
      "SWITCH_TO_TREE_VIEW,-,{H},-,EXIT_PROGRAM" },
    { "viewer, a book",
      1,
      0,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "SLIDESHOW,AUTO_PLAY_ALBUM,STACK_PHOTOS,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,"
      "SAVE_ALL_PICTURES,-,{H},-,EXIT_PROGRAM" },
    { "viewer, a locked book", 1, 0, { 1, 1, 0, 0, 1, 1, 0, 0, 0, 0 }, "{H},-,EXIT_PROGRAM" },
    { "easy, a book",
      0,
      1,
      { 1, 0, 0, 0, 1, 1, 0, 0, 0, 0 },
      "ALBUM_WIZARD,{NAe},-,BOOKSHELF(BOOKSHELF_SETTINGS,-,NEW_ALBUM,ALBUM_WIZARD,DELETE_ALBUM,-,-,"
      "SORT_BY_ALBUM_NAME(SORT_ALBUM_NAME_DESCENDING,SORT_ALBUM_NAME_ASCENDING)),-,ALBUM(ALBUM_SETTINGS,-,"
      "{APe},-,ALBUM_FILE(LOAD_ALBUM_FILE,SAVE_ALBUM_FILE),-,USE_ALBUM(VIEWER_OUTPUT(VIEWER_OUTPUT_FILES),"
      "SLIDE_SHOW(SLIDESHOW),AUTO_PLAY_ALBUM,STACK_PHOTOS,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT),-,"
      "EDIT_BOOK_COVER,KARUTA_VIEW,ADJUST_PAGES_DIALOG,DUPLICATE_ALBUM),-,PROGRAM_SETTINGS,DESIGN_SETTINGS,"
      "-,BACKUP(SAVE_BACKUP,LOAD_BACKUP),-,{O:1,0,1},-,{H},-,EXIT_PROGRAM" },
};

TEST_F(ContextMenusTest, BookshelfForms)
{
    for (const BookshelfCase& c : kBookshelfCases) {
        // Viewer and easy mode are not among the facts, so they are set before the line below. The
        // online-service text for the expected tree is built under the same two values.
        ProgramState.ViewerMode = c.viewer;
        ProgramOptions.easymenu = c.easy;
        // C++ does not say which argument is evaluated first. Both sides build shared sub-menus
        // and clear them away again, so either order works. The check is not fatal, so one wrong
        // form does not hide the others.
        EXPECT_EQ(Expand(c.tree), Build(c.facts, BuildBookshelfContextMenu)) << c.name;
    }
}

// The album window's facts by name, so that each row says only what differs.
AlbumMenuFacts AlbumFacts(const char* flags)
{
    // Facts that are not named in the flags stay 0, so a row with an empty string is the plain
    // case. A misspelt word is ignored without any message and leaves its fact at 0.
    AlbumMenuFacts f = {};
    std::string s = flags;
    // Spaces around both the list and the word make it match whole words only: in " hit clip " the
    // search is for " clip ".
    auto has = [&](const char* word) {
        return (" " + s + " ").find(std::string(" ") + word + " ") != std::string::npos;
    };
    f.hit = has("hit");
    // A frame can only be hit on an open spread, so "hit" brings "open" with it and the rows need
    // not name both.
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
    // Fixed for all rows, so the album trees below hold for this value only.
    f.many = 1;
    return f;
}

// The sub-menu while a spread is open. Only this form has the page layout, inserting and deleting
// pages, COPY_SPREAD and the bookmarks. The names in braces are filled in after a row has been put
// together.
const char kAlbumSubmenuOpen[] =
    "ALBUM(ALBUM_SETTINGS,-,{AP},-,PAGE_LAYOUT(APPLY_LAYOUT_TO_FOLLOWING,SAVE_PAGE_LAYOUT),"
    "INSERT_DELETE_PAGE(INSERT_SPREAD,DELETE_SPREAD),-,ALBUM_FILE(LOAD_ALBUM_FILE,SAVE_ALBUM_FILE),-,"
    "CLIPBOARD2(COPY_SPREAD),-,USE_ALBUM(VIEWER_OUTPUT(VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM),"
    "SLIDE_SHOW(SLIDESHOW,SLIDE_SHOW_OUTPUT(SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES)),AUTO_PLAY_ALBUM,"
    "STACK_PHOTOS,MAKE_SCREEN_SAVER,MAKE_ANIMATION,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,"
    "SAVE_ALL_PICTURES),-,EDIT_ALL_PICTURES({ROTA},AUTO_CORRECT_ALL,RESIZE_ALL,JOIN_PICTURES2),-,BOOKMARKS("
    "ADD_BOOKMARK),-,COPY_ALBUM,-,EDIT_BOOK_COVER,KARUTA_VIEW,ORGANISE_ALBUM({SORT},{CONV},ADJUST_PAGES("
    "ADJUST_PAGES_DIALOG,SPLIT_ALBUM,JOIN_ALBUMS),REMAKE_ALL_THUMBNAILS,MOVE_DATA(MOVE_DATA_OUTSIDE,"
    "MOVE_DATA_INSIDE)),DUPLICATE_ALBUM,-,ENTER_ALL_TEXTS(MASTER_TEXT(EDIT_MASTER_TEXT),"
    "ALL_PICTURE_INFO_TO_TEXT),-,{DEL})";
// The sub-menu while no spread is open, as when the cover shows. What is left keeps the same
// order, so a change to a common item has to be made in both texts.
const char kAlbumSubmenuClosed[] =
    "ALBUM(ALBUM_SETTINGS,-,{AP},-,ALBUM_FILE(LOAD_ALBUM_FILE,SAVE_ALBUM_FILE),-,USE_ALBUM(VIEWER_OUTPUT("
    "VIEWER_OUTPUT_FILES,EXPORT_VIEWER_PROGRAM),SLIDE_SHOW(SLIDESHOW,SLIDE_SHOW_OUTPUT("
    "SLIDE_SHOW_OUTPUT_EXE,SLIDE_SHOW_OUTPUT_FILES)),AUTO_PLAY_ALBUM,STACK_PHOTOS,MAKE_SCREEN_SAVER,"
    "MAKE_ANIMATION,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,SAVE_ALL_PICTURES),-,EDIT_ALL_PICTURES("
    "{ROTA},AUTO_CORRECT_ALL,RESIZE_ALL,JOIN_PICTURES2),-,COPY_ALBUM,-,EDIT_BOOK_COVER,KARUTA_VIEW,"
    "ORGANISE_ALBUM({SORT},{CONV},ADJUST_PAGES(ADJUST_PAGES_DIALOG,SPLIT_ALBUM,JOIN_ALBUMS),"
    "REMAKE_ALL_THUMBNAILS,MOVE_DATA(MOVE_DATA_OUTSIDE,MOVE_DATA_INSIDE)),DUPLICATE_ALBUM,-,ENTER_ALL_TEXTS("
    "MASTER_TEXT(EDIT_MASTER_TEXT),ALL_PICTURE_INFO_TO_TEXT),-,{DEL})";
// Ends in a separator and a comma, so a row can go straight on with its online-service piece.
const char kAlbumTail[] =
    "PROGRAM_SETTINGS,DESIGN_SETTINGS,-,SEARCH(FIND_TEXT,FIND_BY_FILE_NAME,FIND_SAME_PICTURES),-,";
// Has no comma at either end, so the row that uses it must supply both.
const char kPictureUse[] =
    "USE_PICTURE(PRINT_POSTCARDS,PRINT_CALENDAR,PRINT_PICTURE_INFO,WALLPAPER,SAVE_PICTURE_AS)";

struct AlbumCase {
    const char* name;
    // There is no easy column as in the other two tables; these forms are all built with easy mode
    // off.
    int viewer;
    const char* facts;
    // A string, not a pointer like the bookshelf's tree, because the rows are put together at run
    // time.
    std::string tree;
};

TEST_F(ContextMenusTest, AlbumWindowForms)
{
    // Copied into strings because + cannot join two character arrays.
    const std::string open = kAlbumSubmenuOpen, closed = kAlbumSubmenuClosed, tail = kAlbumTail,
                      use = kPictureUse;
    // Leaving out "single" takes away EDIT_PICTURE, and "text" turns SHOW_TEXTS into HIDE_TEXTS. A
    // link has no picture use and no format conversion, but starts with two items of its own.
    // "multi" wins over "hit": the album and frame sub-menus disappear, and EDIT_ALL_PICTURES
    // stays only when the picture facts are set. The second digit of the online piece is 0 for an
    // empty frame or the cover and 1 for a filled frame or a selection.
    const AlbumCase cases[] = {
        { "empty frame", 0, "hit",
          open +
              ",-,FRAME(FRAME_SETTINGS,-,INSERT_DELETE_FRAME(INSERT_FRAME,DELETE_FRAME),-,{FP},-,"
              "SHOW_TEXTS),-," +
              tail + "{O:1,0,1},-,{H},-,CLOSE" },
        { "empty frame, pictures on the clipboard", 0, "hit clip",
          open +
              ",-,FRAME(FRAME_SETTINGS,-,INSERT_DELETE_FRAME(INSERT_FRAME,DELETE_FRAME),-,CLIPBOARD("
              "PASTE_PICTURE),-,{FP},-,SHOW_TEXTS),-," +
              tail + "{O:1,0,1},-,{H},-,CLOSE" },
        { "a picture", 0, "hit filled picture plain single exists text",
          open +
              ",-,FRAME(FRAME_SETTINGS,-,INSERT_DELETE_FRAME(INSERT_FRAME,DELETE_FRAME),-,EDIT_PICTURE("
              "{ROT},RESIZE,CHANGE_COLOURS,CROP,AUTO_CORRECT),-," +
              use +
              ",-,CLIPBOARD(COPY_PICTURE),-,{FP},-,REMAKE_THUMBNAIL,CONVERT_FORMAT(CONVERT_TO_JPEG,"
              "CONVERT_TO_J2K,CONVERT_TO_PNG,CONVERT_TO_GIF,CONVERT_TO_BMP),SET_SPINE_THUMBNAIL,"
              "SET_COVER_PICTURE,-,SOUND(PLAY_SOUND,RECORD_SOUND,DELETE_SOUND),-,TEXT(EDIT_TEXT,"
              "PICTURE_INFO_TO_TEXT,DELETE_TEXT),HIDE_TEXTS,-,DELETE_PICTURE),-," +
              tail + "{O:1,1,1},-,{H},-,CLOSE" },
        { "a picture file of several pages", 0, "hit filled picture plain exists",
          open + ",-,FRAME(FRAME_SETTINGS,-,INSERT_DELETE_FRAME(INSERT_FRAME,DELETE_FRAME),-," + use +
              ",-,CLIPBOARD(COPY_PICTURE),-,{FP},-,REMAKE_THUMBNAIL,CONVERT_FORMAT(CONVERT_TO_JPEG,"
              "CONVERT_TO_J2K,CONVERT_TO_PNG,CONVERT_TO_GIF,CONVERT_TO_BMP),SET_SPINE_THUMBNAIL,"
              "SET_COVER_PICTURE,-,SOUND(PLAY_SOUND,RECORD_SOUND,DELETE_SOUND),-,TEXT(EDIT_TEXT,"
              "PICTURE_INFO_TO_TEXT,DELETE_TEXT),SHOW_TEXTS,-,DELETE_PICTURE),-," +
              tail + "{O:1,1,1},-,{H},-,CLOSE" },
        { "an internet link", 0, "hit filled url exists",
          "CHANGE_THUMBNAIL(CAPTURE_AS_THUMBNAIL,THUMBNAIL_FROM_FILE),CHANGE_INTERNET_LINK,-," + open +
              ",-,FRAME(FRAME_SETTINGS,-,INSERT_DELETE_FRAME(INSERT_FRAME,DELETE_FRAME),-,CLIPBOARD("
              "COPY_PICTURE),-,{FP},-,REMAKE_THUMBNAIL,SET_SPINE_THUMBNAIL,SET_COVER_PICTURE,-,SOUND("
              "PLAY_SOUND,RECORD_SOUND,DELETE_SOUND),-,TEXT(EDIT_TEXT,PICTURE_INFO_TO_TEXT,DELETE_TEXT),"
              "SHOW_TEXTS,-,DELETE_PICTURE),-," +
              tail + "{O:1,1,1},-,{H},-,CLOSE" },
        { "a cover shown", 0, "", closed + ",-," + tail + "{O:1,0,1},-,{H},-,CLOSE" },
        { "multi-selection", 0, "hit filled picture plain single multi",
          "COPY_PICTURE,-,USE_ALBUM(SLIDESHOW,PRINT_CATALOGUE,SAVE_SELECTED_PICTURES,PRINT_POSTCARDS,"
          "PRINT_CALENDAR),-,EDIT_ALL_PICTURES({ROTA},AUTO_CORRECT2,RESIZE2,JOIN_PICTURES),-,DELETE_PICTURE,"
          "-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:1,1,1},-,{H},-,CLOSE" },
        { "multi-selection with a movie", 0, "multi",
          "COPY_PICTURE,-,USE_ALBUM(SLIDESHOW,PRINT_CATALOGUE,SAVE_SELECTED_PICTURES,PRINT_POSTCARDS,"
          "PRINT_CALENDAR),-,DELETE_PICTURE,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:1,1,1},-,{H},-,CLOSE" },
        { "viewer, a picture", 1, "hit filled picture plain single exists",
          "SLIDESHOW,AUTO_PLAY_ALBUM,STACK_PHOTOS,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,"
          "SAVE_ALL_PICTURES,-,FRAME(FRAME_SETTINGS,-," +
              use + "),-,COPY_PICTURE,-,{H},-,CLOSE" },
        { "viewer, the cover", 1, "",
          "SLIDESHOW,AUTO_PLAY_ALBUM,STACK_PHOTOS,PRINT_CATALOGUE,ALBUM_PRINT,SIMPLE_ALBUM_PRINT,"
          "SAVE_ALL_PICTURES,-,{H},-,CLOSE" },
        { "the trash, a picture", 0, "hit filled picture trash",
          "DELETE_ALBUM_CONTENTS,-,DELETE_ALBUM,-,DELETE_PICTURE,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,"
          "FRAME_SETTINGS,-,{O:0,0,0},-,{H},-,CLOSE" },
    };
    for (const AlbumCase& c : cases) {
        ProgramState.ViewerMode = c.viewer;
        EXPECT_EQ(Expand(c.tree), Build(AlbumFacts(c.facts), BuildAlbumContextMenu)) << c.name;
    }
}

PictureMenuFacts PictureFacts(const char* flags)
{
    PictureMenuFacts f = {};
    // The list gets its outer spaces once here, so the lambda only has to pad the word it looks
    // for.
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
    // The fact is stated the negative way: "zoomed" sets it and brings ZOOM_100 into the menu,
    // while a picture at 100 % leaves it at 0.
    f.notFullSize = has("zoomed");
    f.clipPictures = has("clip");
    return f;
}

struct PictureCase {
    const char* name;
    // Both modes vary here, and one row sets them together.
    int viewer, easy;
    const char* facts;
    std::string tree;
};

TEST_F(ContextMenusTest, PictureWindowForms)
{
    const std::string use =
        "USE_PICTURE(PRINT_POSTCARDS,PRINT_CALENDAR,PRINT_PICTURE_INFO,WALLPAPER,SAVE_PICTURE_AS)";
    // Starts with a separator, unlike the album tail, so the part before it must end in a comma.
    // The first digit of the online piece is 0 here because this window offers no album items.
    const std::string tail =
        "-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:0,1,1},-,{H},-,CLOSE_ALL_PICTURES,CLOSE";
    // "undo" adds SAVE_CHANGES and RESTORE_PICTURE, and "clip" adds PASTE_PICTURE. Without "plain"
    // the whole EDIT_PICTURE sub-menu is gone. With overlays the menu shrinks to CONFIRM and the
    // items for the chosen one, where "palette" removes SET_TRANSPARENCY. Viewer rows have neither
    // settings nor online services, and viewer with easy loses COPY_PICTURE and the display
    // sub-menu too.
    const PictureCase cases[] = {
        { "a picture at 100 %", 0, 0, "known still plain",
          "EDIT_PICTURE({ROT},RESIZE,CHANGE_COLOURS,CROP,CONVERT_TO_TRANSPARENT_GIF,"
          "CONVERT_TO_TRANSPARENT_PNG,AUTO_CORRECT),-," +
              use + ",-,CLIPBOARD(COPY_PICTURE),-,{DISP},-,PICTURE_SETTINGS," + tail },
        { "an edited picture, zoomed, pictures on the clipboard", 0, 0, "known still plain undo zoomed clip",
          "SAVE_CHANGES,-,EDIT_PICTURE({ROT},RESIZE,CHANGE_COLOURS,CROP,CONVERT_TO_TRANSPARENT_GIF,"
          "CONVERT_TO_TRANSPARENT_PNG,AUTO_CORRECT,-,RESTORE_PICTURE),-," +
              use + ",-,CLIPBOARD(COPY_PICTURE,PASTE_PICTURE),-,ZOOM_100,{DISP},-,PICTURE_SETTINGS," + tail },
        { "a file of several pages", 0, 0, "known still",
          use + ",-,CLIPBOARD(COPY_PICTURE),-,{DISP},-,PICTURE_SETTINGS," + tail },
        { "easy, zoomed", 0, 1, "known still plain zoomed",
          "EDIT_PICTURE({ROT},RESIZE,CROP,AUTO_CORRECT),-,USE_PICTURE(PRINT_POSTCARDS,PRINT_CALENDAR,"
          "WALLPAPER),-,-,ZOOM_100,PICTURE_SETTINGS,-,PROGRAM_SETTINGS,DESIGN_SETTINGS,-,{O:0,1,1},-,{H},-,"
          "CLOSE_ALL_PICTURES,CLOSE" },
        { "on an overlay", 0, 0, "overlays chosen known undo",
          "CONFIRM,-,RESTORE_PICTURE,SET_TRANSPARENCY,DELETE_SELECTED_OVERLAY,-,{H},-,CLOSE" },
        { "on an overlay of a palette picture", 0, 0, "overlays chosen known palette",
          "CONFIRM,-,DELETE_SELECTED_OVERLAY,-,{H},-,CLOSE" },
        { "beside the overlays", 0, 0, "overlays known", "CONFIRM,-,{H},-,CLOSE" },
        { "an album's animation", 0, 0, "animation known",
          "CONFIRM,-,ANIMATION_SETTINGS,-,SAVE_PICTURE_AS,-,{H},-,CLOSE" },
        { "viewer, zoomed", 1, 0, "known still plain zoomed",
          "COPY_PICTURE,-," + use +
              ",-,ZOOM_100,{DISP},-,PICTURE_SETTINGS,-,{H},-,CLOSE_ALL_PICTURES,CLOSE" },
        { "viewer, easy, at 100 %", 1, 1, "known still plain",
          "USE_PICTURE(PRINT_POSTCARDS,PRINT_CALENDAR,WALLPAPER),-,PICTURE_SETTINGS,-,{H},-,"
          "CLOSE_ALL_PICTURES,CLOSE" },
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
    // Makes a real window of a class used only by this test. It is never shown, so the default
    // window procedure is enough.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ContextMenusTestShelf";
    // The result is not looked at. A class stays registered until the process ends, so on a
    // repeated run this call fails but CreateWindowA still finds the class.
    RegisterClassA(&wc);
    HWND shelf =
        CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    // Enters the test's class as the bookshelf's, so that the window passed as owner counts as the
    // bookshelf and its list of recent commands applies. This must come before the menus are
    // built.
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], wc.lpszClassName);
    RecentCommandLists.bookshelf[0] = IDM_DELETE_ALBUM; // not offered on empty shelf space
    RecentCommandLists.bookshelf[1] = IDM_NEW_ALBUM;
    RecentCommandLists.bookshelf[2] = IDM_PROGRAM_SETTINGS;

    // The same facts as the "shelf space" row, whose tree offers NEW_ALBUM and PROGRAM_SETTINGS
    // but not DELETE_ALBUM.
    BookshelfMenuFacts space = { 0, 0, 0, 0, 1, 1, 0, 0, 0, 0 };
    std::string tree = Build(space, BuildBookshelfContextMenu, shelf);
    // The leading comma ties the match to a whole item. A recent DELETE_ALBUM would stand between
    // the separator and NEW_ALBUM and break it.
    const std::string spaceTail = ",EXIT_PROGRAM,-,NEW_ALBUM,PROGRAM_SETTINGS";
    // Relies on a tree longer than the tail. With a shorter one the unsigned start would wrap
    // round and substr would throw.
    EXPECT_EQ(spaceTail, tree.substr(tree.size() - spaceTail.size())) << tree;

    // The trash menu does offer DELETE_ALBUM and PROGRAM_SETTINGS, both of them recent. If they
    // are missing after EXIT_PROGRAM, it is the form that keeps them out and not the check for
    // offered commands.
    BookshelfMenuFacts trash = { 1, 0, 1, 0, 1, 1, 0, 0, 0, 0 };
    tree = Build(trash, BuildBookshelfContextMenu, shelf);
    const std::string trashTail = ",EXIT_PROGRAM";
    EXPECT_EQ(trashTail, tree.substr(tree.size() - trashTail.size())) << tree;
    DestroyWindow(shelf);
    // An empty name takes the test's class out of the program state again, now that its window is
    // gone.
    ProgramState.ClassNames[CLASS_BOOKSHELF][0] = 0;
}

// A second context menu waits for the first; explorer mode shows no picture-window menu.
TEST_F(ContextMenusTest, OneContextMenuAtATime)
{
    // Opened by hand and not through Build, because it has to stay open while the second menu is
    // asked for.
    ContextMenuBuild first;
    ASSERT_TRUE(BeginContextMenu(&first));
    BookshelfMenuFacts facts = {};
    POINT at = { 10, 10 };
    // Must return 0 at once. The facts are those of an empty shelf, which has a menu of its own,
    // so only the open menu can be the reason.
    EXPECT_EQ(0, ShowBookshelfMenu(nullptr, at, &facts));
    // The refused call must neither replace nor close the first menu.
    EXPECT_EQ(first.root, OpenContextMenu);
    // Closed before the next step, so that the second refusal can come only from explorer mode.
    EndContextMenu(&first);

    ProgramState.ExplorerMode = 1;
    PictureMenuFacts picture = {};
    EXPECT_EQ(0, ShowPictureMenu(nullptr, at, &picture));
    ProgramState.ExplorerMode = 0;
    // The refusal must come without leaving a menu marked as open, or later menus would be held
    // off.
    EXPECT_EQ(nullptr, OpenContextMenu);
}

// The bookmark tab's menu: up and down grey at the ends, the tab's colour checked.
TEST_F(ContextMenusTest, BookmarkTabMenu)
{
    HBITMAP swatches[BOOKMARK_COLOUR_COUNT];
    HDC screen = GetDC(nullptr);
    // Made compatible with the screen, since a fresh memory device context would give monochrome
    // bitmaps. The same set serves all the rows.
    for (HBITMAP& b : swatches)
        b = CreateCompatibleBitmap(screen, 32, 16);
    ReleaseDC(nullptr, screen);
    struct Row {
        int index, count, along, colour;
        const char* head;
    };
    // Index 0 of 3 cannot go up, 2 of 3 cannot go down, and a single bookmark can do neither. With
    // along at 0 the two moves and their separator are left out altogether.
    const Row rows[] = {
        { 0, 3, 1, 2, "BOOKMARK_UP*,BOOKMARK_DOWN,-,BOOKMARK_EDIT,-,BOOKMARK_COLOUR(" },
        { 2, 3, 1, 2, "BOOKMARK_UP,BOOKMARK_DOWN*,-,BOOKMARK_EDIT,-,BOOKMARK_COLOUR(" },
        { 0, 1, 1, 2, "BOOKMARK_UP*,BOOKMARK_DOWN*,-,BOOKMARK_EDIT,-,BOOKMARK_COLOUR(" },
        { 0, 3, 0, 2, "BOOKMARK_EDIT,-,BOOKMARK_COLOUR(" },
    };
    for (const Row& r : rows) {
        HMENU menu = BuildFrameColourMenu(r.index, r.count, r.along, r.colour, swatches);
        std::string tree = menutest::DumpMenuNamed(menu);
        // Position 0 means that the tree begins with this text; what follows is the long list of
        // colours.
        EXPECT_EQ(0u, tree.find(r.head)) << tree;
        EXPECT_NE(std::string::npos, tree.find("BOOKMARK_COLOUR_LAST),-,BOOKMARK_DELETE")) << tree;
        // Counted from the end, where the colours, a separator and the delete item stand. Counting
        // from the front would differ between the rows with and without the moves.
        HMENU colours = GetSubMenu(menu, GetMenuItemCount(menu) - 3);
        ASSERT_EQ(BOOKMARK_COLOUR_COUNT, GetMenuItemCount(colours));
        // Goes through all the colours, so a second check mark would be found as well as a missing
        // one. The state holds other flags too, hence the mask.
        for (int i = 0; i < BOOKMARK_COLOUR_COUNT; i++)
            EXPECT_EQ(i == r.colour ? (UINT)MF_CHECKED : 0u,
                      GetMenuState(colours, (UINT)i, MF_BYPOSITION) & MF_CHECKED);
        DestroyMenu(menu);
    }
    // Destroying a menu does not free the bitmaps of its items, so they are deleted here, after
    // the last menu that uses them is gone.
    for (HBITMAP b : swatches)
        DeleteObject(b);
}

} // namespace
