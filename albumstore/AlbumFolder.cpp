// The album folder: <album folder of the shelf>\<n>, its unit files, item file paths and BGM.DAT.
#include "AlbumFolder.h"
#include "FolderListing.h"
#include "StringIds.h"
#include "AlbumStoreHost.h"
#include "AlbumRecord.h"
#include "AlbumIndexFormat.h"
#include "AlbumFileIO.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "RemovableMedia.h"
#include <stdio.h>
#include <string.h>

// Turns an album number or record into paths: the numbered folder, its unit files, the picture of
// an item and the sound and memo that go with it. Most path functions start from GetAlbumFolder
// and append names with CatPath. Names read from the index, a shortcut or BGM.DAT are checked
// first, so that they cannot lead out of the album folder. A linked item carries its own full path
// instead; if it lies on a CD-ROM, its companions are looked up in the album folder. Background
// tunes are numbered entries of BGM.DAT beside their files.
enum { BGM_MAX = 1024 };

void GetNumberedAlbumFolder(int n, char* out)
{
    char number[16];
    wsprintfA(number, "%d", n);
    lstrcpynA(out, HostGetShelfAlbumFolder(), MAX_PATH);
    CatPath(out, number);
}

// Returns 0 and leaves out untouched when the album has no number, so a caller that ignores the
// result must preset out.
int GetAlbumFolder(const AlbumRecord* album, char* out)
{
    int n = GetAlbumNumber(album);
    if (n < 0)
        return 0;
    GetNumberedAlbumFolder(n, out);
    return 1;
}

// name is both input and output: it comes in as a bare file name and goes out as the full path, so
// the buffer needs MAX_PATH bytes. Without an album folder it keeps the bare name.
void GetAlbumFilePath(const AlbumRecord* album, char* name)
{
    char path[MAX_PATH];
    if (!GetAlbumFolder(album, path))
        return;
    CatPath(path, name);
    lstrcpynA(name, path, MAX_PATH);
}

void GetNumberedAlbumFilePath(int n, char* name)
{
    char path[MAX_PATH];
    GetNumberedAlbumFolder(n, path);
    CatPath(path, name);
    lstrcpynA(name, path, MAX_PATH);
}

// Failure shows only in out staying as it was. Callers that need to know set out[0] to 0 first and
// test it afterwards, as GetItemPicturePath and BgmListPath do.
static void AlbumUnitPath(const AlbumRecord* album, const char* name, char* out)
{
    char path[MAX_PATH];
    if (!GetAlbumFolder(album, path))
        return;
    CatPath(path, name);
    lstrcpynA(out, path, MAX_PATH);
}

void GetAlbumIndexPath(const AlbumRecord* album, char* out)
{
    AlbumUnitPath(album, "MMalbum", out);
}
void GetAlbumPageCfgPath(const AlbumRecord* album, char* out)
{
    AlbumUnitPath(album, "PageCfg", out);
}
void GetAlbumPasswordPath(const AlbumRecord* album, char* out)
{
    AlbumUnitPath(album, "Password", out);
}
void GetAlbumHtmlFolder(const AlbumRecord* album, char* out)
{
    AlbumUnitPath(album, "_HTML_", out);
}
void GetAlbumBgmFolder(const AlbumRecord* album, char* out)
{
    AlbumUnitPath(album, "_BGM_", out);
}

