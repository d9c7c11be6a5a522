// The password page of the album settings dialog (ABMSETTINGTAB_PW) over AlbumSettingsWork.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The workspace's password state from the album (its items loaded).
void PrepareAlbumPasswordChoice(AlbumRecord* album);
void InitAlbumPasswordPage(HWND page);
void OnAlbumPasswordPageCommand(HWND page, int id, int code);
void StoreAlbumPasswordPage(HWND page);
// The dialog's OK: 0 accepted, else the id of the message that refuses the choice.
int CheckAlbumPasswordChoice(void);
// Sets, keeps or removes the password and the picture lock as chosen; the typed texts are wiped.
void ApplyAlbumPasswordChoice(HWND owner, AlbumRecord* album);
// At the dialog's end, also after Cancel: the typed texts are wiped.
void ForgetAlbumPasswordChoice(void);
