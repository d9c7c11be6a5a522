// The album window's WM_COMMAND: one table from command id to the function that carries it out.
// Ids are the menu, key and button ids; a command's menu text is the string of the same id.
#include "AlbumCommandTable.h"
#include "AlbumCommandHost.h"
#include "AlbumStatistics.h"
#include "AlbumMaintenance.h"
#include "Commands.h"
#include "DesignDialog.h"
#include "FrameCommands.h"
#include "FrameCommandIds.h"
#include "AlbumCommandTargets.h"
#include "FrameSettingsDialog.h"
#include "LinkItems.h"
#include "AlbumRecord.h"
#include "AlbumBookmarks.h"
#include "AlbumBookmarkWindows.h"
#include "AlbumDataMoves.h"
#include "AlbumFolder.h"
#include "AlbumFrameEdit.h"
#include "AlbumItemMoves.h"
#include "AlbumItemPicture.h"
#include "AlbumItemPlayers.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumSelection.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumTitleButtons.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AlbumWorkers.h"
#include "AlbumZoom.h"
#include "AlbumCreation.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "FileKinds.h"
#include "HelpCommands.h"
#include "ImageWindow.h"
#include "LayoutLibrary.h"
#include "Menus.h"
#include "MessageBoxes.h"
#include "PicturesHost.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "SoundEffects.h"
#include "SpreadOperations.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>

// Turns a command id into work on an album. RunAlbumCommand offers the id to ForwardImageCommand,
// then to the help commands, then looks it up in kAlbumCommands; PassConditions checks the row's
// flags and the row's small function runs. What that function returns decides whether the command
// enters the recent list and whether the window is repainted. The functions mostly act on
// focusItem, which PassConditions first moves to commandItem for rows with ACMD_ITEM.
// InstallAlbumCommandHost hands the entry points to the rest of the program.
static int Focus(AlbumRecord* album)
{
    return album->focusItem;
}

// ---- the window itself

static int PostClose(HWND window, AlbumRecord*, int)
{
    // Posted, not sent, so the window closes after RunAlbumCommand has finished with the window
    // and the album.
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 1;
}
static int Minimise(HWND window, AlbumRecord*, int)
{
    ShowWindow(window, SW_MINIMIZE);
    return 1;
}
static int ToggleLayoutLock(HWND window, AlbumRecord* album, int)
{
    // The question depends on the present state: a locked album is asked about unlocking, an
    // unlocked one about locking.
    if (!ConfirmOperation(window, album->layoutLock ? IDS_LAYOUT_LOCK_OFF : IDS_LAYOUT_LOCK_ON))
        return 0;
    SuspendAlbumAnimation();
    album->layoutLock = !album->layoutLock;
    ResumeAlbumAnimation();
    RedrawAlbumTitleButtons(album);
    SetFocus(window);
    return 1;
}
// Picks the step by the distance of id from IDM_CTRL_DOWN, so the four ids must be consecutive and
// in the order of the array. From zoom 100 the first id asks for 90 and the last for 101.
static int Zoom(HWND, AlbumRecord* album, int id)
{
    static const int steps[] = { -10, -1, +10, +1 }; // IDM_CTRL_DOWN .. IDM_SHIFT_UP
    SetAlbumZoom(album, album->zoom + steps[id - IDM_CTRL_DOWN]);
    return 1;
}
static int Nudge(HWND, AlbumRecord* album, int id)
{
    int f = Focus(album);
    // The focus item is an index into items, which can be null; both are tested before the frame
    // is touched.
    if (!album->items || f < 0 || f >= album->frameCount)
        return 0;
    switch (id) {
    case IDM_NUDGE_FRAME_RIGHT: NudgeItemFrame(album, f, 1, 0); break;
    case IDM_NUDGE_FRAME_LEFT: NudgeItemFrame(album, f, -1, 0); break;
    case IDM_NUDGE_FRAME_DOWN: NudgeItemFrame(album, f, 0, 1); break;
    // The table sends four ids here, so what is left is IDM_NUDGE_FRAME_UP.
    default: NudgeItemFrame(album, f, 0, -1); break;
    }
    return 1;
}
// Moves all four edges by one, so the frame keeps its centre and its width and height change by
// two. Left 10 and right 20 become 9 and 21, and the width goes from 10 to 12.
static int GrowOrShrink(HWND, AlbumRecord* album, int id)
{
    int f = Focus(album);
    if (!album->items || f < 0 || f >= album->frameCount)
        return 0;
    Srect& r = album->items[f].frameSpec.frame;
    int d = id == IDM_GROW_FRAME ? 1 : -1;
    // Shrinking takes two off each dimension: a width of 3 becomes 1, but 2 would become 0, so it
    // is refused.
    if (d < 0 && (r.right - r.left <= 2 || r.bottom - r.top <= 2))
        return 0;
    SuspendAlbumAnimation();
    r.left = (int16_t)(r.left - d);
    r.top = (int16_t)(r.top - d);
    r.right = (int16_t)(r.right + d);
    r.bottom = (int16_t)(r.bottom + d);
    ResumeAlbumAnimation();
    // The cached spread bitmaps show the old frame, so they are dropped before the spread is laid
    // out again.
    FreeSpreadBitmapCache(album);
    LayoutCurrentSpread(album);
    return 1;
}
// For commands the bookshelf carries out: the album window is asked to close, then the same id is
// posted to the bookshelf window if there is one.
static int PostToShelf(HWND window, AlbumRecord*, int id)
{
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (ProgramState.BookshelfWindow)
        PostMessageA(ProgramState.BookshelfWindow, WM_COMMAND, (WPARAM)id, 0);
    return 1;
}
static int SwitchToTreeView(HWND, AlbumRecord*, int)
{
    // The mode is set before the bookshelf that is already active is switched to again, so the
    // switch runs with the new mode.
    ProgramState.ExplorerMode = 1;
    return SwitchBookshelf(ActiveBookshelf.active);
}
static int Bookmarks(HWND window, AlbumRecord*, int id)
{
    RunBookmarkCommand(window, id); // enters itself in the recent commands
    return 1;
}
static int DiscardBookmarks(HWND window, AlbumRecord* album, int)
{
    ClearBookmarks(window, album);
    return 1;
}

// ---- the album

