// The compression quality dialog: the picture before and after compression, a magnified part of
// both and the sizes, while the user chooses the JPEG or JPEG 2000 quality.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <stddef.h>

struct AlbumRecord;

enum { QUALITY_KIND_JPEG = 1, QUALITY_KIND_J2K = 2, QUALITY_KIND_J2K_OPTIONS = 3 };
enum {
    QUALITY_CONTEXT_ONE = 0,
    QUALITY_CONTEXT_ALBUM = 1,
    QUALITY_CONTEXT_REDUCED = 2,
    QUALITY_CONTEXT_PROGRAM = 3
};

// The block the dialogs take and give back on OK (it also reaches the compressor, so its layout is
// fixed). The 32-bit build keeps the path and album pointers in their words; the 64-bit build keeps
// them beside the block in QualityDialogRequest.
struct QualityDialogParams {
    int32_t kind;
    uint32_t pathWord;
    int32_t quality; // 0..255
    int32_t context; // 0..3
    uint8_t j2kOptions[112];
    uint32_t albumWord;
};
static_assert(sizeof(QualityDialogParams) == 132, "layout");
static_assert(offsetof(QualityDialogParams, quality) == 8, "layout");
static_assert(offsetof(QualityDialogParams, j2kOptions) == 16, "layout");
static_assert(offsetof(QualityDialogParams, albumWord) == 128, "layout");

// The album variant's work on the album table, done by its caller: the album's size as an album
// file, and a trial copy of album n right after it with every picture written again at a quality.
struct AlbumQualityEstimator {
    int (*MeasureAlbum)(HWND owner, AlbumRecord* album, long long* bytes); // 1 ok
    // An earlier trial copy is deleted first when replace is set. 1 made (its album-file size in
    // *bytes), -1 aborted by the user and 0 failed, both leaving no copy.
    int (*MakeTrialCopy)(HWND owner, int n, int kind, int quality, int replace, long long* bytes);
    void (*DropTrialCopy)(HWND owner, int n); // deletes the trial copy
};

struct QualityDialogRequest {
    QualityDialogParams block;
    const char* path;                       // null: the built-in sample picture
    AlbumRecord* album;                     // the album variant (SETABMQTYDIALOG), else null
    const AlbumQualityEstimator* estimator; // the album variant's
};
void SetQualityRequestPointers(QualityDialogRequest* request, const char* path, AlbumRecord* album);

// 0..255 in range.
int ClampQualityValue(int value);
// The magnifier's side in picture pixels for a view scaled by s (at least 10 screen pixels).
int MagnifierPictureSide(double scale);
// Runs SETQTYDIALOG; 1 with request->block.quality set on OK, 0 on Cancel or when no picture loads.
int RunQualityDialog(HWND owner, QualityDialogRequest* request);
// Runs SETABMQTYDIALOG for request->album (with its estimator): 1 on OK with the trial copy at the
// chosen quality kept right after the album, 0 on Cancel or failure with no copy left.
int RunAlbumQualityDialog(HWND owner, QualityDialogRequest* request);
INT_PTR CALLBACK SetQualityDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The program settings' save quality: mode 1 JPEG, 2 JPEG 2000; 1 on OK with *quality set.
int AskSaveQuality(HWND owner, int mode, int* quality);
// An album's thumbnail quality (no source picture): mode 1 JPEG, 2 JPEG 2000; 1 on OK.
int AskThumbnailQuality(HWND owner, int mode, int* quality);
// The quality asked before one picture file is written as JPEG (kind 1) or JPEG 2000 (kind 2).
int AskPictureQuality(HWND owner, int kind, const char* path, int context, int* quality);
