// Dialog and control ids of the picture windows' dialogs.
#pragma once
// INPUTCLIPTEXTDIALOG: typed text pasted on the picture
#define IDC_CLIP_TEXT      12191
#define IDC_CLIP_ALIGN     12192
#define IDC_CLIP_FONT_NAME 12193
#define IDC_CLIP_ROTATION  12196
#define IDC_CLIP_FONT      12225
