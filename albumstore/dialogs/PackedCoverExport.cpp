// Packing an album's covers for handing out: the key gate, the cover name and the save dialog.
#include "PackedCoverExport.h"
#include "StoreDialogIds.h"
#include "TextEntryDialog.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "PackedCoverFile.h"
#include "StringIds.h"
#include "Common.h"

namespace {

// Asks for a cover name and a target, then has the album's covers written to one packed file.
// ExportPackedCoverFile lets the command through only while its keys are held, whereas
// AskAndWritePackedCoverFile starts it directly. The typed name serves twice: with jpg as the name
// passed to the writer, and with zcv as the file name offered for saving.
enum { COVER_NAME_SIZE = 256 };
const char kBadNameCharacters[] = "\\/:,;*?\"<>|";

// The high bit of GetKeyState means the key is down; the low bit is only the toggle state.
int Held(int key)
{
    return (GetKeyState(key) & 0x8000) != 0;
}

// Accept callback of the name dialog: cuts the text to 255 characters and refuses nothing, so
// empty names are caught by the caller.
int CutCoverName(char* typed)
{
    typed[COVER_NAME_SIZE - 1] = 0;
    MakeCertainOfDBCS(typed);
    return 1;
}

} // namespace

int IsPackedCoverKeyHeld(void)
{
    if (!Held(VK_CONTROL) || !Held(VK_SHIFT))
        return 0;
    return Held('B') || Held(VK_F8);
}

int AskCoverName(HWND owner, char* name)
{
    TextEntry entry = { IDC_COVER_NAME, COVER_NAME_SIZE - 1, name, COVER_NAME_SIZE, CutCoverName };
    return AskTextEntry(owner, IDD_COVER_NAME, &entry);
}

int ExportPackedCoverFile(HWND owner, AlbumRecord* album)
{
    if (!album || !IsPackedCoverKeyHeld())
        return 0;
    return AskAndWritePackedCoverFile(owner, album);
}

int AskAndWritePackedCoverFile(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    EnsureAlbumCovers(album);
    char name[COVER_NAME_SIZE] = "";
    if (!AskCoverName(owner, name) || !name[0])
        return 0;
    char file[MAX_PATH];
    // Copies at most 255 characters, which leaves room for a four-character extension within
    // MAX_PATH.
    lstrcpynA(file, name, MAX_PATH - 4);
    ChangeFileExtension(file, "jpg");
    if (!IsValidFileName(file) || !IsPlainFileName(file)) {
        char message[512];
        ShowErrorText(owner, FormatProgramString(message, sizeof(message), IDS_BAD_FILE_NAME_PREFIX,
                                                 kBadNameCharacters));
        return 0;
    }
    char path[MAX_PATH];
    lstrcpynA(path, name, MAX_PATH - 4);
    ChangeFileExtension(path, "zcv");
    if (!ShowSaveFileDialog(owner, path, nullptr, IDS_PACKED_COVER_FILTER, nullptr,
                            IDS_PACKED_COVER_SAVE_TITLE))
        return 0;
    return WritePackedCoverFile(owner, album, file, path);
}
