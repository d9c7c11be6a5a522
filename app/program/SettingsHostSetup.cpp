// What the settings dialog and the file dialogs ask of the windows above them.
#include "SettingsHostSetup.h"
#include "ProgramSettings.h"
#include "FileDialogs.h"
#include "FolderWalk.h"
#include "Bookshelf.h"
#include "AlbumView.h"
#include "Commands.h"
#include "MenuStyles.h"
#include "ProgramOptions.h"
#include "QualityDialogs.h"
#include "ImageInfo.h"

// Stores function pointers in three host records, so the settings dialog, the file dialogs and the
// folder walk can reach code above them. The static functions adapt calls that take two steps,
// first freeing what is loaded and then setting it up again.
static void RebuildMenuSheet(void)
{
    FreeMenuSheet();
    RegisterMenuSheetClasses();
}

static void ReloadPageFlip(int load)
{
    // Unloading comes first in both cases, so load = 0 just drops the renderer. If a wanted load
    // fails, Paging3d is cleared to match.
    UnloadPageFlipRenderer(1);
    if (load && !LoadPageFlipRenderer())
        ProgramOptions.Paging3d = 0;
}

static void ChooseTipInfoItems(HWND owner)
{
    ShowImageInfoDialog(owner);
}

static void RebindMail(void)
{
    FreeMailLibrary();
    BindMailLibrary();
}

void InstallSettingsHosts(void)
{
    ProgramSettingsHost.RebuildMenuSheet = RebuildMenuSheet;
    ProgramSettingsHost.IsPageFlipLoaded = IsPageFlipRendererLoaded;
    ProgramSettingsHost.ReloadPageFlip = ReloadPageFlip;
    ProgramSettingsHost.RebindMail = RebindMail;
    ProgramSettingsHost.AskSaveQuality = AskSaveQuality;
    ProgramSettingsHost.AskThumbnailQuality = AskThumbnailQuality;
    ProgramSettingsHost.ChooseTipInfoItems = ChooseTipInfoItems;
    FileDialogsHost.IsInDataFolder = IsInShelfDataFolder;
    FolderWalkHost.IsInDataFolder = IsInShelfDataFolder;
}
