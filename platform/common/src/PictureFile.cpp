// Picture files: mapping a file for the decoders, writing encoded pictures, and the exports
// that load pictures from files or read their facts.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "DibUtil.h"
#include "PictureCodecs.h"
#include "PictureFile.h"
#include "KeyFileImage.h"
#include <string.h>

// Brings picture files to the decoders and encoded pictures to the disk. A MappedPicture holds
// file, mapping and view for one scope; its data points into the view or, for a key file, to a
// decoded copy, and is gone with the object. The loading exports all end in LoadPicture, which
// streams some formats from the handle and maps the rest. The exports for facts map the file anew
// at each call.
MappedPicture::MappedPicture(const char* path)
{
    if (!path || !*path)
        return;
    Map(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr));
}

MappedPicture::MappedPicture(HANDLE file)
{
    Map(file);
}

// Handles go straight into the members, so wherever this stops, the destructor releases what was
// opened and data stays null.
void MappedPicture::Map(HANDLE file)
{
    file_ = file;
    if (file_ == INVALID_HANDLE_VALUE)
        return;
    exists = true;
    GetFileTime(file_, nullptr, nullptr, &written);
    LARGE_INTEGER length;
    // An empty file cannot be mapped, and larger ones are refused so that sizes fit an int.
    if (!GetFileSizeEx(file_, &length) || length.QuadPart <= 0 || length.QuadPart >= 0x7FFFFFFF)
        return;
    mapping_ = CreateFileMappingA(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping_)
        return;
    view_ = (const uint8_t*)MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0);
    if (!view_)
        return;
    data = view_;
    size = (size_t)length.QuadPart;
    // The raw bytes are withdrawn before the key file is decoded, so a failure leaves data null
    // and no decoder sees locked bytes. As exists stays true, IsImage then reports no picture
    // rather than an unreadable file.
    if (KeyFileKindOfImage(data, size) > 0) {
        size_t plainSize = 0;
        data = nullptr;
        size = 0;
        if (DecodeKeyFileImage(view_, (size_t)length.QuadPart, &plain_, &plainSize) && plainSize) {
            data = (const uint8_t*)plain_;
            size = plainSize;
        }
    }
}

MappedPicture::~MappedPicture()
{
    // Each resource is tested on its own since Map may have stopped halfway; they go in the
    // reverse order of their making.
    FreePtr(&plain_);
    if (view_)
        UnmapViewOfFile(view_);
    if (mapping_)
        CloseHandle(mapping_);
    if (file_ != INVALID_HANDLE_VALUE)
        CloseHandle(file_);
}

