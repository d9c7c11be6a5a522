// String ids of the menus' own texts besides the command texts.
#pragma once

#define STR_RECENT_ALBUM_PLUGIN_SUFFIX   1114
#define STR_RECENT_PICTURE_PLUGIN_SUFFIX 1115

// The list-style menu
#define STR_LIST_MENU_BACK       2460 // caption of the back button
#define STR_LIST_MENU_CLOSE_TIP  2461
#define STR_LIST_MENU_BACK_TIP   2462
#define STR_LIST_MENU_NO_TITLE   2463 // title of a level that has none
