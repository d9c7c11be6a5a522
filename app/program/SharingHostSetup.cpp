// The picture windows mail their picture through the album commands' mail dialog, take clip art
// from their catalogue and reach the program update.
#include "SharingHostSetup.h"
#include "FrameCommands.h"
#include "AlbumCommandTargets.h"
#include "PicturesHost.h"
#include "Plugins.h"

void SetUpSharingHosts(void)
{
    PicturesHost.MailPictureFile = MailPictureFile;
    PicturesHost.AddClipArt = AddClipArtToPicture;
    PicturesHost.RunPicturePlugin = RunPicturePlugin;
    PicturesHost.RunUpdater = RunUpdater;
}
