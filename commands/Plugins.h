// The plug-in table built from the .plg files of the install folder's Plugin folder, and the calls
// of its entries from the album window, the shelf and the image window.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

// Call kinds: 1 the album (selection or all frames), 2 the current picture, 3 all frames,
// 4 and 5 the album and picture halves of a plug-in of type 4.
enum { PLUGIN_CALL_ALBUM = 1, PLUGIN_CALL_PICTURE = 2, PLUGIN_CALL_ALL = 3, PLUGIN_CALL_ALBUM_HALF = 4,
       PLUGIN_CALL_PICTURE_HALF = 5 };

struct PluginMenuEntry {
    char path[MAX_PATH];
    int32_t kind;
    int32_t second; // the second value of GetPluginType, kept
    char text[128];
    int32_t commandId; // 15000 on for primary entries, 15200 on for secondary ones
};
static_assert(sizeof(PluginMenuEntry) == 400, "layout");

int PluginMenuCount(void);
const PluginMenuEntry* PluginMenuEntryAt(int n); // null out of range
// The menus' view of an entry: 0 when n is out of range.
int PluginMenuEntryFields(int n, int* kind, const char** text, int* commandId);

// The plug-in calls of the hosts; 1 when a plug-in ran.
int RunShelfPluginCommand(HWND owner, AlbumRecord* album, int id);
// The image window's: dib is its picture's copy, replaced by the picture the plug-in hands back.
int RunPicturePlugin(HWND owner, int id, void** dib, const char* path);

// 1 when the last call ended by a fault inside the plug-in.
int LastPluginCallFaulted(void);
