// Stopping the thumbnail workers, and holding both album workers while frames change.
#include "AlbumThumbnailWorkers.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"

void StopAlbumThumbnailThreads(int first, int last)
{
    if (first < 0)
        first = 0;
    for (int i = first; i <= last && i < AlbumTable.count; i++)
        HostStopAlbumThumbnailThread(&AlbumTable.records[i]);
}

void HoldAlbumWorkers(AlbumRecord* album)
{
    // the thumbnail worker writes records: stop it first, then pause the reader
    if (album)
        HostStopAlbumThumbnailThread(album);
    HostSuspendAlbumAnimation();
}

void ReleaseAlbumWorkers(void)
{
    HostResumeAlbumAnimation();
}
