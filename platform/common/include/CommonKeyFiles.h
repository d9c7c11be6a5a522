// Locked pictures (key files): a picture rewritten so that only this library reads it back, with its
// former file name kept inside. The lock hides a picture from other programs; it is not a cipher with
// a secret (the password of an album guards the album window, not these bytes).
// Include beside Common.h.
#pragma once
#include "Common.h"

// Stored header of a key file; the plain bytes follow it, scrambled.
#pragma pack(push, 1)
struct KeyFileHeader {
    char mark[8];           // "ZLKEY01", zero-terminated
    int32_t kind;           // 1..999 locked with the album password, 1000 + n masked with mask n
    uint32_t seed;          // of the scrambling stream
    uint32_t dataSize;      // plain bytes
    uint32_t dataSum;       // CalcCheckSum of the plain bytes
    char originalName[260]; // the former file name, without folder
    uint8_t reserved[36];
};
#pragma pack(pop)
static_assert(sizeof(KeyFileHeader) == 320, "key file header layout");

enum {
    KEYFILE_ALBUM = 1,         // kind of a picture locked with the album password
    KEYFILE_MASK_FIRST = 1000, // 1000 + n: masked picture
    KEYFILE_MASK_LAST = 1007,
    KEYFILE_OTHER = -1, // marked as locked, but not in a form this library reads
};

// 0 plain (also missing or unreadable), 1..999 locked, 1000.. masked, negative another locked form.
COMMON_API int IsKeyFile(const char* path);
// Locks path (mode 0) or masks it (mode 1000 + n) into "<base>.key" beside it (made unique; in place
// when path already ends in ".key"). keepName is the name kept inside, null for path's own name.
// On success the plain file is gone and newPath (260 bytes; may be path itself) names the key file.
COMMON_API int ConvertToKeyfile(const char* path, char* newPath, const char* keepName, int mode);
// Writes the plain picture back beside the key file under its kept name (made unique) and deletes
// the key file; plainPath (260 bytes; may be path itself) names the plain file. 1 ok.
COMMON_API int RetlieveFromKeyfile(const char* path, char* plainPath);
// The folder that takes decoded copies (the program's temporary folder, cleared at its start and
// end); until it is set, the system's temporary folder.
COMMON_API void SetKeyFileTempFolder(const char* folder);
// A locked or masked picture is written out plain into a new temporary file (in that folder) whose
// path replaces path; 1 when that happened (the caller deletes the copy), 0 for a
// plain file or a failure (path unchanged). mode 1 also tries other locked forms (none is known).
COMMON_API int GetKeyDecodedFile(char* path, int mode);
// The name kept inside a key file into name (260 bytes); 1 ok.
COMMON_API int GetOriginalNameOfKeyFile(const char* path, char* name);
