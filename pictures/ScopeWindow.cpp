// The scope window. Until it is built it counts as present, so start-up goes on.
#include "Pictures.h"

int ScopeWindowExists(void)
{
    return 1;
}

int CreateScopeWindow(void)
{
    return 1;
}
