// SELDATADIALOG: picture data or spread data
#pragma once
#define IDC_SELECT_PICTURE_DATA 11935
#define IDC_SELECT_SPREAD_DATA  11936
#define IDC_SELECT_DATA_TEXT    11937
