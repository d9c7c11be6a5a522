// ImgEhc32.DLL: automatic correction of full-colour pictures. A parameter block carries the scene
// and the run's switches; ImgEhcExec01 writes the corrected picture into a DIB of the same size.
#pragma once
#include <stddef.h>
#include <stdint.h>

#define IMGEHC_API extern "C"

// The parameter block (128 bytes). Callers write scene, preview and armed; the rest is ours.
struct IEE01Param {
    uint32_t magic;     // IEE01_MAGIC
    uint32_t size;      // sizeof(IEE01Param)
    int32_t levels;     // 8: percent of the levels stretch, 0..100
    int32_t balance;    // 12: percent of the colour balance, 0..100
    int32_t exposure;   // 16: percent of the brightness move towards the scene's mean, 0..100
    int32_t clipTenths; // 20: tenths of a percent of the darkest and brightest pixels let go
    int32_t reserved24[2];
    int32_t scene; // 32: 0 standard, 1 landscape, 2 indoors, 3 sunset, 4 night, 5 backlight, 6 under water
    int32_t reserved36[15];
    int32_t preview; // 96: 1 a quick run on a small picture (every pixel still counted)
    int32_t reserved100;
    int32_t armed; // 104: must be 1 for a run
    int32_t reserved108[5];
};
static_assert(sizeof(IEE01Param) == 128, "layout");
static_assert(offsetof(IEE01Param, scene) == 32, "layout");
static_assert(offsetof(IEE01Param, preview) == 96, "layout");
static_assert(offsetof(IEE01Param, armed) == 104, "layout");
enum { IEE01_MAGIC = 0x31454549 }; // "IEE1"

// Results of ImgEhcExec01
enum {
    IEE_DONE = 1,
    IEE_BAD_PARAMS = -1, // not a block of ours, or not armed
    IEE_NOT_FULL_COLOUR = -2,
    IEE_SIZE_MISMATCH = -3, // target differs from source in size or depth
    IEE_NO_MEMORY = -4,
    IEE_BAD_PICTURE = -5,
};

IMGEHC_API void* InitializeIEE01Param(void); // a new block with the defaults, null on failure
IMGEHC_API int ImgEhcExec01(const void* source, void* target, void* params);
IMGEHC_API void DeleteIEE01Param(void* params);
