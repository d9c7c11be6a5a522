// The record between the program and its .plg plug-ins: 1,120 bytes of 4-byte words and paths.
// On i686 the pointer and handle words hold the values themselves. On x86_64 they do not fit: the
// program then puts the full values in PluginPointers right behind the block (PluginCall), the
// words holding their low halves, and a plug-in of that target reads and writes them there.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

enum { PLUGIN_PATH_SIZE = 260 };

struct PluginParamBlock {
    uint32_t instance;  // HINSTANCE of the program
    uint32_t reserved;  // always 0
    int32_t kind;       // the entry's call kind, 1..5
    uint32_t title;     // char[128] album title, or 0
    uint32_t album;     // album record, opaque to the plug-in, or 0
    uint32_t loadPicture;
    uint32_t storePicture;
    int32_t count;      // pictures in the call's scope
    int32_t index;      // the picture the load and store callbacks work on
    uint32_t picture;   // HGLOBAL of a packed DIB
    char picturePath[PLUGIN_PATH_SIZE];
    char memoPath[PLUGIN_PATH_SIZE];
    char soundPath[PLUGIN_PATH_SIZE];
    int32_t rightToLeft;
    uint32_t transparent; // COLORREF, 0xFFFFFFFF none
    uint32_t getAlbumFiles;
    uint32_t fileList; // char[260] entries
    int32_t fileCount;
    uint32_t getCovers;
    uint32_t frontCover, spineCover, backCover; // packed DIBs, or 0
    uint32_t writeAlbumFile;
    char albumFileName[PLUGIN_PATH_SIZE]; // without folder; the file is in the temporary folder
};
static_assert(sizeof(PluginParamBlock) == 1120, "layout");
static_assert(offsetof(PluginParamBlock, kind) == 8, "layout");
static_assert(offsetof(PluginParamBlock, title) == 12, "layout");
static_assert(offsetof(PluginParamBlock, album) == 16, "layout");
static_assert(offsetof(PluginParamBlock, loadPicture) == 20, "layout");
static_assert(offsetof(PluginParamBlock, storePicture) == 24, "layout");
static_assert(offsetof(PluginParamBlock, count) == 28, "layout");
static_assert(offsetof(PluginParamBlock, index) == 32, "layout");
static_assert(offsetof(PluginParamBlock, picture) == 36, "layout");
static_assert(offsetof(PluginParamBlock, picturePath) == 40, "layout");
static_assert(offsetof(PluginParamBlock, memoPath) == 300, "layout");
static_assert(offsetof(PluginParamBlock, soundPath) == 560, "layout");
static_assert(offsetof(PluginParamBlock, rightToLeft) == 820, "layout");
static_assert(offsetof(PluginParamBlock, transparent) == 824, "layout");
static_assert(offsetof(PluginParamBlock, getAlbumFiles) == 828, "layout");
static_assert(offsetof(PluginParamBlock, fileList) == 832, "layout");
static_assert(offsetof(PluginParamBlock, fileCount) == 836, "layout");
static_assert(offsetof(PluginParamBlock, getCovers) == 840, "layout");
static_assert(offsetof(PluginParamBlock, frontCover) == 844, "layout");
static_assert(offsetof(PluginParamBlock, spineCover) == 848, "layout");
static_assert(offsetof(PluginParamBlock, backCover) == 852, "layout");
static_assert(offsetof(PluginParamBlock, writeAlbumFile) == 856, "layout");
static_assert(offsetof(PluginParamBlock, albumFileName) == 860, "layout");

// The callbacks take no arguments: they read and write the block.
typedef void(__cdecl* PluginLoadPictureProc)(void);
typedef void(__cdecl* PluginStorePictureProc)(void);
typedef int(__cdecl* PluginGetAlbumFilesProc)(void);
typedef void*(__cdecl* PluginGetCoversProc)(void); // the back cover
typedef int(__cdecl* PluginWriteAlbumFileProc)(void);

