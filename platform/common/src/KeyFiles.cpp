// Locked pictures (key files): the header, the scrambling stream, locking, unlocking and decoded copies.
#include "CommonKeyFiles.h"
#include "KeyFileImage.h"
#include <string.h>

// Seven letters plus the closing zero fill all eight bytes, so a comparison over sizeof(kKeyMark)
// tests the zero as well.
static const char kKeyMark[8] = "ZLKEY01";
static const size_t kKeyFamilyLength = 5; // "ZLKEY": a locked form, maybe of another version

// Zero and negative numbers fail both lower bounds of the first range, which keeps 0 free to mean
// "not a key file" in the functions below.
static int IsValidKind(int32_t kind)
{
    return (kind >= 1 && kind <= 999) || (kind >= KEYFILE_MASK_FIRST && kind <= KEYFILE_MASK_LAST);
}

// The scrambling stream: xorshift32 over the seed, one byte of each step.
static void Scramble(uint8_t* data, size_t size, uint32_t seed)
{
    // Xorshift stays at zero once its state is zero, and the data would then come out unchanged,
    // so a zero seed is swapped for a fixed non-zero one. XOR undoes itself: the same call with
    // the same seed both locks and unlocks.
    uint32_t x = seed ? seed : 0x9E3779B9u;
    for (size_t i = 0; i < size; i++) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        data[i] ^= (uint8_t)(x >> 24);
    }
}

static int ReadHeader(const uint8_t* data, size_t size, KeyFileHeader* header)
{
    // The size test must come before the copy. Copying into a struct also avoids reading fields
    // through a byte pointer that may not be aligned.
    if (!data || size < sizeof(KeyFileHeader))
        return 0;
    memcpy(header, data, sizeof(*header));
    return 1;
}

// There are three outcomes: 0 when the family letters are absent, KEYFILE_OTHER when they are
// there but the rest of the header does not hold, and the kind itself when all of it does.
int KeyFileKindOfImage(const uint8_t* data, size_t size)
{
    if (!data || size < kKeyFamilyLength || memcmp(data, kKeyMark, kKeyFamilyLength) != 0)
        return 0;
    KeyFileHeader header;
    // ReadHeader stands first because it proves size >= sizeof(KeyFileHeader); without that the
    // subtraction for dataSize would wrap. The memchr test makes sure the kept name ends inside
    // its field, which the later string copies rely on.
    if (!ReadHeader(data, size, &header) || memcmp(header.mark, kKeyMark, sizeof(kKeyMark)) != 0 ||
        !IsValidKind(header.kind) || header.dataSize != size - sizeof(KeyFileHeader) ||
        !memchr(header.originalName, 0, sizeof(header.originalName)))
        return KEYFILE_OTHER;
    return header.kind;
}

int DecodeKeyFileImage(const uint8_t* data, size_t size, void** plain, size_t* plainSize)
{
    *plain = nullptr;
    *plainSize = 0;
    // Unknown forms must stop here, since the copy below trusts dataSize to match the bytes that
    // really follow the header.
    if (KeyFileKindOfImage(data, size) <= 0)
        return 0;
    KeyFileHeader header;
    if (!ReadHeader(data, size, &header))
        return 0;
    uint8_t* out = (uint8_t*)AllocPtr(header.dataSize);
    if (!out)
        return 0;
    memcpy(out, data + sizeof(header), header.dataSize);
    Scramble(out, header.dataSize, header.seed);
    // The sum was taken over the plain bytes, so it can be tested only after unscrambling. On a
    // mismatch the block is freed and the outputs keep their null and 0.
    if (CalcCheckSum(out, header.dataSize) != header.dataSum) {
        FreePtr(&out);
        return 0;
    }
    *plain = out;
    *plainSize = header.dataSize;
    return 1;
}

// The whole file into a new block; 1 ok (an empty file gives an empty block).
static int ReadWholeFile(const char* path, void** block, size_t* size)
{
    *block = nullptr;
    *size = 0;
    if (!path || CheckFileExistence(path) != 1 || !LoadFile(path, block) || !*block)
        return 0;
    *size = GetPtrLen(*block);
    return 1;
}

// Reads no more than the header and compares the file length, so it is cheap for large files. The
// checksum is not tested here: a file with damaged data still gets its kind, and decoding it fails
// later.
COMMON_API int IsKeyFile(const char* path)
{
    if (!path || !*path)
        return 0;
    // Sharing both read and write lets the test work while another program has the file open.
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    uint8_t head[sizeof(KeyFileHeader)];
    DWORD got = 0;
    LARGE_INTEGER length;
    int ok = ReadFile(h, head, sizeof(head), &got, nullptr) && GetFileSizeEx(h, &length);
    CloseHandle(h);
    // The count is checked before the bytes, because head is uninitialised beyond what ReadFile
    // delivered.
    if (!ok || got < kKeyFamilyLength || memcmp(head, kKeyMark, kKeyFamilyLength) != 0)
        return 0;
    if (got < sizeof(head))
        return KEYFILE_OTHER;
    KeyFileHeader header;
    memcpy(&header, head, sizeof(header));
    // The sum is made in 64 bits, so a large dataSize cannot wrap round and match a short file.
    if (memcmp(header.mark, kKeyMark, sizeof(kKeyMark)) != 0 || !IsValidKind(header.kind) ||
        (uint64_t)length.QuadPart != sizeof(header) + (uint64_t)header.dataSize ||
        !memchr(header.originalName, 0, sizeof(header.originalName)))
        return KEYFILE_OTHER;
    return header.kind;
}

