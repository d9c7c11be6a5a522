// The open and save dialogs every command uses.
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <commdlg.h>
#include <string.h>

// Wraps the Windows open and save dialogs in loops that return only with a usable path or on
// cancel or error. Each call takes a start folder from the caller or the profile, fills an
// OPENFILENAMEA through PrepareFileDialog, and checks the chosen name before copying it to the
// caller's path. One DialogTexts block holds folder, filter and title; it must live as long as the
// dialog, since the structure points into it and the hook reaches it through lCustData.
FileDialogsHostRecord FileDialogsHost;

enum { FILE_BUFFER_SIZE = 65536, FILTER_SIZE = 512, FILE_DIALOG_FLAGS = 0x80424 };

static const char kOpenKey[] = "OpenIniDir";
static const char kSaveKey[] = "SaveIniDir";

// Needs a buffer of more than two bytes. The text is cut to fit, and 0 is returned with an empty
// buffer when the string is missing.
int LoadFilterText(int filterId, char* out, int size)
{
    memset(out, 0, size);
    // Reading two bytes less than the buffer holds, after clearing it, guarantees the closing
    // double NUL even for a string that does not end in a bar.
    int n = LoadStringA(ProgramState.Instance, filterId, out, size - 2);
    if (n <= 0)
        return 0;
    // stored with '|' between the texts; the dialog wants NULs and a double NUL at the end
    // 0x7C may be a trail byte
    for (char* p = out; *p;) {
        // Found before the bar is overwritten, because the step must start from the unchanged
        // character. "A|*.a" becomes A, NUL, *.a, NUL, NUL.
        char* next = CharNextA(p);
        if (*p == '|')
            *p = 0;
        p = next;
    }
    return 1;
}

// The filter pairs as a list: the index-th (1-based) pattern part.
static const char* FilterPart(const char* filter, int index, int pattern)
{
    const char* p = filter;
    // Each pair is two strings in a row, and an empty string ends the list. An index past the end,
    // or a text without its pattern, gives null.
    for (int pair = 1; *p; pair++) {
        const char* text = p;
        p += strlen(p) + 1;
        const char* pat = p;
        if (!*p)
            return nullptr;
        p += strlen(p) + 1;
        if (pair == index)
            return pattern ? pat : text;
    }
    return nullptr;
}

// Takes the first extension of the pattern, at most three characters, so out needs four bytes.
// "*.bmp;*.dib" gives "bmp"; "*.*" stops at once and gives an empty text.
void FilterExtension(const char* filter, int filterIndex, char* out)
{
    out[0] = 0;
    const char* pattern = FilterPart(filter, filterIndex, 1);
    const char* star = pattern ? strstr(pattern, "*.") : nullptr;
    if (!star)
        return;
    int n = 0;
    for (const char* p = star + 2; *p && *p != ';' && *p != '*' && *p != '?' && n < 3; p++)
        out[n++] = *p;
    out[n] = 0;
}

