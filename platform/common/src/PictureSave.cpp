// Saving pictures: every encoder fills a buffer first, so a failing encoder leaves the old
// file alone; the buffer then goes over the file through a temporary file.
#include "Common.h"
#include "CommonPictureBlocks.h"
#include "DibUtil.h"
#include "DibWork.h"
#include "PictureCodecs.h"
#include "PictureFile.h"
#include <string.h>
#include <new>

#include "LosslessJpeg.h"

namespace {

// Encodes DIBs into memory, then writes the result to a file, returns it as a block, or decodes it
// again to show what the compression does. The save exports give the encoder's result and its
// buffer to SaveBuffer, which writes and frees. The previews share EncodeForPreview, so a part is
// coded with the same settings as the whole. GetCompressedImagePart cuts the area it needs into
// pieces, has CodePieces code them on several threads and joins their shares.
const int kLosslessPredictor = 6; // Rb + (Ra - Rc) / 2: good on photographs

// Frees the buffer whether or not the encoder worked, so callers can return at once. They run the
// encoder in the argument list, which is finished before this body reads b.
int SaveBuffer(const char* path, int encoded, ByteBuffer* b)
{
    int ok = encoded && !b->failed && b->size && WritePictureFile(path, b->data, b->size);
    FreeBuffer(b);
    return ok;
}

// The lossless JPEG file image of a DIB.
int EncodeLossless(const void* dib, ByteBuffer* out)
{
    void* block = EncodeLosslessJpeg(dib, kLosslessPredictor);
    if (!block)
        return 0;
    bool ok = AppendBytes(out, block, GetPtrLen(block));
    FreePtr(&block);
    return ok ? 1 : 0;
}

size_t FullColourBmpSize(const void* dib)
{
    // The size as a 24-bit BMP file, the base for ratios: 100 x 100 pixels give 14 + 40 + 300 *
    // 100 = 30054 bytes.
    return 14 + sizeof(BITMAPINFOHEADER) + (size_t)DibStride(DibWidth(dib), 24) * DibHeight(dib);
}

int EncodeJ2k(const void* dib, const J2kOptions& options, int quality, ByteBuffer* out)
{
    return J2kEncode(dib, J2kSettingsFromOptions(options, quality, FullColourBmpSize(dib)), out);
}

// Encodes by format code; 0 for codes without an encoder.
int EncodeByFormat(const void* dib, int format, int quality, COLORREF transparent, ByteBuffer* out)
{
    switch (format) {
    case IMAGE_FORMAT_GIF: return GifEncode(dib, transparent, out);
    case IMAGE_FORMAT_TIFF: return TiffEncode(dib, out);
    case IMAGE_FORMAT_BMP: return BmpEncode(dib, false, out);
    case IMAGE_FORMAT_OS2BMP: return BmpEncode(dib, true, out);
    case IMAGE_FORMAT_JPEG: return JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, out);
    case IMAGE_FORMAT_EXIFJPEG: {
        ByteBuffer exif = {};
        // If the Exif block cannot be made, the picture isn't encoded at all; the buffer is freed
        // either way.
        int ok = MakeExifBlock(DibWidth(dib), DibHeight(dib), &exif) &&
                 JpegEncode(dib, JpegQualityFromScale(quality), exif.data, exif.size, out);
        FreeBuffer(&exif);
        return ok;
    }
    case IMAGE_FORMAT_PNG: return PngEncode(dib, transparent, out);
    case IMAGE_FORMAT_J2K: return EncodeJ2k(dib, CurrentJ2kOptions(), quality, out);
    case IMAGE_FORMAT_LOSSLESSJPEG: return EncodeLossless(dib, out);
    default: return 0;
    }
}

} // namespace

COMMON_API int SaveDib(const char* path, const void* dib)
{
    ByteBuffer b = {};
    return SaveBuffer(path, BmpEncode(dib, false, &b), &b);
}

COMMON_API int SaveDibH(const char* path, HGLOBAL dib)
{
    if (!dib)
        return 0;
    size_t size = GlobalSize(dib);
    const void* p = GlobalLock(dib);
    int ok = 0;
    // The block must hold at least a header before IsUsableDib may read one.
    if (p && size >= sizeof(BITMAPINFOHEADER) && IsUsableDib(p)) {
        const BITMAPINFOHEADER* h = DibHeader(p);
        size_t need = DibPixelOffset(h) + (size_t)DibStride(h->biWidth, h->biBitCount) * DibHeight(p);
        // A header can claim more rows than the memory block holds, and the encoder would then
        // read past its end.
        if (need <= size)
            ok = SaveDib(path, p);
    }
    if (p)
        GlobalUnlock(dib);
    return ok;
}

