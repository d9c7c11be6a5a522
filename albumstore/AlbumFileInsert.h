// Files into albums: one file as an item, and the insertion job that works off a list of paths.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { INSERT_PATH_SIZE = 260, INSERT_LIST_BYTES = 0x100000, INSERT_LIST_MAX = INSERT_LIST_BYTES / INSERT_PATH_SIZE };

// The one insertion job of the program; all zero while none runs.
struct InsertFilesJobRecord {
    HWND owner;
    int albumNumber; // the table may move while the job runs
    int deleteSources;
    int link;  // the option Link at the start
    int start; // -1: the next free frame
    int total;
    POINT insertPoint;
    UINT_PTR timer;
    char* paths; // INSERT_PATH_SIZE bytes each
    int added;
    int done;
    int onLinkMark;
    int progress; // a progress window was started
};
extern InsertFilesJobRecord InsertFilesJob;

// Adds one file as an item at frame start (-1: the next free frame). 1 added (or refused without
// further handling), 0 failed. path may be replaced by the file actually taken.
int AddFileToAlbum(HWND owner, char* path, AlbumRecord* album, int start, int startGiven, int link);
// Copies (or, for the program's own temporary files, moves) the picture with its memo and sound. 1 ok.
int CopyItemFiles(AlbumRecord* album, int i, const char* source, const char* target, int link, int* mediumId);
// The program's own temporary files: whatever lies in its temporary folder.
int IsOwnTempFile(const char* path);

// Starts a job for a file or every file under a folder and runs it now.
int BeginInsertFiles(HWND owner, const char* source, AlbumRecord* album, int start, int deleteSources);
// Starts a job over a ready list (the job takes it) and runs it now; 0 when a job runs already.
int StartInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start, int deleteSources,
                        int onLinkMark);
// The same, run one file per tick of the shelf's timer from the next message on.
int QueueInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start);
int ContinueInsertFiles(int deferred);
// Puts a list of INSERT_PATH_SIZE paths in name order (a folder's files come in the system's order).
void SortPathList(char* list, int count);
int InsertNextFile(HWND timerWindow);