// A name stored for a file of the album folder must stay in it: no folder parts, no drive.
int IsPlainFileName(const char* name)
{
    if (!name[0] || !strcmp(name, ".") || !strcmp(name, ".."))
        return 0;
    // StepDBCS moves by whole characters, because the second byte of a double-byte character may
    // have the value of '\'.
    for (const char* p = name; *p; p = StepDBCS(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            return 0;
    return 1;
}

// A relative path below a folder: no drive, no leading '\', no ".." part.
static int IsPathBelowFolder(const char* relative)
{
    if (!relative[0] || relative[0] == '\\' || relative[0] == '/')
        return 0;
    const char* part = relative;
    for (const char* p = relative;; p = StepDBCS(p)) {
        if (*p == ':')
            return 0;
        // The end of the string closes a part just as a separator does, so a trailing ".." is
        // refused too. Only a part of exactly two dots counts: "a\..\b" fails, "a..b\c" passes.
        if (*p == '\\' || *p == '/' || !*p) {
            size_t n = (size_t)(p - part);
            if (n == 2 && part[0] == '.' && part[1] == '.')
                return 0;
            if (!*p)
                return 1;
            part = p + 1;
        }
    }
}

// A linked record holds a complete path and is copied as it stands; any other must be a plain name
// and is put below the album folder.
static char* PathOfRecord(const AlbumRecord* album, const AlbumItemRecord* record, char* out)
{
    if (!record->name[0])
        return nullptr;
    if (record->kind == ITEM_KIND_LINKED) {
        lstrcpynA(out, record->name, MAX_PATH);
        return out;
    }
    if (!IsPlainFileName(record->name) || !GetAlbumFolder(album, out))
        return nullptr;
    CatPath(out, record->name);
    return out;
}

// Works with or without the items in memory: if they are not loaded, the entry is read from the
// index file. Returns out, or null with out emptied for a bad index, a missing folder or a name
// that is not plain.
char* GetItemPicturePath(const AlbumRecord* album, int i, char* out)
{
    out[0] = 0;
    if (!album || i < 0 || i >= album->frameCount)
        return nullptr;
    if (album->items) {
        if (album->items[i].kind == ITEM_KIND_LINKED) {
            lstrcpynA(out, album->items[i].name, MAX_PATH);
            return out;
        }
        if (!IsPlainFileName(album->items[i].name) || !GetAlbumFolder(album, out)) {
            out[0] = 0;
            return nullptr;
        }
        CatPath(out, album->items[i].name);
        return out;
    }
    char path[MAX_PATH];
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!path[0] || !OpenMappedFile(path, &view))
        return nullptr;
    int headerSize = GetAlbumIndexHeaderSize(view.data, view.size);
    char* result = nullptr;
    if (headerSize) {
        size_t offset = (size_t)headerSize;
        AlbumItemRecord record;
        int k = 0;
        // Entries are read in turn from the header on, each parse moving offset forward, until
        // entry i is in record. For i = 2 three parses must succeed and leave k = 3; if the third
        // fails, k stays 2 and there is no result.
        while (k <= i && ParseIndexEntry(view.data, view.size, &offset, &record, nullptr, nullptr))
            k++;
        if (k == i + 1)
            result = PathOfRecord(album, &record, out);
    }
    CloseMappedFile(&view);
    if (!result)
        out[0] = 0;
    return result;
}

// Flattens the full path of a picture on a medium into one file name in the album folder, led by
// the medium's number in hex. With mediumId 0x1A2B, "D:\Pics\a.jpg" becomes "1A2BD__Pics_a.jpg".
// The number keeps equal paths on different media apart.
void BuildMediumItemBase(const char* albumFolder, int32_t mediumId, const char* picturePath, char* out)
{
    char name[MAX_PATH + 16];
    int n = wsprintfA(name, "%X", (unsigned)mediumId);
    for (const char* p = picturePath; *p && n < MAX_PATH - 1;) {
        const char* next = StepDBCS(p);
        // A double-byte character is copied as a pair, so its second byte is not mistaken for '\',
        // and is dropped whole when only one byte of room is left.
        if (next - p == 2) {
            if (n + 2 > MAX_PATH - 1)
                break;
            name[n++] = p[0];
            name[n++] = p[1];
        } else {
            name[n++] = (*p == ':' || *p == '\\') ? '_' : *p;
        }
        p = next;
    }
    name[n] = 0;
    lstrcpynA(out, albumFolder, MAX_PATH);
    CatPath(out, name);
}

int GetItemCompanionBase(const AlbumRecord* album, int i, char* out)
{
    char picture[MAX_PATH];
    if (!GetItemPicturePath(album, i, picture))
        return 0;
    // A CD-ROM cannot take a new memo or sound, so those of its pictures live in the album folder.
    // IsItemOnCdrom is true only with the items loaded, which the access to mediumId relies on.
    // The base still carries the picture's extension; callers cut or replace it.
    if (IsItemOnCdrom(album, i)) {
        char folder[MAX_PATH];
        if (!GetAlbumFolder(album, folder))
            return 0;
        BuildMediumItemBase(folder, album->items[i].mediumId, picture, out);
    } else {
        lstrcpynA(out, picture, MAX_PATH);
    }
    return 1;
}

void GetItemSoundPath(const AlbumRecord* album, int i, char* out)
{
    char base[MAX_PATH];
    out[0] = 0;
    if (!GetItemCompanionBase(album, i, base))
        return;
    char* ext = GetFileExtension(base);
    // GetFileExtension points behind the dot, so ext[-1] is the dot itself; FindSoundFile wants
    // the base without it.
    if (ext)
        ext[-1] = 0;
    if (FindSoundFile(base, out))
        return;
    // With no sound found, out names a .wav to be used for a new one. A filled out is therefore no
    // proof that the file exists.
    lstrcpynA(out, base, MAX_PATH);
    ChangeFileExtension(out, "wav");
}

void GetItemMemoPath(const AlbumRecord* album, int i, char* out)
{
    out[0] = 0;
    if (!GetItemCompanionBase(album, i, out))
        return;
    ChangeFileExtension(out, "txt");
}

// "file:" and a path relative to _HTML_ from an internet shortcut; 1 found.
static int ReadLocalUrlTarget(const char* urlFile, char* relative)
{
    char url[1024];
    GetPrivateProfileStringA("InternetShortcut", "URL", "", url, sizeof(url), urlFile);
    if (_strnicmp(url, "file:", 5) != 0)
        return 0;
    const char* p = url + 5;
    while (*p == '/')
        p++;
    lstrcpynA(relative, p, MAX_PATH);
    for (char* q = relative; *q; q = (char*)StepDBCS(q))
        if (*q == '/')
            *q = '\\';
    return IsPathBelowFolder(relative);
}

int GetLinkedHtmlFolder(const AlbumRecord* album, const char* urlFile, char* out)
{
    char relative[MAX_PATH], folder[MAX_PATH];
    out[0] = 0;
    if (!ReadLocalUrlTarget(urlFile, relative) || !GetAlbumFolder(album, folder))
        return 0;
    CatPath(folder, "_HTML_");
    CatPath(folder, relative);
    // Cuts off the page's name: "site\index.htm" gives _HTML_\site, while a page directly in
    // _HTML_ gives _HTML_ itself. Whether the folder exists is not checked here, unlike in
    // GetLinkedHtmlFile.
    char* slash = FindLastBackslash(folder);
    if (slash)
        *slash = 0;
    lstrcpynA(out, folder, MAX_PATH);
    return 1;
}

int GetLinkedHtmlFile(const AlbumRecord* album, const char* urlFile, char* out)
{
    char relative[MAX_PATH], path[MAX_PATH];
    out[0] = 0;
    if (!ReadLocalUrlTarget(urlFile, relative) || !GetAlbumFolder(album, path))
        return 0;
    CatPath(path, "_HTML_");
    CatPath(path, relative);
    if (CheckFileExistence(path) != 1)
        return 0;
    lstrcpynA(out, path, MAX_PATH);
    return 1;
}

static int BgmListPath(const AlbumRecord* album, char* folder, char* list)
{
    folder[0] = 0;
    GetAlbumBgmFolder(album, folder);
    if (!folder[0])
        return 0;
    lstrcpynA(list, folder, MAX_PATH);
    CatPath(list, "BGM.DAT");
    return 1;
}

// Reading may also write: an entry whose file is gone, or whose name is not plain, is written back
// with a null value and reported as 0, like an empty one.
int GetAlbumBgm(const AlbumRecord* album, char* out, int n)
{
    char folder[MAX_PATH], list[MAX_PATH], key[16], name[MAX_PATH];
    out[0] = 0;
    if (!BgmListPath(album, folder, list))
        return 0;
    wsprintfA(key, "%d", n);
    ReadProfileText("BGM", key, "", name, sizeof(name), list);
    if (!name[0])
        return 0;
    char path[MAX_PATH];
    lstrcpynA(path, folder, MAX_PATH);
    CatPath(path, name);
    if (IsPlainFileName(name) && CheckFileExistence(path) == 1) {
        lstrcpynA(out, path, MAX_PATH);
        return 1;
    }
    WriteProfileText("BGM", key, nullptr, list);
    return 0;
}

int SetAlbumBgm(const AlbumRecord* album, const char* path, int n)
{
    char folder[MAX_PATH], list[MAX_PATH], key[16];
    if (!BgmListPath(album, folder, list))
        return 0;
    wsprintfA(key, "%d", n);
    // Only the file name is stored; GetAlbumBgm looks for it in the _BGM_ folder, so the tune must
    // already lie there.
    return WriteProfileText("BGM", key, path ? GetFileName(path) : nullptr, list);
}

int AddAlbumBgm(const AlbumRecord* album, const char* source)
{
    char folder[MAX_PATH], list[MAX_PATH], tune[MAX_PATH];
    if (!BgmListPath(album, folder, list))
        return 0;
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr))
        return 0;
    int n = 0;
    // The first number without a usable tune is taken, so gaps are filled: with 0, 1 and 3 in use,
    // n becomes 2.
    while (n < BGM_MAX && GetAlbumBgm(album, tune, n))
        n++;
    if (n >= BGM_MAX) {
        ShowError(ProgramState.BookshelfWindow, IDS_TOO_MANY_BGM);
        return 0;
    }
    char copy[MAX_PATH];
    lstrcpynA(copy, folder, MAX_PATH);
    CatPath(copy, GetFileName(source));
    if (!GetUniqueFileName(copy) || !CopyFileA(source, copy, TRUE)) {
        ShowError(ProgramState.BookshelfWindow, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // CopyFileA carries the attributes over, and a read-only source, as from a CD, would leave a
    // copy that DeleteFileA cannot remove.
    SetFileAttributesA(copy, FILE_ATTRIBUTE_NORMAL);
    // Without its entry the copy would lie in the folder unlisted, so it is removed again.
    if (!SetAlbumBgm(album, copy, n)) {
        DeleteFileA(copy);
        return 0;
    }
    return 1;
}

int SetAsideDamagedFile(const char* path)
{
    // Eight spare bytes hold the ".bad" added to a path of full length; the result is then
    // measured before it is used as a path.
    char aside[MAX_PATH + 8];
    wsprintfA(aside, "%s.bad", path);
    if (strlen(aside) >= MAX_PATH || !GetUniqueFileName(aside))
        return 0;
    return MoveFileA(path, aside) != 0;
}

// Builds a free path in the album folder for a copy of source, shortening the base name where
// needed but never the extension. With a listing, the name is made unique against that instead of
// the disk.
int MakeItemTargetPath(const AlbumRecord* album, const char* source, char* out, const FolderListing* listing)
{
    char folder[MAX_PATH];
    if (!GetAlbumFolder(album, folder))
        return 0;
    const char* name = GetFileName(source);
    if (!IsPlainFileName(name))
        return 0;
    // a dropped name may be longer than a path the album can hold
    char base[1024], ext[1024];
    lstrcpynA(base, name, sizeof(base));
    ext[0] = 0;
    char* dot = strrchr(base, '.');
    // A dot at the very start does not begin an extension: ".cfg" is all base.
    if (dot && dot > base) {
        lstrcpynA(ext, dot, sizeof(ext));
        *dot = 0;
    }
    if (strlen(ext) > 16)
        return 0;
    // room for "(n)" of the unique name on the second try
    for (int reserve = 0; reserve <= 16; reserve += 8) {
        // Room for the base once folder, separator, extension and reserve are taken off. A folder
        // of 100 characters and ".jpg" leave 259 - 100 - 1 - 4 = 154 on the first try, then 146
        // and 138.
        int room = MAX_PATH - 1 - reserve - (int)strlen(folder) - 1 - (int)strlen(ext);
        if (room < 1)
            return 0;
        if ((int)strlen(base) > room) {
            base[room] = 0;
            // The cut may fall inside a double-byte character, whose lone first byte would swallow
            // the dot that follows.
            MakeCertainOfDBCS(base);
        }
        lstrcpynA(out, folder, MAX_PATH);
        CatPath(out, base);
        lstrcatA(out, ext);
        if ((listing ? UniqueListedName(listing, out) : GetUniqueFileName(out)) && strlen(out) < MAX_PATH)
            return 1;
    }
    return 0;
}

int FindListedSoundFile(const FolderListing* listing, const char* basePath, char* out)
{
    if (!listing)
        return FindSoundFile(basePath, out);
    // "cda": the link to a track of an audio disc
    static const char* const kSoundExtensions[] = { "wav", "mid", "mp3", "wma", "cda" };
    // The order is the precedence: if both a "wav" and an "mp3" exist, the "wav" is taken.
    // FindItemCompanions ranks the sounds in the same order.
    for (const char* ext : kSoundExtensions) {
        char path[MAX_PATH];
        lstrcpynA(path, basePath, MAX_PATH - 5);
        lstrcatA(path, ".");
        lstrcatA(path, ext);
        FileFacts facts;
        if (FileFactsOf(listing, path, &facts)) {
            lstrcpynA(out, path, MAX_PATH);
            return 1;
        }
    }
    out[0] = 0;
    return 0;
}

// One listing of basePath.* instead of a look-up per name: a name that is not there costs a
// search of the whole folder.
int FindItemCompanions(const char* basePath, int* memo, char* sound)
{
    // "cda": the link to a track of an audio disc; the memo last
    static const char* const kExtensions[] = { "wav", "mid", "mp3", "wma", "cda", "txt" };
    const int sounds = 5;
    *memo = 0;
    // The return value speaks for the sound alone. A picture with a memo but no sound gives 0 with
    // *memo set to 1.
    sound[0] = 0;
    char pattern[MAX_PATH];
    lstrcpynA(pattern, basePath, MAX_PATH - 5);
    const char* base = GetFileName(pattern);
    size_t baseLength = strlen(base);
    lstrcatA(pattern, ".*");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    // best is the lowest index seen so far, and sounds (5) means none. The system's order of
    // entries does not matter: a.mp3 (2) followed by a.mid (1) ends with 1.
    int best = sounds;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // The pattern also lets through names such as "a.b.wav" for the base "a", so each entry is
        // compared with the exact names.
        for (int k = 0; k <= sounds && baseLength + 5 < MAX_PATH; k++) {
            char name[MAX_PATH];
            memcpy(name, base, baseLength);
            name[baseLength] = '.';
            lstrcpyA(name + baseLength + 1, kExtensions[k]);
            if (!lstrcmpiA(entry.cFileName, name)) {
                if (k == sounds)
                    *memo = 1;
                else if (k < best)
                    best = k;
                break;
            }
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    if (best == sounds)
        return 0;
    lstrcpynA(sound, pattern, MAX_PATH);
    // base points into pattern, so the offset leads to the '*' behind the dot, which the extension
    // replaces. For "C:\x\a.*" that is 5 + 1 + 1 = 7.
    lstrcpyA(sound + (base - pattern) + baseLength + 1, kExtensions[best]);
    return 1;
}

int FindListedItemCompanions(const FolderListing* listing, const char* basePath, int* memo, char* sound)
{
    if (!listing)
        return FindItemCompanions(basePath, memo, sound);
    char path[MAX_PATH];
    // The base is cut to fit the buffer; the length test on the uncut basePath then keeps a
    // shortened name from matching some other file's memo.
    lstrcpynA(path, basePath, MAX_PATH - 4);
    lstrcatA(path, ".txt");
    FileFacts facts;
    *memo = strlen(basePath) + 4 < MAX_PATH && FileFactsOf(listing, path, &facts);
    return FindListedSoundFile(listing, basePath, sound);
}

int FindSoundFile(const char* basePath, char* out)
{
    int memo;
    return FindItemCompanions(basePath, &memo, out);
}

// May clear linkFolder in the record despite the const parameter. A 1 does not mean the folder can
// be reached now: one on a removable or network drive, or with a "\\server" path, is kept while
// absent.
int HasLinkFolder(const AlbumRecord* constAlbum)
{
    AlbumRecord* album = const_cast<AlbumRecord*>(constAlbum);
    if (!album->linkFolder[0])
        return 0;
    // a folder of a fixed disk that is gone will not come back; one on a disc or network may
    if (CheckFileExistence(album->linkFolder) != 2 && album->linkFolder[1] == ':') {
        char root[4] = { album->linkFolder[0], ':', '\\', 0 };
        if (!MediumProbe.DriveType)
            ResetMediumProbe();
        if (MediumProbe.DriveType(root) == DRIVE_FIXED)
            album->linkFolder[0] = 0;
    }
    return album->linkFolder[0] != 0;
}

// Needs the option IdMedia, loaded items and a linked path with a drive letter and a medium
// number. With the option off the answer is 0, and companions are sought beside the picture.
int IsItemOnCdrom(const AlbumRecord* album, int i)
{
    if (!ProgramOptions.IdMedia || !album->items || i < 0 || i >= album->frameCount)
        return 0;
    const AlbumItemRecord* record = &album->items[i];
    if (!record->name[0] || record->kind != ITEM_KIND_LINKED || !record->mediumId || record->name[1] != ':')
        return 0;
    char root[4] = { record->name[0], ':', '\\', 0 };
    if (!MediumProbe.DriveType)
        ResetMediumProbe();
    return MediumProbe.DriveType(root) == DRIVE_CDROM;
}

int IsSetAsideName(const char* name)
{
    const char* ext = GetFileExtension(name);
    // ext lies behind the dot, so ext > name + 1 asks for at least one character before it:
    // "a.bad" counts, a file called just ".bad" does not.
    return ext && ext > name + 1 && !lstrcmpiA(ext, "bad");
}

void CopyAlbumCoverFiles(const AlbumRecord* from, const AlbumRecord* to)
{
    static const char* const kCovers[] = { "@FrCvr@", "@SpCvr@", "@BkCvr@" };
    char source[MAX_PATH], target[MAX_PATH];
    for (const char* name : kCovers) {
        // GetAlbumFilePath overwrites the name it is given, so both buffers are filled afresh for
        // every cover.
        lstrcpyA(source, name);
        GetAlbumFilePath(from, source);
        lstrcpyA(target, name);
        GetAlbumFilePath(to, target);
        // A cover that from lacks is skipped, and one that to already has under that name stays;
        // otherwise it is overwritten.
        if (CheckFileExistence(source) == 1)
            CopyFileA(source, target, FALSE);
    }
    GetAlbumPageCfgPath(from, source);
    GetAlbumPageCfgPath(to, target);
    if (CheckFileExistence(source) == 1)
        CopyFileA(source, target, FALSE);
}
