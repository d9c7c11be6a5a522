// String, command and dialog ids of the print centre.
#pragma once
#include "StringIds.h"
#include "CommandIds.h"
// messages
#define IDS_PC_SIMPLE_ALBUM_NOTE  1252
#define IDS_PC_NOT_GREETING_FILE  1755
#define IDS_PC_NOT_LAYOUT_FILE    1756
#define IDS_PC_NO_POSTCARD_PAPER  1603
// The caller formats this with one int, so a translated text has to keep exactly one %d.
#define IDS_PC_PAGES_OF           2104 // %d
#define IDS_PC_PAGE_NUMBER        2105
#define IDS_PC_DOCUMENT_NAME      2100
#define IDS_PC_BORDERLESS         2061
#define IDS_PC_SAVE_PICTURE_TITLE 1129
#define IDS_PC_PICTURE_FILTER     2504
#define IDS_PC_CPT_FILTER         2503
#define IDS_PC_CPT_SAVE_TITLE     1131
#define IDS_PC_CPT_OPEN_TITLE     1130
#define IDS_PC_ZCD_SAVE_TITLE     1141
#define IDS_PC_ZCD_OPEN_TITLE     1140
#define IDS_PC_ZCD_FILTER         2515
// button tips
#define IDS_PC_TIP_PORTRAIT       9100
#define IDS_PC_TIP_LANDSCAPE      9101
// Tip numbers do not follow the button numbers by a fixed offset (104 has 9113, 105 has 9114, 101
// has 9115), so a new button needs its own row in the table of PrintCentreTips.cpp.
#define IDS_PC_TIP_LATTICE        9113
#define IDS_PC_TIP_PAPER_COLOUR   9114
#define IDS_PC_TIP_SAVE           9115
#define IDS_PC_TIP_LOAD           9117
#define IDS_PC_TIP_SAVE_PICTURE   9118
#define IDS_PC_TIP_TEXT           9119
// Shown for the button IDC_PC_CANCEL. IDS_PC_TIP_QUIT belongs to the separate button IDC_PC_QUIT.
#define IDS_PC_TIP_CLOSE          9121
#define IDS_PC_TIP_PRINT          9123
#define IDS_PC_TIP_QUIT           9124
#define IDS_PC_TIP_HELP           9125
#define IDS_PC_TIP_PICTURE_PRINT  9126
#define IDS_PC_TIP_CALENDAR_PRINT 9127
// Lies outside the run of the other button tips because 9138 to 9158 are taken by the page view
// and catalogue tips.
#define IDS_PC_TIP_MAIL           9168
// tips of the page view's parts
#define IDS_PC_TIP_PAPER_COLOUR_CLICK 9102
#define IDS_PC_TIP_RIGHT_CLICK_MENU   9103
#define IDS_PC_TIP_ROTATE_RIGHT       9106
#define IDS_PC_TIP_ROTATE_LEFT        9107
#define IDS_PC_TIP_FLIP_VERTICAL      9108
#define IDS_PC_TIP_FLIP_HORIZONTAL    9109
#define IDS_PC_TIP_SIZE_PICTURE       9138
#define IDS_PC_TIP_SIZE_TEXT          9139
#define IDS_PC_TIP_SIZE_YEAR          9140
#define IDS_PC_TIP_SIZE_CALENDAR      9141
#define IDS_PC_TIP_MOVE_PICTURE       9142
#define IDS_PC_TIP_MOVE_TEXT          9143
#define IDS_PC_TIP_MOVE_YEAR          9144
#define IDS_PC_TIP_MOVE_CALENDAR      9145
#define IDS_PC_TIP_SIZE_CATALOG       9146
#define IDS_PC_TIP_MOVE_CATALOG       9147
#define IDS_PC_TIP_SIZE_ALBUM_AREA    9157
#define IDS_PC_TIP_MOVE_ALBUM_AREA    9158

