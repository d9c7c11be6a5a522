// HeaderText.cpp - encoded words for header texts that are not plain ASCII.
#include <stdio.h>
#include <string.h>
#include "Base64.h"
#include "HeaderText.h"
#include "SjisConvert.h"

// 93 bytes of ISO-2022-JP give 124 Base64 characters, the most one encoded word carries here.
static const size_t kWordBytes = 93;

int EncodeHeaderText(const char* text, size_t length, char* out, size_t capacity, const char* separator)
{
    if (!out || capacity == 0)
        return -1;
    out[0] = 0;
    char plain[1024];
    // Leaves room for the terminator, so 1023 bytes is the longest text accepted.
    if (length >= sizeof(plain))
        return -1;
    // The copy supplies a terminator, which the text itself need not have at length.
    memcpy(plain, text, length);
    plain[length] = 0;
    if (!NeedsHeaderEncoding(plain)) {
        if (length >= capacity)
            return -1;
        memcpy(out, plain, length + 1);
        return (int)length;
    }
    size_t n = 0, in = 0;
    while (in < length) {
        uint8_t jis[128];
        char base64[128];
        size_t used = 0;
        // used counts Shift-JIS bytes consumed, while jisLength counts bytes produced; the two
        // differ, so the input advances by used.
        size_t jisLength = SjisToIso2022Jp((const uint8_t*)plain + in, length - in, jis, kWordBytes, &used);
        // No progress would repeat this loop forever.
        if (used == 0)
            return -1;
        // 93 bytes need 124 characters and a terminator, which fits the 128 here.
        if (EncodeBase64(jis, jisLength, base64, sizeof(base64)) < 0)
            return -1;
        // The separator goes only between words, so it is left out while n is 0.
        int w = snprintf(out + n, capacity - n, "%s=?ISO-2022-JP?B?%s?=", n ? separator : "", base64);
        if (w < 0 || (size_t)w >= capacity - n) {
            // Cuts off the truncated word, leaving the complete ones before it.
            out[n] = 0;
            return -1;
        }
        n += (size_t)w;
        in += used;
    }
    return (int)n;
}
