// The instance's name: the short install path made into one word, which names the instance mutex
// and the window classes.
#include "InstanceName.h"
#include "ProgramState.h"
#include <stdio.h>

void MakeInstanceName(char* path)
{
    for (char* p = path; *p;) {
        if (IsDBCSLeadByteEx(932, (BYTE)*p) && p[1]) {
            p += 2;
            continue;
        }
        if (*p == ':' || *p == '\\')
            *p = '0';
        else if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 'a' + 'A');
        p++;
    }
}

void SetInstanceNames(char* name)
{
    if (!GetShortPathNameA(ProgramState.InstallFolder, name, MAX_PATH))
        lstrcpynA(name, ProgramState.InstallFolder, MAX_PATH);
    MakeInstanceName(name);
    static const char* kClassFormats[4] = { "%s_itiran", "%s_tv", "%s_album", "%s_gazo" };
    for (int i = 0; i < 4; i++)
        snprintf(ProgramState.ClassNames[i], sizeof(ProgramState.ClassNames[i]), kClassFormats[i], name);
}