// frame buttons (command ids)
#define IDC_PC_TEXT         100
// Tool button ids have to stay within PC_BUTTON_FIRST to PC_BUTTON_LAST of PrintCentreState.h, 100
// to 140. That makes 41 values, the size of the Buttons array, so an id beyond 140 needs those
// constants changed too.
#define IDC_PC_SAVE         101
#define IDC_PC_LOAD         102
#define IDC_PC_SAVE_PICTURE 103
#define IDC_PC_LATTICE      104
#define IDC_PC_PAPER_COLOUR 105
#define IDC_PC_PRINT        106
#define IDC_PC_CANCEL       107
#define IDC_PC_PORTRAIT     108
#define IDC_PC_LANDSCAPE    109
#define IDC_PC_QUIT         110
#define IDC_PC_HELP         111
#define IDC_PC_PICTURE_MODE 112
#define IDC_PC_CALENDAR     113
// The highest tool button id and equal to PC_BUTTON_LAST. The calendar and catalogue buttons fill
// 113 to 132 below it.
#define IDC_PC_MAIL         140
// Edit fields and spins are numbered from 200 up, clear of the tool button range.
#define IDC_PC_PAGE_EDIT    230
#define IDC_PC_PAGE_SPIN    231

// page view menu
#define IDM_PV_PICTURE        20900
#define IDM_PV_DELETE_PICTURE 20901
#define IDM_PV_POSITION       20902
#define IDM_PV_CENTRE         20903
#define IDM_PV_TOP_LEFT       20904
#define IDM_PV_TOP_RIGHT      20905
#define IDM_PV_BOTTOM_LEFT    20906
#define IDM_PV_BOTTOM_RIGHT   20907
#define IDM_PV_SIZE           20908
#define IDM_PV_FIT_INSIDE     20909
#define IDM_PV_FIT_COVER      20910
#define IDM_PV_SIZE_4_5       20911
#define IDM_PV_SIZE_3_4       20912
#define IDM_PV_SIZE_2_3       20913
#define IDM_PV_SIZE_1_2       20914
#define IDM_PV_SIZE_1_3       20915
#define IDM_PV_SIZE_1_4       20916
#define IDM_PV_TEXT_INPUT     20918
#define IDM_PV_TEXT_EDIT      20919
#define IDM_PV_TEXT_DELETE    20920
#define IDM_PV_CALENDAR_DEL   20921
#define IDM_PV_UNDO           20927
// The turn and flip commands are not consecutive: 20929 is unused between the two turns, so code
// cannot step from one to the next by adding one.
#define IDM_PV_ROTATE_CW      20928
#define IDM_PV_ROTATE_CCW     20930
#define IDM_PV_FLIP_H         20931
#define IDM_PV_FLIP_V         20932
#define IDM_PV_CATALOG        20934
#define IDM_PV_CALENDAR       20935
#define IDM_PV_ALBUM          20936
#define IDM_PV_YEAR           20937
// Lies far below the other page view commands. A range test from IDM_PV_PICTURE to IDM_PV_YEAR
// does not catch it, so it has to be handled by itself.
#define IDM_PV_ORDER          20677

// dialogs
#define IDD_SELPRINTPAGES 3401
#define IDD_ABORTPRINTDLG 3402
// These five range controls serve the album catalogue dialog as well as the page selection dialog,
// so renumbering them affects both dialog templates.
#define IDC_SPP_ALL       13064
#define IDC_SPP_THIS      13065
#define IDC_SPP_RANGE     13066
#define IDC_SPP_FIRST     13067
#define IDC_SPP_LAST      13068

