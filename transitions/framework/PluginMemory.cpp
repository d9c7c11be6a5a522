// The memory routines the compiler calls for copies and fills, in every plug-in itself, so that a
// plug-in imports nothing but KERNEL32, USER32 and GDI32. Built without turning these loops back
// into calls of themselves.
#include <stddef.h>

extern "C" void* memcpy(void* to, const void* from, size_t n)
{
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    while (n >= sizeof(size_t)) {
        size_t word;
        __builtin_memcpy(&word, s, sizeof(word)); // a single unaligned load, never a call
        __builtin_memcpy(d, &word, sizeof(word));
        d += sizeof(size_t);
        s += sizeof(size_t);
        n -= sizeof(size_t);
    }
    while (n--)
        *d++ = *s++;
    return to;
}

extern "C" void* memmove(void* to, const void* from, size_t n)
{
    unsigned char* d = (unsigned char*)to;
    const unsigned char* s = (const unsigned char*)from;
    if (d <= s || d >= s + n)
        return memcpy(to, from, n);
    while (n--)
        d[n] = s[n];
    return to;
}

extern "C" void* memset(void* to, int value, size_t n)
{
    unsigned char* d = (unsigned char*)to;
    size_t word = (unsigned char)value;
    word *= (size_t)-1 / 0xFF; // the byte in every byte of the word
    while (n >= sizeof(size_t)) {
        __builtin_memcpy(d, &word, sizeof(word));
        d += sizeof(size_t);
        n -= sizeof(size_t);
    }
    while (n--)
        *d++ = (unsigned char)value;
    return to;
}

extern "C" int memcmp(const void* a, const void* b, size_t n)
{
    const unsigned char *x = (const unsigned char*)a, *y = (const unsigned char*)b;
    for (size_t i = 0; i < n; i++)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}
