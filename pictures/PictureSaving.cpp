// Writing a changed picture back into its file, into its album or under another name.
#include "PicturesHost.h"
#include "PictureSaving.h"
#include "PictureEditing.h"
#include "PictureEditingIds.h"
#include "AlbumFileLookups.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "AppMessages.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// Writes a changed picture into its source file, into its album or under another name, after
// asking which. AskAndSaveEditedPicture runs the dialog, whose procedure records the answer in a
// SaveChangeChoice, and passes it to SaveEditedPicture. That first writes the picture to a
// temporary file and only then posts it to the album window, hands it to save-as or swaps it for
// the source. Whichever way is taken must also dispose of the temporary file.
static int CopyOneFile(const char* from, const char* to)
{
    // TRUE makes the copy fail rather than overwrite an existing target.
    return CopyFileA(from, to, TRUE) ? 1 : 0;
}

// The initialisers follow the field order of PictureSaveSteps. Save-as into another file ends in
// SavePictureAsFormat, which calls SaveImage directly, so a replaced writeImage affects only the
// temporary file there.
PictureSaveSteps PictureSave = { SaveImage, CopyOneFile, ReplaceFileWith };

// Print data is tested first, so a file that also has Exif data reports 2 and the user is warned
// about the print data.
int GetEmbeddedInfoKind(const char* path)
{
    if (HostHasPimData(path))
        return 2;
    return IsExifFile(path, 0) ? 1 : 0;
}

static void CheckSaveChoice(HWND dialog, int id)
{
    // Clears every button with an id from 13463 to 13465 before checking one, so the three ids
    // must stay consecutive.
    CheckRadioButton(dialog, IDC_SAVE_INTO_SOURCE, IDC_SAVE_AS_FILE, id);
}

