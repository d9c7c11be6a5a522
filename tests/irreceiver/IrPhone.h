// IrPhone.h - what a mobile phone sends: picture notes, and their delivery through the stand-in
// transfer service into its receive folder.
#pragma once
#include <stdint.h>
#include <string>

namespace irphone {

std::string Base64(const std::string& bytes, size_t lineLength = 76, const char* lineEnd = "\r\n");
// A JPEG-framed picture of about size bytes, different for each seed.
std::string PictureBytes(unsigned seed, size_t size = 3000);
// A picture note as phones write it: the body folded in lines of 76 characters after an empty
// first line, an empty line, then END; every line ended by lineEnd.
std::string PictureNote(const std::string& picture, const char* lineEnd = "\r\n");

// Stores the file in the receive folder as the service does and dates its creation (and its last
// write, which Wine reports as creation) at seconds since 1970. Empty string when refused.
std::string Deliver(const std::string& name, const std::string& bytes, int64_t seconds);

} // namespace irphone
