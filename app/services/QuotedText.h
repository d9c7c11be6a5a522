// Texts that may come in one pair of double quotes (command lines, paths).
#pragma once
#include <stddef.h>

// Copies text without one enclosing pair of double quotes, cut to size - 1 bytes; out may be text.
void CopyWithoutEnclosingQuotes(const char* text, char* out, size_t size);
