// The album window's copy and paste through the clipboard: pictures with their items' files, and the
// choice between picture and spread data.
#include "AlbumClipboardCommands.h"
#include "ClipboardTransfer.h"
#include "AlbumClipboardIds.h"
#include "ContextMenus.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Carries out the album window's copy, cut and paste. Copying builds a picture and a block of the
// selected items' files and puts both on the clipboard together; pasting prefers those files and
// falls back on the picture. When picture and spread data are both possible, AskWhichClipboardData
// lets the user choose, and the choice leads to the picture functions here or to the spread
// functions. The copy result tells the caller which kind was copied, so that a cut can delete the
// matching thing. The picture passed to CopyItemsToClipboard stays the caller's to free.
int CopyItemsToClipboard(HWND owner, const void* picture, AlbumRecord* album)
{
    void* atoms = nullptr;
    if (album && album->items) {
        atoms = NewAtomsBlock();
        if (!atoms) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            return 0;
        }
        // the selected items, the focus item among them; an item without its picture is skipped
        for (int i = 0; i < album->frameCount; i++) {
            if ((i != album->focusItem && !IsItemSelected(album, i)) || !IsItemFilled(album, i))
                continue;
            char path[MAX_PATH], sound[MAX_PATH] = "", memo[MAX_PATH] = "";
            if (!GetItemPicturePath(album, i, path) || CheckFileExistence(path) != 1)
                continue;
            HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            // A missing, empty or unmeasurable file counts as no picture, so the item is left out
            // and the copy goes on.
            DWORD size = h != INVALID_HANDLE_VALUE ? GetFileSize(h, nullptr) : 0;
            if (h != INVALID_HANDLE_VALUE)
                CloseHandle(h);
            if (size == 0 || size == INVALID_FILE_SIZE)
                continue;
            // Sound and memo paths stay empty strings for items without them.
            if (ItemHasSound(album, i))
                GetItemSoundPath(album, i, sound);
            if (ItemHasMemo(album, i))
                GetItemMemoPath(album, i, memo);
            // One item that cannot be added gives up the whole copy; the clipboard is not given a
            // partial set.
            if (!AppendAtomsItem(&atoms, path, sound, memo)) {
                FreePtr(&atoms);
                ShowError(owner, IDS_FILE_READ_FAILED);
                return 0;
            }
        }
        if (GetPtrLen(atoms) <= 4)
            FreePtr(&atoms); // nothing stored: the picture alone goes
    }
    if (!picture && !atoms)
        return 0;
    return PutOnClipboard(owner, picture, atoms);
}

static INT_PTR CALLBACK SelectDataDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // The int is both input and output: it comes in as the wording to show (1, 2 or 3) and leaves
    // as the chosen data (1 or 2) on OK.
    int* mode = (int*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        mode = (int*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)mode);
        int text = *mode == 1   ? IDS_WHICH_DATA_COPY
                   : *mode == 2 ? IDS_WHICH_DATA_PASTE
                                : IDS_WHICH_DATA_DELETE;
        char buf[256];
        SetDlgItemTextA(dialog, IDC_SELECT_DATA_TEXT, LoadProgramString(text, buf, sizeof buf));
        CheckRadioButton(dialog, IDC_SELECT_PICTURE_DATA, IDC_SELECT_SPREAD_DATA, IDC_SELECT_PICTURE_DATA);
        CenterWindow(dialog);
        // Paired with EndModalState in WM_DESTROY, which is reached however the dialog ends.
        BeginModalState();
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            *mode = IsDlgButtonChecked(dialog, IDC_SELECT_PICTURE_DATA) == BST_CHECKED ? 1 : 2;
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int AskWhichClipboardData(HWND owner, int mode)
{
    int answer = mode;
    // Cancel and a dialog that could not be created both give something other than 1, so answer,
    // still holding the mode, is not mistaken for a choice.
    if (DialogBoxParamA(ProgramState.Instance, "SELDATADIALOG", owner, SelectDataDlgProc, (LPARAM)&answer) !=
        1)
        return 0;
    return answer;
}

