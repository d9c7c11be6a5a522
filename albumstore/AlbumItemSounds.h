// Sounds and memos of items: files beside the picture, mirrored by frame flags 0 and 1, and the
// master text copied into the memos of an album.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

enum { EMPTY_WAV_SIZE = 58 };
extern const uint8_t EmptyWavBytes[EMPTY_WAV_SIZE]; // a recording of no samples

int ItemHasSound(AlbumRecord* album, int i);                                 // brings frame flag 0 up to date
int ItemHasMemo(AlbumRecord* album, int i);                                  // brings frame flag 1 up to date
int SetItemSound(HWND owner, AlbumRecord* album, int i, const char* source); // null: the empty WAV
int SetItemMemo(HWND owner, AlbumRecord* album, int i, const char* source);  // null: an empty memo
int CreateItemMemo(HWND owner, AlbumRecord* album, int i);
void DeleteItemSoundFile(AlbumRecord* album, int i);
void DeleteItemMemoFile(AlbumRecord* album, int i);
void RecordItemSound(HWND owner, AlbumRecord* album, int i);
// Opens item i's memo (made when missing): read-only in viewer mode, else in the TextEditor program
// or the frame settings on their memo page. 1 done.
int EditItemMemo(HWND owner, AlbumRecord* album, int i);
enum { IDC_UNEDITABLE_TEXT = 13627 }; // the text of OPENUNEDITABLETEXTDIALOG

int MasterTextExists(void);
void GetMasterTextPath(char* out);
int EditMasterText(HWND owner);
int CopyMasterTextToItems(HWND owner, AlbumRecord* album);
int AppendMasterTextToItems(HWND owner, AlbumRecord* album);

// A file's bytes in a new block with one zero byte after them; null when it cannot be read.
void* LoadWholeFile(const char* path);
