// Bounded reading of an X-file data object's bytes (IDirectXFileData::GetData): every read past
// the end fails and leaves the reader failed.
#pragma once
#include <cstddef>
#include <cstdint>

struct XofReader {
    const uint8_t* data;
    size_t size;
    size_t at;
    bool failed;
};

XofReader MakeXofReader(const void* data, size_t size);
uint16_t XofWord(XofReader* r);
uint32_t XofDword(XofReader* r);
float XofFloat(XofReader* r);
// count floats into out; false (out untouched beyond what was read) past the end
bool XofFloats(XofReader* r, float* out, size_t count);
// A STRING member: the data holds a pointer to the text, owned by the data object.
const char* XofString(XofReader* r);
