// The shared sub-menus as tables: each item a command, a separator or a nested sub-menu, with the
// condition it is shown under.
#include "SharedSubmenus.h"
#include "MenuCommandIds.h"
#include "Menus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

HMENU SharedSubmenus[SHARED_SUBMENU_COUNT];

namespace {

enum ItemKind { ITEM_COMMAND, ITEM_SEPARATOR, ITEM_NESTED, ITEM_SHARED };
enum Condition { ALWAYS, NOT_EASY, CD_WRITER };

struct SubmenuItem {
    ItemKind kind;
    Condition condition;
    int id;                   // command id, or the header text id of a nested sub-menu
    const SubmenuItem* items; // nested sub-menu
    int count;
};

struct SubmenuTable {
    SharedSubmenuIndex index;
    int header;
    const SubmenuItem* items;
    int count;
};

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

const SubmenuItem kHelp[] = { C(CMD_SHOW_HELP), SEP, C(CMD_VERSION_INFO),
                              C(CMD_COPYRIGHT), SEP, C(CMD_PROGRAM_WEB_SITE) };
const SubmenuItem kTone[] = { C(CMD_BRIGHTNESS), C(CMD_CONTRAST), C(CMD_HUE),
                              C(CMD_SATURATION), C(CMD_GAMMA),    C(CMD_COLOUR_CORRECTION) };
const SubmenuItem kFilter[] = { C(CMD_BLUR_MEAN), C(CMD_BLUR_MEDIAN),     C(CMD_SHARPEN),
                                C(CMD_NOISE),     C(CMD_EMPHASISE_EDGES), C(CMD_EMBOSS),
                                C(CMD_INVERT),    C(CMD_EQUALIZE),        C(CMD_POSTERIZE),
                                C(CMD_GRAYSCALE), C(CMD_OIL_PAINT),       C(CMD_ELLIPTIC_BLUR),
                                C(CMD_DIFFUSE),   C(CMD_MOSAIC),          C(CMD_QUAKE) };
const SubmenuItem kDistort[] = { C(CMD_SPHERE), C(CMD_CYLINDER), C(CMD_WAVE1), C(CMD_WAVE2) };
const SubmenuItem kRotate[] = {
    C(CMD_ROTATE_90),       C(CMD_ROTATE_180),       C(CMD_ROTATE_270), C(CMD_ROTATE_BY_ANGLE), SEP,
    C(CMD_MIRROR_VERTICAL), C(CMD_MIRROR_HORIZONTAL)
};
const SubmenuItem kRotateAll[] = { C(CMD_ROTATE_ALL_90),       C(CMD_ROTATE_ALL_180),
                                   C(CMD_ROTATE_ALL_270),      SEP,
                                   C(CMD_MIRROR_ALL_VERTICAL), C(CMD_MIRROR_ALL_HORIZONTAL) };
const SubmenuItem kAddPictures[] = {
    C(CMD_ADD_FROM_CARD),   CX(CMD_ADD_FROM_TWAIN),    C(CMD_ADD_FROM_MOBILE),    SEP,
    C(CMD_ADD_FILES),       C(CMD_ADD_FOLDER),         CX(CMD_ADD_FROM_DRIVE),    SEPX,
    CX(CMD_CAPTURE_WINDOW), CX(CMD_ADD_PLAIN_PICTURE), CX(CMD_ADD_INTERNET_LINK), CX(CMD_ADD_CONTROL_BUTTON)
};
const SubmenuItem kNewAlbumImport[] = { C(CMD_NEW_ALBUM_ADD_FROM_CARD),    CX(CMD_NEW_ALBUM_ADD_FROM_TWAIN),
                                        CX(CMD_NEW_ALBUM_ADD_FROM_MOBILE), SEP,
                                        C(CMD_NEW_ALBUM_ADD_FILES),        C(CMD_NEW_ALBUM_ADD_FOLDER),
                                        CX(CMD_NEW_ALBUM_ADD_DRIVE) };
const SubmenuItem kPositionSize[] = { C(CMD_FIT_SPREAD_OUTSIDE), C(CMD_FIT_SPREAD_INSIDE),
                                      C(CMD_FIT_LEFT_PAGE), C(CMD_FIT_RIGHT_PAGE) };
const SubmenuItem kPosition[] = { C(CMD_MOVE_TOP_LEFT_CORNER),
                                  C(CMD_MOVE_LEFT_PAGE_TOP),
                                  C(CMD_MOVE_TOP),
                                  C(CMD_MOVE_RIGHT_PAGE_TOP),
                                  C(CMD_MOVE_TOP_RIGHT_CORNER),
                                  SEP,
                                  C(CMD_MOVE_LEFT),
                                  C(CMD_MOVE_LEFT_PAGE_CENTRE),
                                  C(CMD_MOVE_CENTRE),
                                  C(CMD_MOVE_RIGHT_PAGE_CENTRE),
                                  C(CMD_MOVE_RIGHT),
                                  SEP,
                                  C(CMD_MOVE_BOTTOM_LEFT_CORNER),
                                  C(CMD_MOVE_LEFT_PAGE_BOTTOM),
                                  C(CMD_MOVE_BOTTOM),
                                  C(CMD_MOVE_RIGHT_PAGE_BOTTOM),
                                  C(CMD_MOVE_BOTTOM_RIGHT_CORNER) };
const SubmenuItem kSize[] = { C(CMD_FIT_PAGE_HEIGHT), C(CMD_FIT_PAGE_WIDTH), C(CMD_FIT_SPREAD_WIDTH),
                              C(CMD_FIT_ORIGINAL_SIZE) };
const SubmenuItem kOrder[] = { C(CMD_BRING_TO_FRONT), C(CMD_SEND_TO_BACK), C(CMD_BRING_FORWARD),
                               C(CMD_SEND_BACKWARD) };
const SubmenuItem kFramePlacement[] = { SUB(CMD_THUMBNAIL_POSITION_SIZE, kPositionSize),
                                        SUBX(CMD_THUMBNAIL_POSITION, kPosition),
                                        SUBX(CMD_THUMBNAIL_SIZE, kSize), SUB(CMD_FRAME_ORDER, kOrder),
                                        CX(CMD_ENTER_POSITION_SIZE) };
const SubmenuItem kSortShot[] = { C(CMD_SORT_SHOT_TIME_DESCENDING), C(CMD_SORT_SHOT_TIME_ASCENDING) };
const SubmenuItem kSortName[] = { C(CMD_SORT_NAME_DESCENDING), C(CMD_SORT_NAME_ASCENDING) };
const SubmenuItem kSortSize[] = { C(CMD_SORT_SIZE_DESCENDING), C(CMD_SORT_SIZE_ASCENDING) };
const SubmenuItem kSortTime[] = { C(CMD_SORT_FILE_TIME_DESCENDING), C(CMD_SORT_FILE_TIME_ASCENDING) };
const SubmenuItem kSort[] = { SUB(CMD_SORT_BY_SHOT_TIME, kSortShot), SUB(CMD_SORT_BY_NAME, kSortName),
                              SUBX(CMD_SORT_BY_SIZE, kSortSize), SUBX(CMD_SORT_BY_FILE_TIME, kSortTime) };
const SubmenuItem kConvertAll[] = { C(CMD_CONVERT_ALL_TO_JPEG), C(CMD_CONVERT_ALL_TO_J2K),
                                    C(CMD_CONVERT_ALL_TO_PNG), C(CMD_CONVERT_ALL_TO_GIF),
                                    C(CMD_CONVERT_ALL_TO_BMP) };
const SubmenuItem kDeleteAll[] = { C(CMD_DELETE_ALL_CONTENTS), C(CMD_DELETE_ALL_TEXTS),
                                   C(CMD_DELETE_ALL_SOUNDS) };
const SubmenuItem kViewerOutput[] = { C(CMD_VIEWER_OUTPUT_FILES), CX(CMD_VIEWER_OUTPUT_EXE),
                                      CCD(CMD_VIEWER_OUTPUT_CD) };
const SubmenuItem kSlideShowOutput[] = { C(CMD_SLIDE_SHOW_OUTPUT_EXE), C(CMD_SLIDE_SHOW_OUTPUT_FILES),
                                         CCD(CMD_SLIDE_SHOW_OUTPUT_CD) };
const SubmenuItem kSlideShow[] = { C(CMD_RUN_SLIDE_SHOW), SHAREDX(SlideShowOutputMenu) };
const SubmenuItem kAlbumNameSort[] = { C(CMD_SORT_ALBUM_NAME_DESCENDING), C(CMD_SORT_ALBUM_NAME_ASCENDING) };
const SubmenuItem kSound[] = { C(CMD_PLAY_SOUND), C(CMD_RECORD_SOUND), C(CMD_DELETE_SOUND) };
const SubmenuItem kText[] = { C(CMD_EDIT_TEXT), CX(CMD_PICTURE_INFO_TO_TEXT), C(CMD_DELETE_TEXT) };

// In build order: a sub-menu that holds another shared one comes after it.
const SubmenuTable kTables[] = {
    TABLE(HelpMenu, CMD_HELP, kHelp),
    TABLE(ToneMenu, CMD_TONE, kTone),
    TABLE(FilterMenu, CMD_FILTER, kFilter),
    TABLE(DistortMenu, CMD_DISTORT, kDistort),
    TABLE(RotateMenu, CMD_ROTATE_MIRROR, kRotate),
    TABLE(RotateAllMenu, CMD_ROTATE_MIRROR_ALL, kRotateAll),
    TABLE(AddPicturesMenu, CMD_ADD_PICTURES, kAddPictures),
    TABLE(NewAlbumImportMenu, CMD_NEW_ALBUM_ADD_PICTURES, kNewAlbumImport),
    TABLE(FramePlacementMenu, CMD_FRAME_PLACEMENT, kFramePlacement),
    TABLE(SortMenu, CMD_SORT, kSort),
    TABLE(ConvertAllMenu, CMD_CONVERT_ALL_FORMATS, kConvertAll),
    TABLE(DeleteAllMenu, CMD_DELETE, kDeleteAll),
    TABLE(ViewerOutputMenu, CMD_VIEWER_OUTPUT, kViewerOutput),
    TABLE(SlideShowOutputMenu, CMD_SLIDE_SHOW_OUTPUT, kSlideShowOutput),
    TABLE(SlideShowMenu, CMD_SLIDE_SHOW, kSlideShow),
    TABLE(AlbumNameSortMenu, CMD_SORT_BY_ALBUM_NAME, kAlbumNameSort),
    TABLE(SoundMenu, CMD_SOUND, kSound),
    TABLE(TextMenu, CMD_TEXT, kText),
};

const int kFilledHeaders[] = {
    CMD_ONLINE_SERVICE,        CMD_TOVREL,        CMD_SEND_TO_MOBILE,
    CMD_OPEN_WITH_APPLICATION, CMD_ALBUM_PLUGINS, CMD_PICTURE_PLUGINS,
};

bool ConditionHolds(Condition c)
{
    switch (c) {
    case NOT_EASY: return ProgramOptions.easymenu == 0;
    case CD_WRITER: return ProgramState.CdWriterPath[0] != 0;
    default: return true;
    }
}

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
            HMENU nested = CreatePopupMenu();
            if (!nested)
                break;
            FillSubmenu(nested, item.items, item.count);
            AppendSubmenuItem(menu, nested, item.id);
            break;
        }
        case ITEM_SHARED: {
            SharedSubmenuIndex index = (SharedSubmenuIndex)item.id;
            AppendSubmenuItem(menu, SharedSubmenus[index], SharedSubmenuHeader(index));
            break;
        }
        }
    }
}

} // namespace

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

void BuildSharedSubmenus(void)
{
    DestroySharedSubmenus();
    for (const SubmenuTable& t : kTables) {
        HMENU menu = CreatePopupMenu();
        if (!menu)
            continue;
        SharedSubmenus[t.index] = menu;
        FillSubmenu(menu, t.items, t.count);
    }
}

void DestroySharedSubmenus(void)
{
    // a shared sub-menu inside another one went with it
    for (int i = SHARED_SUBMENU_COUNT - 1; i >= 0; i--) {
        if (SharedSubmenus[i] && IsMenu(SharedSubmenus[i]))
            DestroyMenu(SharedSubmenus[i]);
        SharedSubmenus[i] = nullptr;
    }
}
