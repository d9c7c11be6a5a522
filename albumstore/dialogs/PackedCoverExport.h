// The hidden authoring command that packs an album's three covers into a packed cover file.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 while one of the command's key combinations is held (Ctrl+Shift+B or Ctrl+Shift+F8).
int IsPackedCoverKeyHeld(void);
// Asks the cover name and the target and writes the file; 1 when written. 0 at once, without
// anything asked, when the keys are not held (the caller then handles its keystroke as usual).
int ExportPackedCoverFile(HWND owner, AlbumRecord* album);
// The command past its key gate: the cover name, the target, the file; 1 when written.
int AskAndWritePackedCoverFile(HWND owner, AlbumRecord* album);
// The cover name dialog over a 256-byte buffer; 1 on OK.
int AskCoverName(HWND owner, char* name);
