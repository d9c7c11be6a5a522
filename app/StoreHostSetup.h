// Connects the album store to the windows above it.
#pragma once

void InstallAlbumStoreHost(void);
