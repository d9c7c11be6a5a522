// The picture window's context menu in its four forms: viewer, album animation, overlays, normal.
#include "ContextMenus.h"
#include "ContextMenuItems.h"
#include "CommandIds.h"

// Builds the picture window's context menu by appending items to build->root from top to bottom.
// BuildPictureContextMenu picks one of four forms, and each form ends its fixed part with the help
// and close items added here. The viewer and normal forms also share the use, zoom and display
// parts, with flags and PictureMenuFacts deciding what goes in. Most separators carry the same
// condition as the items they set apart, so a changed item condition usually means changing its
// separator too. The menu is a snapshot of the facts at the time it is built.
static void AddHelpAndClose(HMENU root, bool closeAll)
{
    Shared(root, HelpMenu);
    Sep(root);
    Cmd(root, IDM_CLOSE_ALL_PICTURES, closeAll);
    Cmd(root, IDM_CLOSE);
}

static HMENU DisplaySubmenu(ContextMenuBuild* build)
{
    HMENU display = LocalSubmenu(build);
    HMENU full = LocalSubmenu(build);
    Cmd(display, IDM_VIEW_NORMAL_WINDOW);
    Cmd(display, IDM_VIEW_PICTURE_ONLY);
    Cmd(full, IDM_VIEW_FIT_WITH_SHADOW);
    Cmd(full, IDM_VIEW_FIT_SCREEN);
    Cmd(full, IDM_VIEW_TILE_SCREEN);
    Sub(display, full, IDM_VIEW_FULL_SCREEN);
    return display;
}

