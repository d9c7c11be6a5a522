// What the frame calls of the album window's parts that are not built yet: the page-flip
// renderer, the animation and thumbnail workers and the selection.
#include "albumview/AlbumView.h"

int LoadPageFlipRenderer(void)
{
    return 0;
}
void UnloadPageFlipRenderer(int) {}

#include "albumstore/AlbumRecord.h"

void SuspendAlbumAnimation(void) {}
void ResumeAlbumAnimation(void) {}
int StopAlbumThumbnailThread(AlbumRecord*)
{
    return 0;
}
void ClearSelection(AlbumRecord*) {}

COLORREF GetItemTransparentColor(AlbumRecord*, int)
{
    return (COLORREF)-1;
}
