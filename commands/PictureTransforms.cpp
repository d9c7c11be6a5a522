// Turning, mirroring and resizing the pictures of album frames, written back through the safe save,
// and a frame's picture as the wallpaper.
#include "PictureTransforms.h"
#include "TimerIds.h"
#include "PictureTransformsIds.h"
#include "PictureEditing.h"
#include "PictureSaving.h"
#include "AutoCorrection.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "Bookshelf.h"
#include "Explorer.h"
#include "FileKinds.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "Progress.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

// Changes the pictures of album frames by one pattern: check that the frame is usable, build its
// picture as a DIB, make a changed copy, and save that over the frame's file. The single commands
// do this once, while the batches collect frame numbers first and repeat it under a progress
// display that can be aborted. The resize batch gets its box from a dialog, which returns the size
// through the caller's array and the aspect choice through the shelf profile. DIBs belong to the
// function that obtained them and are freed there.
enum { RESIZE_QUESTION_PIXELS = 12582911, RESIZE_DELAY_MS = 1000 };

int IsTransformableFrame(AlbumRecord* album, int frame)
{
    if (!album || !album->items || frame < 0 || frame >= album->frameCount || !IsItemFilled(album, frame))
        return 0;
    const AlbumItemRecord* record = &album->items[frame];
    if (!GetItemPictureKind(album, frame) || GetFrameFlag(record, FRAME_FLAG_ANIMATION) || record->mediumId)
        return 0;
    char path[MAX_PATH];
    // The page count needs the path that the first call fills in, so the order matters. A count of
    // 0 passes as well as 1.
    return GetItemPicturePath(album, frame, path) && GetTotalPageNum(path) <= 1;
}

int BaseTransformCommand(int command)
{
    // The mapping relies on five consecutive ids in each group, in the same order. For example,
    // IDM_ROTATE_ALL_90 + 2 becomes IDM_ROTATE_90 + 2.
    if (command >= IDM_ROTATE_90 && command <= IDM_MIRROR_HORIZONTAL)
        return command;
    if (command >= IDM_ROTATE_ALL_90 && command <= IDM_ROTATE_ALL_90 + 4)
        return IDM_ROTATE_90 + (command - IDM_ROTATE_ALL_90);
    if (command >= IDM_ROTATE_SELECTED_90 && command <= IDM_ROTATE_SELECTED_90 + 4)
        return IDM_ROTATE_90 + (command - IDM_ROTATE_SELECTED_90);
    return 0;
}

int RotateOrMirrorPicture(HWND owner, AlbumRecord* album, int frame, int command)
{
    int base = BaseTransformCommand(command);
    if (!base || !IsTransformableFrame(album, frame))
        return 0;
    char path[MAX_PATH];
    GetItemPicturePath(album, frame, path);
    COLORREF colour;
    void* picture = BuildItemPictureDib(owner, album, frame, 0, nullptr, &colour, 1);
    if (!picture)
        return 0;
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* turned = TransformPictureForCommand(picture, base);
    SetCursor(cursor);
    // The source picture is released before the save, so two full-size pictures are not held
    // longer than the transformation needs.
    FreePtr(&picture);
    if (!turned)
        return 0;
    int slot = GetAlbumNumber(album);
    int result;
    // An id that maps to itself is a single-picture command and asks how to save. The other two
    // groups were translated, differ from base, and save at once.
    if (command == base)
        result = AskAndSaveEditedPicture(owner, path, turned, IsImage(path), slot, nullptr);
    else
        result = SaveEditedPicture(owner, path, turned, IsImage(path), slot, nullptr);
    FreePtr(&turned);
    return result;
}

int ResizeBatchTarget(int width, int height, int boxWidth, int boxHeight, int keepAspect, SIZE* target)
{
    // With the aspect kept, the fitted rectangle gives the size; without it a 1000 x 1000 picture
    // and an 800 x 600 box give exactly 800 x 600.
    if (keepAspect) {
        RECT r = { 0, 0, width, height };
        if (!GetJustifyedRect(&r, boxWidth, boxHeight, 1))
            return 0;
        target->cx = r.right - r.left;
        target->cy = r.bottom - r.top;
    } else {
        target->cx = boxWidth;
        target->cy = boxHeight;
    }
    // One differing side is enough to resize. An equal size returns 0, which lets the batch leave
    // that file unwritten.
    return target->cx != width || target->cy != height;
}

int ResizeBoxNeedsQuestion(int width, int height)
{
    // The product is taken in 64 bits, since 50000 x 50000 would overflow an int. 4096 x 3072 is
    // 12582912 and asks, while 4096 x 3071 stays below the limit.
    return (long long)width * height > RESIZE_QUESTION_PIXELS;
}

int ReadKeepAspect(void)
{
    return GetPrivateProfileIntA("common", "RetBR", 1, ActiveBookshelf.profilePath) != 0;
}

void WriteKeepAspect(int keep)
{
    WriteProfileInt("common", "RetBR", keep ? 1 : 0, ActiveBookshelf.profilePath);
}

