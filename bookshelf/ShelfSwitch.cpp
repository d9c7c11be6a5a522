// Switching the active shelf: every window of the old shelf closes and a new main window opens.
#include "Bookshelf.h"
#include "ShelfHost.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Common.h"

// Replaces the shown shelf with another while the program keeps running. SwitchBookshelf settles
// the target folder first, while the old shelf is still intact, then closes the album windows,
// empties the album table, closes the main window, loads shelf n and has the host make a new
// window. The flag below is set just before the closing starts and cleared once the new window is
// made or has failed, so other code can ask about it meanwhile.
static int SwitchRunning;

int IsBookshelfSwitchRunning(void)
{
    return SwitchRunning;
}

static void CloseShelfWindows(void)
{
    int count = AlbumTable.count;
    if (count > 0)
        HostCloseImageWindowsOfAlbums(0, count - 1);
    // Each record is looked up again and its window tested just before use, because destroying one
    // window runs code that may change others.
    for (int i = count - 1; i >= 0; i--) {
        AlbumRecord* album = GetAlbumRecord(i);
        if (album && album->window && IsWindow(album->window))
            DestroyWindow(album->window);
    }
    // the records go with the shelf
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumTable.records[i].window = nullptr;
        FreeAlbumItems(&AlbumTable.records[i]);
        FreePtr(&AlbumTable.records[i].strayFiles);
    }
    AlbumTable.count = 0;
}

static HWND MainWindow(void)
{
    if (ProgramState.ExplorerWindow && IsWindow(ProgramState.ExplorerWindow))
        return ProgramState.ExplorerWindow;
    if (ProgramState.BookshelfWindow && IsWindow(ProgramState.BookshelfWindow))
        return ProgramState.BookshelfWindow;
    return nullptr;
}

int SwitchBookshelf(int n)
{
    if (n < 0 || n >= ActiveBookshelf.count)
        return 0;
    char folder[MAX_PATH];
    GetBookshelfFolder(n, folder);
    if (CheckFileExistence(folder) != 2 && !CreateFolder(folder))
        return 0;
    SwitchRunning = 1;
    CloseShelfWindows();
    // SendMessageA returns only after the window has handled WM_CLOSE, so the old window has had
    // its turn before the new shelf is loaded.
    if (HWND main = MainWindow())
        SendMessageA(main, WM_CLOSE, 0, 0);
    LoadActiveBookshelf(n);
    int ok = BookshelfHost.CreateMainWindow && BookshelfHost.CreateMainWindow();
    SwitchRunning = 0;
    if (!ok) {
        if (HWND main = MainWindow())
            PostMessageA(main, WM_CLOSE, 0, 0);
        else
            PostQuitMessage(0); // no window is left to end the program
        return 0;
    }
    return 1;
}
