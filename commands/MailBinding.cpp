// MAIL.DLL, bound when a mail command first needs it. The program does not load it yet.
#include "Commands.h"

int BindMailLibrary(void)
{
    return 0;
}

void FreeMailLibrary(void) {}
