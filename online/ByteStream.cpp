// ByteStream.cpp - stream adapter and string sink.
#include "ByteStream.h"
#include <istream>
#include <ostream>
#include <string.h>
#include "QbException.h"

// Gives transfers one byte interface over standard streams and strings. An adapter holds either an
// input or an output stream, and calls for the missing direction do nothing or report zero bytes.
// Failed or oversized writes leave as CQbException.
void CStreamAdapter::Write(const void* data, int length)
{
    if (!out || length <= 0)
        return;
    out->write((const char*)data, length);
    if (!*out)
        throw CQbException(1010);
}

void CStreamAdapter::Read(void* buffer, int* length)
{
    if (!in || *length <= 0) {
        *length = 0;
        return;
    }
    in->read((char*)buffer, *length);
    *length = (int)in->gcount(); // a file that shrank meanwhile gives what is there
}

int CStreamAdapter::Length()
{
    // Input reports the whole size and puts the read position back: 300 bytes with 100 read still
    // give 300. Output reports the position reached so far.
    if (in) {
        std::streampos at = in->tellg();
        in->seekg(0, std::ios::end);
        std::streampos end = in->tellg();
        in->seekg(at);
        return end < 0 ? 0 : (int)end;
    }
    if (out) {
        std::streampos at = out->tellp();
        return at < 0 ? 0 : (int)at;
    }
    return 0;
}

CStringSink::CStringSink(std::string* target, size_t limit) : target(target ? target : &own), limit(limit) {}

void CStringSink::Write(const void* data, int length)
{
    if (length <= 0)
        return;
    // Checked before appending, so a refused block leaves the string unchanged. With limit 10 and
    // 8 bytes held, 2 more fit and 3 throw.
    if (target->size() + (size_t)length > limit)
        throw CQbException(1040);
    target->append((const char*)data, (size_t)length);
}

void CStringSink::Read(void* buffer, int* length)
{
    int n = *length < (int)target->size() ? *length : (int)target->size();
    if (n < 0)
        n = 0;
    memcpy(buffer, target->data(), (size_t)n);
    *length = n;
}
