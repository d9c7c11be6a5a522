// Stopping the thumbnail workers of a range of albums.
#pragma once

void StopAlbumThumbnailThreads(int first, int last);