static int AlbumSettings(HWND window, AlbumRecord* album, int)
{
    return EditAlbumSettings(window, album);
}
static int CardView(HWND window, AlbumRecord* album, int)
{
    return StartImageList(window, album);
}
static int FindText(HWND window, AlbumRecord* album, int)
{
    return SearchText(window, album);
}
static int CopyAlbum(HWND window, AlbumRecord* album, int)
{
    return CopyAlbumsToClipboard(window, album);
}
static int AddFiles(HWND window, AlbumRecord* album, int)
{
    return AddFilesToAlbum(window, album, Focus(album));
}
static int AddFolder(HWND window, AlbumRecord* album, int id)
{
    return AddFolderOrDriveToAlbum(window, album, Focus(album), id);
}
static int AddFromCard(HWND window, AlbumRecord* album, int)
{
    return ImportFromMemoryCard(window, album, Focus(album));
}
static int PasteFromClipboard(HWND window, AlbumRecord* album, int id)
{
    return PasteFromClipboardCommand(window, album, Focus(album), id);
}
static int FromTwain(HWND window, AlbumRecord* album, int)
{
    return AcquireFromTwain(window, album, Focus(album));
}
// Chooses the warning for a deletion. A link folder comes first, so the DelLnkOrg option affects
// the wording only for albums without one.
static int DeletionText(const AlbumRecord* album)
{
    return album->linkFolder[0]       ? IDS_DELETE_PICTURE_LINK_FOLDER
           : ProgramOptions.DelLnkOrg ? IDS_DELETE_PICTURE_AND_ORIGINAL
                                      : IDS_DELETE_PICTURE;
}
static int DeletePictures(HWND window, AlbumRecord* album, int)
{
    // The question is asked only when the focus item holds a picture; with an empty focus frame
    // the deletion goes ahead at once.
    if (IsItemFilled(album, Focus(album)) && !ConfirmOperationDN(window, DeletionText(album)))
        return 0;
    // The address is that of this function's own parameter, so a change made through it does not
    // reach the caller. RunAlbumCommand finds the album again by its number.
    return DeleteSelectedItems(window, &album);
}
static int CopyToClipboard(HWND window, AlbumRecord* album, int id)
{
    return CopyToClipboardCommand(window, album, Focus(album), id);
}
static int Wallpaper(HWND window, AlbumRecord* album, int)
{
    return SetPictureAsWallpaper(window, album, Focus(album));
}
static int PlainPicture(HWND window, AlbumRecord* album, int)
{
    return AddPlainPicture(window, album, Focus(album));
}
// Converts the focus picture to the format of the row matching id. One question is asked before
// any conversion: the recompress question when a JPEG or J2K picture is to be written in its own
// format again, else the row's confirm text. Only the recompress cases set askQuality.
static int ConvertPicture(HWND window, AlbumRecord* album, int id)
{
    struct Target {
        int id, kind, confirm;
    } static const targets[] = {
        { IDM_CONVERT_TO_JPEG, 8192, IDS_CONVERT_TO_JPEG_CONFIRM },
        { IDM_CONVERT_TO_GIF, 2, IDS_CONVERT_TO_GIF_CONFIRM },
        { IDM_CONVERT_TO_BMP, 6, IDS_CONVERT_TO_BMP_CONFIRM },
        { IDM_CONVERT_TO_PNG, 75, IDS_CONVERT_TO_PNG_CONFIRM },
        { IDM_CONVERT_TO_J2K, 164, IDS_CONVERT_TO_J2K_CONFIRM },
    };
    const Target* t = nullptr;
    for (const Target& c : targets)
        if (c.id == id)
            t = &c;
    char path[MAX_PATH];
    int f = Focus(album);
    // An id without a row, or an item without a picture path, ends here before the user is asked
    // anything.
    if (!t || !GetItemPicturePath(album, f, path))
        return 0;
    int format = IsImage(path);
    int askQuality = 0;
    // IDM_CONVERT_TO_JPEG on a picture that is already JFIF comes here; a bitmap given the same
    // command goes to the plain confirmation with askQuality 0.
    if (t->kind == 8192 && IsJfifFormat(format)) {
        if (!AskQuestion(window, IDS_RECOMPRESS_JPEG))
            return 0;
        askQuality = 1;
    } else if (t->kind == 164 && GetFileKind(path) == 164) {
        if (!AskQuestion(window, IDS_RECOMPRESS_J2K))
            return 0;
        askQuality = 1;
    } else if (!ConfirmOperation(window, t->confirm))
        return 0;
    return ConvertItemPictureFormat(window, album, f, t->kind, askQuality, 2, 0, -1);
}
static int SaveAs(HWND window, AlbumRecord* album, int)
{
    return SavePictureAs(window, album, Focus(album));
}
static int Capture(HWND window, AlbumRecord* album, int id)
{
    return CaptureWindowToAlbum(window, album, id);
}
static int ThumbnailFromFile(HWND window, AlbumRecord* album, int)
{
    return SetThumbnailFromFile(window, album, Focus(album));
}
static int PlaySound(HWND window, AlbumRecord* album, int)
{
    return PlayItemSound(window, album, Focus(album));
}
static int RecordSound(HWND window, AlbumRecord* album, int)
{
    RecordItemSound(window, album, Focus(album));
    return 1;
}
static int DeleteSound(HWND window, AlbumRecord* album, int)
{
    // Without a sound there is nothing to lose, so the question is skipped. DeleteText treats
    // memos in the same way.
    if (ItemHasSound(album, Focus(album)) && !ConfirmOperationDN(window, IDS_DELETE_SOUND_CONFIRM))
        return 0;
    return DeleteItemSound(window, album, Focus(album));
}
static int EditText(HWND window, AlbumRecord* album, int)
{
    return EditItemMemo(window, album, Focus(album));
}
static int DeleteText(HWND window, AlbumRecord* album, int)
{
    if (ItemHasMemo(album, Focus(album)) && !ConfirmOperationDN(window, IDS_DELETE_TEXT_CONFIRM))
        return 0;
    return DeleteItemText(window, album, Focus(album));
}
static int PageCount(HWND window, AlbumRecord* album, int)
{
    return AdjustPageCount(window, album);
}
static int Split(HWND window, AlbumRecord* album, int)
{
    return SplitAlbum(window, album);
}
static int Combine(HWND window, AlbumRecord* album, int)
{
    return CombineAlbums(window, album);
}
static int HideTextBox(HWND, AlbumRecord* album, int)
{
    int f = Focus(album);
    if (!album->items || f < 0 || f >= album->frameCount)
        return 0;
    Srect* box = &album->items[f].frameSpec.textBox;
    // A box with right below left or bottom below top is not toggled, yet the command still counts
    // as done.
    if (box->right >= box->left && box->bottom >= box->top)
        ToggleItemTextBox(box);
    return 1;
}
// True for a box with an edge beyond 1000 or with its right or bottom edge below 0. A negative
// left or top alone is accepted: left -5 with right 200 is in range, right -1 is not.
static int OutOfRange(const Srect* b)
{
    return b->left > 1000 || b->top > 1000 || b->right > 1000 || b->bottom > 1000 || b->right < 0 ||
           b->bottom < 0;
}
// Brings the text box back into range. An all-zero box gets the default position; an out-of-range
// box is toggled, and gets the default if that did not help. A box already in range is left alone.
static int ShowTextBox(HWND, AlbumRecord* album, int)
{
    int f = Focus(album);
    if (!album->items || f < 0 || f >= album->frameCount)
        return 0;
    AlbumItemRecord* record = &album->items[f];
    Srect* box = &record->frameSpec.textBox;
    if (!box->left && !box->top && !box->right && !box->bottom)
        SetDefaultItemTextBox(record);
    else if (OutOfRange(box)) {
        ToggleItemTextBox(box);
        // Tested again because toggling does not have to bring every box back into range.
        if (OutOfRange(box))
            SetDefaultItemTextBox(record);
    }
    return 1;
}
// Uses the program string as the printf format with the album title as its one argument, so the
// string may hold no conversion other than a single %s. A result over 1023 characters is cut to
// fit text.
static int ConfirmWithTitle(HWND window, const AlbumRecord* album, int textId)
{
    char format[512], text[1024];
    LoadProgramString(textId, format, sizeof(format));
    snprintf(text, sizeof(text), format, album->title);
    return ConfirmOperationTextDN(window, text);
}
static int ClearContents(HWND window, AlbumRecord* album, int)
{
    // Either the option or a link folder selects the wording that names the originals as well.
    int textId =
        ProgramOptions.DelLnkOrg || album->linkFolder[0] ? IDS_CLEAR_ALBUM_AND_ORIGINALS : IDS_CLEAR_ALBUM;
    if (!ConfirmWithTitle(window, album, textId))
        return 0;
    return ClearAlbumContents(window, album, 1) != 0;
}
static int DeleteThisAlbum(HWND window, AlbumRecord* album, int)
{
    ConfirmDeleteAlbum(window, album, 0);
    return 0; // not entered in the recent commands
}
static int LoadAlbumFile(HWND window, AlbumRecord* album, int)
{
    return LoadAlbumFileCommand(window, album);
}
static int SaveOrMailAlbumFile(HWND window, AlbumRecord* album, int id)
{
    // The count is tested first, so with no albums the mail function is not called and 0 keeps the
    // command out of the recent list.
    return AlbumTable.count > 0 && MailAlbumFile(window, album, id == IDM_MAIL_ALBUM_FILE);
}
static int SavePictures(HWND window, AlbumRecord* album, int id)
{
    return SavePicturesToFolder(window, album, id);
}
static int RemakeThumbnail(HWND window, AlbumRecord* album, int)
{
    return RefreshAlbumThumbnails(window, album, Focus(album));
}
static int ConvertAll(HWND window, AlbumRecord* album, int id)
{
    // The BMP command has no test of its own: 6 is what remains after the other four ids, the same
    // kind number ConvertPicture uses for it.
    int kind = id == IDM_CONVERT_ALL_TO_JPEG  ? 8192
               : id == IDM_CONVERT_ALL_TO_GIF ? 2
               : id == IDM_CONVERT_ALL_TO_PNG ? 75
               : id == IDM_CONVERT_ALL_TO_J2K ? 164
                                              : 6;
    return ConvertAlbumPictureFormat(window, album, kind, 1);
}
static int RemakeAllThumbnails(HWND window, AlbumRecord* album, int)
{
    // -1 takes the place of an item index and stands for the whole album; RemakeThumbnail passes
    // the focus item instead.
    return RefreshAlbumThumbnails(window, album, -1);
}
static int ProgramSettings(HWND window, AlbumRecord*, int)
{
    ShowSettingsDialog(window);
    // 0 keeps the command out of the recent list and skips the repaint, whatever happened in the
    // dialog.
    return 0;
}
static int Sort(HWND window, AlbumRecord* album, int id)
{
    return SortAlbumItems(window, album, id);
}
static int DesignSettings(HWND window, AlbumRecord*, int)
{
    ShowDesignDialog(window);
    return 0;
}
static int SpinePicture(HWND, AlbumRecord* album, int)
{
    album->shelfPictureFrame = Focus(album);
    // The shelf draws the album with this picture, so it is redrawn at once.
    RedrawBookshelf(-1, 1, nullptr);
    return 1;
}
static int CoverPicture(HWND, AlbumRecord* album, int)
{
    album->coverPictureFrame = Focus(album);
    // The cached covers were made with the former picture and would go on showing it.
    FreeAlbumCoverCaches(album);
    return 1;
}
static int InsertFrame(HWND window, AlbumRecord* album, int)
{
    // The table row has no ACMD_ITEM, so the focus is moved here. A commandItem of -1 means no
    // particular item and leaves the focus alone, but is still passed on as the insert position.
    if (album->commandItem != -1)
        album->focusItem = album->commandItem;
    if (!InsertEmptyFrame(window, album, album->commandItem))
        return 0;
    // Without the layout lock, the focus goes to the first item of the current spread after the
    // insertion; with the lock it stays where it was.
    if (!album->layoutLock)
        album->focusItem = GetSpreadFirstItem(album, album->spreadFirstItem);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}
