// The picture windows mail their picture through the album commands' mail dialog and take clip art
// from their catalogue.
#include "SharingHostSetup.h"
#include "FrameCommands.h"
#include "LaterAlbumCommands.h"
#include "PicturesHost.h"
#include "Plugins.h"

void SetUpSharingHosts(void)
{
    PicturesHost.MailPictureFile = MailPictureFile;
    PicturesHost.AddClipArt = AddClipArtToPicture;
    PicturesHost.RunPicturePlugin = RunPicturePlugin;
}
