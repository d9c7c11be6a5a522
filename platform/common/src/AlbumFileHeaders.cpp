// Recognising album files (plain, or after the stub of a self-running program) and stored units.
#include "Common.h"
#include "CommonAlbumFiles.h"
#include <string.h>

namespace {

// Locates album data in a file, validates its header and, on request, the checksum in the last
// four bytes. GetAlbumFileHeader has FindAlbumData look for a magic that MagicKind accepts, reads
// the header there and checks the frame count against the bytes left; SumRange runs when
// verification is asked for. IsAlbumFile reduces that outcome to one number.
// ReadSerializedFileUnitHdr stands apart and reads a stored unit's header at the handle's current
// position.
enum { MAGIC_SIZE = 8, SEARCH_PIECE = 1 << 20, STUB_SEARCH_LIMIT = 8 << 20 };

// 1 current, 2 newer ("EXalb"/"EXlka" with a later two-digit number), 0 neither.
int MagicKind(const uint8_t* magic)
{
    if (!memcmp(magic, ALBUM_FILE_MAGIC, MAGIC_SIZE) || !memcmp(magic, ALBUM_FILE_LOCKED_MAGIC, MAGIC_SIZE))
        return 1;
    if ((memcmp(magic, "EXalb", 5) && memcmp(magic, "EXlka", 5)) || magic[7] != 0)
        return 0;
    if (magic[5] < '0' || magic[5] > '9' || magic[6] < '0' || magic[6] > '9')
        return 0;
    // "EXalb13" gives 1 * 10 + 3 = 13 and so 2, while "EXalb07" gives 7 and counts as no album.
    return (magic[5] - '0') * 10 + (magic[6] - '0') > 12 ? 2 : 0;
}

// Seeks before reading, so callers need not track the file position. A short read at the end of
// the file still returns true, which is why callers also compare got.
bool ReadAt(HANDLE file, uint64_t at, void* buffer, DWORD size, DWORD* got)
{
    LARGE_INTEGER pos;
    pos.QuadPart = (LONGLONG)at;
    *got = 0;
    return SetFilePointerEx(file, pos, nullptr, FILE_BEGIN) && ReadFile(file, buffer, size, got, nullptr);
}

// Offset of the album data: 0 for a plain file, else just after the first stub separator that a
// magic follows (the stub's own copy of the separator text is passed over). -1 when none.
int64_t FindAlbumData(HANDLE file, uint64_t size, int* kind)
{
    // A file of two to seven bytes skips the read below; the zeros then fail the MZ test.
    uint8_t magic[MAGIC_SIZE] = {};
    DWORD got;
    if (size >= MAGIC_SIZE && ReadAt(file, 0, magic, MAGIC_SIZE, &got) && got == MAGIC_SIZE) {
        *kind = MagicKind(magic);
        if (*kind)
            return 0;
    }
    // only a program carries a stub, and the stub is small: other files are not searched through
    if (size < 2 || magic[0] != 'M' || magic[1] != 'Z')
        return -1;
    if (size > STUB_SEARCH_LIMIT)
        size = STUB_SEARCH_LIMIT;
    const size_t mark = ALBUM_STUB_SEPARATOR_SIZE + MAGIC_SIZE;
    // Pieces advance by SEARCH_PIECE but are read mark bytes longer, so a separator and magic
    // crossing a piece edge are still seen whole. A match starting at the piece's last byte,
    // offset 1048575, ends within the overlap.
    uint8_t* piece = (uint8_t*)AllocPtr(SEARCH_PIECE + mark);
    if (!piece)
        return -1;
    int64_t found = -1;
    for (uint64_t at = 0; at + mark <= size && found < 0;) {
        if (!ReadAt(file, at, piece, SEARCH_PIECE + (DWORD)mark, &got) || got < mark)
            break;
        for (size_t i = 0; i + mark <= got; i++) {
            if (piece[i] != 'z' || memcmp(piece + i, ALBUM_STUB_SEPARATOR, ALBUM_STUB_SEPARATOR_SIZE))
                continue;
            int k = MagicKind(piece + i + ALBUM_STUB_SEPARATOR_SIZE);
            if (k) {
                *kind = k;
                // The offset points at the magic, not at the separator before it.
                found = (int64_t)(at + i + ALBUM_STUB_SEPARATOR_SIZE);
                break;
            }
        }
        at += SEARCH_PIECE;
    }
    FreePtr((void**)&piece);
    return found;
}

// Running checksum of [from, to) in pieces.
bool SumRange(HANDLE file, uint64_t from, uint64_t to, uint32_t* sum)
{
    uint8_t* piece = (uint8_t*)AllocPtr(ALBUM_FILE_PIECE);
    if (!piece)
        return false;
    bool ok = true;
    *sum = 0;
    for (uint64_t at = from; at < to && ok;) {
        // The comparison is made in 64 bits before narrowing, so a range over 4 GB does not get a
        // truncated piece size.
        DWORD want = (DWORD)(to - at < (uint64_t)ALBUM_FILE_PIECE ? to - at : (uint64_t)ALBUM_FILE_PIECE),
              got;
        ok = ReadAt(file, at, piece, want, &got) && got == want;
        *sum += CalcCheckSum(piece, got);
        at += got;
    }
    FreePtr((void**)&piece);
    return ok;
}

} // namespace

