// The viewer's pop-up windows: their class and the list of open ones.
#include "Pictures.h"

int RegisterViewerPopupClass(void)
{
    return 1;
}

void FreeViewerPopupList(void) {}
