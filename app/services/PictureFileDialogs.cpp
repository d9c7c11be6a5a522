// The open dialogs for pictures: a preview pane under the file list, and refusals of locked
// pictures' key files and of files inside the shelf's album data.
#include "FileDialogs.h"
#include "IgnoredExtensions.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// Shows the system's open dialog with a picture preview and hands back only files that pass the
// program's checks. Both dialog functions loop: the chosen names are tested after the dialog has
// closed, and a refusal such as a file in the album data opens it again. While the dialog is up,
// PreviewOpenHookProc gets its messages, loads the selected picture into the static Preview and
// paints it. Preview and AnyFolder are shared by all calls, so the code relies on one dialog being
// open at a time.
enum {
    PICTURES_BUFFER_SIZE = 65536,
    // Each kept path has a fixed slot: path k starts at byte k * 260, and 252 slots take 65520 of
    // the 65536 bytes.
    PICTURE_SLOT = MAX_PATH,
    PICTURE_SLOTS = PICTURES_BUFFER_SIZE / PICTURE_SLOT, // 252
    PICTURE_FLAGS = 0x80464,
    PICTURES_FLAGS = 0x80664,
    IDC_PREVIEW_PLACE = 13037,
};

static const char kOpenKey[] = "OpenIniDir";
static const char kTemplate[] = "OFNTEMPLATEDIALOG";

static int AnyFolder; // 1 only while ShowOpenPictureDialogAnyFolder runs

struct PreviewState {
    void* picture; // packed DIB
    RECT frame;    // in the hook dialog's client coordinates
    SIZE size;     // 0 until the first paint placed the frame
};
static PreviewState Preview;

// The block stays owned by Preview: it is freed at the next selection change and when the dialog
// closes, so the pointer must not be kept.
const void* GetFileDialogPreview(void)
{
    return Preview.picture;
}

// AnyFolder switches this test off for the hook's folder check as well as for the checks on the
// result.
static int InDataFolder(const char* path)
{
    return !AnyFolder && IsInFileDialogDataFolder(path);
}

// A backslash clears the dot, so "C:\a.b\c" gives "" and "C:\a.tar.gz" gives "gz". CharNextA steps
// over whole double-byte characters, whose trail byte may equal a backslash.
static const char* ExtensionOf(const char* path)
{
    const char* dot = nullptr;
    for (const char* p = path; *p; p = CharNextA(p)) {
        if (*p == '\\')
            dot = nullptr;
        else if (*p == '.')
            dot = p + 1;
    }
    return dot ? dot : "";
}

