// The main message loop and the accelerator tables chosen by window class.
#pragma once
#include <windows.h>

int RunMessageLoop(void);
int TranslateAppAccelerator(MSG* msg);
