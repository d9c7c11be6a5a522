// The user's shell settings: file associations, programs started with Windows, tab-page looks and
// file-name checks.
#pragma once

// The program that opens files of an extension ("jpg", no dot) for the current user, as a bare
// executable path (quotes and arguments cut off); 1 when there is one.
COMMON_API int GetAssociatedExecutable(const char* extension, char* out);
// Makes the program open files of the extension ("\"program\" \"%1\""); the association it replaces
// is kept and comes back with DeleteAssociatedExecutable. flags is reserved (0). 1 ok.
COMMON_API int SetAssociatedExecutable(const char* extension, const char* program, int flags);
// Removes the association SetAssociatedExecutable made and brings back the one before it; 1 ok.
COMMON_API int DeleteAssociatedExecutable(const char* extension);
// A program started when the user logs on, under a name; 1 ok.
COMMON_API int SetSystemStartProgram(const char* name, const char* path);
COMMON_API int DelSystemStartProgram(const char* name);
// Gives a tab page the tab control's background.
COMMON_API void TabBkgroundColor(HWND page);
// Nonzero when the text has none of \ / : , ; * ? " < > | (trail bytes are skipped).
COMMON_API int IsValidFileName(const char* name);
// Nonzero when the MP3 audio library is present (it is not part of this layer).
COMMON_API int IsXaudio(void);
COMMON_API int GetPcdSize(void);
