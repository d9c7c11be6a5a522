// Internet-link and control-button items: adding and editing them with their dialogs, running a
// control button's command, and starting a free text on the spread.
#include "PicturesHost.h"
#include "FrameCommands.h"
#include "FrameCommandIds.h"
#include "LinkItems.h"
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumItemSounds.h"
#include "AlbumPageTurn.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWorkers.h"
#include "AlbumView.h"
#include "AlbumTextEffect.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "PageGeometry.h"
#include "ProfileWriters.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TextDialogs.h"
#include "CommonItemFiles.h"
#include "Common.h"
#include <string.h>

// A temporary file name with the extension ext; 1 ok.
static int TempItemFile(const char* ext, char* out)
{
    // On failure the caller gets 0 and must not use out.
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, out))
        return 0;
    ChangeFileExtension(out, ext);
    return 1;
}

static void Repaint(AlbumRecord* album)
{
    // An album whose window is closed needs no redraw.
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}

// ---- internet links

static INT_PTR CALLBACK UrlLinkDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The caller's buffer serves as input and output and must hold INTERNET_URL_SIZE bytes. It
        // is kept with the dialog because the later WM_COMMAND does not bring it along.
        char* url = (char*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)url);
        BeginModalState();
        CenterWindow(dialog);
        // A filled buffer means an existing link is being edited, so the dialog takes the title
        // for changing it.
        if (url[0]) {
            char title[256];
            LoadProgramString(IDM_CHANGE_INTERNET_LINK, title, sizeof(title));
            SetWindowTextA(dialog, title);
        }
        // One byte less than the buffer, leaving room for the terminating zero.
        SendDlgItemMessageA(dialog, IDC_URL_EDIT, EM_LIMITTEXT, INTERNET_URL_SIZE - 1, 0);
        SetDlgItemTextA(dialog, IDC_URL_EDIT, url[0] ? url : "http://");
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            char* url = (char*)GetWindowLongPtrA(dialog, DWLP_USER);
            // The buffer is written on OK alone, so a cancelled dialog leaves the old address in
            // place.
            GetDlgItemTextA(dialog, IDC_URL_EDIT, url, INTERNET_URL_SIZE);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

static int AskUrl(HWND owner, char* url)
{
    // DialogBoxParamA returns 0 or -1 when the dialog cannot be created, so that case is handled
    // like Cancel.
    return DialogBoxParamA(ProgramState.Instance, IDD_CREATE_URL_LINK, owner, UrlLinkDlgProc, (LPARAM)url) ==
           IDOK;
}

int AddUrlLinkItem(HWND owner, AlbumRecord* album, int position)
{
    char url[INTERNET_URL_SIZE] = "";
    // Cancelling or leaving the address empty is a choice of the user and returns 1; 0 is kept for
    // failures.
    if (!AskUrl(owner, url) || !url[0])
        return 1;
    char file[MAX_PATH];
    if (!TempItemFile("url", file) || !CreateUrlLinkFile(file, url))
        return 0;
    AddFileToAlbum(owner, file, album, position, 0, 0);
    // The temporary file has served its purpose once the album has taken the item in.
    DeleteFileA(file);
    Repaint(album);
    return 1;
}

int EditUrlLinkItem(HWND owner, AlbumRecord* album, int frame)
{
    char path[MAX_PATH], url[INTERNET_URL_SIZE];
    // The order matters: the path must be found before the address can be read from it, and the
    // dialog opens with that address.
    if (!album->items || !GetItemPicturePath(album, frame, path) || !GetUrlFromUrlLinkFile(path, url))
        return 0;
    if (!AskUrl(owner, url) || !url[0])
        return 1;
    // The address is stored as one line of an INI-style shortcut file, where a line break would
    // end the value and start a new entry. Such input is refused before the file is touched.
    if (strpbrk(url, "\r\n") || !WriteProfileText("InternetShortcut", "URL", url, path))
        return 0;
    Repaint(album);
    return 1;
}

// ---- control buttons

