// The screen saver switched off and on again without SPIF_UPDATEINIFILE.
#include "ScreenSaverGuard.h"
#include <windows.h>

int SuppressScreenSaver(void)
{
    BOOL active = FALSE;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &active, 0);
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, FALSE, nullptr, 0);
    return active ? 1 : 0;
}

void RestoreScreenSaver(int wasActive)
{
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, wasActive ? TRUE : FALSE, nullptr, 0);
}
