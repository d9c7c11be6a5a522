// Stopping the thumbnail workers of a range of albums.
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
