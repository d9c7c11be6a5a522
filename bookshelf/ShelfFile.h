// The whole-bookshelf file (.BKS): every file of a shelf's album and shelf folders as stored units
// behind a 1024-byte header, with a checksum at the end; read back as a new shelf.
#pragma once
#include <windows.h>
#include <stdint.h>

#define SHELF_FILE_MAGIC     "Zelmio_BookshelfFileHeade1"
#define SHELF_FILE_MAGIC_OLD "Zelmio_BookshelfFileHeader"
enum { SHELF_FILE_MAGIC_SIZE = 26, SHELF_FILE_HEADER_SIZE = 1024, SHELF_FILE_PASSWORD_AT = 32 };
// Offset 32 holds the shelf's stored password form after this mark; any other non-zero byte
// starts the bit-inverted password of older files.
enum { SHELF_FILE_DIGEST_MARK = 0xFF };

int GetBookshelfFileVersion(const char* path); // 2 current, 1 older, 0 none
int VerifyBookshelfFileChecksum(HWND owner, const char* path, int mode);
// Writes shelf n to path and verifies it; a failed one leaves no file. 1 ok.
int WriteBookshelfFile(HWND owner, int shelf, const char* path);
int ExportBookshelfFile(HWND owner);
// Reads path (asks for it when null) into a new shelf; 1 ok. A failed import removes the new shelf;
// one cut short by the user's "no" is reported and removed when the user asks.
int ImportBookshelfFile(HWND owner, const char* path);
// The stored password form the header carries (out: SHELF_PASSWORD_TEXT_SIZE); 0 when none.
int ReadShelfFilePassword(const uint8_t header[SHELF_FILE_HEADER_SIZE], char* out);
