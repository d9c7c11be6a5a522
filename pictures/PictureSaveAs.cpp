// Save-as: the format list, a plain copy when the file already has the chosen format and was not
// edited, otherwise the picture encoded anew (asking for the JPEG or JPEG 2000 quality first).
#include "PictureSaveAs.h"
#include "PictureEditing.h"
#include "QualityDialogs.h"
#include "J2kOptionDialog.h"
#include "FileDialogs.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// Maps between file format codes and the rows of the save-as list, and saves one picture under a
// name the user picks. SavePictureAsFormat turns the source's code into a preselected row, shows
// the file dialog and turns the chosen row back into a code. It then either copies the file
// unchanged or encodes the dib anew, and puts the source's times on the result. The animated JPEG
// choice lies outside the table, so each lookup treats it separately.
struct SaveChoiceRow {
    const char* extension;
    int code;
};
// The row number is the choice, and the file dialog's filter index is used as that number, so the
// rows must keep the order of the filters. Extensions repeat (JPG is rows 1, 3 and 13) and cannot
// identify a row.
static const SaveChoiceRow kChoices[SAVE_CHOICES] = {
    { "BMP", 6 },  { "JPG", 10 }, { "J2K", 164 }, { "JPG", 4104 }, { "TIF", 3 },
    { "GIF", 2 },  { "PCX", 1 },  { "PSD", 76 },  { "TGA", 4 },    { "RAS", 55 },
    { "PNG", 75 }, { "WMF", 15 }, { "BMP", 74 },  { "JPG", 98 },
};

static int IsTiffFamily(int code)
{
    return code == 3 || code == 17 || code == 63 || code == 64 || (code >= 85 && code <= 88) ||
           (code >= 93 && code <= 95);
}

// Rows 1, 4 and 13 accept a whole family of codes, the others only their own: choice 4 matches
// code 17 although it writes 3, while choice 10 matches 75 alone.
int IsSameSaveFormat(int choice, int code)
{
    switch (choice) {
    case 1: return IsJpegFormat(code);
    case 4: return IsTiffFamily(code);
    case 13: return IsExifJpegFormat(code);
    case SAVE_CHOICE_ANIMATED_JPEG: return code == 4105;
    }
    return choice >= 0 && choice < SAVE_CHOICES && kChoices[choice].code == code;
}

const char* GetSaveChoiceExtension(int choice)
{
    if (choice == SAVE_CHOICE_ANIMATED_JPEG)
        return "ZAJ";
    return choice >= 0 && choice < SAVE_CHOICES ? kChoices[choice].extension : nullptr;
}

int GetSaveChoiceFormat(int choice)
{
    if (choice == SAVE_CHOICE_ANIMATED_JPEG)
        return 4105;
    return choice >= 0 && choice < SAVE_CHOICES ? kChoices[choice].code : 0;
}

// Many codes share a row, and unlisted ones fall to row 0, BMP. A preselected row does not promise
// a plain copy: code 22 gives row 4, but IsTiffFamily rejects 22, so that file is encoded anew.
int SaveChoiceOfFormat(int code)
{
    switch (code) {
    case 1: return 6;
    case 2: return 5;
    case 3:
    case 11:
    case 17:
    case 22:
    case 24:
    case 63:
    case 85:
    case 86:
    case 87:
    case 88:
    case 93:
    case 94:
    case 95: return 4;
    case 4: return 8;
    case 5:
    case 10:
    case 20:
    case 21:
    case 23:
    case 26:
    case 30:
    case 31:
    case 82:
    case 83:
    case 4107: return 1;
    case 15:
    case 64: return 11;
    case 55: return 9;
    case 75: return 10;
    case 76: return 7;
    case 98:
    case 101: return 13;
    case 164: return 2;
    case 4104: return 3;
    case 4105: return SAVE_CHOICE_ANIMATED_JPEG;
    }
    return 0;
}

void SuggestSaveName(const char* source, int choice, char* out)
{
    const char* name = strrchr(source, '\\');
    // The limit counts the terminator, so at most 254 characters are taken and a dot with a
    // three-letter extension still fits in MAX_PATH.
    lstrcpynA(out, name ? name + 1 : source, MAX_PATH - 5);
    const char* ext = GetSaveChoiceExtension(choice);
    if (ext)
        ChangeFileExtension(out, ext);
}

