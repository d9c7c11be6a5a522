// OnlineStringIds.h - string-table ids of VxClient.dll. A failure code is also the id of its text.
#pragma once

// Numbers the texts that LoadOnlineString fetches, so each value must match its entry in the
// string table.
#define IDS_CAPTION_QUESTION        50
#define IDS_CAPTION_INFORMATION     51
#define IDS_CAPTION_WARNING         52
#define IDS_CAPTION_ERROR           53
#define IDS_ASK_CANCEL_DOWNLOAD     100
#define IDS_DOWNLOADING             102
#define IDS_SEARCHING_UPDATER       103
#define IDS_PROGRESS_HINT           104
#define IDS_NO_UPDATE_NEEDED        105
#define IDS_ASK_UPDATE              106
#define IDS_ASK_CONNECT_UPDATE      131
#define IDS_CONNECT_FAILED_UPDATE   132
// Shown in the comment box when there is no item to read.
#define IDS_NO_NEWS                 200
// Appended to an item's kind, unless the kind is empty.
#define IDS_NEWS_KIND_SUFFIX        250
#define IDS_ALBUM_KEPT              600
#define IDS_ASK_CONNECT_DELIVERY    631
#define IDS_CONNECT_FAILED_DELIVERY 632
#define IDS_SENDING_ALBUM           650
#define IDS_ASK_CANCEL_UPLOAD       651
#define IDS_UNKNOWN_ERROR           1000
