// Stopping the thumbnail workers, and holding both album workers while frames change.
#pragma once

struct AlbumRecord;

void StopAlbumThumbnailThreads(int first, int last);

// Before frames or the table change: suspends the album animation worker and stops the album's
// thumbnail worker (its window starts it again after the next paint). A null album only suspends.
void HoldAlbumWorkers(AlbumRecord* album);
// Resumes the animation worker held by HoldAlbumWorkers.
void ReleaseAlbumWorkers(void);

// Holds both workers for one scope.
struct AlbumWorkersHold {
    explicit AlbumWorkersHold(AlbumRecord* album) { HoldAlbumWorkers(album); }
    ~AlbumWorkersHold() { ReleaseAlbumWorkers(); }
    AlbumWorkersHold(const AlbumWorkersHold&) = delete;
    AlbumWorkersHold& operator=(const AlbumWorkersHold&) = delete;
};