// Ends with 1 when something is to be saved and 0 when not; the choice field then tells a dropped
// change from one that is kept.
INT_PTR CALLBACK SaveChangeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    SaveChangeChoice* choice = (SaveChangeChoice*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        choice = (SaveChangeChoice*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)choice);
        HWND album = GetDlgItem(dialog, IDC_SAVE_AS_ALBUM_PICTURE);
        // The album choice needs an album item and is not offered in explorer mode; the control
        // itself may be absent from the dialog.
        if (!choice->isAlbumItem || ProgramState.ExplorerMode) {
            if (album)
                EnableWindow(album, FALSE);
            CheckSaveChoice(dialog, IDC_SAVE_INTO_SOURCE);
        } else {
            CheckSaveChoice(dialog, IDC_SAVE_AS_ALBUM_PICTURE);
        }
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            if (IsDlgButtonChecked(dialog, IDC_SAVE_AS_ALBUM_PICTURE) == BST_CHECKED) {
                choice->choice = SAVE_AS_ALBUM_PICTURE;
            } else if (IsDlgButtonChecked(dialog, IDC_SAVE_AS_FILE) == BST_CHECKED) {
                choice->choice = SAVE_AS_OTHER_FILE;
            } else {
                // a rewrite drops what the file carries besides the picture: the user decides
                int lost = choice->embeddedInfo == 2   ? IDS_PRINT_DATA_LOST
                           : choice->embeddedInfo == 1 ? IDS_EXIF_DATA_LOST
                                                       : 0;
                // Refusing the loss returns to the open dialog, so another way of saving can still
                // be picked. The other two choices leave the source file alone and ask nothing.
                if (lost && !AskQuestionDN(dialog, lost))
                    return TRUE;
                choice->choice = SAVE_INTO_SOURCE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        // A button click passes the button's window in lp, and GetKeyState is negative while Esc
        // is held. So only a nonzero lp without Esc gives SAVE_NOT.
        if (LOWORD(wp) == IDCANCEL) {
            // the button drops the change; Esc, like the title bar, only closes the question
            choice->choice = lp && GetKeyState(VK_ESCAPE) >= 0 ? SAVE_NOT : SAVE_KEEP;
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE:
        choice->choice = SAVE_KEEP;
        EndDialog(dialog, 0);
        return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

// An albumSlot of -1 means the picture belongs to no album.
int AskAndSaveEditedPicture(HWND owner, const char* path, const void* dib, int format, int albumSlot,
                            int* answer)
{
    SaveChangeChoice choice = { SAVE_INTO_SOURCE, albumSlot != -1, GetEmbeddedInfoKind(path) };
    const char* name = ProgramState.ExplorerMode ? "SAVECHANGEDIALOG2" : "SAVECHANGEDIALOG";
    INT_PTR ran = DialogBoxParamA(ProgramState.Instance, name, owner, SaveChangeDlgProc, (LPARAM)&choice);
    // The choice starts as SAVE_INTO_SOURCE, so without this the caller would be told of an answer
    // nobody gave.
    if (ran == -1)
        choice.choice = SAVE_KEEP; // no question could be asked: nothing is dropped
    if (answer)
        *answer = choice.choice;
    if (ran != 1)
        return 0;
    return SaveEditedPicture(owner, path, dib, format, albumSlot, &choice);
}

// The extension the written bytes call for.
static const char* ExtensionOfFormat(int format)
{
    switch (format) {
    case IMAGE_FORMAT_GIF: return "gif";
    case IMAGE_FORMAT_TIFF: return "tif";
    case IMAGE_FORMAT_PNG: return "png";
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: return "jpg";
    case IMAGE_FORMAT_J2K: return "jp2";
    }
    return "bmp";
}

// The picture in a new temporary file named for its contents; 1 ok (the user was told otherwise).
static int WriteTemporaryPicture(HWND owner, const char* path, const void* dib, int format, char* temp)
{
    // From here temp names a file on disk, and each failing path below deletes it.
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    COLORREF transparent = GetTransparentColor(path);
    // When the wanted format cannot be written, the user is offered a bitmap instead; declining
    // ends the save without an error message.
    if (!PictureSave.writeImage(temp, dib, format, ProgramOptions.JpegQuality, transparent, 0)) {
        DeleteFileA(temp);
        if (!AskQuestion(owner, IDS_SAVE_AS_BITMAP))
            return 0;
        if (!PictureSave.writeImage(temp, dib, IMAGE_FORMAT_BMP, ProgramOptions.JpegQuality, transparent,
                                    1)) {
            DeleteFileA(temp);
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
    }
    char named[MAX_PATH];
    lstrcpynA(named, temp, MAX_PATH);
    // The format is read back from the written file, so a picture that fell back to a bitmap is
    // named bmp whatever format was asked for.
    ChangeFileExtension(named, ExtensionOfFormat(IsImage(temp)));
    if (!GetUniqueFileName(named) || !MoveFileA(temp, named)) {
        DeleteFileA(temp);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // The caller's buffer now names the renamed file, which the caller has to hand on or delete.
    lstrcpynA(temp, named, MAX_PATH);
    return 1;
}

static int PostAsAlbumPicture(HWND owner, const char* path, const char* temp, int albumSlot)
{
    AlbumRecord* album = GetAlbumRecord(albumSlot);
    if (!album || !album->window || !IsWindow(album->window))
        return 0;
    int item = album->items ? FindItemByPath(album, path) : -1;
    if (item < 0) {
        ShowError(owner, IDS_ALBUM_SAVE_FAILED);
        return 0;
    }
    // The message is handled after this call has returned and the caller's path buffer is gone, so
    // the path travels as a global atom.
    ATOM atom = GlobalAddAtomA(temp);
    if (!atom)
        return 0;
    // The item index is sent plus one: item 4 goes as 5. Once posted, the atom is no longer
    // deleted here.
    if (!PostMessageA(album->window, UM_INSERTPICTURE, (WPARAM)(item + 1), (LPARAM)atom)) {
        GlobalDeleteAtom(atom);
        return 0;
    }
    return 1;
}

// The source file takes the written picture; on any failure it stays exactly as it was.
static int ReplaceSourceFile(HWND owner, const char* path, char* temp)
{
    // The times must be read before the swap, while path still names the old file.
    FILETIME created = {}, written = {};
    HANDLE source = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    int haveTimes = source != INVALID_HANDLE_VALUE && GetFileTime(source, &created, nullptr, &written);
    if (source != INVALID_HANDLE_VALUE)
        CloseHandle(source);

    int lock = IsKeyFile(path);
    // A source reported as 1 to 999 is locked, so the new picture is locked as well before it
    // takes its place. The original name is kept inside it, or the present file name when none can
    // be read.
    if (lock >= 1 && lock <= 999) {
        char keepName[MAX_PATH] = "", locked[MAX_PATH];
        if (!GetOriginalNameOfKeyFile(path, keepName))
            lstrcpynA(keepName, GetFileName(path), MAX_PATH);
        if (!ConvertToKeyfile(temp, locked, keepName, 0)) {
            DeleteFileA(temp);
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        // From here the locked file is the one that is copied and deleted.
        lstrcpynA(temp, locked, MAX_PATH);
    }

    // the copy lies beside the source, so that it takes the source's place in one step
    char copy[MAX_PATH];
    lstrcpynA(copy, path, MAX_PATH);
    // For pic.jpg the copy is pic.new, or another free name if that exists.
    ChangeFileExtension(copy, "new");
    if (!GetUniqueFileName(copy) || !PictureSave.copyFile(temp, copy)) {
        DeleteFileA(copy);
        DeleteFileA(temp);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // The copy beside the source is complete, so the temporary file is no longer needed.
    DeleteFileA(temp);
    // A read-only source would block the replacement, so its attributes are cleared first and put
    // back if the replacement fails.
    DWORD attributes = GetFileAttributesA(path);
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (!PictureSave.replaceFile(copy, path)) {
        if (attributes != INVALID_FILE_ATTRIBUTES)
            SetFileAttributesA(path, attributes);
        DeleteFileA(copy);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // The changed file keeps its old creation and write times. Failing to set them does not fail
    // the save, as the picture is already in place.
    if (haveTimes) {
        HANDLE target =
            CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (target != INVALID_HANDLE_VALUE) {
            SetFileTime(target, &created, nullptr, &written);
            CloseHandle(target);
        }
    }
    return 1;
}

int SaveEditedPicture(HWND owner, const char* path, const void* dib, int format, int albumSlot,
                      SaveChangeChoice* choice)
{
    // Without a choice the picture goes into the source file.
    int kind = choice ? choice->choice : SAVE_INTO_SOURCE;
    if (kind == SAVE_NOT || kind == SAVE_KEEP)
        return 0;
    // nothing may be written: say so rather than pretend the picture was saved
    if (ProgramState.ViewerMode) {
        ShowError(owner, IDS_VIEWER_CANNOT_SAVE);
        return 0;
    }
    // A negative result means a locked file that cannot be written back; the test comes before any
    // file is created.
    if (IsKeyFile(path) < 0) {
        ShowError(owner, IDS_LOCKED_CANNOT_SAVE);
        return 0;
    }
    if (!dib)
        return 0;
    if (CheckFileExistence(path) != 1) {
        ShowFileNotFoundError(owner, path);
        return 0;
    }
    char temp[MAX_PATH];
    if (!WriteTemporaryPicture(owner, path, dib, format, temp))
        return 0;

    if (kind == SAVE_AS_ALBUM_PICTURE) {
        if (PostAsAlbumPicture(owner, path, temp, albumSlot))
            return 1; // the album window adds the file and deletes it
        DeleteFileA(temp);
        return 0;
    }
    if (kind == SAVE_AS_OTHER_FILE) {
        // The temporary file already holds the changed picture, so copying is allowed: picking its
        // own format copies it without encoding it a second time.
        int saved = SavePictureAsFormat(owner, dib, temp, nullptr, 1);
        DeleteFileA(temp);
        return saved;
    }
    if (!ReplaceSourceFile(owner, path, temp))
        return 0;

    AlbumRecord* album = albumSlot >= 0 ? GetAlbumRecord(albumSlot) : nullptr;
    if (album) {
        AnimationPause pause;
        int item = album->items ? FindItemByPath(album, path) : -1;
        if (item < 0) {
            ShowError(owner, IDS_ALBUM_SAVE_FAILED);
            return 0;
        }
        RefreshAlbumThumbnails(owner, album, item);
        if (album->window && IsWindow(album->window))
            InvalidateRect(album->window, nullptr, FALSE);
    } else {
        // The explorer's refresh is an optional hook and may be null.
        if (PicturesHost.RefreshExplorerThumbnail)
            PicturesHost.RefreshExplorerThumbnail(path);
    }
    return 1;
}