COMMON_API int SaveDibWithJFIF(const char* path, const void* dib, int quality)
{
    ByteBuffer b = {};
    return SaveBuffer(path, JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, &b), &b);
}

COMMON_API int SaveDibWithJ2kByQfactor(const char* path, const void* dib, int quality)
{
    // Checked here because EncodeJ2k reads width and height for the raw size before the encoder is
    // called.
    if (!IsUsableDib(dib))
        return 0;
    J2kOptions options = CurrentJ2kOptions();
    options.method = 3; // by the quality value, whatever the current method
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeJ2k(dib, options, quality, &b), &b);
}

COMMON_API int EncodeDibToBlock(const void* dib, int kind, int quality, int prefix, void** out)
{
    if (!out)
        return 0;
    *out = nullptr;
    // Kind 3 means JPEG 2000 by quality here, unlike in EncodeForPreview, where 2 stands for that
    // and 3 brings its own options.
    if (prefix < 0 || (kind != 1 && kind != 3))
        return 0;
    ByteBuffer b = {};
    int encoded = 0;
    if (kind == 1) {
        encoded = JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, &b);
    } else if (IsUsableDib(dib)) {
        J2kOptions options = CurrentJ2kOptions();
        options.method = 3; // as SaveDibWithJ2kByQfactor
        encoded = EncodeJ2k(dib, options, quality, &b);
    }
    // The prefix leaves zeroed room at the front for the caller: with a prefix of 16 and 1000
    // encoded bytes, the block has 1016 and the picture starts at offset 16.
    uint8_t* block = encoded && !b.failed && b.size ? (uint8_t*)AllocPtr((size_t)prefix + b.size) : nullptr;
    if (block) {
        memset(block, 0, (size_t)prefix);
        memcpy(block + prefix, b.data, b.size);
        *out = block;
    }
    FreeBuffer(&b);
    return block ? 1 : 0;
}

COMMON_API int SaveDibWithLosslessJpeg(const char* path, const void* dib)
{
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeLossless(dib, &b), &b);
}

COMMON_API int SaveImage(const char* path, const void* dib, int format, int quality, COLORREF transparent,
                         int flag)
{
    (void)flag;
    if (!IsUsableDib(dib))
        return 0;
    ByteBuffer b = {};
    return SaveBuffer(path, EncodeByFormat(dib, format, quality, transparent, &b), &b);
}

namespace {

// Encodes as GetCompressedImage's kind asks; rawBytes is the full-colour size of the whole picture,
// which a JPEG 2000 file-size target refers to even when dib is a part of it.
int EncodeForPreview(const void* dib, const void* settings, int kind, size_t rawBytes, ByteBuffer* b,
                     bool oneThread = false)
{
    int32_t quality = 0;
    // The layout of settings depends on kind: for 1 and 2 it is just the quality in the first four
    // bytes; for 3 the quality is at byte 8 and a whole J2kOptions at byte 16. The copies work at
    // any alignment.
    if (kind == 1) {
        memcpy(&quality, settings, 4);
        return JpegEncode(dib, JpegQualityFromScale(quality), nullptr, 0, b);
    }
    J2kOptions options;
    if (kind == 2) {
        memcpy(&quality, settings, 4);
        options = CurrentJ2kOptions();
        options.method = 3;
    } else if (kind == 3) {
        memcpy(&quality, (const uint8_t*)settings + 8, 4);
        memcpy(&options, (const uint8_t*)settings + 16, sizeof(options));
    } else {
        return 0;
    }
    J2kEncodeSettings coding = J2kSettingsFromOptions(options, quality, rawBytes);
    coding.oneThread = oneThread;
    return J2kEncode(dib, coding, b);
}

// The whole picture compressed, decoded to fit a box of hintWidth x hintHeight (0: full size).
int CompressAndDecode(const void* dib, void** out, const void* settings, int kind, int hintWidth,
                      int hintHeight, double* ratio, int* bytes)
{
    if (out)
        *out = nullptr;
    if (!out || !settings || !IsUsableDib(dib))
        return 0;
    ByteBuffer b = {};
    int ok = EncodeForPreview(dib, settings, kind, FullColourBmpSize(dib), &b) && !b.failed;
    if (ok) {
        DecodeRequest request = { hintWidth, hintHeight, 0, false };
        DecodedPicture picture;
        // The decoded block goes to the caller through out; only the encoded buffer is freed here.
        ok = DecodePicture(b.data, b.size, request, &picture);
        *out = ok ? picture.block : nullptr;
    }
    if (ok) {
        // The figures are written only on success. The ratio is a percentage of the full-colour
        // size, so 3005 bytes against 30054 give about 10.
        if (bytes)
            *bytes = (int)b.size;
        if (ratio)
            *ratio = (double)b.size * 100.0 / (double)FullColourBmpSize(dib);
    }
    FreeBuffer(&b);
    return ok;
}

// Rounds down (up) to a multiple of cell.
int CellFloor(int v, int cell)
{
    // Both roundings count on v not being negative, which holds because the part is clipped to the
    // picture first. With cells of 16, 37 goes down to 32 and up to 48.
    return v / cell * cell;
}

int CellCeil(int v, int cell)
{
    return (v + cell - 1) / cell * cell;
}

} // namespace

