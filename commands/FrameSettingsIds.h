// Controls of the frame settings dialog and its four pages.
#pragma once

#define IDC_FRAME_TABS             14690
#define IDC_FRAME_APPLY_ALL        13275
// picture page
#define IDC_FRAME_SINGLE_CLICK     13320
#define IDC_FRAME_PLAY_MOVIE       13324
#define IDC_FRAME_SHOW_WEB         13325
#define IDC_FRAME_PLAY_ANIM_JPEG   13327
#define IDC_FRAME_THUMB_SHADOW           13332
#define IDC_FRAME_WHITE_BORDER     13333
#define IDC_FRAME_WEB_NOTE         13334
#define IDC_FRAME_MASK_KIND        13615
#define IDC_FRAME_MASK             13616
// text page
#define IDC_FRAME_TEXT_BACK        13606
#define IDC_FRAME_SHOW_TEXT        13607
#define IDC_FRAME_TEXT_FONT        13608
#define IDC_FRAME_TEXT_ZOOMS       13609
#define IDC_FRAME_TEXT_VERTICAL    13618
#define IDC_FRAME_MEMO             13620
// name and information pages
#define IDC_FRAME_FILE_NAME        10940
#define IDC_FRAME_INFO_TEXT        13160