// Cuts at the last backslash: "C:\Pics\a.jpg" gives "C:\Pics" and "C:\a.jpg" gives "C:". A text
// without one is copied whole.
static void FolderOfPath(const char* path, char* out)
{
    lstrcpynA(out, path, MAX_PATH);
    char* cut = nullptr;
    for (char* p = out; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    if (cut)
        *cut = 0;
}

// path supplies the initial name and needs MAX_PATH bytes for the result. It is written only on
// success (1); cancelling or an overlong name returns 0 and leaves it as it was.
int ShowOpenPictureDialog(HWND owner, char* path, const char* startFolder, int filterId, int titleId)
{
    char* buffer = (char*)AllocPtr(PICTURES_BUFFER_SIZE);
    FileDialogTexts* t = (FileDialogTexts*)AllocPtr(sizeof(FileDialogTexts));
    int result = 0, fromProfile = 0;
    if (buffer && t) {
        FileDialogStartFolder(startFolder, kOpenKey, t->folder, &fromProfile);
        lstrcpynA(buffer, path, MAX_PATH);
        for (;;) {
            OPENFILENAMEA ofn;
            PrepareFileDialog(&ofn, owner, t, buffer, filterId, titleId);
            ofn.Flags = PICTURE_FLAGS;
            ofn.lpfnHook = PreviewOpenHookProc;
            ofn.lpTemplateName = kTemplate;
            ofn.nFilterIndex = 1;
            if (!GetOpenFileNameA(&ofn))
                break;
            // Tested before the copy to path, which would cut a longer name to 259 characters and
            // so name a different file.
            if (lstrlenA(buffer) >= MAX_PATH) {
                ShowError(owner, IDS_FILE_NAME_TOO_LONG);
                break;
            }
            if (!buffer[0])
                break;
            if (CheckFileExistence(buffer) != 1) {
                ShowFileNotFoundError(owner, buffer);
                continue;
            }
            if (IsKeyFile(buffer))
                continue;
            if (InDataFolder(buffer)) {
                ShowError(owner, IDS_DATA_FOLDER_FILE);
                continue;
            }
            lstrcpynA(path, buffer, MAX_PATH);
            RememberFileDialogFolder(kOpenKey, path);
            result = 1;
            break;
        }
    }
    FreePtr(&buffer);
    FreePtr(&t);
    return result;
}

int ShowOpenPictureDialogAnyFolder(HWND owner, char* path, const char* startFolder, int filterId, int titleId)
{
    AnyFolder = 1;
    int result = ShowOpenPictureDialog(owner, path, startFolder, filterId, titleId);
    AnyFolder = 0;
    return result;
}

// The kept files of a multiple selection: existing, not skipped, outside the album data, no key file.
static int TakeFile(const char* path)
{
    return CheckFileExistence(path) == 1 && !IsIgnoredExtension(ExtensionOf(path)) && !InDataFolder(path) &&
           !IsKeyFile(path);
}

// Returns how many slots of *list are filled. Above 0 the caller owns the block; at 0 *list is
// null, whether the user cancelled, memory ran out or no chosen file was kept.
int ShowOpenPicturesDialog(HWND owner, char** list, const char* startFolder, int filterId, int titleId)
{
    *list = nullptr;
    char* buffer = (char*)AllocPtr(PICTURES_BUFFER_SIZE);
    FileDialogTexts* t = (FileDialogTexts*)AllocPtr(sizeof(FileDialogTexts));
    int kept = 0, fromProfile = 0;
    if (!buffer || !t)
        goto done;
    FileDialogStartFolder(startFolder, kOpenKey, t->folder, &fromProfile);
    for (;;) {
        OPENFILENAMEA ofn;
        PrepareFileDialog(&ofn, owner, t, buffer, filterId, titleId);
        ofn.Flags = PICTURES_FLAGS;
        ofn.lpfnHook = PreviewOpenHookProc;
        ofn.lpTemplateName = kTemplate;
        ofn.nMaxFile = PICTURES_BUFFER_SIZE - 1;
        ofn.nFilterIndex = 1;
        if (!GetOpenFileNameA(&ofn) || !buffer[0])
            goto done;
        // For one file buffer starts with its full path, for several with their folder alone, so a
        // single test covers both.
        if (InDataFolder(buffer)) {
            ShowError(owner, IDS_DATA_FOLDER_FILE);
            buffer[0] = 0;
            continue;
        }
        char* paths = (char*)AllocPtr(PICTURES_BUFFER_SIZE);
        if (!paths) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            goto done;
        }
        char folder[MAX_PATH];
        const char* name;
        // Several files arrive as the folder, then each name, every one zero-terminated, with an
        // empty string at the end: "C:\Pics", "a.jpg", "b.jpg", "". An empty second string
        // therefore means a single path.
        if (CheckFileExistence(buffer) == 1 || buffer[lstrlenA(buffer) + 1] == 0) {
            // one file: its folder, and its name at the name offset
            FolderOfPath(buffer, folder);
            name = buffer + ofn.nFileOffset;
        } else {
            lstrcpynA(folder, buffer, MAX_PATH);
            name = buffer + lstrlenA(buffer) + 1;
        }
        for (; *name && kept < PICTURE_SLOTS; name += lstrlenA(name) + 1) {
            char full[MAX_PATH];
            // Room for the backslash and the terminator: a folder of 200 characters takes a name
            // of 58 (259 in all), while one of 59 is skipped and the walk goes on.
            if (lstrlenA(folder) + 1 + lstrlenA(name) >= MAX_PATH)
                continue;
            lstrcpyA(full, folder);
            CatPath(full, name);
            if (TakeFile(full))
                lstrcpyA(paths + (size_t)kept++ * PICTURE_SLOT, full);
            if (CheckFileExistence(buffer) == 1)
                break; // a single file has no list after it
        }
        if (kept)
            *list = paths;
        else
            FreePtr(&paths);
        // The longest folder has 259 characters; "\x" and the terminator bring it to 262, which is
        // MAX_PATH + 2.
        char remembered[MAX_PATH + 2];
        lstrcpyA(remembered, folder);
        CatPath(remembered, "x"); // the folder itself is remembered, not a file in it
        RememberFileDialogFolder(kOpenKey, remembered);
        goto done;
    }
done:
    FreePtr(&buffer);
    FreePtr(&t);
    return kept;
}

// ---- the preview hook

