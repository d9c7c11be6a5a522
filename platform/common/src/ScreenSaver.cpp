// Making a program the user's screen saver, the choice kept in the user's settings.
#include "Common.h"

COMMON_API int SetScreenSaver(const char* program)
{
    if (!program || !program[0])
        return 0;
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return 0;
    LONG set =
        RegSetValueExA(key, "SCRNSAVE.EXE", 0, REG_SZ, (const BYTE*)program, (DWORD)lstrlenA(program) + 1);
    RegCloseKey(key);
    // the user asked for a screen saver, so it is switched on for good
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, TRUE, nullptr, SPIF_UPDATEINIFILE | SPIF_SENDCHANGE);
    return set == ERROR_SUCCESS;
}
