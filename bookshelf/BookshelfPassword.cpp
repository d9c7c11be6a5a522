// The shelf password as stored in BKSPROF.DAT: salted digest written, old scrambled form still read.
#include "BookshelfPassword.h"
#include "Bookshelf.h"
#include "PasswordDigest.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include <string.h>

// Keeps a shelf's password in its profile as a salted digest and checks typed entries against it.
// Writing goes from WriteBookshelfPassword through ScrambleShelfPassword, which turns the text
// into digest form in place, to the profile. Reading hands back the stored form, never the plain
// password, and CheckShelfPassword takes that form apart again. The salt travels inside the stored
// text, so a check needs nothing else.
static const char kCommon[] = "common";
static const char kPasswordKey[] = "BksVal";

static int DigestOf(const uint8_t salt[SHELF_SALT_SIZE], const char* password, uint8_t out[SHELF_DIGEST_SIZE])
{
    return Sha256OfParts(salt, SHELF_SALT_SIZE, password, strlen(password), out);
}

int ScrambleShelfPassword(char* text, int size)
{
    if (!text)
        return 0;
    size_t length = strlen(text);
    // An overlong password is emptied, not cut, and a buffer without room for the digest text and
    // its terminator counts as a failure too.
    if (length == 0 || length > SHELF_PASSWORD_MAX || size <= SHELF_DIGEST_TEXT_LENGTH) {
        text[0] = 0;
        return 0;
    }
    uint8_t salt[SHELF_SALT_SIZE], digest[SHELF_DIGEST_SIZE];
    int ok = FillRandomBytes(salt, sizeof(salt)) && DigestOf(salt, text, digest);
    // The plain text is wiped before the result is looked at, so it is gone on failure as well.
    SecureZeroMemory(text, length);
    if (!ok) {
        text[0] = 0;
        return 0;
    }
    FormatShelfPasswordDigest(salt, digest, text);
    return 1;
}

static int SameBytes(const uint8_t* a, const uint8_t* b, size_t n)
{
    uint8_t differ = 0;
    // The loop runs through all n bytes whatever it finds, so its duration does not tell where the
    // first difference lies.
    for (size_t i = 0; i < n; i++)
        differ |= (uint8_t)(a[i] ^ b[i]);
    return differ == 0;
}

int CheckShelfPassword(const char* stored, const char* typed)
{
    if (!stored || !typed || !typed[0])
        return 0;
    switch (GetShelfPasswordForm(stored)) {
    case SHELF_PASSWORD_DIGEST: {
        uint8_t salt[SHELF_SALT_SIZE], want[SHELF_DIGEST_SIZE], got[SHELF_DIGEST_SIZE];
        return ParseShelfPasswordDigest(stored, salt, want) && DigestOf(salt, typed, got) &&
               SameBytes(want, got, sizeof(got));
    }
    case SHELF_PASSWORD_OLD: {
        char old[SHELF_PASSWORD_TEXT_SIZE];
        // The old form can be turned back into plain text, so it is compared directly and the
        // local copy wiped before returning.
        RestoreOldShelfPasswordText(stored, old);
        int same = UnscrambleShelfPassword(old) && strcmp(old, typed) == 0;
        SecureZeroMemory(old, sizeof(old));
        return same;
    }
    default: return 0;
    }
}

int GetBookshelfPassword(int shelf, char* out)
{
    if (out)
        out[0] = 0;
    if (ProgramState.ViewerMode)
        return 0;
    char profile[MAX_PATH], text[SHELF_PASSWORD_TEXT_SIZE];
    GetBookshelfProfilePath(shelf, profile);
    ReadProfileText(kCommon, kPasswordKey, "", text, 514, profile);
    if (!text[0])
        return 0;
    if (out)
        lstrcpynA(out, text, SHELF_PASSWORD_TEXT_SIZE);
    return 1;
}

int WriteBookshelfPassword(int shelf, const char* password)
{
    char profile[MAX_PATH];
    GetBookshelfProfilePath(shelf, profile);
    if (!password || !password[0])
        return WriteProfileText(kCommon, kPasswordKey, nullptr, profile);
    char text[SHELF_PASSWORD_TEXT_SIZE];
    lstrcpynA(text, password, SHELF_PASSWORD_MAX + 1);
    if (!ScrambleShelfPassword(text, sizeof(text)))
        return 0;
    return WriteProfileText(kCommon, kPasswordKey, text, profile);
}
