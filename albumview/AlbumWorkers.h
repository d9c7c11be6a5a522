// The album animation thread (one for the program) and the album windows' thumbnail workers.
#pragma once
#include "AlbumRecord.h"

extern MyThreadRecord AlbumAnimationRecord;

int AlbumAnimationThread(MyThreadRecord* record);
int PlayItemAnimationOnce(MyThreadRecord* record, AlbumRecord* album, int item); // 0 stops the album's pass
int StartAlbumAnimationThread(void); // 1 running
void EndAlbumAnimationThread(void);
void SuspendAlbumAnimation(void); // returns once the thread is idle
void ResumeAlbumAnimation(void);
// Pauses the album animation for one scope.
struct AlbumAnimationPause {
    AlbumAnimationPause() { SuspendAlbumAnimation(); }
    ~AlbumAnimationPause() { ResumeAlbumAnimation(); }
    AlbumAnimationPause(const AlbumAnimationPause&) = delete;
    AlbumAnimationPause& operator=(const AlbumAnimationPause&) = delete;
};

int ThumbnailThreadProc(MyThreadRecord* record);
int StartAlbumThumbnailThread(AlbumRecord* album); // 1 started
// Ends the album's thumbnail worker and its timer; the result of KillTimer (0 when no timer ran).
int StopAlbumThumbnailThread(AlbumRecord* album);
