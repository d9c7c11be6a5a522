// Ids of the beginner wizard: its texts, its buttons and controls; included by WizardStrings.rc and the code.
#pragma once

// Texts
#define IDS_NO_CD_WRITER         1267
#define IDS_ASK_CLEAR_COVER_EDIT 2011
#define IDS_WIZ_FUNCTION_FIRST   3210 // 3210..3222, one per function
#define IDS_WIZ_SOURCE_FIRST     3230 // 3230..3238, one per source code
#define IDS_WIZ_SHEET_FIRST      3250 // 3250..3257
#define IDS_WIZ_YES              3260
#define IDS_WIZ_NO               3261
#define IDS_WIZ_TURN_LEFT        3262
#define IDS_WIZ_TURN_RIGHT       3263
#define IDS_WIZ_ASK_EDIT_COVER   3264
#define IDS_WIZ_ASK_SPINE_NAME   3265
#define IDS_WIZ_ASK_FRONT_NAME   3266
#define IDS_WIZ_ASK_SPINE_THUMB  3267
#define IDS_WIZ_TURNING          3268
#define IDS_WIZ_TITLE_FUNCTION   3300
#define IDS_WIZ_TEXT_FUNCTION    3301
#define IDS_WIZ_TITLE_SOURCE     3302
#define IDS_WIZ_TEXT_SOURCE      3303
#define IDS_WIZ_TITLE_PICTURES   3306
#define IDS_WIZ_TEXT_PICTURES    3307
#define IDS_WIZ_TEXT_ONE_PICTURE 3308
#define IDS_WIZ_TITLE_SHEET      3311
#define IDS_WIZ_TEXT_SHEET       3312
#define IDS_WIZ_TITLE_LAYOUT     3313
#define IDS_WIZ_TEXT_LAYOUT      3314
#define IDS_WIZ_TITLE_COVER      3315
#define IDS_WIZ_TEXT_COVER       3316
#define IDS_WIZ_TITLE_NAME       3317
#define IDS_WIZ_TEXT_NAME        3318
#define IDS_WIZ_TITLE_EDIT_COVER 3320
#define IDS_WIZ_TITLE_COVER_MODE 3321
#define IDS_WIZ_LABEL_FRONT      3330
#define IDS_WIZ_LABEL_BACK       3331
#define IDS_WIZ_LABEL_SPINE      3332
#define IDS_WIZ_TIP_PREVIOUS     9180
#define IDS_WIZ_TIP_NEXT         9181
#define IDS_WIZ_TIP_ADD_PICTURE  9182
#define IDS_WIZ_TIP_ADD_TEXT     9183

// Buttons and controls of the frame
#define IDC_WIZ_CLOSE        100
#define IDC_WIZ_PREVIOUS     101
#define IDC_WIZ_NEXT         102
#define IDC_WIZ_CLEAR_CHOICE 103
#define IDC_WIZ_SELECT_ALL   104
#define IDC_WIZ_ADD_PICTURE  105
#define IDC_WIZ_ADD_TEXT     106
#define IDC_WIZ_OK           107
#define IDC_WIZ_CANCEL       108
#define IDC_WIZ_EDIT_YES     150
#define IDC_WIZ_EDIT_NO      151
#define IDC_WIZ_NAME         200
#define IDC_WIZ_ROW_FIRST    201 // 201..208: two radio buttons per name-page row
#define IDC_WIZ_LAYOUT_GROUP 500

// Cover editor menu commands of its own (the others are the print centre's page-view commands)
#define IDM_CV_SHADOW_ON    20938
#define IDM_CV_SHADOW_OFF   20939
#define IDM_CV_BORDER_ON    20940
#define IDM_CV_BORDER_OFF   20941
#define IDM_CV_TRASH_SHOW   20942
#define IDM_CV_TRASH_HIDE   20943
#define IDM_CV_CHOOSE_COVER 20944