static int CopyItemPicture(HWND owner, AlbumRecord* album, int frame)
{
    COLORREF colour;
    // An empty frame gives no picture, but the copy can still succeed with the files of other
    // selected items.
    void* picture = IsItemFilled(album, frame)
                        ? BuildItemPictureDib(owner, album, frame, 0, nullptr, &colour, 1)
                        : nullptr;
    int ok = CopyItemsToClipboard(owner, picture, album);
    FreePtr(&picture);
    return ok ? 1 : 0;
}

int CopyToClipboardCommand(HWND owner, AlbumRecord* album, int frame, int command)
{
    if (ProgramState.ViewerMode || !album)
        return 0;
    switch (command) {
    case IDM_COPY_SPREAD: return CopySpreadToClipboard(owner, album) ? 2 : 0;
    case IDM_COPY:
    case IDM_CUT: {
        // Cutting asks with the wording of mode 3, but copies just as IDM_COPY does; the deletion
        // is left to the caller.
        int answer = AskWhichClipboardData(owner, command == IDM_COPY ? 1 : 3);
        if (answer == 2)
            return CopySpreadToClipboard(owner, album) ? 2 : 0;
        return answer == 1 ? CopyItemPicture(owner, album, frame) : 0;
    }
    case IDM_COPY_PICTURE: return CopyItemPicture(owner, album, frame);
    }
    return 0;
}

// The clipboard's pictures as items at position: the items' own files when the clipboard carries
// them, else the picture as a new bitmap file.
static int PastePictures(HWND owner, AlbumRecord* album, int position)
{
    void* picture = nullptr;
    void* atoms = nullptr;
    if (!ReadClipboardData(owner, &picture, &atoms))
        return 0;
    int ok = 1;
    // A block that holds no valid item is passed over, and the picture is tried instead.
    if (atoms && CheckAtomsBlock(atoms, GetPtrLen(atoms)) > 0) {
        char folder[MAX_PATH];
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, folder) || !CreateFolder(folder)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            ok = 0;
        } else {
            if (WriteClipboardItemFiles(owner, atoms, folder))
                BeginInsertFiles(owner, folder, album, position, 0);
            // The folder is emptied first because RemoveDirectoryA refuses a folder that still
            // holds files.
            DeleteAllFilesUnderDir(folder);
            RemoveDirectoryA(folder);
        }
    } else if (picture) {
        char temp[MAX_PATH];
        ok = CreateZelmioTempFileName(ProgramState.TempFolder, temp);
        if (ok) {
            // The extension is changed before saving, so the file is written, added and deleted
            // under one and the same name.
            ChangeFileExtension(temp, "bmp");
            ok = SaveDib(temp, picture);
        }
        if (ok)
            AddFileToAlbum(owner, temp, album, position, 0, 0);
        else
            ShowError(owner, IDS_FILE_WRITE_FAILED);
        DeleteFileA(temp);
    }
    FreePtr(&picture);
    FreePtr(&atoms);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return ok;
}

int PasteFromClipboardCommand(HWND owner, AlbumRecord* album, int position, int command)
{
    if (ProgramState.ViewerMode || !album)
        return 0;
    // The clipboard is queried through the album's own window when it has one, else through the
    // owner.
    HWND window = album->window ? album->window : owner;
    int pictures = ClipboardHasPictures(window);
    int spread = ClipboardHasSpread(window);
    switch (command) {
    case IDM_PASTE_SPREAD:
        if (!spread)
            return 0;
        // The result is not passed on: the function shows its own error, and the command counts as
        // handled.
        PasteSpreadFromClipboard(owner, album);
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
        return 1;
    case IDM_PASTE_PICTURE: return pictures ? PastePictures(owner, album, position) : 0;
    case IDM_PASTE:
        if (spread && !pictures) {
            PasteSpreadFromClipboard(owner, album);
            return 1;
        }
        // Both kinds are there, so the user chooses; cancelling returns 0 and pastes nothing.
        if (spread && pictures) {
            int answer = AskWhichClipboardData(owner, 2);
            if (answer == 2) {
                PasteSpreadFromClipboard(owner, album);
                return 1;
            }
            return answer == 1 ? PastePictures(owner, album, position) : 0;
        }
        if (pictures)
            return PastePictures(owner, album, position);
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
        return 1;
    }
    return 0;
}
