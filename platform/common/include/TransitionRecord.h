// The record between the transition host (COMMON) and a plug-in (.tns): 124 bytes, every field 4 bytes.
// On x86_64 the picture, size and rectangle pointers do not fit their 32-bit words; the host then puts
// them in TransitionPointers right behind the record (TransitionCall) and the words hold their low halves.
// Window and DC handles are 32-bit values on both targets (sign-extended on x86_64).
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct TransitionParams {
    uint32_t Window;      // HWND drawn into
    uint32_t TargetDC;    // HDC of that window
    uint32_t Picture;     // packed DIB of the new picture; owned by the host
    uint32_t PictureSize; // int32_t[2]: source width and height taken from Picture
    uint32_t DestRect;    // RECT in client coordinates where the picture goes
    uint32_t BackColour;  // COLORREF
    int32_t FillBackground;
    int32_t AbortAllowed;
    int32_t Wait; // 1..101
    int32_t Effect[20];
    int32_t AbortOnAnyMouse;
    int32_t Result; // 1 ran to its end, 0 broken off or out of GDI objects or memory
};
static_assert(sizeof(TransitionParams) == 124, "layout");
static_assert(offsetof(TransitionParams, TargetDC) == 4, "layout");
static_assert(offsetof(TransitionParams, Picture) == 8, "layout");
static_assert(offsetof(TransitionParams, PictureSize) == 12, "layout");
static_assert(offsetof(TransitionParams, DestRect) == 16, "layout");
static_assert(offsetof(TransitionParams, BackColour) == 20, "layout");
static_assert(offsetof(TransitionParams, FillBackground) == 24, "layout");
static_assert(offsetof(TransitionParams, AbortAllowed) == 28, "layout");
static_assert(offsetof(TransitionParams, Wait) == 32, "layout");
static_assert(offsetof(TransitionParams, Effect) == 36, "layout");
static_assert(offsetof(TransitionParams, Effect) + 3 * 4 == 48, "layout");
static_assert(offsetof(TransitionParams, AbortOnAnyMouse) == 116, "layout");
static_assert(offsetof(TransitionParams, Result) == 120, "layout");

// The full-width pointers of a record, kept beside it where pointers are wider than 32 bits.
struct TransitionPointers {
    const void* picture;
    const int32_t* pictureSize;
    const RECT* destRect;
};

struct TransitionCall {
    TransitionParams params; // first, so a TransitionParams* of a call reaches its pointers
#if UINTPTR_MAX > 0xFFFFFFFFu
    TransitionPointers pointers;
#endif
};

inline uint32_t HandleWord(const void* handle)
{
    return (uint32_t)(uintptr_t)handle;
}
inline void* HandleFromWord(uint32_t word)
{
    return (void*)(intptr_t)(int32_t)word;
}

// Fills the handle and pointer words (and on x86_64 the pointers beside them).
inline void SetTransitionTargets(TransitionCall* call, HWND window, HDC dc, const void* picture,
                                 const int32_t* pictureSize, const RECT* destRect)
{
    call->params.Window = HandleWord(window);
    call->params.TargetDC = HandleWord(dc);
    call->params.Picture = (uint32_t)(uintptr_t)picture;
    call->params.PictureSize = (uint32_t)(uintptr_t)pictureSize;
    call->params.DestRect = (uint32_t)(uintptr_t)destRect;
#if UINTPTR_MAX > 0xFFFFFFFFu
    call->pointers.picture = picture;
    call->pointers.pictureSize = pictureSize;
    call->pointers.destRect = destRect;
#endif
}

inline TransitionPointers TransitionPointersOf(const TransitionParams* params)
{
#if UINTPTR_MAX > 0xFFFFFFFFu
    return ((const TransitionCall*)params)->pointers;
#else
    TransitionPointers p = { (const void*)(uintptr_t)params->Picture,
                             (const int32_t*)(uintptr_t)params->PictureSize,
                             (const RECT*)(uintptr_t)params->DestRect };
    return p;
#endif
}

// The four exports of every plug-in, __stdcall, by name and ordinal.
typedef int(__stdcall* GetTransisionDefaultParamsProc)(TransitionParams* params); // ordinal 1
typedef char*(__stdcall* GetTransisionNameProc)(char* buffer);                    // ordinal 2
typedef BOOL(__stdcall* GetTransisionParamsProc)(TransitionParams* params);       // ordinal 3
typedef int(__stdcall* TransisionFunctionProc)(TransitionParams* params);         // ordinal 4
