// A scanner's push button that launched the program: a new album named after the device's TWAIN
// source, filled with what the source hands over.
#pragma once
#include <windows.h>

// Reads ProgramState.StiDeviceName's source from the still-image service; 1 when an album was made.
int RunScannerButtonJob(HWND owner);
// The TWAIN source's product name the still-image service gives for the launching device; 1 found.
int ReadLaunchingTwainSource(char* out, int size);
