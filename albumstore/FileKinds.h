// File-kind codes of item files: the picture and movie codes of COMMON's IsImage, and the
// program's own item kinds from 4096 on.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum {
    FILE_KIND_NONE = 0,
    FILE_KIND_MOVIE_59 = 59,
    FILE_KIND_NO_PICTURE = 60,
    FILE_KIND_OWN_PROGRAM = 4096,
    FILE_KIND_MOVIE_4097 = 4097,
    FILE_KIND_MOVIE_4098 = 4098,
    FILE_KIND_LINKED = 4100,
    FILE_KIND_SOUND_MEDIA = 4101,
    FILE_KIND_WEB_LINK = 4103,
    FILE_KIND_CONTROL_BUTTON = 4106,
    FILE_KIND_STEREO = 4107,
};

int GetFileKind(const char* path);
// Extension of a picture format code ("zas" when none is known).
const char* ExtensionOfFileKind(int kind);
// A sound file by its extension (wav, mid, mp3, wma, aiff, au...).
int IsSoundFileName(const char* path);
void* LoadPictureDib(const char* path, int mode, SIZE* size);
int PlaySoundFile(HWND owner, const char* path);
int PlayMovieFile(HWND owner, const char* path, AlbumRecord* album, int i);
void ShowNewVersionRequired(HWND owner);
