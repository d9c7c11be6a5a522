// String ids of the picture windows.
#pragma once
#include "StringIds.h"
#define IDS_CANNOT_SHOW_PICTURE   1626
#define IDS_ZOOM_PERCENT          2533
#define IDS_ZOOM_TIMES            2534
#define IDS_ANIMATION_MODE        1009
#define IDS_COMPOSE_MODE          1010
#define IDS_CANNOT_HANDLE_FILE    1607
#define IDS_LOCKED_PICTURE_INSIDE 1223
#define IDS_PICTURE_MISSING       1750
// compose mode of the image window
#define IDS_PICTURE_CANNOT_CHANGE 1241
#define IDS_OVERLAY_PICTURE       2027
// picture text of the image window
#define IDS_ALIGN_LEFT   1011
#define IDS_ALIGN_CENTRE 1012
#define IDS_ALIGN_RIGHT  1013