// calendar and holidays
#define IDC_PC_CAL_POS_FIRST   114 // 114..117 bottom, top, left, right
// The tip table forms these ids as first plus 0, 1 and 2, so the three have to stay consecutive,
// with 121 as the next free number after them.
#define IDC_PC_CAL_NAME_FIRST  118 // 118..120 name styles 0..2
#define IDC_PC_CAL_FONT        121
#define IDC_PC_DEL_HOLIDAY     122
#define IDC_PC_ADD_HOLIDAY     123
#define IDC_PC_CAL_YEAR        211
#define IDC_PC_CAL_MONTH       212
#define IDC_PC_CAL_COUNT       213
// Each calendar spin is its edit field plus 3: year 211 with 214, month 212 with 215, count 213
// with 216.
#define IDC_PC_CAL_YEAR_SPIN   214
#define IDC_PC_CAL_MONTH_SPIN  215
#define IDC_PC_CAL_COUNT_SPIN  216
#define IDC_PC_HOLIDAY_LIST    217
#define IDS_PC_CAL_YEAR_LABEL  2101
#define IDS_PC_CAL_MONTH_LABEL 2102
#define IDS_PC_CAL_COUNT_LABEL 2103
// Three strings per month, one for each name style. With months counted from 0, month 11 in style
// 2 is 2557 + 33 + 2 = 2592, which stays below the weekday names at 2600.
#define IDS_PC_CAL_MONTH_BASE  2557 // + 3 x month + name style
// Same scheme with seven weekdays: counted from 0, weekday 6 in style 2 is 2600 + 18 + 2 = 2620,
// still short of the holiday strings at 2630.
#define IDS_PC_CAL_WEEKDAY_BASE 2600 // + 3 x weekday + name style
#define IDS_PC_HOLIDAY_JANUARY 2630
#define IDS_PC_HOLIDAY_OCTOBER 2631
// Formatting needs two ints and then a string, in that order. Each number is padded to two places,
// so 3 and 21 give " 3 21" and the columns line up.
#define IDS_PC_HOLIDAY_LINE    2471 // %2d %2d %s
// Takes one more string than IDS_PC_HOLIDAY_LINE. Passing only three arguments would make the last
// %s read a stray pointer.
#define IDS_PC_HOLIDAY_ASK     2472 // %2d %2d %s %s
#define IDS_PC_ASK_ERASE       1132
#define IDS_PC_TIP_CAL_BOTTOM  9128
#define IDS_PC_TIP_CAL_TOP     9129
#define IDS_PC_TIP_CAL_LEFT    9130
#define IDS_PC_TIP_CAL_RIGHT   9131
#define IDS_PC_TIP_CAL_NAMES0  9132
#define IDS_PC_TIP_CAL_NAMES1  9133
#define IDS_PC_TIP_CAL_NAMES2  9134
#define IDS_PC_TIP_CAL_FONT    9135
#define IDS_PC_TIP_DEL_HOLIDAY 9136
#define IDS_PC_TIP_ADD_HOLIDAY 9137
#define IDC_CALFONT_YEAR        12197
#define IDC_CALFONT_MONTH       12198
#define IDC_CALFONT_WEEKDAY     12199
#define IDC_CALFONT_DAY         12200
#define IDC_CALFONT_HOLIDAY_NAME 12218
#define IDC_CALFONT_HOLIDAY_DAY 12219
#define IDC_ADDHOL_DAY          10930
#define IDC_ADDHOL_MONTH        10931
#define IDC_ADDHOL_NAME         12221
#define IDC_HOLDLG_ADD          12215
#define IDC_HOLDLG_DELETE       12216
#define IDC_HOLDLG_LIST         12217

// catalogue
#define IDC_PC_CLG_TYPE_FIRST   124 // 124..128 cell types 0..4
// Follows directly on the five cell type buttons, so a sixth cell type would collide with this id.
#define IDC_PC_CLG_PACKED       129
#define IDC_PC_CLG_LOOSE        130
#define IDC_PC_CLG_ORDER0       131
#define IDC_PC_CLG_ORDER1       132
// The five tips from here run in the order of cell types 0 to 4: no text, right, left, below,
// above.
#define IDS_PC_TIP_CLG_NO_TEXT  9148
#define IDS_PC_TIP_CLG_RIGHT    9149
#define IDS_PC_TIP_CLG_LEFT     9150
#define IDS_PC_TIP_CLG_BELOW    9151
#define IDS_PC_TIP_CLG_ABOVE    9152
#define IDS_PC_TIP_CLG_PACKED   9153
#define IDS_PC_TIP_CLG_LOOSE    9154
#define IDS_PC_TIP_CLG_ORDER0   9155
#define IDS_PC_TIP_CLG_ORDER1   9156
#define IDC_PC_CLG_ROWS         232
#define IDC_PC_CLG_ROWS_SPIN    233
#define IDC_PC_CLG_COLUMNS      234
#define IDC_PC_CLG_COLUMNS_SPIN 235
// From here the spin comes before its edit field (236 and 237), while rows and columns above have
// the edit field first (232 and 233). Code that derives one id from the other has to treat the two
// groups differently.
#define IDC_PC_CLG_GAP_SPIN     236
#define IDC_PC_CLG_GAP          237
#define IDC_PC_CLG_LINES_SPIN   238
#define IDC_PC_CLG_LINES        239
#define IDC_PC_CLG_WIDTH_SPIN   240
#define IDC_PC_CLG_WIDTH        241
#define IDC_PC_CLG_HEIGHT_SPIN  242
#define IDC_PC_CLG_HEIGHT       243
#define IDS_PC_CLG_ROWS_LABEL   2106
#define IDS_PC_CLG_COLUMNS_LABEL 2107
#define IDS_PC_CLG_GAP_LABEL    2108
#define IDS_PC_CLG_LINES_LABEL  2109
#define IDS_PC_CLG_WIDTH_LABEL  2110
#define IDS_PC_CLG_HEIGHT_LABEL 2111

