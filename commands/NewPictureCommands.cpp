// New pictures added as frames: a plain picture of one colour, and the album's pictures joined
// side by side or one above the other; and the album turned into one animation. Each goes through a temporary BMP file that is deleted
// once the album store has copied it.
#include "NewPictures.h"
#include "NewPictureIds.h"
#include "AlbumCommandTargets.h"
#include "AlbumAnimation.h"
#include "AlbumFileInsert.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "Bookshelf.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "Common.h"
#include <commdlg.h>
#include <stdlib.h>
#include <vector>

// Builds a new picture in memory and adds it to an album by way of a temporary BMP. A modal dialog
// first fills a request structure owned by the caller; AddPlainPicture or JoinFrames then makes
// the bitmap from it, and AddTemporaryPicture saves and adds it. The dialogs keep their state in
// the file-wide Plain and Join, reset at WM_INITDIALOG, so only one dialog of each kind can be
// open at a time. Typing starts a one-second timer that checks the number, and OK runs the same
// check itself, so a request receives only checked values.
enum { PLAIN_AREA_LIMIT = 12582911, JOIN_SIDE_LIMIT = 640 };

// There is no upper bound here; large sizes are a matter for the area question in CheckPlainSizes.
// The 0 that ReadNumber gives for an empty field becomes 32 too.
int AcceptedPlainSide(int value)
{
    return value < 32 ? 32 : value;
}

// The height wins when both sides are given. At height 256 a 640 x 480 picture becomes 341 wide
// (256 * 640 / 480, rounded down) and a 300 x 600 one 128, so the result is 469 x 256.
SIZE JoinedSize(const SIZE* pictures, int count, int width, int height)
{
    SIZE out = { 0, 0 };
    for (int i = 0; i < count; i++) {
        const SIZE& p = pictures[i];
        // Guards the divisions below; such an entry takes no room in the result.
        if (p.cx <= 0 || p.cy <= 0)
            continue;
        if (height > 0) {
            // The product is formed in 64 bits because height times width can pass the int range
            // before the division.
            out.cx += (int)((long long)height * p.cx / p.cy);
            out.cy = height;
        } else {
            out.cy += (int)((long long)width * p.cy / p.cx);
            out.cx = width;
        }
    }
    return out;
}

