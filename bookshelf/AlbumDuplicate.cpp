// A copy of an album right after it: its folder copied whole under a progress, its record taken over.
#include "BookshelfView.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <math.h>
#include <string.h>

int CopyAlbumAsIs(HWND owner, int n)
{
    AlbumRecord* source = GetAlbumRecord(n);
    if (!source)
        return 0;
    if (source->window && IsWindow(source->window))
        DestroyWindow(source->window);
    source = GetAlbumRecord(n);
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int last = n == AlbumTable.count - 1;
    if (!(last ? AppendNewAlbum(owner, source) : InsertNewAlbumAt(owner, n + 1, source))) {
        SetCursor(oldCursor);
        return 0;
    }
    char from[MAX_PATH], to[MAX_PATH];
    GetAlbumFolder(GetAlbumRecord(n), from);
    GetAlbumFolder(GetAlbumRecord(n + 1), to);
    int files = 0;
    int total = (int)floor(GetFileSizeUnderDir(from, nullptr, &files) * 1024.0 + 0.5);
    int progress = BeginProgress(owner, total > 0 ? total : 1, 0);
    double kilobytes = 0;
    int ok = CopyFolderWithProgress(from, to, &kilobytes);
    if (progress)
        EndProgress();
    SetCursor(oldCursor);
    if (!ok) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        DeleteAlbum(owner, n + 1);
        return 0;
    }
    // the copy takes the whole record but shares no memory and no window with it
    AlbumRecord* copy = GetAlbumRecord(n + 1);
    AlbumThumbnailWorker worker = copy->thumbnailWorker;
    memcpy(copy, GetAlbumRecord(n), sizeof(AlbumRecord));
    copy->thumbnailWorker = worker;
    DetachAlbumRecordCopy(copy);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return 1;
}