static int GetTimes(const char* path, FILETIME* created, FILETIME* written)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    *created = data.ftCreationTime;
    *written = data.ftLastWriteTime;
    return 1;
}

static void SetTimes(const char* path, const FILETIME* created, const FILETIME* written)
{
    HANDLE h = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    // The null leaves the last access time as it is.
    SetFileTime(h, created, nullptr, written);
    CloseHandle(h);
}

int CopyPictureFile(const char* source, const char* target)
{
    if (!lstrcmpiA(source, target))
        return 1;
    FILETIME created = {}, written = {};
    // Taken from the source itself, because a deciphered file would have times of its own.
    int haveTimes = GetTimes(source, &created, &written);
    char plain[MAX_PATH];
    // GetKeyDecodedFile works on this copy of the path, so source keeps naming the original.
    lstrcpynA(plain, source, MAX_PATH);
    int decoded = IsKeyFile(plain) && GetKeyDecodedFile(plain, 0);
    int ok = CopyFileA(plain, target, FALSE) != 0;
    // Only a deciphered file may be deleted; otherwise plain still names the source.
    if (decoded)
        DeleteFileA(plain);
    if (ok && haveTimes)
        SetTimes(target, &created, &written);
    // CopyFileA carries attributes over, so a read-only or hidden source would otherwise give such
    // a copy.
    if (ok)
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    return ok;
}

int CopyPictureFileTimes(const char* source, const char* target)
{
    FILETIME created = {}, written = {};
    if (!GetTimes(source, &created, &written))
        return 0;
    SetTimes(target, &created, &written);
    return 1;
}

int SavePictureAsFormat(HWND owner, const void* dib, const char* sourcePath, char* chosenPathOut,
                        int copyAllowed)
{
    if (!sourcePath)
        return 0;
    char source[MAX_PATH];
    // With its own copy, the source path stays intact even if chosenPathOut is the same buffer.
    lstrcpynA(source, sourcePath, MAX_PATH);
    FILETIME created = {}, written = {};
    int haveTimes = GetTimes(source, &created, &written);
    int code = GetFileKind(source);
    int choice = SaveChoiceOfFormat(code);
    char chosen[MAX_PATH];
    SuggestSaveName(source, choice, chosen);
    int filter = code == 4105              ? IDS_SAVE_FILTER_ANIMATED
                 : ProgramState.ViewerMode ? IDS_SAVE_FILTER_VIEWER
                                           : IDS_SAVE_FILTER_ALL;
    // SAVE_CHOICE_ANIMATED_JPEG is 100 and no filter index, so the dialog gets 0 and the choice is
    // restored afterwards.
    int index = code == 4105 ? 0 : choice;
    if (ProgramState.ViewerMode && index > 3)
        index = 0;
    if (!ShowSaveFileDialog(owner, chosen, nullptr, filter, &index, 0))
        return 0;
    choice = code == 4105 ? SAVE_CHOICE_ANIMATED_JPEG : index;
    // Filled before anything is written, so it can hold a path although the save then fails or is
    // cancelled.
    if (chosenPathOut)
        lstrcpynA(chosenPathOut, chosen, MAX_PATH);
    // A copy needs no dib, which is why the null check comes after it.
    if (copyAllowed && (code == 4105 || IsSameSaveFormat(choice, code)))
        return CopyPictureFile(source, chosen);
    if (!dib)
        return 0;
    COLORREF transparent = GetTransparentColor(source);
    int format = GetSaveChoiceFormat(choice);
    int quality = format == 164 ? ProgramOptions.j2kq : ProgramOptions.JpegQuality;
    if (IsJfifFormat(format) || format == 164) {
        // The same format gets this far only when copying was not allowed. Answering the question
        // with anything but 1 skips the quality dialog and encodes with the quality from the
        // program options.
        int ask = 1;
        if (IsSameSaveFormat(choice, code))
            ask = AskQuestion(owner, format == 164 ? IDS_RECOMPRESS_J2K : IDS_RECOMPRESS_JPEG) == 1;
        if (ask && format == 164 && !AskJ2kOptions(owner, source, &quality))
            return 0;
        if (ask && format != 164 &&
            !AskPictureQuality(owner, QUALITY_KIND_JPEG, source, QUALITY_CONTEXT_ONE, &quality))
            return 0;
    }
    int saved = SaveImage(chosen, dib, format, quality, transparent, 1);
    if (saved && haveTimes)
        SetTimes(chosen, &created, &written);
    return saved;
}
