// SjisConvert.cpp - Shift-JIS to ISO-2022-JP, with half-width katakana widened to JIS X 0208.
#include "SjisConvert.h"

// JIS X 0208 codes of the half-width katakana 0xA1 to 0xDF.
static const uint16_t kHalfWidthKana[63] = {
    0x2123, 0x2156, 0x2157, 0x2122, 0x2126, 0x2572, 0x2521, 0x2523, // A1 .. A8
    0x2525, 0x2527, 0x2529, 0x2563, 0x2565, 0x2567, 0x2543, 0x213C, // A9 .. B0
    0x2522, 0x2524, 0x2526, 0x2528, 0x252A, 0x252B, 0x252D, 0x252F, // B1 .. B8
    0x2531, 0x2533, 0x2535, 0x2537, 0x2539, 0x253B, 0x253D, 0x253F, // B9 .. C0
    0x2541, 0x2544, 0x2546, 0x2548, 0x254A, 0x254B, 0x254C, 0x254D, // C1 .. C8
    0x254E, 0x254F, 0x2552, 0x2555, 0x2558, 0x255B, 0x255E, 0x255F, // C9 .. D0
    0x2560, 0x2561, 0x2562, 0x2564, 0x2566, 0x2568, 0x2569, 0x256A, // D1 .. D8
    0x256B, 0x256C, 0x256D, 0x256F, 0x2573, 0x212B, 0x212C          // D9 .. DF
};

static const uint16_t kGeta = 0x222E; // stands for a character JIS X 0208 lacks

int HasDoubleByteText(const char* text)
{
    for (const uint8_t* p = (const uint8_t*)text; *p; p++)
        if (IsSjisLeadByte(*p))
            return 1;
    return 0;
}

int NeedsHeaderEncoding(const char* text)
{
    for (const uint8_t* p = (const uint8_t*)text; *p; p++)
        if (*p >= 0x80)
            return 1;
    return 0;
}

uint16_t SjisToJisCode(uint16_t sjis)
{
    int s1 = sjis >> 8, s2 = sjis & 0xFF;
    int j1 = s1 <= 0x9F ? 2 * (s1 - 0x71) + 1 : 2 * (s1 - 0xB1) + 1;
    if (s2 > 0x7F)
        s2--;
    int j2;
    if (s2 >= 0x9E) {
        j1++;
        j2 = s2 - 0x7D;
    } else {
        j2 = s2 - 0x1F;
    }
    return (uint16_t)(((j1 & 0xFF) << 8) | (j2 & 0xFF));
}

// The JIS code of a half-width katakana, merged with a voiced or semi-voiced mark that follows.
static uint16_t WidenHalfWidthKana(uint8_t c, uint8_t next, int* used)
{
    uint16_t jis = kHalfWidthKana[c - 0xA1];
    *used = 1;
    if (next == 0xDE) { // voiced mark
        if ((c >= 0xB6 && c <= 0xC4) || (c >= 0xCA && c <= 0xCE)) {
            *used = 2;
            return (uint16_t)(jis + 1);
        }
        if (c == 0xB3) { // u with voiced mark
            *used = 2;
            return 0x2574;
        }
    } else if (next == 0xDF && c >= 0xCA && c <= 0xCE) { // semi-voiced mark
        *used = 2;
        return (uint16_t)(jis + 2);
    }
    return jis;
}

static int IsJis0208Byte(int b)
{
    return b >= 0x21 && b <= 0x7E;
}

size_t SjisToIso2022Jp(const uint8_t* text, size_t length, uint8_t* out, size_t capacity, size_t* consumed)
{
    size_t in = 0, n = 0;
    int kanji = 0;
    while (in < length) {
        uint8_t c = text[in];
        uint16_t jis = 0;
        int used = 1, wide = 0;
        if (IsSjisLeadByte(c)) {
            if (in + 1 < length && IsSjisTrailByte(text[in + 1])) {
                jis = SjisToJisCode((uint16_t)((c << 8) | text[in + 1]));
                if (!IsJis0208Byte(jis >> 8) || !IsJis0208Byte(jis & 0xFF))
                    jis = kGeta;
                used = 2;
                wide = 1;
            }
            // a lead byte without its trail byte falls through as "?"
        } else if (c >= 0xA1 && c <= 0xDF) {
            jis = WidenHalfWidthKana(c, in + 1 < length ? text[in + 1] : 0, &used);
            wide = 1;
        }
        // Room for this character and, when it leaves Kanji mode open, the closing escape.
        size_t need = wide ? (kanji ? 2 : 5) + 3 : (kanji ? 4 : 1);
        if (n + need > capacity)
            break;
        if (wide) {
            if (!kanji) {
                out[n++] = 0x1B;
                out[n++] = '$';
                out[n++] = 'B';
                kanji = 1;
            }
            out[n++] = (uint8_t)(jis >> 8);
            out[n++] = (uint8_t)(jis & 0xFF);
        } else {
            if (kanji) {
                out[n++] = 0x1B;
                out[n++] = '(';
                out[n++] = 'J';
                kanji = 0;
            }
            out[n++] = c < 0x80 ? c : '?';
        }
        in += used;
    }
    if (kanji) {
        out[n++] = 0x1B;
        out[n++] = '(';
        out[n++] = 'J';
    }
    if (consumed)
        *consumed = in;
    return n;
}
