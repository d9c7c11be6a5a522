// Clip art into an album, where the catalogue's choice becomes an item through the insertion job,
// or onto an image window's picture, where it is pasted on top until the edits are merged.
#include "ClipArtCatalogue.h"
#include "ClipArtIds.h"
#include "AlbumCommandTargets.h"
#include "AlbumFileInsert.h"
#include "AlbumItemFiles.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "CommandIds.h"
#include "FileKinds.h"
#include "ImageWindow.h"
#include "ProgramState.h"
#include "Common.h"

// entries of the action category
enum { CLIP_ART_HORIZONTAL = 0, CLIP_ART_VERTICAL = 1, CLIP_ART_FREE_TEXT = 2, CLIP_ART_DATE = 3 };
// A kind for AddClipArt that skips the catalogue and goes straight to the date dialog.
enum { CLIP_ART_MODE_DATE = 5 };

// Puts one file into the album through the same job that inserts lists of files, here with a list
// of one path. A filled frame is emptied first, so the clip art replaces its content; an item
// outside the frames, such as -1, has nothing to empty.
static int InsertClipArt(HWND owner, AlbumRecord* album, int item, const char* path)
{
    if (!album->items)
        return 0;
    if (item >= 0 && item < album->frameCount && IsItemFilled(album, item))
        DeleteItemFiles(owner, album, item, 0, 0);
    char* list = (char*)AllocPtr(INSERT_PATH_SIZE);
    if (!list)
        return 0;
    lstrcpynA(list, path, INSERT_PATH_SIZE);
    // The number is taken before the job and the record is looked up by it afterwards, so
    // restoring the lock does not rely on the album pointer still being valid once the job has
    // run.
    int number = GetAlbumNumber(album);
    int lock = album->layoutLock;
    // The layout lock is lifted only for the length of the job.
    album->layoutLock = 0;
    int ok = StartInsertFilesJob(owner, album, list, 1, item, 0, 0);
    if (number >= 0 && number < AlbumTable.count)
        AlbumTable.records[number].layoutLock = lock;
    return ok;
}

// The request is local, so the result path is copied out before it goes away. On cancel, rendered
// is left as it was.
static int EditHeading(HWND owner, const void* picture, COLORREF transparent, int vertical, char* rendered)
{
    HeadingClipArtRequest request = {};
    request.picture = picture;
    request.transparent = transparent;
    request.vertical = vertical;
    if (DialogBoxParamA(ProgramState.Instance, IDD_HEADING_CLIP_ART, owner, ClipArtEditDlgProc, (LPARAM)&request) != 1)
        return 0;
    lstrcpynA(rendered, request.result, MAX_PATH);
    return 1;
}

// Where a clip art lands on the picture: the point the context menu was opened at, else the
// middle of the picture; in zoomed picture pixels.
static POINT PastePoint(ImageWindowRecord* record)
{
    RECT client;
    GetClientRect(record->hwnd, &client);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    // Adding the scroll offset turns a window point into a picture point: 40 in the window with
    // the picture scrolled by 100 is 140.
    POINT at = { record->menuPoint.x + record->scrollX, record->menuPoint.y + record->scrollY };
    // A menu point outside the window or beyond the picture's right or lower edge is not used; a
    // zoomed picture of 800 by 600 then gives 400, 300.
    if (!PtInRect(&client, record->menuPoint) || at.x >= zoomed.cx || at.y >= zoomed.cy) {
        at.x = zoomed.cx / 2;
        at.y = zoomed.cy / 2;
    }
    return at;
}

static void PasteClipArt(HWND owner, HWND imageWindow, const char* path)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(imageWindow, &record))
        return;
    AddOverlayPictureFile(owner, imageWindow, path, PastePoint(record));
    InvalidateRect(imageWindow, nullptr, FALSE);
}

// Runs in three steps: get a choice, turn it into a file path, then insert or paste that file. The
// path is either the catalogue's own file or a picture rendered by one of the dialogs. Every way
// out returns 1, cancelling included, so the result does not tell whether anything was added.
int AddClipArt(HWND owner, AlbumRecord* album, int frame, HWND imageWindow, int kind)
{
    ClipArtChoice choice = {};
    choice.forPicture = imageWindow != nullptr;
    // The choice is filled in by hand as if the date entry had been picked, so both ways share the
    // code below.
    if (kind == CLIP_ART_MODE_DATE) {
        choice.position = CLIP_ART_ACTIONS;
        choice.entry = CLIP_ART_DATE;
    } else if (DialogBoxParamA(ProgramState.Instance, IDD_CLIP_ART_LIST, owner, ClipArtListDlgProc,
                               (LPARAM)&choice) != 1) {
        return 1;
    }
    char rendered[MAX_PATH] = "";
    const char* path = choice.path;
    if (choice.position == CLIP_ART_ACTIONS) {
        if (imageWindow && choice.entry != CLIP_ART_HORIZONTAL && choice.entry != CLIP_ART_VERTICAL &&
            kind != CLIP_ART_MODE_DATE)
            return 1; // a picture is offered the two headings only
        // The command is posted, so the album window handles it only after this function has
        // returned. Nothing is rendered here, and the last branch below leaves the function.
        if (choice.entry == CLIP_ART_FREE_TEXT && album && album->window)
            PostMessageA(album->window, WM_COMMAND, IDM_ADD_FREE_TEXT, 0);
        if (choice.entry == CLIP_ART_DATE) {
            if (DialogBoxParamA(ProgramState.Instance, IDD_DATE_CLIP_ART, owner, DateClipArtDlgProc,
                                (LPARAM)rendered) != 1)
                return 1;
        } else if (choice.entry == CLIP_ART_HORIZONTAL || choice.entry == CLIP_ART_VERTICAL) {
            if (!EditHeading(owner, nullptr, -1, choice.entry == CLIP_ART_VERTICAL, rendered))
                return 1;
        } else {
            return 1;
        }
        path = rendered;
    } else if (choice.position == CLIP_ART_HEADINGS) {
        void* picture = LoadPictureDib(choice.path, 0, nullptr);
        if (!picture)
            return 1;
        int ok = EditHeading(owner, picture, GetTransparentColor(choice.path), 0, rendered);
        // Freed before the answer is checked, so cancelling releases the picture as well.
        FreePtr(&picture);
        if (!ok)
            return 1;
        path = rendered;
    }
    // The path can be empty even after OK when the heading editor made nothing, and then nothing
    // is added. If both an album and an image window are given, the album gets the clip art.
    if (path[0] && album)
        InsertClipArt(owner, album, frame, path);
    else if (path[0] && imageWindow)
        PasteClipArt(owner, imageWindow, path);
    // the album and the picture have their own copies of a rendered picture now
    if (rendered[0])
        DeleteFileA(rendered);
    if (album && album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}

int AddClipArtToPicture(HWND owner, HWND imageWindow)
{
    // No album and no frame, and kind 0 opens the catalogue.
    return AddClipArt(owner, nullptr, -1, imageWindow, 0);
}