// The viewer form passes false and so does without mail, mobile destinations and greeting cards.
// Saving comes last in both variants.
static HMENU PictureUseSubmenu(ContextMenuBuild* build, bool full)
{
    HMENU use = LocalSubmenu(build);
    Cmd(use, IDM_PRINT_POSTCARDS);
    Cmd(use, IDM_PRINT_CALENDAR);
    Cmd(use, IDM_PRINT_CALENDAR2, OldPrint() && NotEasy());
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

// The separator also serves the IDM_SWITCH_VIEW sub-menu, which both callers add right after this
// under NotEasy. That is why its condition is wider than the zoom command's: at full size without
// the easy menu it still has the view sub-menu to set apart.
static void AddZoom(HMENU root, const PictureMenuFacts* f)
{
    Sep(root, f->notFullSize || NotEasy());
    Cmd(root, IDM_ZOOM_100, f->notFullSize != 0);
}

static void AddViewerForm(ContextMenuBuild* build, const PictureMenuFacts* f)
{
    HMENU root = build->root;
    if (NotEasy()) {
        Cmd(root, IDM_COPY_PICTURE);
        Sep(root);
    }
    Sub(root, PictureUseSubmenu(build, false), IDM_USE_PICTURE, f->kindKnown != 0);
    AddZoom(root, f);
    Sub(root, DisplaySubmenu(build), IDM_SWITCH_VIEW, NotEasy());
    Sep(root);
    Cmd(root, IDM_PICTURE_SETTINGS);
    Sep(root);
    AddHelpAndClose(root, true);
}

static void AddAnimationForm(HMENU root, const PictureMenuFacts* f)
{
    Cmd(root, IDM_CONFIRM);
    Sep(root);
    Cmd(root, IDM_ANIMATION_SETTINGS);
    Sep(root);
    if (f->kindKnown && NotEasy()) {
        Cmd(root, IDM_SAVE_PICTURE_AS);
        Sep(root);
    }
    AddHelpAndClose(root, false);
}

static void AddOverlayForm(HMENU root, const PictureMenuFacts* f)
{
    Cmd(root, IDM_CONFIRM);
    Sep(root);
    Cmd(root, IDM_RESTORE_PICTURE, f->undo != 0);
    if (f->overlayChosen) {
        Cmd(root, IDM_SET_TRANSPARENCY, !f->palette);
        Cmd(root, IDM_DELETE_SELECTED_OVERLAY);
    }
    // Closes the middle group only if that group can have items. With neither undo nor a chosen
    // overlay, a second separator would directly follow the first. A palette picture loses the
    // transparency command but keeps the delete command, so overlayChosen alone is enough.
    Sep(root, f->undo || f->overlayChosen);
    AddHelpAndClose(root, false);
}

static void AddNormalForm(ContextMenuBuild* build, const PictureMenuFacts* f, HWND owner)
{
    HMENU root = build->root;
    AppendPluginMenuType5(root, 0, f->still && NotEasy());
    if (f->undo) {
        Cmd(root, IDM_SAVE_CHANGES);
        Sep(root);
    }
    // The whole edit sub-menu is built before plainEdit is looked at; that fact decides only
    // whether it is attached below.
    HMENU edit = LocalSubmenu(build);
    if (f->editAddOn) {
        Cmd(edit, IDM_OPEN_EDIT_WINDOW);
        Sep(edit);
    }
    Shared(edit, RotateMenu);
    Cmd(edit, IDM_RESIZE);
    Cmd(edit, IDM_CHANGE_COLOURS, NotEasy());
    Cmd(edit, IDM_CROP);
    Cmd(edit, IDM_CONVERT_TO_TRANSPARENT_GIF, NotEasy());
    Cmd(edit, IDM_CONVERT_TO_TRANSPARENT_PNG, NotEasy());
    Cmd(edit, IDM_AUTO_CORRECT);
    // Clip art and the older edit commands share one group under one separator. Without clip art
    // the separator depends on the older commands alone.
    if (ClipArt()) {
        Sep(edit);
        Cmd(edit, IDM_ADD_CLIP_ART);
    } else {
        Sep(edit, OldEdit() && NotEasy());
    }
    if (OldEdit() && NotEasy()) {
        Cmd(edit, IDM_ENTER_TEXT);
        Shared(edit, ToneMenu);
        Shared(edit, FilterMenu);
        Shared(edit, DistortMenu);
    }
    if (f->undo) {
        Sep(edit);
        Cmd(edit, IDM_RESTORE_PICTURE);
    }
    Sub(root, edit, IDM_EDIT_PICTURE, f->plainEdit != 0);
    Sep(root, f->plainEdit != 0);
    Sub(root, PictureUseSubmenu(build, true), IDM_USE_PICTURE);
    Sep(root);
    HMENU clip = LocalSubmenu(build);
    Cmd(clip, IDM_COPY_PICTURE);
    Cmd(clip, IDM_PASTE_PICTURE, f->clipPictures != 0);
    Sub(root, clip, IDM_CLIPBOARD, NotEasy());
    AddZoom(root, f);
    if (NotEasy()) {
        Sub(root, DisplaySubmenu(build), IDM_SWITCH_VIEW);
        Sep(root);
    }
    Cmd(root, IDM_PICTURE_SETTINGS);
    Sep(root);
    Cmd(root, IDM_PROGRAM_SETTINGS);
    Cmd(root, IDM_DESIGN_SETTINGS);
    Sep(root);
    AppendOnlineServiceMenu(root, 0, 1, 1, 1);
    Sep(root);
    if (YubinFile()) {
        Cmd(root, IDM_POSTCARD_ADDRESS_PRINT);
        Sep(root);
    }
    AddHelpAndClose(root, true);
    // This must stay last: it looks up the recent ids among the items already in root, so a
    // command appended later would not be found and could not be repeated here.
    AppendRecentCommands(owner, root, 1);
}

// The order of the tests sets the priority: viewer mode wins over the animation and overlay facts,
// and animation wins over overlays. Only the normal form uses the owner, to find its recent
// commands.
void BuildPictureContextMenu(ContextMenuBuild* build, const PictureMenuFacts* f, HWND owner)
{
    if (ProgramState.ViewerMode)
        AddViewerForm(build, f);
    else if (f->albumAnimation)
        AddAnimationForm(build->root, f);
    else if (f->overlays)
        AddOverlayForm(build->root, f);
    else
        AddNormalForm(build, f, owner);
}