static int DeleteFrame(HWND window, AlbumRecord* album, int)
{
    if (IsItemFilled(album, Focus(album)) && !ConfirmOperationDN(window, DeletionText(album)))
        return 0;
    return RemoveFrame(window, album, Focus(album));
}
static int SlideShow(HWND window, AlbumRecord* album, int id)
{
    // Entered before the show runs, so the entry does not depend on how the show ends. The row
    // carries no recent flag, and 0 is returned so that it is not entered twice.
    RecordRecentCommand(window, id);
    RunSlideShowCommand(window, album, id);
    return 0; // entered already
}
static int Print(HWND window, AlbumRecord* album, int id)
{
    // The row for IDM_SIMPLE_ALBUM_PRINT and IDM_PRINT_CATALOGUE gives modes 4 and 3;
    // IDM_ALBUM_PRINT gives 5.
    int mode = id == IDM_SIMPLE_ALBUM_PRINT ? 4 : id == IDM_PRINT_CATALOGUE ? 3 : 5;
    return HostRunPrintCentre(window, nullptr, album, mode);
}
static int Animation(HWND window, AlbumRecord* album, int)
{
    return MakeAnimation(window, album);
}
static int DataOut(HWND window, AlbumRecord* album, int)
{
    return MoveAlbumDataOut(window, album);
}
static int DataIn(HWND window, AlbumRecord* album, int)
{
    if (!ConfirmOperation(window, album->linkFolder[0] ? IDS_MOVE_DATA_IN_LINKED : IDS_MOVE_DATA_IN))
        return 0;
    return MoveAlbumDataIn(window, album, 1);
}

