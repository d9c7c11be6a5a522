// Ids of the disc-name dialog; included by AlbumStore.rc and the code.
#pragma once

#define IDD_MEDIUM_NAME   "MEDIANAMEDIALOG"
#define IDC_MEDIUM_NAME   10452 // edit: the disc's name
#define IDC_MEDIUM_PROMPT 10453 // static: which drive
