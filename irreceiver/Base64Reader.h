// Base64Reader.h - decodes the Base64 body of a note: CR, LF and spaces are skipped, the first
// character outside the standard alphabet ends the input ("=" padding included).
#pragma once
#include <stddef.h>
#include <stdint.h>

// Decodes text[0..length) into out (capacity bytes at most); answers the number of bytes written.
// A lone last sextet is dropped; two give one byte, three give two.
size_t DecodeBase64Text(const char* text, size_t length, uint8_t* out, size_t capacity);
