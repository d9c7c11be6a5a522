// The album window's context menu in its four forms: viewer, trash album, multi-selection, normal.
#include "ContextMenus.h"
#include "ContextMenuItems.h"
#include "AlbumSubmenus.h"
#include "CommandIds.h"

// Fills build->root with one of four menus, chosen from the program's viewer mode and the facts in
// f, which are read and not changed. BuildAlbumContextMenu tests viewer mode, then trash, then
// multi-selection, and whatever is left gets the normal form. A form works through its groups in
// turn; a submenu comes from LocalSubmenu, is filled, and is then put under its parent with Sub.
// All four forms finish with the help and close entries, and the normal form adds the recent
// commands after them.
static void AddHelpAndClose(HMENU root)
{
    Shared(root, HelpMenu);
    Sep(root);
    Cmd(root, IDM_CLOSE);
}

// albumItems goes to AppendOnlineServiceMenu twice, as the second and fourth arguments, so the
// multi-selection form's 1, 1 arrives as 1, 1, 1, 1.
static void AddServiceTail(HMENU root, int albumItems, int selectionItems)
{
    AppendOnlineServiceMenu(root, albumItems, selectionItems, albumItems, 1);
    Sep(root);
    // The entry brings its own separator, so leaving it out does not put two separators in a row.
    if (YubinFile()) {
        Cmd(root, IDM_POSTCARD_ADDRESS_PRINT);
        Sep(root);
    }
    AddHelpAndClose(root);
}

// Serves two callers: the viewer form asks for the short list, the normal form's frame submenu for
// the full one with the mail entries. The menu is returned unattached, and the caller places it.
static HMENU PictureUseSubmenu(ContextMenuBuild* build, bool full, bool multiBefore)
{
    HMENU use = LocalSubmenu(build);
    Cmd(use, IDM_PRINT_POSTCARDS);
    Cmd(use, IDM_PRINT_CALENDAR);
    // multiBefore counts only in the short list: full=false with multiBefore=true gives false,
    // while full=true ignores it.
    Cmd(use, IDM_PRINT_CALENDAR2, OldPrint() && NotEasy() && (full || !multiBefore));
    Cmd(use, IDM_PRINT_PICTURE_INFO, NotEasy());
    Cmd(use, IDM_WALLPAPER);
    if (full) {
        Cmd(use, IDM_MAIL_PICTURE, MailBound());
        AppendMobileDestinationMenu(use, 1);
        Cmd(use, IDM_MAKE_GREETING_CARD, MailBound() && NotEasy());
    }
    Cmd(use, IDM_SAVE_PICTURE_AS, NotEasy());
    return use;
}

// Viewer mode is tested before trash and multi, so neither fact changes this form.
static void AddViewerForm(ContextMenuBuild* build, const AlbumMenuFacts* f)
{
    HMENU root = build->root;
    Cmd(root, IDM_SLIDESHOW);
    Cmd(root, IDM_AUTO_PLAY_ALBUM);
    Cmd(root, IDM_STACK_PHOTOS);
    Cmd(root, IDM_PRINT_CATALOGUE);
    Cmd(root, IDM_CATALOG_PRINT2, OldPrint() && NotEasy());
    Cmd(root, IDM_ALBUM_PRINT);
    Cmd(root, IDM_SIMPLE_ALBUM_PRINT);
    Cmd(root, IDM_SAVE_ALL_PICTURES, NotEasy());
    Sep(root);
    HMENU frame = LocalSubmenu(build);
    Cmd(frame, IDM_FRAME_SETTINGS);
    Sep(frame);
    // The submenu is built even without a picture; the fact only goes to Sub as its condition. The
    // frame menu below treats f->hit the same way.
    Sub(frame, PictureUseSubmenu(build, false, f->multiBefore != 0), IDM_USE_PICTURE, f->picture != 0);
    Sub(root, frame, IDM_FRAME, f->hit != 0);
    // A filled frame gets a separator before Help; the copy entry and a second separator also need
    // a picture and NotEasy().
    if (f->filled) {
        Sep(root);
        if (f->picture && NotEasy()) {
            Cmd(root, IDM_COPY_PICTURE);
            Sep(root);
        }
    }
    Shared(root, HelpMenu);
    Sep(root);
    Cmd(root, IDM_CLOSE);
}