COMMON_API int GetCompressedImage(const void* dib, void** out, const void* settings, int kind, double* ratio,
                                  int* bytes)
{
    return CompressAndDecode(dib, out, settings, kind, 0, 0, ratio, bytes);
}

COMMON_API int GetCompressedImageView(const void* dib, int boxWidth, int boxHeight, void** out,
                                      const void* settings, int kind, double* ratio, int* bytes)
{
    // A size of 0 would mean full size further down, so an empty box has to be turned away here.
    if (boxWidth <= 0 || boxHeight <= 0) {
        if (out)
            *out = nullptr;
        return 0;
    }
    return CompressAndDecode(dib, out, settings, kind, boxWidth, boxHeight, ratio, bytes);
}

namespace {

// A piece of the picture compressed on its own, and the share of the part in it decoded again.
struct CodedPiece {
    RECT rect;  // in the picture
    RECT share; // of the part, in the picture
    // Stays null if any step for this piece fails; the joining loop takes that as failure.
    void* decoded;
};

// One job shared by all its threads. They only read it, except for next and the decoded field of
// the piece each has claimed, so no lock is needed.
struct PieceWork {
    const void* dib;
    const void* settings;
    int kind;
    size_t rawBytes;
    CodedPiece* pieces;
    int count;
    volatile LONG next;
};

void CodePiece(PieceWork* work, CodedPiece* c)
{
    void* piece = nullptr;
    if (!CropDib(work->dib, &c->rect, &piece))
        return;
    ByteBuffer b = {};
    // With several pieces the threads already share out the work, so each encoder is told to use
    // one.
    int ok = EncodeForPreview(piece, work->settings, work->kind, work->rawBytes, &b, work->count > 1) && !b.failed;
    FreePtr(&piece);
    RECT share = c->share;
    // Moves the share from picture to piece coordinates: a share starting at 1100 in a piece
    // starting at 1024 starts at 76.
    OffsetRect(&share, -c->rect.left, -c->rect.top);
    if (ok && work->kind != 1) {
        c->decoded = J2kDecodeArea(b.data, b.size, share); // a piece is a single tile
    } else if (ok) {
        // A JPEG piece is decoded whole and then cropped, which drops the extra blocks around the
        // share.
        DecodeRequest request = { 0, 0, 0, false };
        DecodedPicture picture;
        if (DecodePicture(b.data, b.size, request, &picture)) {
            CropDib(picture.block, &share, &c->decoded);
            FreePtr(&picture.block);
        }
    }
    FreeBuffer(&b);
}

DWORD WINAPI PieceThread(void* arg)
{
    PieceWork* work = (PieceWork*)arg;
    // InterlockedIncrement returns the new value, so one less is the index claimed, starting at 0.
    // Each index goes to one thread, and a thread stops when its index reaches count.
    for (LONG i; (i = InterlockedIncrement(&work->next) - 1) < work->count;)
        CodePiece(work, &work->pieces[i]);
    return 0;
}

// Codes the pieces on up to eight threads, this one among them.
void CodePieces(PieceWork* work)
{
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    int helpers = (int)si.dwNumberOfProcessors - 1;
    helpers = helpers > 7 ? 7 : helpers < 0 ? 0 : helpers;
    // No more threads than pieces: with four processors, six pieces get three helpers beside this
    // thread, two pieces get one and a single piece none.
    helpers = helpers > work->count - 1 ? work->count - 1 : helpers;
    HANDLE threads[7];
    int started = 0;
    // A thread that fails to start leaves no gap in the array, and its work is taken by the others
    // through the shared counter.
    for (int i = 0; i < helpers; i++)
        if ((threads[started] = CreateThread(nullptr, 0, PieceThread, work, 0, nullptr)) != nullptr)
            started++;
    PieceThread(work);
    // The wait cannot take a count of zero. It must be complete, since the job lies on the
    // caller's stack and the pieces are freed after the join.
    if (started)
        WaitForMultipleObjects((DWORD)started, threads, TRUE, INFINITE);
    for (int i = 0; i < started; i++)
        CloseHandle(threads[i]);
}

} // namespace

