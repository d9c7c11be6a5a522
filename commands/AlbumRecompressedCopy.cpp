// Duplicating an album with its pictures written again as JPEG or JPEG 2000: the album quality
// dialog shows the album's size before and, on a trial copy converted at the chosen quality, after;
// the copy of the quality accepted becomes the duplicate.
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumDataMoves.h"
#include "AlbumFileExport.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "BookshelfView.h"
#include "FileKinds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "QualityDialogs.h"
#include "Common.h"

namespace {

// The album written as an album file into the temporary folder: its size; 1 ok.
int AlbumFileSize(HWND owner, AlbumRecord* album, long long* bytes)
{
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
        return 0;
    int kept = ProgramOptions.abmexe; // the writer notes the kind it wrote as the user's choice
    int ok = WriteAlbumFile(owner, temp, album, 0, 1, 0);
    ProgramOptions.abmexe = kept;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (ok && GetFileAttributesExA(temp, GetFileExInfoStandard, &data))
        *bytes = ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    else
        ok = 0;
    DeleteFileA(temp);
    return ok;
}

int MeasureAlbum(HWND owner, AlbumRecord* album, long long* bytes)
{
    return AlbumFileSize(owner, album, bytes);
}

void DropTrialCopy(HWND owner, int n)
{
    DeleteAlbum(owner, n + 1);
}

int MakeTrialCopy(HWND owner, int n, int kind, int quality, int replace, long long* bytes)
{
    if (replace)
        DropTrialCopy(owner, n);
    if (!GetAlbumRecord(n) || !CopyAlbumAsIs(owner, n))
        return 0;
    AlbumRecord* copy = GetAlbumRecord(n + 1);
    if (!copy)
        return 0;
    if (!MoveAlbumDataIn(owner, copy, 0) ||
        (!copy->items && !ReadAlbumIndex(copy, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))) {
        DropTrialCopy(owner, n);
        return 0;
    }
    copy = GetAlbumRecord(n + 1);
    int target = kind == QUALITY_KIND_JPEG ? IMAGE_FORMAT_JPEG : IMAGE_FORMAT_J2K;
    BeginProgress(owner, copy->frameCount > 0 ? copy->frameCount : 1, 1);
    int aborted = 0;
    for (int i = 0; i < copy->frameCount && !aborted; i++) {
        if (IsItemFilled(copy, i))
            ConvertItemPictureFormat(owner, copy, i, target, 1, 0, 0, quality);
        StepProgress(i + 1);
        aborted = IsProgressAborted();
    }
    EndProgress();
    if (aborted) {
        WriteAlbumIndex(copy, 1, 1, 1);
        DropTrialCopy(owner, n);
        return -1;
    }
    int measured = AlbumFileSize(owner, copy, bytes);
    copy = GetAlbumRecord(n + 1);
    if (copy && copy->items)
        WriteAlbumIndex(copy, 1, 1, 1);
    if (!measured) {
        DropTrialCopy(owner, n);
        return 0;
    }
    return 1;
}

const AlbumQualityEstimator kEstimator = { MeasureAlbum, MakeTrialCopy, DropTrialCopy };

} // namespace

int DuplicateAlbumRecompressed(HWND owner, AlbumRecord* album, int kind, int quality)
{
    if (!album || GetAlbumNumber(album) < 0)
        return 0;
    QualityDialogRequest request = {};
    request.block.kind = kind == 2 ? QUALITY_KIND_J2K : QUALITY_KIND_JPEG;
    request.block.quality = ClampQualityValue(quality);
    request.block.context = QUALITY_CONTEXT_REDUCED;
    SetQualityRequestPointers(&request, nullptr, album);
    request.estimator = &kEstimator;
    RunAlbumQualityDialog(owner, &request);
    return 1;
}
