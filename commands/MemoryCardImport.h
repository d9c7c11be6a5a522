// Camera cards: the first drive with a DCIM folder (or a memory-stick folder) that holds pictures.
#pragma once
#include <windows.h>

// The folder at a card's root where memory-stick cameras keep web memos and mail pictures.
#define MEMORY_STICK_FOLDER "MEMSTICK"

// The files of one card drive ("X:\\"), in the card's own order; *webMemos set when memos are
// among them. 0 when the drive is no card or holds no file (the list is then freed).
int CollectCardFiles(const char* root, char** list, int* count, int* webMemos);
// Every drive in order; the first card with files gives its list. The drive letter, or 0.
int FindCardWithPictures(char** list, int* count, int* webMemos);
// Shot date order, oldest first; equal dates by path.
void SortCardFiles(char* list, int count);
