// The design parts of each kind that the design dialog offers: installed files first, then each
// scheme's part, with a small picture to preview; and the queue of files deleted on OK.
#pragma once
#include <windows.h>

struct DesignListEntry {
    char path[MAX_PATH];
    void* preview;    // DIB or null (never for bookshelf packs: the shelf itself is painted)
    int schemeMember; // 1 for a part that lies in a scheme folder
    int scheme;       // its scheme's index in the scheme list, -1 for an installed part
};

// A kind's list (DesignPackKind); the caller frees it with FreeDesignList. 0 without memory.
int ListDesignParts(int kind, int* count, DesignListEntry** list);
int ListBookshelfPacks(int* count, DesignListEntry** list);
int ListAlbumPacks(int* count, DesignListEntry** list);
int ListBookends(int* count, DesignListEntry** list);
int ListMenuSheetPacks(int* count, DesignListEntry** list);
int ListPrintCentrePacks(int* count, DesignListEntry** list);
int ListWizardPacks(int* count, DesignListEntry** list);
void FreeDesignList(DesignListEntry** list, int count);
// Removes entry i (its preview freed); the entries after it move up.
void RemoveDesignListEntry(DesignListEntry* list, int* count, int i);

// The album pack's desk with its first cover drawn where the album window shows a closed book.
void* MakeAlbumPackPreview(HMODULE module);
// A bookend on white: a plain picture, or an animated bookend's first frame. Null when unreadable.
void* MakeBookendPreview(const char* path);

void QueueDesignFileDelete(const char* path);
int DeleteQueuedDesignFiles(void); // the number deleted; the queue is emptied
void ClearDesignDeleteQueue(void);
int QueuedDesignFileCount(void);
