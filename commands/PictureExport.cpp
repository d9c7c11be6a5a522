// Saving the pictures of an album or of the explorer's folder into a chosen folder in one format:
// a file already in that format is copied, any other is re-encoded; names that are taken are made
// unique and the user is told so until the notice is turned off.
#include "PictureExport.h"
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumSelection.h"
#include "Bookshelf.h"
#include "Explorer.h"
#include "FileKinds.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "MessageBoxes.h"
#include "PictureSaveAs.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Writes pictures one after another into a chosen folder. SavePicturesToFolder makes sure the
// album is loaded, runs the folder chooser and stores the answer in the shelf's profile;
// ExportPicturesToFolder reads folder and format back from there, so the profile is the link
// between them. ExportSource lets one loop serve both the explorer's folder and an album, with
// EntryPath finding the file and EntryPicture decoding it when it has to be encoded anew.
const char ExportFolderKey[] = "SaveSelDir";
const char ExportFormatKey[] = "SelDirFmt";

namespace {

// Where the pictures come from: the explorer's folder, or frames of an album.
struct ExportSource {
    AlbumRecord* album; // null: the explorer's folder
    // The number of rounds in the export loop, entries without a usable picture included.
    int count;
    int all; // the album's every frame, else its selection
};

// Returns 0 for an entry that has nothing to export. The frame stays -1 for the explorer's folder,
// where only the path counts.
int EntryPath(const ExportSource& s, int n, char* path, int* frame)
{
    *frame = -1;
    if (!s.album)
        return GetExplorerPicturePath(path, n) && path[0];
    int i = s.all ? n : GetSelectedItem(s.album, n);
    *frame = i;
    // The index is tested first, so a negative one never reaches the item calls.
    return i >= 0 && IsItemFilled(s.album, i) && GetItemPicturePath(s.album, i, path) && path[0];
}

// The caller frees the picture. Both branches are given transparent to fill in, and SaveImage
// later receives it.
void* EntryPicture(HWND owner, const ExportSource& s, const char* path, int frame, COLORREF* transparent)
{
    if (!s.album) {
        *transparent = GetTransparentColor(path);
        return LoadPictureDib(path, 0, nullptr);
    }
    return BuildItemPictureDib(owner, s.album, frame, 0, nullptr, transparent, 1);
}

// Tells that target had to be renamed, once per run until the user says no more.
void TellRenamed(HWND owner, const char* wanted, const char* given, int* notice)
{
    if (!*notice)
        return;
    char text[1024];
    ShowInformationText(owner, FormatProgramString(text, sizeof text, IDS_EXPORT_RENAMED, GetFileName(wanted),
                                                   GetFileName(given)));
    // Answering no silences the notice for the rest of this run only; the next export starts with
    // it switched on again.
    if (!AskQuestion(owner, IDS_EXPORT_RENAME_NOTICE))
        *notice = 0;
}

} // namespace