// The focus item in a picture window: the window's record (the newest of the table), or null.
static ImageWindowRecord* OpenInPictureWindow(HWND window, AlbumRecord* album)
{
    int before = ImageWindowTable.count;
    // Fails when the picture was not opened, when the table is empty, or when it has shrunk. An
    // unchanged count is accepted.
    if (!OpenItemPicture(window, album, Focus(album), 0, 1) || ImageWindowTable.count <= 0 ||
        ImageWindowTable.count < before)
        return nullptr;
    return &ImageWindowTable.records[ImageWindowTable.count - 1];
}
static int Trim(HWND window, AlbumRecord* album, int)
{
    ImageWindowRecord* record = OpenInPictureWindow(window, album);
    if (!record)
        return 0;
    // Stopped after the window has opened, so a failed opening leaves the thumbnail thread
    // running.
    StopAlbumThumbnailThread(album);
    return TrimImageWindowPicture(window, record, 1);
}
static int ScreenSaver(HWND window, AlbumRecord* album, int)
{
    return MakeScreenSaver(window, album);
}
static int RotateOne(HWND window, AlbumRecord* album, int id)
{
    return RotateOrMirrorPicture(window, album, Focus(album), id);
}
static int PlayAlbum(HWND window, AlbumRecord* album, int)
{
    return StartPlayAlbum(window, album);
}
static int StackPhoto(HWND window, AlbumRecord* album, int)
{
    return StartStackPhoto(window, album);
}
static int PictureWindowEffect(HWND window, AlbumRecord* album, int id)
{
    ImageWindowRecord* record = OpenInPictureWindow(window, album);
    // A null record ends the expression with 0, so nothing is entered as recent or repainted when
    // the window did not open.
    return record && ApplyImageEffect(window, record, id, 1);
}
static int RotateByAngle(HWND window, AlbumRecord* album, int id)
{
    ImageWindowRecord* record = OpenInPictureWindow(window, album);
    return record && RotateImageWindowPicture(window, record, id, 1);
}
static int SamePicture(HWND window, AlbumRecord* album, int)
{
    return SearchSamePicture(window, album);
}
static int BookEditor(HWND window, AlbumRecord* album, int)
{
    return RunBookEditorPlugin(window, album);
}
static int Deliver(HWND window, AlbumRecord* album, int)
{
    return SendAlbumToDeliveryService(window, album);
}
static int Resize(HWND window, AlbumRecord* album, int id)
{
    return ResizePicturesBatch(window, album, Focus(album), id == IDM_RESIZE_ALL);
}
static int DeleteAllSounds(HWND window, AlbumRecord* album, int)
{
    return ConfirmWithTitle(window, album, IDS_DELETE_ALL_SOUNDS_CONFIRM) &&
           DeleteAllItemSounds(window, album);
}
static int DeleteAllTexts(HWND window, AlbumRecord* album, int)
{
    return ConfirmWithTitle(window, album, IDS_DELETE_ALL_TEXTS_CONFIRM) && DeleteAllItemTexts(window, album);
}
static int MasterText(HWND window, AlbumRecord*, int)
{
    return EditMasterText(window);
}
static int CopyMaster(HWND window, AlbumRecord* album, int)
{
    return CopyMasterTextToItems(window, album);
}
static int AppendMaster(HWND window, AlbumRecord* album, int)
{
    return AppendMasterTextToItems(window, album);
}
// Turns or mirrors many pictures one after the other, calling for each the function that RotateOne
// uses for a single picture. It asks once before the loop, not for each picture.
static int RotateMany(HWND window, AlbumRecord* album, int id)
{
    if (!ConfirmOperation(window, IDS_EDIT_CANNOT_BE_UNDONE) || !album->items)
        return 0;
    // Depends on the ids for all pictures lying below the ids for the selected ones.
    int all = id <= IDM_MIRROR_ALL_HORIZONTAL;
    // The distance from the start of the group is carried over to the single-picture ids, so
    // IDM_ROTATE_ALL_90 + 2 becomes IDM_ROTATE_90 + 2. The three groups must keep the same order.
    int operation =
        all ? IDM_ROTATE_90 + (id - IDM_ROTATE_ALL_90) : IDM_ROTATE_90 + (id - IDM_ROTATE_SELECTED_90);
    int selected = HasMultiSelection(album);
    // selectionCount leaves out the focus item, hence the one added: with 3 further items
    // selected, 4 pictures are turned.
    int count = selected ? album->selectionCount + 1 : album->frameCount;
    StopAlbumThumbnailThread(album);
    BeginProgress(window, count, 1);
    // Aborting stops before the next picture; those already turned stay turned.
    for (int i = 0; i < count && !IsProgressAborted(); i++) {
        RotateOrMirrorPicture(window, album, selected ? GetSelectedItem(album, i) : i, operation);
        StepProgress(i + 1);
    }
    // The cover picture may be among those turned, so the cached covers are dropped.
    if (all)
        FreeAlbumCoverCaches(album);
    FlushMFbuf();
    InvalidateRect(window, nullptr, FALSE);
    EndProgress();
    return 1;
}
static int JoinSelected(HWND window, AlbumRecord* album, int)
{
    return JoinSelectedPictures(window, album, Focus(album));
}
static int JoinAll(HWND window, AlbumRecord* album, int)
{
    return JoinAllPictures(window, album, Focus(album));
}
static int Update(HWND window, AlbumRecord*, int)
{
    return RunUpdater(window);
}
static int ViewerSet(HWND, AlbumRecord* album, int id)
{
    // The album is made the shelf's current one first, since the call below is not given the album
    // itself.
    BookshelfViewState.currentAlbum = GetAlbumNumber(album);
    return CreateViewerSet(ProgramState.BookshelfWindow, id == IDM_EXPORT_VIEWER_PROGRAM, 0,
                           id == IDM_VIEWER_OUTPUT_CD, 0);
}
// Copies first and deletes afterwards, by the kind that was copied: 1 removes the selected items,
// 2 the current spread. A cancelled question or a failed copy gives 0, and nothing is deleted.
static int Cut(HWND window, AlbumRecord* album, int id)
{
    int result = CopyToClipboardCommand(window, album, Focus(album), id);
    if (result == 1)
        DeleteSelectedItems(window, &album);
    else if (result == 2)
        DeleteCurrentSpread(album, 1);
    return 0;
}
static int CopyOrPaste(HWND window, AlbumRecord* album, int id)
{
    // The row covers the ids from IDM_COPY to IDM_PASTE. The result is dropped and 0 returned, so
    // neither command enters the recent list.
    if (id == IDM_COPY)
        CopyToClipboardCommand(window, album, Focus(album), id);
    else
        PasteFromClipboardCommand(window, album, Focus(album), id);
    return 0;
}
static int Tidy(HWND window, AlbumRecord* album, int)
{
    return TidyAlbumPages(window, album);
}
static int HomePage(HWND window, AlbumRecord* album, int)
{
    return AlbumTable.count > 0 && RunHomePagePlugin(window, album);
}
static int LayoutToFollowing(HWND, AlbumRecord* album, int)
{
    return ApplySpreadLayoutToFollowing(album, 1);
}
static int InsertSpread(HWND, AlbumRecord* album, int)
{
    return InsertLayoutSpread(album, nullptr, 1);
}
static int SaveLayout(HWND, AlbumRecord* album, int)
{
    return SaveSpreadAsUserLayout(album);
}
static int DeleteSpread(HWND, AlbumRecord* album, int)
{
    return DeleteCurrentSpread(album, 1);
}
static int AddLink(HWND window, AlbumRecord* album, int)
{
    return AddUrlLinkItem(window, album, Focus(album));
}
static int NewLinkedPictures(HWND window, AlbumRecord* album, int)
{
    return AddNewPicturesFromLinkFolder(window, album);
}
static int AutoCorrectInWindow(HWND window, AlbumRecord* album, int)
{
    ImageWindowRecord* record = OpenInPictureWindow(window, album);
    if (!record)
        return 0;
    StopAlbumThumbnailThread(album);
    return AutoCorrectImageWindow(window, record, 1);
}
static int AutoCorrect(HWND window, AlbumRecord* album, int id)
{
    return AutoCorrectPictures(window, album, Focus(album), id == IDM_AUTO_CORRECT_ALL);
}
static int ClipArt(HWND window, AlbumRecord* album, int)
{
    return AddClipArt(window, album, -1, nullptr, 0);
}
static int EditLink(HWND window, AlbumRecord* album, int)
{
    EditUrlLinkItem(window, album, Focus(album));
    return 0;
}
static int Place(HWND window, AlbumRecord* album, int id)
{
    return PlaceItemFrame(window, album, Focus(album), id);
}
static int InfoToText(HWND window, AlbumRecord* album, int)
{
    return PutImageInfoIntoText(window, album, Focus(album));
}
static int AllInfoToTexts(HWND window, AlbumRecord* album, int)
{
    return PutImageInfoIntoAllTexts(window, album);
}
static int PrintPictures(HWND window, AlbumRecord* album, int id)
{
    // The row has no ACMD_ITEM, so the focus moves to the command's item here, but a multiple
    // selection keeps its focus item because that item belongs to the selection.
    if (!HasMultiSelection(album) && album->commandItem >= 0)
        album->focusItem = album->commandItem;
    // Postcards give 0, the picture info print 1 and the calendar 2; IDM_MAKE_GREETING_CARD falls
    // through to 100.
    int mode = id == IDM_PRINT_POSTCARDS      ? 0
               : id == IDM_PRINT_CALENDAR     ? 2
               : id == IDM_PRINT_PICTURE_INFO ? 1
                                              : 100;
    return PrintAlbumCommand(window, album, mode);
}
static int MailPictures(HWND window, AlbumRecord* album, int)
{
    return MailItemPictures(window, album, -1, nullptr, nullptr, 0);
}
static int EditingAddOn(HWND window, AlbumRecord* album, int)
{
    void* picture = EditItemWithModule(window, album, Focus(album));
    if (!picture)
        return 0;
    FreePtr(&picture); // saving the changed picture comes with the editing add-on's save dialog
    return 1;
}
static int OnlineHome(HWND window, AlbumRecord*, int)
{
    return OpenUrlFromUrlFile(window, "tovrol");
}
static int OnlineHelp(HWND window, AlbumRecord*, int id)
{
    OpenHelpPage(window, id == IDM_TOVREL_HOW_TO ? "tovrol.htm" : "leafmont.htm");
    return 1;
}
static int RegisterSelected(HWND window, AlbumRecord* album, int)
{
    // Several selected items go out together with the focus unchanged; otherwise the single item
    // the command was given for is mailed.
    if (HasMultiSelection(album))
        return MailPicturesToOnlineAlbum(window, album, nullptr, 0);
    if (album->commandItem >= 0)
        album->focusItem = album->commandItem;
    return MailItemPictures(window, album, Focus(album), nullptr, nullptr, 2);
}
static int RegisterAll(HWND window, AlbumRecord* album, int)
{
    return MailPicturesToOnlineAlbum(window, album, nullptr, 1);
}
static int FindFileName(HWND window, AlbumRecord* album, int)
{
    return SearchFileName(window, album);
}
static int AddressPrint(HWND window, AlbumRecord*, int)
{
    return HostRunPrintCentre(window, nullptr, nullptr, 6);
}
static int FrameSettings(HWND window, AlbumRecord* album, int)
{
    return ShowFrameSettings(window, album, Focus(album), 0);
}
static int Reorder(HWND window, AlbumRecord* album, int id)
{
    return ReorderFrame(window, album, Focus(album), id);
}
static int CoverWizard(HWND window, AlbumRecord* album, int)
{
    return RunCoverWizard(window, album);
}
static int AddControlButton(HWND window, AlbumRecord* album, int)
{
    return AddControlButtonItem(window, album, Focus(album));
}
static int EditControlButton(HWND window, AlbumRecord* album, int)
{
    EditControlButtonItem(window, album, Focus(album));
    return 0;
}
static int FreeText(HWND window, AlbumRecord* album, int)
{
    return AddFreeText(window, album);
}
static int FromMobile(HWND window, AlbumRecord* album, int)
{
    return ImportFromMobilePhone(window, album, Focus(album));
}
// Puts both paths in quotes, so that spaces in them do not split the arguments. A path that itself
// holds a quote would end its argument early and is refused, as is an empty program path. Returns
// 1 when the whole line fits.
int BuildToolCommandLine(const char* program, const char* picture, char* out, int size)
{
    if (!program[0] || strchr(program, '"') || strchr(picture, '"'))
        return 0;
    // snprintf returns the length the full text needs, so a cut line is noticed. The paths a.exe
    // and b.jpg give 15 characters, which need a size of at least 16.
    return snprintf(out, (size_t)size, "\"%s\" \"%s\"", program, picture) < size;
}
// The checksum of a file's bytes; 0 when it cannot be read.
static uint32_t FileCheckSum(const char* path)
{
    void* bytes = nullptr;
    if (!LoadFile(path, &bytes))
        return 0;
    uint32_t sum = CalcCheckSum(bytes, GetPtrLen(bytes));
    FreePtr(&bytes);
    return sum;
}
// Opens the focus picture in one of the user's own programs and waits for it to end. The number of
// the program is the distance of id from IDM_VIEWER_PROGRAM_FIRST, and it must lie below
// ViewerPrgCount.
static int OutsideTool(HWND window, AlbumRecord* album, int id)
{
    int n = id - IDM_VIEWER_PROGRAM_FIRST;
    char picture[MAX_PATH], command[3 * MAX_PATH];
    if (n < 0 || n >= ProgramOptions.ViewerPrgCount || !ProgramOptions.ViewerPrg ||
        !GetItemPicturePath(album, Focus(album), picture) ||
        !BuildToolCommandLine(ProgramOptions.ViewerPrg[n].path, picture, command, sizeof(command)))
        return 0;
    // Taken before the program starts, since the comparison afterwards is how a changed picture is
    // noticed.
    uint32_t before = FileCheckSum(picture);
    if (!RunProgramAndWait(window, command, 1))
        return 0;
    // Thumbnail and window are renewed only when the bytes differ, so merely viewing a picture
    // costs no rebuild.
    if (FileCheckSum(picture) != before) {
        RefreshAlbumThumbnails(window, album, Focus(album));
        InvalidateRect(window, nullptr, FALSE);
    }
    return 1;
}
static int MobileDestination(HWND window, AlbumRecord* album, int id)
{
    // The last argument is the id's distance from 21400: id 21405 passes 5.
    return MailItemPictures(window, album, Focus(album), nullptr, nullptr, id - 21400);
}
static int Plugin(HWND window, AlbumRecord* album, int id)
{
    return RunAlbumPluginCommand(window, album, id);
}

