// The one-module cache of the album design pack: kept loaded until another pack is asked for.
#include "app/design/AlbumDesignImages.h"
#include "app/design/DesignPacks.h"
#include <string.h>

static char CachedPath[MAX_PATH];
static HMODULE CachedModule;

HMODULE LoadDesignModule(void)
{
    char path[MAX_PATH];
    if (!LocateAlbumPack(path)) {
        FreeDesignModule();
        return nullptr;
    }
    if (CachedModule && lstrcmpiA(path, CachedPath) == 0)
        return CachedModule;
    FreeDesignModule();
    CachedModule = LoadDesignLibrary(path);
    if (CachedModule)
        lstrcpyA(CachedPath, path);
    return CachedModule;
}

void FreeDesignModule(void)
{
    if (CachedModule)
        FreeLibrary(CachedModule);
    CachedModule = nullptr;
    CachedPath[0] = 0;
}
