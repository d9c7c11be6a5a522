// A checked reader over stored bytes, for every parser of a stored format: reads past the end
// return 0 and set `failed`, so a parser checks once after its reads.
#pragma once
#include <stddef.h>
#include <stdint.h>

// Reads that fail cleanly past the end: a failed read returns 0 and sets `failed`.
struct ByteReader {
    const uint8_t* data;
    size_t size;
    size_t pos;
    bool failed;
};
inline ByteReader MakeReader(const uint8_t* data, size_t size, size_t pos = 0)
{
    ByteReader r = { data, size, pos, pos > size };
    return r;
}
inline bool CanRead(const ByteReader& r, size_t n)
{
    return !r.failed && r.pos <= r.size && r.size - r.pos >= n;
}
inline uint32_t Get8(ByteReader& r)
{
    if (!CanRead(r, 1)) {
        r.failed = true;
        return 0;
    }
    return r.data[r.pos++];
}
inline uint32_t Get16BE(ByteReader& r)
{
    uint32_t a = Get8(r);
    return (a << 8) | Get8(r);
}
inline uint32_t Get16LE(ByteReader& r)
{
    uint32_t a = Get8(r);
    return a | (Get8(r) << 8);
}
inline uint32_t Get32BE(ByteReader& r)
{
    uint32_t a = Get16BE(r);
    return (a << 16) | Get16BE(r);
}
inline uint32_t Get32LE(ByteReader& r)
{
    uint32_t a = Get16LE(r);
    return a | (Get16LE(r) << 16);
}
inline void Skip(ByteReader& r, size_t n)
{
    if (!CanRead(r, n)) {
        r.failed = true;
        return;
    }
    r.pos += n;
}

// The little-endian words at an offset, 0 (and failed) when they lie beyond the end.
inline uint32_t Get32LEAt(ByteReader& r, size_t at)
{
    ByteReader at_ = MakeReader(r.data, r.size, at);
    uint32_t v = Get32LE(at_);
    r.failed = r.failed || at_.failed;
    return v;
}
inline uint32_t Get16LEAt(ByteReader& r, size_t at)
{
    ByteReader at_ = MakeReader(r.data, r.size, at);
    uint32_t v = Get16LE(at_);
    r.failed = r.failed || at_.failed;
    return v;
}
