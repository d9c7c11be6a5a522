// The About box: the program started with the one word "about" shows it and ends.
#pragma once
#include <windows.h>
int IsAboutCommandLine(const char* commandLine);
int ShowAboutBox(HINSTANCE instance); // returns when it is closed
