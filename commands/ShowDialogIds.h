// Controls of the play-album and stack-photo shows' settings dialogs.
#pragma once
#define IDC_SHOW_INTERVAL   13801
#define IDC_SHOW_LOOP       13802
#define IDC_SHOW_SIZE_SMALL 13803 // the four size radios follow in order
#define IDC_SHOW_SIZE_FIT   13806
#define IDC_SHOW_SAVEIMG    13807
#define IDC_SHOW_WALLPAPER  13808
