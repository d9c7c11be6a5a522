// Ids of the album store's small dialogs; included by StoreDialogs.rc and the code.
#pragma once

// renaming an item's file
#define IDD_RENAME_ITEM "RENAMEABMATOMDIALOG"
#define IDC_RENAME_EDIT 10940
// the text of a bookmark
#define IDD_BOOKMARK_TEXT      "BOOKMARKTEXTDIALOG"
#define IDC_BOOKMARK_TEXT_EDIT 13150
// the name of a packed cover file's cover
#define IDD_COVER_NAME  "SETCVRNAMEDIALOG"
#define IDC_COVER_NAME  13381
// the delay between an animated bookend's frames
#define IDD_BOOKEND_DELAY  "GETDELAYDIALOG"
#define IDC_BOOKEND_DELAY  10709
