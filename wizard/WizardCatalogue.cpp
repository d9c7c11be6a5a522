// The scrolling catalogues of the wizard (pictures, layouts, covers): their cells, scrolling and the
// growable path lists handed between the steps.
#include "WizardState.h"
#include "WizardDrawing.h"
#include "ProgramState.h"
#include "Common.h"
#include "MemoryDc.h"
#include <string.h>

// Builds and runs a scrolling grid of picture cells, and collects file paths into a growable block
// of MAX_PATH-byte entries. AddCatalogueCell makes a child window per entry, takes over its
// picture and recomputes the scroll range; ScrollCatalogue clamps a new position, stores it and
// shifts the children; WheelCatalogue turns wheel movement into scroll messages for the same
// window. The entry array, its count, scrollPos and scrollRange are the shared state, and cells
// are matched to entries by window handle. Callers place a cell after adding it, as it is created
// with no size.
enum { ENTRY_STEP = 65536 };

int AppendPath(char** list, int* count, int* capacity, const char* path)
{
    // A full block grows by 65536 / 260 = 252 entries, and the new part is zeroed. The caller's
    // pointer and capacity change after the reallocation has succeeded, so a failed call leaves
    // them and the count as they were.
    if (*count >= *capacity) {
        int grown = *capacity + ENTRY_STEP / MAX_PATH;
        char* bigger = (char*)ReAllocPtr(*list, (size_t)grown * MAX_PATH);
        if (!bigger)
            return 0;
        memset(bigger + (size_t)*capacity * MAX_PATH, 0, (size_t)(grown - *capacity) * MAX_PATH);
        *list = bigger;
        *capacity = grown;
    }
    lstrcpynA(*list + (size_t)*count * MAX_PATH, path, MAX_PATH);
    (*count)++;
    return 1;
}

// Every file under folder (sub-folders too when recursive), appended to the list.
int ListFolderFiles(const char* folder, int recursive, char** list, int* count, int* capacity)
{
    char pattern[MAX_PATH];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA(pattern, &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // Inside this do loop continue jumps to the FindNextFileA test, so the two dot entries are
        // skipped without ending the scan or recursing into the folder itself.
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        char path[MAX_PATH];
        lstrcpynA(path, folder, MAX_PATH);
        CatPath(path, fd.cFileName);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (recursive)
                ListFolderFiles(path, 1, list, count, capacity);
        } else if (!AppendPath(list, count, capacity, path)) {
            break;
        }
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    return *count;
}

static void SetCatalogueScrollBar(WizardCatalogue* c)
{
    if (!c->window)
        return;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_POS | SIF_PAGE | SIF_DISABLENOSCROLL;
    RECT client;
    GetClientRect(c->window, &client);
    si.nMin = 0;
    si.nPage = c->scrollRange ? (UINT)client.bottom : 0;
    // A scroll bar stops at nMax - nPage + 1, so with a range of 200 and a client height of 368
    // nMax is 567 and the last position is 200. Without a range the bar is shown disabled.
    si.nMax = c->scrollRange ? c->scrollRange + client.bottom - 1 : 0;
    si.nPos = c->scrollPos;
    SetScrollInfo(c->window, SB_VERT, &si, TRUE);
}

void ClearCatalogue(WizardCatalogue* c)
{
    for (int i = 0; i < c->count; i++) {
        if (c->entries[i].cell)
            DestroyWindow(c->entries[i].cell);
        FreePtr(&c->entries[i].picture);
    }
    FreePtr(&c->entries);
    c->count = 0;
    c->scrollPos = c->scrollRange = 0;
    SetCatalogueScrollBar(c);
}

