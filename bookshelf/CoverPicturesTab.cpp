// The picture cover tab and its three preview pop-ups (class "CVRWNDCLASS").
#include "CoverPicturesTab.h"
#include "AlbumSettingsIds.h"
#include "Bookshelf.h"
#include "AlbumRecord.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <shellapi.h>
#include <math.h>
#include <string.h>
#include <initializer_list>

// Edits an album's front, spine and back cover on a dialog page, either from picture files or by a
// design style numbered 0 to 5. PrepareCoverPicturesTab loads the current covers before the page
// is shown, since the page procedure itself loads none. Buttons and drops on the previews both
// lead to LoadCoverPicture, which scales and cuts a file in memory only. Nothing reaches the album
// until ApplyCoverPicturesTab, which then frees the pictures. All functions share the static Cover
// state, so one page can be open at a time.
enum { COVER_WIDTH = 445, SPINE_WIDTH = 68, COVER_HEIGHT = 600, COVER_TYPE_USER = 6 };
enum { IDC_COVER_USER = 10000, IDC_COVER_METHOD_FIRST = 10007, IDC_COVER_METHOD_LAST = 10009 };

static const char kPreviewClass[] = "CVRWNDCLASS";

// The three arrays share one index: 0 front, 1 spine, 2 back. An empty source means that no file
// was loaded into that slot, so its picture is still the album's own and is not saved.
struct CoverTabState {
    int type;
    int method;
    void* pictures[3]; // front, spine, back
    char sources[3][MAX_PATH];
    HWND previews[3];
    HWND page;
};
static CoverTabState Cover;

static int SlotIndex(int slot)
{
    return slot == COVER_SLOT_FRONT ? 0 : slot == COVER_SLOT_SPINE ? 1 : 2;
}

// Halves go up: 1112.5 becomes 1113.
static int Round(double v)
{
    return (int)floor(v + 0.5);
}

// Only computes sizes; the caller asks the question and does the scaling. Sizes of zero or less
// return 0 with both outputs set to the input.
int CoverPictureTarget(int method, int slot, int w, int h, SIZE* loadSize, SIZE* finalSize, int* ask)
{
    int standardWidth = slot == COVER_SLOT_SPINE ? SPINE_WIDTH : COVER_WIDTH;
    *ask = 0;
    loadSize->cx = finalSize->cx = w;
    loadSize->cy = finalSize->cy = h;
    if (w <= 0 || h <= 0)
        return 0;
    if (method == COVER_LOAD_DEFORM) {
        loadSize->cx = finalSize->cx = standardWidth;
        loadSize->cy = finalSize->cy = COVER_HEIGHT;
        return 1;
    }
    // The picture is scaled until it covers the whole target, and the excess is cut later. A front
    // of 800 x 600 is wider than 445:600, so it stays 800 x 600 and loses width; one of 400 x 1000
    // becomes 445 x 1113 and loses height.
    if (method == COVER_LOAD_CUT) {
        if ((double)w / h < (double)standardWidth / COVER_HEIGHT) {
            loadSize->cx = standardWidth;
            loadSize->cy = Round((double)h * standardWidth / w);
        } else {
            loadSize->cy = COVER_HEIGHT;
            loadSize->cx = Round((double)w * COVER_HEIGHT / h);
        }
        finalSize->cx = standardWidth;
        finalSize->cy = COVER_HEIGHT;
        return 1;
    }
    // Here only the width changes, and only outside the accepted height-to-width ratios: about
    // 1.03 to 1.93 for front and back, at least 4.8 for the spine. A front of 1000 x 1000 has
    // ratio 1 and is narrowed to 966 x 1000; one of 400 x 1000 has 2.5 and is widened to 517.
    double r = (double)h / w;
    int target = 0;
    if (slot == COVER_SLOT_SPINE) {
        if (r < 4.8)
            target = Round(h * 5.0 / 24.0);
    } else if (r < 89.0 / 86.0) {
        target = Round(h * 86.0 / 89.0);
    } else if (r > 89.0 / 46.0) {
        target = Round(h * 46.0 / 89.0);
    }
    if (!target)
        return 0;
    *ask = slot == COVER_SLOT_SPINE ? IDS_COVER_RATIO_SPINE : IDS_COVER_RATIO_FRONT;
    loadSize->cx = finalSize->cx = target;
    return 1;
}

