// Zip archives, read with zlib's minizip.
#include "Common.h"
#include <stdio.h>
#include <string>
#include <vector>
#include <unzip.h>

// Unpacks a zip archive into an existing folder in two passes. The first pass converts each entry
// name with EntryName and tests it with IsSafeEntryName and against the path limit; the second
// creates folders with MakeFoldersFor and writes files with UnpackCurrent. An empty string from
// EntryName means the name cannot be represented, and the name test refuses it. Errors go through
// SetError into a caller's buffer, which must hold ERROR_TEXT_SIZE bytes.
enum { ERROR_TEXT_SIZE = 512, ZIP_UTF8_NAMES = 0x800 };

static void SetError(char* errorText, const char* message, const std::string& name)
{
    if (errorText)
        snprintf(errorText, ERROR_TEXT_SIZE, "%s%s", message, name.c_str());
}

// The entry's name in the system code page, with backslashes for slashes.
static std::string EntryName(const char* raw, unsigned long flags)
{
    std::string name = raw;
    if (flags & ZIP_UTF8_NAMES) {
        int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, raw, -1, nullptr, 0);
        if (n <= 0)
            return std::string();
        std::vector<wchar_t> wide((size_t)n);
        MultiByteToWideChar(CP_UTF8, 0, raw, -1, wide.data(), n);
        int m = WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, nullptr, 0, nullptr, nullptr);
        std::vector<char> local((size_t)(m > 0 ? m : 1), 0);
        // A character missing from the code page refuses the name; a substitute character could
        // make two different entries share one file name.
        BOOL lost = FALSE;
        WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, local.data(), m, nullptr, &lost);
        if (lost)
            return std::string();
        name = local.data();
    }
    for (size_t i = 0; i < name.size(); i++) {
        if (IsDBCSLeadByte((BYTE)name[i]) && i + 1 < name.size()) {
            i++;
            continue;
        }
        if (name[i] == '/')
            name[i] = '\\';
    }
    return name;
}

// A name that stays inside the target folder: relative, no drive or stream, no ".." part, no
// empty part inside, no control characters.
static bool IsSafeEntryName(const std::string& name)
{
    if (name.empty() || name[0] == '\\')
        return false;
    size_t start = 0;
    // The loop runs one step past the end so the last part gets the same test as those before a
    // backslash. For "a\..\b" the part between the two backslashes is cut out at i = 4 and
    // refused.
    for (size_t i = 0; i <= name.size(); i++) {
        bool end = i == name.size();
        // In double-byte code pages such as 932 a trail byte can equal the backslash, so lead and
        // trail are stepped over together.
        if (!end && IsDBCSLeadByte((BYTE)name[i]) && i + 1 < name.size()) {
            i++;
            continue;
        }
        if (!end && ((BYTE)name[i] < 0x20 || name[i] == ':'))
            return false;
        if (end || name[i] == '\\') {
            std::string part = name.substr(start, i - start);
            if (part == "..")
                return false;
            // "a\" passes, since its empty part lies at the end; two backslashes in a row give an
            // empty part in the middle and fail.
            if (part.empty() && !(end && i > 0)) // a trailing backslash marks a folder
                return false;
            start = i + 1;
        }
    }
    return true;
}

// Makes every folder of path below root (root exists).
static bool MakeFoldersFor(const std::string& root, const std::string& relative)
{
    // Only text before a backslash becomes a folder: "a\b\c.txt" makes "a" and then "a\b", while
    // "c.txt" is left to the unpacking. Parents come first, because CreateDirectoryA makes one
    // level at a time.
    for (size_t i = 0; i < relative.size(); i++) {
        if (IsDBCSLeadByte((BYTE)relative[i]) && i + 1 < relative.size()) {
            i++;
            continue;
        }
        if (relative[i] != '\\')
            continue;
        std::string folder = root + relative.substr(0, i);
        if (CheckFileExistence(folder.c_str()) != 2 && !CreateDirectoryA(folder.c_str(), nullptr))
            return false;
    }
    return true;
}

enum UnpackResult { UNPACKED, WRITE_FAILED, ENTRY_DAMAGED };

