// Design schemes: numbered folders DEFDESIGN\<n> that each hold one part of every kind and a
// name.ini, and whole-scheme packs that unpack into the next free folder.
#pragma once
#include <windows.h>

struct DesignSchemeEntry {
    char folder[MAX_PATH];
    char name[256];
};

// The complete schemes in number order; the first missing or incomplete folder ends the list.
// The caller frees *list with FreePtr (an empty block when there are none). 0 without memory.
int ListDesignSchemes(int* count, DesignSchemeEntry** list);
// 1 and n when the six current parts of the active shelf all lie in DEFDESIGN\<n>.
int GetCurrentSchemeNumber(int* number);
// The scheme number a part's path lies in: 1 and n for <install>\DEFDESIGN\<n>\..., else 0.
int SchemeNumberOfPath(const char* path, int* number);
// The scheme name of an INI file ([scheme] name), or fallback when it has none.
void ReadSchemeName(const char* iniPath, const char* fallback, char* name, int size);

int IsTotalDesignPack(const char* path);
// 1 when the pack's name could be read: existing = the first scheme of that name or -1, next = where
// a new scheme goes.
int FindSchemeByPackName(const char* path, int* existing, int* next);
void InstallTotalDesignPack(const char* path);
// Makes the six parts of scheme n the current parts; a part that does not validate is skipped.
void ApplyDesignScheme(int n);
