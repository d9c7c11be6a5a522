// SHA-256 and random bytes from the system's CryptoAPI (the AES provider), for stored passwords.
#pragma once
#include <stddef.h>
#include <stdint.h>

// out gets SHA-256 of the two parts one after the other; 1 ok.
int Sha256OfParts(const void* a, size_t aSize, const void* b, size_t bSize, uint8_t out[32]);
// size random bytes; 1 ok.
int FillRandomBytes(void* out, size_t size);