// Short forms of the flags for the rows below, to be joined with |. PassConditions reads those
// that allow or prepare a command; RunAlbumCommand reads the title-button, recent and repaint
// ones.
enum : unsigned {
    I = ACMD_ITEM,
    R = ACMD_RECENT,
    R1 = ACMD_RECENT_SINGLE,
    P = ACMD_REPAINT,
    V = ACMD_NOT_VIEWER,
    C = ACMD_CONFIRM,
    CD = ACMD_CONFIRM_DN,
    Q = ACMD_REALLY,
    T = ACMD_TITLE_BUTTON,
    S = ACMD_STOP_THUMBNAILS,
    F = ACMD_FILLED,
};

// Each row holds the first and last id it serves, the flags, the text of the question and the
// function. A range relies on consecutive ids, and its function gets the actual id to tell them
// apart. The text is used with C or CD and is 0 elsewhere. The first row containing an id wins, so
// a new range must not take in an id of a later row. Rows with CD and Q ask two questions, one
// after the other.
static const AlbumCommand kAlbumCommands[] = {
    { IDC_ALBUM_SETTINGS_BUTTON, IDC_ALBUM_SETTINGS_BUTTON, T | R, 0, AlbumSettings },
    { IDM_ALBUM_SETTINGS, IDM_ALBUM_INFORMATION, R, 0, AlbumSettings },
    { IDC_ALBUM_CLOSE_BUTTON, IDC_ALBUM_CLOSE_BUTTON, T, 0, PostClose },
    { IDM_CLOSE, IDM_CLOSE, 0, 0, PostClose },
    { SC_CLOSE, SC_CLOSE, 0, 0, PostClose },
    { IDC_ALBUM_MINIMIZE_BUTTON, IDC_ALBUM_MINIMIZE_BUTTON, T, 0, Minimise },
    { SC_MINIMIZE, SC_MINIMIZE, 0, 0, Minimise },
    { IDC_ALBUM_LOCK_BUTTON, IDC_ALBUM_LOCK_BUTTON, T, 0, ToggleLayoutLock },
    { IDC_ALBUM_CARDVIEW_BUTTON, IDC_ALBUM_CARDVIEW_BUTTON, T | R, 0, CardView },
    { IDM_KARUTA_VIEW, IDM_KARUTA_VIEW, R, 0, CardView },
    { IDM_FIND_TEXT, IDM_FIND_TEXT, R, 0, FindText },
    { IDM_COPY_ALBUM, IDM_COPY_ALBUM, R, 0, CopyAlbum },
    { IDM_ADD_FILES, IDM_ADD_FILES, I | R, 0, AddFiles },
    { IDM_ADD_FOLDER, IDM_ADD_FOLDER, I | R, 0, AddFolder },
    { IDM_ADD_FROM_DRIVE, IDM_ADD_FROM_DRIVE, I | R, 0, AddFolder },
    { IDM_ADD_FROM_CARD, IDM_ADD_FROM_CARD, I | R, 0, AddFromCard },
    { IDM_PASTE_PICTURE, IDM_PASTE_PICTURE, I | R, 0, PasteFromClipboard },
    { IDM_PASTE_SPREAD, IDM_PASTE_SPREAD, I | R, 0, PasteFromClipboard },
    { IDM_ADD_FROM_TWAIN, IDM_ADD_FROM_TWAIN, I | R, 0, FromTwain },
    { IDM_DELETE_PICTURE, IDM_DELETE_PICTURE, V | I | R1, 0, DeletePictures },
    { IDM_DELETE_PICTURE2, IDM_DELETE_PICTURE2, V | I | R1, 0, DeletePictures },
    { IDM_COPY_PICTURE, IDM_COPY_PICTURE, I | R, 0, CopyToClipboard },
    { IDM_COPY_SPREAD, IDM_COPY_SPREAD, I | R, 0, CopyToClipboard },
    { IDM_WALLPAPER, IDM_WALLPAPER, I | F | R, 0, Wallpaper },
    { IDM_ADD_PLAIN_PICTURE, IDM_ADD_PLAIN_PICTURE, I | R, 0, PlainPicture },
    { IDM_CONVERT_TO_JPEG, IDM_CONVERT_TO_GIF, I | F | R | P, 0, ConvertPicture },
    { IDM_CONVERT_TO_BMP, IDM_CONVERT_TO_BMP, I | F | R | P, 0, ConvertPicture },
    { IDM_CONVERT_TO_PNG, IDM_CONVERT_TO_PNG, I | F | R | P, 0, ConvertPicture },
    { IDM_CONVERT_TO_J2K, IDM_CONVERT_TO_J2K, I | F | R | P, 0, ConvertPicture },
    { IDM_SAVE_PICTURE_AS, IDM_SAVE_PICTURE_AS, I | F | R, 0, SaveAs },
    { IDM_CAPTURE_WINDOW, IDM_CAPTURE_WINDOW, R, 0, Capture },
    { IDM_CAPTURE_AS_THUMBNAIL, IDM_CAPTURE_AS_THUMBNAIL, C | R, IDS_CAPTURE_AS_THUMBNAIL_CONFIRM, Capture },
    { IDM_THUMBNAIL_FROM_FILE, IDM_THUMBNAIL_FROM_FILE, C | I | F | R, IDS_THUMBNAIL_FROM_FILE_CONFIRM,
      ThumbnailFromFile },
    { IDM_PLAY_SOUND, IDM_PLAY_SOUND, I | F | R, 0, PlaySound },
    { IDM_RECORD_SOUND, IDM_RECORD_SOUND, V | I | F | R, 0, RecordSound },
    { IDM_DELETE_SOUND, IDM_DELETE_SOUND, V | I | F | R, 0, DeleteSound },
    { IDM_EDIT_TEXT, IDM_EDIT_TEXT, I | F | R, 0, EditText },
    { IDM_DELETE_TEXT, IDM_DELETE_TEXT, V | I | F | R, 0, DeleteText },
    { IDM_ADJUST_PAGES_DIALOG, IDM_ADJUST_PAGES_DIALOG, R, 0, PageCount },
    { IDM_SPLIT_ALBUM, IDM_SPLIT_ALBUM, R, 0, Split },
    { IDM_JOIN_ALBUMS, IDM_JOIN_ALBUMS, R, 0, Combine },
    { IDM_HIDE_TEXTS, IDM_HIDE_TEXTS, I | R | P, 0, HideTextBox },
    { IDM_SHOW_TEXTS, IDM_SHOW_TEXTS, I | R | P, 0, ShowTextBox },
    { IDM_DELETE_ALL_CONTENTS, IDM_DELETE_ALL_CONTENTS, V | R, 0, ClearContents },
    { IDM_DELETE_ALBUM_CONTENTS, IDM_DELETE_ALBUM_CONTENTS, V | R, 0, ClearContents },
    { IDM_DELETE_ALBUM, IDM_DELETE_ALBUM, V, 0, DeleteThisAlbum },
    { IDM_LOAD_ALBUM_FILE, IDM_LOAD_ALBUM_FILE, V | R, 0, LoadAlbumFile },
    { IDM_SAVE_ALBUM_FILE, IDM_SAVE_ALBUM_FILE, V | R1, 0, SaveOrMailAlbumFile },
    { IDM_MAIL_ALBUM_FILE, IDM_MAIL_ALBUM_FILE, V | R1, 0, SaveOrMailAlbumFile },
    { IDM_SAVE_ALL_PICTURES, IDM_SAVE_SELECTED_PICTURES, R1, 0, SavePictures },
    { IDM_REMAKE_THUMBNAIL, IDM_REMAKE_THUMBNAIL, C | I | F | R | P, IDS_REMAKE_THUMBNAIL_CONFIRM,
      RemakeThumbnail },
    { IDM_CONVERT_ALL_TO_JPEG, IDM_CONVERT_ALL_TO_JPEG, V | C | R, 1816, ConvertAll },
    { IDM_CONVERT_ALL_TO_GIF, IDM_CONVERT_ALL_TO_GIF, V | C | R, 1819, ConvertAll },
    { IDM_CONVERT_ALL_TO_PNG, IDM_CONVERT_ALL_TO_PNG, V | C | R, 1814, ConvertAll },
    { IDM_CONVERT_ALL_TO_J2K, IDM_CONVERT_ALL_TO_J2K, V | C | R, 1808, ConvertAll },
    { IDM_CONVERT_ALL_TO_BMP, IDM_CONVERT_ALL_TO_BMP, V | C | R, 1821, ConvertAll },
    { IDM_REMAKE_ALL_THUMBNAILS, IDM_REMAKE_ALL_THUMBNAILS, V | R | P, 0, RemakeAllThumbnails },
    { IDM_PROGRAM_SETTINGS, IDM_PROGRAM_SETTINGS, V, 0, ProgramSettings },
    { IDM_SORT_NAME_DESCENDING, IDM_SORT_NAME_ASCENDING, V | CD | Q | R, 1824, Sort },
    { IDM_SORT_SIZE_DESCENDING, IDM_SORT_SIZE_ASCENDING, V | CD | Q | R, 1824, Sort },
    { IDM_SORT_FILE_TIME_DESCENDING, IDM_SORT_FILE_TIME_ASCENDING, V | CD | Q | R, 1824, Sort },
    { IDM_SORT_SHOT_TIME_DESCENDING, IDM_SORT_SHOT_TIME_ASCENDING, V | CD | Q | R, 1824, Sort },
    { IDM_DESIGN_SETTINGS, IDM_DESIGN_SETTINGS, V, 0, DesignSettings },
    { IDM_SET_SPINE_THUMBNAIL, IDM_SET_SPINE_THUMBNAIL, V | I | F | R, 0, SpinePicture },
    { IDM_SET_COVER_PICTURE, IDM_SET_COVER_PICTURE, V | I | F | R | P, 0, CoverPicture },
    { IDM_INSERT_FRAME, IDM_INSERT_FRAME, V | R, 0, InsertFrame },
    { IDM_DELETE_FRAME, IDM_DELETE_FRAME, V | I | R, 0, DeleteFrame },
    { IDM_SLIDESHOW, IDM_SLIDESHOW, 0, 0, SlideShow },
    { IDM_SLIDE_SHOW_OUTPUT_EXE, IDM_SLIDE_SHOW_OUTPUT_FILES, 0, 0, SlideShow },
    { IDM_SLIDE_SHOW_OUTPUT_CD, IDM_SLIDE_SHOW_OUTPUT_CD, 0, 0, SlideShow },
    { IDM_SIMPLE_ALBUM_PRINT, IDM_PRINT_CATALOGUE, R1, 0, Print },
    { IDM_ALBUM_PRINT, IDM_ALBUM_PRINT, R1, 0, Print },
    { IDM_MAKE_ANIMATION, IDM_MAKE_ANIMATION, R, 0, Animation },
    { IDM_MOVE_DATA_OUTSIDE, IDM_MOVE_DATA_OUTSIDE, V | C | R, 1832, DataOut },
    { IDM_MOVE_DATA_INSIDE, IDM_MOVE_DATA_INSIDE, V | R, 0, DataIn },
    { IDM_CROP, IDM_CROP, V | I | F | R | P, 0, Trim },
    { IDM_SWITCH_TO_TREE_VIEW, IDM_SWITCH_TO_TREE_VIEW, V, 0, SwitchToTreeView },
    { IDM_MAKE_SCREEN_SAVER, IDM_MAKE_SCREEN_SAVER, R1, 0, ScreenSaver },
    { IDM_ROTATE_90, IDM_MIRROR_HORIZONTAL, V | S | I | F | R | P, 0, RotateOne },
    { IDM_AUTO_PLAY_ALBUM, IDM_AUTO_PLAY_ALBUM, R, 0, PlayAlbum },
    { IDM_STACK_PHOTOS, IDM_STACK_PHOTOS, R, 0, StackPhoto },
    { IDM_ADD_BOOKMARK, IDM_ADD_BOOKMARK, 0, 0, Bookmarks },
    { IDM_DISCARD_BOOKMARKS, IDM_DISCARD_BOOKMARKS, CD | R, IDS_DISCARD_BOOKMARKS_CONFIRM, DiscardBookmarks },
    { IDM_RESIZE, IDM_CHANGE_COLOURS, V | I | F | R | P, 0, PictureWindowEffect },
    { IDM_ROTATE_BY_ANGLE, IDM_ROTATE_BY_ANGLE, V | I | F | R, 0, RotateByAngle },
    { IDM_FIND_SAME_PICTURES, IDM_FIND_SAME_PICTURES, R, 0, SamePicture },
    { IDM_ORDER_BOOK, IDM_ORDER_BOOK, R, 0, BookEditor },
    { IDM_SEND_ALBUM, IDM_SEND_ALBUM, R, 0, Deliver },
    { IDM_RESIZE2, IDM_RESIZE2, V | C | I | F | R | P, IDS_RESIZE_CONFIRM, Resize },
    { IDM_RESIZE_ALL, IDM_RESIZE_ALL, V | C | I | R | P, IDS_RESIZE_ALL_CONFIRM, Resize },
    { IDM_DELETE_ALL_SOUNDS, IDM_DELETE_ALL_SOUNDS, V | R, 0, DeleteAllSounds },
    { IDM_DELETE_ALL_TEXTS, IDM_DELETE_ALL_TEXTS, V | R, 0, DeleteAllTexts },
    { IDM_EDIT_MASTER_TEXT, IDM_EDIT_MASTER_TEXT, V | R, 0, MasterText },
    { IDM_COPY_MASTER_TEXT, IDM_COPY_MASTER_TEXT, V | R, 0, CopyMaster },
    { IDM_JOIN_MASTER_TEXT, IDM_JOIN_MASTER_TEXT, V | R, 0, AppendMaster },
    { IDM_ROTATE_ALL_90, IDM_MIRROR_ALL_HORIZONTAL, V | R, 0, RotateMany },
    { IDM_ROTATE_SELECTED_90, IDM_MIRROR_SELECTED_HORIZONTAL, V | R, 0, RotateMany },
    { IDM_JOIN_PICTURES, IDM_JOIN_PICTURES, I | R1, 0, JoinSelected },
    { IDM_JOIN_PICTURES2, IDM_JOIN_PICTURES2, I | R1, 0, JoinAll },
    { IDM_UPDATE_PROGRAM, IDM_UPDATE_PROGRAM, R, 0, Update },
    { IDM_EXPORT_VIEWER_PROGRAM, IDM_VIEWER_OUTPUT_FILES, V | R, 0, ViewerSet },
    { IDM_VIEWER_OUTPUT_CD, IDM_VIEWER_OUTPUT_CD, V | R, 0, ViewerSet },
    { IDM_WRITE_ALBUM_DATA_CD, IDM_WRITE_ALBUM_DATA_CD, R, 0, PostToShelf },
    { IDM_CUT, IDM_CUT, V, 0, Cut },
    { IDM_COPY, IDM_PASTE, 0, 0, CopyOrPaste },
    { IDM_CTRL_DOWN, IDM_SHIFT_UP, 0, 0, Zoom },
    { IDM_TIDY_ALBUM, IDM_TIDY_ALBUM, V | CD | Q | S | R | P, 1844, Tidy },
    { IDM_EXPORT_HOME_PAGE, IDM_EXPORT_HOME_PAGE, V | R, 0, HomePage },
    { IDM_APPLY_LAYOUT_TO_FOLLOWING, IDM_APPLY_LAYOUT_TO_FOLLOWING, V | R, 0, LayoutToFollowing },
    { IDM_INSERT_SPREAD, IDM_INSERT_SPREAD, V | R, 0, InsertSpread },
    { IDM_SAVE_PAGE_LAYOUT, IDM_SAVE_PAGE_LAYOUT, V | R, 0, SaveLayout },
    { IDM_DELETE_SPREAD, IDM_DELETE_SPREAD, V | R, 0, DeleteSpread },
    { IDM_ADD_INTERNET_LINK, IDM_ADD_INTERNET_LINK, V | I | R, 0, AddLink },
    { IDM_ADD_NEW_LINKED_PICTURES, IDM_ADD_NEW_LINKED_PICTURES, V | R, 0, NewLinkedPictures },
    { IDM_AUTO_CORRECT, IDM_AUTO_CORRECT, V | I | F | S | R | P, 0, AutoCorrectInWindow },
    { IDM_AUTO_CORRECT2, IDM_AUTO_CORRECT2, V | C | I | F | R, IDS_AUTO_CORRECT_CONFIRM, AutoCorrect },
    { IDM_AUTO_CORRECT_ALL, IDM_AUTO_CORRECT_ALL, V | C | I | R, IDS_AUTO_CORRECT_ALL_CONFIRM, AutoCorrect },
    { IDM_ADD_CLIP_ART, IDM_ADD_CLIP_ART, V | R, 0, ClipArt },
    { IDM_NUDGE_FRAME_RIGHT, IDM_NUDGE_FRAME_UP, V | P, 0, Nudge },
    { IDM_CHANGE_INTERNET_LINK, IDM_CHANGE_INTERNET_LINK, V, 0, EditLink },
    { IDM_MOVE_TOP_LEFT_CORNER, IDM_FIT_PAGE_WIDTH, V | I | R, 0, Place },
    { IDM_ENTER_POSITION_SIZE, IDM_FIT_SPREAD_WIDTH, V | I | R, 0, Place },
    { IDM_FIT_ORIGINAL_SIZE, IDM_FIT_ORIGINAL_SIZE, V | I | R, 0, Place },
    { IDM_FIT_SPREAD_OUTSIDE, IDM_FIT_RIGHT_PAGE, V | I | R, 0, Place },
    { IDM_GROW_FRAME, IDM_SHRINK_FRAME, V | P, 0, GrowOrShrink },
    { IDM_SHOW_INDEX_WINDOW, IDM_SHOW_INDEX_WINDOW, 0, 0, Bookmarks },
    { IDM_PICTURE_INFO_TO_TEXT, IDM_PICTURE_INFO_TO_TEXT, V | I | F | R, 0, InfoToText },
    { IDM_ALL_PICTURE_INFO_TO_TEXT, IDM_ALL_PICTURE_INFO_TO_TEXT, V | R, 0, AllInfoToTexts },
    { IDM_PRINT_POSTCARDS, IDM_PRINT_POSTCARDS, R, 0, PrintPictures },
    { IDM_PRINT_CALENDAR, IDM_PRINT_PICTURE_INFO, R, 0, PrintPictures },
    { IDM_MAKE_GREETING_CARD, IDM_MAKE_GREETING_CARD, R, 0, PrintPictures },
    { IDM_MAIL_PICTURE, IDM_MAIL_PICTURE, I | F | R, 0, MailPictures },
    { IDM_OPEN_EDIT_WINDOW, IDM_OPEN_EDIT_WINDOW, V | I | F | R, 0, EditingAddOn },
    { IDM_TOVREL_HOME_PAGE, IDM_TOVREL_HOME_PAGE, R, 0, OnlineHome },
    { IDM_TOVREL_HOW_TO, IDM_TOVREL_HOW_TO, R, 0, OnlineHelp },
    { IDM_ABOUT_ONLINE_SERVICE, IDM_ABOUT_ONLINE_SERVICE, R, 0, OnlineHelp },
    { IDM_TOVREL_REGISTER_SELECTED, IDM_TOVREL_REGISTER_SELECTED, R, 0, RegisterSelected },
    { IDM_TOVREL_REGISTER_ALL, IDM_TOVREL_REGISTER_ALL, R, 0, RegisterAll },
    { IDM_FIND_BY_FILE_NAME, IDM_FIND_BY_FILE_NAME, R, 0, FindFileName },
    { IDM_POSTCARD_ADDRESS_PRINT, IDM_POSTCARD_ADDRESS_PRINT, R, 0, AddressPrint },
    { IDM_FRAME_SETTINGS, IDM_FRAME_SETTINGS, V | I | R, 0, FrameSettings },
    { IDM_BRING_TO_FRONT, IDM_SEND_BACKWARD, V | I | R, 0, Reorder },
    { IDM_DUPLICATE_ALBUM, IDM_DUPLICATE_ALBUM, V | R, 0, PostToShelf },
    { IDM_EDIT_BOOK_COVER, IDM_EDIT_BOOK_COVER, V | R, 0, CoverWizard },
    { IDM_ADD_CONTROL_BUTTON, IDM_ADD_CONTROL_BUTTON, V | I | R, 0, AddControlButton },
    { IDM_CHANGE_CONTROL_BUTTON, IDM_CHANGE_CONTROL_BUTTON, V, 0, EditControlButton },
    { IDM_ADD_FREE_TEXT, IDM_ADD_FREE_TEXT, V | R, 0, FreeText },
    { IDM_ADD_FROM_MOBILE, IDM_ADD_FROM_MOBILE, V | I | R, 0, FromMobile },
    { IDM_VIEWER_PROGRAM_FIRST, IDM_VIEWER_PROGRAM_LAST, I | F | R, 0, OutsideTool },
    { IDM_MOBILE_DESTINATION_FIRST, IDM_MOBILE_DESTINATION_LAST, I | F | R, 0, MobileDestination },
    { IDM_PLUGIN_FIRST, IDM_PLUGIN_LAST, R, 0, Plugin },
};

