// VNotePicture.cpp - recognising a picture note and decoding its body.
#include <string.h>
#include "Base64Reader.h"
#include "VNotePicture.h"

// Builds on the base reader, whose constructor has already filled the property map when DecodeBody
// looks up the picture in it. The body is decoded once, and the checks work on the stored results.
VNotePicture::VNotePicture(const char* text, size_t size) : VObjectReader(text, size), hasBody(false)
{
    DecodeBody();
}

VNotePicture::~VNotePicture() {}

bool VNotePicture::IsValid() const
{
    const char* type = GetObjectType();
    return type && strcmp(type, "VNOTE") == 0 && VObjectReader::IsValid();
}

bool VNotePicture::IsJpegBody() const
{
    return body.size() >= 3 && body[0] == 0xFF && body[1] == 0xD8 && body[2] == 0xFF;
}

void VNotePicture::DecodeBody()
{
    // The parameters are part of the key, so only this exact spelling matches. An empty value
    // falls through to the plain BODY key.
    auto it = properties.find("X-DOCOMO-BODY;ENCODING=BASE64");
    if (it == properties.end() || it->second.empty()) {
        it = properties.find("BODY;ENCODING=BASE64");
        if (it == properties.end())
            return;
    }
    const std::string& value = it->second;
    hasBody = true;
    body.assign(value.size(), 0); // Base64 never decodes to more bytes than it has characters
    body.resize(DecodeBase64Text(value.data(), value.size(), body.data(), body.size()));
}
