// The sender and SMTP server of the system's default mail account, for mail settings left empty.
#include "Common.h"

// Finds the id of the current user's default mail account in the registry, then reads one named
// value from that account's own subkey into a caller's buffer of at least 256 bytes.
static const char kAccounts[] = "Software\\Microsoft\\Internet Account Manager";

static int ReadAccountValue(const char* name, char* out)
{
    out[0] = 0;
    char id[64] = "";
    DWORD size = sizeof(id);
    if (RegGetValueA(HKEY_CURRENT_USER, kAccounts, "Default Mail Account", RRF_RT_REG_SZ, nullptr, id,
                     &size) != ERROR_SUCCESS ||
        !id[0])
        return 0;
    char key[160];
    // The root's 43 characters, 10 for "\Accounts\" and at most 63 of id make 116, so the path
    // fits.
    wsprintfA(key, "%s\\Accounts\\%s", kAccounts, id);
    char value[256] = "";
    size = sizeof(value);
    if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return 0;
    lstrcpynA(out, value, 256);
    return out[0] != 0;
}

COMMON_API int GetDefaultMailAddress(char* out)
{
    return ReadAccountValue("SMTP Email Address", out);
}

COMMON_API int GetDefaultSmtpServer(char* out)
{
    return ReadAccountValue("SMTP Server", out);
}
