// What the picture windows ask of the album commands above them. The program's top fills
// PicturesHost at start-up and tests install fakes; a null entry means the command is not there.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct PicturesHostRecord {
    // runs a control button's command word for a frame of the album; 1 when the command ran
    int (*RunControlButtonCommand)(AlbumRecord* album, int frame, int word);
};
extern PicturesHostRecord PicturesHost;

// 0 when the entry is null.
int HostRunControlButtonCommand(AlbumRecord* album, int frame, int word);