static void FolderOf(const char* path, char* out)
{
    lstrcpynA(out, path, MAX_PATH);
    char* cut = nullptr;
    // Steps by CharNextA because a backslash byte may be the second half of a double-byte
    // character.
    for (char* p = out; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    // A drive root keeps its backslash: "C:\a.bmp" gives "C:\", while "C:\pics\a.bmp" gives
    // "C:\pics". Without it "C:" would mean the drive's current folder.
    if (cut && cut - out == 2 && out[1] == ':')
        cut[1] = 0;
    else if (cut)
        *cut = 0;
}

static int IsFolder(const char* path)
{
    return path && path[0] && CheckFileExistence(path) == 2;
}

// Without the host's callback no folder counts as lying in the album data.
int IsInFileDialogDataFolder(const char* path)
{
    return FileDialogsHost.IsInDataFolder && FileDialogsHost.IsInDataFolder(path);
}

// A remembered folder that vanished or lies in the album data gives My Documents.
void FileDialogStartFolder(const char* given, const char* key, char* out, int* fromProfile)
{
    *fromProfile = 0;
    if (IsFolder(given)) {
        lstrcpynA(out, given, MAX_PATH);
    } else {
        ReadProfileText("common", key, ProgramState.MyDocumentsFolder, out, MAX_PATH,
                        ProgramState.ProfilePath);
        *fromProfile = 1;
        if (!IsFolder(out))
            lstrcpynA(out, ProgramState.MyDocumentsFolder, MAX_PATH);
    }
    // Applied to both sources, so a folder given by the caller is replaced as well.
    if (IsInFileDialogDataFolder(out))
        lstrcpynA(out, ProgramState.MyDocumentsFolder, MAX_PATH);
}

void RememberFileDialogFolder(const char* key, const char* path)
{
    if (ProgramState.ViewerMode)
        return;
    char folder[MAX_PATH];
    FolderOf(path, folder);
    WriteProfileText("common", key, folder, ProgramState.ProfilePath);
}

typedef FileDialogTexts DialogTexts;

// The structure keeps pointers to t and buffer, so both must outlive the dialog. The caller sets
// nFilterIndex afterwards, because the structure is cleared here.
void PrepareFileDialog(OPENFILENAMEA* ofn, HWND owner, DialogTexts* t, char* buffer, int filterId,
                       int titleId)
{
    memset(ofn, 0, sizeof(*ofn));
    ofn->lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn->hwndOwner = owner;
    ofn->hInstance = ProgramState.Instance;
    LoadFilterText(filterId, t->filter, sizeof(t->filter));
    ofn->lpstrFilter = t->filter[0] ? t->filter : nullptr;
    ofn->lpstrInitialDir = t->folder;
    LoadProgramString(titleId, t->title, sizeof(t->title));
    ofn->lpstrTitle = t->title[0] ? t->title : nullptr;
    ofn->lpstrFile = buffer;
    ofn->nMaxFile = MAX_PATH - 1;
    ofn->Flags = FILE_DIALOG_FLAGS;
    ofn->lpfnHook = SaveDialogHookProc;
    ofn->lCustData = (LPARAM)t;
}

// Looks only behind the last separator, so a dot in a folder name does not count.
static int HasExtension(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return strchr(name, '.') != nullptr;
}

int ShowSaveFileDialog(HWND owner, char* path, const char* startFolder, int filterId, int* filterIndex,
                       int titleId)
{
    char* buffer = (char*)AllocPtr(FILE_BUFFER_SIZE);
    DialogTexts* t = (DialogTexts*)AllocPtr(sizeof(DialogTexts));
    int result = 0, fromProfile = 0;
    if (!buffer || !t)
        goto done;
    FileDialogStartFolder(startFolder, kSaveKey, t->folder, &fromProfile);
    lstrcpynA(buffer, path, MAX_PATH);
    for (;;) {
        OPENFILENAMEA ofn;
        PrepareFileDialog(&ofn, owner, t, buffer, filterId, titleId);
        // The caller's index starts at 0, the dialog's at 1; the difference is taken back on
        // success.
        ofn.nFilterIndex = filterIndex ? *filterIndex + 1 : 1;
        if (!GetSaveFileNameA(&ofn) || !buffer[0])
            break;
        if (!HasExtension(buffer)) {
            // the display text before "(" names the extension when it is short enough
            const char* text = FilterPart(t->filter, (int)ofn.nFilterIndex, 0);
            char ext[8] = "";
            int n = 0;
            while (text && text[n] && text[n] != '(' && n < 4)
                n++;
            // "BMP(*.bmp)" stops at n = 3 and passes "BMP" on; "JPEG(*.jpg)" reaches n = 4 and
            // leaves the name without an extension.
            if (text && n > 0 && n <= 3 && (text[n] == '(' || !text[n])) {
                memcpy(ext, text, n);
                ext[n] = 0;
                ChangeFileExtension(buffer, ext);
            }
        }
        // Checked after the extension step, which can lengthen a name that the dialog itself
        // accepted.
        if (lstrlenA(buffer) > MAX_PATH - 1) {
            ShowError(owner, IDS_FILE_NAME_TOO_LONG);
            break;
        }
        lstrcpynA(path, buffer, MAX_PATH);
        if (CheckFileExistence(path) == 1) {
            char format[256], text[MAX_PATH + 256];
            LoadProgramString(IDS_OVERWRITE_QUESTION, format, sizeof(format));
            wsprintfA(text, format, path);
            // Declining shows the dialog again with the same name still in the buffer.
            if (!AskQuestionText(owner, text))
                continue;
        } else {
            // Tests whether the file can be made by creating it; CREATE_NEW never touches an
            // existing one, and closing the handle deletes the trial file. A name that belongs to
            // a folder fails here too.
            HANDLE probe =
                CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
            if (probe == INVALID_HANDLE_VALUE) {
                ShowInformation(owner, IDS_FOLDER_NOT_WRITABLE);
                continue;
            }
            CloseHandle(probe);
        }
        if (fromProfile)
            RememberFileDialogFolder(kSaveKey, path);
        if (filterIndex)
            *filterIndex = (int)ofn.nFilterIndex - 1;
        result = 1;
        break;
    }
// Reached from failed allocations as well, when one of the pointers may be null.
done:
    FreePtr(&buffer);
    FreePtr(&t);
    return result;
}

int ShowOpenFileDialog(HWND owner, char* path, const char* startFolder, int filterId, int titleId)
{
    char* buffer = (char*)AllocPtr(FILE_BUFFER_SIZE);
    DialogTexts* t = (DialogTexts*)AllocPtr(sizeof(DialogTexts));
    int result = 0, fromProfile = 0;
    if (!buffer || !t)
        goto done;
    FileDialogStartFolder(startFolder, kOpenKey, t->folder, &fromProfile);
    lstrcpynA(buffer, path, MAX_PATH);
    for (;;) {
        OPENFILENAMEA ofn;
        PrepareFileDialog(&ofn, owner, t, buffer, filterId, titleId);
        ofn.nFilterIndex = 1;
        if (!GetOpenFileNameA(&ofn))
            break;
        if (lstrlenA(buffer) >= MAX_PATH) {
            ShowError(owner, IDS_FILE_NAME_TOO_LONG);
            break;
        }
        if (!buffer[0])
            break;
        // Only a plain file is accepted; a folder or a missing name gets the error message and the
        // dialog opens again.
        if (CheckFileExistence(buffer) == 1) {
            lstrcpynA(path, buffer, MAX_PATH);
            // The open dialog remembers the folder after each success, wherever its start folder
            // came from.
            RememberFileDialogFolder(kOpenKey, path);
            result = 1;
            break;
        }
        ShowFileNotFoundError(owner, buffer);
    }
done:
    FreePtr(&buffer);
    FreePtr(&t);
    return result;
}

// A change of file type gives the typed name the new filter's extension.
void OnFileDialogTypeChange(HWND dialog, OFNOTIFYA* note)
{
    OPENFILENAMEA* ofn = note->lpOFN;
    DialogTexts* t = (DialogTexts*)ofn->lCustData;
    char* name = ofn->lpstrFile;
    if (!t || !name || !name[0])
        return;
    char ext[8];
    // A pattern without a fixed extension, such as "*.*", gives an empty text, and the name is
    // then left as it is.
    FilterExtension(t->filter, (int)ofn->nFilterIndex, ext);
    if (!ext[0])
        return;
    ChangeFileExtension(name, ext);
    const char* base = name;
    for (const char* p = name; *p; p = CharNextA(p))
        if (*p == '\\')
            base = p + 1;
    // Only the part after the last backslash is shown. The message goes to the parent because the
    // hook's window is a child of the real dialog.
    SendMessageA(GetParent(dialog), CDM_SETCONTROLTEXT, 1152, (LPARAM)base);
}

// Serves both dialogs, since PrepareFileDialog installs it for each.
UINT_PTR CALLBACK SaveDialogHookProc(HWND dialog, UINT msg, WPARAM, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(GetParent(dialog));
        // Paired with EndModalState in WM_DESTROY, so the modal state lasts exactly as long as the
        // dialog.
        BeginModalState();
        return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(GetParent(dialog), GW_OWNER)); return 0;
    case WM_NOTIFY:
        if (((NMHDR*)lp)->code == (UINT)CDN_TYPECHANGE)
            OnFileDialogTypeChange(dialog, (OFNOTIFYA*)lp);
        return 0;
    }
    return 0;
}