// Gives out the static table itself, so the caller must not free it. The number of rows is written
// through count, which must not be null.
const AlbumCommand* GetAlbumCommands(int* count)
{
    *count = (int)(sizeof(kAlbumCommands) / sizeof(kAlbumCommands[0]));
    return kAlbumCommands;
}

// Searches the rows from the top with both ends included, so an id between IDM_ROTATE_90 and
// IDM_MIRROR_HORIZONTAL finds the one row with RotateOne. Null means the table does not know the
// id.
const AlbumCommand* FindAlbumCommand(int id)
{
    for (const AlbumCommand& c : kAlbumCommands)
        if (id >= c.first && id <= c.last)
            return &c;
    return nullptr;
}

// Checks and prepares a command in a fixed order: refusals that need no user, then the questions,
// then the focus, then the thumbnail thread. A refused question thus leaves the focus and the
// thread as they were.
static int PassConditions(HWND window, AlbumRecord* album, const AlbumCommand& c)
{
    if ((c.flags & ACMD_NOT_VIEWER) && ProgramState.ViewerMode)
        return 0;
    if ((c.flags & ACMD_HAS_ALBUMS) && AlbumTable.count <= 0)
        return 0;
    if ((c.flags & ACMD_CONFIRM) && !ConfirmOperation(window, c.confirmText))
        return 0;
    if ((c.flags & ACMD_CONFIRM_DN) && !ConfirmOperationDN(window, c.confirmText))
        return 0;
    // The second question comes only after the first was accepted.
    if ((c.flags & ACMD_REALLY) && !AskQuestionDN(window, IDS_REALLY_RUN))
        return 0;
    // Moves the focus to the item the command was given for. An index outside the album, such as
    // -1, keeps the present focus item.
    if ((c.flags & ACMD_ITEM) && album->commandItem >= 0 && album->commandItem < album->frameCount)
        album->focusItem = album->commandItem;
    // Has to follow the focus change, because it is the new focus item that must hold a picture.
    if ((c.flags & ACMD_FILLED) && (!album->items || !IsItemFilled(album, album->focusItem)))
        return 0;
    // Last of all, so the thread is stopped only for a command that is really going to run.
    if (c.flags & ACMD_STOP_THUMBNAILS)
        StopAlbumThumbnailThread(album);
    return 1;
}