// Reached before the multi-selection test, so a multi-selection in a trash album still gets this
// form. Each optional group carries its own trailing separator and disappears whole.
static void AddTrashForm(ContextMenuBuild* build, const AlbumMenuFacts* f)
{
    HMENU root = build->root;
    if (NotEasy()) {
        Cmd(root, IDM_DELETE_ALBUM_CONTENTS);
        Sep(root);
    }
    Cmd(root, IDM_DELETE_ALBUM);
    Sep(root);
    if (f->filled) {
        Cmd(root, IDM_DELETE_PICTURE);
        Sep(root);
    }
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    if (f->hit) {
        Cmd(root, IDM_FRAME_SETTINGS);
        Sep(root);
    }
    // From here to the end the steps equal AddServiceTail(root, 0, 0); keep the two in step when
    // changing either.
    AppendOnlineServiceMenu(root, 0, 0, 0, 1);
    Sep(root);
    if (YubinFile()) {
        Cmd(root, IDM_POSTCARD_ADDRESS_PRINT);
        Sep(root);
    }
    AddHelpAndClose(root);
}

static void AddMultiForm(ContextMenuBuild* build, const AlbumMenuFacts* f)
{
    HMENU root = build->root;
    // This form has no album submenu, so the plug-in entries go straight into the root.
    AppendPluginMenuType4(root, 0, 1);
    if (NotEasy()) {
        Cmd(root, IDM_COPY_PICTURE);
        Sep(root);
    }
    HMENU use = LocalSubmenu(build);
    Cmd(use, IDM_EXPORT_HOME_PAGE, PageMaker() && NotEasy());
    Cmd(use, IDM_SLIDESHOW);
    Cmd(use, IDM_PRINT_CATALOGUE);
    Cmd(use, IDM_CATALOG_PRINT2, OldPrint() && NotEasy());
    Cmd(use, IDM_SAVE_SELECTED_PICTURES, NotEasy());
    Cmd(use, IDM_PRINT_POSTCARDS);
    Cmd(use, IDM_PRINT_CALENDAR);
    // One test covers both mail entries; the greeting card also needs NotEasy().
    if (MailBound()) {
        Cmd(use, IDM_MAIL_PICTURE);
        Cmd(use, IDM_MAKE_GREETING_CARD, NotEasy());
    }
    Sub(root, use, IDM_USE_ALBUM);
    Sep(root);
    // These commands differ from those in the album submenu under the same IDM_EDIT_ALL_PICTURES
    // title: IDM_RESIZE2 here, IDM_RESIZE_ALL there. Do not swap them when copying entries between
    // the two.
    if (f->plain && NotEasy()) {
        HMENU edit = LocalSubmenu(build);
        Shared(edit, RotateAllMenu);
        Cmd(edit, IDM_AUTO_CORRECT2);
        Cmd(edit, IDM_RESIZE2);
        Cmd(edit, IDM_JOIN_PICTURES);
        Sub(root, edit, IDM_EDIT_ALL_PICTURES);
        Sep(root);
    }
    Cmd(root, IDM_DELETE_PICTURE);
    Sep(root);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    AddServiceTail(root, 1, 1);
}

