// The files of one item: its sound beside the picture, and deleting them all with the frame.
#include "AlbumItemFiles.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMedia.h"
#include <string.h>

int FindSoundFile(const char* basePath, char* out)
{
    // "cda": the link to a track of an audio disc
    static const char* const kSoundExtensions[] = { "wav", "mid", "mp3", "wma", "cda" };
    for (const char* ext : kSoundExtensions) {
        char path[MAX_PATH];
        lstrcpynA(path, basePath, MAX_PATH - 5);
        lstrcatA(path, ".");
        lstrcatA(path, ext);
        if (CheckFileExistence(path) == 1) {
            lstrcpynA(out, path, MAX_PATH);
            return 1;
        }
    }
    out[0] = 0;
    return 0;
}