static void OnPreviewSelection(HWND dialog)
{
    // Freed first, so that a failure or an unsuitable file below leaves an empty preview, not the
    // previous picture.
    FreePtr(&Preview.picture);
    char* answer = (char*)AllocPtr(PICTURES_BUFFER_SIZE);
    if (!answer)
        return;
    LRESULT n = SendMessageA(GetParent(dialog), CDM_GETFILEPATH, PICTURES_BUFFER_SIZE - 1, (LPARAM)answer);
    char path[MAX_PATH] = "";
    if (n > 0) {
        // several files: folder\"a.jpg" "b.jpg" ...
        char* quote = strchr(answer, '"');
        if (quote) {
            int folderLength = (int)(quote - answer);
            char* end = strchr(quote + 1, '"');
            // Only the first quoted name is previewed. In C:\Pics\"a.jpg" "b.jpg" the folder part
            // is 8 bytes with its backslash and the name 5, giving C:\Pics\a.jpg. A joined path
            // that would not fit leaves path empty.
            if (end && folderLength + (end - quote - 1) < MAX_PATH) {
                memcpy(path, answer, folderLength);
                memcpy(path + folderLength, quote + 1, end - quote - 1);
                path[folderLength + (end - quote - 1)] = 0;
            }
        } else {
            lstrcpynA(path, answer, MAX_PATH);
        }
    }
    FreePtr(&answer);
    if (path[0] && CheckFileExistence(path) == 1 && !IsKeyFile(path)) {
        int kind = IsImage(path);
        if (kind > 0 && kind != 60) {
            int animation = 0;
            // Still 0 when no paint has placed the frame yet; the loader then gets no size hint.
            SIZE hint = Preview.size;
            Preview.picture = DibFromFile(path, &animation, hint.cx > 0 ? &hint : nullptr);
        }
    }
    InvalidateRect(dialog, nullptr, TRUE);
}

static void PlacePreviewFrame(HWND dialog)
{
    HWND place = GetDlgItem(dialog, IDC_PREVIEW_PLACE);
    if (!place)
        return;
    RECT r, client;
    GetWindowRect(place, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    GetClientRect(dialog, &client);
    int w = r.right - r.left;
    // Centred across the dialog, keeping the placeholder's top and bottom: a client width of 400
    // and a placeholder of 120 give left 140 and right 260.
    Preview.frame = { (client.right - w) / 2, r.top, (client.right - w) / 2 + w, r.bottom };
    Preview.size = { w, r.bottom - r.top };
    // The placeholder shrinks to nothing because the picture is painted on the dialog itself.
    // Measuring it again would give 0, so the frame is placed once per dialog.
    SetWindowPos(place, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
}

static void PaintPreview(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    if (!Preview.size.cx)
        PlacePreviewFrame(dialog);
    const RECT& f = Preview.frame;
    DrawWaku(dc, f.left - 1, f.top - 1, f.right + 1, f.bottom + 1, 1, GetSysColor(COLOR_BTNSHADOW));
    if (Preview.picture) {
        const BITMAPINFOHEADER* bi = (const BITMAPINFOHEADER*)Preview.picture;
        // A negative biHeight marks a top-down bitmap; only its magnitude is the height.
        int w = bi->biWidth, h = bi->biHeight < 0 ? -bi->biHeight : bi->biHeight;
        RECT fit = { 0, 0, w, h };
        if (w > 0 && h > 0 && GetJustifyedRect(&fit, Preview.size.cx, Preview.size.cy, 1)) {
            // The space left over is split evenly: a fitted width of 80 in a frame of 120 starts
            // 20 pixels in.
            int x = f.left + (Preview.size.cx - fit.right) / 2,
                y = f.top + (Preview.size.cy - fit.bottom) / 2;
            int old = SetStretchBltMode(dc, COLORONCOLOR);
            StretchDibBlt(dc, x, y, fit.right, fit.bottom, Preview.picture, 0, 0, w, h);
            SetStretchBltMode(dc, old);
        }
    }
    EndPaint(dialog, &ps);
}

// The hook's window is a child of the real open dialog, so centring, queries and the owner lookup
// go through GetParent. WM_INITDIALOG and WM_DESTROY pair the modal state and both empty Preview,
// which makes the next dialog measure its own placeholder.
UINT_PTR CALLBACK PreviewOpenHookProc(HWND dialog, UINT msg, WPARAM, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        FreePtr(&Preview.picture);
        Preview.size = SIZE{};
        BeginModalState();
        CenterWindow(GetParent(dialog));
        return TRUE;
    case WM_DESTROY:
        FreePtr(&Preview.picture);
        Preview.size = SIZE{};
        EndModalState(GetWindow(GetParent(dialog), GW_OWNER));
        return 0;
    case WM_PAINT: PaintPreview(dialog); return TRUE;
    case WM_NOTIFY: {
        OFNOTIFYA* note = (OFNOTIFYA*)lp;
        switch (note->hdr.code) {
        case CDN_TYPECHANGE: OnFileDialogTypeChange(dialog, note); break;
        case CDN_SELCHANGE: OnPreviewSelection(dialog); break;
        case CDN_FOLDERCHANGE: {
            char folder[MAX_PATH + 1] = "";
            LRESULT n = SendMessageA(GetParent(dialog), CDM_GETFOLDERPATH, sizeof(folder), (LPARAM)folder);
            if (n > 0 && n <= MAX_PATH && InDataFolder(folder)) {
                ShowError(dialog, IDS_DATA_FOLDER_FILE);
                // Posted, not sent, so this notification returns before the dialog closes. The
                // cancel makes GetOpenFileNameA return 0, which ends the caller's loop with no
                // file chosen.
                PostMessageA(GetParent(dialog), WM_COMMAND, IDCANCEL, 0);
            }
            break;
        }
        }
        return 0;
    }
    }
    return 0;
}
