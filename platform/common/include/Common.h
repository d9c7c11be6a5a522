// COMMON.DLL: the shared platform library (memory blocks, paths, pictures, message boxes, threads ...).
// Blocks, DIBs and bitmaps it returns belong to the caller. Texts are Shift-JIS, paths 260 bytes.
#pragma once
#include <windows.h>
#include <stdint.h>

// The .def file beside the sources names the exports.
#define COMMON_API extern "C"

#include "CommonMemory.h"
#include "CommonFiles.h"
#include "CommonSystem.h"
#include "CommonShell.h"
#include "CommonMessages.h"
#include "CommonThreads.h"
#include "CommonPicture.h"
#include "CommonDib.h"
#include "CommonAlbum.h"
#include "CommonAlbumFiles.h"
#include "CommonTransition.h"
#include "CommonTwain.h"
