// String ids of the design layer, the covers and the menu-sheet labels.
#pragma once
#include "StringIds.h"

#define IDS_DESIGN_ADDED           1206 // デザインファイルが追加されました。
#define IDS_COVER_LIBRARY_EMPTY    1613 // ブックカバーデータは存在しません。
#define IDS_DELETE_DESIGN_QUESTION 2002
#define IDS_MENUSHEET_PAGE1        3000 // 3000..3013
#define IDS_MENUSHEET_PAGE2        3030 // 3030..3048
#define IDS_MENUSHEET_PAGE3        3060 // 3060..3068
#define IDS_MENUSHEET_SETTINGS     3090
