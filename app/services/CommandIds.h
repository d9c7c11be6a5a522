// Command ids of the menus, the accelerators and command files (the .rc files and the code include this).
#pragma once

#define IDM_COPY_ALBUM         20011
#define IDM_PASTE_ALBUM        20012
#define IDM_PICTURE_SETTINGS   20034
#define IDM_WALLPAPER          20035
#define IDM_NEW_ALBUM          20076
#define IDM_SAVE_ALBUM_FILE    20081
#define IDM_FORCE_DELETE_ALBUM 20085
#define IDM_PROGRAM_SETTINGS   20094
#define IDM_SLIDESHOW          20110
#define IDM_PRINT_CATALOGUE    20114
#define IDM_SAVE_BACKUP        20300
// help and web commands
#define IDM_HOME_PAGE             20318
#define IDM_HELP_INDEX            20319 // also F1
#define IDM_ABOUT                 20320
#define IDM_VERSION               20321
#define IDM_MENU_SHEET_HELP       20338
#define IDM_PLUGIN_HELP           20700
#define IDM_EXPORT_VIEWER_PROGRAM 20490
#define IDM_CUT                   20501
#define IDM_COPY                  20502
#define IDM_PASTE                 20503
#define IDM_CTRL_DOWN             20504
#define IDM_SHIFT_DOWN            20505
#define IDM_CTRL_UP               20506
#define IDM_SHIFT_UP              20507
#define IDM_EXPORT_HOME_PAGE      20515
// nudging the focus item's frame
#define IDM_NUDGE_FRAME_RIGHT   20555
#define IDM_NUDGE_FRAME_LEFT    20556
#define IDM_NUDGE_FRAME_DOWN    20557
#define IDM_NUDGE_FRAME_UP      20558
#define IDM_GROW_FRAME          20590
#define IDM_SHRINK_FRAME        20591
#define IDM_PRINT_POSTCARDS     20603
#define IDM_MAIL_PICTURE        20604
#define IDM_PRINT_CALENDAR      20606
#define IDM_MAKE_ALBUM_OF_FILES 20685
#define IDM_MAIL_MOBILE_I_MODE  20701
#define IDM_MAIL_MOBILE_J_PHONE 20702
#define IDM_MAIL_MOBILE_H       20703
#define IDM_MAIL_MOBILE_EZWEB   20704
#define IDM_ADD_FILES_TO_ALBUM  20706
#define IDM_ASK_ALBUM_FOR_FILES 20707
// the album window's title buttons (their control ids)
#define IDC_ALBUM_SETTINGS_BUTTON 10810
#define IDC_ALBUM_CLOSE_BUTTON    10811
#define IDC_ALBUM_MINIMIZE_BUTTON 10812
#define IDC_ALBUM_LOCK_BUTTON     10813
#define IDC_ALBUM_CARDVIEW_BUTTON 10814
// ranges
#define IDM_PLUGIN_FIRST             15000 // plug-in commands change from run to run
#define IDM_PLUGIN_LAST              19999
#define IDM_VIEWER_PROGRAM_FIRST     21000 // outside tool n is IDM_VIEWER_PROGRAM_FIRST + n
#define IDM_MOBILE_DESTINATION_FIRST 21500 // mobile destination n
