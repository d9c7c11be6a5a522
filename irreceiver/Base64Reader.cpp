// Base64Reader.cpp - the note body decoder.
#include "Base64Reader.h"

namespace {

// Decodes Base64 text in one pass. DecodeBase64Text asks NextSextet for four sextets per group,
// and the SextetReader carries the position from call to call. Its ended flag makes the end final,
// so text behind the padding is not read.
struct SextetReader {
    const char* text;
    size_t length;
    size_t position;
    bool ended;
};

int SextetValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// The next sextet, or -1 once the input has ended (and for every call after that).
int NextSextet(SextetReader* reader)
{
    while (!reader->ended && reader->position < reader->length) {
        unsigned char c = (unsigned char)reader->text[reader->position++];
        if (c == '\r' || c == '\n' || c == ' ')
            continue;
        int value = SextetValue(c);
        if (value < 0)
            break;
        return value;
    }
    reader->ended = true;
    return -1;
}

} // namespace

size_t DecodeBase64Text(const char* text, size_t length, uint8_t* out, size_t capacity)
{
    SextetReader reader = { text, length, 0, false };
    size_t written = 0;
    while (written < capacity) {
        int a = NextSextet(&reader);
        int b = a < 0 ? -1 : NextSextet(&reader);
        if (b < 0)
            break;
        // Example: "TWFu" gives the sextets 19, 22, 5 and 46. The bytes are 76 + 1 = 77, 96 + 1 =
        // 97 and 64 + 46 = 110, which is "Man".
        out[written++] = (uint8_t)((a << 2) | ((b >> 4) & 3));
        int c = NextSextet(&reader);
        // The capacity is checked before each byte, so a full buffer ends the decoding even in
        // mid-group.
        if (c < 0 || written == capacity)
            break;
        out[written++] = (uint8_t)(((b & 15) << 4) | (c >> 2));
        int d = NextSextet(&reader);
        if (d < 0 || written == capacity)
            break;
        out[written++] = (uint8_t)(((c & 3) << 6) | d);
    }
    return written;
}
