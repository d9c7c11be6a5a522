// Whole albums on the clipboard as album files, and pasted back as new albums of the shelf.
#include "AlbumClipboardAlbums.h"
#include "ClipboardTransfer.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "MessageBoxes.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>

int CopyAlbumsToClipboard(HWND owner, AlbumRecord* album)
{
    if (ProgramState.ViewerMode || AlbumTable.count == 0)
        return 1;
    void* block = NewAlbumFilesBlock();
    if (!block) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    // the given album, or the shelf's selected albums in shelf order (the focus and the list;
    // GetSelectedAlbum answers 0 past the last, so the count bounds the walk)
    int count = album ? 1 : ShelfView.selectionCount > 0 ? ShelfView.selectionCount + 1 : 1;
    for (int k = 0; k < count; k++) {
        int n = album ? GetAlbumNumber(album) : GetSelectedAlbum(k);
        if (n < 0 || n >= AlbumTable.count)
            break;
        char temp[MAX_PATH];
        void* bytes = nullptr;
        int ok = CreateZelmioTempFileName(ProgramState.TempFolder, temp) &&
                 WriteAlbumFile(owner, temp, &AlbumTable.records[n], 0, 1, 0) && LoadFile(temp, &bytes) &&
                 GetPtrLen(bytes) > 0;
        DeleteFileA(temp);
        if (!ok || !AppendAlbumFileBytes(&block, bytes, (uint32_t)GetPtrLen(bytes))) {
            FreePtr(&bytes);
            FreePtr(&block);
            return 0;
        }
        FreePtr(&bytes);
    }
    return PutClipboardBlock(owner, AlbumClipboardFormat(CLIP_FILES), block);
}

// Removes the albums made at first .. first + count - 1, last first.
static void RemoveMadeAlbums(HWND owner, int first, int count)
{
    for (int k = count - 1; k >= 0; k--)
        DeleteAlbum(owner, first + k);
}

int PasteAlbumsFromClipboard(HWND owner, int position)
{
    if (ProgramState.ViewerMode)
        return 1;
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* block = ReadClipboardBlock(owner, AlbumClipboardFormat(CLIP_FILES));
    int result = PasteAlbumFilesBlock(owner, block, position);
    FreePtr(&block);
    SetCursor(cursor);
    return result;
}

int PasteAlbumFilesBlock(HWND owner, const void* block, int position)
{
    if (!block)
        return 1;
    int count = CheckAlbumFilesBlock(block, GetPtrLen(block));
    if (count <= 0)
        return 0; // empty, or not a block this program made
    char folder[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, folder) || !CreateFolder(folder)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    if (position < 0 || position > AlbumTable.count)
        position = AlbumTable.count;
    int made = 0;
    for (; made < count; made++) {
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.frameCount = 8;
        if (!InsertNewAlbumAt(owner, position + made, &model))
            break;
    }
    int ok = made == count;
    for (int k = 0; ok && k < count; k++) {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s\\%d.tmp", folder, k);
        uint32_t length;
        const void* bytes = AlbumFileBytes(block, k, &length);
        AlbumRecord* album = GetAlbumRecord(position + k);
        ok = album && SaveFile(path, bytes, length, nullptr, nullptr) && ReadAlbumFile(owner, path, album);
        DeleteFileA(path);
    }
    // a paste that fails part way leaves no half-made albums behind
    if (!ok)
        RemoveMadeAlbums(owner, position, made);
    else if (AlbumTable.count < 2)
        BookshelfViewState.currentAlbum = 0;
    DeleteAllFilesUnderDir(folder);
    RemoveDirectoryA(folder);
    return ok;
}