// The state of one open resize dialog. timerPending is 0 at rest, 1 while an edit waits for its
// check, and -1 while the code itself fills the edits, so that their EN_CHANGE starts no timer.
// accepted holds the last pair that passed the check.
struct ResizeDialogState {
    int* size; // width, height in and out
    int accepted[2];
    int timerPending;
};

// The edits' values checked once they rest: a box too big for comfort asks first.
static void CheckResizeValues(HWND dialog, ResizeDialogState* s)
{
    // A window timer repeats, so it is stopped before the question opens; otherwise it could fire
    // again while the question waits.
    KillTimer(dialog, TIMER_RESIZE_QUESTION);
    s->timerPending = 0;
    int width = (int)GetDlgItemInt(dialog, IDC_RESIZE_WIDTH, nullptr, FALSE);
    int height = (int)GetDlgItemInt(dialog, IDC_RESIZE_HEIGHT, nullptr, FALSE);
    if (ResizeBoxNeedsQuestion(width, height) && !ConfirmOperation(dialog, IDS_RESIZE_TAKES_LONG)) {
        // A refused size falls back to the last accepted pair, which then goes back into the
        // edits.
        width = s->accepted[0];
        height = s->accepted[1];
    }
    // An empty or unreadable edit gives 0 and is raised to 1.
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    s->accepted[0] = width;
    s->accepted[1] = height;
    s->timerPending = -1; // the edits are set below: no new check for that
    SetDlgItemInt(dialog, IDC_RESIZE_WIDTH, (UINT)width, FALSE);
    SetDlgItemInt(dialog, IDC_RESIZE_HEIGHT, (UINT)height, FALSE);
    s->timerPending = 0;
}