// The dialog's radio buttons and their commands, in the order OK looks at them.
static const struct {
    // The same table is read in both directions: from command to button when the dialog opens,
    // from button to command on OK.
    int radio, command;
} kControlChoices[] = {
    { IDC_CTRL_DATE, IDM_CTRL_ENTER_DATE },
    { IDC_CTRL_PLAY_SOUND, IDM_PLAY_SOUND },
    { IDC_CTRL_OPEN_TEXT, IDM_EDIT_TEXT },
    { IDC_CTRL_CATALOGUE_PRINT, IDM_PRINT_CATALOGUE },
    { IDC_CTRL_ALBUM_PRINT, IDM_SIMPLE_ALBUM_PRINT },
    { IDC_CTRL_SLIDESHOW, IDM_SLIDESHOW },
    { IDC_CTRL_VIEWER_OUTPUT, IDM_VIEWER_OUTPUT_FILES },
    { IDC_CTRL_VIEWER_CD, IDM_VIEWER_OUTPUT_CD },
    { IDC_CTRL_HOME_PAGE, IDM_EXPORT_HOME_PAGE },
    { IDC_CTRL_MAIL_ALBUM, IDM_MAIL_ALBUM_FILE },
};

int ControlWordFromChoice(int checkedRadio, int pageNumber, int oldWord)
{
    // A control word keeps the command in its low half and, for a jump, the page counted from zero
    // in its high half. Page 5 is stored as 4, page 0 also becomes 0, and 40000 is held at 0x7fff,
    // which keeps the word positive and thus distinct from the -1 of a new button.
    if (checkedRadio == IDC_CTRL_JUMP) {
        int page = pageNumber - 1;
        if (page < 0)
            page = 0;
        if (page > 0x7fff)
            page = 0x7fff;
        return MAKELONG(IDM_CTRL_JUMP_TO_PAGE, page);
    }
    for (const auto& c : kControlChoices)
        if (c.radio == checkedRadio)
            return c.command;
    // With no known button checked the word stays as it was, which is how -1 comes back for a new
    // item without a choice.
    return oldWord;
}