// Fills a menu that the caller has created and will attach. Most optional groups end with their
// own separator, so a skipped group leaves no gap. f->open decides whether the spread, page and
// bookmark groups are added at all.
static void AddAlbumSubmenu(ContextMenuBuild* build, HMENU album, const AlbumMenuFacts* f)
{
    bool open = f->open != 0;
    AppendPluginMenuType4(album, 0, 1);
    Cmd(album, IDM_ALBUM_SETTINGS);
    Sep(album);
    Shared(album, AddPicturesMenu);
    Sep(album);
    if (f->link) {
        Cmd(album, IDM_ADD_NEW_LINKED_PICTURES);
        Sep(album);
    }
    if (open) {
        HMENU layout = LocalSubmenu(build);
        Cmd(layout, IDM_APPLY_LAYOUT_TO_FOLLOWING);
        Cmd(layout, IDM_SAVE_PAGE_LAYOUT);
        Sub(album, layout, IDM_PAGE_LAYOUT);
        HMENU pages = LocalSubmenu(build);
        Cmd(pages, IDM_INSERT_SPREAD);
        Cmd(pages, IDM_DELETE_SPREAD);
        Sub(album, pages, IDM_INSERT_DELETE_PAGE);
        Sep(album);
    }
    HMENU file = LocalSubmenu(build);
    Cmd(file, IDM_LOAD_ALBUM_FILE);
    Cmd(file, IDM_SAVE_ALBUM_FILE);
    Sub(album, file, IDM_ALBUM_FILE);
    Sep(album);
    if (open && NotEasy()) {
        HMENU clip = LocalSubmenu(build);
        Cmd(clip, IDM_COPY_SPREAD);
        // Copying needs just the open album, whereas pasting also depends on a spread being on the
        // clipboard.
        Cmd(clip, IDM_PASTE_SPREAD, f->clipSpread != 0);
        Sub(album, clip, IDM_CLIPBOARD2);
        Sep(album);
    }
    if (CdWriter() && NotEasy()) {
        Cmd(album, IDM_WRITE_ALBUM_DATA_CD);
        Sep(album);
    }
    HMENU use = LocalSubmenu(build);
    Shared(use, ViewerOutputMenu);
    Cmd(use, IDM_EXPORT_HOME_PAGE, PageMaker() && NotEasy());
    Shared(use, SlideShowMenu);
    Cmd(use, IDM_AUTO_PLAY_ALBUM);
    Cmd(use, IDM_STACK_PHOTOS);
    Cmd(use, IDM_MAKE_SCREEN_SAVER, NotEasy());
    // The condition is inverted: animationShown=1 gives false whatever NotEasy() answers.
    Cmd(use, IDM_MAKE_ANIMATION, !f->animationShown && NotEasy());
    Cmd(use, IDM_PRINT_CATALOGUE);
    Cmd(use, IDM_CATALOG_PRINT2, OldPrint() && NotEasy());
    Cmd(use, IDM_ALBUM_PRINT);
    Cmd(use, IDM_SIMPLE_ALBUM_PRINT);
    Cmd(use, IDM_SAVE_ALL_PICTURES, NotEasy());
    Cmd(use, IDM_MAIL_ALBUM_FILE, MailBound() && NotEasy());
    // Needs three things at once: an unlocked layout, ClipArt() and an open album.
    Cmd(use, IDM_ADD_CLIP_ART, !f->layoutLocked && ClipArt() && open);
    Sub(album, use, IDM_USE_ALBUM);
    Sep(album);
    if (NotEasy()) {
        HMENU edit = LocalSubmenu(build);
        Shared(edit, RotateAllMenu);
        Cmd(edit, IDM_AUTO_CORRECT_ALL);
        Cmd(edit, IDM_RESIZE_ALL);
        Cmd(edit, IDM_JOIN_PICTURES2);
        Sub(album, edit, IDM_EDIT_ALL_PICTURES);
        Sep(album);
    }
    if (open) {
        HMENU marks = LocalSubmenu(build);
        Cmd(marks, IDM_ADD_BOOKMARK);
        // With no bookmarks the submenu holds only the add entry. The index window depends on
        // bookmarkTabs as well as on bookmarks.
        if (f->bookmarks) {
            Cmd(marks, IDM_DISCARD_BOOKMARKS);
            Cmd(marks, IDM_SHOW_INDEX_WINDOW, f->bookmarkTabs != 0);
        }
        Sub(album, marks, IDM_BOOKMARKS);
        Sep(album);
    }
    if (NotEasy()) {
        Cmd(album, IDM_COPY_ALBUM);
        Sep(album);
    }
    Cmd(album, IDM_EDIT_BOOK_COVER);
    Cmd(album, IDM_KARUTA_VIEW);
    // This command is also inside the organise submenu below, which has the opposite condition.
    // Exactly one of the two routes is therefore enabled by NotEasy(): the direct entry when it is
    // false, the submenu when it is true.
    Cmd(album, IDM_ADJUST_PAGES_DIALOG, !NotEasy());
    HMENU tidy =
        OrganiseAlbumSubmenu(build, f->layoutLocked != 0, f->link != 0, f->many != 0, f->locked != 0);
    Sub(album, tidy, IDM_ORGANISE_ALBUM, NotEasy());
    Cmd(album, IDM_DUPLICATE_ALBUM);
    if (NotEasy()) {
        // The last groups put separators in front instead of behind, so the submenu does not end
        // in one.
        Sep(album);
        Sub(album, AllTextsSubmenu(build, f->masterText != 0), IDM_ENTER_ALL_TEXTS);
        Sep(album);
        Shared(album, DeleteAllMenu);
    }
}

