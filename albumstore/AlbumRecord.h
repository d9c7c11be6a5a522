// The album table: one record per album of the active bookshelf; the position is the album number
// and names the album's folder. The table is one block that may move when it grows.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "Common.h"
#include "AlbumItemRecord.h"

struct SpreadPictureCacheEntry {
    void* picture;
    int thumbnailKey;
    int refineRequest;
    int itemIndex;
};

struct AlbumThumbnailWorker {
    MyThreadRecord thread;
    int albumNumber;
};

enum { SPREAD_ITEM_MAX = 128, ALBUM_LINK_FOLDER_SIZE = 260 };
enum { ALBUM_SPREAD_WIDTH = 610, ALBUM_SPREAD_HEIGHT = 434 }; // the two pages at zoom 100
enum { LAYOUT_TYPE_OWN = 7 }; // layoutType of an album laid out by its own PageCfg

struct AlbumRecord {
    HWND window; // view
    RECT windowRect;
    int frameCount;
    int spreadFirstItem;          // view
    int spreadCacheKey;           // view
    int focusItem;                // view
    int coverStyle;               // 0..5
    int commandItem, commandPage; // view
    int zoom;
    int previousZoom; // view
    RECT restoreRect; // view
    char title[ALBUM_TITLE_SIZE];
    int draggedItem, sliderThumbPosition, memoDragged, soundDragged; // view
    int frontCoverShown, backCoverShown, turnDirection, openingAnimationPending, dragFirstPaint;
    int ndbktn, ndbktxt, ndtai, ndselr, stdwdt, hidekm, hidelam, hidelm, jpegq, j2kq;
    POINT spreadItemPositions[SPREAD_ITEM_MAX];  // view
    SpreadPictureCacheEntry* spreadPictureCache; // view, 128 entries
    AlbumItemRecord* items;                      // null while the index is not loaded
    void** thumbnails;                           // the blocks the records' thumbnail words stand for
    uint8_t animationStripSettings[316];         // view
    int layoutType;                              // 0..7; LAYOUT_TYPE_OWN = own PageCfg
    int mountDesign;                             // AbmSfc 0..7
    AlbumBookmark bookmarks[ALBUM_BOOKMARK_COUNT];
    HWND bookmarkTabs[ALBUM_BOOKMARK_COUNT];
    HWND bookmarkList;
    int viewWords[4];   // view
    char* draggedFiles; // view: 260-byte paths
    int draggedFileCount;
    POINT insertPoint;
    int thumbWidth, thumbHeight; // 0: 136 x 96
    char linkFolder[ALBUM_LINK_FOLDER_SIZE];
    void* backgroundCache;    // view
    void* frontCoverPicture;  // view
    void* backCoverPicture;   // view
    HGDIOBJ cachedObjects[4]; // view
    AlbumThumbnailWorker thumbnailWorker;
    void* spreadBitmapCache; // view
    int insertionRunning;
    int animationDrawing;
    char* strayFiles; // 260-byte names relative to the album folder
    int strayFileCount;
    int dragState; // view
    int HideSldr, HidePgNum, HideCurl, Play1Snd, YokoTitle;
    int viewWord1;
    int32_t reservedA; // carried unchanged
    UINT removalTimer, thumbnailTimer;
    int PgngOrdr, ThumbType;
    int viewWord2;
    LOGFONTA AbmBkTtlF, AbmTxtF;
    int Opening, TagDisp;
    int coverPictureFrame;
    int shelfPictureFrame;
    int layoutLock;
    int DspIco;
    int* selection; // view
    int selectionCount;
    uint8_t reservedB[256]; // carried unchanged
    int playMusicOnOpen;
    DWORD lastActivationTick; // view
    int bgmTune;
    char bgmCopyPath[MAX_PATH];
    void* bgmPlayer;
    char soundCopyPath[MAX_PATH];
    void* soundPlayer;
    void* pageTextEffect;
    int ftc;
    COLORREF tc;
    HDC offscreenDC;
    HBITMAP offscreenBitmap;
    char reservedC[32];         // carried unchanged
    int plainMode;              // view: 1 plain, 2 plain without pattern pictures
    int itemsWithoutThumbnails; // the items were read without thumbnail bytes: never written
    int partialIndexRead;       // the index was cut short: its file is kept aside at the next write
    int windowRecreating;
};
// An album whose pages turn from right to left (PgngOrdr 1): its right page comes first.
inline int IsRightToLeft(const AlbumRecord* album)
{
    return album->PgngOrdr == 1;
}
static_assert(sizeof(LOGFONTA) == sizeof(StoredLogFont), "layout");

struct AlbumTableRecord {
    AlbumRecord* records; // one block, 1 MiB steps
    int count;
};
extern AlbumTableRecord AlbumTable;

enum { ALBUM_TABLE_STEP = 0x100000, ALBUM_ITEMS_STEP = 0x40000 };

void InitAlbumRecord(AlbumRecord* album);
// A record copied whole from another keeps its settings but none of its memory, windows, caches or
// players (the thumbnail worker is the caller's to set).
void DetachAlbumRecordCopy(AlbumRecord* copy);
int GetAlbumNumber(const AlbumRecord* album);
AlbumRecord* GetAlbumRecord(int n); // null outside the table
int AppendNewAlbum(HWND owner, const AlbumRecord* model);
int InsertNewAlbumAt(HWND owner, int position, const AlbumRecord* model);
int DeleteAlbum(HWND owner, int n);
int MoveAlbum(int from, int to);
int RemoveAlbumFolder(int n);
int RenameAlbumFolder(int a, int b);
// Frame count of a new album: whole spreads of 8, at least 8.
int RoundAlbumFrameCount(int n);