int AddCatalogueCell(WizardCatalogue* c, const char* className, void* picture, const char* path, int cellW,
                     int cellH, int perRow, int rowHeight, int visible)
{
    int n = c->count + 1;
    // the block grows in 64 KB steps
    size_t have =
        ((size_t)c->count * sizeof(WizardCatalogueEntry) + ENTRY_STEP - 1) / ENTRY_STEP * ENTRY_STEP;
    size_t bytes = ((size_t)n * sizeof(WizardCatalogueEntry) + ENTRY_STEP - 1) / ENTRY_STEP * ENTRY_STEP;
    // Sizes are rounded up to whole steps: with entries of 300 bytes, say, 218 fit in 65536 bytes
    // and the 219th raises the need to 131072. The picture belongs to this function from the call
    // on, so failures free it.
    if (!c->entries || bytes > have) {
        WizardCatalogueEntry* bigger = (WizardCatalogueEntry*)ReAllocPtr(c->entries, bytes);
        if (!bigger) {
            FreePtr(&picture);
            return 0;
        }
        c->entries = bigger;
    }
    WizardCatalogueEntry* e = &c->entries[n - 1];
    memset(e, 0, sizeof(*e));
    e->cell = CreateWindowExA(0, className, "", WS_CHILD | (visible ? WS_VISIBLE : 0), 0, 0, 0, 0, c->window,
                              nullptr, ProgramState.Instance, nullptr);
    if (!e->cell) { // out of windows: a cell nobody could see or click is not added
        FreePtr(&picture);
        return 0;
    }
    if (picture) {
        SIZE s;
        GetDibSize(picture, &s);
        RECT fit = { 0, 0, s.cx, s.cy };
        GetJustifyedRect(&fit, cellW, cellH, 1);
        int w = fit.right - fit.left, h = fit.bottom - fit.top;
        // Centres the fitted picture: 200 x 150 in a 210 x 150 cell runs from x 5 to 205. If no
        // fitted copy can be made, the original is kept and stretched into this rectangle when
        // painted.
        SetRect(&e->pictureRect, (cellW - w) / 2, (cellH - h) / 2, (cellW - w) / 2 + w, (cellH - h) / 2 + h);
        void* fitted = GetJustifyedDib(picture, cellW, cellH, 1, 1, 0);
        if (fitted) {
            FreePtr(&picture);
            picture = fitted;
        }
    }
    e->picture = picture;
    if (path)
        lstrcpynA(e->path, path, MAX_PATH);
    c->count = n;
    c->scrollRange = CatalogueScrollRange(n, perRow, rowHeight);
    SetCatalogueScrollBar(c);
    return 1;
}

int FindCatalogueCell(const WizardCatalogue* c, HWND cell)
{
    for (int i = 0; i < c->count; i++)
        if (c->entries[i].cell == cell)
            return i;
    return -1;
}

void ScrollCatalogue(WizardCatalogue* c, int code, int line, int page)
{
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(c->window, SB_VERT, &si);
    int pos = c->scrollPos;
    switch (code) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = si.nTrackPos; break;
    default: return;
    }
    if (pos > c->scrollRange)
        pos = c->scrollRange;
    if (pos < 0)
        pos = 0;
    // Going from 100 to 115 gives -15, which moves the contents and the child cells up by 15
    // pixels.
    int delta = c->scrollPos - pos;
    c->scrollPos = pos;
    SetCatalogueScrollBar(c);
    if (delta)
        ScrollWindowEx(c->window, 0, delta, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE);
    UpdateWindow(c->window);
}

void WheelCatalogue(WizardCatalogue* c, WPARAM wp)
{
    if (c->inWheel)
        return;
    c->inWheel = 1;
    // Movement short of a full notch is kept for the next message: 300 sends two page-ups and
    // leaves 60. inWheel keeps a nested call from changing the remainder during the sends.
    c->wheelRest += (short)HIWORD(wp);
    while (c->wheelRest >= 120) {
        c->wheelRest -= 120;
        SendMessageA(c->window, WM_VSCROLL, SB_PAGEUP, 0);
    }
    while (c->wheelRest <= -120) {
        c->wheelRest += 120;
        SendMessageA(c->window, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    c->inWheel = 0;
}

void PaintCatalogueCell(HWND cell, const WizardCatalogueEntry* e, int chosen)
{
    PAINTSTRUCT ps;
    HDC target = BeginPaint(cell, &ps);
    RECT r;
    GetClientRect(cell, &r);
    MemoryDc memory(target, r.right, r.bottom);
    // Without a memory DC nothing is drawn, but BeginPaint and EndPaint still validate the cell,
    // so WM_PAINT does not repeat.
    if (memory.dc) {
        FillRect(memory.dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
        if (e && e->picture) {
            SIZE s;
            GetDibSize(e->picture, &s);
            const RECT& p = e->pictureRect;
            SetStretchBltMode(memory.dc, COLORONCOLOR);
            StretchDibBlt(memory.dc, p.left, p.top, p.right - p.left, p.bottom - p.top, e->picture, 0, 0,
                          s.cx, s.cy);
        }
        if (chosen)
            DrawWaku(memory.dc, 0, 0, r.right, r.bottom, 2, RGB(255, 0, 0));
        BitBlt(target, 0, 0, r.right, r.bottom, memory.dc, 0, 0, SRCCOPY);
    }
    EndPaint(cell, &ps);
}