// Mixes clock values with the content's checksum. The result goes into the header, so it need not
// be reproducible, and a result of zero is covered by Scramble.
static uint32_t NewSeed(const void* data, size_t size)
{
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return (uint32_t)now.QuadPart ^ (GetTickCount() << 8) ^ CalcCheckSum(data, size) ^ 0xA5A5A5A5u;
}

static int SameFile(const char* a, const char* b)
{
    // Compares the text without regard to case; two different spellings of the path to one file
    // count as different files.
    return lstrcmpiA(a, b) == 0;
}

// The folder part of path into out (no trailing backslash); 1 when there is one.
static int FolderOf(const char* path, char* out)
{
    lstrcpynA(out, path, MAX_PATH);
    char* slash = FindLastBackslash(out);
    if (!slash)
        return 0;
    *slash = 0;
    return 1;
}

// Writes data to target through a temporary file beside it; 1 ok.
static int WriteFileBeside(const char* target, const void* data, size_t size)
{
    // The target is not touched until the temporary file is completely saved, so a failed save
    // leaves its old content alone. A target without a folder part is refused.
    char folder[MAX_PATH], temp[MAX_PATH];
    if (!FolderOf(target, folder) || !CreateZelmioTempFileName(folder, temp))
        return 0;
    if (!SaveFile(temp, data, size, nullptr, nullptr)) {
        DeleteFileA(temp);
        return 0;
    }
    if (!ReplaceFileWith(temp, target)) {
        DeleteFileA(temp);
        return 0;
    }
    return 1;
}

// Locks one file: reads it, builds header and scrambled data in one block, writes that, then
// removes the source. newPath needs room for MAX_PATH characters and is set only on success.
COMMON_API int ConvertToKeyfile(const char* path, char* newPath, const char* keepName, int mode)
{
    int kind = mode == 0 ? KEYFILE_ALBUM : mode;
    // Any non-zero answer refuses the file, KEYFILE_OTHER included, so a locked file is not locked
    // a second time.
    if (!path || !newPath || !IsValidKind(kind) || IsKeyFile(path) != 0)
        return 0;
    const char* name = keepName && *keepName ? keepName : GetFileName(path);
    if (!name || !*name || strlen(name) >= MAX_PATH)
        return 0;
    void* plain;
    size_t plainSize;
    // The limit keeps header plus data within 0x7FFFFFFF bytes, so the size also fits the 32-bit
    // dataSize field.
    if (!ReadWholeFile(path, &plain, &plainSize) || plainSize > 0x7FFFFFFF - sizeof(KeyFileHeader)) {
        FreePtr(&plain);
        return 0;
    }
    uint8_t* image = (uint8_t*)AllocPtr(sizeof(KeyFileHeader) + plainSize);
    if (!image) {
        FreePtr(&plain);
        return 0;
    }
    KeyFileHeader header;
    // Clearing the whole struct keeps stray stack bytes out of the file, in the unused part of the
    // name as well as in any padding.
    memset(&header, 0, sizeof(header));
    memcpy(header.mark, kKeyMark, sizeof(kKeyMark));
    header.kind = kind;
    header.seed = NewSeed(plain, plainSize);
    header.dataSize = (uint32_t)plainSize;
    header.dataSum = CalcCheckSum(plain, plainSize);
    lstrcpynA(header.originalName, name, sizeof(header.originalName));
    memcpy(image, &header, sizeof(header));
    memcpy(image + sizeof(header), plain, plainSize);
    // Only the data is scrambled. The header stays readable, which lets IsKeyFile and
    // GetOriginalNameOfKeyFile work without decoding.
    Scramble(image + sizeof(header), plainSize, header.seed);
    FreePtr(&plain);

    char target[MAX_PATH];
    lstrcpynA(target, path, MAX_PATH);
    const char* ext = GetFileExtension(target);
    // A file already ending in "key" in any case is replaced in place; "a.jpg" becomes "a.key",
    // passed through GetUniqueFileName.
    if (!ext || lstrcmpiA(ext, "key") != 0) {
        ChangeFileExtension(target, "key");
        GetUniqueFileName(target);
    }
    int ok = WriteFileBeside(target, image, sizeof(header) + plainSize);
    FreePtr(&image);
    if (!ok)
        return 0;
    // The source goes only after the locked file is in place. When both are the same path,
    // deleting would destroy the new result.
    if (!SameFile(target, path))
        DeleteFileA(path);
    lstrcpynA(newPath, target, MAX_PATH);
    return 1;
}

