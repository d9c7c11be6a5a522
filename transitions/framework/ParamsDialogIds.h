// Control ids of the parameter dialogs. What 1001..1017 hold differs by plug-in: the wait box is
// 1001 or 1004, and the same numbers serve as edits, option buttons and boxes.
#pragma once

#define IDC_WAIT_SLIDER 1000
#define IDC_ITEM_1001   1001
#define IDC_ITEM_1002   1002
#define IDC_ITEM_1003   1003
#define IDC_ITEM_1004   1004
#define IDC_ITEM_1005   1005
#define IDC_ITEM_1006   1006
#define IDC_ITEM_1007   1007
#define IDC_ITEM_1008   1008
#define IDC_ITEM_1009   1009
#define IDC_ITEM_1010   1010
#define IDC_ITEM_1011   1011
#define IDC_ITEM_1012   1012
#define IDC_ITEM_1013   1013
#define IDC_ITEM_1014   1014
#define IDC_ITEM_1015   1015
#define IDC_ITEM_1016   1016
#define IDC_ITEM_1017   1017
#define IDC_STATIC      -1

#define IDS_WAIT_FORMAT 100 // "ウェイト：%d"
#define IDS_DROP_FORMAT 101 // "雨粒の大きさ：%d"
#define IDS_RECT_FORMAT 102 // "矩形の大きさ (横：1～%d、縦：1～%d)"
