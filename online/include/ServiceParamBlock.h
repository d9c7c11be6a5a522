// ServiceParamBlock.h - the block every export of VxClient.dll takes, and the pointers kept beside it.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>

// Filled by the main program; the offsets are part of the interface.
struct ServiceParamBlock {
    char appName[64];     // pcode, and the news cache's subkey
    char version[64];     // "%d.%d.%d.%d"
    int32_t reserved;     // the main program stores 1
    uint32_t ownerWindow; // HWND of the questions and error boxes (handles keep 32 significant bits)
    uint8_t exchange[260];
};
static_assert(sizeof(ServiceParamBlock) == 396, "layout");
static_assert(offsetof(ServiceParamBlock, version) == 64, "layout");
static_assert(offsetof(ServiceParamBlock, reserved) == 128, "layout");
static_assert(offsetof(ServiceParamBlock, ownerWindow) == 132, "layout");
static_assert(offsetof(ServiceParamBlock, exchange) == 136, "layout");

// Word offsets inside the exchange area (from the start of the block)
enum {
    SPB_CALLBACK = 136,     // GetInformationAsync: completion callback
    SPB_UPDATER_PATH = 136, // GetUpdater: char[260] out
    SPB_SIZE_LIMIT = 136,   // ADGetInfo out: megabytes
    SPB_MCOUNT = 140,
    SPB_CCOUNT = 144,
    SPB_PERSONS = 148,
    SPB_ALBUM_PATH = 136, // ADPutAlbum in
    SPB_THUMBNAIL_PATH = 140,
    SPB_TITLE = 144,
    SPB_COMMENT = 148,
    SPB_ADDRESSES = 152
};

typedef void(__cdecl* ServiceCallback)(int result);

// The exchange area's pointers. On i686 the block's 32-bit words hold the pointers themselves and
// the call is the bare 396-byte block; the x86_64 build keeps the full pointers beside the block
// and a token of each in its word, taken only when the token matches.
struct ServicePointers {
    ServiceCallback callback;
    const char* albumPath;
    const char* thumbnailPath;
    const char* title;
    const char* comment;
    const char* addresses;
};

// What the exports are handed: the block first, on x86_64 its pointers beside it.
struct ServiceCall {
    ServiceParamBlock block;
#if defined(_WIN64)
    ServicePointers pointers;
#endif
};
static_assert(offsetof(ServiceCall, block) == 0, "the block's address is the call's");
#if !defined(_WIN64)
static_assert(sizeof(ServiceCall) == 396, "on i686 the call is the block alone");
#endif

// The pointer kept beside the block (x86_64), for GetServicePointer.
#if defined(_WIN64)
#define SERVICE_BESIDE(call, field) ((const void*)(call)->pointers.field)
#else
#define SERVICE_BESIDE(call, field) ((const void*)nullptr)
#endif

inline uint32_t ServicePointerToken(const void* p)
{
    return (uint32_t)(uintptr_t)p;
}

inline int32_t GetServiceWord(const ServiceParamBlock* b, int offset)
{
    int32_t v;
    memcpy(&v, (const uint8_t*)b + offset, 4);
    return v;
}

inline void SetServiceWord(ServiceParamBlock* b, int offset, int32_t v)
{
    memcpy((uint8_t*)b + offset, &v, 4);
}

inline HWND GetServiceOwner(const ServiceParamBlock* b)
{
    return (HWND)(intptr_t)(int32_t)b->ownerWindow;
}

inline void SetServiceOwner(ServiceParamBlock* b, HWND owner)
{
    b->ownerWindow = (uint32_t)(uintptr_t)owner;
}

// A pointer of the exchange area, or null when the word does not stand for the one kept beside.
inline const void* GetServicePointer(const ServiceCall* c, int offset, const void* beside)
{
    uint32_t word = (uint32_t)GetServiceWord(&c->block, offset);
#if defined(_WIN64)
    return word != 0 && word == ServicePointerToken(beside) ? beside : nullptr;
#else
    (void)beside;
    return (const void*)(uintptr_t)word;
#endif
}

inline void SetServiceCallback(ServiceCall* c, ServiceCallback cb)
{
#if defined(_WIN64)
    c->pointers.callback = cb;
#endif
    SetServiceWord(&c->block, SPB_CALLBACK, (int32_t)ServicePointerToken((const void*)cb));
}

inline void SetDeliveryInputs(ServiceCall* c, const char* album, const char* thumbnail, const char* title,
                              const char* comment, const char* addresses)
{
#if defined(_WIN64)
    ServicePointers* p = &c->pointers;
    p->albumPath = album;
    p->thumbnailPath = thumbnail;
    p->title = title;
    p->comment = comment;
    p->addresses = addresses;
#endif
    SetServiceWord(&c->block, SPB_ALBUM_PATH, (int32_t)ServicePointerToken(album));
    SetServiceWord(&c->block, SPB_THUMBNAIL_PATH, (int32_t)ServicePointerToken(thumbnail));
    SetServiceWord(&c->block, SPB_TITLE, (int32_t)ServicePointerToken(title));
    SetServiceWord(&c->block, SPB_COMMENT, (int32_t)ServicePointerToken(comment));
    SetServiceWord(&c->block, SPB_ADDRESSES, (int32_t)ServicePointerToken(addresses));
}
