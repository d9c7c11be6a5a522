// Zip files written by the tests themselves, entry by entry, so names no archiver would write can be
// given too. The test links deps::zlib.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace testkit {

struct ZipEntry {
    std::string name;
    std::string data;
    bool deflate = false;
    bool utf8 = false;
    bool badCrc = false;
};

inline void Put16(std::string& s, uint32_t v)
{
    s += (char)(v & 255);
    s += (char)((v >> 8) & 255);
}
inline void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream z = {};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(data.size() + 64, '\0');
    z.next_in = (Bytef*)data.data();
    z.avail_in = (uInt)data.size();
    z.next_out = (Bytef*)&out[0];
    z.avail_out = (uInt)out.size();
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// A zip file of the entries, written the way the format lays it out.
inline std::string Zip(const std::vector<ZipEntry>& entries)
{
    std::string file, central;
    for (const ZipEntry& e : entries) {
        uint32_t crc = (uint32_t)crc32(0, (const Bytef*)e.data.data(), (uInt)e.data.size());
        if (e.badCrc)
            crc ^= 1;
        std::string stored = e.deflate ? RawDeflate(e.data) : e.data;
        uint32_t offset = (uint32_t)file.size();
        uint16_t flags = e.utf8 ? 0x800 : 0;
        uint16_t method = e.deflate ? 8 : 0;
        std::string common;
        Put16(common, 20);
        Put16(common, flags);
        Put16(common, method);
        Put32(common, 0); // time, date
        Put32(common, crc);
        Put32(common, (uint32_t)stored.size());
        Put32(common, (uint32_t)e.data.size());
        Put16(common, (uint32_t)e.name.size());
        Put16(common, 0);
        Put32(file, 0x04034b50);
        file += common + e.name + stored;
        Put32(central, 0x02014b50);
        Put16(central, 20);
        central += common;
        Put16(central, 0); // comment
        Put16(central, 0); // disk
        Put16(central, 0); // internal attributes
        Put32(central, 0); // external attributes
        Put32(central, offset);
        central += e.name;
    }
    std::string end;
    Put32(end, 0x06054b50);
    Put32(end, 0);
    Put16(end, (uint32_t)entries.size());
    Put16(end, (uint32_t)entries.size());
    Put32(end, (uint32_t)central.size());
    Put32(end, (uint32_t)file.size());
    Put16(end, 0);
    return file + central + end;
}

} // namespace testkit
