// Steps 103 and 205: carrying out the chosen function with the chosen pictures, and making the new
// album; the mobile-destination dialog SELDSTKEITAIDIALOG.
#include "WizardState.h"
#include "WizardIds.h"
#include "AutoCorrection.h"
#include "AlbumCovers.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumOutputCommands.h"
#include "AlbumOutputHandOvers.h"
#include "AlbumView.h"
#include "CoverLibrary.h"
#include "AlbumItemKinds.h"
#include "FileKinds.h"
#include "AlbumCommandTargets.h"
#include "LayoutLibrary.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PictureEditing.h"
#include "PictureSaving.h"
#include "PrintCentre.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Progress.h"
#include "SpreadOperations.h"
#include "StringIds.h"
#include "CommandIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// Carries out the wizard's result: either one function on the chosen pictures or the building of a
// new album. Choices are indexes into the picture catalogue, and ChosenPicturePath turns them into
// paths, giving an empty string for an index out of range. FinishWizardFunction passes these paths
// to a mail, print, edit or album helper, waits for the print centre and then removes the
// temporary files. FinishWizardAlbum appends the album record first, then gives it covers and a
// layout, ends the modal state, opens the window and adds the pictures.
void ChosenPicturePath(int i, char* out)
{
    const WizardState* s = Wizard;
    out[0] = 0;
    if (i < 0 || i >= s->chosenCount)
        return;
    int k = s->chosen[i];
    if (k >= 0 && k < s->pictures.count)
        lstrcpynA(out, s->pictures.entries[k].path, MAX_PATH);
}

// The chosen paths as one block of 260-byte entries; the caller frees it.
static char* ChosenPathBlock(void)
{
    int n = Wizard->chosenCount;
    // At least one entry is allocated, so a null block means failed memory and not an empty
    // choice.
    char* block = (char*)AllocPtr((size_t)(n ? n : 1) * MAX_PATH);
    for (int i = 0; block && i < n; i++)
        ChosenPicturePath(i, block + (size_t)i * MAX_PATH);
    return block;
}

// A result of 0 means that the folder could not be made; the loop ends at the first copy that
// fails, and the result is then still 1.
int CopyChosenPicturesToFolder(const char* folder)
{
    if (!CreateFolder(folder))
        return 0;
    for (int i = 0; i < Wizard->chosenCount; i++) {
        char from[MAX_PATH], to[MAX_PATH];
        ChosenPicturePath(i, from);
        lstrcpynA(to, folder, MAX_PATH);
        CatPath(to, GetFileName(from));
        if (!CopyFileA(from, to, FALSE))
            break;
    }
    return 1;
}

// ---------------------------------------------------------------- mobile destinations

enum { IDC_MOBILE_FIRST = 14663, MOBILE_BUTTONS = 6 };

