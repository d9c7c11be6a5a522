// The picture facts table (labels, values, which items go into texts), its dialog and the text built
// from it.
#pragma once
#include <windows.h>
#include "Common.h"

enum { IMAGE_INFO_GROUPS = 5 };
struct ImageInfoGroup {
    int first, count; // items of the table
    int tabText;      // string id
    const char* section;
    int firstLabel; // string id of the first label
    const char* pageTemplate;
};
extern const ImageInfoGroup ImageInfoGroups[IMAGE_INFO_GROUPS];
extern ImageInfoItem ImageInfoTable[IMAGE_INFO_ITEMS];
extern int HideImageInfoNames; // [common] hideiiname of Profile.dat

// The text of a picture's facts (a new block the caller frees with FreePtr), null when the file gives
// none. onlyVisible: only the items chosen in the dialog; noPadding: labels not padded to 36 bytes.
char* FormatImageInfo(const char* path, char* stamp, int onlyVisible, int noPadding);
// The same from a table whose values are filled already.
char* FormatImageInfoTable(const ImageInfoItem* table, int onlyVisible, int noPadding, int hideNames);
// IMGINFODIALOG: 1 OK (the choices stored), 0 cancelled.
int ShowImageInfoDialog(HWND owner);
INT_PTR CALLBACK ImageInfoDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
