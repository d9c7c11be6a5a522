// The stored forms of a shelf password ([common] BksVal), as pure text functions.
// Current form: "$z1$" + 32 hex digits of salt + "$" + 64 hex digits of SHA-256(salt + password).
// Old form: 4 characters per password byte, groups in reverse byte order, each "%2X%2X" of a random
// value r and (byte + r) & 0xFF. It is only read; the next right entry replaces it.
#pragma once
#include <stddef.h>
#include <stdint.h>

enum {
    SHELF_PASSWORD_MAX = 127,       // bytes the dialogs take
    SHELF_PASSWORD_TEXT_SIZE = 516, // buffers for a stored form
    SHELF_SALT_SIZE = 16,
    SHELF_DIGEST_SIZE = 32,
    SHELF_DIGEST_TEXT_LENGTH = 4 + 2 * SHELF_SALT_SIZE + 1 + 2 * SHELF_DIGEST_SIZE,
};

enum ShelfPasswordForm {
    SHELF_PASSWORD_NONE = 0, // empty: not locked
    SHELF_PASSWORD_DIGEST,
    SHELF_PASSWORD_OLD,
    SHELF_PASSWORD_MALFORMED, // locked, and no password opens it
};

int GetShelfPasswordForm(const char* text);

// Old form in place to the password; 1 when the result is a non-empty password. An empty text, a
// length that is not a multiple of 4, a field that is not hexadecimal or a zero byte give 0.
int UnscrambleShelfPassword(char* text);
// The old form as the profile reader gives it back: a leading blank of the first group is lost
// there, so a length of 4n - 1 gets it again. out holds SHELF_PASSWORD_TEXT_SIZE bytes.
void RestoreOldShelfPasswordText(const char* text, char* out);

// Digest form: 1 when text is exactly that form, with its salt and digest.
int ParseShelfPasswordDigest(const char* text, uint8_t salt[SHELF_SALT_SIZE],
                             uint8_t digest[SHELF_DIGEST_SIZE]);
// out holds SHELF_DIGEST_TEXT_LENGTH + 1 bytes.
void FormatShelfPasswordDigest(const uint8_t salt[SHELF_SALT_SIZE], const uint8_t digest[SHELF_DIGEST_SIZE],
                               char* out);
