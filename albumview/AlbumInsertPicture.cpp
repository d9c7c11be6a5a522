// A picture handed over by a picture window (UM_INSERTPICTURE), and single dropped files that are
// no items: design packs and page layouts.
#include "AlbumInsertPicture.h"
#include "AlbumRecord.h"
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumStoreHost.h"
#include "AlbumView.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "DesignPacks.h"
#include "DesignSchemes.h"
#include "MessageBoxes.h"
#include "PageGeometry.h"
#include "PageLayoutFile.h"
#include "ProgramState.h"
#include "SpreadOperations.h"
#include "StringIds.h"
#include "Common.h"

// Brings in single files that arrive from outside the normal item drop. A picture's path comes in
// a global atom; the picture goes through BeginInsertFiles and its temporary file is then removed.
// Design packs and page layouts are recognised by the same tests that choose their installer, and
// a layout is also applied to the album after a question.
LRESULT OnAlbumInsertPicture(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    char path[MAX_PATH] = "";
    ATOM atom = (ATOM)lp;
    if (atom) {
        GlobalGetAtomNameA(atom, path, MAX_PATH);
        // Global atoms outlive the process that made them, so this one is released as soon as its
        // text has been read, before any early return.
        GlobalDeleteAtom(atom);
    }
    AlbumRecord* album;
    if (!path[0] || !GetAlbumByWindow(window, &album) || ProgramState.ViewerMode ||
        CheckFileExistence(path) != 1)
        return 0;
    int index = (int)wp - 1; // the position is sent plus one
    // A locked layout keeps the position that was sent; otherwise the insert starts at the current
    // spread's first item. A sent value of 0 becomes -1 and is raised to 0 below.
    int start = album->layoutLock ? index : GetSpreadFirstItem(album, album->spreadFirstItem);
    if (start < 0)
        start = 0;
    album->insertPoint.x = (GetSpreadLeft(album) + GetSpreadRight(album)) / 2;
    album->insertPoint.y = (GetSpreadTop(album) + GetSpreadBottom(album)) / 2;
    BeginInsertFiles(window, path, album, start, 0);
    InvalidateRect(window, nullptr, FALSE);
    // The insert may already have taken the file away, so its presence is checked again.
    if (CheckFileExistence(path) == 1)
        DeleteFileA(path);
    return 0;
}

// Must name the same kinds as the chain in DropPackOrLayout.
int IsDesignPackOrLayoutFile(const char* path)
{
    return IsTotalDesignPack(path) || IsAlbumPack(path) || IsBookshelfPack(path) || IsMenuSheetPack(path) ||
           IsPrintCentrePack(path) || IsWizardPack(path) || IsPageLayoutFile(path);
}

// A result of 1 means the file was recognised, even if the user declined or a step failed. Only an
// unknown kind gives 0.
int DropPackOrLayout(HWND window, AlbumRecord* album, const char* path)
{
    if (IsTotalDesignPack(path))
        InstallTotalDesignPack(path);
    else if (IsAlbumPack(path))
        InstallAlbumPack(path);
    else if (IsBookshelfPack(path))
        InstallBookshelfPack(path);
    else if (IsMenuSheetPack(path))
        InstallMenuSheetPack(path);
    else if (IsPrintCentrePack(path))
        InstallPrintCentrePack(path);
    else if (IsWizardPack(path))
        InstallWizardPack(path);
    else if (IsPageLayoutFile(path)) {
        if (!AskQuestion(window, IDS_CHANGE_ALL_PAGE_LAYOUTS))
            return 1;
        InstallLayoutFile(path);
        char pageCfg[MAX_PATH];
        GetAlbumPageCfgPath(album, pageCfg);
        if (!CopyFileA(path, pageCfg, FALSE))
            return 1;
        album->layoutType = 7;
        // The number is kept because the record is fetched again after the window may have been
        // opened; the old pointer is not used beyond that point.
        int n = GetAlbumNumber(album);
        if (!album->window && !HostOpenAlbumWindow(nullptr, album, 1))
            return 1;
        album = GetAlbumRecord(n);
        if (album)
            ApplyPageLayout(album, 0, 0);
    } else
        return 0;
    if (album && album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