// The exports of a plug-in, looked up by name.
typedef void(__cdecl* GetPluginMenuStringProc)(char* text); // at most 127 bytes and the NUL
typedef void(__cdecl* GetPluginTypeProc)(int* kind, int* second);
typedef void(__cdecl* PluginFunctionProc)(PluginParamBlock* block);

// The block's full-width values.
struct PluginPointers {
    HINSTANCE instance;
    const char* title;
    void* album;
    PluginLoadPictureProc loadPicture;
    PluginStorePictureProc storePicture;
    HGLOBAL picture;
    PluginGetAlbumFilesProc getAlbumFiles;
    char (*fileList)[PLUGIN_PATH_SIZE];
    PluginGetCoversProc getCovers;
    void* frontCover;
    void* spineCover;
    void* backCover;
    PluginWriteAlbumFileProc writeAlbumFile;
};

struct PluginCall {
    PluginParamBlock block; // first, so the block's address reaches the values behind it
#if UINTPTR_MAX > 0xFFFFFFFFu
    PluginPointers pointers;
#endif
};

inline uint32_t PluginWord(const void* p)
{
    return (uint32_t)(uintptr_t)p;
}

// Reads the block's full-width values.
inline PluginPointers PluginPointersOf(const PluginParamBlock* b)
{
#if UINTPTR_MAX > 0xFFFFFFFFu
    return ((const PluginCall*)b)->pointers;
#else
    PluginPointers p;
    p.instance = (HINSTANCE)(uintptr_t)b->instance;
    p.title = (const char*)(uintptr_t)b->title;
    p.album = (void*)(uintptr_t)b->album;
    p.loadPicture = (PluginLoadPictureProc)(uintptr_t)b->loadPicture;
    p.storePicture = (PluginStorePictureProc)(uintptr_t)b->storePicture;
    p.picture = (HGLOBAL)(uintptr_t)b->picture;
    p.getAlbumFiles = (PluginGetAlbumFilesProc)(uintptr_t)b->getAlbumFiles;
    p.fileList = (char(*)[PLUGIN_PATH_SIZE])(uintptr_t)b->fileList;
    p.getCovers = (PluginGetCoversProc)(uintptr_t)b->getCovers;
    p.frontCover = (void*)(uintptr_t)b->frontCover;
    p.spineCover = (void*)(uintptr_t)b->spineCover;
    p.backCover = (void*)(uintptr_t)b->backCover;
    p.writeAlbumFile = (PluginWriteAlbumFileProc)(uintptr_t)b->writeAlbumFile;
    return p;
#endif
}

// Writes the full-width values into the words (and on x86_64 behind the block).
inline void SetPluginPointers(PluginParamBlock* b, const PluginPointers& p)
{
    b->instance = PluginWord(p.instance);
    b->title = PluginWord(p.title);
    b->album = PluginWord(p.album);
    b->loadPicture = PluginWord((const void*)p.loadPicture);
    b->storePicture = PluginWord((const void*)p.storePicture);
    b->picture = PluginWord(p.picture);
    b->getAlbumFiles = PluginWord((const void*)p.getAlbumFiles);
    b->fileList = PluginWord(p.fileList);
    b->getCovers = PluginWord((const void*)p.getCovers);
    b->frontCover = PluginWord(p.frontCover);
    b->spineCover = PluginWord(p.spineCover);
    b->backCover = PluginWord(p.backCover);
    b->writeAlbumFile = PluginWord((const void*)p.writeAlbumFile);
#if UINTPTR_MAX > 0xFFFFFFFFu
    ((PluginCall*)b)->pointers = p;
#endif
}

// The picture handle, which a plug-in may hand back.
inline HGLOBAL PluginPictureOf(const PluginParamBlock* b)
{
    return PluginPointersOf(b).picture;
}
inline void SetPluginPicture(PluginParamBlock* b, HGLOBAL picture)
{
    PluginPointers p = PluginPointersOf(b);
    p.picture = picture;
    SetPluginPointers(b, p);
}
