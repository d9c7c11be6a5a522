// Viewer sets: the chosen albums with the parts of the program that show them, laid out so that the
// program runs from them in viewer mode: in a folder, as one self-contained program, on a CD.
#pragma once
#include <windows.h>

// Makes a set of the shelf's selected albums in a folder, packed behind the self-contained viewer
// program, or handed to the CD writer (dataOnly: the albums' picture, sound and text files only);
// 1 when the set was made (and written to the CD).
int CreateViewerSet(HWND owner, int selfContained, int slideShow, int cd, int dataOnly);
// Profile.dat and holiday.dat: taken from the data folder when it has them.
int IsProgramDataFile(const char* name);
// 1 when an install-folder file stays out of the set's viewer folder; onlyCommonPictures: every
// picture of the set is JPEG, bitmap or a movie, so the imaging library's format modules stay out.
int IsProgramOwnedFile(const char* name, int onlyCommonPictures);
// The kinds that need no format module of the imaging library.
int IsCommonPictureKind(int kind);
