// The stock of sub-menus that the context menus are assembled from; valid from BuildSharedSubmenus
// until DestroySharedSubmenus.
#pragma once
#include <windows.h>

enum SharedSubmenuIndex {
    HelpMenu,
    ToneMenu,
    FilterMenu,
    DistortMenu,
    RotateMenu,
    RotateAllMenu,
    AddPicturesMenu,
    NewAlbumImportMenu,
    FramePlacementMenu,
    SortMenu,
    ConvertAllMenu,
    DeleteAllMenu,
    ViewerOutputMenu,
    SlideShowOutputMenu,
    SlideShowMenu,
    AlbumNameSortMenu,
    SoundMenu,
    TextMenu,
    OnlineServiceMenu,
    TovrelMenu,
    MobileDestinationMenu,
    ExternalToolMenu,
    AlbumPluginMenu,
    PicturePluginMenu,
    SHARED_SUBMENU_COUNT
};

extern HMENU SharedSubmenus[SHARED_SUBMENU_COUNT];
int SharedSubmenuHeader(SharedSubmenuIndex which); // the header text id the builders use

void BuildSharedSubmenus(void);
void DestroySharedSubmenus(void);
void AppendOnlineServiceMenu(HMENU menu, int albumItems, int selectionItems, int takeAlongItems, int build);
void AppendMobileDestinationMenu(HMENU menu, int enable);
void AppendExternalToolMenu(HMENU menu, int enable);
int AppendPluginMenuType4(HMENU menu, int kind4, int enable);
int AppendPluginMenuType5(HMENU menu, int kind5, int enable);