int WritePictureFile(const char* path, const uint8_t* data, size_t size)
{
    if (!path || !*path || !data || size > 0x7FFFFFFF)
        return 0;
    char folder[MAX_PATH], temp[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = FindLastBackslash(folder);
    // Cuts the path down to its folder but keeps the backslash of a root: "C:\pics\a.jpg" gives
    // "C:\pics", while "C:\a.jpg" gives "C:\", because "C:" alone would mean the current folder of
    // that drive. Staying in the target's folder keeps the temporary file on the same volume.
    if (slash)
        slash[slash == folder || slash[-1] == ':' ? 1 : 0] = 0;
    else
        lstrcpyA(folder, ".");
    if (!GetTempFileNameA(folder, "pic", 0, temp))
        return 0;
    HANDLE h = CreateFileA(temp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // GetTempFileNameA has already created the file, so it must be removed even though it
        // could not be opened.
        DeleteFileA(temp);
        return 0;
    }
    DWORD put = 0;
    // A short write, as on a full disk, counts as failure, and the old file is left as it was.
    BOOL ok = WriteFile(h, data, (DWORD)size, &put, nullptr) && put == size;
    // The temporary file was opened without sharing, so it must be closed before it can be moved.
    CloseHandle(h);
    ok = ok && ReplaceFileWith(temp, path);
    if (!ok)
        DeleteFileA(temp);
    return ok ? 1 : 0;
}

// The key colour a loaded picture of this file image uses, -1 none.
static COLORREF TransparentColourOf(const uint8_t* data, size_t size, const PictureFacts& facts)
{
    if (facts.format == IMAGE_FORMAT_GIF)
        return facts.transparent;
    // For a PNG the key is worked out from the image itself, so this needs the bytes as well as
    // the facts.
    if (facts.format == IMAGE_FORMAT_PNG)
        return PngKeyColour(data, size);
    return CLR_INVALID;
}

// The file is opened once. PNG and JPEG 2000 files decode from the file itself, so a full
// decode holds only libpng's or OpenJPEG's read buffer, not the whole file; the others are
// mapped. With key, the transparent colour comes from the same reading.
static void* LoadPicture(const char* path, int page, int* isAnimation, const SIZE* hint, COLORREF* key)
{
    // Both outputs are set before the first return, so they are defined even when loading fails.
    if (isAnimation)
        *isAnimation = 0;
    if (key)
        *key = CLR_INVALID;
    if (!path || !*path)
        return nullptr;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return nullptr;
    // An animation is asked for only if the caller gave isAnimation, since otherwise it could not
    // learn which kind of block it got.
    DecodeRequest request = { hint ? (int)hint->cx : 0, hint ? (int)hint->cy : 0, page,
                              isAnimation != nullptr };
    DecodedPicture picture = { nullptr, false, CLR_INVALID };
    uint8_t head[16];
    DWORD got = 0;
    LARGE_INTEGER length;
    int format = IMAGE_FORMAT_NOPICTURE;
    // Sixteen bytes are enough to know PNG and JPEG 2000. The file pointer goes back to the start
    // because the streaming decoders read from this handle. If any of these steps fails, or a
    // later page is wanted, format stays at no picture and the mapped branch decides.
    if (page == 0 && GetFileSizeEx(h, &length) && length.QuadPart > 0 && length.QuadPart < 0x7FFFFFFF &&
        ReadFile(h, head, sizeof(head), &got, nullptr) && SetFilePointer(h, 0, nullptr, FILE_BEGIN) == 0)
        format = DetectPictureFormat(head, got);
    if (format == IMAGE_FORMAT_PNG || format == IMAGE_FORMAT_J2K) {
        if (format == IMAGE_FORMAT_PNG)
            PngDecodeFile(h, &picture);
        else
            picture.block = J2kDecodeFile(h, (size_t)length.QuadPart, request.hintWidth, request.hintHeight);
        CloseHandle(h);
        if (!picture.block)
            return nullptr;
        // the decoder's key is the one PngKeyColour finds
        if (key && format == IMAGE_FORMAT_PNG)
            *key = picture.transparent;
    } else {
        // The object owns the handle from here and closes it on every way out, so this branch has
        // no CloseHandle.
        MappedPicture file(h);
        if (!file.data || !DecodePicture(file.data, file.size, request, &picture))
            return nullptr;
        // Detected again because the plain bytes of a key file can be of another format than the
        // head read above; so a PNG can turn up in this branch too.
        int kind = key ? DetectPictureFormat(file.data, file.size) : IMAGE_FORMAT_NOPICTURE;
        PictureFacts facts;
        if ((kind == IMAGE_FORMAT_GIF || kind == IMAGE_FORMAT_PNG) &&
            ReadPictureFacts(file.data, file.size, &facts))
            *key = TransparentColourOf(file.data, file.size, facts);
    }
    if (isAnimation)
        *isAnimation = picture.isAnimation ? 1 : 0;
    return picture.block;
}

COMMON_API void* DibFromFile(const char* path, int* isAnimation, const SIZE* hint)
{
    return LoadPicture(path, 0, isAnimation, hint, nullptr);
}

COMMON_API void* DibFromFileWithKey(const char* path, int* isAnimation, const SIZE* hint, COLORREF* key)
{
    return LoadPicture(path, 0, isAnimation, hint, key);
}

COMMON_API void* LoadDib(const char* path)
{
    return LoadPicture(path, 0, nullptr, nullptr, nullptr);
}

COMMON_API void* DibFromMultipageImageFile(const char* path, int page)
{
    return LoadPicture(path, page, nullptr, nullptr, nullptr);
}

COMMON_API HBITMAP BitmapFromImage(const char* path)
{
    void* dib = LoadDib(path);
    if (!dib)
        return nullptr;
    HBITMAP bitmap = BitmapFromDib(dib);
    FreePtr(&dib);
    return bitmap;
}

COMMON_API int IsImage(const char* path)
{
    MappedPicture file(path);
    // A file that cannot be opened is told apart from one that opens but is empty, too large or of
    // no known format.
    if (!file.exists)
        return IMAGE_FORMAT_UNREADABLE;
    return file.data ? DetectPictureFormat(file.data, file.size) : IMAGE_FORMAT_NOPICTURE;
}

static int FactsOfFile(const char* path, PictureFacts* facts)
{
    MappedPicture file(path);
    return file.data && ReadPictureFacts(file.data, file.size, facts);
}

COMMON_API int GetImageSize(const char* path, SIZE* size)
{
    PictureFacts facts;
    if (!size || !FactsOfFile(path, &facts))
        return 0;
    size->cx = facts.width;
    size->cy = facts.height;
    return 1;
}

COMMON_API int GetImageParam(const char* path, ImageParam* param)
{
    if (!param)
        return 0;
    // Mapped here rather than through FactsOfFile because TransparentColourOf reads the bytes
    // again and the view must still be open.
    MappedPicture file(path);
    PictureFacts facts;
    if (!file.data || !ReadPictureFacts(file.data, file.size, &facts))
        return 0;
    // Written only once the facts are known; a failed call leaves the caller's param as it was.
    memset(param, 0, sizeof(*param));
    param->width = facts.width;
    param->height = facts.height;
    param->bitCount = facts.bitCount;
    param->format = facts.format;
    param->pageCount = facts.pageCount;
    param->frameCount = facts.frameCount;
    param->transparent = TransparentColourOf(file.data, file.size, facts);
    return 1;
}

COMMON_API int GetDibInfoFromFile(const char* path, BITMAPINFOHEADER* info)
{
    PictureFacts facts;
    if (!info || !FactsOfFile(path, &facts))
        return 0;
    memset(info, 0, sizeof(*info));
    info->biSize = sizeof(BITMAPINFOHEADER);
    info->biWidth = facts.width;
    info->biHeight = facts.height;
    info->biPlanes = 1;
    info->biBitCount = (WORD)facts.bitCount;
    info->biCompression = BI_RGB;
    info->biSizeImage = (DWORD)((long long)DibStride(facts.width, 24) * facts.height);
    return 1;
}

COMMON_API int GetTotalPageNum(const char* path)
{
    PictureFacts facts;
    return FactsOfFile(path, &facts) ? facts.pageCount : 0;
}

COMMON_API COLORREF GetTransparentColor(const char* path)
{
    MappedPicture file(path);
    PictureFacts facts;
    if (!file.data || !ReadPictureFacts(file.data, file.size, &facts))
        return CLR_INVALID;
    return TransparentColourOf(file.data, file.size, facts);
}
