// The album as a folder of files: its own unit files, item picture, sound and memo paths, the BGM list.
#pragma once
#include <windows.h>
#include <stdint.h>

struct AlbumRecord;

void GetNumberedAlbumFolder(int n, char* out);           // <album folder of the shelf>\<n>
int GetAlbumFolder(const AlbumRecord* album, char* out); // 0 (out unchanged) outside the table
void GetAlbumFilePath(const AlbumRecord* album, char* name);
void GetNumberedAlbumFilePath(int n, char* name);
void GetAlbumIndexPath(const AlbumRecord* album, char* out);
void GetAlbumPageCfgPath(const AlbumRecord* album, char* out);
void GetAlbumPasswordPath(const AlbumRecord* album, char* out);
void GetAlbumHtmlFolder(const AlbumRecord* album, char* out);
void GetAlbumBgmFolder(const AlbumRecord* album, char* out);
// The three cover pictures and the page set-up file copied to another album's folder, where they exist.
void CopyAlbumCoverFiles(const AlbumRecord* from, const AlbumRecord* to);

// A name that stays inside its folder: not empty, no '\\', '/' or ':', not "." or "..".
int IsPlainFileName(const char* name);

char* GetItemPicturePath(const AlbumRecord* album, int i, char* out); // null when there is none
struct FolderListing;
// The album folder joined with the source's file name, shortened to fit and made unique (against
// the listing of the album folder when one is given). 1 ok.
int MakeItemTargetPath(const AlbumRecord* album, const char* source, char* out,
                       const FolderListing* listing = nullptr);
void GetItemSoundPath(const AlbumRecord* album, int i, char* out);
void GetItemMemoPath(const AlbumRecord* album, int i, char* out);
// Name in the album folder of a disc item's sound or memo ("%X%s", ':' and '\' as '_'), no extension.
void BuildMediumItemBase(const char* albumFolder, int32_t mediumId, const char* picturePath, char* out);

int GetLinkedHtmlFile(const AlbumRecord* album, const char* urlFile, char* out);
int GetLinkedHtmlFolder(const AlbumRecord* album, const char* urlFile, char* out);

int GetAlbumBgm(const AlbumRecord* album, char* out, int n);
int SetAlbumBgm(const AlbumRecord* album, const char* path, int n);
int AddAlbumBgm(const AlbumRecord* album, const char* source);

// Renames a damaged unit file of the album folder aside ("<name>.bad", made unique); 1 ok.
int SetAsideDamagedFile(const char* path);
// Sound file beside a picture: base path (no extension) in, full path of an existing sound out. 1 found.
int FindSoundFile(const char* basePath, char* out);
// The same, asking the listing of the folder instead of the file system.
int FindListedSoundFile(const FolderListing* listing, const char* basePath, char* out);
// Base path of an item's sound and memo (extension still the picture's); 0 when none.
int GetItemCompanionBase(const AlbumRecord* album, int i, char* out);
// Both companions of basePath at once: *memo 1 when basePath.txt is there, and the sound as
// FindSoundFile finds it (1 with one).
int FindItemCompanions(const char* basePath, int* memo, char* sound);
// The same, asking the listing of the folder when there is one.
int FindListedItemCompanions(const FolderListing* listing, const char* basePath, int* memo, char* sound);
// Whether the album has a link folder; a missing one on a fixed disk is cleared first (the record
// changes even through a const pointer: painters ask too).
int HasLinkFolder(const AlbumRecord* album);
int IsItemOnCdrom(const AlbumRecord* album, int i);
// A name SetAsideDamagedFile gave: "<name>.bad" (also "<name>(n).bad").
int IsSetAsideName(const char* name);
