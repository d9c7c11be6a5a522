// Dialogs and controls of the album window's frame, link and control-button commands.
#pragma once

// Ties the frame position, link and control-button dialogs to their templates, named by strings,
// and to their controls, named by numbers that the templates must match. The position dialog's two
// runs of four numbers must stay unbroken, since the edges between are reached by offset.
#define IDD_FRAME_POSITION       "FRAMEPOSDIALOG"
#define IDC_FRAMEPOS_PREVIEW     12240
#define IDC_FRAMEPOS_FRAME_LEFT  12241 // .. 12244: left, top, right, bottom
#define IDC_FRAMEPOS_TEXT_LEFT   12245 // .. 12248
#define IDC_FRAMEPOS_TEXT_BOTTOM 12248

#define IDD_CREATE_URL_LINK "CREATEURLLINKDIALOG"
#define IDC_URL_EDIT        13380

#define IDD_CREATE_CTRL_BUTTON   "CREATECTRLBTNDIALOG"
#define IDC_CTRL_OPEN_TEXT       12191
#define IDC_CTRL_PLAY_SOUND      13556
#define IDC_CTRL_DATE            13591
#define IDC_CTRL_JUMP            13630
#define IDC_CTRL_JUMP_PAGE       13631
#define IDC_CTRL_CATALOGUE_PRINT 13634
#define IDC_CTRL_ALBUM_PRINT     13635
#define IDC_CTRL_SLIDESHOW       13636
#define IDC_CTRL_VIEWER_OUTPUT   13637
#define IDC_CTRL_VIEWER_CD       13638
#define IDC_CTRL_HOME_PAGE       13639
#define IDC_CTRL_MAIL_ALBUM      13640
