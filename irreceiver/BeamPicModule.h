// BeamPicModule.h - the library's module handle, where its dialog and strings live.
#pragma once
#include <windows.h>
#include <string>

HINSTANCE BeamPicModule(void);
void SetBeamPicModule(HINSTANCE module);
std::string LoadBeamPicString(int id); // "" when the table has no such string
