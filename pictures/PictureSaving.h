// Writing a changed picture back: the question what to do with the change, and the save.
#pragma once
#include <windows.h>

enum {
    SAVE_INTO_SOURCE = 0,
    SAVE_AS_ALBUM_PICTURE = 1,
    SAVE_AS_OTHER_FILE = 2,
    SAVE_NOT = 3,  // "保存しない": the change is dropped
    SAVE_KEEP = 4, // the question was closed: nothing is dropped, the caller keeps the change
};

// What SaveChangeDlgProc is handed and answers.
struct SaveChangeChoice {
    int choice;
    int isAlbumItem;
    int embeddedInfo; // 2 print-matching data, 1 Exif data, 0 none: what a rewrite loses
};

INT_PTR CALLBACK SaveChangeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// embeddedInfo of a file.
int GetEmbeddedInfoKind(const char* path);
// Asks how to keep the changed picture of path (the explorer's dialog in explorer mode) and saves it
// as answered. choice out: the answer. 1 saved, 0 not saved (answer or failure).
int AskAndSaveEditedPicture(HWND owner, const char* path, const void* dib, int format, int albumSlot,
                            int* choice);

// Writes dib as the picture of path as choice says (null: into the source file). Times, a lock
// with the album password and the file itself stay as they were whenever writing fails.
// 1 written, 0 not written (the user was told).
int SaveEditedPicture(HWND owner, const char* path, const void* dib, int format, int albumSlot,
                      SaveChangeChoice* choice);

// The steps of a save that touch the disk, replaceable by tests to make them fail.
struct PictureSaveSteps {
    int (*writeImage)(const char* path, const void* dib, int format, int quality, COLORREF transparent,
                      int flag);
    int (*copyFile)(const char* from, const char* to);
    int (*replaceFile)(const char* temp, const char* target);
};
extern PictureSaveSteps PictureSave;
