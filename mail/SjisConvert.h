// SjisConvert.h - Shift-JIS to ISO-2022-JP for mail headers and text.
#pragma once
#include <stddef.h>
#include <stdint.h>

inline int IsSjisLeadByte(uint8_t c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
inline int IsSjisTrailByte(uint8_t c)
{
    return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// 1 when the text holds a double-byte lead byte (half-width katakana do not count).
int HasDoubleByteText(const char* text);
// 1 when the text holds any byte above 0x7F, so it cannot go into a header as it is.
int NeedsHeaderEncoding(const char* text);

// JIS X 0208 code (high byte first) of a Shift-JIS pair.
uint16_t SjisToJisCode(uint16_t sjis);

// Converts Shift-JIS to ISO-2022-JP: ASCII, ESC $ B for JIS X 0208 and ESC ( J back.
// Half-width katakana become their full-width forms (with a following voiced mark merged);
// bytes that are no character become "?", pairs outside JIS X 0208 the geta mark.
// Converts whole characters while they fit with the closing escape; *consumed (may be null)
// tells how many input bytes were taken. Returns the output length; no terminator is written.
size_t SjisToIso2022Jp(const uint8_t* text, size_t length, uint8_t* out, size_t capacity, size_t* consumed);