static void RepaintPreview(int index)
{
    if (Cover.previews[index])
        InvalidateRect(Cover.previews[index], nullptr, TRUE);
}

// The slot's old picture is replaced only after every step has succeeded, so a refusal or failure
// leaves the slot as it was. The question comes before the file is decoded.
int LoadCoverPicture(HWND owner, const char* path, int slot)
{
    SIZE size = {};
    if (!GetImageSize(path, &size))
        return 0;
    SIZE load, final;
    int ask = 0;
    int change = CoverPictureTarget(Cover.method, slot, size.cx, size.cy, &load, &final, &ask);
    if (ask && !AskQuestion(owner, ask))
        return 0;
    void* picture = LoadDib(path);
    if (!picture)
        return 0;
    if (change) {
        void* scaled = GetModifyedDib(picture, load.cx, load.cy, 1, 0);
        FreePtr(&picture);
        if (!scaled)
            return 0;
        picture = scaled;
        if (final.cx != load.cx || final.cy != load.cy) {
            // Cuts equally from both sides: 800 x 600 to 445 x 600 gives left 177 and right 622.
            // The scaled size is never below the final one, so the part lies inside the picture.
            RECT part = { (load.cx - final.cx) / 2, (load.cy - final.cy) / 2, 0, 0 };
            part.right = part.left + final.cx;
            part.bottom = part.top + final.cy;
            void* cut = nullptr;
            int ok = CropDib(picture, &part, &cut);
            FreePtr(&picture);
            if (!ok || !cut)
                return 0;
            picture = cut;
        }
    }
    int index = SlotIndex(slot);
    FreePtr(&Cover.pictures[index]);
    Cover.pictures[index] = picture;
    lstrcpynA(Cover.sources[index], path, MAX_PATH);
    RepaintPreview(index);
    return 1;
}

static void* DesignPicture(int index, int style)
{
    return index == 0   ? LoadDesignCoverDib(style)
           : index == 1 ? LoadDesignSpineDib(style)
                        : LoadDesignBackCoverDib(style);
}

static LRESULT CALLBACK CoverPreviewWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    int index = (int)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (msg) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        // A design picture is loaded for this paint alone and freed below through own. A user
        // picture belongs to Cover, so own stays null for it.
        void* own = nullptr;
        const void* picture =
            Cover.type == COVER_TYPE_USER ? Cover.pictures[index] : (own = DesignPicture(index, Cover.type));
        SIZE size;
        if (picture && GetDibSize(picture, &size) && size.cx > 0 && size.cy > 0) {
            RECT fit = { 0, 0, size.cx, size.cy };
            GetJustifyedRect(&fit, client.right, client.bottom, 1);
            int w = fit.right - fit.left, h = fit.bottom - fit.top;
            int x = (client.right - w) / 2, y = (client.bottom - h) / 2;
            SetStretchBltMode(dc, COLORONCOLOR);
            StretchDibBlt(dc, x, y, w, h, picture, 0, 0, size.cx, size.cy);
        }
        FreePtr(&own);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_DROPFILES: {
        HDROP drop = (HDROP)wp;
        char path[MAX_PATH] = "";
        // Only the first file of a drop is taken. The path has to be copied out before DragFinish
        // releases the drop's memory.
        DragQueryFileA(drop, 0, path, MAX_PATH);
        DragFinish(drop);
        if (path[0] && CheckFileExistence(path) == 1 && !IsInShelfDataFolder(path)) {
            if (Cover.type == COVER_TYPE_USER) {
                static const int kSlots[] = { COVER_SLOT_FRONT, COVER_SLOT_SPINE, COVER_SLOT_BACK };
                LoadCoverPicture(Cover.page, path, kSlots[index]);
            } else {
                ShowInformation(Cover.page, IDS_COVER_DROP_NEEDS_USER_TYPE);
            }
        }
        return 0;
    }
    default: return DefWindowProcA(window, msg, wp, lp);
    }
}

