// Bounded reader over data-object bytes.
#include "XofReader.h"
#include <cstring>

// Hands out values from a byte range in order, moving one position on. A single read that does not
// fit gives zero or null and sets failed for good, so a caller can make several reads and test
// failed once at the end.
XofReader MakeXofReader(const void* data, size_t size)
{
    XofReader r = { (const uint8_t*)data, data ? size : 0, 0, false };
    return r;
}

static bool Take(XofReader* r, void* out, size_t n)
{
    // at never passes size, so this subtraction cannot wrap.
    if (r->failed || r->size - r->at < n) {
        r->failed = true;
        memset(out, 0, n);
        return false;
    }
    memcpy(out, r->data + r->at, n);
    r->at += n;
    return true;
}

uint16_t XofWord(XofReader* r)
{
    uint16_t v;
    Take(r, &v, sizeof(v));
    return v;
}

uint32_t XofDword(XofReader* r)
{
    uint32_t v;
    Take(r, &v, sizeof(v));
    return v;
}

float XofFloat(XofReader* r)
{
    float v;
    Take(r, &v, sizeof(v));
    return v;
}

bool XofFloats(XofReader* r, float* out, size_t count)
{
    // Dividing what is left, rather than multiplying count, keeps a huge count from overflowing
    // and passing the test.
    if (r->failed || (r->size - r->at) / sizeof(float) < count) {
        r->failed = true;
        return false;
    }
    memcpy(out, r->data + r->at, count * sizeof(float));
    r->at += count * sizeof(float);
    return true;
}

const char* XofString(XofReader* r)
{
    const char* text = nullptr;
    Take(r, &text, sizeof(text));
    return text;
}
