// VObjectReader.cpp - the line parser of vObject texts. Lines end with CR LF only: a text with
// bare LFs is one unterminated line, and text after the last CR LF is ignored.
#include <string.h>
#include "VObjectReader.h"

VObjectReader::VObjectReader(const char* data, size_t size)
{
    const void* zero = memchr(data, 0, size);
    text.assign(data, zero ? (const char*)zero - data : size);
    Parse();
}

VObjectReader::~VObjectReader() {}

bool VObjectReader::IsValid() const
{
    return GetProperty("BEGIN") && GetProperty("END");
}

const char* VObjectReader::GetProperty(const std::string& key) const
{
    auto it = properties.find(key);
    return it == properties.end() ? nullptr : it->second.c_str();
}

const char* VObjectReader::GetObjectType() const
{
    return GetProperty("BEGIN");
}

const char* VObjectReader::GetNoteSize() const
{
    return GetProperty("X-DOCOMO-SIZE");
}

const char* VObjectReader::GetNoteFileName() const
{
    return GetProperty("X-DOCOMO-FILENAME");
}

void VObjectReader::StoreProperty(const std::string& key, std::string value)
{
    if (value.size() >= 2 && value.compare(value.size() - 2, 2, "\r\n") == 0)
        value.resize(value.size() - 2);
    properties.emplace(key, std::move(value)); // keeps the first value of a repeated key
}

// Continuation lines (no ":") are appended whole, line breaks and leading spaces kept: a folded
// Base64 body stays as sent and the decoder skips the breaks. Lines before the first property
// gather under the empty key, which is never stored.
void VObjectReader::Parse()
{
    std::string key, value;
    size_t position = 0;
    for (;;) {
        size_t lineEnd = text.find("\r\n", position);
        if (lineEnd == std::string::npos)
            break;
        size_t next = lineEnd + 2;
        size_t colon = text.find(':', position);
        if (colon == std::string::npos || colon >= lineEnd) {
            value.append(text, position, next - position);
        } else {
            if (!key.empty())
                StoreProperty(key, value);
            key.assign(text, position, colon - position);
            value.assign(text, colon + 1, next - colon - 1);
        }
        position = next;
    }
    if (!key.empty())
        StoreProperty(key, value);
}
