// A two-page spread through the clipboard as the spread page file the album store builds.
#include "AlbumClipboardCommands.h"
#include "ClipboardTransfer.h"
#include "SpreadPageFile.h"
#include "AlbumRecord.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Moves a spread as one memory block: WriteSpreadPageFile builds it for PutClipboardBlock, and
// ReadClipboardBlock brings it back for ReadSpreadPageFile. A block that cannot be built or read
// back is reported to the user here.
int CopySpreadToClipboard(HWND owner, AlbumRecord* album)
{
    void* block = nullptr;
    if (!WriteSpreadPageFile(album, &block) || !block) {
        FreePtr(&block);
        ShowError(owner, IDS_SPREAD_COPY_FAILED);
        return 0;
    }
    return PutClipboardBlock(owner, AlbumClipboardFormat(CLIP_PAGES), block);
}

int PasteSpreadFromClipboard(HWND owner, AlbumRecord* album)
{
    if (ProgramState.ViewerMode)
        return 0;
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* block = ReadClipboardBlock(owner, AlbumClipboardFormat(CLIP_PAGES));
    // A null block, with no spread data to be had, counts as a failure too.
    int ok = block && ReadSpreadPageFile(album, block);
    FreePtr(&block);
    SetCursor(cursor);
    if (!ok)
        ShowError(owner, IDS_SPREAD_PASTE_FAILED);
    return ok;
}
