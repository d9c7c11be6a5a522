// Ids of the layout library's dialog and texts; included by LayoutLibrary.rc and the code.
#pragma once

// Strings
#define IDS_OTHER_LAYOUTS      1066 // display name of the library's root group
#define IDS_USER_LAYOUTS       1067 // display name of the "user" group
#define IDS_LAYOUT_SAVED       1216
#define IDS_NO_LAYOUTS         1611

// Dialog template
#define IDD_LAYOUT_LIST "LAYOUTLISTDLG"

// Controls of LAYOUTLISTDLG
#define IDC_LAYOUT_CATALOGUE_PLACE 10265 // hidden: marks where the catalogue goes
#define IDC_LAYOUT_CHOOSE          10266
#define IDC_LAYOUT_DELETE          10267
#define IDC_LAYOUT_CLOSE           10268
#define IDC_LAYOUT_GROUP           10269
#define IDC_LAYOUT_GROUP_LABEL     10264

// Private message of the dialog: fill the catalogue with the current group
#define UM_LAYOUT_FILL (WM_USER + 1)
