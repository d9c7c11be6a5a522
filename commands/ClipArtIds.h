// Ids of the clip-art catalogue dialog; included by ClipArt.rc and the code.
#pragma once

#define IDD_CLIP_ART_LIST "CLIPARTLISTDLG"

#define IDC_CLIP_ART_CATEGORIES 10262
#define IDC_CLIP_ART_CATALOGUE  10263
