// The picture editing module, loaded when present. It is not loaded yet.
#include "Pictures.h"

int LoadEditModule(void)
{
    return 0;
}

void FreeEditModule(void) {}