COMMON_API int GetOriginalNameOfKeyFile(const char* path, char* name)
{
    // IsKeyFile has to pass first: it proves that the name has its closing zero, on which the copy
    // at the end depends. name needs room for MAX_PATH characters.
    if (!name || IsKeyFile(path) <= 0)
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    KeyFileHeader header;
    DWORD got = 0;
    int ok = ReadFile(h, &header, sizeof(header), &got, nullptr) && got == sizeof(header);
    CloseHandle(h);
    if (!ok)
        return 0;
    lstrcpynA(name, header.originalName, MAX_PATH);
    return 1;
}

// The plain bytes of a key file into a new block, with the kept name; 1 ok.
static int DecodeKeyFile(const char* path, void** plain, size_t* plainSize, char* name)
{
    void* image;
    size_t size;
    *plain = nullptr;
    if (!ReadWholeFile(path, &image, &size))
        return 0;
    int ok = DecodeKeyFileImage((const uint8_t*)image, size, plain, plainSize);
    if (ok && name) {
        KeyFileHeader header;
        // The result needs no test, because the decoding just done has already read and checked
        // the same header.
        ReadHeader((const uint8_t*)image, size, &header);
        lstrcpynA(name, header.originalName, MAX_PATH);
    }
    FreePtr(&image);
    return ok;
}

// A kept name may not lead out of the folder: only its last part counts.
static const char* BareName(const char* name)
{
    // Cuts at the last backslash, then at the last colon, so "..\x\a.jpg" and "c:a.jpg" both give
    // "a.jpg". A name ending in a backslash gives an empty string, which the caller must refuse.
    const char* slash = FindLastBackslash(name);
    const char* bare = slash ? slash + 1 : name;
    const char* colon = strrchr(bare, ':');
    return colon ? colon + 1 : bare;
}

// Restores the file under its kept name in the folder of the locked one, then deletes the locked
// one. Nothing is deleted when decoding or writing fails.
COMMON_API int RetlieveFromKeyfile(const char* path, char* plainPath)
{
    if (!path || !plainPath)
        return 0;
    void* plain;
    size_t plainSize;
    char name[MAX_PATH];
    if (!DecodeKeyFile(path, &plain, &plainSize, name))
        return 0;
    char target[MAX_PATH];
    const char* bare = BareName(name);
    // The 1 counts the backslash between folder and name, and >= leaves room for the closing zero.
    if (!FolderOf(path, target) || !*bare || strlen(target) + 1 + strlen(bare) >= MAX_PATH) {
        FreePtr(&plain);
        return 0;
    }
    CatPath(target, bare);
    // If the kept name equals the locked file's own name, the plain file replaces it in place, and
    // the deletion below is skipped for the same reason.
    if (!SameFile(target, path))
        GetUniqueFileName(target);
    int ok = WriteFileBeside(target, plain, plainSize);
    FreePtr(&plain);
    if (!ok)
        return 0;
    if (!SameFile(target, path))
        DeleteFileA(path);
    lstrcpynA(plainPath, target, MAX_PATH);
    return 1;
}

// Shared by the whole module; an empty string means that the system's temporary folder is used.
static char DecodedCopyFolder[MAX_PATH];

COMMON_API void SetKeyFileTempFolder(const char* folder)
{
    lstrcpynA(DecodedCopyFolder, folder ? folder : "", MAX_PATH);
}

// path is both input and output: on success it holds the decoded copy's path, so it needs room for
// MAX_PATH characters and the caller must keep the locked path itself. The locked file stays, and
// deleting the copy is left to others.
COMMON_API int GetKeyDecodedFile(char* path, int mode)
{
    (void)mode; // no other locked form is known, so mode 1 reads the same ones
    if (!path || IsKeyFile(path) <= 0)
        return 0;
    void* plain;
    size_t plainSize;
    if (!DecodeKeyFile(path, &plain, &plainSize, nullptr))
        return 0;
    char folder[MAX_PATH], temp[MAX_PATH];
    // The folder is checked at each call, so one that has vanished since it was set falls back to
    // the temporary folder.
    if (DecodedCopyFolder[0] && CheckFileExistence(DecodedCopyFolder) == 2)
        lstrcpynA(folder, DecodedCopyFolder, MAX_PATH);
    else if (!MyGetTempPath(folder))
        folder[0] = 0;
    if (!folder[0] || !CreateZelmioTempFileName(folder, temp)) {
        FreePtr(&plain);
        return 0;
    }
    int ok = SaveFile(temp, plain, plainSize, nullptr, nullptr);
    FreePtr(&plain);
    if (!ok) {
        DeleteFileA(temp);
        return 0;
    }
    lstrcpynA(path, temp, MAX_PATH);
    return 1;
}
