// OnlineDialogIds.h - dialog templates and control ids of VxClient.dll.
#pragma once

#define IDD_CONNECTING 1014
#define IDD_NEWS       1015

#define IDC_CONNECTING_TEXT 1013
#define IDC_NEWS_DETAILS    1061
#define IDC_NEWS_COMMENT    1081
#define IDC_NEWS_KIND       1084
#define IDC_NEWS_NEXT       1085
#define IDC_NEWS_PREVIOUS   1086
#define IDC_NEWS_DATE       1089
#define IDC_NEWS_COUNTER    1097

// Sent to the news dialog by a contents pane: wParam is the address text.
#define UM_NEWS_OPEN_URL  (WM_USER + 100)
#define UM_NEWS_FETCH_URL (WM_USER + 101)
