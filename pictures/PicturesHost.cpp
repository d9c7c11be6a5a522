// The picture windows' calls to the album commands, through the host record the top fills.
#include "PicturesHost.h"

PicturesHostRecord PicturesHost;

int HostRunControlButtonCommand(AlbumRecord* album, int frame, int word)
{
    return PicturesHost.RunControlButtonCommand ? PicturesHost.RunControlButtonCommand(album, frame, word)
                                                : 0;
}
