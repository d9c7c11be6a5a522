// The shelf's wizard command closes every album window first; the cover mode keeps its album open.
#include "WizardHostSetup.h"
#include "Wizard.h"
#include "WizardHost.h"
#include "AlbumRecord.h"

static int StartWizard(HWND owner, int startType, void* album)
{
    if (startType != WIZ_START_COVER)
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window)
                DestroyWindow(AlbumTable.records[i].window);
    return RunWizard(owner, startType, (AlbumRecord*)album);
}

void SetUpWizardHost(void)
{
    WizardHost.RunWizard = StartWizard;
    WizardHost.IsWizardWindow = IsWizardWindow;
}