// sample strip
#define IDC_PC_SAMPLE_SETS    200
#define IDS_PC_SAMPLE_FRAMES  2632
#define IDS_PC_SAMPLE_CLIPART 2633

// page set-up of the stand-alone prints (calendar and catalogue dialogs)
#define IDS_PC_NO_DEFAULT_PRINTER 1650
#define IDC_PS_CHANGE_PRINTER   10100
#define IDC_PS_PAPER_WIDTH      10101
#define IDC_PS_PAPER_HEIGHT     10102
#define IDC_PS_PRINTER_NAME     10113
#define IDC_PS_MARGIN_LEFT      12230
#define IDC_PS_MARGIN_RIGHT     12231
#define IDC_PS_MARGIN_TOP       12232
#define IDC_PS_MARGIN_BOTTOM    12233
#define IDC_PS_PREVIEW          10890

// the stand-alone calendar print
#define IDC_CPS_STYLE_FIRST     13731 // 13731..13738 styles 0..7
// The style number is the id less IDC_CPS_STYLE_FIRST, so 13736 is style 5. The id 13739 separates
// the styles from the name styles.
#define IDC_CPS_STYLE_LAST      13738
#define IDC_CPS_NAMES_FIRST     13740 // 13740..13742 name styles 0..2
#define IDC_CPS_NAMES_LAST      13742
#define IDC_CPS_YEAR            13743
#define IDC_CPS_HOLIDAYS        13748
// Has the same number as IDC_ADDHOL_MONTH. That works because control ids need to be unique only
// within one dialog, so the two must not meet in the same template.
#define IDC_CPS_MONTH           10931

// the album catalogue print (the range buttons and from-to edits are IDC_SPP_*)
#define IDC_CAP_COLUMNS         10340
#define IDC_CAP_COLUMNS_SPIN    10341
#define IDC_CAP_ROWS            10350
#define IDC_CAP_ROWS_SPIN       10351
#define IDC_CAP_PAGE_TEXT       10706
#define IDC_CAP_PRINT_TEXTS     11871
#define IDC_CAP_LINES           11872
#define IDC_CAP_LINES_SPIN      11873
#define IDC_CAP_TEXT_FONT       11875
#define IDC_CAP_TITLE           11880
#define IDC_CAP_PREVIOUS        11886
#define IDC_CAP_NEXT            11887
// The four corner positions are consecutive, but the bottom centre one is 13073, because 13064 to
// 13068 are the range controls of this same dialog. A test over 13060 to 13063 therefore misses
// the centre position.
#define IDC_CAP_NUMBER_TOP_LEFT     13060
#define IDC_CAP_NUMBER_BOTTOM_LEFT  13061
#define IDC_CAP_NUMBER_TOP_RIGHT    13062
#define IDC_CAP_NUMBER_BOTTOM_RIGHT 13063
#define IDC_CAP_PRINT_RULES     13069
#define IDC_CAP_PRINT_NUMBERS   13070
#define IDC_CAP_NUMBER_FONT     13071
#define IDC_CAP_NUMBER_SIZE     13072
#define IDC_CAP_NUMBER_BOTTOM_CENTRE 13073
#define IDC_CAP_OFFSET          13074
#define IDC_CAP_TRANSPARENCY    13075
#define IDC_CAP_FOOTER_FONT     13750
#define IDC_CAP_PRINT_FOOTER    13751
#define IDC_CAP_TITLE_FONT      13752
#define IDC_CAP_PRINT_TITLE     13753
#define IDC_CAP_FOOTER          13754
#define IDC_CAP_FOOTER_SIZE     13755
#define IDC_CAP_TITLE_SIZE      13756
