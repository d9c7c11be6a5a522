// The program update: the online client downloads the archive (checking its digest), and it is
// unpacked into the update folder, which the next start applies over the install folder.
#include "AlbumCommandTargets.h"
#include "Common.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ProgramUpdate.h"
#include "ShelfOnline.h"
#include "StringIds.h"

static const char UpdateFolderName[] = "Updata";

int RunUpdater(HWND owner)
{
    if (!AskQuestion(owner, IDS_ASK_FOR_UPDATER))
        return 0;
    ServiceExportProc getUpdater = ServiceExport("GetUpdater");
    if (!getUpdater)
        return 0;
    SetServiceOwner(&ServiceBlock.block, owner);
    ServiceBlock.block.exchange[0] = 0;
    if (getUpdater(&ServiceBlock.block) != 0)
        return 0;
    char archive[MAX_PATH];
    lstrcpynA(archive, (const char*)ServiceBlock.block.exchange, sizeof(archive));
    if (!archive[0])
        return 0;
    char folder[MAX_PATH];
    lstrcpynA(folder, ProgramState.InstallFolder, sizeof(folder));
    CatPath(folder, UpdateFolderName);
    ForgetUnpackedUpdate(ProgramState.InstallFolder); // what Updata held is no longer whole
    if (CheckFileExistence(folder) == 2)
        DeleteAllFilesUnderDir(folder);
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr)) {
        DeleteFileA(archive);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    char error[512] = "";
    int unpacked = DecompressFile(archive, folder, error);
    DeleteFileA(archive);
    if (!unpacked) {
        DeleteAllFilesUnderDir(folder);
        ShowErrorText(owner, error);
        return 0;
    }
    if (!RecordUnpackedUpdate(ProgramState.InstallFolder)) {
        DeleteAllFilesUnderDir(folder);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    ShowInformation(owner, IDS_UPDATE_AFTER_RESTART);
    return 1;
}