// Returns the header size, or 0 on a short read, a wrong magic or a path without a terminating
// zero. On success the handle stands just behind the header.
COMMON_API DWORD ReadSerializedFileUnitHdr(HANDLE file, StoredFileUnitHeader* header)
{
    DWORD got = 0;
    if (!header || !ReadFile(file, header, STORED_UNIT_HEADER_SIZE, &got, nullptr) ||
        got != STORED_UNIT_HEADER_SIZE)
        return 0;
    if (memcmp(header->magic, STORED_UNIT_MAGIC, STORED_UNIT_MAGIC_SIZE) ||
        !memchr(header->path, 0, STORED_UNIT_PATH_SIZE))
        return 0;
    return got;
}

// Returns the album version or 0. The outputs are cleared before the first failure can occur,
// except offset, which is written only once a header is accepted. A newer file returns 0 with
// version set to ALBUM_FILE_VERSION + 1. A checksum failure also returns 0, but sets damaged and
// leaves version, offset and password filled.
COMMON_API int GetAlbumFileHeader(const char* path, void* header, int* version, void* password, int verify,
                                  int* damaged, DWORD* offset)
{
    if (header)
        memset(header, 0, ALBUM_FILE_HEADER_BUFFER);
    if (password)
        memset(password, 0, ALBUM_FILE_PASSWORD_SIZE);
    if (damaged)
        *damaged = 0;
    if (version)
        *version = 0;
    if (!path || !header)
        return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int result = 0;
    LARGE_INTEGER size;
    int kind = 0;
    int64_t start = GetFileSizeEx(file, &size) ? FindAlbumData(file, (uint64_t)size.QuadPart, &kind) : -1;
    AlbumFileHeader* h = (AlbumFileHeader*)header;
    DWORD got;
    // The start must fit 32 bits because offset is handed out as a DWORD.
    if (start >= 0 && start <= 0xFFFFFFFFll && kind == 1 &&
        ReadAt(file, (uint64_t)start, h, ALBUM_FILE_HEADER_SIZE, &got) && got == ALBUM_FILE_HEADER_SIZE) {
        bool locked = !memcmp(h->magic, ALBUM_FILE_LOCKED_MAGIC, MAGIC_SIZE);
        // A locked file carries the password block between header and frame entries, so its body
        // starts that much later.
        uint64_t body = (uint64_t)start + ALBUM_FILE_HEADER_SIZE + (locked ? ALBUM_FILE_PASSWORD_SIZE : 0);
        // The last four bytes are the checksum. The test end >= body + 4 has to come before the
        // unsigned subtraction, which would otherwise wrap and let a huge frameCount pass.
        uint64_t end = (uint64_t)size.QuadPart;
        h->title[ALBUM_TITLE_SIZE - 1] = 0;
        // every frame entry takes at least its item header: a count the file cannot hold is refused
        bool fits = end >= body + 4 && h->frameCount >= 0 &&
                    (uint64_t)h->frameCount <= (end - body - 4) / ALBUM_FILE_ITEM_HEADER_SIZE;
        uint8_t block[ALBUM_FILE_PASSWORD_SIZE] = {};
        if (fits && locked)
            fits = ReadAt(file, body - ALBUM_FILE_PASSWORD_SIZE, block, sizeof(block), &got) &&
                   got == sizeof(block);
        if (fits) {
            if (password)
                memcpy(password, block, sizeof(block));
            if (offset)
                *offset = (DWORD)start;
            if (version)
                *version = ALBUM_FILE_VERSION;
            result = ALBUM_FILE_VERSION;
            if (verify) {
                uint32_t stored = 0, sum = 0;
                // The sum begins at the album data, so a program stub in front of it does not
                // count, and stops before the stored checksum.
                if (!ReadAt(file, end - 4, &stored, 4, &got) || got != 4 ||
                    !SumRange(file, (uint64_t)start, end - 4, &sum) || sum != stored) {
                    if (damaged)
                        *damaged = 1;
                    result = 0;
                }
            }
        }
    } else if (kind == 2 && version) {
        *version = ALBUM_FILE_VERSION + 1;
    }
    CloseHandle(file);
    return result;
}

// Returns the positive version for a current album, 0 for a newer one, and -1 for anything else,
// including an unreadable file or no memory for the header.
COMMON_API int IsAlbumFile(const char* path)
{
    uint8_t* header = (uint8_t*)AllocPtr(ALBUM_FILE_HEADER_BUFFER);
    if (!header)
        return -1;
    int version = 0;
    int ok = GetAlbumFileHeader(path, header, &version, nullptr, 0, nullptr, nullptr);
    FreePtr((void**)&header);
    if (ok > 0)
        return ok;
    return version > ALBUM_FILE_VERSION ? 0 : -1;
}
