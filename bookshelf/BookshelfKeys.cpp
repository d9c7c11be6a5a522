// The bookshelf's keys and the mouse wheel (turned into Up and Down presses).
#include "HelpCommands.h"
#include "BookshelfView.h"
#include "AlbumCreation.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AppMessages.h"
#include "BalloonHelp.h"
#include "HiddenAnimation.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "TempFiles.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "CommandIds.h"
#include "AnimatedBookendExport.h"
#include "PackedCoverExport.h"

// Turns key presses and wheel turns into moves of the focused book and into album commands.
// OnBookshelfKeyDown first handles the keys and states that take precedence, then lets this filter
// hold back keys such as Return, Space and Delete while the focused album has a window. The arrow
// keys go through StepFocus, which changes the focus and scroll position in BookshelfViewState.
// The wheel sends Up and Down presses to the window, so it follows the same path.
static int KeyGoesOnWhileAlbumOpen(WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_ESCAPE:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
    case VK_F1: return 1;
    }
    return 0;
}

static void FocusFirstOpenWindow(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        HWND w = AlbumTable.records[i].window;
        if (w && IsWindow(w) && !IsIconic(w)) {
            SetFocus(w);
            return;
        }
    }
}

// Empties the queue of waiting key presses, whatever the key, so a held arrow key does not keep
// the shelf moving after its release. Presses from the wheel are sent, not posted, and so are not
// lost here.
static void DropRepeatedKeys(HWND window)
{
    MSG msg;
    while (PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        ;
}

// Scrolls by steps of u until the focused book is wholly in view.
static void ScrollFocusIntoView(int direction)
{
    int unit = CurrentShelfGeometry().unit;
    if (unit <= 0)
        unit = 1;
    // Ends early when a scroll no longer changes the position, as at an end of the shelf; the
    // counter bounds the loop in other cases.
    for (int guard = 0; guard < 100000 && !IsBookFullyVisible(BookshelfViewState.focusAlbum); guard++) {
        int before = BookshelfViewState.scrollPosition;
        ScrollShelfTo(before + direction * unit);
        if (BookshelfViewState.scrollPosition == before)
            break;
    }
}

static void StepFocus(HWND window, int direction)
{
    DropRepeatedKeys(window);
    int count = AlbumTable.count;
    int& focus = BookshelfViewState.focusAlbum;
    // The focus moves only if the focused book is wholly in view. Otherwise the press just scrolls
    // in its own direction and the same book keeps the focus.
    if (IsBookFullyVisible(focus)) {
        if (direction < 0 && focus > 0)
            focus--;
        else if (direction > 0 && focus < count - 1)
            focus++;
    }
    if (!IsBookFullyVisible(focus)) {
        ScrollFocusIntoView(direction);
        return;
    }
    // The first or last book can be wholly in view with scroll range left beyond it, for example
    // at position 900 of 1000 with the last book focused. The press then scrolls a page instead of
    // redrawing.
    int atEnd = direction < 0 ? focus == 0 && BookshelfViewState.scrollPosition > 0
                              : focus == count - 1 &&
                                    BookshelfViewState.scrollPosition < BookshelfViewState.scrollRange;
    if (atEnd && count > 0)
        PostMessageA(window, WM_HSCROLL, direction < 0 ? SB_PAGELEFT : SB_PAGERIGHT, 0);
    else
        RedrawBookshelf(-1, 1, nullptr);
}

LRESULT OnBookshelfKeyDown(HWND window, UINT, WPARAM key, LPARAM)
{
    if (key == VK_F12) {
        PostMessageA(window, UM_RUNWIZARD, 0, 0);
        return 0;
    }
    if (ShowHiddenAnimation() || ProgramState.SlideShowAutoPlay)
        return 0;
    int count = AlbumTable.count;
    AlbumRecord* focused = GetAlbumRecord(BookshelfViewState.focusAlbum);
    // These held-key exports are tested before the filter for open albums, so they work for an
    // album that has a window too.
    if (count > 0 && focused && IsPackedCoverKeyHeld()) {
        ExportPackedCoverFile(window, focused);
        return 0;
    }
    if (count > 0 && focused && IsAnimatedBookendKeyHeld()) {
        MakeAnimatedBookend(window, focused);
        return 0;
    }
    if (count > 0 && focused && focused->window && !KeyGoesOnWhileAlbumOpen(key))
        return 0;
    switch (key) {
    case VK_TAB: FocusFirstOpenWindow(); break;
    case VK_RETURN:
        if (focused)
            HostOpenAlbumWindow(window, focused, 1);
        break;
    case VK_ESCAPE:
        if (AskQuestion(window, IDS_ASK_QUIT))
            PostMessageA(window, WM_CLOSE, 0, 0);
        break;
    case VK_SPACE: {
        POINT pt;
        GetCursorPos(&pt);
        ShowBookshelfContextMenu(window, pt);
        break;
    }
    case VK_END:
        // An empty shelf gets focus 0 rather than -1.
        BookshelfViewState.focusAlbum = count > 0 ? count - 1 : 0;
        BookshelfViewState.scrollPosition = BookshelfViewState.scrollRange;
        RedrawBookshelf(-1, 0, nullptr);
        break;
    case VK_HOME:
        BookshelfViewState.focusAlbum = 0;
        BookshelfViewState.scrollPosition = 0;
        RedrawBookshelf(-1, 0, nullptr);
        break;
    case VK_LEFT:
    case VK_UP: StepFocus(window, -1); break;
    case VK_RIGHT:
    case VK_DOWN: StepFocus(window, 1); break;
    case VK_INSERT:
        if (!ProgramState.ViewerMode) {
            POINT pt;
            GetCursorPos(&pt);
            // BookAtPoint works in client coordinates, while the cursor position comes in screen
            // coordinates.
            ScreenToClient(window, &pt);
            CreateAlbum(window, BookAtPoint(pt), 1);
        }
        break;
    case VK_DELETE:
        if (!ProgramState.ViewerMode && count > 0)
            DeleteSelectedAlbums(window, 0);
        break;
    case VK_F1: RunHelpCommand(window, IDM_HELP_INDEX, focused); break;
    }
    return 0;
}

LRESULT OnBookshelfMouseWheel(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    if (IsBalloonTipScrollable()) { // the wheel scrolls the tip over the view
        PostMessageA(GetBalloonTipWindow(), WM_MOUSEWHEEL, wp, lp);
        return 0;
    }
    // Handling a sent key press can let another wheel message in; it is dropped, so that presses
    // do not nest.
    if (ShelfView.wheelRunning)
        return 0;
    ShelfView.wheelRunning = 1;
    // The wheel delta is signed: a high word of 0xFF88 means -120, and without the cast it would
    // be read as 65416.
    int steps = TakeWheelSteps(&ShelfView.wheelCarry, (short)HIWORD(wp));
    for (; steps > 0; steps--)
        SendMessageA(window, WM_KEYDOWN, VK_UP, 0);
    for (; steps < 0; steps++)
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
    ShelfView.wheelRunning = 0;
    return 0;
}
