// Removable discs of linked items: their ids and user-given names, asking for a disc.
#include "RemovableMedia.h"
#include "MediumNameIds.h"
#include "AlbumTableStartup.h"
#include "CommonMedia.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include <stdio.h>
#include <string.h>

// Tells removable discs apart by an id, keeps a user-given name for each id in the profile, and
// asks for a disc when a linked file needs it. Drive queries go through the function pointers in
// MediumProbe, which are filled with the standard functions when found empty. Names lie under
// consecutive number keys: FindMediumName walks them, and NameMedium writes to the key it got
// back, which either replaces a record or appends one. AskForMedium shows the stored name in its
// prompt.
RemovableDriveListRecord RemovableDrives;
MediumProbeRecord MediumProbe;

namespace {

const char CdromSection[] = "cdrom";

// Success needs a label that is not empty, so a disc with a blank label counts as having none and
// NameMedium uses its fallback text.
int SystemVolumeLabel(const char* root, char* out, int size)
{
    out[0] = 0;
    return GetVolumeInformationA(root, out, (DWORD)size, nullptr, nullptr, nullptr, nullptr, 0) && out[0];
}

// upper-case ASCII drive letter of a path
char DriveLetterOf(const char* path)
{
    char c = path[0];
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

void RootOf(const char* path, char* root)
{
    root[0] = path[0];
    root[1] = ':';
    root[2] = '\\';
    root[3] = 0;
}

int DriveTypeOf(const char* path)
{
    // A path without a drive letter and colon, such as a network path, gives 0, which
    // IsRemovableDrive takes as not removable.
    if (!path || !path[0] || path[1] != ':')
        return 0;
    char root[4];
    RootOf(path, root);
    // The reset sets all three pointers, so whoever replaces one must set the others too, or a
    // null one brings the standard functions back for all.
    if (!MediumProbe.DriveType)
        ResetMediumProbe();
    return MediumProbe.DriveType(root);
}

int MediaIdOf(const char* path, int32_t* id)
{
    if (!MediumProbe.MediaId)
        ResetMediumProbe();
    return MediumProbe.MediaId(path, id);
}

void WriteMediumRecord(int key, const MediumNameRecord* record)
{
    char name[16];
    _snprintf(name, sizeof(name) - 1, "%d", key);
    // _snprintf writes no closing zero when the text fills its limit, so it is set by hand.
    name[sizeof(name) - 1] = 0;
    WriteProfileStruct(CdromSection, name, record, sizeof(*record), ProgramState.ProfilePath);
}

} // namespace

void ResetMediumProbe(void)
{
    MediumProbe.DriveType = MyGetDriveType;
    MediumProbe.MediaId = GetMediaId;
    MediumProbe.VolumeLabel = SystemVolumeLabel;
}

int ReadMediumId(const char* path, int32_t* id)
{
    return path && path[0] && MediaIdOf(path, id);
}

int IsRemovableDrive(const char* path)
{
    int type = DriveTypeOf(path);
    return type == DRIVE_CDROM || type == DRIVE_REMOVABLE;
}

void ListRemovableDrives(void)
{
    memset(&RemovableDrives, 0, sizeof(RemovableDrives));
    char roots[128];
    int n = MyGetLogicalDriveStrings(sizeof(roots), roots);
    // Each root takes four bytes, as in "D:\" and its zero, hence the step of 4. With n = 8, k
    // takes the values 0 and 4.
    for (int k = 0; k + 3 < n && RemovableDrives.count < REMOVABLE_DRIVE_MAX; k += 4)
        if (IsRemovableDrive(roots + k))
            RemovableDrives.letters[RemovableDrives.count++] = roots[k];
}

int FindMediumName(int32_t mediumId, char* out)
{
    out[0] = 0;
    // The first key that cannot be read ends the search, so a gap would hide the records behind
    // it. With keys 0 to 2 stored, an unknown id returns 3. The out buffer must hold 256 bytes.
    for (int key = 0;; key++) {
        char name[16];
        _snprintf(name, sizeof(name) - 1, "%d", key);
        name[sizeof(name) - 1] = 0;
        MediumNameRecord record = {};
        if (!ReadProfileStruct(CdromSection, name, &record, sizeof(record), ProgramState.ProfilePath))
            return key;
        if (record.mediumId == mediumId) {
            record.name[sizeof(record.name) - 1] = 0;
            lstrcpynA(out, record.name, sizeof(record.name));
            return key;
        }
    }
}

namespace {

struct MediumNameDialogData {
    MediumNameRecord* record;
    char drive;
};

} // namespace

INT_PTR CALLBACK MediumNameDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        MediumNameDialogData* data = (MediumNameDialogData*)lp;
        // Kept for WM_COMMAND, which gets no such pointer. It points to a local of NameMedium,
        // valid because the dialog is modal.
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        char text[300];
        SetDlgItemTextA(dialog, IDC_MEDIUM_PROMPT,
                        FormatProgramString(text, sizeof(text), IDS_NAME_THE_DISC, data->drive));
        SendDlgItemMessageA(dialog, IDC_MEDIUM_NAME, EM_LIMITTEXT, 255, 0);
        SetDlgItemTextA(dialog, IDC_MEDIUM_NAME, data->record->name);
        CenterWindow(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            MediumNameDialogData* data = (MediumNameDialogData*)GetWindowLongPtrA(dialog, DWLP_USER);
            char name[256] = "";
            GetDlgItemTextA(dialog, IDC_MEDIUM_NAME, name, sizeof(name));
            if (!name[0])
                return TRUE; // a disc needs a name
            // The whole record is written to the profile, so clearing first keeps the tail of a
            // longer old name out of it.
            memset(data->record->name, 0, sizeof(data->record->name));
            lstrcpynA(data->record->name, name, sizeof(data->record->name));
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

int NameMedium(HWND owner, const char* path, int force)
{
    if ((!force && !ProgramOptions.IdMedia) || !path || !path[0])
        return 0;
    MediumNameRecord record = {};
    if (!MediaIdOf(path, &record.mediumId) || record.mediumId == 0 || record.mediumId == -1)
        return 0;
    // Fills record.name with any stored name, which the dialog then shows as its starting text.
    int key = FindMediumName(record.mediumId, record.name);
    int known = record.name[0] != 0;
    MediumNameDialogData data = { &record, DriveLetterOf(path) };
    BeginModalState();
    INT_PTR answer =
        DialogBoxParamA(ProgramState.Instance, IDD_MEDIUM_NAME, owner, MediumNameDlgProc, (LPARAM)&data);
    EndModalState(owner);
    if (answer == 1) {
        // Cancelling keeps a known disc's name as it was. A new disc is still stored, under its
        // volume label or the standard unnamed text, so later searches find its id.
        WriteMediumRecord(key, &record);
    } else if (!known) {
        char root[4], label[256] = "";
        RootOf(path, root);
        if (!MediumProbe.VolumeLabel)
            ResetMediumProbe();
        if (!MediumProbe.VolumeLabel(root, label, sizeof(label)))
            LoadProgramString(IDS_UNNAMED_MEDIUM, label, sizeof(label));
        memset(record.name, 0, sizeof(record.name));
        lstrcpynA(record.name, label, sizeof(record.name));
        WriteMediumRecord(key, &record);
    }
    return 1;
}

int AskForMedium(HWND owner, const char* path, int32_t mediumId)
{
    if (!ProgramOptions.IdMedia || !mediumId || !path || !IsRemovableDrive(path))
        return 0;
    for (;;) {
        // A reachable file is accepted when the disc's id matches or cannot be read; only a
        // readable, different id leads to the prompt.
        if (CheckFileExistence(path)) {
            int32_t id = 0;
            if (!MediaIdOf(path, &id) || id == mediumId)
                return 1;
        }
        char name[256];
        FindMediumName(mediumId, name);
        // Without a stored name there is nothing to ask for, so 1 is returned even if the file was
        // not found. Callers must not take 1 as proof that it exists.
        if (!name[0])
            return 1;
        char format[512], text[1024];
        LoadProgramString(IDS_INSERT_THE_DISC, format, sizeof(format));
        char drive = DriveLetterOf(path);
        // The format text comes from the string resources, and its placeholders must take path,
        // name and drive letter in this order.
        _snprintf(text, sizeof(text) - 1, format, path, name, drive);
        text[sizeof(text) - 1] = 0;
        BeginModalState();
        int answer = MessageBoxA(owner, text, ProgramState.ProgramTitle,
                                 MB_OKCANCEL | MB_ICONINFORMATION | MB_SETFOREGROUND);
        EndModalState(owner);
        // OK only goes round the loop again, so a wrong disc brings the same question back until
        // the right one is in or the user cancels.
        if (answer != IDOK)
            return 0;
    }
}