// Freeing first also empties the sources, so applying without loading anything writes no cover
// file.
void PrepareCoverPicturesTab(AlbumRecord* album)
{
    FreeCoverPicturesTab();
    Cover.type = COVER_TYPE_USER;
    Cover.pictures[0] = LoadAlbumFrontCoverDib(album);
    Cover.pictures[1] = LoadAlbumSpineDib(album);
    Cover.pictures[2] = LoadAlbumBackCoverDib(album);
}

static const int kFrames[] = { 10010, 10012, 10014 };

// The previews are pop-ups placed in screen coordinates, so they do not move along with the page;
// this has to be called again whenever the page moves. Each one sits 2 pixels inside its frame: a
// frame 100 wide gets a preview 96 wide.
void MoveCoverPreviews(void)
{
    for (int k = 0; k < 3; k++) {
        HWND frame = Cover.page ? GetDlgItem(Cover.page, kFrames[k]) : nullptr;
        if (!Cover.previews[k] || !frame)
            continue;
        RECT r;
        GetWindowRect(frame, &r);
        SetWindowPos(Cover.previews[k], HWND_TOP, r.left + 2, r.top + 2, r.right - r.left - 4,
                     r.bottom - r.top - 4, SWP_NOACTIVATE);
    }
}

// The load methods and the picture buttons have a meaning for user pictures only. The previews are
// repainted because they draw according to the type.
static void FollowType(HWND page)
{
    int user = Cover.type == COVER_TYPE_USER;
    for (int id = IDC_COVER_METHOD_FIRST; id <= IDC_COVER_METHOD_LAST; id++)
        EnableWindow(GetDlgItem(page, id), user);
    for (int slot : { COVER_SLOT_FRONT, COVER_SLOT_SPINE, COVER_SLOT_BACK })
        EnableWindow(GetDlgItem(page, slot), user);
    for (int k = 0; k < 3; k++)
        RepaintPreview(k);
}

