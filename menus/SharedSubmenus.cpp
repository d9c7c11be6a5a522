// The shared sub-menus as tables: each item a command, a separator or a nested sub-menu, with the
// condition it is shown under.
#include "SharedSubmenus.h"
#include "CommandIds.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Builds the sub-menus that several context menus have in common from constant tables and keeps
// their handles in this array. BuildSharedSubmenus clears the array and walks kTables in order;
// FillSubmenu turns each table into menu items, calling itself for nested tables and reading this
// array for sub-menus built earlier. Conditions are tested during the build, so a change of
// easymenu or CdWriterPath shows only after another build. Some slots have no table here and just
// a header id in kFilledHeaders. Other code can find a slot null and has to check it, as the menu
// sheet does.
HMENU SharedSubmenus[SHARED_SUBMENU_COUNT];

namespace {

// ITEM_NESTED creates a new menu from another table and belongs to its parent alone. ITEM_SHARED
// attaches a menu that already has its own slot in SharedSubmenus.
enum ItemKind { ITEM_COMMAND, ITEM_SEPARATOR, ITEM_NESTED, ITEM_SHARED };
enum Condition { ALWAYS, NOT_EASY, CD_WRITER };

// One line of a sub-menu. The items and count fields matter for ITEM_NESTED alone; the other kinds
// leave them null and 0.
struct SubmenuItem {
    ItemKind kind;
    Condition condition;
    // For ITEM_SHARED this is a SharedSubmenuIndex, which FillSubmenu casts back.
    int id;                   // command id, or the header text id of a nested sub-menu
    const SubmenuItem* items; // nested sub-menu
    int count;
};

// Ties a table of items to its slot and to the text id that its header gets wherever the sub-menu
// is attached.
struct SubmenuTable {
    SharedSubmenuIndex index;
    int header;
    const SubmenuItem* items;
    int count;
};

// The macros differ in kind and condition: a trailing X means the item is left out while easymenu
// is set, and CCD needs a CD writer path.
#define C(id)                                                                                                \
    {                                                                                                        \
        ITEM_COMMAND, ALWAYS, id, nullptr, 0                                                                 \
    }
#define CX(id)                                                                                               \
    {                                                                                                        \
        ITEM_COMMAND, NOT_EASY, id, nullptr, 0                                                               \
    }
#define CCD(id)                                                                                              \
    {                                                                                                        \
        ITEM_COMMAND, CD_WRITER, id, nullptr, 0                                                              \
    }
#define SEP                                                                                                  \
    {                                                                                                        \
        ITEM_SEPARATOR, ALWAYS, 0, nullptr, 0                                                                \
    }
#define SEPX                                                                                                 \
    {                                                                                                        \
        ITEM_SEPARATOR, NOT_EASY, 0, nullptr, 0                                                              \
    }
// The count comes from sizeof, so t must be the array itself, defined above its use; a pointer
// would give a wrong count.
#define SUB(id, t)                                                                                           \
    {                                                                                                        \
        ITEM_NESTED, ALWAYS, id, t, (int)(sizeof(t) / sizeof(t[0]))                                          \
    }
#define SUBX(id, t)                                                                                          \
    {                                                                                                        \
        ITEM_NESTED, NOT_EASY, id, t, (int)(sizeof(t) / sizeof(t[0]))                                        \
    }
#define SHAREDX(index)                                                                                       \
    {                                                                                                        \
        ITEM_SHARED, NOT_EASY, index, nullptr, 0                                                             \
    }
#define TABLE(index, header, t)                                                                              \
    {                                                                                                        \
        index, header, t, (int)(sizeof(t) / sizeof(t[0]))                                                    \
    }

const SubmenuItem kHelp[] = { C(IDM_HELP_INDEX), SEP, C(IDM_ABOUT),
                              C(IDM_VERSION), SEP, C(IDM_HOME_PAGE) };
const SubmenuItem kTone[] = { C(IDM_BRIGHTNESS), C(IDM_CONTRAST), C(IDM_HUE),
                              C(IDM_SATURATION), C(IDM_GAMMA),    C(IDM_COLOUR_CORRECTION) };
const SubmenuItem kFilter[] = { C(IDM_BLUR_MEAN), C(IDM_BLUR_MEDIAN),     C(IDM_SHARPEN),
                                C(IDM_NOISE),     C(IDM_EMPHASISE_EDGES), C(IDM_EMBOSS),
                                C(IDM_INVERT),    C(IDM_EQUALIZE),        C(IDM_POSTERIZE),
                                C(IDM_GRAYSCALE), C(IDM_OIL_PAINT),       C(IDM_ELLIPTIC_BLUR),
                                C(IDM_DIFFUSE),   C(IDM_MOSAIC),          C(IDM_QUAKE) };
const SubmenuItem kDistort[] = { C(IDM_SPHERE), C(IDM_CYLINDER), C(IDM_WAVE1), C(IDM_WAVE2) };
const SubmenuItem kRotate[] = {
    C(IDM_ROTATE_90),       C(IDM_ROTATE_180),       C(IDM_ROTATE_270), C(IDM_ROTATE_BY_ANGLE), SEP,
    C(IDM_MIRROR_VERTICAL), C(IDM_MIRROR_HORIZONTAL)
};
const SubmenuItem kRotateAll[] = { C(IDM_ROTATE_ALL_90),       C(IDM_ROTATE_ALL_180),
                                   C(IDM_ROTATE_ALL_270),      SEP,
                                   C(IDM_MIRROR_ALL_VERTICAL), C(IDM_MIRROR_ALL_HORIZONTAL) };
// The last separator is a SEPX because the four commands after it are all CX; a plain SEP would be
// left dangling at the end of the easy menu. That menu has card, mobile, separator, files and
// folder, against ten commands and two separators otherwise.
const SubmenuItem kAddPictures[] = {
    C(IDM_ADD_FROM_CARD),   CX(IDM_ADD_FROM_TWAIN),    C(IDM_ADD_FROM_MOBILE),    SEP,
    C(IDM_ADD_FILES),       C(IDM_ADD_FOLDER),         CX(IDM_ADD_FROM_DRIVE),    SEPX,
    CX(IDM_CAPTURE_WINDOW), CX(IDM_ADD_PLAIN_PICTURE), CX(IDM_ADD_INTERNET_LINK), CX(IDM_ADD_CONTROL_BUTTON)
};
// The counterpart of kAddPictures with its own command ids for a new album. The mobile entry is CX
// here but C there, so the easy menu offers it in just one of them.
const SubmenuItem kNewAlbumImport[] = { C(IDM_NEW_ALBUM_ADD_FROM_CARD),    CX(IDM_NEW_ALBUM_ADD_FROM_TWAIN),
                                        CX(IDM_NEW_ALBUM_ADD_FROM_MOBILE), SEP,
                                        C(IDM_NEW_ALBUM_ADD_FILES),        C(IDM_NEW_ALBUM_ADD_FOLDER),
                                        CX(IDM_NEW_ALBUM_ADD_DRIVE) };
const SubmenuItem kPositionSize[] = { C(IDM_FIT_SPREAD_OUTSIDE), C(IDM_FIT_SPREAD_INSIDE),
                                      C(IDM_FIT_LEFT_PAGE), C(IDM_FIT_RIGHT_PAGE) };
const SubmenuItem kPosition[] = { C(IDM_MOVE_TOP_LEFT_CORNER),
                                  C(IDM_MOVE_LEFT_PAGE_TOP),
                                  C(IDM_MOVE_TOP),
                                  C(IDM_MOVE_RIGHT_PAGE_TOP),
                                  C(IDM_MOVE_TOP_RIGHT_CORNER),
                                  SEP,
                                  C(IDM_MOVE_LEFT),
                                  C(IDM_MOVE_LEFT_PAGE_CENTRE),
                                  C(IDM_MOVE_CENTRE),
                                  C(IDM_MOVE_RIGHT_PAGE_CENTRE),
                                  C(IDM_MOVE_RIGHT),
                                  SEP,
                                  C(IDM_MOVE_BOTTOM_LEFT_CORNER),
                                  C(IDM_MOVE_LEFT_PAGE_BOTTOM),
                                  C(IDM_MOVE_BOTTOM),
                                  C(IDM_MOVE_RIGHT_PAGE_BOTTOM),
                                  C(IDM_MOVE_BOTTOM_RIGHT_CORNER) };
const SubmenuItem kSize[] = { C(IDM_FIT_PAGE_HEIGHT), C(IDM_FIT_PAGE_WIDTH), C(IDM_FIT_SPREAD_WIDTH),
                              C(IDM_FIT_ORIGINAL_SIZE) };
const SubmenuItem kOrder[] = { C(IDM_BRING_TO_FRONT), C(IDM_SEND_TO_BACK), C(IDM_BRING_FORWARD),
                               C(IDM_SEND_BACKWARD) };
// The easy menu keeps the first sub-menu and the order sub-menu. The combined, position and size
// choices are separate tables, so an id can be moved between them without touching the code.
const SubmenuItem kFramePlacement[] = { SUB(IDM_THUMBNAIL_POSITION_SIZE, kPositionSize),
                                        SUBX(IDM_THUMBNAIL_POSITION, kPosition),
                                        SUBX(IDM_THUMBNAIL_SIZE, kSize), SUB(IDM_FRAME_ORDER, kOrder),
                                        CX(IDM_ENTER_POSITION_SIZE) };
const SubmenuItem kSortShot[] = { C(IDM_SORT_SHOT_TIME_DESCENDING), C(IDM_SORT_SHOT_TIME_ASCENDING) };
const SubmenuItem kSortName[] = { C(IDM_SORT_NAME_DESCENDING), C(IDM_SORT_NAME_ASCENDING) };
const SubmenuItem kSortSize[] = { C(IDM_SORT_SIZE_DESCENDING), C(IDM_SORT_SIZE_ASCENDING) };
const SubmenuItem kSortTime[] = { C(IDM_SORT_FILE_TIME_DESCENDING), C(IDM_SORT_FILE_TIME_ASCENDING) };
// Four nested sub-menus, of which the easy menu keeps shot time and name. Each has its descending
// command first.
const SubmenuItem kSort[] = { SUB(IDM_SORT_BY_SHOT_TIME, kSortShot), SUB(IDM_SORT_BY_NAME, kSortName),
                              SUBX(IDM_SORT_BY_SIZE, kSortSize), SUBX(IDM_SORT_BY_FILE_TIME, kSortTime) };
const SubmenuItem kConvertAll[] = { C(IDM_CONVERT_ALL_TO_JPEG), C(IDM_CONVERT_ALL_TO_J2K),
                                    C(IDM_CONVERT_ALL_TO_PNG), C(IDM_CONVERT_ALL_TO_GIF),
                                    C(IDM_CONVERT_ALL_TO_BMP) };
const SubmenuItem kDeleteAll[] = { C(IDM_DELETE_ALL_CONTENTS), C(IDM_DELETE_ALL_TEXTS),
                                   C(IDM_DELETE_ALL_SOUNDS) };
// With the easy menu and no CD writer path a single command is left, the output to files.
const SubmenuItem kViewerOutput[] = { C(IDM_VIEWER_OUTPUT_FILES), CX(IDM_EXPORT_VIEWER_PROGRAM),
                                      CCD(IDM_VIEWER_OUTPUT_CD) };
const SubmenuItem kSlideShowOutput[] = { C(IDM_SLIDE_SHOW_OUTPUT_EXE), C(IDM_SLIDE_SHOW_OUTPUT_FILES),
                                         CCD(IDM_SLIDE_SHOW_OUTPUT_CD) };
// The output sub-menu is attached by handle, so its own table must have been built before this
// one. In the easy menu it is not attached and stays a menu of its own.
const SubmenuItem kSlideShow[] = { C(IDM_SLIDESHOW), SHAREDX(SlideShowOutputMenu) };
const SubmenuItem kAlbumNameSort[] = { C(IDM_SORT_ALBUM_NAME_DESCENDING), C(IDM_SORT_ALBUM_NAME_ASCENDING) };
const SubmenuItem kSound[] = { C(IDM_PLAY_SOUND), C(IDM_RECORD_SOUND), C(IDM_DELETE_SOUND) };
const SubmenuItem kText[] = { C(IDM_EDIT_TEXT), CX(IDM_PICTURE_INFO_TO_TEXT), C(IDM_DELETE_TEXT) };

// In build order: a sub-menu that holds another shared one comes after it.
const SubmenuTable kTables[] = {
    TABLE(HelpMenu, IDM_HELP, kHelp),
    TABLE(ToneMenu, IDM_TONE, kTone),
    TABLE(FilterMenu, IDM_FILTER, kFilter),
    TABLE(DistortMenu, IDM_DISTORT, kDistort),
    TABLE(RotateMenu, IDM_ROTATE_MIRROR, kRotate),
    TABLE(RotateAllMenu, IDM_ROTATE_MIRROR_ALL, kRotateAll),
    TABLE(AddPicturesMenu, IDM_ADD_PICTURES, kAddPictures),
    TABLE(NewAlbumImportMenu, IDM_NEW_ALBUM_ADD_PICTURES, kNewAlbumImport),
    TABLE(FramePlacementMenu, IDM_FRAME_PLACEMENT, kFramePlacement),
    TABLE(SortMenu, IDM_SORT, kSort),
    TABLE(ConvertAllMenu, IDM_CONVERT_ALL_FORMATS, kConvertAll),
    TABLE(DeleteAllMenu, IDM_DELETE, kDeleteAll),
    TABLE(ViewerOutputMenu, IDM_VIEWER_OUTPUT, kViewerOutput),
    TABLE(SlideShowOutputMenu, IDM_SLIDE_SHOW_OUTPUT, kSlideShowOutput),
    TABLE(SlideShowMenu, IDM_SLIDE_SHOW, kSlideShow),
    TABLE(AlbumNameSortMenu, IDM_SORT_BY_ALBUM_NAME, kAlbumNameSort),
    TABLE(SoundMenu, IDM_SOUND, kSound),
    TABLE(TextMenu, IDM_TEXT, kText),
};

// Headers of the slots that have no table. Entry k belongs to slot OnlineServiceMenu + k, so the
// order must follow the SharedSubmenuIndex values: the third entry, IDM_SEND_TO_MOBILE, answers
// for OnlineServiceMenu + 2.
const int kFilledHeaders[] = {
    IDM_ONLINE_SERVICE,        IDM_TOVREL,        IDM_SEND_TO_MOBILE,
    IDM_OPEN_WITH_APPLICATION, IDM_ALBUM_PLUGINS, IDM_PICTURE_PLUGINS,
};

// ALWAYS has no case of its own and falls to the default, as would a new condition without a case
// here.
bool ConditionHolds(Condition c)
{
    switch (c) {
    case NOT_EASY: return ProgramOptions.easymenu == 0;
    case CD_WRITER: return ProgramState.CdWriterPath[0] != 0;
    default: return true;
    }
}

// Appends the items whose condition holds to the menu, in table order. Nesting is handled by
// recursion: kFramePlacement leads to kPositionSize, whose items are plain commands, and there it
// ends.
void FillSubmenu(HMENU menu, const SubmenuItem* items, int count)
{
    for (int i = 0; i < count; i++) {
        const SubmenuItem& item = items[i];
        if (!ConditionHolds(item.condition))
            continue;
        switch (item.kind) {
        case ITEM_COMMAND: AppendCommandItem(menu, item.id, 0); break;
        case ITEM_SEPARATOR: AppendSeparator(menu); break;
        case ITEM_NESTED: {
            // If the menu cannot be created, the break leaves the switch and the loop goes on with
            // the next item, so one entry is missing rather than the rest.
            HMENU nested = CreatePopupMenu();
            if (!nested)
                break;
            FillSubmenu(nested, item.items, item.count);
            // From here the parent owns the nested menu, which is destroyed with it. Its handle is
            // stored nowhere else.
            AppendSubmenuItem(menu, nested, item.id);
            break;
        }
        case ITEM_SHARED: {
            // The same handle now sits in its own slot and inside this menu. DestroySharedSubmenus
            // has to reckon with that.
            SharedSubmenuIndex index = (SharedSubmenuIndex)item.id;
            AppendSubmenuItem(menu, SharedSubmenus[index], SharedSubmenuHeader(index));
            break;
        }
        }
    }
}

} // namespace

