// Building the design dialog's lists and previews, and deleting the files it gave up.
#include "DesignPartLists.h"
#include "DesignPacks.h"
#include "DesignSchemes.h"
#include "DesignFiles.h"
#include "Bookends.h"
#include "PageGeometry.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

namespace {
// Builds the list of parts that can be chosen for a kind, makes their preview pictures, and keeps
// a queue of files to delete later. ListDesignParts carries a ListBuild through the directory
// search and then through the schemes, Append grows the array one entry at a time, and the
// previews are made once the list is complete. The caller owns the finished list and its previews.
// The delete queue is separate, shared by the whole program, and touches the disk only in
// DeleteQueuedDesignFiles.
struct ListBuild {
    int kind;
    DesignListEntry* list;
    int count;
    int failed;
};

int Append(ListBuild* b, const char* path, int scheme)
{
    // The result goes into its own variable first, so on failure b->list and b->count still
    // describe the entries collected so far.
    DesignListEntry* grown = (DesignListEntry*)ReAllocPtr(b->list, sizeof(DesignListEntry) * (b->count + 1));
    if (!grown) {
        b->failed = 1;
        return 0;
    }
    b->list = grown;
    DesignListEntry& e = grown[b->count++];
    memset(&e, 0, sizeof(e));
    lstrcpynA(e.path, path, MAX_PATH);
    // The installed parts pass -1 and so get schemeMember 0; scheme 0 and up give 1.
    e.schemeMember = scheme >= 0;
    e.scheme = scheme;
    return 1;
}

int TakeInstalled(const char* path, const WIN32_FIND_DATAA* entry, void* context)
{
    ListBuild* b = (ListBuild*)context;
    // A path that long would be cut short by Append and name another file, so it is passed over.
    // Skipped entries return 1; 0 is returned only when Append runs out of memory.
    if ((entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || strlen(path) >= MAX_PATH)
        return 1;
    if (IsDesignPackOfKind(b->kind, path) && !Append(b, path, -1))
        return 0;
    return 1;
}

// Fits a w x h picture into a side x side square, aspect kept.
SIZE FitIntoSquare(SIZE s, int side)
{
    SIZE r = { side, side };
    if (s.cx <= 0 || s.cy <= 0)
        return r;
    // The longer side takes the full length: 300 x 400 in a square of 200 becomes 150 x 200. A
    // picture without a size gets the whole square.
    if (s.cx >= s.cy)
        r.cy = (int)((long long)side * s.cy / s.cx);
    else
        r.cx = (int)((long long)side * s.cx / s.cy);
    return r;
}

void* MakePreview(int kind, const char* path)
{
    // Bookends are picture files, so they are handled before the code that loads the path as a
    // library.
    if (kind == DESIGN_BOOKEND)
        return MakeBookendPreview(path);
    if (kind == DESIGN_BOOKSHELF)
        return nullptr;
    HMODULE module = LoadDesignLibrary(path);
    if (!module)
        return nullptr;
    void* dib = nullptr;
    switch (kind) {
    case DESIGN_ALBUM: dib = MakeAlbumPackPreview(module); break;
    case DESIGN_MENUSHEET: dib = GetDibFromRawDataRes(module, "MSBACK"); break;
    case DESIGN_PRINTCENTRE: dib = GetDibFromRawDataRes(module, "PCDESIGN"); break;
    case DESIGN_WIZARD: dib = GetDibFromRawDataRes(module, "WIZDESIGN"); break;
    }
    // The picture is used long after this, so it must not point into the module's memory.
    FreeLibrary(module);
    return dib;
}
} // namespace

void* MakeAlbumPackPreview(HMODULE module)
{
    void* desk = GetDibFromRawDataRes(module, "DESK");
    if (!desk)
        return nullptr;
    void* cover = GetDibFromRawDataRes(module, "COVER0");
    SIZE ds, cs;
    // Without a usable cover the bare desk is still returned as the preview.
    if (cover && GetDibSize(desk, &ds) && GetDibSize(cover, &cs)) {
        // the cover rectangle of the design space, on the desk's own scale
        const RECT& c = PageGeometry.coverPicture;
        int dw = PageGeometry.designWidth, dh = PageGeometry.designHeight;
        // Scales by desk size over design size: with a design width of 1000 and a desk 500 pixels
        // wide, a left edge of 600 lands at 300.
        RECT box = { c.left * ds.cx / dw, c.top * ds.cy / dh, c.right * ds.cx / dw, c.bottom * ds.cy / dh };
        SIZE fit = FitIntoSquare(cs, box.bottom - box.top);
        // Lined up with the right edge of the box, so a cover narrower than the box leaves its gap
        // on the left.
        RECT target = { box.right - fit.cx, box.top, box.right, box.bottom };
        DibSyn(&desk, &target, cover, 100, (COLORREF)-1);
    }
    FreePtr(&cover);
    return desk;
}

// The first frame of an animated bookend as its own DIB.
static void* FirstBookendFrame(const char* path)
{
    void* data = nullptr;
    if (!LoadFile(path, &data))
        return nullptr;
    size_t size = GetPtrLen(data);
    AnimatedBookendHeader h;
    size_t each = 0;
    void* frame = nullptr;
    if (ParseAnimatedBookend((const uint8_t*)data, size, &h, &each)) {
        // The frame gets its own block because the file's data is released below. The copy takes
        // its length from ParseAnimatedBookend, which was given the loaded size.
        frame = AllocPtr(each);
        if (frame)
            memcpy(frame, (const uint8_t*)data + ANIMATED_BOOKEND_HEADER_SIZE, each);
    }
    FreePtr(&data);
    return frame;
}

void* MakeBookendPreview(const char* path)
{
    // The shelf worker is held while the file is read. The resuming call stands before the first
    // return, so a failed read cannot leave it suspended. The service may be absent, hence the
    // test.
    if (DesignServices.SuspendShelfWorker)
        DesignServices.SuspendShelfWorker(1);
    void* picture = IsAnimatedBookendFile(path) ? FirstBookendFrame(path) : LoadDib(path);
    if (DesignServices.SuspendShelfWorker)
        DesignServices.SuspendShelfWorker(0);
    SIZE s;
    if (!picture || !GetDibSize(picture, &s)) {
        FreePtr(&picture);
        return nullptr;
    }
    void* preview = CreateDib(s.cx, s.cy, 24, RGB(255, 255, 255));
    // Draws onto the white ground, passing the colour of the picture's pixel 0, 0 along as the
    // colour argument.
    if (preview)
        DibSyn(&preview, nullptr, picture, 100, GetDibPixel(picture, 0, 0));
    FreePtr(&picture);
    return preview;
}

int ListDesignParts(int kind, int* count, DesignListEntry** list)
{
    *count = 0;
    *list = nullptr;
    const char* pattern = DesignKindPattern(kind);
    if (!pattern)
        return 0;
    // Starts from a block of zero bytes, so a kind without any parts still yields a list pointer
    // that is not null, with count 0.
    ListBuild b = { kind, (DesignListEntry*)AllocPtr(0), 0, 0 };
    if (!b.list)
        return 0;
    EnumDirEntries(ProgramState.InstallFolder, pattern, TakeInstalled, &b);
    int schemeCount = 0;
    DesignSchemeEntry* schemes = nullptr;
    if (!ListDesignSchemes(&schemeCount, &schemes))
        b.failed = 1;
    for (int i = 0; i < schemeCount && !b.failed; i++) {
        char path[MAX_PATH];
        if (kind == DESIGN_BOOKEND) {
            // The bookend is searched for by pattern, as its extension varies; the other kinds
            // have a fixed file name.
            if (FindFirstMatchingFile(schemes[i].folder, "bookend*.*", path))
                Append(&b, path, i);
        } else if (strlen(schemes[i].folder) + strlen(DesignKindFileName(kind)) + 2 <= MAX_PATH) {
            lstrcpyA(path, schemes[i].folder);
            CatPath(path, DesignKindFileName(kind));
            Append(&b, path, i);
        }
    }
    FreePtr(&schemes);
    // Runs after a failure too: the entries collected so far are handed out although the result is
    // 0, so the caller must free the list in either case.
    for (int i = 0; i < b.count; i++)
        b.list[i].preview = MakePreview(kind, b.list[i].path);
    *list = b.list;
    *count = b.count;
    return !b.failed;
}

int ListBookshelfPacks(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_BOOKSHELF, count, list);
}
int ListAlbumPacks(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_ALBUM, count, list);
}
int ListBookends(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_BOOKEND, count, list);
}
int ListMenuSheetPacks(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_MENUSHEET, count, list);
}
int ListPrintCentrePacks(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_PRINTCENTRE, count, list);
}
int ListWizardPacks(int* count, DesignListEntry** list)
{
    return ListDesignParts(DESIGN_WIZARD, count, list);
}

