// COMMON.DLL: the shared platform library (memory blocks, paths, pictures, message boxes, threads ...).
// Blocks, DIBs and bitmaps it returns belong to the caller. Texts are Shift-JIS, paths 260 bytes.
#pragma once
#include <windows.h>
#include <stdint.h>

#ifdef COMMON_BUILDING
#define COMMON_API extern "C" __declspec(dllexport)
#else
#define COMMON_API extern "C" __declspec(dllimport)
#endif

#include "CommonMemory.h"
#include "CommonFiles.h"
#include "CommonSystem.h"
#include "CommonMessages.h"
#include "CommonThreads.h"
#include "CommonPicture.h"
#include "CommonDib.h"
#include "CommonAlbum.h"
#include "CommonTransition.h"
