// String ids of the menus' own texts besides the command texts.
#pragma once

#define STR_RECENT_ALBUM_PLUGIN_SUFFIX   1114
#define STR_RECENT_PICTURE_PLUGIN_SUFFIX 1115
