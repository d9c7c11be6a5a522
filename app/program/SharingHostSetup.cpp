// The picture windows mail their picture through the album commands' mail dialog.
#include "SharingHostSetup.h"
#include "FrameCommands.h"
#include "PicturesHost.h"
#include "Plugins.h"

void SetUpSharingHosts(void)
{
    PicturesHost.MailPictureFile = MailPictureFile;
    PicturesHost.RunPicturePlugin = RunPicturePlugin;
}
