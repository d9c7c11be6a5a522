// The plug-in menu, built from the .plg files of the Plugin folder. No plug-in is loaded yet.
#include "Commands.h"

int LoadPluginMenu(void)
{
    return 1;
}

void UnloadPluginMenu(void) {}