COMMON_API int GetCompressedImagePart(const void* dib, const RECT* part, void** out, const void* settings,
                                      int kind)
{
    if (out)
        *out = nullptr;
    if (!out || !part || !settings || !IsUsableDib(dib) || kind < 1 || kind > 3)
        return 0;
    int w = DibWidth(dib), h = DibHeight(dib);
    RECT r = *part, all = { 0, 0, w, h };
    if (!IntersectRect(&r, &r, &all))
        return 0;
    // JPEG codes 16 x 16 blocks on their own (one more around them covers the decoder's smoothing
    // of colour); each of our JPEG 2000 tiles is coded on its own, and an untiled picture is one
    RECT around = all;
    int cell = 0;
    if (kind == 1) {
        // A part from 100 to 200 takes in 96 - 16 = 80 to 208 + 16 = 224. The left and top edges
        // stay on multiples of 16 even after clipping, so the blocks of the piece fall where those
        // of the whole picture would.
        around = { CellFloor(r.left, 16) - 16, CellFloor(r.top, 16) - 16, CellCeil(r.right, 16) + 16,
                   CellCeil(r.bottom, 16) + 16 };
        IntersectRect(&around, &around, &all);
    } else if (w > kJ2kTileSide || h > kJ2kTileSide) {
        // If no side exceeds the tile side, cell stays 0 and the whole picture is coded as one
        // piece.
        cell = kJ2kTileSide;
        around = { CellFloor(r.left, cell), CellFloor(r.top, cell), CellCeil(r.right, cell),
                   CellCeil(r.bottom, cell) };
        IntersectRect(&around, &around, &all);
    }
    // Rounded up because clipping at the picture's edge can leave the last column narrower than a
    // cell.
    int across = cell ? (around.right - around.left + cell - 1) / cell : 1;
    int down = cell ? (around.bottom - around.top + cell - 1) / cell : 1;
    CodedPiece* pieces = new (std::nothrow) CodedPiece[(size_t)across * down];
    void* result = NewDib24(r.right - r.left, r.bottom - r.top);
    // Either allocation may have failed alone, so both are released.
    if (!pieces || !result) {
        delete[] pieces;
        FreePtr(&result);
        return 0;
    }
    for (int j = 0; j < down; j++)
        for (int i = 0; i < across; i++) {
            CodedPiece& c = pieces[j * across + i];
            // The array comes uninitialised, so this has to be set before a thread can fail and
            // leave the field untouched.
            c.decoded = nullptr;
            c.rect = around;
            if (cell) {
                c.rect = { around.left + i * cell, around.top + j * cell, around.left + (i + 1) * cell,
                           around.top + (j + 1) * cell };
                IntersectRect(&c.rect, &c.rect, &all);
            }
            // The shares don't overlap and together cover the part, so the join fills every pixel
            // of the result.
            IntersectRect(&c.share, &c.rect, &r);
        }
    // The raw size is that of the whole picture, so a file-size target gives each piece the ratio
    // the whole would get.
    PieceWork work = { dib, settings, kind, FullColourBmpSize(dib), pieces, across * down, 0 };
    CodePieces(&work);
    // each piece's share of the part into the result
    int ok = 1;
    PixelView to = DibView(result);
    for (int k = 0; k < work.count; k++) {
        CodedPiece& c = pieces[k];
        const RECT& share = c.share;
        // The share must have exactly the expected size, or the copy would miss pixels or run
        // outside the result. After one failure the loop still goes on, to free the remaining
        // blocks.
        ok = ok && c.decoded && DibWidth(c.decoded) == share.right - share.left &&
             DibHeight(c.decoded) == share.bottom - share.top;
        if (ok) {
            PixelView from = DibView(c.decoded), src = from, dst = to;
            // Places the share relative to the part: with the part starting at 1000, a share
            // starting at 1024 goes to column 24.
            dst.top = PixelAt(to, share.left - r.left, share.top - r.top);
            src.width = dst.width = share.right - share.left;
            src.height = dst.height = share.bottom - share.top;
            ok = CopyPixels(src, dst);
        }
        FreePtr(&c.decoded);
    }
    delete[] pieces;
    // One failed piece discards the whole result, so the caller doesn't get a picture with holes.
    if (!ok)
        FreePtr(&result);
    *out = result;
    return ok;
}