INT_PTR CALLBACK CoverPicturesTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: {
        Cover.page = page;
        WNDCLASSA wc = {};
        wc.lpfnWndProc = CoverPreviewWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kPreviewClass;
        // Registering fails when the class remains from an earlier opening; the result is ignored
        // because the existing class serves as well.
        RegisterClassA(&wc);
        for (int k = 0; k < 3; k++) {
            Cover.previews[k] =
                CreateWindowExA(WS_EX_ACCEPTFILES | WS_EX_TOOLWINDOW, kPreviewClass, "", WS_POPUP, 0, 0, 10,
                                10, page, nullptr, ProgramState.Instance, nullptr);
            // The window procedure reads this index to know which cover it paints and where a
            // dropped file goes.
            if (Cover.previews[k])
                SetWindowLongPtrA(Cover.previews[k], GWLP_USERDATA, k);
        }
        Cover.method =
            ReadProfileIntRange("abmcvr", "modmtd", COVER_LOAD_DEFORM, 0, 2, ProgramState.ProfilePath);
        CheckRadioButton(page, IDC_COVER_METHOD_FIRST, IDC_COVER_METHOD_LAST,
                         IDC_COVER_METHOD_FIRST + Cover.method);
        Cover.type = COVER_TYPE_USER;
        CheckRadioButton(page, IDC_COVER_USER, IDC_COVER_USER + 6, IDC_COVER_USER);
        FollowType(page);
        return TRUE;
    }
    // Owned pop-ups are not children, so they must be shown and hidden explicitly with the page.
    // They are shown without activation to leave the focus in the dialog.
    case WM_SHOWWINDOW:
        MoveCoverPreviews();
        for (HWND preview : Cover.previews)
            if (preview)
                ShowWindow(preview, wp ? SW_SHOWNOACTIVATE : SW_HIDE);
        return FALSE;
    // Only window handles are cleared here. The pictures, sources and type outlive the page, so
    // the choice can still be applied after it is destroyed.
    case WM_DESTROY:
        for (HWND& preview : Cover.previews)
            if (preview) {
                DestroyWindow(preview);
                preview = nullptr;
            }
        Cover.page = nullptr;
        return FALSE;
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: SetBkMode((HDC)wp, TRANSPARENT); return (INT_PTR)GetSysColorBrush(COLOR_WINDOW);
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_COVER_USER) {
            Cover.type = COVER_TYPE_USER;
            FollowType(page);
        } else if (id > IDC_COVER_USER && id <= IDC_COVER_USER + 6) {
            // Identifiers 10001 to 10006 give styles 0 to 5.
            Cover.type = id - IDC_COVER_USER - 1;
            FollowType(page);
        } else if (id >= IDC_COVER_METHOD_FIRST && id <= IDC_COVER_METHOD_LAST) {
            Cover.method = id - IDC_COVER_METHOD_FIRST;
            WriteProfileInt("abmcvr", "modmtd", Cover.method, ProgramState.ProfilePath);
        } else if (id == COVER_SLOT_FRONT || id == COVER_SLOT_SPINE || id == COVER_SLOT_BACK) {
            // The button's identifier is also the slot number, so it selects the start folder and
            // is handed on to LoadCoverPicture.
            char start[MAX_PATH], path[MAX_PATH] = "";
            lstrcpynA(start, ProgramState.InstallFolder, MAX_PATH);
            CatPath(start, "COVER");
            CatPath(start, id == COVER_SLOT_FRONT ? "FRONT" : id == COVER_SLOT_SPINE ? "SPINE" : "BACK");
            if (ShowOpenPictureDialog(page, path, start, IDS_PICTURE_FILES_FILTER,
                                      IDS_LOAD_PICTURE_FILE_TITLE) &&
                LoadCoverPicture(page, path, id))
                InvalidateRect(page, nullptr, TRUE);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

void ApplyCoverPicturesTab(AlbumRecord* album)
{
    if (Cover.type == COVER_TYPE_USER) {
        static const char* const kNames[] = { "@FrCvr@", "@SpCvr@", "@BkCvr@" };
        for (int k = 0; k < 3; k++) {
            char own[MAX_PATH];
            // The buffer holds the bare name going in and the album's full file path coming out.
            lstrcpyA(own, kNames[k]);
            GetAlbumFilePath(album, own);
            // A slot is written only if a file was loaded into it, that file still exists, and it
            // is not the album's own cover file; the comparison ignores case.
            if (Cover.sources[k][0] && Cover.pictures[k] && lstrcmpiA(Cover.sources[k], own) &&
                CheckFileExistence(Cover.sources[k]) == 1)
                SaveDibWithJFIF(own, Cover.pictures[k], 64);
        }
        // These go even when no slot was saved.
        FreePtr(&album->frontCoverPicture);
        FreePtr(&album->backCoverPicture);
    } else if (Cover.type >= 0 && Cover.type < 6) {
        SetAlbumCoverStyle(album, Cover.type);
    }
    FreeCoverPicturesTab();
}

// Type, method and window handles are kept; only the pictures and their sources are dropped.
void FreeCoverPicturesTab(void)
{
    for (void*& picture : Cover.pictures)
        FreePtr(&picture);
    memset(Cover.sources, 0, sizeof(Cover.sources));
}