// Called even when f->hit is 0, since the caller passes that fact to Sub afterwards. Two facts
// must be kept apart: filled means the frame holds something, picture that it holds a picture, so
// entries here test one or the other. Optional groups put their separator first.
static void AddFrameSubmenu(ContextMenuBuild* build, HMENU frame, const AlbumMenuFacts* f)
{
    bool filled = f->filled != 0, picture = f->picture != 0;
    AppendPluginMenuType5(frame, 0, f->plain && NotEasy());
    AppendExternalToolMenu(frame, f->exists);
    Cmd(frame, IDM_FRAME_SETTINGS);
    Sep(frame);
    HMENU frames = LocalSubmenu(build);
    Cmd(frames, IDM_INSERT_FRAME);
    Cmd(frames, IDM_DELETE_FRAME);
    Sub(frame, frames, IDM_INSERT_DELETE_FRAME);
    // Picture editing needs both f->plain and f->singlePage. Within it the edit window depends on
    // editAddOn, and the tone, filter and distortion menus on OldEdit() and NotEasy().
    if (f->plain && f->singlePage) {
        Sep(frame);
        HMENU edit = LocalSubmenu(build);
        if (f->editAddOn) {
            Cmd(edit, IDM_OPEN_EDIT_WINDOW);
            Sep(edit);
        }
        Shared(edit, RotateMenu);
        Cmd(edit, IDM_RESIZE);
        Cmd(edit, IDM_CHANGE_COLOURS, NotEasy());
        Cmd(edit, IDM_CROP);
        Cmd(edit, IDM_AUTO_CORRECT);
        if (OldEdit() && NotEasy()) {
            Sep(edit);
            Shared(edit, ToneMenu);
            Shared(edit, FilterMenu);
            Shared(edit, DistortMenu);
        }
        Sub(frame, edit, IDM_EDIT_PICTURE);
    }
    if (picture) {
        Sep(frame);
        // The full list ignores the multiBefore argument, so false is only a filler here.
        Sub(frame, PictureUseSubmenu(build, true, false), IDM_USE_PICTURE);
    }
    // Either side of the clipboard is reason enough for the submenu. An empty frame with
    // clipPictures=3 passes false for copy and true for paste.
    if ((filled || f->clipPictures) && NotEasy()) {
        Sep(frame);
        HMENU clip = LocalSubmenu(build);
        Cmd(clip, IDM_COPY_PICTURE, filled);
        Cmd(clip, IDM_PASTE_PICTURE, f->clipPictures != 0);
        Sub(frame, clip, IDM_CLIPBOARD);
    }
    Sep(frame);
    Shared(frame, FramePlacementMenu);
    if (filled) {
        Sep(frame);
        Cmd(frame, IDM_REMAKE_THUMBNAIL);
    }
    HMENU convert = LocalSubmenu(build);
    Cmd(convert, IDM_CONVERT_TO_JPEG);
    Cmd(convert, IDM_CONVERT_TO_J2K);
    Cmd(convert, IDM_CONVERT_TO_PNG);
    Cmd(convert, IDM_CONVERT_TO_GIF);
    Cmd(convert, IDM_CONVERT_TO_BMP);
    // The submenu is built each time, but its condition needs a real picture: filled=1 with
    // picture=0 gives false.
    Sub(frame, convert, IDM_CONVERT_FORMAT, picture && NotEasy());
    if (filled) {
        Cmd(frame, IDM_SET_SPINE_THUMBNAIL);
        Cmd(frame, IDM_SET_COVER_PICTURE);
        Sep(frame);
        Shared(frame, SoundMenu);
    }
    Sep(frame);
    Shared(frame, TextMenu, filled);
    // One slot switches between two commands, offering the opposite of the present state.
    Cmd(frame, f->textShown ? IDM_HIDE_TEXTS : IDM_SHOW_TEXTS);
    if (filled) {
        Sep(frame);
        Cmd(frame, IDM_DELETE_PICTURE);
    }
}

