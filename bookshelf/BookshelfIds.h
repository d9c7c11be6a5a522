// Ids of the shelf dialogs and their texts; included by BookshelfDialogs.rc and the code.
#pragma once
#include "StringIds.h"
#include "PasswordQuestionIds.h" // QUERYPASSWORDDIALOG and its message

// Strings
#define IDS_SHELF_LOCKED       1061 // prompt of the password question without a shelf name
#define IDS_NAMED_SHELF_LOCKED 1062 // the same with the shelf's name (%s)
#define IDS_PROTECTED_FOLDER   1100 // name of the folder in the album folder that is never touched
#define IDS_CHOOSE_SAVE_SHELF  1127
#define IDS_CHOOSE_MOVE_SHELF  1128

// Dialog templates
#define IDD_SELECT_SHELF "SELECTBKSDIALOG"

// Controls of SELECTBKSDIALOG
#define IDC_SHELF_PROMPT 13360
#define IDC_SHELF_LIST   13361
#define IDC_SHELF_MANAGE 13369

// The bookshelf window's texts
#define IDS_FOCUSED_ALBUM_LINE 2475

// The bookshelf's commands and ALBUMDLGDIALOG
#define IDS_DELETE_ALBUM_QUESTION 1425
#define IDD_NEW_OR_ADD_ALBUM      "ALBUMDLGDIALOG"
#define IDC_NEW_ALBUM_RADIO       13416
#define IDC_ADD_ALBUM_RADIO       13417