// Looks the slot up in kTables first and then among the headers without a table; 0 means that
// neither knows it.
int SharedSubmenuHeader(SharedSubmenuIndex which)
{
    for (const SubmenuTable& t : kTables)
        if (t.index == which)
            return t.header;
    int filled = (int)which - (int)OnlineServiceMenu;
    if (filled >= 0 && filled < (int)(sizeof(kFilledHeaders) / sizeof(kFilledHeaders[0])))
        return kFilledHeaders[filled];
    return 0;
}

// Clearing first is needed because the loop overwrites the handles, and the old menus would leak.
// It also empties the slots that kTables does not cover, so those have to be filled again after
// each call.
void BuildSharedSubmenus(void)
{
    DestroySharedSubmenus();
    for (const SubmenuTable& t : kTables) {
        HMENU menu = CreatePopupMenu();
        // The slot stays null and the remaining sub-menus are still built.
        if (!menu)
            continue;
        SharedSubmenus[t.index] = menu;
        FillSubmenu(menu, t.items, t.count);
    }
}

// Destroys what still exists and leaves every slot null, so it can be called repeatedly or before
// the first build.
void DestroySharedSubmenus(void)
{
    // a shared sub-menu inside another one went with it
    for (int i = SHARED_SUBMENU_COUNT - 1; i >= 0; i--) {
        // DestroyMenu takes attached sub-menus along, so a non-null slot may hold a dead handle.
        // Once SlideShowMenu is gone, for instance, the SlideShowOutputMenu attached to it is gone
        // as well, and IsMenu keeps it from being destroyed twice.
        if (SharedSubmenus[i] && IsMenu(SharedSubmenus[i]))
            DestroyMenu(SharedSubmenus[i]);
        SharedSubmenus[i] = nullptr;
    }
}
