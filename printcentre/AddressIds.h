// String, control and dialog ids of the address side: address books, card, print list, CSV.
#pragma once
#include "StringIds.h"

// messages and texts
#define IDS_ADDR_TABLE_FULL         1200
#define IDS_ADDR_NO_POSTAL_MATCH    1202
// SaveAddressList shows this instead of the save dialog when the list has no entries; the save on
// closing stays silent.
#define IDS_ADDR_LIST_EMPTY         1765
// Shown for a file picked in the open dialog that fails the header check. A default file that
// fails it at start is passed over without a message.
#define IDS_ADDR_NOT_LIST_FILE      1709
#define IDS_ADDR_NOT_CSV            1715
// Asked only when the list already holds entries. Declining leaves the list as it is, and
// LoadAddressList still returns 1.
#define IDS_ADDR_REPLACE_LIST       2062
#define IDS_ADDR_DELETE_ENTRY       1860
#define IDS_ADDR_CLEAR_LIST         1857
#define IDS_ADDR_LIST_SAVE_TITLE    1136
#define IDS_ADDR_LIST_OPEN_TITLE    1137
#define IDS_ADDR_CSV_SAVE_TITLE     1138
// The save and the open dialog of the print list share this filter.
#define IDS_ADDR_LIST_FILTER        2510
#define IDS_ADDR_LIST_LABEL         2112
#define IDS_ADDR_TAB_RECIPIENT      2640
#define IDS_ADDR_TAB_SENDER         2641
#define IDS_ADDR_TAB_SETTINGS       2642
#define IDS_ADDR_TAB_CSV            2643
// The block runs from 2645 to 2648.
#define IDS_ADDR_GROUP_FIRST        2645 // four groups
// The block runs from 2660 to 2671, so "none" is 2671. The next id, 2672, is already taken, so a
// thirteenth honorific cannot simply be appended.
#define IDS_ADDR_HONORIFIC_FIRST    2660 // twelve honorifics, the last "none"
#define IDS_ADDR_LABEL_TEL          2672
#define IDS_ADDR_LABEL_FAX          2673
#define IDS_ADDR_LABEL_MOBILE       2674
#define IDS_ADDR_LABEL_EMAIL        2675
// The arguments are the recipient and then the sender, both strings. The widths 26 and 18 equal
// the limits FormatPrintListLine passes to ListName, which keeps the columns aligned; change them
// together. The text must fit a 64-byte buffer.
#define IDS_ADDR_LIST_LINE          2676 // %-26s %-18s
#define IDS_ADDR_CSV_COLUMN         2677 // %d
// The block runs from 2680 to 2685.
#define IDS_ADDR_SORT_FIRST         2680 // six sort orders
#define IDS_ADDR_CSV_TITLE_NAME     2690 // name .. notes: 2690..2699
// Follows the name .. notes block without a gap, so that block cannot grow in place.
#define IDS_ADDR_CSV_TITLE_FURIGANA 2700
#define IDS_ADDR_BRUSH_FONT         2705
// The seven tips stand in the same order as the frame buttons 133..139, each 9028 higher: 133 goes
// with 9161, 139 with 9167.
#define IDS_ADDR_TIP_DATA           9161
#define IDS_ADDR_TIP_NEW_YEAR       9162
#define IDS_ADDR_TIP_POSTCARD       9163
#define IDS_ADDR_TIP_DELETE         9164
#define IDS_ADDR_TIP_DELETE_ALL     9165
#define IDS_ADDR_TIP_SAVE_LIST      9166
#define IDS_ADDR_TIP_LOAD_LIST      9167

// frame buttons of the address side
#define IDC_PC_ATENA_DATA      133
#define IDC_PC_ATENA_NEW_YEAR  134
#define IDC_PC_ATENA_POSTCARD  135
#define IDC_PC_ATENA_DELETE    136
#define IDC_PC_ATENA_CLEAR     137
#define IDC_PC_ATENA_SAVE_LIST 138
#define IDC_PC_ATENA_LOAD_LIST 139

// the address dialog and its pages
#define IDC_ATENA_TAB          14500
#define IDC_TO_NEXT            14501
#define IDC_TO_NEXT10          14502
#define IDC_TO_PREV            14503
#define IDC_TO_PREV10          14504
#define IDC_TO_NAME            14505
#define IDC_TO_POSTAL1         14506
#define IDC_TO_ADDRESS         14507
#define IDC_TO_TEL             14508
#define IDC_TO_MOBILE          14509
#define IDC_TO_EMAIL           14510
#define IDC_TO_NOTES           14511
// Not next to IDC_TO_POSTAL1 (14506), unlike the sender's pair 14550 and 14551, so "first plus
// one" works only for the sender.
#define IDC_TO_POSTAL2         14512
#define IDC_TO_GROUP           14513
#define IDC_TO_FAX             14514
#define IDC_TO_SORT            14515
#define IDC_TO_HONORIFIC       14516
#define IDC_TO_ADD             14519
#define IDC_TO_DELETE          14520
#define IDC_TO_COUNTER         14521
#define IDC_TO_FURIGANA        14524
#define IDC_ADDR_LOOKUP        14525
#define IDC_SELADDR_LIST       14526
#define IDC_FROM_PREV          14544
#define IDC_FROM_NEXT          14547
#define IDC_FROM_NAME          14549
#define IDC_FROM_POSTAL1       14550
#define IDC_FROM_POSTAL2       14551
#define IDC_FROM_ADDRESS       14552
#define IDC_FROM_TEL           14553
#define IDC_FROM_FAX           14554
#define IDC_FROM_MOBILE        14555
#define IDC_FROM_EMAIL         14556
#define IDC_FROM_NOTES         14557
#define IDC_FROM_ADD           14558
#define IDC_FROM_DELETE        14559
#define IDC_FROM_COUNTER       14561
#define IDC_FROM_FURIGANA      14562
#define IDC_SET_NAME_SAMPLE    14570
#define IDC_SET_NAME_FONT      14571
#define IDC_SET_ADDRESS_SAMPLE 14572
#define IDC_SET_ADDRESS_FONT   14573
#define IDC_SET_POSTAL_SAMPLE  14574
#define IDC_SET_POSTAL_FONT    14575
#define IDC_SET_TO_V           14576
#define IDC_SET_TO_H           14577
#define IDC_SET_FROM_V         14578
#define IDC_SET_FROM_H         14579
// Each scroll id is its field's id plus 4, in the same order: 14576 goes with 14580, 14579 with
// 14583.
#define IDC_SET_TO_V_SCROLL    14580
#define IDC_SET_TO_H_SCROLL    14581
#define IDC_SET_FROM_V_SCROLL  14582
#define IDC_SET_FROM_H_SCROLL  14583
#define IDC_CSV_EXPORT_TO      14590
#define IDC_CSV_IMPORT_TO      14592
#define IDC_CSV_IMPORT_FROM    14593
#define IDC_CSV_EXPORT_FROM    14594
// The choices take 14600..14608, and the search text follows at 14609, so a tenth choice would
// collide with it.
#define IDC_SEARCH_FIRST       14600 // nine field choices
#define IDC_ADDR_SEARCH_TEXT        14609
// Eighteen ids. The group, honorific and furigana ids below are the last three of this range, not
// additional ones.
#define IDC_IMPORT_COMBO_FIRST 14620 // 14620..14637
#define IDC_IMPORT_FURIGANA    14637
#define IDC_IMPORT_GROUP       14635
#define IDC_IMPORT_HONORIFIC   14636
#define IDC_IMPORT_LABEL       14640
#define IDC_IMPORT_LIST        14641
