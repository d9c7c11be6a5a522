// IrPhone.cpp - notes built and sent as a phone would.
#include <windows.h>
#include "IrPhone.h"
#include "IrTransferStandIn.h"

namespace irphone {

std::string Base64(const std::string& bytes, size_t lineLength, const char* lineEnd)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string flat;
    // Three bytes become 24 bits and then four characters, with '=' in place of missing bytes: "M"
    // alone gives n = 0x4D0000, indexes 19 and 16, and so "TQ==". The uint8_t casts keep bytes
    // above 127 from extending their sign.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = (uint8_t)bytes[i] << 16;
        if (i + 1 < bytes.size())
            n |= (uint8_t)bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            n |= (uint8_t)bytes[i + 2];
        flat += alphabet[(n >> 18) & 63];
        flat += alphabet[(n >> 12) & 63];
        flat += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
        flat += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
    }
    std::string out;
    // lineLength must be above zero, since the loop advances by it. Empty input gives no line at
    // all.
    for (size_t i = 0; i < flat.size(); i += lineLength)
        out += flat.substr(i, lineLength) + lineEnd;
    return out;
}

std::string PictureBytes(unsigned seed, size_t size)
{
    // The explicit length of 11 keeps the zero bytes, at which a plain literal would stop.
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    uint32_t x = seed * 2654435761u + 1;
    // Leaves room for the two end bytes, so size 3000 gives exactly 3000; sizes below 13 still
    // give 13.
    while (bytes.size() + 2 < size) {
        x = x * 1103515245u + 12345u;
        bytes += (char)(x >> 16);
    }
    return bytes + "\xFF\xD9";
}

std::string PictureNote(const std::string& picture, const char* lineEnd)
{
    std::string e = lineEnd;
    return "BEGIN:VNOTE" + e + "VERSION:1.1" + e + "X-DOCOMO-FILENAME:photo.jpg" + e +
           "X-DOCOMO-SIZE:" + std::to_string(picture.size()) + e + "X-DOCOMO-BODY;ENCODING=BASE64:" + e +
           Base64(picture, 76, lineEnd) + e + "END:VNOTE" + e;
}

std::string Deliver(const std::string& name, const std::string& bytes, int64_t seconds)
{
    char path[MAX_PATH];
    if (DeliverIrFile(name.c_str(), bytes.data(), bytes.size(), path) != IR_DELIVERED)
        return "";
    // File times count 100-nanosecond ticks from 1601, which is 11644473600 seconds before 1970.
    uint64_t ticks = (uint64_t)(seconds + 11644473600ll) * 10000000ull;
    FILETIME time = { (DWORD)ticks, (DWORD)(ticks >> 32) };
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, 0, NULL, OPEN_EXISTING, 0, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return "";
    SetFileTime(file, &time, NULL, &time);
    CloseHandle(file);
    return path;
}

} // namespace irphone
