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
// the bookshelf commands' confirmation texts
#define IDS_CONFIRM_FORCE_DELETE_ALBUMS 1848
#define IDS_CONFIRM_REMOVE_EMPTY_ALBUMS 1840
#define IDS_CONFIRM_SORT_ALBUMS         1853
#define IDS_CONFIRM_SORT_PICTURES       1824
#define IDS_CONFIRM_MOVE_DATA_OUTSIDE   1832
#define IDS_CONFIRM_TIDY_ALBUM          1844
#define IDS_CONFIRM_CONVERT_TO_JPEG     1816
#define IDS_CONFIRM_CONVERT_TO_GIF      1819
#define IDS_CONFIRM_CONVERT_TO_PNG      1814
#define IDS_CONFIRM_CONVERT_TO_J2K      1808
#define IDS_CONFIRM_CONVERT_TO_BMP      1821
#define IDS_CONFIRM_ALBUM_DATA_CD       1823
#define IDS_CONFIRM_SHELF_DATA_CD       1822
// the album window's window failure, shared with the picture windows
#define IDS_WINDOW_CREATE_FAILED 1605
// saving edited pictures and the image window's picture commands
#define IDS_PRINT_DATA_LOST         2014
#define IDS_EXIF_DATA_LOST          2015
#define IDS_SAVE_AS_BITMAP          2060
#define IDS_ALBUM_SAVE_FAILED       1639
#define IDS_SAVE_TEMPORARY_PICTURE  2019
#define IDS_SET_AS_WALLPAPER        1855
#define IDS_WALLPAPER_TOO_LARGE     2006
#define IDS_CLIPBOARD_OPEN_FAILED   1614
#define IDS_CLIPBOARD_TOO_LARGE     1726
#define IDS_VIEWER_CANNOT_SAVE      2991
#define IDS_LOCKED_CANNOT_SAVE      2992
#define IDS_RESIZE_TAKES_LONG       1806
#define IDS_NO_USABLE_PICTURE       1623
#define IDS_EDIT_CANNOT_BE_UNDONE   1852
#define IDS_TRANSPARENCY_TITLE      1059
#define IDS_WHICH_DATA_COPY         1081
#define IDS_WHICH_DATA_PASTE        1082
#define IDS_WHICH_DATA_DELETE       1083
#define IDS_SPREAD_COPY_FAILED      1633
#define IDS_SPREAD_PASTE_FAILED     1636
// damaged albums named in their messages (the album store)
#define IDS_DAMAGED_ALBUMS_HEADING  3901 // followed by the albums' names, one a line
#define IDS_ALBUM_INDEX_NOT_A_FILE  3902 // %s album
#define IDS_ALBUM_NAMES_OUTSIDE     3903 // %s album, %d items
// the album output commands
#define IDS_SCREEN_SAVER_MADE           1219
#define IDS_ALBUM_MAIL_SUBJECT          1534 // %s album title
#define IDS_ALBUM_MAIL_NOTE             1535 // %s address of the information page
#define IDS_DATA_CD_CONFIRM             1543 // %s size
#define IDS_SAVE_SCREEN_AS_WALLPAPER    2016
#define IDS_SAVE_SCREEN_TO_ALBUM        2017
#define IDS_END_IMAGE_LIST              2043
// the updater
#define IDS_ASK_FOR_UPDATER             2031
#define IDS_UPDATE_AFTER_RESTART        1269
#define IDS_PLUGIN_FAULTED              1699 // a plug-in faulted; its call ended
// album files, stored units, backups and whole-bookshelf files
#define IDS_ITEM_FILE_UNREADABLE   307
#define IDS_NOT_ALBUM_FILE         1621
#define IDS_ALBUM_FILE_READ_FAILED 1656
#define IDS_ALBUM_FILE_DAMAGED     2041
#define IDS_CONTINUE_PROCESSING    2042
#define IDS_ALBUM_FILE_UNSAFE      2929
#define IDS_BACKUP_CONFIRM         1428 // %d MB
#define IDS_FREE_SPACE_NEEDED      1407 // %c drive, %lu MB free, %lu MB needed
#define IDS_NOT_BACKUP_FILE        1700
#define IDS_BACKUP_DAMAGED         1701
#define IDS_BACKUP_WRITE_FAILED    1717
#define IDS_BACKUP_READ_FAILED     1644
#define IDS_RESTORE_DELETES_ALBUMS 1846
#define IDS_BACKUP_FILTER          2500
#define IDS_SHELF_FILE_CONFIRM     1530 // %d MB
#define IDS_SHELF_FILE_DAMAGED     1729
#define IDS_SHELF_FILE_WRITE_FAIL  1730
#define IDS_SHELF_FILE_READ_FAIL   1645
#define IDS_SHELF_FILE_NEW_SHELF   1236
#define IDS_SHELF_FILE_FILTER      2501
#define IDS_VIEWER_LOCKED_ALBUMS   1734
#define IDS_VIEWER_SPACE_NEEDED    1446 // %d MB
#define IDS_VIEWER_TARGET_NOT_EMPTY 2023
#define IDS_VIEWER_DONE            1203
#define IDS_SLIDE_SHOW_SET_DONE    1205
#define IDS_CD_WRITER_RUNNING      1757
#define IDS_VIEWER_PROGRAM_SPACE   1445 // %c temporary drive, %d MB there, %d MB elsewhere
#define IDS_VIEWER_STAGING_SPACE   1408 // %c drive, %lu MB free, %d MB needed
#define IDS_CD_SPACE_TWO_DRIVES    1447 // %c drive, %c drive, %d MB
#define IDS_CD_SPACE_ONE_DRIVE     1448 // %c drive, %d MB
#define IDS_ALBUM_FILE_FILTER      2502 // self-running first, album data second
#define IDS_PACKED_COVER_FILTER    2514
#define IDS_PACKED_COVER_SAVE_TITLE 1139
#define IDS_MIXED_PICTURE_SIZES    1747
#define IDS_BOOKEND_FILTER         2505
#define IDS_BOOKEND_SAVE_TITLE     1022
#define IDS_SHELF_FILE_SAVE_TITLE  1108
#define IDS_SHELF_FILE_OPEN_TITLE  1109
#define IDS_SHELF_FILE_PARTIAL     2930
// the album window's commands: confirmations, messages and the statistics report
#define IDS_DELETE_TEXT_CONFIRM          1804
#define IDS_DELETE_SOUND_CONFIRM         1805
#define IDS_CONVERT_TO_J2K_CONFIRM       1807
#define IDS_REMAKE_THUMBNAIL_CONFIRM     1811
#define IDS_CONVERT_TO_PNG_CONFIRM       1813
#define IDS_CONVERT_TO_JPEG_CONFIRM      1815
#define IDS_CONVERT_TO_GIF_CONFIRM       1817
#define IDS_CONVERT_TO_BMP_CONFIRM       1820
#define IDS_CAPTURE_AS_THUMBNAIL_CONFIRM 1825
#define IDS_CAPTURE_CLICK_WINDOW         1207
#define IDS_HEADING_ALIGN_LEFT           1085
#define IDS_HEADING_ALIGN_TOP            1086
// the date clip art's line; weekdays as long and short names from Sunday on, in that order
#define IDS_DATE_YEAR                    2400
#define IDS_DATE_MONTH                   2401
#define IDS_DATE_DAY                     2402
#define IDS_SUNDAY_LONG                  2403
#define IDS_SUNDAY_SHORT                 2404
#define IDS_MONDAY_LONG                  2405
#define IDS_MONDAY_SHORT                 2406
#define IDS_TUESDAY_LONG                 2407
#define IDS_TUESDAY_SHORT                2408
#define IDS_WEDNESDAY_LONG               2409
#define IDS_WEDNESDAY_SHORT              2410
#define IDS_THURSDAY_LONG                2411
#define IDS_THURSDAY_SHORT               2412
#define IDS_FRIDAY_LONG                  2413
#define IDS_FRIDAY_SHORT                 2414
#define IDS_SATURDAY_LONG                2415
#define IDS_SATURDAY_SHORT               2416
#define IDS_WEATHER_FINE                 2495
#define IDS_WEATHER_CLOUDY               2496
#define IDS_WEATHER_RAIN                 2497
#define IDS_WEATHER_SNOW                 2498
#define IDS_THUMBNAIL_FROM_FILE_CONFIRM  1826
#define IDS_MOVE_DATA_IN                 1833
#define IDS_MOVE_DATA_IN_LINKED          1834
#define IDS_DISCARD_BOOKMARKS_CONFIRM    1836
#define IDS_RESIZE_CONFIRM               1837
#define IDS_RESIZE_ALL_CONFIRM           1838
#define IDS_LAYOUT_LOCK_ON               1849
#define IDS_LAYOUT_LOCK_OFF              1850
#define IDS_AUTO_CORRECT_CONFIRM         1858
#define IDS_AUTO_CORRECT_ALL_CONFIRM     1859
#define IDS_CLEAR_ALBUM                  1424 // %s album title
#define IDS_CLEAR_ALBUM_AND_ORIGINALS    1456 // %s album title
#define IDS_DELETE_ALL_TEXTS_CONFIRM     1440 // %s album title
#define IDS_DELETE_ALL_SOUNDS_CONFIRM    1441 // %s album title
#define IDS_RECOMPRESS_JPEG              2049
#define IDS_RECOMPRESS_J2K               2050
#define IDS_NOT_FOR_EMPTY_FRAME          1655
#define IDS_DRAW_TWO_LINES               1244
#define IDS_STATS_PAGES                  1551 // pages, frames
#define IDS_STATS_TITLE                  1552
#define IDS_STATS_FOLDER                 1553
#define IDS_STATS_PASSWORD               1554
#define IDS_STATS_LINK_FOLDER            1555
#define IDS_STATS_PAGES_LINE             1557
#define IDS_STATS_FRAMES                 1558
#define IDS_STATS_PICTURES               1559
#define IDS_STATS_PICTURE_TOTAL          1560
#define IDS_STATS_PICTURE_LARGEST        1561
#define IDS_STATS_PICTURE_SMALLEST       1562
#define IDS_STATS_TEXTS                  1563
#define IDS_STATS_TEXT_TOTAL             1564
#define IDS_STATS_TEXT_LARGEST           1565
#define IDS_STATS_TEXT_SMALLEST          1566
#define IDS_STATS_SOUNDS                 1567
#define IDS_STATS_SOUND_TOTAL            1568
#define IDS_STATS_SOUND_LARGEST          1569
#define IDS_STATS_SOUND_SMALLEST         1570
#define IDS_STATS_DATA_TOTAL             1571
#define IDS_STATS_INDEX                  1572
#define IDS_STATS_ALBUM_TOTAL            1573
#define IDS_STATS_LAYOUT                 1574
#define IDS_STATS_COVERS                 1575
#define IDS_STATS_TUNES                  1576
#define IDS_STATS_MUSIC                  1577
#define IDS_STATS_SET                    2492
#define IDS_STATS_NOT_SET                2493
#define IDS_CHANGE_ALL_PAGE_LAYOUTS      2008
// the open and save dialogs
#define IDS_OVERWRITE_QUESTION  1419 // %s path
#define IDS_FOLDER_NOT_WRITABLE 1608
#define IDS_DATA_FOLDER_FILE    1601
// the question before a window of changes closes (the shelf, the print centre)
#define IDS_ASK_QUIT 2039
// the frame settings dialog
#define IDS_FRAME_INFO_CAPTION  1142
#define IDS_FRAME_TAB_PICTURE   2455
#define IDS_FRAME_TAB_TEXT      2456
#define IDS_FRAME_TAB_NAME      2457
#define IDS_FRAME_TAB_INFO      2458
#define IDS_MASK_BLACK          2520
#define IDS_MASK_WHITE          2521
#define IDS_MASK_MOSAIC_LARGE   2522
#define IDS_MASK_MOSAIC_SMALL   2523
#define IDS_MASK_BLUR           2524
#define IDS_MASK_EMBOSS         2525
#define IDS_MASK_DIFFUSE        2526
#define IDS_MASK_WAVE           2527
// album maintenance and search: sorting, page count, splitting and combining, clearing,
// duplicating, scrapbooks, the search dialogs
#define IDS_CLOSE_ALL_ALBUMS_FIRST     2047
#define IDS_SORT_FAILED                1749
#define IDS_FRAME_LIMIT_EXCEEDED       1694
#define IDS_TWO_PAGE_ALBUM             1247
#define IDS_SPLIT_ALBUM_TEXT           1411
#define IDS_COMBINE_ALBUM_TEXT         1412
#define IDS_COMBINE_ALBUM_ENTRY        1429
#define IDS_PAGE_COUNT_VALUE           2476
#define IDS_COMBINE_QUESTION           2038
#define IDS_COMBINE_LOCKED             1705
#define IDS_COMBINE_LINK_FOLDER        1714
#define IDS_SCRAPBOOK_TITLE            2541
#define IDS_NOTHING_FOUND              1214
#define IDS_NO_SAME_PICTURES           1215
#define IDS_SEARCH_RESULT_TITLE        1416
#define IDS_SEARCH_RESULT_ALBUM        1004
#define IDS_NOT_SCRAPBOOK_FILE         1698
#define IDS_SCRAP_INTO_EMPTY_FRAMES    2009
#define IDS_STOP_RENAMING              2036
#define IDS_BAD_FILE_NAME_PREFIX       1451
// the album settings' picture cover tab
#define IDS_PICTURE_FILES_FILTER       2508
#define IDS_LOAD_PICTURE_FILE_TITLE    1002
#define IDS_COVER_DROP_NEEDS_USER_TYPE 1246
#define IDS_COVER_RATIO_FRONT          2058
#define IDS_COVER_RATIO_SPINE          2059

