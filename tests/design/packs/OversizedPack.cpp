// A bookshelf pack known only by the other marker name, whose FRAME claims an enormous picture.
#include <windows.h>

extern "C" __declspec(dllexport) void GetBookshelfResourceFileName(void) {}