static void CentreOnOwner(HWND dialog)
{
    RECT r, o;
    GetWindowRect(dialog, &r);
    HWND owner = GetWindow(dialog, GW_OWNER);
    // With a hidden owner, or none, the dialog goes to the middle of the work area. An owner from
    // x 0 to 1000 and a dialog 400 wide give x 300.
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &o);
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &o, 0);
    SetWindowPos(dialog, nullptr, o.left + ((o.right - o.left) - (r.right - r.left)) / 2,
                 o.top + ((o.bottom - o.top) - (r.bottom - r.top)) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Returns the button's index plus 100, or 100 when none is checked. The offset keeps the answer
// apart from the 0 or -1 of a dialog that failed to open, and the same number then serves as the
// mail kind.
static INT_PTR FirstCheckedDestination(HWND dialog)
{
    for (int i = 0; i < MOBILE_BUTTONS; i++)
        if (IsDlgButtonChecked(dialog, IDC_MOBILE_FIRST + i) == BST_CHECKED)
            return 100 + i;
    return 100;
}

INT_PTR CALLBACK MobileDestinationDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CheckDlgButton(dialog, IDC_MOBILE_FIRST, BST_CHECKED);
        for (int i = 0; i < MOBILE_BUTTONS; i++) {
            HWND button = GetDlgItem(dialog, IDC_MOBILE_FIRST + i);
            // Buttons beyond the list of destinations are disabled; the first one is checked
            // beforehand in any case, so there is an answer even with an empty list.
            if (i < ProgramState.MobileDestinationCount && ProgramState.MobileDestinations)
                SetWindowTextA(button, ProgramState.MobileDestinations[i].name);
            else
                EnableWindow(button, FALSE);
        }
        CentreOnOwner(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            EndDialog(dialog, FirstCheckedDestination(dialog));
            return TRUE;
        }
        if (LOWORD(wp) >= IDC_MOBILE_FIRST && LOWORD(wp) < IDC_MOBILE_FIRST + MOBILE_BUTTONS) {
            CheckRadioButton(dialog, IDC_MOBILE_FIRST, IDC_MOBILE_FIRST + MOBILE_BUTTONS - 1, LOWORD(wp));
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) { // closing counts as OK
            EndDialog(dialog, FirstCheckedDestination(dialog));
            return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, FirstCheckedDestination(dialog)); return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- functions

static int MailChosenPictures(int kind)
{
    char* paths = ChosenPathBlock();
    if (!paths)
        return 0;
    // kind is 0 for one picture, 1 for several and 100 or more for a mobile destination. The list
    // points into the path block, which therefore stays allocated until the mail dialog has
    // returned.
    MailFileList list = {};
    list.kind = kind;
    list.pictures = (char(*)[MAX_PATH])paths;
    list.count = Wizard->chosenCount;
    int result = SendMailWithDialog(Wizard->frame, &list);
    FreePtr(&paths);
    return result;
}

// The result is 0 if the picture cannot be loaded and 1 in the other cases, also when the module
// gives back nothing or the user declines to save.
static int EditFirstPicture(void)
{
    HWND frame = Wizard->frame;
    char path[MAX_PATH];
    ChosenPicturePath(0, path);
    void* picture = LoadPictureDib(path, 0, nullptr);
    if (!picture)
        return 0;
    void* edited = EditDibWithModule(frame, picture, path);
    if (edited) {
        SaveChangeChoice choice = { SAVE_INTO_SOURCE, 0, GetEmbeddedInfoKind(path) };
        if (DialogBoxParamA(ProgramState.Instance, "SAVECHANGEDIALOG2", frame, SaveChangeDlgProc,
                            (LPARAM)&choice) == 1)
            SaveEditedPicture(frame, path, edited, GetFileKind(path), -1, &choice);
        FreePtr(&edited);
    }
    FreePtr(&picture);
    return 1;
}

static int CorrectChosenPictures(void)
{
    HWND frame = Wizard->frame;
    SaveChangeChoice choice = { SAVE_INTO_SOURCE, 0, 0 };
    int asked = 0;
    BeginProgress(frame, Wizard->chosenCount, 1);
    for (int i = 0; i < Wizard->chosenCount; i++) {
        if (IsProgressAborted())
            break;
        char path[MAX_PATH];
        ChosenPicturePath(i, path);
        if (!GetPictureFileKind(path))
            continue;
        void* corrected = AutoCorrectPicture(frame, path, 1);
        if (!corrected)
            continue;
        // The saving question comes once, at the first picture really corrected, and its answer
        // holds for the rest; any result but 1 ends the run.
        if (!asked) {
            asked = 1;
            if (DialogBoxParamA(ProgramState.Instance, "SAVECHANGEDIALOG2", frame, SaveChangeDlgProc,
                                (LPARAM)&choice) != 1) {
                FreePtr(&corrected);
                break;
            }
        }
        // This part of the choice depends on the file, so it is set anew before each save.
        choice.embeddedInfo = GetEmbeddedInfoKind(path);
        SaveEditedPicture(frame, path, corrected, GetFileKind(path), -1, &choice);
        FreePtr(&corrected);
        StepProgress(i + 1);
    }
    EndProgress();
    return 1;
}

static int SetFirstPictureAsWallpaper(void)
{
    HWND frame = Wizard->frame;
    if (!ConfirmOperation(frame, IDS_SET_AS_WALLPAPER))
        return 0;
    char path[MAX_PATH];
    ChosenPicturePath(0, path);
    void* picture = LoadPictureDib(path, 0, nullptr);
    if (!picture)
        return 0;
    char target[MAX_PATH];
    // The bitmap is written to the data folder and not to the temporary folder that
    // FinishWizardFunction removes, so it stays after the wizard's cleanup.
    lstrcpynA(target, ProgramState.DataFolder, MAX_PATH);
    CatPath(target, "WALLPAPER.BMP");
    int saved = SaveDib(target, picture);
    FreePtr(&picture);
    if (!saved) {
        ShowError(frame, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    return SetWallpaperFromFile(frame, target);
}

// Functions 3, 4 and 12 run on an album of their own that is gone afterwards.
static int RunOnTemporaryAlbum(int function, const char* temporaryPath)
{
    HWND frame = Wizard->frame;
    if (!AppendNewAlbum(frame, nullptr))
        return 0;
    int n = AlbumTable.count - 1;
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album || !OpenAlbumWindow(frame, album, 1)) {
        DeleteAlbum(frame, n);
        return 0;
    }
    BeginProgress(frame, Wizard->chosenCount, 1);
    for (int i = 0; i < Wizard->chosenCount; i++) {
        // An abort ends the adding, not the function: the command below runs on the pictures added
        // so far.
        if (IsProgressAborted())
            break;
        char path[MAX_PATH];
        ChosenPicturePath(i, path);
        AddFileToAlbum(frame, path, album, i, 1, 0);
        StepProgress(i + 1);
    }
    EndProgress();
    if (function == WIZ_FN_PHOTO_BOOK)
        RunBookEditorPlugin(frame, album);
    else if (function == WIZ_FN_SLIDE_SHOW)
        RunSlideShowCommand(frame, album, IDM_SLIDESHOW);
    else
        RunPrintCentre(frame, temporaryPath, album, 3);
    // Looking the record up again avoids relying on a pointer taken before the command ran. Its
    // window is closed before the record is deleted.
    album = GetAlbumRecord(n);
    if (album && album->window)
        DestroyWindow(album->window);
    DeleteAlbum(frame, n);
    return 1;
}

static int PrintChosenPictures(const char* temporaryPath, int kind)
{
    // The print centre works on copies in the temporary folder; FinishWizardFunction deletes them
    // once it is no longer running.
    if (!CopyChosenPicturesToFolder(temporaryPath))
        return 0;
    return RunPrintCentre(Wizard->frame, temporaryPath, nullptr, kind);
}

int FinishWizardFunction(void)
{
    WizardState* s = Wizard;
    char temporary[MAX_PATH] = "";
    CreateZelmioTempFileName(ProgramState.TempFolder, temporary);
    int result = 0;
    switch (s->function) {
    case WIZ_FN_EDIT: result = EditFirstPicture(); break;
    case WIZ_FN_AUTO_CORRECT: result = CorrectChosenPictures(); break;
    case WIZ_FN_PHOTO_BOOK:
    case WIZ_FN_SLIDE_SHOW:
    case WIZ_FN_CATALOGUE: result = RunOnTemporaryAlbum(s->function, temporary); break;
    case WIZ_FN_MAIL: result = MailChosenPictures(s->chosenCount > 1 ? 1 : 0); break;
    case WIZ_FN_GREETING_CARD: result = PrintChosenPictures(temporary, 100); break;
    case WIZ_FN_CD_R: {
        char* paths = ChosenPathBlock();
        if (paths)
            WriteDataCdWithOutsideWriter(s->frame, paths, s->chosenCount);
        FreePtr(&paths);
        result = 1;
        break;
    }
    case WIZ_FN_MOBILE: {
        INT_PTR kind = DialogBoxParamA(ProgramState.Instance, "SELDSTKEITAIDIALOG", s->frame,
                                       MobileDestinationDlgProc, 0);
        result = kind >= 100 ? MailChosenPictures((int)kind) : 0;
        break;
    }
    case WIZ_FN_WALLPAPER: result = SetFirstPictureAsWallpaper(); break;
    case WIZ_FN_PRINT: result = PrintChosenPictures(temporary, 0); break;
    case WIZ_FN_CALENDAR: result = PrintChosenPictures(temporary, 2); break;
    }
    if (result) {
        MSG msg;
        // The flag can still be set after the call has returned. Messages are pumped until it
        // clears, so that the temporary folder is not removed under a running print centre.
        while (ProgramState.PrintCentreRunning && GetMessageA(&msg, nullptr, 0, 0)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A result of 2 is treated as a folder and 1, further down, as a file. The contents go first
    // because RemoveDirectoryA removes empty folders alone.
    if (temporary[0] && CheckFileExistence(temporary) == 2) {
        DeleteAllFilesUnderDir(temporary);
        RemoveDirectoryA(temporary);
    }
    if (s->temporaryPictures)
        for (int i = 0; i < s->chosenCount; i++) {
            char path[MAX_PATH];
            ChosenPicturePath(i, path);
            DeleteFileA(path);
        }
    return result;
}

// ---------------------------------------------------------------- the new album

int CopyLibraryCoverFiles(AlbumRecord* album, const char* frontName)
{
    struct Part {
        int which;
        const char* target;
    } parts[3] = { { COVER_LIBRARY_FRONT, "@FrCvr@" },
                   { COVER_LIBRARY_SPINE, "@SpCvr@" },
                   { COVER_LIBRARY_BACK, "@BkCvr@" } };
    int copied = 0;
    for (const Part& p : parts) {
        char from[MAX_PATH];
        if (!GetCoverLibraryFolder(p.which, from))
            continue;
        CatPath(from, frontName);
        if (p.which == COVER_LIBRARY_SPINE && CheckFileExistence(from) != 1) {
            // a spine named like its front with "spine" in place of the first "cover"
            char* at = strstr(GetFileName(from), "cover");
            // Both words have five letters, so the name is changed in place: "cover03.jpg" becomes
            // "spine03.jpg". Searching from the file name on leaves a folder called "cover"
            // untouched.
            if (at)
                memcpy(at, "spine", 5);
        }
        char to[MAX_PATH];
        lstrcpynA(to, p.target, MAX_PATH);
        GetAlbumFilePath(album, to);
        if (CheckFileExistence(from) == 1 && CopyFileA(from, to, FALSE))
            copied++;
    }
    return copied;
}

int FinishWizardAlbum(void)
{
    WizardState* s = Wizard;
    HWND frame = s->frame;
    AlbumRecord* model = &s->newAlbum;
    model->layoutType = LAYOUT_TYPE_OWN;
    model->mountDesign = s->sheet;
    model->frameCount = s->chosenCount;
    if (!AppendNewAlbum(frame, model))
        return 0;
    AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
    if (!album)
        return 0;
    // Cells 0 to 5 are the built-in designs, whose number is the style itself, later ones are
    // library covers with a path, and -1 means no choice. Edited covers take precedence over all
    // of them.
    int cover = s->chosenCover;
    if (s->editCover) {
        SaveEditedCovers(album);
        // For ndbktxt and ndtai 1 is the No answer of the name page, which leaves their rows out
        // when the cover is edited.
        album->ndtai = album->ndbktxt = album->stdwdt = 1;
    } else if (cover > 5 && cover < s->covers.count) {
        CopyLibraryCoverFiles(album, GetFileName(s->covers.entries[cover].path));
    } else if (cover >= 0) {
        SetAlbumCoverStyle(album, cover);
    }
    if (s->chosenLayout >= 0 && s->chosenLayout < s->layouts.count) {
        const char* layout = s->layouts.entries[s->chosenLayout].path;
        char target[MAX_PATH];
        GetAlbumPageCfgPath(album, target);
        DeleteFileA(target);
        CopyFileA(layout, target, FALSE);
        SaveLayoutChoice(layout);
    }
    ProgramState.WizardRunning = 2;
    // The modal state ends before the album window opens; modalEnded records that this has already
    // been done.
    EndModalState(nullptr);
    s->modalEnded = 1;
    if (!OpenAlbumWindow(frame, album, 1))
        return 0;
    ApplyPageLayout(album, 0, 0);
    BeginProgress(frame, s->chosenCount, 1);
    for (int i = 0; i < s->chosenCount; i++) {
        if (IsProgressAborted())
            break;
        char path[MAX_PATH];
        ChosenPicturePath(i, path);
        if (IsKeyFile(path)) {
            char copy[MAX_PATH];
            lstrcpynA(copy, path, MAX_PATH);
            // copy goes in as the key file's path and on success holds the path of the decoded
            // file, which is deleted once added. A key file that cannot be decoded is skipped.
            if (GetKeyDecodedFile(copy, 0)) {
                AddFileToAlbum(frame, copy, album, i, 1, 0);
                DeleteFileA(copy);
            }
        } else {
            AddFileToAlbum(frame, path, album, i, 1, 0);
        }
        StepProgress(i + 1);
    }
    EndProgress();
    return 1;
}
