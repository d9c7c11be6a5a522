// Dragging files out of the program by OLE: the paths are offered as CF_HDROP.
#pragma once
#include <windows.h>

// What the windows above the frame add to a drag out; null fields mean nothing to do.
struct DragOutHostRecord {
    int (*IsAlbumWindow)(HWND window);
    int (*IsBookmarkWindow)(HWND window);
    int (*IsExplorerCellWindow)(HWND window);
    // Over an album window (screen point): turns its pages when due, noting the tick in *lastTurn.
    // Sets no cursor. 0 when nothing was to do.
    int (*FeedbackOverAlbum)(HWND window, POINT screen, DWORD* lastTurn);
    // Over a bookmark tab: shows its spread when due (the tick noted in *lastTurn).
    void (*FeedbackOverBookmark)(HWND window, DWORD* lastTurn);
};
extern DragOutHostRecord DragOutHost;

enum { DROPFILES_HEADER_SIZE = 20, DRAG_TURN_INTERVAL_MS = 500 };

// A new moveable block holding the DROPFILES header and count paths (260 bytes apart), UTF-16 when
// wide; sized exactly. Null without memory. The receiver frees it (GlobalFree).
HGLOBAL BuildDropFilesBlock(int count, const char* paths, int wide);
// The medium kind OLE expects for a clipboard format.
DWORD GetTymedForFormat(UINT format);

// Drags count paths (260 bytes apart) out with a list made in advance; left button only.
void DragFilesOut(HWND source, int count, const char* paths);
// Drags count paths out, rendered when a target asks (UM_RENDERDRAGDATA to the source). The drop
// effect when dropped, -1 when not started, cancelled or ended without a drop.
int DragSelectionOut(HWND source, int count, const char* paths);
// The DROPFILES block of the running DragSelectionOut; null when none runs or without memory.
HGLOBAL RenderDropFilesHandle(void);
// UM_RENDERDRAGDATA: wParam a clipboard format, lParam the HGLOBAL* to fill.
LRESULT OnRenderDragData(HWND window, UINT message, WPARAM wp, LPARAM lp);
