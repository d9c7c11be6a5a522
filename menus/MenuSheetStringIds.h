// Texts of the menu sheet: page captions, titles and row captions per page.
#pragma once

#define STR_SHEET_PAGE_SHELF        3100
#define STR_SHEET_PAGE_ALBUM        3101
#define STR_SHEET_PAGE_FRAME        3102
#define STR_SHEET_TITLE_SHELF       3103
#define STR_SHEET_TITLE_ALBUM       3104 // %s: the album's title
#define STR_SHEET_TITLE_ALBUMS      3105
#define STR_SHEET_TITLE_FRAME       3106 // %s: the file
#define STR_SHEET_TITLE_EMPTY_FRAME 3107
#define STR_SHEET_TITLE_FRAMES      3108
#define STR_SHEET_SHELF_INPUT       3109
#define STR_SHEET_SHELF_OUTPUT      3200
#define STR_SHEET_SHELF_OTHER       3201
#define STR_SHEET_ALBUM_INPUT       3202
#define STR_SHEET_ALBUM_OUTPUT      3203
#define STR_SHEET_ALBUM_OTHER       3204
#define STR_SHEET_FRAME_INPUT       3205
#define STR_SHEET_FRAME_OUTPUT      3206
#define STR_SHEET_FRAME_OTHER       3207
