// Save-as of one picture in any format the library writes, and the format list it offers.
#pragma once
#include <windows.h>

enum { SAVE_CHOICES = 14, SAVE_CHOICE_ANIMATED_JPEG = 100 };

// The columns of the format list: whether a file's format code counts as the choice's format, the
// choice's extension (null for an unknown choice) and the code written (0 unknown).
int IsSameSaveFormat(int choice, int code);
const char* GetSaveChoiceExtension(int choice);
int GetSaveChoiceFormat(int choice);
// The choice save-as preselects for a source of this format code.
int SaveChoiceOfFormat(int code);
// The source's file name with the choice's extension, into out (MAX_PATH).
void SuggestSaveName(const char* source, int choice, char* out);
// The file copied to target as it is (a locked picture deciphered first), with the source's file
// times and plain attributes; 1 ok. The same path is left alone.
int CopyPictureFile(const char* source, const char* target);
// The source's creation and write times put on target; 1 ok.
int CopyPictureFileTimes(const char* source, const char* target);
