// String-table ids of the program's messages and texts (the .rc files and the code include this).
// Menu texts share the ids of their commands (CommandIds.h).
#pragma once

#define IDS_PROGRAM_NAME                1000 // the program title's prefix
#define IDS_COPYRIGHT_LABEL             1120
#define IDS_OTHER_USER_RUNNING          1201
#define IDS_COPYRIGHT_TEXT              1204
#define IDS_FIRST_START_TIPS            1209
#define IDS_OLD_MEDIA_PLAYER            1224
#define IDS_FREE_TEXT_HAS_NEWLINE       1243
#define IDS_NO_DIRECTX8                 1271 // the 3D page turn cannot run
#define IDS_FREE_TEXT_TOO_LONG          1253
#define IDS_LOW_DISK_SPACE              1406 // %c drive, %lu MB
#define IDS_TEMP_FOLDER_LARGE           1410 // %s folder, %3.1f MB, %d MB
#define IDS_FILE_CREATE_FAILED          1437 // %s path
#define IDS_LOCAL_HTML_NEEDS_FOLDER     1254
#define IDS_LAST_FRAME_UNDELETABLE      1225
#define IDS_TOO_MANY_BOOKMARKS          1438 // %d slots
#define IDS_LINK_FOLDER_MISSING         1454 // %s folder
#define IDS_IMPORT_FAILED_GO_ON         1547 // %s path
#define IDS_IMPORT_FAILED               1548 // %s path
#define IDS_TIMER_CREATE_FAILED         1610
#define IDS_FILE_NAME_TOO_LONG          1617
#define IDS_DROP_ON_THUMBNAIL           1618
#define IDS_RENAME_FAILED               1657
#define IDS_OVERWRITE_SOUND             2003
#define IDS_OVERWRITE_MEMO              2004
#define IDS_ADD_SOUND_TO_BGM            2010
#define IDS_NOT_WAVE_RECORD_AGAIN       1453 // %s sound path
#define IDS_OUT_OF_MEMORY               1602
#define IDS_DELETE_PICTURE              1801
#define IDS_DELETE_PICTURE_LINK_FOLDER  1802
#define IDS_DELETE_PICTURE_AND_ORIGINAL 1803
#define IDS_FILE_WRITE_FAILED           1609
#define IDS_DRIVE_WRITE_PROTECTED       1713
#define IDS_RESTRICTED_USER_DESIGN      1622
#define IDS_TOO_MANY_BGM                1630
#define IDS_RESOURCE_LOAD_FAILED        1641
#define IDS_BAD_ENVIRONMENT             1646
#define IDS_FILE_COPY_FAILED            1649
#define IDS_PAGE_COUNT_FAILED           1658
#define IDS_FILE_READ_FAILED            1659
#define IDS_ALBUM_FOLDER_MOVE_FAILED    1661
#define IDS_NO_BROWSER_FOR_HELP         1703
#define IDS_NO_BROWSER                  1704
#define IDS_NETWORK_DRIVE_UNMAPPED      1706
#define IDS_TOO_FEW_COLOURS             1723
#define IDS_ROOT_FOLDER                 1725
#define IDS_BUSY                        1752
#define IDS_FEWER_PAGES_KEEP_LINKED     1835
#define IDS_APPLY_LAYOUT_TO_FOLLOWING   1843
#define IDS_FEWER_PAGES_DELETE_LINKED   1847
#define IDS_SAVE_PAGE_PATTERN           2005
#define IDS_REALLY_DELETE               2020
#define IDS_REALLY_RUN                  2024
#define IDS_COPY_MASTER_TEXT            2029
#define IDS_APPEND_MASTER_TEXT          2030
#define IDS_SCROLL_MOUSE_FOUND          2048
#define IDS_SMALL_SCREEN                2055
#define IDS_UNNAMED_SHELF               2480
#define IDS_TRASH_ALBUM_TITLE           2481
// removable discs and link folders of album items
#define IDS_NAME_THE_DISC      1529 // %c drive letter
#define IDS_UNNAMED_MEDIUM     2470
#define IDS_INSERT_THE_DISC    1449 // %s path, %s disc name, %c drive letter
#define IDS_LINKED_COPY_FAILED 1640 // %s source, %s target
#define IDS_LINKED_DUPLICATES  2026
#define IDS_SAVE_DATA_THERE    1444 // %s folder
#define IDS_NO_SPACE_TO_SAVE   1620
// album password and locked pictures
#define IDS_ENTER_PASSWORD         1426
#define IDS_PASSWORD_MISSING       1647
#define IDS_PASSWORD_CONFIRM_WRONG 1666
// adopting stray files of an album folder
#define IDS_FILE_NAME_PICTURE_FONT 311
#define IDS_STRAY_FILES_SET_ASIDE  1690
// the album window's title: on a cover, and on a spread (also the window text)
#define IDS_ALBUM_TITLE_COVER  2536 // title, pages, zoom
#define IDS_ALBUM_TITLE_SPREAD 2538 // title, page, page + 1, pages, zoom
// the album title strip's line about the focus item
#define IDS_ITEM_INFO_PICTURE    1113 // width, height, size text
#define IDS_ITEM_INFO_UNREADABLE 1102
#define IDS_ITEM_INFO_LOCKED     1103
#define IDS_ITEM_INFO_MASKED     1126
