// What a balloon tip says about a point of the bookshelf window or one of its title buttons.
#include "BookshelfView.h"
#include "Bookshelf.h"
#include "BookshelfTipText.h"
#include "AlbumRecord.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "Menus.h"
#include "ProfileWriters.h"
#include "StringIds.h"
#include <stdio.h>

static int TipString(int id)
{
    char text[BALLOON_TIP_TEXT_SIZE];
    SetBalloonTipLine(0, LoadProgramString(id, text, sizeof text), nullptr);
    return BALLOON_TEXT_FILTERED;
}

static int DirectTipString(int id)
{
    TipString(id);
    return BALLOON_TEXT_DIRECT;
}

int GetShelfButtonTipText(HWND button)
{
    static const struct {
        int (*is)(HWND);
        int text;
    } kButtons[] = {
        { IsShelfSwitchButton, IDS_TIP_CHOOSE_SHELF }, { IsNewsButton, IDS_TIP_NEWS },
        { IsCloseButton, IDS_TIP_QUIT_PROGRAM },       { IsMinimizeButton, IDS_TIP_MINIMIZE_SHELF },
        { IsSettingsButton, IDS_TIP_SETTINGS },
    };
    // The first test that accepts the window decides; a new button needs only another row in the
    // table.
    for (const auto& b : kButtons)
        if (b.is(button))
            return TipString(b.text);
    return BALLOON_TEXT_NONE;
}

int GetBookshelfTipText(POINT client)
{
    // While a menu is open no line is set at all.
    if (OpenContextMenu || MenuShowing)
        return BALLOON_TEXT_DIRECT;
    switch (HitTestBookshelfWindow(client)) {
    // Only a point inside the shelf goes on to the book and bookend tests below; the other cases
    // return from the switch.
    case SHELF_HIT_INSIDE: break;
    case SHELF_HIT_SCROLLBAR:
    case SHELF_HIT_LEFT_ARROW:
    case SHELF_HIT_RIGHT_ARROW: return DirectTipString(IDS_TIP_SCROLL_SHELF);
    case SHELF_HIT_LEFT:
    case SHELF_HIT_RIGHT:
    case SHELF_HIT_BOTTOM:
    case SHELF_HIT_BOTTOMLEFT:
    case SHELF_HIT_BOTTOMRIGHT: return DirectTipString(IDS_TIP_SIZE_SHELF);
    case SHELF_HIT_TOP:
    case SHELF_HIT_TOPLEFT:
    case SHELF_HIT_TOPRIGHT: return DirectTipString(IDS_TIP_MOVE_SHELF);
    case SHELF_HIT_PLATE: {
        char name[sizeof ActiveBookshelf.name], line[BALLOON_TIP_TEXT_SIZE];
        if (ActiveBookshelf.name[0])
            lstrcpynA(name, ActiveBookshelf.name, sizeof name);
        else
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof name);
        // The active shelf counts from 0 and is shown from 1: active = 0 of 3 shelves gives
        // "(1/3)".
        snprintf(line, sizeof line, "%s (%d/%d)", name, ActiveBookshelf.active + 1, ActiveBookshelf.count);
        SetBalloonTipLine(0, line, nullptr);
        SetBalloonTipMenuMode(1);
        return BALLOON_TEXT_DIRECT;
    }
    default: return BALLOON_TEXT_DIRECT;
    }
    int book = BookAtPoint(client);
    if (AlbumRecord* album = book >= 0 ? GetAlbumRecord(book) : nullptr) {
        // The record may still hold the handle of a window that is gone, so IsWindow is asked as
        // well.
        if (album->window && IsWindow(album->window))
            return TipString(IDS_TIP_CLOSE_ALBUM);
        TipString(IDS_TIP_OPEN_ALBUM);
        SetBalloonTipMenuMode(1);
        return BALLOON_TEXT_FILTERED;
    }
    char url[1024], name[256];
    if (IsPointOnBookend(client)) {
        ReadProfileText("common", "BkeUrl", "", url, sizeof url, ActiveBookshelf.profilePath);
        ReadProfileText("common", "BkeUrlName", "", name, sizeof name, ActiveBookshelf.profilePath);
        // Both the address and its name must be set; otherwise the bookend is treated like bare
        // shelf.
        if (url[0] && name[0]) {
            char line[BALLOON_TIP_TEXT_SIZE];
            FormatProgramString(line, sizeof line, IDS_TIP_BOOKEND_PAGE, name);
            SetBalloonTipLine(0, line, nullptr);
            return BALLOON_TEXT_FILTERED;
        }
    }
    // Bare shelf sets no line of its own, only the menu mode.
    SetBalloonTipMenuMode(1);
    return BALLOON_TEXT_FILTERED;
}
