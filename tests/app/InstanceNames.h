// The instance name and bookshelf class of an install folder, made by the program's own rule.
#pragma once
#include "InstanceName.h"
#include <windows.h>
#include <string>

inline std::string InstanceNameOf(const std::string& installFolder)
{
    char name[MAX_PATH];
    if (!GetShortPathNameA(installFolder.c_str(), name, MAX_PATH))
        lstrcpynA(name, installFolder.c_str(), MAX_PATH);
    MakeInstanceName(name);
    return name;
}

inline std::string BookshelfClassOf(const std::string& installFolder)
{
    return InstanceNameOf(installFolder) + "_itiran";
}