INT_PTR CALLBACK ResizeBatchDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    ResizeDialogState* s = (ResizeDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        // lp is the caller's array of width and height. It is read here and written on OK, so it
        // must outlive the dialog. The state itself is freed in WM_DESTROY.
        s = new ResizeDialogState{ (int*)lp, {}, 0 };
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
        s->accepted[0] = s->size[0] < 1 ? 1 : s->size[0];
        s->accepted[1] = s->size[1] < 1 ? 1 : s->size[1];
        s->timerPending = -1;
        SetDlgItemInt(dialog, IDC_RESIZE_WIDTH, (UINT)s->accepted[0], FALSE);
        SetDlgItemInt(dialog, IDC_RESIZE_HEIGHT, (UINT)s->accepted[1], FALSE);
        s->timerPending = 0;
        CheckDlgButton(dialog, IDC_RESIZE_KEEP_ASPECT, ReadKeepAspect() ? BST_CHECKED : BST_UNCHECKED);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    case WM_TIMER: CheckResizeValues(dialog, s); return TRUE;
    case WM_COMMAND:
        if ((LOWORD(wp) == IDC_RESIZE_WIDTH || LOWORD(wp) == IDC_RESIZE_HEIGHT) && HIWORD(wp) == EN_CHANGE) {
            if (s->timerPending >= 0) {
                // Setting a timer with the same id restarts it, so the check runs one second after
                // the last keystroke and not in the middle of typing a number.
                SetTimer(dialog, TIMER_RESIZE_QUESTION, RESIZE_DELAY_MS, nullptr);
                s->timerPending = 1;
            }
            return TRUE;
        }
        if (LOWORD(wp) == IDOK) {
            // OK can come before the timer has fired. The check then runs now, as accepted would
            // otherwise still hold the values from before the last edit.
            if (s->timerPending == 1)
                CheckResizeValues(dialog, s);
            s->size[0] = s->accepted[0];
            s->size[1] = s->accepted[1];
            WriteKeepAspect(IsDlgButtonChecked(dialog, IDC_RESIZE_KEEP_ASPECT) == BST_CHECKED);
            EndDialog(dialog, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            KillTimer(dialog, TIMER_RESIZE_QUESTION);
            EndDialog(dialog, 0);
            return TRUE;
        }
        break;
    // Closing the window takes the same way out as Cancel, so the caller's array stays untouched.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_RESIZE_QUESTION);
        delete s;
        SetWindowLongPtrA(dialog, DWLP_USER, 0);
        // Balances the BeginModalState of WM_INITDIALOG, whichever button ended the dialog.
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

static int FirstUsableFrame(AlbumRecord* album)
{
    for (int i = 0; i < album->frameCount; i++)
        if (IsTransformableFrame(album, i))
            return i;
    return -1;
}

// The frames of a batch: all, or the selection with the focus frame (a new block, the caller's).
static int* BatchFrames(AlbumRecord* album, int frame, int all, int* count)
{
    // The block has room for the whole album, since the selection is counted while it is filled.
    // An album without frames still asks for one entry, not zero bytes.
    int* frames = (int*)AllocPtr(sizeof(int) * (album->frameCount > 0 ? album->frameCount : 1));
    *count = 0;
    if (frames)
        for (int i = 0; i < album->frameCount; i++)
            if (all || i == frame || IsItemSelected(album, i))
                frames[(*count)++] = i;
    return frames;
}

int ResizePicturesBatch(HWND owner, AlbumRecord* album, int frame, int all)
{
    if (!album)
        return 0;
    // The start frame supplies the sizes the dialog opens with. For the whole album it is the
    // first usable one, and -1 leads to the error message.
    int start = all ? FirstUsableFrame(album) : frame;
    char path[MAX_PATH];
    SIZE size = {};
    if (start < 0 || !GetItemPicturePath(album, start, path) || !GetImageSize(path, &size)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 1;
    }
    int box[2] = { (int)size.cx, (int)size.cy };
    if (DialogBoxParamA(ProgramState.Instance, "SIZEBATSETUPDIALOG", owner, ResizeBatchDlgProc,
                        (LPARAM)box) != 1 ||
        box[0] <= 0 || box[1] <= 0)
        return 1;
    // The dialog's OK has just written the check box to the profile, so this reads the user's
    // choice.
    int keep = ReadKeepAspect();
    int count = 0;
    int* frames = BatchFrames(album, frame, all, &count);
    if (!frames)
        return 1;
    BeginProgress(owner, count, 1);
    for (int n = 0; n < count && !IsProgressAborted(); n++) {
        StepProgress(n);
        int i = frames[n];
        // BatchFrames does not test whether a frame is usable, so empty, animated or multi-page
        // ones are passed over here.
        if (!IsTransformableFrame(album, i) || !GetItemPicturePath(album, i, path))
            continue;
        COLORREF colour;
        void* picture = BuildItemPictureDib(owner, album, i, 0, nullptr, &colour, 1);
        SIZE own = {}, target;
        if (!picture || !GetDibSize(picture, &own) ||
            !ResizeBatchTarget(own.cx, own.cy, box[0], box[1], keep, &target)) {
            // A picture that could not be built or measured, or that already has its target size,
            // is dropped without a save.
            FreePtr(&picture);
            continue;
        }
        void* resized = GetModifyedDib(picture, target.cx, target.cy, 1, 1);
        FreePtr(&picture);
        if (!resized)
            break; // no memory for this one: what was done stays saved
        SaveEditedPicture(owner, path, resized, IsImage(path), GetAlbumNumber(album), nullptr);
        FreePtr(&resized);
    }
    EndProgress();
    FreePtr(&frames);
    return 1;
}

int AutoCorrectPictures(HWND owner, AlbumRecord* album, int frame, int all)
{
    if (!album)
        return 0;
    int start = all ? FirstUsableFrame(album) : frame;
    char path[MAX_PATH];
    if (start < 0 || !GetItemPicturePath(album, start, path)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 1;
    }
    int count = 0;
    int* frames = BatchFrames(album, frame, all, &count);
    if (!frames)
        return 1;
    BeginProgress(owner, count, 1);
    for (int n = 0; n < count && !IsProgressAborted(); n++) {
        StepProgress(n);
        int i = frames[n];
        if (!IsTransformableFrame(album, i) || !GetItemPicturePath(album, i, path))
            continue;
        // The correction gets the file's path and not a built DIB, so it works from the stored
        // picture.
        void* corrected = AutoCorrectPicture(owner, path, 1);
        if (!corrected)
            continue; // refused, cancelled or not correctable: the next one
        SaveEditedPicture(owner, path, corrected, IsImage(path), GetAlbumNumber(album), nullptr);
        FreePtr(&corrected);
    }
    EndProgress();
    FreePtr(&frames);
    return 1;
}

int SavePictureAs(HWND owner, AlbumRecord* album, int frame)
{
    char path[MAX_PATH];
    if (!album || !IsItemFilled(album, frame) || !GetItemPicturePath(album, frame, path))
        return 0;
    void* picture = BuildItemPictureDib(owner, album, frame, 0, nullptr, nullptr, 1);
    if (!picture)
        return 0;
    // The result of the save is not passed on: the 1 below says that there was a picture to save,
    // not that a file was written.
    SavePictureAsFormat(owner, picture, path, nullptr, 1);
    FreePtr(&picture);
    return 1;
}

int SetPictureAsWallpaper(HWND owner, AlbumRecord* album, int frame)
{
    char path[MAX_PATH];
    // With an album the frame has to be filled. Without one, frame is an index into the explorer's
    // folder and path is filled here for the loading below.
    if (album ? !IsItemFilled(album, frame)
              : !IsExplorerShowingFolder() || !GetExplorerPicturePath(path, frame) || CheckFileExistence(path) != 1)
        return 0;
    if (!ConfirmOperation(owner, IDS_SET_AS_WALLPAPER))
        return 0;
    COLORREF colour;
    void* picture = album ? BuildItemPictureDib(owner, album, frame, 0, nullptr, &colour, 1)
                          : LoadPictureDib(path, 0, nullptr);
    int set = SetDibAsWallpaper(owner, picture, nullptr);
    FreePtr(&picture);
    return set;
}