// Returns what AddFileToAlbum returns, or 0 after an error message when the file could not be
// made. The bitmap stays the caller's to free.
int AddTemporaryPicture(HWND owner, AlbumRecord* album, const void* dib, int start)
{
    char path[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, path)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    ChangeFileExtension(path, "bmp");
    if (!SaveDib(path, dib)) {
        DeleteFileA(path);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    char added[MAX_PATH];
    // AddFileToAlbum gets a copy of the name, so path still names the file written here when the
    // two are compared below.
    lstrcpynA(added, path, MAX_PATH);
    int ok = AddFileToAlbum(owner, added, album, start, 0, 0);
    // the store moves the program's own temporary files in; what is left of it goes now
    DeleteFileA(path);
    // When the name came back changed, the second file is deleted too, but only if it is one of
    // the program's own temporary files.
    if (lstrcmpiA(added, path) && IsOwnTempFile(added))
        DeleteFileA(added);
    // An album can be filled without having a window open, and then there is nothing to repaint.
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return ok;
}

// ---- the plain-picture dialog ----

namespace {

struct PlainDialogState {
    PlainPictureRequest* request;
    // Client coordinates of the colour patch, which the dialog paints itself.
    RECT sample;
    // The last sizes that passed the check; they come back when the user declines a very large
    // picture.
    int acceptedWidth, acceptedHeight;
    int pending;
};
PlainDialogState Plain;

// An empty field, or text that is no unsigned number, reads as 0, which the callers then raise to
// their minimum.
int ReadNumber(HWND dialog, int id)
{
    BOOL ok = FALSE;
    int value = (int)GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? value : 0;
}

// The typed sizes checked: a very large picture is confirmed first, small sides become 32.
void CheckPlainSizes(HWND dialog)
{
    // Windows timers repeat, so this one is stopped before a question that could stay open longer
    // than a second.
    KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
    Plain.pending = 0;
    int width = ReadNumber(dialog, IDC_PLAIN_WIDTH), height = ReadNumber(dialog, IDC_PLAIN_HEIGHT);
    // The limit applies to the area as typed, before small sides are raised: 4096 x 3072 is
    // 12582912 and asks, 4096 x 3071 does not. Declining restores both sides, not just the one
    // that was changed.
    if ((long long)width * height > PLAIN_AREA_LIMIT && !ConfirmOperation(dialog, IDS_RESIZE_TAKES_LONG)) {
        width = Plain.acceptedWidth;
        height = Plain.acceptedHeight;
    }
    width = AcceptedPlainSide(width);
    height = AcceptedPlainSide(height);
    Plain.acceptedWidth = width;
    Plain.acceptedHeight = height;
    // The field is rewritten only when its number differs, as setting the text moves the caret and
    // sends another EN_CHANGE.
    if (ReadNumber(dialog, IDC_PLAIN_WIDTH) != width)
        SetDlgItemInt(dialog, IDC_PLAIN_WIDTH, (UINT)width, FALSE);
    if (ReadNumber(dialog, IDC_PLAIN_HEIGHT) != height)
        SetDlgItemInt(dialog, IDC_PLAIN_HEIGHT, (UINT)height, FALSE);
    KillTimer(dialog, TIMER_NEW_PICTURE_SIZE); // the corrections above are no new typing
    Plain.pending = 0;
}

void ChoosePlainColour(HWND dialog)
{
    static COLORREF custom[16];
    // The custom colours are set to white at each call, so those mixed in an earlier call are not
    // offered again.
    for (COLORREF& c : custom)
        c = RGB(255, 255, 255);
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = dialog;
    cc.rgbResult = Plain.request->colour;
    cc.lpCustColors = custom;
    // Without CC_RGBINIT the chooser would ignore rgbResult and not start at the current colour.
    cc.Flags = CC_RGBINIT;
    if (ChooseColorA(&cc)) {
        Plain.request->colour = cc.rgbResult;
        InvalidateRect(dialog, &Plain.sample, FALSE);
    }
}

} // namespace

INT_PTR CALLBACK PlainPictureDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Plain = PlainDialogState{};
        Plain.request = (PlainPictureRequest*)lp;
        HWND sample = GetDlgItem(dialog, IDC_PLAIN_SAMPLE);
        GetWindowRect(sample, &Plain.sample);
        // The two corners of the rectangle are converted from screen to client coordinates, which
        // both FillRect and InvalidateRect expect.
        MapWindowPoints(nullptr, dialog, (POINT*)&Plain.sample, 2);
        // The control only marks the place. It is shrunk to nothing after its rectangle is taken,
        // so that it does not cover the patch painted in WM_PAINT.
        SetWindowPos(sample, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
        Plain.acceptedWidth = Plain.request->width;
        Plain.acceptedHeight = Plain.request->height;
        SetDlgItemInt(dialog, IDC_PLAIN_WIDTH, (UINT)Plain.request->width, FALSE);
        SetDlgItemInt(dialog, IDC_PLAIN_HEIGHT, (UINT)Plain.request->height, FALSE);
        // Setting the two fields sent EN_CHANGE and started the timer, though the user has typed
        // nothing yet.
        KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
        Plain.pending = 0;
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        // White stands in if a paint arrives before the request is known.
        HBRUSH brush = CreateSolidBrush(Plain.request ? Plain.request->colour : RGB(255, 255, 255));
        FillRect(dc, &Plain.sample, brush);
        DeleteObject(brush);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_TIMER:
        if (wp == TIMER_NEW_PICTURE_SIZE)
            CheckPlainSizes(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_PLAIN_WIDTH:
        case IDC_PLAIN_HEIGHT:
            if (HIWORD(wp) == EN_CHANGE) {
                Plain.pending = 1;
                // Setting a running timer again restarts it, so the check comes one second after
                // the last keystroke and not in the middle of a number.
                SetTimer(dialog, TIMER_NEW_PICTURE_SIZE, 1000, nullptr);
            }
            return TRUE;
        case IDC_PLAIN_COLOUR: ChoosePlainColour(dialog); return TRUE;
        case IDOK:
            // a pending check runs first
            CheckPlainSizes(dialog);
            Plain.request->width = Plain.acceptedWidth;
            Plain.request->height = Plain.acceptedHeight;
            EndDialog(dialog, 1);
            return TRUE;
        // A colour already chosen stays in the request, but AddPlainPicture drops the whole
        // request after a cancel.
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
        // Pairs with BeginModalState in WM_INITDIALOG; placed here it runs however the dialog
        // ends.
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// Cancelling returns 1, just like success; 0 means no album, no memory or a picture that could not
// be added.
int AddPlainPicture(HWND owner, AlbumRecord* album, int item)
{
    if (!album)
        return 0;
    PlainPictureRequest request = { RGB(255, 255, 255), 480, 480 };
    if (DialogBoxParamA(ProgramState.Instance, IDD_PLAIN_PICTURE, owner, PlainPictureDlgProc,
                        (LPARAM)&request) != 1)
        return 1;
    void* dib = CreateDib(request.width, request.height, 24, request.colour);
    if (!dib) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    int ok = AddTemporaryPicture(owner, album, dib, item);
    FreePtr(&dib);
    return ok;
}

// ---- the join dialog ----

namespace {

struct JoinDialogState {
    JoinRequest* request;
    int sideBySide;
    int values[2]; // [0] height for side by side, [1] width for one above the other
    // The last number that passed the check, kept for each direction and restored when a large one
    // is declined.
    int accepted[2];
};
JoinDialogState Join;

// The stored value 2, also the default, means side by side; any other value means one above the
// other.
int JoinDirection(void)
{
    return ReadProfileInt("common", "ConImg", 2, ActiveBookshelf.profilePath) == 2;
}

void ShowJoinValue(HWND dialog)
{
    char label[64];
    LoadProgramString(Join.sideBySide ? IDS_JOIN_HEIGHT : IDS_JOIN_WIDTH, label, sizeof(label));
    SetDlgItemTextA(dialog, IDC_JOIN_SIZE_LABEL, label);
    SetDlgItemInt(dialog, IDC_JOIN_SIZE, (UINT)Join.values[Join.sideBySide ? 0 : 1], FALSE);
    // Filling the field counted as typing and started the timer.
    KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
}

void CheckJoinValue(HWND dialog)
{
    KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
    int slot = Join.sideBySide ? 0 : 1;
    int value = ReadNumber(dialog, IDC_JOIN_SIZE);
    // 639 passes without a question and 640 asks. A refusal brings back the number last accepted
    // for this direction.
    if (value >= JOIN_SIDE_LIMIT && !ConfirmOperation(dialog, IDS_RESIZE_TAKES_LONG))
        value = Join.accepted[slot];
    // A side of 0 would leave both request sides at 0, and JoinedSize could then give no picture.
    if (value == 0)
        value = 1;
    Join.values[slot] = Join.accepted[slot] = value;
    if (ReadNumber(dialog, IDC_JOIN_SIZE) != value) {
        SetDlgItemInt(dialog, IDC_JOIN_SIZE, (UINT)value, FALSE);
        KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
    }
}

} // namespace

INT_PTR CALLBACK JoinPicturesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        Join = JoinDialogState{};
        Join.request = (JoinRequest*)lp;
        Join.values[0] = Join.accepted[0] = Join.request->height;
        Join.values[1] = Join.accepted[1] = Join.request->width;
        Join.sideBySide = JoinDirection();
        CheckDlgButton(dialog, IDC_JOIN_SIDE_BY_SIDE, Join.sideBySide ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_JOIN_ONE_ABOVE, Join.sideBySide ? BST_UNCHECKED : BST_CHECKED);
        ShowJoinValue(dialog);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_TIMER:
        if (wp == TIMER_NEW_PICTURE_SIZE)
            CheckJoinValue(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_JOIN_SIDE_BY_SIDE:
        case IDC_JOIN_ONE_ABOVE: {
            int side = LOWORD(wp) == IDC_JOIN_SIDE_BY_SIDE;
            if (side != Join.sideBySide) {
                // The typed number belongs to the old direction, so it has to be stored before
                // sideBySide changes; afterwards it would land in the other slot.
                CheckJoinValue(dialog);
                Join.sideBySide = side;
                ShowJoinValue(dialog);
            }
            return TRUE;
        }
        case IDC_JOIN_SIZE:
            if (HIWORD(wp) == EN_CHANGE)
                SetTimer(dialog, TIMER_NEW_PICTURE_SIZE, 1000, nullptr);
            return TRUE;
        case IDOK:
            CheckJoinValue(dialog);
            // Exactly one side is left above 0, and JoinedSize and JoinFrames read the direction
            // from that: 256 side by side gives height 256, width 0.
            Join.request->height = Join.sideBySide ? Join.values[0] : 0;
            Join.request->width = Join.sideBySide ? 0 : Join.values[1];
            WriteProfileInt("common", "ConImg", Join.sideBySide ? 2 : 1, ActiveBookshelf.profilePath);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_NEW_PICTURE_SIZE);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// The frames' pictures scaled to the common side and drawn one after the other on black.
static int JoinFrames(HWND owner, AlbumRecord* album, const std::vector<int>& frames)
{
    JoinRequest request = { 256, 256 };
    if (DialogBoxParamA(ProgramState.Instance, IDD_JOIN_PICTURES, owner, JoinPicturesDlgProc,
                        (LPARAM)&request) != 1)
        return 1;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int progress = BeginProgress(owner, (int)frames.size(), 1) != 0;
    std::vector<void*> scaled;
    std::vector<SIZE> sizes;
    for (size_t k = 0; k < frames.size(); k++) {
        // Stopping does not discard the work: the pictures scaled so far are still joined.
        if (progress && IsProgressAborted())
            break;
        void* picture = BuildItemPictureDib(owner, album, frames[k], 0, nullptr, nullptr, 1);
        SIZE size;
        if (picture && GetDibSize(picture, &size) && size.cx > 0 && size.cy > 0) {
            SIZE one = JoinedSize(&size, 1, request.width, request.height);
            void* fitted = GetModifyedDib(picture, one.cx, one.cy, 1, 1);
            if (!fitted) {
                FreePtr(&picture);
                break; // what was gathered so far is still joined
            }
            // Both lists grow together, so sizes[k] always belongs to scaled[k]; a frame without a
            // usable picture enters neither.
            scaled.push_back(fitted);
            sizes.push_back(one);
        }
        FreePtr(&picture);
        if (progress)
            StepProgress((int)k + 1);
    }
    // The pieces already have the common side, so they are not rounded again: 341 x 256 at height
    // 256 stays 341 wide, and the total is the exact sum of the pieces.
    SIZE total = JoinedSize(sizes.data(), (int)sizes.size(), request.width, request.height);
    void* output = total.cx > 0 && total.cy > 0 ? CreateDib(total.cx, total.cy, 24, 0) : nullptr;
    int at = 0;
    for (size_t k = 0; k < scaled.size() && output; k++) {
        // The pieces lie edge to edge. With widths 341 and 128 the first covers 0 to 341 and the
        // second 341 to 469.
        RECT place = request.height > 0 ? RECT{ at, 0, at + sizes[k].cx, sizes[k].cy }
                                        : RECT{ 0, at, sizes[k].cx, at + sizes[k].cy };
        at += request.height > 0 ? sizes[k].cx : sizes[k].cy;
        if (!DibSyn(&output, &place, scaled[k], 100, (COLORREF)-1))
            break;
    }
    // Runs over the whole list, so pieces left undrawn after a break are freed as well.
    for (void*& p : scaled)
        FreePtr(&p);
    if (progress)
        EndProgress();
    SetCursor(old);
    if (!output) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    int ok = AddTemporaryPicture(owner, album, output, -1);
    FreePtr(&output);
    return ok;
}

// The frame the command was given for joins in even if it is not selected. The order is that of
// the frames, not of the selecting: item 4 with 1 and 6 selected gives 1, 4, 6.
int JoinSelectedPictures(HWND owner, AlbumRecord* album, int item)
{
    if (!album || !album->items)
        return 0;
    std::vector<int> frames;
    for (int i = 0; i < album->frameCount; i++)
        if (IsItemFilled(album, i) && (i == item || IsItemSelected(album, i)))
            frames.push_back(i);
    return frames.empty() ? 0 : JoinFrames(owner, album, frames);
}

// The unnamed parameter keeps the signature the same as that of JoinSelectedPictures; the item
// plays no part here.
int JoinAllPictures(HWND owner, AlbumRecord* album, int)
{
    if (!album || !album->items)
        return 0;
    std::vector<int> frames;
    for (int i = 0; i < album->frameCount; i++)
        if (IsItemFilled(album, i))
            frames.push_back(i);
    return frames.empty() ? 0 : JoinFrames(owner, album, frames);
}
