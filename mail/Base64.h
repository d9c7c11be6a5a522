// Base64.h - the Base64 encoder of mail attachments and encoded header words.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Writes the Base64 form of count bytes and a terminator. A group of four characters is
// written only while it fits with the terminator. Returns the characters written, -1 when
// a group did not fit.
int EncodeBase64(const uint8_t* data, size_t count, char* out, size_t capacity);
