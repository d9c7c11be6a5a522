// BeamPicModule.cpp - the module handle and its string table.
#include "BeamPicModule.h"

// Keeps the handle DllMain stores, so that resources come from the DLL; until it is set, the
// process's own module is used.
static HINSTANCE s_module;

HINSTANCE BeamPicModule(void)
{
    return s_module ? s_module : GetModuleHandleA(NULL);
}

void SetBeamPicModule(HINSTANCE module)
{
    s_module = module;
}

std::string LoadBeamPicString(int id)
{
    char text[512];
    int length = LoadStringA(BeamPicModule(), (UINT)id, text, sizeof(text));
    return std::string(text, length > 0 ? length : 0);
}
