// HeaderText.h - display names, subjects and attachment names as header text.
#pragma once
#include <stddef.h>

// Plain ASCII is copied unchanged; anything else becomes "=?ISO-2022-JP?B?...?=" encoded words
// of at most 93 bytes of ISO-2022-JP each, joined by separator when one word is not enough.
// Writes a terminator; returns the output length, -1 when the output does not fit.
int EncodeHeaderText(const char* text, size_t length, char* out, size_t capacity, const char* separator);
