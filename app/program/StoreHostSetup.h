// Connects the album store to the windows above it.
#pragma once

void InstallAlbumStoreHost(void);
// The album store's bookmark-window host, and the frame's drag-out host (album windows, bookmark tabs).
void InstallBookmarkWindowsHost(void);
void InstallAlbumDragOutHost(void);
