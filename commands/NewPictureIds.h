// Ids of the plain-picture and join dialogs; included by NewPictures.rc and the code.
#pragma once

#define IDD_PLAIN_PICTURE "CREATEPLANEIMAGEDIALOG"
#define IDD_JOIN_PICTURES "CONNCTIMAGEDIALOG"

#define IDC_PLAIN_SAMPLE 10520
#define IDC_PLAIN_COLOUR 10527
#define IDC_PLAIN_WIDTH  10910
#define IDC_PLAIN_HEIGHT 10920

#define IDC_JOIN_SIDE_BY_SIDE 13276
#define IDC_JOIN_SIZE_LABEL   13277
#define IDC_JOIN_SIZE         13278
#define IDC_JOIN_ONE_ABOVE    13279