// Returns 1 when the id was recognised, even if a condition or the user stopped it, and 0 when it
// is unknown here, so the caller can tell the two apart.
int RunAlbumCommand(HWND window, AlbumRecord* album, int id)
{
    // Asked before the table, so a forwarded id never reaches a row, even one whose range contains
    // it.
    if (ForwardImageCommand(album, window, id))
        return 1;
    if (RunHelpCommand(window, id, album))
        return 1;
    const AlbumCommand* c = FindAlbumCommand(id);
    if (!c)
        return 0;
    // Played before the conditions are checked, so the button is heard even when the command is
    // then refused.
    if (c->flags & ACMD_TITLE_BUTTON)
        PlaySoundEffect("pushbtn.wav");
    // The number is kept because the record pointer may no longer hold once the command has run.
    int number = GetAlbumNumber(album);
    if (!PassConditions(window, album, *c))
        return 1;
    int done = c->run(window, album, id);
    album = GetAlbumRecord(number); // a command may have moved the table
    // 0 from the function means failed, cancelled or already entered; in each case the recent list
    // and the repaint are skipped.
    if (done <= 0 || !album)
        return 1;
    // ACMD_RECENT enters the command in any case; ACMD_RECENT_SINGLE does so only when no multiple
    // selection exists after the command has run.
    if (c->flags & ACMD_RECENT)
        RecordRecentCommand(window, id);
    else if ((c->flags & ACMD_RECENT_SINGLE) && !HasMultiSelection(album))
        RecordRecentCommand(window, id);
    // The command may have closed the window, so the handle is tested before it is used.
    if ((c->flags & ACMD_REPAINT) && IsWindow(window))
        InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// ---- forwarded to a picture window or the print centre

int IsForwardedImageCommand(int id)
{
    // Three id ranges and three single ids; the ranges include both ends and rely on the numbering
    // of the ids.
    return id == IDM_ENTER_TEXT || id == IDM_CATALOG_PRINT2 || (id >= IDM_BRIGHTNESS && id <= IDM_GAMMA) ||
           (id >= IDM_BLUR_MEAN && id <= IDM_COLOUR_CORRECTION) ||
           (id >= IDM_SPHERE && id <= IDM_FORWARDED_LAST) || id == IDM_PRINT_CALENDAR2;
}

// Carries out the commands that work in a picture window or the print centre. Returns 0 when the
// id is not one of these or there is no album, which lets RunAlbumCommand go on to its other
// steps.
int ForwardImageCommand(AlbumRecord* album, HWND owner, int id)
{
    if (!album || !IsForwardedImageCommand(id))
        return 0;
    // The catalogue covers the whole album, so it needs neither a focus item nor a picture in it.
    if (id == IDM_CATALOG_PRINT2)
        HostPrintAlbumCatalog(owner, album);
    else {
        // These ids do not pass through PassConditions, so the focus change and the test for a
        // filled item are done here.
        if (album->commandItem >= 0 && album->commandItem < album->frameCount)
            album->focusItem = album->commandItem;
        // 1 although nothing was done: the id is known, and the search must not go on to the
        // table.
        if (!album->items || !IsItemFilled(album, album->focusItem))
            return 1;
        if (id == IDM_PRINT_CALENDAR2)
            PrintItemCalendar(owner, album, album->focusItem);
        else if (ImageWindowRecord* record = OpenInPictureWindow(owner, album)) {
            if (id == IDM_ENTER_TEXT)
                InputClipText(owner, record, 1);
            else
                ApplyImageEffect(owner, record, id, 1);
        }
    }
    // RunAlbumCommand returns straight after this function, before its own recent step, so the
    // entry is made here.
    RecordRecentCommand(owner, id);
    return 1;
}

// Fills in the function pointers through which other modules reach these commands, so it must run
// before one of them is called.
void InstallAlbumCommandHost(void)
{
    AlbumCommandHost.RunAlbumCommand = RunAlbumCommand;
    PicturesHost.RunControlButtonCommand = RunControlButtonCommand;
}