static INT_PTR CALLBACK ControlButtonDlgProc(HWND dialog, UINT message, WPARAM wp, LPARAM lp)
{
    switch (message) {
    case WM_INITDIALOG: {
        int* word = (int*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)word);
        BeginModalState();
        CenterWindow(dialog);
        int command = LOWORD(*word);
        int page = 1;
        // A word of -1 marks a new button, so nothing is checked in advance and the page field
        // shows 1.
        if (*word != -1 && command == IDM_CTRL_JUMP_TO_PAGE) {
            CheckDlgButton(dialog, IDC_CTRL_JUMP, BST_CHECKED);
            // The stored page counts from zero and the user's from one.
            page = HIWORD(*word) + 1;
        }
        for (const auto& c : kControlChoices)
            if (*word != -1 && c.command == command)
                CheckDlgButton(dialog, c.radio, BST_CHECKED);
        SetDlgItemInt(dialog, IDC_CTRL_JUMP_PAGE, (UINT)page, FALSE);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            int* word = (int*)GetWindowLongPtrA(dialog, DWLP_USER);
            int checked = 0;
            // The jump button is no part of the table because it needs a page as well; it is
            // looked at first and wins over the others.
            if (IsDlgButtonChecked(dialog, IDC_CTRL_JUMP) == BST_CHECKED)
                checked = IDC_CTRL_JUMP;
            for (const auto& c : kControlChoices)
                if (!checked && IsDlgButtonChecked(dialog, c.radio) == BST_CHECKED)
                    checked = c.radio;
            BOOL ok = FALSE;
            // ok is FALSE for an empty field or one without a number, and page 1 is then taken.
            int page = (int)GetDlgItemInt(dialog, IDC_CTRL_JUMP_PAGE, &ok, FALSE);
            *word = ControlWordFromChoice(checked, ok ? page : 1, *word);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
            return TRUE;
        }
        break;
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

static int AskControlWord(HWND owner, int* word)
{
    return DialogBoxParamA(ProgramState.Instance, IDD_CREATE_CTRL_BUTTON, owner, ControlButtonDlgProc,
                           (LPARAM)word) == IDOK;
}

int AddControlButtonItem(HWND owner, AlbumRecord* album, int position)
{
    int word = -1;
    // Cancel returns 1, as nothing went wrong. OK without a chosen command leaves the word at -1
    // and returns 0 below.
    if (!AskControlWord(owner, &word))
        return 1;
    if (word == -1)
        return 0;
    char file[MAX_PATH];
    if (!TempItemFile("zct", file) || !CreateCtrlFile(file, word))
        return 0;
    // The result of the insertion is kept, because the temporary file is deleted either way before
    // returning.
    int added = AddFileToAlbum(owner, file, album, position, 0, 0);
    DeleteFileA(file);
    Repaint(album);
    return added;
}

int EditControlButtonItem(HWND owner, AlbumRecord* album, int frame)
{
    char path[MAX_PATH];
    int word;
    // The current word is read from the item's own file, so the dialog opens with the command
    // already chosen.
    if (!album->items || !GetItemPicturePath(album, frame, path) || !GetCtrlFromCtrlFile(path, &word))
        return 0;
    if (!AskControlWord(owner, &word))
        return 1;
    // The item's file is changed in place, so the item keeps its position in the album.
    WriteProfileInt("control", "cmd", word, path);
    Repaint(album);
    return 1;
}

int BuildTextEditorCommand(const char* editor, const char* path, char* out, int size)
{
    // Notepad stands in when no editor is configured.
    const char* program = editor && editor[0] ? editor : "notepad.exe";
    // The path is put between quotation marks; one inside it would end the argument early.
    if (strchr(path, '"'))
        return 0;
    // The 4 covers the space, two quotation marks and the terminating zero. An 11-character
    // program and a 20-character path need 35 bytes; a smaller buffer gives 0 and stays unwritten.
    int need = lstrlenA(program) + lstrlenA(path) + 4;
    if (need > size)
        return 0;
    wsprintfA(out, "%s \"%s\"", program, path);
    return 1;
}

// A copy of the frame's text in the text editor; what is changed there stays in the copy.
static int OpenTextCopy(AlbumRecord* album, int frame)
{
    // A frame without text gives 0 and no editor is started.
    if (!ItemHasMemo(album, frame))
        return 0;
    char memo[MAX_PATH], copy[MAX_PATH], command[2 * MAX_PATH + 8];
    GetItemMemoPath(album, frame, memo);
    if (!TempItemFile("txt", copy) || !CopyFileA(memo, copy, FALSE))
        return 0;
    // The copy must exist for as long as the editor uses it, so it is deleted after
    // RunProgramAndWait has returned.
    int ran = BuildTextEditorCommand(ProgramOptions.TextEditor, copy, command, sizeof(command)) &&
              RunProgramAndWait(album->window, command, 1);
    DeleteFileA(copy);
    return ran != 0;
}

int ControlJumpPage(const AlbumRecord* album, int page)
{
    // The page computed for the index just past the last item serves as an exclusive upper limit.
    // With a limit of 10, page 12 becomes 9 and page -3 becomes 0; a limit of 0 gives page 0. A
    // button may thus point past the end of an album that has since become shorter.
    int end = GetItemPage(album, album->frameCount);
    if (page < 0)
        page = 0;
    return page < end ? page : (end > 0 ? end - 1 : 0);
}

static int JumpToPage(AlbumRecord* album, int page)
{
    if (!album->items || !album->window)
        return 0;
    page = ControlJumpPage(album, page);
    // Animation is held while the spread's fields change. There is no return before
    // ResumeAlbumAnimation, and an added one would leave it suspended.
    SuspendAlbumAnimation();
    // The result is checked against the item range, so a page without a spread leaves the view as
    // it was and gives 0.
    int first = FindSpreadOfPage(album, page);
    int found = first >= 0 && first < album->frameCount;
    if (found) {
        album->spreadFirstItem = album->focusItem = first;
        // Both covers are switched off so that the layout shows the inner spread, even when the
        // button was pressed on a cover.
        album->frontCoverShown = album->backCoverShown = 0;
        LayoutCurrentSpread(album);
    }
    ResumeAlbumAnimation();
    RedrawAlbum(album, nullptr);
    return found;
}

int RunControlButtonCommand(AlbumRecord* album, int frame, int word)
{
    // The checks come first because the cases below use the album, its window and the frame
    // without testing them again.
    if (!album || !album->items || frame < 0 || frame >= album->frameCount)
        return 0;
    HWND window = album->window;
    // Commands unavailable in the current mode return 0 without starting anything. Creating a
    // viewer set is barred in both modes, home page and mail in viewer mode, the simple album
    // print and the page jump in explorer mode; the remaining commands run in either.
    int viewer = ProgramState.ViewerMode, explorer = ProgramState.ExplorerMode;
    switch (LOWORD(word)) {
    case IDM_PLAY_SOUND: return PlayItemSound(window, album, frame);
    case IDM_EDIT_TEXT: return OpenTextCopy(album, frame);
    case IDM_SLIDESHOW: return RunSlideShowCommand(window, album, IDM_SLIDESHOW);
    case IDM_SIMPLE_ALBUM_PRINT: return !explorer && HostRunPrintCentre(window, nullptr, album, 4);
    case IDM_PRINT_CATALOGUE: return HostRunPrintCentre(window, nullptr, album, 3);
    case IDM_VIEWER_OUTPUT_FILES:
        return !viewer && !explorer && CreateViewerSet(ProgramState.BookshelfWindow, 0, 0, 0, 0);
    case IDM_VIEWER_OUTPUT_CD:
        return !viewer && !explorer && CreateViewerSet(ProgramState.BookshelfWindow, 0, 0, 1, 0);
    case IDM_EXPORT_HOME_PAGE: return !viewer && RunHomePagePlugin(window, album);
    case IDM_MAIL_ALBUM_FILE: return !viewer && MailAlbumFile(window, album, 1);
    case IDM_CTRL_ENTER_DATE: return AddClipArt(window, album, frame, nullptr, 5);
    case IDM_CTRL_JUMP_TO_PAGE: return !explorer && JumpToPage(album, HIWORD(word));
    default: return 0; // a word of no known command
    }
}

// ---- free text

int AddFreeText(HWND owner, AlbumRecord* album)
{
    TextEntryRecord request = {};
    // 64 bytes match the local copy made after the dialog. Every path of this function returns 1,
    // even when no text is started.
    request.text = (char*)AllocPtr(64);
    if (!request.text)
        return 1;
    GetDefFont(&request.font, 24);
    request.colour = 0;
    request.scale = 100;
    request.orientation = -1;
    INT_PTR answer =
        DialogBoxParamA(ProgramState.Instance, "ADDFXTEXTDIALOG", owner, AddTextDialogProc, (LPARAM)&request);
    char text[64];
    // Text and font are copied out before the answer is looked at, so the block is freed in one
    // place for OK and Cancel alike.
    lstrcpynA(text, request.text, sizeof(text));
    LOGFONTA font = request.font;
    FreePtr(&request.text);
    if (answer != IDOK || !text[0])
        return 1;
    ShowInformation(owner, IDS_DRAW_TWO_LINES);
    if (!BeginFreeTextPlacement(album, text, &font, request.colour))
        return 1;
    RECT spread;
    // The spread is known in the album window's coordinates, while SetCursorPos and ClipCursor
    // work in screen coordinates, hence the conversion.
    SetRect(&spread, GetSpreadLeft(album), GetSpreadTop(album), GetSpreadRight(album),
            GetSpreadBottom(album));
    MapWindowPoints(album->window, nullptr, (POINT*)&spread, 2);
    // The cursor starts in the middle: a spread from 200 to 1000 across puts it at 600.
    SetCursorPos((spread.left + spread.right) / 2, (spread.top + spread.bottom) / 2);
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    // The confinement lasts beyond this function, so the mouse stays on the spread while the
    // placement begun above is under way.
    ClipCursor(&spread);
    // The album window gets the keyboard focus back after the message box.
    SetFocus(album->window);
    return 1;
}
