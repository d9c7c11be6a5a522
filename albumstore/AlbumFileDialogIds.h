// Ids of the album file export dialog; included by AlbumFileDialog.rc and the code.
#pragma once

#define IDD_ALBUM_FILE_EXPORT "ALBUMFILEDIALOG1"
#define IDC_ABMFILE_CHANGE_PATH   10900 // button: the save dialog
#define IDC_ABMFILE_PASSWORD      11241
#define IDC_ABMFILE_CONFIRM       11242
#define IDC_ABMFILE_PATH          11244 // read-only edit
#define IDC_ABMFILE_LOCK          11245 // check box: set a password
#define IDC_ABMFILE_PASSWORD_TEXT 11246
#define IDC_ABMFILE_CONFIRM_TEXT  11247
#define IDC_ABMFILE_SELF_RUNNING  11252
#define IDC_ABMFILE_DATA          11253
