// Stand-in driver-settings library: item 70 says the driver takes the settings, item 201 offers
// 2, 4 and 6, and setting it marks the printer settings with 600 dpi print quality.
#include "PrintHookRecords.h"
#include <windows.h>
#include <string.h>

// Keeps the driver's settings in one small heap object that serves as the handle. EPDM_Open
// creates it, EPDM_SetData stores item 201 in it, EPDM_GetDevMode turns that value into print
// quality and EPDM_Close deletes it, so the handle must come from EPDM_Open.
struct DriverState {
    int item201;
};

extern "C" {
int __stdcall EPDM_Open(const char* printer, const char*, int level, DEVMODEA*, void** out)
{
    if (!printer || !*printer || level != 2)
        return -1;
    *out = new DriverState{ 0 };
    return 0;
}
int __stdcall EPDM_GetData(void*, int item, void* record)
{
    if (item != 70)
        return -1;
    unsigned char* r = (unsigned char*)record;
    memset(r, 0, 8);
    r[0] = 1;
    r[6] = 2;
    return 0;
}
int __stdcall EPDM_GetRange(void*, int item, DriverRangeRecord* range)
{
    static const short values[] = { 2, 4, 6 };
    if (item != 201)
        return -1;
    void* to = RangeValues(range);
    range->count = 3;
    range->size = 2;
    // With no values address the caller still learns the count and element size; 3 values of 2
    // bytes need 6 bytes.
    if (to)
        memcpy(to, values, sizeof(values));
    return 0;
}
int __stdcall EPDM_SetData(void* h, int item, int value)
{
    if (item != 201 || (value != 2 && value != 4 && value != 6))
        return -1;
    ((DriverState*)h)->item201 = value;
    return 0;
}
int __stdcall EPDM_GetDevMode(void* h, DEVMODEA* dm)
{
    // 2, 4 and the initial 0 leave the printer settings as they were.
    if (!dm || ((DriverState*)h)->item201 != 6)
        return 0;
    dm->dmPrintQuality = 600;
    dm->dmFields |= DM_PRINTQUALITY;
    return (int)sizeof(DEVMODEA);
}
int __stdcall EPDM_Close(void* h)
{
    delete (DriverState*)h;
    return 0;
}
}