int ExportPicturesToFolder(HWND owner, AlbumRecord* album)
{
    ExportSource source = {};
    // A folder shown in the explorer goes before the album, even when one is passed in.
    if (IsExplorerShowingFolder() && GetExplorerPictureCount() > 0) {
        source.count = GetExplorerPictureCount();
    } else if (album && album->items) {
        source.album = album;
        source.all = !HasMultiSelection(album);
        source.count = album->frameCount;
        if (!source.all) { // the selection and the focus frame
            source.count = 0;
            // A frame that is both focused and selected counts once: focus 3 with 3 and 5 selected
            // gives 2.
            for (int i = 0; i < album->frameCount; i++)
                source.count += i == album->focusItem || IsItemSelected(album, i);
        }
    } else {
        return 0;
    }
    const char* profile = ActiveBookshelf.profilePath;
    char folder[MAX_PATH];
    ReadProfileText("common", ExportFolderKey, ProgramState.MyDocumentsFolder, folder, sizeof folder,
                    profile);
    int choice = ReadProfileInt("common", ExportFormatKey, 0, profile);
    const char* extension = GetSaveChoiceExtension(choice);
    int format = GetSaveChoiceFormat(choice);
    // A format choice without an extension or a format ends the export quietly, before any
    // progress is shown.
    if (!extension || !format)
        return 1;
    // JPEG 2000 has a quality setting of its own; every other format is handed the JPEG one.
    int quality = format == IMAGE_FORMAT_J2K ? ProgramOptions.j2kq : ProgramOptions.JpegQuality;
    int notice = 1;
    BeginProgress(owner, source.count > 0 ? source.count : 1, 1);
    for (int n = 0; n < source.count && !IsProgressAborted(); n++) {
        char path[MAX_PATH];
        int frame;
        // A kind of 0 marks an entry to pass over, though it still moves the progress on.
        int code = EntryPath(source, n, path, &frame) ? GetFileKind(path) : 0;
        if (code) {
            char target[MAX_PATH], wanted[MAX_PATH];
            lstrcpynA(target, folder, MAX_PATH);
            CatPath(target, GetFileName(path));
            ChangeFileExtension(target, extension);
            // The name before it is made unique, kept so that a renaming can be noticed and told:
            // photo.bmp saved as jpg wants photo.jpg.
            lstrcpynA(wanted, target, MAX_PATH);
            // a taken name is never written over, whether the file is copied or encoded anew
            int named = GetUniqueFileName(target);
            int same = IsSameSaveFormat(choice, code);
            COLORREF transparent = (COLORREF)-1;
            // Decoding is left out when the file can be copied, which saves time and avoids a
            // second lossy encoding.
            void* picture = named && !same ? EntryPicture(owner, source, path, frame, &transparent) : nullptr;
            // A picture that cannot be decoded is skipped and the run goes on, unlike a failed
            // write, which ends it.
            if (named && (same || picture)) {
                if (lstrcmpiA(wanted, target))
                    TellRenamed(owner, wanted, target, &notice);
                int written = same ? CopyPictureFile(path, target)
                                   : SaveImage(target, picture, format, quality, transparent, 1);
                // A newly encoded file would carry the present time, so it is given the times of
                // its source.
                if (written && !same)
                    CopyPictureFileTimes(path, target);
                FreePtr(&picture);
                if (!written) {
                    ShowError(owner, IDS_FILE_WRITE_FAILED);
                    // Files written before the failure stay in the folder.
                    break;
                }
            }
        }
        StepProgress(n + 1);
    }
    EndProgress();
    return 1;
}

int SavePicturesToFolder(HWND owner, AlbumRecord* album, int)
{
    // Set when the index is read here, so that it is written back at the end, after a cancel too.
    int readHere = 0;
    if (album) {
        if (IsAlbumEmpty(album)) {
            ShowError(owner, IDS_NO_USABLE_PICTURE);
            return 1;
        }
        if (!album->items) {
            if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS))
                return 0;
            readHere = 1;
        }
    }
    const char* profile = ActiveBookshelf.profilePath;
    FolderChooserResultRecord& r = FolderChooserResult;
    char start[MAX_PATH] = "";
    // The empty default lets a missing setting and a folder that no longer exists take the same
    // way to the documents folder.
    ReadProfileText("common", ExportFolderKey, "", start, sizeof start, profile);
    lstrcpynA(r.folder, start[0] && CheckFileExistence(start) == 2 ? start : ProgramState.MyDocumentsFolder,
              MAX_PATH);
    r.mode = ProgramState.ViewerMode ? 2 : 1;
    int formats = 0;
    GetChooserFormats(r.mode, &formats);
    // The stored choice is kept within the chooser's list, as the number of formats comes from the
    // mode: with six formats the last index is 5.
    r.formatIndex = ReadProfileIntRange("common", ExportFormatKey, 0, 0, formats - 1, profile);
    // the chooser enters the modal state itself
    INT_PTR chosen = DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, owner, SelectFolderDlgProc, 0);
    int result = 1;
    if (chosen == IDOK) {
        char longPath[MAX_PATH], text[1024];
        // If the long form cannot be found, the question shows the folder as it was chosen.
        if (!GetLongPath(r.folder, longPath))
            lstrcpynA(longPath, r.folder, MAX_PATH);
        if (AskQuestionText(owner, FormatProgramString(text, sizeof text, IDS_SAVE_DATA_THERE, longPath))) {
            // Both values have to be stored before the export, which takes them from the profile
            // and not from its arguments. Answering no above leaves the old ones in place.
            WriteProfileText("common", ExportFolderKey, r.folder, profile);
            WriteProfileInt("common", ExportFormatKey, r.formatIndex, profile);
            result = ExportPicturesToFolder(owner, album);
        }
    }
    if (readHere)
        WriteAlbumIndex(album, 1, 1, 1);
    return result;
}
