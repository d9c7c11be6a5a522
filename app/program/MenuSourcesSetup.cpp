// Fills what the menus ask of the windows above them.
#include "MenuSourcesSetup.h"
#include "AlbumItemMoves.h"
#include "Menus.h"
#include "BookshelfView.h"
#include "ImageWindow.h"
#include "MailSending.h"
#include "Plugins.h"
#include "Common.h"

// The still picture of a picture window; an animation is previewed as painted.
static void* CopyPicture(HWND window)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record) || !record->picture || record->isAnimation)
        return nullptr;
    return GetFullColorDib(record->picture);
}

void InstallMenuSources(void)
{
    MenuSources.IsTrashAlbum = IsTrashAlbumRecord;
    MenuSources.CopyPicture = CopyPicture;
    MenuSources.PluginCount = PluginMenuCount;
    MenuSources.PluginEntry = PluginMenuEntryFields;
    MenuSources.MailLibraryBound = IsMailLibraryBound;
}
