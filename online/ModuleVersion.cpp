// ModuleVersion.cpp - reads the ProductVersion of the library's own version resource.
#include "ModuleVersion.h"
#include <stdio.h>
#include <vector>

// Holds one record with the library's base file name and the product version from its version
// resource. CreateModuleVersion replaces the record, and this pointer owns it until
// DeleteModuleVersion. The constructor gives up at the first failing step, which leaves the
// version empty but the name set.
static CModuleVersion* s_moduleVersion = nullptr;

static std::string BaseNameOf(const char* path)
{
    const char* name = path;
    // CharNextA steps over a double-byte character whole, so a trail byte equal to a backslash is
    // not taken for a separator.
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    std::string base(name);
    size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

CModuleVersion::CModuleVersion(HMODULE module)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(module, path, sizeof(path));
    moduleName = BaseNameOf(path);
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path, 0, size, block.data()))
        return;
    WORD* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", (void**)&translation, &length) ||
        length < 4)
        return;
    char query[64];
    // The words 0x0411 and 0x04b0 give the block name 041104b0.
    snprintf(query, sizeof(query), "\\StringFileInfo\\%04x%04x\\ProductVersion", translation[0],
             translation[1]);
    char* text = nullptr;
    // The text pointer aims into block, so the string is copied before block is freed.
    if (VerQueryValueA(block.data(), query, (void**)&text, &length) && text)
        productVersion.assign(text);
}

CModuleVersion* GetModuleVersion()
{
    return s_moduleVersion;
}

void CreateModuleVersion(HMODULE module)
{
    DeleteModuleVersion();
    s_moduleVersion = new CModuleVersion(module);
}

void DeleteModuleVersion()
{
    delete s_moduleVersion;
    s_moduleVersion = nullptr;
}
