// Removable discs of linked items: their ids and user-given names, asking for a disc.
#pragma once
#include <windows.h>
#include <stdint.h>

// One disc the program has met; Profile.dat [cdrom] "0", "1", ... without gaps.
struct MediumNameRecord {
    int32_t mediumId; // 0 and -1: none
    char name[256];   // zero-terminated, at most 255 characters
};
static_assert(sizeof(MediumNameRecord) == 260, "layout");

enum { REMOVABLE_DRIVE_MAX = 28 };
struct RemovableDriveListRecord {
    char letters[REMOVABLE_DRIVE_MAX];
    int count;
};
extern RemovableDriveListRecord RemovableDrives; // filled once at start-up

// What the store asks of the drives; COMMON's and the system's unless tests put fakes in.
struct MediumProbeRecord {
    int (*DriveType)(const char* root);                        // COMMON MyGetDriveType
    int (*MediaId)(const char* path, int32_t* id);             // COMMON GetMediaId
    int (*VolumeLabel)(const char* root, char* out, int size); // 1 when the disc has a label
};
extern MediumProbeRecord MediumProbe;
void ResetMediumProbe(void);

// The id of the disc holding path; 1 ok.
int ReadMediumId(const char* path, int32_t* id);
// The path's drive is a CD-ROM (5) or removable (2) drive.
int IsRemovableDrive(const char* path);
// The key number of the record with that id and its name; none: out empty and the first free key.
int FindMediumName(int32_t mediumId, char* out);
// Asks the user to name the disc in the path's drive and stores it. 0 when IdMedia is off (and not
// forced) or the disc gives no id; 1 otherwise.
int NameMedium(HWND owner, const char* path, int force);
INT_PTR CALLBACK MediumNameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Asks for the disc of a linked file until it is in; 1 in (or cannot be told), 0 cancelled or nothing to ask.
int AskForMedium(HWND owner, const char* path, int32_t mediumId);
