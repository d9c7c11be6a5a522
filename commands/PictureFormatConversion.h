// The album-wide picture format conversion and its question about JPEG pictures.
#pragma once
#include <windows.h>

#define IDC_CONVERT_FORCE 10710 // QUERYCNVJFIF: "JPEGフォーマットの画像も再圧縮する"
INT_PTR CALLBACK QueryConvertJfifDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