// Mail sending and the address book
#define IDS_MAIL_SENT                 1239
#define IDS_MAIL_SEND_ERROR           1405 // %d error code
#define IDS_MAIL_NO_SENDER            1738
#define IDS_MAIL_NO_TO                1739
#define IDS_MAIL_NO_SERVER            1740
#define IDS_MAIL_ONLINE_ALBUM_TITLE   1116
#define IDS_MAIL_ONLINE_ALBUM_TO      1117
#define IDS_ONLINE_ALBUM_INFO         1537 // %d pictures, %s size
#define IDS_CSV_FILE_FILTER           2506
#define IDS_CSV_OPEN_TITLE            1023
#define IDS_DELIVERY_TOO_LARGE        1433 // %d megabytes
#define IDS_DELIVERY_HINT             1585 // %d addresses at most
#define IDS_DELIVERY_TOO_MANY         1583 // %d given, %d at most
#define IDS_DELIVERY_NO_ADDRESS       1272
// the explorer
#define IDS_EXPLORER_SHELF          1019
#define IDS_EXPLORER_ALBUM          1020
#define IDS_EXPLORER_PICTURE        1021
#define IDS_CONFIRM_DELETE_SHELF    1536 // %s shelf name
#define IDS_CONFIRM_DELETE_FOLDER   1545 // %s folder
#define IDS_PICTURE_FACTS_COLOURS   1581 // %s name, %d width, %d height, %d colours, %s size
#define IDS_PICTURE_FACTS           1582 // %s name, %d width, %d height, %s size
#define IDS_DELETE_FAILED           1764
#define IDS_CONFIRM_DELETE_FILE     1800
#define IDS_CONFIRM_BREAKS_LAYOUT   1828
#define IDS_FLOPPY_35               2485
#define IDS_FLOPPY_525              2486
#define IDS_FLOPPY_8                2487
#define IDS_REMOVABLE_DISK          2488
#define IDS_MY_COMPUTER             2489
#define IDS_MY_NETWORK              2490
#define IDS_ENTIRE_NETWORK          2491
// the image effects, automatic correction and the quality dialogs
#define IDS_EFFECT_PICK_COLOUR          1226
#define IDS_EFFECT_NOW_TRANSPARENT_GIF  1229
#define IDS_EFFECT_NOW_TRANSPARENT_PNG  1230
#define IDS_EFFECT_FULL_COLOUR_ONLY     1235
#define IDS_ASK_RESIZE_PICTURE          1404 // %d x %d: the effects and the mail dialog
#define IDS_EFFECT_NO_COLOUR_COUNT      1751
#define IDS_EFFECT_TITLE_FIRST          3460 // + kind: the dialog caption of each effect
#define IDS_EFFECT_NOISE_ALL            3495
#define IDS_EFFECT_NOISE_RED            3496
#define IDS_EFFECT_NOISE_GREEN          3497
#define IDS_EFFECT_NOISE_BLUE           3498
#define IDS_AUTOCORRECT_TOO_ELONGATED   1627
#define IDS_AUTOCORRECT_TOO_SMALL       1628
#define IDS_AUTOCORRECT_NOT_FULL_COLOUR 1812 // %s path
#define IDS_AUTOCORRECT_KIT_FAILED      3499 // %d the kit's code
#define IDS_ADVANCED_OPEN               2709
#define IDS_ADVANCED_CLOSED             2708
#define IDS_QUALITY_TITLE_JPEG          1014
#define IDS_QUALITY_TITLE_J2K           1015
#define IDS_QUALITY_TITLE_ALBUM         1017
#define IDS_QUALITY_PROMPT_JPEG0        1071 // +2 per context
#define IDS_QUALITY_PROMPT_J2K0         1072
#define IDS_QUALITY_PROMPT_ALBUM_J2K    1079
#define IDS_QUALITY_PROMPT_ALBUM_JPEG   1080
#define IDS_QUALITY_SIZE_BEFORE         1401 // %s %s
#define IDS_QUALITY_SIZE_AFTER          1402 // %s
#define IDS_QUALITY_RATIO               1403 // %3.1f
#define IDS_QUALITY_SCALE_J2K           3494
#define IDS_QUALITY_ALBUM_BEFORE        1430 // %s
#define IDS_QUALITY_ALBUM_AFTER         1431 // %s
#define IDS_EXPORT_RENAMED              1415 // %s wanted name, %s given name
#define IDS_EXPORT_RENAME_NOTICE        1455
#define IDS_IMGINFO_TAB_GENERAL         2190 // .. 2194 the five tabs
#define IDS_IMGINFO_TAB_TIFF            2191
#define IDS_IMGINFO_TAB_EXIF0           2192
#define IDS_IMGINFO_TAB_EXIF1           2193
#define IDS_IMGINFO_TAB_EXIF2           2194
#define IDS_IMGINFO_LABEL               2706 // 【%s】
#define IDS_IMGINFO_HEAD                3493 // <<%s>>
#define IDS_INFO_REPLACES_TEXT          2045
#define IDS_INFO_REPLACES_ALL_TEXTS     2046
#define IDS_SAVE_FILTER_VIEWER          2511
#define IDS_SAVE_FILTER_ALL             2512
#define IDS_SAVE_FILTER_ANIMATED        2513
#define IDS_LOCKED_ALBUM_NOT_CONVERTED  1727
// adding pictures: files, folders, drives, cards, scanners and command-file jobs
#define IDS_SEARCH_DRIVE_QUESTION 2025
#define IDS_SEARCH_CARDS_CONFIRM  1856
#define IDS_NO_CARD_FOUND         1245
#define IDS_NO_TWAIN_DEVICE       1261
#define IDS_NO_ALBUM_ON_SHELF     1270
#define IDS_ALBUM_MAKE_FAILED     1754
#define IDS_ALBUM_ADD_FILE_FAILED 1538
#define IDS_JOIN_HEIGHT           1104
#define IDS_JOIN_WIDTH            1105
// balloon tip texts
#define IDS_TIP_OPEN_ALBUM          9000
#define IDS_TIP_CLOSE_ALBUM         9001
#define IDS_TIP_DROP_PICTURE        9002
#define IDS_TIP_PLAY_SOUND          9003
#define IDS_TIP_RECORD_SOUND        9004
#define IDS_TIP_EDIT_MEMO           9005
#define IDS_TIP_TURN_PAGE           9006
#define IDS_TIP_SCROLL_SHELF        9007
#define IDS_TIP_SIZE_SHELF          9008
#define IDS_TIP_MOVE_SHELF          9009
#define IDS_TIP_MINIMIZE_SHELF      9010
#define IDS_TIP_QUIT_PROGRAM        9011
#define IDS_TIP_MOVE_ALBUM          9013
#define IDS_TIP_END_FULL_SCREEN     9014
#define IDS_TIP_CHOOSE_SHELF        9015
#define IDS_TIP_EDIT_TEXT           9017
#define IDS_TIP_SETTINGS            9018
#define IDS_TIP_LAYOUT_LOCKED       9019
#define IDS_TIP_LAYOUT_FREE         9020
#define IDS_TIP_MINIMIZE_ALBUM      9021
#define IDS_TIP_CLOSE_ALBUM_WINDOW  9022
#define IDS_TIP_SYSTEM_MENU         9023
#define IDS_TIP_ALBUM_SETTINGS      9024
#define IDS_TIP_CARD_VIEW           9025
#define IDS_TIP_TO_BACK_COVER       9026
#define IDS_TIP_TO_FRONT_COVER      9027
#define IDS_TIP_SIZE_ALBUM          9028
#define IDS_TIP_SIZE_TEXT_BOX       9029
#define IDS_TIP_SIZE_FRAME          9030
#define IDS_TIP_ROTATE_FRAME        9031
#define IDS_TIP_NEWS                9032
#define IDS_TIP_BOOKEND_PAGE        1533