void FreeDesignList(DesignListEntry** list, int count)
{
    // A list that was never built is accepted, which the dialog relies on when it cleans up.
    if (!*list)
        return;
    for (int i = 0; i < count; i++)
        FreePtr(&(*list)[i].preview);
    FreePtr(list);
}

void RemoveDesignListEntry(DesignListEntry* list, int* count, int i)
{
    if (i < 0 || i >= *count)
        return;
    FreePtr(&list[i].preview);
    // Entry 1 of 5 moves 3 entries. The block keeps its size and its last slot a copy of the moved
    // entry, so callers must go by the reduced count or a preview would be freed twice.
    memmove(list + i, list + i + 1, sizeof(DesignListEntry) * (*count - i - 1));
    (*count)--;
}

static char (*DeleteQueue)[MAX_PATH];
static int DeleteQueueCount;

void QueueDesignFileDelete(const char* path)
{
    void* grown = ReAllocPtr(DeleteQueue, (size_t)MAX_PATH * (DeleteQueueCount + 1));
    // Without memory the path is not queued and the file simply stays on disk.
    if (!grown)
        return;
    DeleteQueue = (char(*)[MAX_PATH])grown;
    lstrcpynA(DeleteQueue[DeleteQueueCount++], path, MAX_PATH);
}

int DeleteQueuedDesignFiles(void)
{
    int deleted = 0;
    for (int i = 0; i < DeleteQueueCount; i++) {
        // DeleteFileA refuses read-only files, so the attributes are reset first.
        SetFileAttributesA(DeleteQueue[i], FILE_ATTRIBUTE_NORMAL);
        if (DeleteFileA(DeleteQueue[i]))
            deleted++;
    }
    // Files that could not be deleted are dropped from the queue as well; only the returned number
    // shows the difference.
    ClearDesignDeleteQueue();
    return deleted;
}

void ClearDesignDeleteQueue(void)
{
    FreePtr(&DeleteQueue);
    // The count has to fall with the block, because the next queued path is sized and placed by
    // it.
    DeleteQueueCount = 0;
}

int QueuedDesignFileCount(void)
{
    return DeleteQueueCount;
}
