// BeamPicApi.h - the caller's side of BEAMPIC.DLL: one export that waits for a picture beamed
// from a mobile phone and hands it back as a JPEG file.
#pragma once
#include <windows.h>

#define BEAMPIC_LIBRARY_NAME "BEAMPIC.DLL"

#define IRIMG_RECEIVED      0    // the path of the JPEG is in the buffer; the file is the caller's
#define IRIMG_CANCELLED     2    // the user cancelled; nothing was shown
#define IRIMG_ERROR         1000 // the codes from 1000 to 1003 were already shown to the user
#define IRIMG_NO_SERVICE    1001
#define IRIMG_NOT_A_PICTURE 1002
#define IRIMG_WRITE_FAILED  1003

#ifdef BEAMPIC_BUILDING
#define BEAMPIC_API extern "C" __declspec(dllexport)
#else
#define BEAMPIC_API extern "C" __declspec(dllimport)
#endif

// Runs the modal receive dialog. path: a buffer of MAX_PATH bytes, written only on IRIMG_RECEIVED.
BEAMPIC_API int __cdecl GetIrImg(char* path);
typedef int(__cdecl* GetIrImgProc)(char* path);
