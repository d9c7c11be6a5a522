// The menu sheet's tables: which row button is a candidate on which page, and the commands each
// button gathers from the context menu.
#include "MenuSheet.h"
#include "Menus.h"
#include "SharedSubmenus.h"
#include "CommandIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <initializer_list>

// Decides which buttons of the menu sheet may appear on a page and turns a button number into the
// commands it offers. IsMenuSheetCandidate is the first filter: it judges by page, context and
// program state without looking at the context menu. CollectMenuSheetGroup is the second:
// CommandList writes down, in display order, the ids a button would like to show, and those not
// found in the given menu drop out. A candidate can therefore still end with an empty group. The
// rules for one button are split over both steps, so a change to one has to be checked against the
// other.
MenuSheetContext MenuSheetTarget;

namespace {

// Both ends count: In(b, 108, 111) accepts 108, 109, 110 and 111.
bool In(int b, int first, int last)
{
    return b >= first && b <= last;
}

// A slot can be null, or can hold a handle whose menu has since been destroyed along with a menu
// that contained it. IsMenu catches the second case.
bool Exists(SharedSubmenuIndex which)
{
    return SharedSubmenus[which] && IsMenu(SharedSubmenus[which]);
}

// Collects the wanted ids in order, with a condition per entry so that CommandList can stay a flat
// table. Ids beyond the array's 600 places are dropped silently. The longest list, button 218, is
// capped at 500 entries, so it fits. The count has no initial value of its own; whoever declares a
// list must zero it, as CollectMenuSheetGroup does.
struct IdList {
    int ids[600];
    int count;
    void Add(int id, bool when = true)
    {
        if (when && count < (int)(sizeof(ids) / sizeof(ids[0])))
            ids[count++] = id;
    }
    void Add(std::initializer_list<int> list)
    {
        for (int id : list)
            Add(id);
    }
};

// The settings commands from the general to the particular. On the frame page with an album as
// owner and ViewerMode off the list is program, design, bookshelf, album, frame, then the tree
// view switch; with another owner the picture settings stand in for the album and frame entries.
void AddSettingsList(IdList& l, int page, const MenuSheetContext* c)
{
    l.Add({ IDM_PROGRAM_SETTINGS, IDM_DESIGN_SETTINGS });
    l.Add(IDM_BOOKSHELF_SETTINGS);
    if (page == MENUSHEET_PAGE_ALBUM)
        l.Add(IDM_ALBUM_SETTINGS);
    if (page == MENUSHEET_PAGE_FRAME) {
        if (c->owner == MENU_OWNER_ALBUM)
            l.Add({ IDM_ALBUM_SETTINGS, IDM_FRAME_SETTINGS });
        else
            l.Add(IDM_PICTURE_SETTINGS);
    }
    l.Add(IDM_SWITCH_TO_TREE_VIEW, !ProgramState.ViewerMode);
}

// Fills l with the ids that button b stands for on this page. The order matters twice: it is the
// order within the group, and when the group is full the later ids are the ones lost. Some entries
// are sub-menu headers rather than commands, for instance IDM_HELP. Ids that the menu lacks do no
// harm here, because CollectMenuSheetGroup skips them; conditions are needed where the page or the
// selection changes the choice.
void CommandList(int b, int page, int docked, const MenuSheetContext* c, IdList& l)
{
    bool shelf = page == MENUSHEET_PAGE_SHELF, album = page == MENUSHEET_PAGE_ALBUM;
    bool frame = page == MENUSHEET_PAGE_FRAME;
    // multiFrames already includes inAlbum, so several pictures count as a multiple selection only
    // when an album window is the owner.
    bool inAlbum = c->owner == MENU_OWNER_ALBUM, multiFrames = inAlbum && c->multi;
    bool oldPrint = ProgramOptions.OldPrnt != 0, yubin = ProgramState.PresenceFlags.yubinFile != 0;
    switch (b) {
    case 100: l.Add(IDM_ALBUM_WIZARD); break;
    case 101: l.Add(IDM_NEW_ALBUM); break;
    case 102:
        shelf ? l.Add({ IDM_NEW_ALBUM_ADD_FILES, IDM_NEW_ALBUM_ADD_FOLDER, IDM_NEW_ALBUM_ADD_DRIVE })
              : l.Add({ IDM_ADD_FILES, IDM_ADD_FOLDER, IDM_ADD_FROM_DRIVE });
        break;
    case 103: l.Add(shelf ? IDM_NEW_ALBUM_ADD_FROM_TWAIN : IDM_ADD_FROM_TWAIN); break;
    case 104: l.Add(shelf ? IDM_NEW_ALBUM_ADD_FROM_CARD : IDM_ADD_FROM_CARD); break;
    case 105: l.Add(shelf ? IDM_NEW_ALBUM_ADD_FROM_MOBILE : IDM_ADD_FROM_MOBILE); break;
    case 106:
        frame ? l.Add({ IDM_PASTE_PICTURE, IDM_PASTE_SPREAD })
              : l.Add({ IDM_PASTE_ALBUM, IDM_PASTE_PICTURE, IDM_PASTE_SPREAD });
        break;
    case 107:
        l.Add({ IDM_CAPTURE_WINDOW, IDM_ADD_PLAIN_PICTURE, IDM_ADD_INTERNET_LINK, IDM_ADD_CONTROL_BUTTON });
        break;
    case 108: l.Add({ IDM_ADD_BOOKMARK, IDM_SHOW_INDEX_WINDOW }); break;
    case 109: l.Add(IDM_INSERT_FRAME); break;
    case 110: l.Add(IDM_INSERT_SPREAD); break;
    case 111: l.Add(IDM_ADD_CLIP_ART); break;
    case 112: l.Add(IDM_LOAD_ALBUM_FILE); break;
    case 113: l.Add({ IDM_LOAD_BACKUP, IDM_LOAD_BOOKSHELF_FILE }); break;
    case 200:
        // Destinations have consecutive command ids from IDM_MOBILE_DESTINATION_FIRST. The limit
        // of 100 keeps a large count from running on into other ids.
        for (int n = 0; n < ProgramState.MobileDestinationCount && n < 100; n++)
            l.Add(IDM_MOBILE_DESTINATION_FIRST + n);
        break;
    case 201: l.Add(album ? IDM_MAIL_ALBUM_FILE : IDM_MAIL_PICTURE, !shelf); break;
    case 202: l.Add(IDM_MAKE_GREETING_CARD, frame); break;
    case 203:
        l.Add({ IDM_SLIDESHOW, IDM_SLIDE_SHOW_OUTPUT, IDM_MAKE_SCREEN_SAVER, IDM_AUTO_PLAY_ALBUM,
                IDM_STACK_PHOTOS });
        break;
    case 204:
        l.Add({ IDM_VIEWER_OUTPUT_FILES, IDM_EXPORT_VIEWER_PROGRAM, IDM_VIEWER_OUTPUT_CD,
                IDM_WRITE_ALBUM_DATA_CD, IDM_WRITE_SELECTED_ALBUM_CD });
        break;
    case 205: l.Add(IDM_EXPORT_HOME_PAGE); break;
    case 206:
        l.Add(IDM_POSTCARD_ADDRESS_PRINT, yubin);
        // With several albums selected on the shelf neither branch applies, because the page is
        // still the album page. The button is then left with the postcard address command, and
        // that only if yubinFile is set.
        if (album && !(c->owner == MENU_OWNER_SHELF && c->multi)) {
            l.Add(IDM_PRINT_CATALOGUE);
            l.Add(IDM_CATALOG_PRINT2, oldPrint);
            l.Add(IDM_ALBUM_PRINT, c->albumKnown != 0);
            l.Add(IDM_SIMPLE_ALBUM_PRINT);
        } else if (frame) {
            l.Add(IDM_PRINT_CATALOGUE, multiFrames);
            l.Add(IDM_CATALOG_PRINT2, oldPrint);
            l.Add({ IDM_PRINT_POSTCARDS, IDM_PRINT_CALENDAR });
            l.Add(IDM_PRINT_CALENDAR2, oldPrint);
            l.Add(IDM_PRINT_PICTURE_INFO);
        }
        break;
    case 207: l.Add(IDM_SAVE_ALBUM_FILE); break;
    case 208: l.Add(IDM_SEND_ALBUM); break;
    case 209: l.Add(IDM_ORDER_BOOK); break;
    case 210: l.Add(IDM_WALLPAPER); break;
    case 211: l.Add(IDM_MAKE_ANIMATION); break;
    case 212:
        if (album || (frame && multiFrames))
            l.Add({ IDM_SAVE_ALL_PICTURES, IDM_SAVE_SELECTED_PICTURES });
        else if (frame)
            l.Add(IDM_SAVE_PICTURE_AS);
        break;
    case 213:
        if (album)
            l.Add({ IDM_COPY_ALBUM, IDM_COPY_SPREAD });
        else if (frame)
            l.Add({ IDM_COPY_PICTURE, IDM_COPY_SPREAD });
        break;
    case 214:
        // Several selected frames get both plug-in lists, a single frame the picture list, an
        // album the album list.
        l.Add(IDM_ALBUM_PLUGINS, album || (frame && multiFrames));
        l.Add(IDM_PICTURE_PLUGINS, frame);
        break;
    case 215: l.Add({ IDM_SAVE_BACKUP, IDM_SAVE_BOOKSHELF_FILE }); break;
    case 216:
        // The tests run from the narrow case to the wide one. multiFrames implies inAlbum, so it
        // must be tested first, or several frames would get the single-frame commands. The last
        // branch is a frame page without an album as owner; it adds restoring, the two transparent
        // conversions and text entry.
        if (album)
            l.Add({ IDM_ROTATE_MIRROR_ALL, IDM_RESIZE_ALL, IDM_JOIN_PICTURES2 });
        else if (frame && multiFrames)
            l.Add({ IDM_ROTATE_MIRROR_ALL, IDM_RESIZE2, IDM_JOIN_PICTURES });
        else if (frame && inAlbum)
            l.Add({ IDM_OPEN_EDIT_WINDOW, IDM_ROTATE_MIRROR, IDM_RESIZE, IDM_CHANGE_COLOURS, IDM_CROP,
                    IDM_TONE, IDM_FILTER, IDM_DISTORT });
        else if (frame)
            l.Add({ IDM_RESTORE_PICTURE, IDM_OPEN_EDIT_WINDOW, IDM_ROTATE_MIRROR, IDM_RESIZE,
                    IDM_CHANGE_COLOURS, IDM_CROP, IDM_CONVERT_TO_TRANSPARENT_GIF,
                    IDM_CONVERT_TO_TRANSPARENT_PNG, IDM_ENTER_TEXT, IDM_TONE, IDM_FILTER, IDM_DISTORT });
        break;
    case 217:
        if (album)
            l.Add(IDM_AUTO_CORRECT_ALL);
        else if (frame)
            l.Add(multiFrames ? IDM_AUTO_CORRECT2 : IDM_AUTO_CORRECT);
        break;
    case 218:
        for (int n = 0; n < ProgramOptions.ViewerPrgCount && n < 500; n++)
            l.Add(IDM_VIEWER_PROGRAM_FIRST + n);
        break;
    case 300:
        // The docked sheet has its settings in this group and the other form has them under
        // MENUSHEET_SETTINGS_BUTTON. The two docked tests are opposites, so the settings are never
        // listed by both.
        if (docked)
            AddSettingsList(l, page, c);
        if (shelf) {
            l.Add({ IDM_SORT_BY_ALBUM_NAME, IDM_TIDY_BOOKSHELF });
        } else if (album) {
            // The move command is added once in either case; the flag merely picks its place.
            // Several albums give move, cover, karuta, organise, duplicate; one album gives cover,
            // karuta, organise, move, duplicate.
            bool multiAlbums = c->owner == MENU_OWNER_SHELF && c->multi;
            l.Add(IDM_MOVE_ALBUM_TO_SHELF, multiAlbums);
            l.Add({ IDM_EDIT_BOOK_COVER, IDM_KARUTA_VIEW, IDM_ORGANISE_ALBUM });
            l.Add(IDM_MOVE_ALBUM_TO_SHELF, !multiAlbums);
            l.Add({ IDM_DUPLICATE_ALBUM, IDM_PAGE_LAYOUT, IDM_ADD_NEW_LINKED_PICTURES });
        } else {
            l.Add({ IDM_CONFIRM, IDM_ANIMATION_SETTINGS, IDM_SET_TRANSPARENCY, IDM_ZOOM_100,
                    IDM_FRAME_PLACEMENT, IDM_CHANGE_THUMBNAIL, IDM_CHANGE_INTERNET_LINK,
                    IDM_CHANGE_CONTROL_BUTTON, IDM_REMAKE_THUMBNAIL, IDM_CONVERT_FORMAT, IDM_SAVE_CHANGES,
                    IDM_SWITCH_VIEW, IDM_CLOSE_ALL_PICTURES, IDM_SET_COVER_PICTURE,
                    IDM_SET_SPINE_THUMBNAIL });
        }
        break;
    case 301: l.Add({ IDM_FIND_TEXT, IDM_FIND_BY_FILE_NAME, IDM_FIND_SAME_PICTURES }); break;
    case 302:
        album ? l.Add({ IDM_MASTER_TEXT, IDM_ALL_PICTURE_INFO_TO_TEXT })
              : l.Add({ IDM_EDIT_TEXT, IDM_PICTURE_INFO_TO_TEXT, IDM_SHOW_TEXTS, IDM_HIDE_TEXTS,
                        IDM_DELETE_TEXT });
        break;
    case 303: l.Add({ IDM_PLAY_SOUND, IDM_RECORD_SOUND }); break;
    case 304: l.Add(IDM_UPDATE_PROGRAM); break;
    case 305: l.Add(IDM_ONLINE_SERVICE); break;
    case 306: l.Add(IDM_HELP); break;
    case 307:
        if (album) {
            l.Add({ IDM_DELETE_ALBUM, IDM_DELETE_SPREAD, IDM_DELETE_ALL_CONTENTS, IDM_DELETE_ALL_TEXTS,
                    IDM_DELETE_ALL_SOUNDS, IDM_DISCARD_BOOKMARKS });
        } else if (frame) {
            l.Add(IDM_DELETE_PICTURE);
            // Deleting the frame itself is offered for a single, empty album frame; for others the
            // picture, text, sound and overlay commands remain.
            l.Add(IDM_DELETE_FRAME, inAlbum && !c->multi && c->emptyFrame);
            l.Add({ IDM_DELETE_TEXT, IDM_DELETE_SOUND, IDM_DELETE_SELECTED_OVERLAY });
        }
        break;
    case 308: l.Add(shelf ? IDM_EXIT_PROGRAM : IDM_CLOSE); break;
    case MENUSHEET_SETTINGS_BUTTON:
        if (!docked)
            AddSettingsList(l, page, c);
        break;
    default: break;
    }
}

} // namespace