static void AddNormalForm(ContextMenuBuild* build, const AlbumMenuFacts* f, HWND owner)
{
    HMENU root = build->root;
    // True for a frame that is filled with something other than a picture: filled=1, picture=0
    // gives true, while an empty frame gives false. The entries up to the next separator depend on
    // it, and so does that separator.
    bool notPicture = f->filled && !f->picture;
    HMENU thumb = LocalSubmenu(build);
    Cmd(thumb, IDM_CAPTURE_AS_THUMBNAIL);
    Cmd(thumb, IDM_THUMBNAIL_FROM_FILE);
    Sub(root, thumb, IDM_CHANGE_THUMBNAIL, notPicture);
    Cmd(root, IDM_CHANGE_INTERNET_LINK, notPicture && f->urlLink);
    Cmd(root, IDM_CHANGE_CONTROL_BUTTON, notPicture && f->controlButton);
    Sep(root, notPicture);
    HMENU album = LocalSubmenu(build);
    AddAlbumSubmenu(build, album, f);
    Sub(root, album, IDM_ALBUM);
    Sep(root);
    HMENU frame = LocalSubmenu(build);
    AddFrameSubmenu(build, frame, f);
    Sub(root, frame, IDM_FRAME, f->hit != 0);
    // Uses the same condition as the frame entry, so the separator comes and goes with it.
    Sep(root, f->hit != 0);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    if (NotEasy()) {
        HMENU search = LocalSubmenu(build);
        Cmd(search, IDM_FIND_TEXT);
        Cmd(search, IDM_FIND_BY_FILE_NAME);
        Cmd(search, IDM_FIND_SAME_PICTURES);
        Sub(root, search, IDM_SEARCH);
        Sep(root);
    }
    // As far as AddHelpAndClose these steps match AddServiceTail(root, 1, f->filled).
    AppendOnlineServiceMenu(root, 1, f->filled, 1, 1);
    Sep(root);
    if (YubinFile()) {
        Cmd(root, IDM_POSTCARD_ADDRESS_PRINT);
        Sep(root);
    }
    AddHelpAndClose(root);
    // Comes last, after the close entry; owner is passed into this form only for this call.
    AppendRecentCommands(owner, root, 1);
}

void BuildAlbumContextMenu(ContextMenuBuild* build, const AlbumMenuFacts* f, HWND owner)
{
    // The order decides overlapping facts: trash=1 with multi=1 gives the trash form, and viewer
    // mode overrides both.
    if (ProgramState.ViewerMode)
        AddViewerForm(build, f);
    else if (f->trash)
        AddTrashForm(build, f);
    else if (f->multi)
        AddMultiForm(build, f);
    else
        AddNormalForm(build, f, owner);
}
