// What the bookshelf window calls that other parts of the program build later, in their least form,
// all in this one file: each does nothing yet (or answers from what the album folder already shows),
// so the keys, buttons and menus that reach them are harmless until their owners exist.
#include "BookshelfView.h"
#include "BookshelfIds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "Common.h"

// The commands the album commands, printing, searching and sharing carry out: nothing yet.
int RunLaterShelfCommand(HWND, int)
{
    return 0;
}
// The album-file writer and reader: no album file is written or read yet, so no drag out starts,
// no Recycle Bin copy is kept and a dropped album file makes no album.
int WriteAlbumFile(HWND, const char*, AlbumRecord*, int, int, int)
{
    return 0;
}
int ReadAlbumFile(HWND, const char*, AlbumRecord*)
{
    return 0;
}
int FindShelfAlbumForFile(const char*)
{
    return -1;
}
// The item players of an album page: the album window closes its own.
void CloseItemPlayersOfShelf(void) {}
// Kinds of dropped and handed files whose handlers come later: each is taken and does nothing yet.
void InstallTotalDesignPack(const char*) {}
int ReadAlbumTagFile(HWND, const char*)
{
    return 0;
}
int RestoreBackup(HWND, const char*)
{
    return 0;
}
int ImportBookshelfFile(HWND, const char*)
{
    return 0;
}
int ImportPackedCoverFile(HWND, const char*)
{
    return 0;
}
int ImportScrapFile(HWND, const char*, AlbumRecord*)
{
    return 0;
}
int RunPrintCentre(HWND, const char*, AlbumRecord*, int)
{
    return 0;
}
// Which files these are: the later readers decide; until then none is recognised.
int IsAlbumFileKind(const char*)
{
    return -1;
}
int IsBackupFileKind(const char*)
{
    return 0;
}
int IsBookshelfFileKind(const char*)
{
    return 0;
}
int IsTotalDesignPackKind(const char*)
{
    return 0;
}
int IsAlbumTagFileKind(const char*)
{
    return 0;
}
int IsPackedCoverFileKind(const char*)
{
    return 0;
}
int IsPrintLayoutKind(const char*)
{
    return 0;
}
int IsGreetingCardKind(const char*)
{
    return 0;
}
// Other files dropped on a book go to its album window's own drop handling.
void HandOverDropToAlbum(HWND albumWindow, HDROP drop)
{
    SendMessageA(albumWindow, WM_DROPFILES, (WPARAM)drop, 0);
}
// A copy of album n right after it: its folder copied whole, its record taken over.
int CopyAlbumAsIs(HWND owner, int n)
{
    AlbumRecord* source = GetAlbumRecord(n);
    if (!source)
        return 0;
    AlbumRecord model = *source;
    if (!InsertNewAlbumAt(owner, n + 1, &model))
        return 0;
    char from[MAX_PATH], to[MAX_PATH];
    if (!GetAlbumFolder(GetAlbumRecord(n), from) || !GetAlbumFolder(GetAlbumRecord(n + 1), to) ||
        !RecursiveCopy(from, to, 1)) {
        DeleteAlbum(owner, n + 1);
        return 0;
    }
    return 1;
}
// Program settings and the online news: not built yet.
void ShowSettingsDialog(HWND) {}
void ShowNews(HWND) {}
void RequestNewsAsync(HWND) {}