// Nonzero if button b may be shown on the page; an unknown page gives 0. For example, 110 on the
// album page needs an album window as owner and an open spread, while 206 on the shelf page needs
// yubinFile. Buttons backed by a shared sub-menu, such as 305 or 218, also depend on that sub-menu
// existing at the time of the call.
int IsMenuSheetCandidate(int b, int page, const MenuSheetContext* c)
{
    bool inAlbum = c->owner == MENU_OWNER_ALBUM, inPicture = c->owner == MENU_OWNER_PICTURE;
    bool yubin = ProgramState.PresenceFlags.yubinFile != 0;
    bool online = Exists(OnlineServiceMenu);
    switch (page) {
    case MENUSHEET_PAGE_SHELF:
        return In(b, 100, 106) || b == 112 || b == 113 || (b == 206 && yubin) || b == 215 || b == 300 ||
               b == 301 || b == 304 || b == 306 || b == 308 || (b == 305 && online);
    case MENUSHEET_PAGE_ALBUM:
        return In(b, 102, 107) || b == 112 || (In(b, 108, 111) && inAlbum && c->openSpread) || b == 201 ||
               In(b, 203, 208) || In(b, 211, 213) || b == 216 || b == 217 ||
               (b == 209 && ProgramState.PresenceFlags.bookCrafterPlugin) ||
               (b == 214 && Exists(AlbumPluginMenu)) || In(b, 300, 302) || b == 304 || In(b, 306, 308) ||
               (b == 305 && online);
    case MENUSHEET_PAGE_FRAME:
        // The buttons that add content need an empty frame, though pasting (106) is also allowed
        // in a picture window. Overlays in a picture window swap two rules: they remove 216 and
        // 217 and bring in 307, which otherwise needs an album.
        return ((In(b, 102, 105) || b == 107) && c->emptyFrame) ||
               (b == 106 && (c->emptyFrame || inPicture)) || ((b == 108 || b == 109) && inAlbum) ||
               b == 111 || (b == 200 && Exists(MobileDestinationMenu)) || b == 201 || b == 202 || b == 206 ||
               b == 210 || b == 212 || b == 213 ||
               ((b == 203 || b == 205 || b == 207) && inAlbum && c->multi) ||
               (b == 214 && (Exists(AlbumPluginMenu) || Exists(PicturePluginMenu))) ||
               ((b == 216 || b == 217) && !(inPicture && c->overlays)) ||
               (b == 218 && Exists(ExternalToolMenu)) || b == 300 || In(b, 302, 304) || b == 306 ||
               (b == 305 && online) || (b == 307 && (inAlbum || (inPicture && c->overlays))) ||
               (b == 308 && inPicture);
    default: return 0;
    }
}

