// The album password (the album folder's Password file) and the album's locked pictures.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

enum { ALBUM_PASSWORD_BLOCK_SIZE = 1024, ALBUM_PASSWORD_MAX = 127 };

// The Password file's 1024 bytes: a salted SHA-256 of the password, random filler after it. The
// password itself cannot be read back; a typed one is compared by its digest.
#pragma pack(push, 1)
struct AlbumPasswordBlock {
    char mark[8]; // "ZLPWD01", zero-terminated
    uint8_t salt[16];
    uint8_t digest[32]; // SHA-256 of the salt and then the password's bytes
    uint8_t filler[968];
};
#pragma pack(pop)
static_assert(sizeof(AlbumPasswordBlock) == ALBUM_PASSWORD_BLOCK_SIZE, "password block layout");

// Fills the block for a password of 1..127 bytes; 0 for an empty or longer one, or no random source.
int BuildPasswordBlock(AlbumPasswordBlock* block, const char* password);
// 1 when typed is the password the block stands for (case- and byte-exact); a block of no known
// form matches nothing.
int PasswordBlockMatches(const AlbumPasswordBlock* block, const char* typed);

int IsAlbumLocked(const AlbumRecord* album); // its Password file exists
// The album's Password file whole; 0 when there is none or it is shorter than 1024 bytes.
int ReadAlbumPasswordBlock(const AlbumRecord* album, AlbumPasswordBlock* block);
// 1 when typed opens the album. A Password file that cannot be read whole opens for no password.
int CheckAlbumPassword(const AlbumRecord* album, const char* typed);

// Sets the password and, with lockPictures, locks the album's still pictures; without it, every
// picture locked with the album password is made plain first. A null or empty password keeps the
// Password file the album has (0 when it has none). 1 ok; 0 when the Password file was not written.
int LockAlbum(HWND owner, AlbumRecord* album, const char* password, int lockPictures);
// Deletes the Password file and makes the pictures locked with the album password plain (masked
// pictures stay). 1 ok; 0 when the items could not be loaded.
int UnlockAlbum(AlbumRecord* album);
// Frame i's picture (and its sound and memo) takes the album's lock state: locked in a locked album
// when it is a plain still picture, plain in an unlocked one when it is locked with an album
// password; the record takes the resulting name. 1 when the picture changed.
int MatchPictureLockToAlbum(AlbumRecord* album, int i);
// 1 when one of the album's pictures is locked with the album password (items loaded).
int HasLockedPictures(AlbumRecord* album);

// The password question for a locked album; 1 after the right password, 0 when cancelled.
int AskAlbumPassword(HWND owner, AlbumRecord* album);
