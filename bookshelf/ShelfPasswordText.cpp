// Stored forms of a shelf password: telling them apart, reading the old form, the digest text.
#include "ShelfPasswordText.h"
#include <string.h>

// Takes the stored text of a shelf password apart and puts the digest form together; hashing and
// profile access are left to the callers. GetShelfPasswordForm tries the strict digest form first
// and only then the old one, which it repairs and unscrambles in a buffer of its own.
static const char kDigestMark[] = "$z1$";

// Gives -1 for a character that is not a hex digit, which the readers test for.
static int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A "%2X" field: two hex digits, or a blank and one.
static int ReadOldField(const char* p)
{
    int low = HexValue(p[1]);
    if (low < 0)
        return -1;
    if (p[0] == ' ')
        return low;
    int high = HexValue(p[0]);
    return high < 0 ? -1 : high * 16 + low;
}

static int ReadHexBytes(const char* p, uint8_t* out, int count)
{
    for (int i = 0; i < count; i++) {
        int high = HexValue(p[2 * i]), low = HexValue(p[2 * i + 1]);
        if (high < 0 || low < 0)
            return 0;
        out[i] = (uint8_t)(high * 16 + low);
    }
    return 1;
}

static void WriteHexBytes(const uint8_t* data, int count, char* out)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; i++) {
        out[2 * i] = digits[data[i] >> 4];
        out[2 * i + 1] = digits[data[i] & 15];
    }
}

int ParseShelfPasswordDigest(const char* text, uint8_t salt[SHELF_SALT_SIZE],
                             uint8_t digest[SHELF_DIGEST_SIZE])
{
    // The exact length, 4 + 32 + 1 + 64 = 101, keeps all the fixed offsets below inside the text.
    if (!text || strlen(text) != SHELF_DIGEST_TEXT_LENGTH || strncmp(text, kDigestMark, 4) != 0)
        return 0;
    const char* p = text + 4;
    if (!ReadHexBytes(p, salt, SHELF_SALT_SIZE) || p[2 * SHELF_SALT_SIZE] != '$')
        return 0;
    return ReadHexBytes(p + 2 * SHELF_SALT_SIZE + 1, digest, SHELF_DIGEST_SIZE);
}

void FormatShelfPasswordDigest(const uint8_t salt[SHELF_SALT_SIZE], const uint8_t digest[SHELF_DIGEST_SIZE],
                               char* out)
{
    memcpy(out, kDigestMark, 4);
    char* p = out + 4;
    WriteHexBytes(salt, SHELF_SALT_SIZE, p);
    p += 2 * SHELF_SALT_SIZE;
    *p++ = '$';
    WriteHexBytes(digest, SHELF_DIGEST_SIZE, p);
    p[2 * SHELF_DIGEST_SIZE] = 0;
}

int UnscrambleShelfPassword(char* text)
{
    if (!text)
        return 0;
    size_t length = strlen(text);
    if (length == 0 || length % 4 || length / 4 > SHELF_PASSWORD_MAX) {
        text[0] = 0;
        return 0;
    }
    size_t count = length / 4;
    char password[SHELF_PASSWORD_MAX + 1];
    for (size_t g = 0; g < count; g++) {
        int r = ReadOldField(text + 4 * g), sum = ReadOldField(text + 4 * g + 2);
        // The mask undoes the wrap of the sum: r = F0 and sum = 31 give 31 - F0 = 41 (all hex). A
        // field that could not be read is -1 and is refused on the next line.
        int byte = (sum - r) & 0xFF;
        if (r < 0 || sum < 0 || byte == 0) {
            text[0] = 0;
            return 0;
        }
        // The first group holds the last byte, so the password is filled from its end.
        password[count - 1 - g] = (char)byte;
    }
    password[count] = 0;
    // Fits in place, because count + 1 bytes are never more than the 4 * count characters read.
    memcpy(text, password, count + 1);
    return 1;
}

void RestoreOldShelfPasswordText(const char* text, char* out)
{
    size_t length = strlen(text);
    // " 546" comes back from the profile as "546"; its length of 3 shows the lost blank. The 2
    // added bytes are that blank and the terminator.
    if (length % 4 == 3 && length + 2 <= SHELF_PASSWORD_TEXT_SIZE) {
        out[0] = ' ';
        memcpy(out + 1, text, length + 1);
        return;
    }
    // A longer text is cut to 515 characters, which is no multiple of 4, so
    // UnscrambleShelfPassword refuses it.
    if (length >= SHELF_PASSWORD_TEXT_SIZE)
        length = SHELF_PASSWORD_TEXT_SIZE - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

int GetShelfPasswordForm(const char* text)
{
    if (!text || !text[0])
        return SHELF_PASSWORD_NONE;
    uint8_t salt[SHELF_SALT_SIZE], digest[SHELF_DIGEST_SIZE];
    if (ParseShelfPasswordDigest(text, salt, digest))
        return SHELF_PASSWORD_DIGEST;
    char old[SHELF_PASSWORD_TEXT_SIZE];
    // Unscrambling overwrites its buffer, hence the copy; the caller's text stays as stored.
    RestoreOldShelfPasswordText(text, old);
    return UnscrambleShelfPassword(old) ? SHELF_PASSWORD_OLD : SHELF_PASSWORD_MALFORMED;
}