// Fills the group with the wanted items that the menu really holds and returns their number, 0 if
// none. Handles in submenus are borrowed from the menu, so the group is usable only as long as
// that menu lives.
int CollectMenuSheetGroup(HMENU menu, int button, int page, int docked, const MenuSheetContext* context,
                          MenuSheetGroup* group)
{
    group->count = 0;
    group->button = button;
    IdList list = {};
    CommandList(button, page, docked, context, list);
    for (int i = 0; i < list.count && group->count < MENUSHEET_GROUP_MAX; i++) {
        MENUITEMINFOA info = {};
        if (!FindMenuItemById(menu, list.ids[i], &info))
            continue;
        group->ids[group->count] = list.ids[i];
        group->submenus[group->count] = info.hSubMenu;
        group->count++;
    }
    // A button with a single sub-menu would cost an extra step. Button 306 finds just IDM_HELP, so
    // its group becomes the help index, about, version and home page items, without the two
    // separators. Just one level is opened; a sub-menu inside it stays an entry.
    if (group->count == 1 && group->submenus[0]) {
        // a lone sub-menu: its items themselves
        HMENU sub = group->submenus[0];
        // The handle was saved in sub first, because the loop below overwrites slot 0.
        group->count = 0;
        for (int pos = 0; pos < GetMenuItemCount(sub) && group->count < MENUSHEET_GROUP_MAX; pos++) {
            MENUITEMINFOA info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA;
            if (!GetMenuItemInfoA(sub, (UINT)pos, TRUE, &info) || (info.fType & MFT_SEPARATOR))
                continue;
            // A header keeps its text id in the high half of its item data, so wID serves for
            // plain commands only.
            group->ids[group->count] = info.hSubMenu ? MenuItemDataId(info.dwItemData) : (int)info.wID;
            group->submenus[group->count] = info.hSubMenu;
            group->count++;
        }
    }
    return group->count;
}