// Writes the archive's current entry to path. The result tells a disk problem from a bad entry, so
// the caller can choose the message.
static UnpackResult UnpackCurrent(unzFile zip, const std::string& path)
{
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return ENTRY_DAMAGED;
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // If the target cannot be created the read loop is skipped, but the entry is still closed
    // below.
    UnpackResult result = file != INVALID_HANDLE_VALUE ? UNPACKED : WRITE_FAILED;
    std::vector<char> buffer(65536);
    while (result == UNPACKED) {
        int n = unzReadCurrentFile(zip, buffer.data(), (unsigned)buffer.size());
        // A negative count is a decoding error and 0 is the end of the entry; both leave the loop.
        if (n < 0)
            result = ENTRY_DAMAGED;
        if (n <= 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file, buffer.data(), (DWORD)n, &written, nullptr) || written != (DWORD)n)
            result = WRITE_FAILED;
    }
    if (file != INVALID_HANDLE_VALUE)
        CloseHandle(file);
    // the entry's checksum is checked when it is closed
    if (unzCloseCurrentFile(zip) != UNZ_OK && result == UNPACKED)
        result = ENTRY_DAMAGED;
    // The file has to be closed before this, as it was opened without sharing and could not be
    // deleted while open.
    if (result != UNPACKED)
        DeleteFileA(path.c_str());
    return result;
}

// Returns 1 when the entries are unpacked, else 0 with a message in errorText, which may be null.
// Files written before a failure in the second pass stay in the folder.
COMMON_API int DecompressFile(const char* archive, const char* folder, char* errorText)
{
    static const char cannotOpen[] = "\x83\x41\x81\x5b\x83\x4a\x83\x43\x83\x75\x83\x74\x83\x40\x83\x43\x83\x8b"
                                     "\x82\xf0\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81\x42";
    static const char badName[] = "\x83\x41\x81\x5b\x83\x4a\x83\x43\x83\x75\x82\xc9\x95\x73\x90\xb3\x82\xc8"
                                  "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
                                  ": ";
    static const char cannotWrite[] = "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x8f\x91\x82\xab\x8d\x9e\x82\xdd"
                                      "\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd: ";
    static const char damaged[] = "\x83\x41\x81\x5b\x83\x4a\x83\x43\x83\x75\x82\xaa\x89\xf3\x82\xea\x82\xc4"
                                  "\x82\xa2\x82\xdc\x82\xb7: ";
    if (errorText)
        errorText[0] = 0;
    if (!archive || !folder || CheckFileExistence(folder) != 2) {
        SetError(errorText, cannotWrite, folder ? folder : "");
        return 0;
    }
    unzFile zip = unzOpen64(archive);
    if (!zip) {
        SetError(errorText, cannotOpen, "");
        return 0;
    }
    std::string root = folder;
    // FindLastBackslash is used because the last byte alone could be the trail byte of a
    // double-byte character.
    if (root.empty() || FindLastBackslash(root.c_str()) != root.c_str() + root.size() - 1)
        root += '\\';
    // every name first, so a refused archive writes nothing
    std::vector<std::string> names;
    int status = unzGoToFirstFile(zip);
    while (status == UNZ_OK) {
        unz_file_info64 info;
        char raw[1024];
        // A name that fills the buffer would be cut off, so it is refused rather than unpacked
        // under a shortened name.
        if (unzGetCurrentFileInfo64(zip, &info, raw, sizeof(raw), nullptr, 0, nullptr, 0) != UNZ_OK ||
            info.size_filename >= sizeof(raw)) {
            SetError(errorText, damaged, "");
            unzClose(zip);
            return 0;
        }
        std::string name = EntryName(raw, info.flag);
        // With >= the full path keeps room for its terminating zero within MAX_PATH.
        if (!IsSafeEntryName(name) || root.size() + name.size() >= MAX_PATH) {
            // When the conversion gave nothing, the raw name is shown instead.
            SetError(errorText, badName, name.empty() ? raw : name);
            unzClose(zip);
            return 0;
        }
        names.push_back(name);
        status = unzGoToNextFile(zip);
    }
    // The walk must finish at the list's end; another status means the directory could not be read
    // through, and nothing has been written yet.
    if (status != UNZ_END_OF_LIST_OF_FILE) {
        SetError(errorText, damaged, "");
        unzClose(zip);
        return 0;
    }
    // The second pass walks the entries in the same order, so names[i] belongs to the current
    // entry.
    status = unzGoToFirstFile(zip);
    for (size_t i = 0; i < names.size() && status == UNZ_OK; i++, status = unzGoToNextFile(zip)) {
        const std::string& name = names[i];
        bool isFolder = name.back() == '\\' && FindLastBackslash(name.c_str()) == name.c_str() + name.size() - 1;
        if (!MakeFoldersFor(root, name)) {
            SetError(errorText, cannotWrite, name);
            unzClose(zip);
            return 0;
        }
        if (isFolder)
            continue;
        UnpackResult unpacked = UnpackCurrent(zip, root + name);
        if (unpacked != UNPACKED) {
            SetError(errorText, unpacked == WRITE_FAILED ? cannotWrite : damaged, name);
            unzClose(zip);
            return 0;
        }
    }
    unzClose(zip);
    return 1;
}
