// The JPEG 2000 options dialog: the coding method and every coding option, with the picture before
// and after compression.
#pragma once
#include <windows.h>
#include <stdint.h>

struct J2kOptions;
struct QualityDialogRequest;

// The options as the dialog accepts them, for a picture of blockLength bytes (its DIB): the
// method's own value brought into range (ratio: 0 -> 10, up to 2 -> 3, above that at most
// blockLength / 1024; size: 0 -> a tenth of blockLength, below 1024 -> 1024, else at most half of
// blockLength), the quality 0..255, guard bits 0..7, mantissa 0..2047, exponent 0..16 and the code
// block sides 2..64.
void NormaliseJ2kOptions(J2kOptions* options, int32_t* quality, long long blockLength);

INT_PTR CALLBACK J2kOptionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Runs SETJ2KOPTIONDIALOG over request (kind 3); 1 with the block set on OK.
int RunJ2kOptionDialog(HWND owner, QualityDialogRequest* request);
// Asks the JPEG 2000 options before path is written: the program's current options are edited
// and, on OK, made current (the program options and the encoder's); 1 with *quality set on OK.
int AskJ2kOptions(HWND owner, const char* path, int* quality);
