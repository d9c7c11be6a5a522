// Dialog and control ids of the picture editing dialogs.
#pragma once
// SAVECHANGEDIALOG, SAVECHANGEDIALOG2: what to do with a changed picture
#define IDC_SAVE_INTO_SOURCE      13463
#define IDC_SAVE_AS_ALBUM_PICTURE 13464
#define IDC_SAVE_AS_FILE          13465
// SETFILTERPARAMDIALOG: one value on a scroll bar, here an overlay's transparency
#define IDC_FILTER_SCROLL  10390
#define IDC_FILTER_VALUE   10410
#define IDC_FILTER_MIN     10420
#define IDC_FILTER_MAX     10430
#define IDC_FILTER_PREVIEW 10440
