// Base64.cpp - Base64 encoder (alphabet and padding of MIME).
#include "Base64.h"

// Turns bytes into Base64 text, three bytes to four characters, without ever leaving a partial
// group in the output.
static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int EncodeBase64(const uint8_t* data, size_t count, char* out, size_t capacity)
{
    if (!out || capacity == 0)
        return -1;
    size_t n = 0;
    for (size_t i = 0; i < count; i += 3) {
        // Needs room for four characters and the terminator: capacity 5 takes one group, capacity
        // 4 none. On failure the complete groups stay, terminated.
        if (n + 4 >= capacity) {
            out[n] = 0;
            return -1;
        }
        uint32_t b0 = data[i];
        uint32_t b1 = i + 1 < count ? data[i + 1] : 0;
        uint32_t b2 = i + 2 < count ? data[i + 2] : 0;
        uint32_t group = (b0 << 16) | (b1 << 8) | b2;
        // A single byte 0x4D makes the group 0x4D0000, whose indexes 19 and 16 give "TQ", followed
        // by "==" as padding.
        out[n++] = kAlphabet[(group >> 18) & 63];
        out[n++] = kAlphabet[(group >> 12) & 63];
        out[n++] = i + 1 < count ? kAlphabet[(group >> 6) & 63] : '=';
        out[n++] = i + 2 < count ? kAlphabet[group & 63] : '=';
    }
    out[n] = 0;
    return (int)n;
}
