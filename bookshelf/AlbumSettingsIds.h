// Ids of the album settings dialog ABMSETTINGDIALOG, its tab pages and texts.
#pragma once
#include "StringIds.h"

// Names the dialog templates, controls and texts of the album settings. Templates are found by
// string name, while controls and texts are found by number. A control number must equal the one
// in its dialog template, because GetDlgItem finds nothing under a different id. Definitions are
// grouped by page and not by value, so neighbouring lines can have distant numbers.
#define IDD_ALBUM_SETTINGS "ABMSETTINGDIALOG"
#define IDD_TAB_ABMNAME    "ABMSETTINGTAB_ABMNAME"
#define IDD_TAB_SET1       "ABMSETTINGTAB_SET1"
#define IDD_TAB_SET2       "ABMSETTINGTAB_SET2"
#define IDD_TAB_SET3       "ABMSETTINGTAB_SET3"
#define IDD_TAB_SET4       "ABMSETTINGTAB_SET4"
#define IDD_TAB_BGM        "ABMSETTINGTAB_BGM"
#define IDD_TAB_LINK       "ABMSETTINGTAB_LINK"

// the frame
#define IDC_SETTINGS_TABS  13099
#define IDC_NEW_PAGES      13100
#define IDC_NEW_COUNT      13101
#define IDC_NEW_PAGES_TEXT 13102
#define IDC_NEW_COUNT_TEXT 13103
// title and layout
#define IDC_ALBUM_TITLE    10451
#define IDC_CHANGE_LAYOUT  12162
#define IDC_LAYOUT_PREVIEW 12163
// The eight sheet ids run without a gap, so a page index can be added to the first: index 5 gives
// 12164 + 5 = 12169, which is IDC_SHEET_6. Renumbering one of them breaks that sum. The preview at
// 12174 stands outside the run.
#define IDC_SHEET_1        12164 // the page sheets, AbmSfc 0..7
#define IDC_SHEET_2        12165
#define IDC_SHEET_3        12166
#define IDC_SHEET_4        12167
#define IDC_SHEET_5        12168
#define IDC_SHEET_6        12169
#define IDC_SHEET_7        12170
#define IDC_SHEET_8        12171
#define IDC_SHEET_PREVIEW  12174
#define IDC_LAYOUT_LOCK    13330
// display 2
#define IDC_THUMB_BMP      13247
#define IDC_THUMB_JPEG     13248
#define IDC_THUMB_NONE     13249
#define IDC_THUMB_J2K      13260
#define IDC_J2K_QUALITY    13261
#define IDC_JPEG_QUALITY   13670
#define IDC_TURN_LEFT      13235
#define IDC_TURN_RIGHT     13236
#define IDC_OPEN_SINGLE    13320
#define IDC_OPEN_DOUBLE    13321
#define IDC_TEXT_FONT_NAME 13354
#define IDC_TEXT_FONT      13355
// Ids 13233 to 13238 also take in the turn pair at 13235 and 13236, so a numeric range over them
// would catch both groups.
#define IDC_HIDE_SLIDER    13234
#define IDC_HIDE_PAGE_NUM  13233
#define IDC_HIDE_CURL      13237
#define IDC_PLAY_FIRST     13238
#define IDC_TAG_LIST       13289
#define IDC_SHOW_ICONS     13331
#define IDC_SHOW_FOCUS     13410
#define IDC_SHOW_LINK_MARK 13266
// display 4
#define IDC_TITLE_FONT_NAME 13350
#define IDC_TITLE_FONT      13263
#define IDC_TITLE_AUTO      13335
#define IDC_TITLE_FIXED     13336
#define IDC_TITLE_COLOUR    13337
#define IDC_SPINE_THUMB     13413
#define IDC_SPINE_NAME      13414
#define IDC_FRONT_NAME      13415
#define IDC_SPINE_BY_PAGES  13222
#define IDC_KEY_MARK        13223
#define IDC_LINK_MARK       13224
#define IDC_SIDEWAYS_TITLE  13239
// BGM
#define IDC_BGM_ON_OPEN 13641
#define IDC_BGM_ADD     13642
#define IDC_BGM_LIST    13643
#define IDC_BGM_INSERT  13644
#define IDC_BGM_REMOVE  13645
#define IDC_BGM_UP      13646
#define IDC_BGM_DOWN    13647
// link folder
#define IDC_LINK_SET    13387
#define IDC_LINK_NONE   13388
#define IDC_LINK_CHOOSE 13280
#define IDC_LINK_FOLDER 13281

// texts
#define IDS_SETTINGS_INFO_TITLE 1134
#define IDS_CLOSE_BUTTON        1030
#define IDS_BAD_ALBUM_TITLE     1450
#define IDS_PAGES_RANGE         1687
#define IDS_COUNT_RANGE         1688
#define IDS_LINK_EMPTY          1720
#define IDS_LINK_IN_DATA        1707
#define IDS_LINK_MISSING        1711
#define IDS_LINK_NOT_FOLDER     1712
// The tab texts fill 2440 to 2449. This block skips 2446 and 2449, but both are taken further down
// beside their pages, so neither is free for a new text.
#define IDS_TAB_NAME            2440
#define IDS_TAB_DISPLAY1        2441
#define IDS_TAB_DISPLAY2        2442
#define IDS_TAB_DISPLAY3        2443
#define IDS_TAB_DISPLAY4        2444
#define IDS_TAB_BGM             2445
#define IDS_TAB_LINK            2447
#define IDS_TAB_INFO            2448
#define IDS_BGM_FILTER          2509
#define IDS_BGM_TITLE           1001

// password page
#define IDD_TAB_PW           "ABMSETTINGTAB_PW"
// The link pair follows directly at 13387 and 13388, so a range meant for this pair has to end at
// 13386.
#define IDC_PW_SET           13385
#define IDC_PW_NONE          13386
#define IDC_PW_CONFIRM       11242
#define IDC_PW_LOCK_PICTURES 11260
#define IDC_PW_KEEP_NOTE     11261 // shown for a locked album: empty edits keep its password
#define IDS_TAB_PASSWORD     2446
// the file-name and information pages
#define IDD_TAB_NAME          "ABMSETTINGTAB_NAME"
#define IDD_TAB_INFO          "ABMSETTINGTAB_INFO"
#define IDC_NAME_KEEP         13394
#define IDC_NAME_RENAME       13395
#define IDC_NAME_PREFIX       13370
#define IDC_NAME_EXAMPLE      13371
#define IDC_INFO_TEXT         13160
#define IDS_TAB_FILE_NAME     2449
// the cover catalogue tab
#define IDD_TAB2_SET3             "ABMSETTINGTAB2_SET3"
#define IDC_CATALOGUE_CHANGE      13400
#define IDC_CATALOGUE_PROMPT      13401
#define IDC_CATALOGUE_MANAGE      13402
#define IDC_CATALOGUE_PLACE       10264
#define IDS_REALLY_CHANGE_COVER   2007
