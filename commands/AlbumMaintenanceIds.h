// Controls of the page-count, split, combine and duplicate dialogs and of the album chooser.
#pragma once
#include "StringIds.h"

#define IDC_MAINT_SCROLL     10704
#define IDC_MAINT_PAGE_TEXT  10706
#define IDC_MAINT_TEXT       10708
#define IDC_MAINT_ALBUM_LIST 10710
#define IDC_CHOOSE_ALBUM_LIST 12203
#define IDC_DUPLICATE_AS_IS  13264
#define IDC_DUPLICATE_JPEG   13265
#define IDC_DUPLICATE_J2K    13266
