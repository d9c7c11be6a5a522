// The album window's commands: one table from command id to the function that carries it out,
// with the conditions each row takes first.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum : unsigned {
    ACMD_ITEM = 1,              // the command item becomes the focus item first
    ACMD_RECENT = 2,            // entered in the recent commands after success
    ACMD_RECENT_SINGLE = 4,     // entered only without an extra selection
    ACMD_REPAINT = 8,           // the window repainted after success
    ACMD_NOT_VIEWER = 16,       // nothing in viewer mode
    ACMD_CONFIRM = 32,          // ConfirmOperation(confirmText) first
    ACMD_CONFIRM_DN = 64,       // ConfirmOperationDN(confirmText) first
    ACMD_REALLY = 128,          // and AskQuestionDN 2024 after it
    ACMD_TITLE_BUTTON = 256,    // a title button: the button sound first
    ACMD_STOP_THUMBNAILS = 512, // the album's thumbnail worker is stopped first
    ACMD_FILLED = 1024,         // nothing unless the focus item holds a file
    ACMD_HAS_ALBUMS = 2048,     // nothing without albums
};

struct AlbumCommand {
    int first, last;
    unsigned flags;
    int confirmText;
    int (*run)(HWND window, AlbumRecord* album, int id);
};

// The row of an id, null for an id of no row.
const AlbumCommand* FindAlbumCommand(int id);
// Every row, for the tests and the menu checks.
const AlbumCommand* GetAlbumCommands(int* count);
// Runs id on the album of window: forwarded image and help commands first, then the table.
// 1 when a row (or a forwarding) took the id.
int RunAlbumCommand(HWND window, AlbumRecord* album, int id);
// Fills AlbumCommandHost and PicturesHost.
void InstallAlbumCommandHost(void);
