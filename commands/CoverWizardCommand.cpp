// "Edit the cover": the beginner wizard in its cover mode for the album.
#include "AlbumCommandTargets.h"
#include "WizardHost.h"

int RunCoverWizard(HWND owner, AlbumRecord* album)
{
    if (WizardHost.RunWizard)
        WizardHost.RunWizard(owner, 3, album);
    return 1;
}
