// The stereo viewer: the two views of a stereo picture as one red and cyan picture (red for the
// left eye), in a bordered popup that runs until the user closes it.
#include "Common.h"
#include "CommonItemFiles.h"

// Merges a left and a right view into one red and cyan DIB, fits it to a window and shows it
// either in child windows over an owner's frames or in a popup with its own message loop. Both
// kinds share one window class and procedure; the record handed over at creation tells them apart.
// A child's record is freed by the window procedure, the popup's lies on the stack of the function
// that runs the loop. Views must be 24-bit, because the merging steps three bytes per pixel.
static const char StereoViewerClassName[] = "VESTORIN_V10_STEREO_WND";

struct StereoViewerRecord {
    void* picture; // the red and cyan picture fitted to the client area; owned
    // Nonzero also changes the input handling: such a window passes keys to its parent and does
    // not close itself.
    int own;       // the window owns this record (the viewers over a page's frames)
};

// A copy of one half of a DIB; owned by the caller.
static void* HalfOf(const void* dib, int right)
{
    SIZE size;
    GetDibSize(dib, &size);
    // Both halves get the same width and an odd last column is dropped: 101 pixels give 0 to 50
    // and 50 to 100.
    RECT part = { right ? size.cx / 2 : 0, 0, right ? size.cx / 2 * 2 : size.cx / 2, size.cy };
    void* half = nullptr;
    return CropDib(dib, &part, &half) ? half : nullptr;
}

// Red from the left eye's view, green and blue from the right eye's; both the left view's size.
static void* MakeAnaglyph(const void* leftView, const void* rightView)
{
    SIZE size;
    GetDibSize(leftView, &size);
    // Bringing the right view to the left one's size lets one stride and one offset address the
    // same pixel in both.
    void* right = GetModifyedDib(rightView, size.cx, size.cy, 1, 0);
    void* result = right ? GetPtrCopy(leftView) : nullptr;
    if (result) {
        const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)result;
        // A 24-bit DIB has no colour table here, so the pixels start right after the header.
        uint8_t* out = (uint8_t*)result + h->biSize;
        const uint8_t* in = (const uint8_t*)right + ((const BITMAPINFOHEADER*)right)->biSize;
        // DIB rows are padded to four bytes: 50 pixels take 150 bytes and a stride of 152.
        int stride = (size.cx * 3 + 3) & ~3;
        for (int y = 0; y < size.cy; y++)
            for (int x = 0; x < size.cx; x++) {
                size_t at = (size_t)y * stride + x * 3;
                out[at] = in[at];         // blue
                out[at + 1] = in[at + 1]; // green; red stays the left eye's
            }
    }
    FreePtr(&right);
    return result;
}

static void* LoadViews(const char* left, const char* right)
{
    void* a = LoadDib(left);
    if (!a || GetDibBitCount(a) != 24) {
        FreePtr(&a);
        return nullptr;
    }
    void* result = nullptr;
    // The same path given twice marks a side-by-side picture; letter case does not matter.
    if (lstrcmpiA(left, right) == 0) {
        // one side-by-side picture: the right eye's view comes first
        void* rightView = HalfOf(a, 0);
        void* leftView = HalfOf(a, 1);
        if (rightView && leftView)
            result = MakeAnaglyph(leftView, rightView);
        FreePtr(&rightView);
        FreePtr(&leftView);
    } else {
        void* b = LoadDib(right);
        if (b && GetDibBitCount(b) == 24)
            result = MakeAnaglyph(a, b);
        FreePtr(&b);
    }
    FreePtr(&a);
    return result;
}

static LRESULT CALLBACK StereoViewerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // Still null for messages that come before WM_NCCREATE has stored the record, hence the tests
    // of record below.
    StereoViewerRecord* record = (StereoViewerRecord*)GetWindowLongPtrA(hwnd, GWLP_USERDATA);
    switch (msg) {
    case WM_NCCREATE:
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTA*)lp)->lpCreateParams);
        break;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        SIZE size = {};
        if (record && record->picture)
            GetDibSize(record->picture, &size);
        // Centres the picture: 200 pixels in a client area of 300 start at 50. The class has no
        // background brush, so the whole area is filled here first.
        int x = (client.right - size.cx) / 2, y = (client.bottom - size.cy) / 2;
        DrawRect(dc, 0, 0, client.right, client.bottom, 0);
        if (size.cx > 0)
            DibBlt(dc, x, y, size.cx, size.cy, record->picture, 0, 0);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_NCDESTROY:
        // This is the window's last message, so nothing uses the record afterwards. A popup's
        // record is left alone, as its creator frees the picture after the loop.
        if (record && record->own) {
            FreePtr(&record->picture);
            delete record;
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    // a viewer over a page's frame leaves keys and clicks to its page
    if (record && record->own) {
        if (msg == WM_KEYDOWN) {
            PostMessageA(GetParent(hwnd), msg, wp, lp);
            return 0;
        }
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
    switch (msg) {
    case WM_KEYDOWN:
        // Destroying the popup is also what ends the loop in CreateRealStereoWindow, which runs
        // while the window exists.
        if (wp == VK_ESCAPE || wp == VK_RETURN || wp == VK_SPACE)
            DestroyWindow(hwnd);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: DestroyWindow(hwnd); return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

static bool RegisterViewerClass(HINSTANCE instance)
{
    WNDCLASSA existing;
    // A class name can be registered only once per module, so an existing class counts as success.
    if (GetClassInfoA(instance, StereoViewerClassName, &existing))
        return true;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = StereoViewerProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
    wc.lpszClassName = StereoViewerClassName;
    return RegisterClassA(&wc) != 0;
}

COMMON_API int CreateRealStreoWindows(HWND owner, const RECT* rects, const char (*paths)[MAX_PATH], HWND* viewers,
                                      int count)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    int made = 0;
    for (int i = 0; i < count; i++) {
        // Set before any test, so a skipped entry reads as null; one failure does not stop the
        // remaining frames.
        viewers[i] = nullptr;
        const RECT& r = rects[i];
        if (!owner || r.right <= r.left || r.bottom <= r.top || !RegisterViewerClass(instance))
            continue;
        // Passing one path twice makes LoadViews split the picture into its halves.
        void* views = LoadViews(paths[i], paths[i]);
        if (!views)
            continue;
        int border = GetSystemMetrics(SM_CXBORDER);
        StereoViewerRecord* record = new StereoViewerRecord();
        record->own = 1;
        // The border takes its width on both sides: a frame 200 wide with a border of 1 leaves 198
        // for the picture.
        record->picture =
            GetJustifyedDib(views, r.right - r.left - 2 * border, r.bottom - r.top - 2 * border, 1, 1, 0);
        FreePtr(&views);
        HWND viewer = record->picture ? CreateWindowExA(0, StereoViewerClassName, "",
                                                        WS_CHILD | WS_BORDER | WS_VISIBLE | WS_CLIPSIBLINGS, r.left,
                                                        r.top, r.right - r.left, r.bottom - r.top, owner, nullptr,
                                                        instance, record)
                                        : nullptr;
        if (!viewer) {
            FreePtr(&record->picture);
            delete record;
            continue;
        }
        viewers[i] = viewer;
        made++;
    }
    return made;
}

// Runs until the viewer is closed and then returns 1; 0 means that no window was shown. Without a
// usable square the popup takes the middle of the work area.
COMMON_API int CreateRealStereoWindow(HWND owner, const char* left, const char* right, const RECT* square,
                                      int, int)
{
    if (!left || !right)
        return 0;
    StereoViewerRecord record = {};
    void* views = LoadViews(left, right);
    if (!views)
        return 0;
    RECT box;
    if (square && square->right > square->left && square->bottom > square->top) {
        box = *square;
    } else {
        RECT work;
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Three quarters of each side, centred: a work area 1600 wide gives a width of 1200 and a
        // left margin of 200.
        int w = (work.right - work.left) * 3 / 4, h = (work.bottom - work.top) * 3 / 4;
        SetRect(&box, work.left + (work.right - work.left - w) / 2,
                work.top + (work.bottom - work.top - h) / 2, 0, 0);
        box.right = box.left + w;
        box.bottom = box.top + h;
    }
    int border = GetSystemMetrics(SM_CXBORDER);
    record.picture =
        GetJustifyedDib(views, box.right - box.left - 2 * border, box.bottom - box.top - 2 * border, 1, 1, 0);
    FreePtr(&views);
    if (!record.picture)
        return 0;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSA existing;
    if (!GetClassInfoA(instance, StereoViewerClassName, &existing)) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = StereoViewerProc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorA(nullptr, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = StereoViewerClassName;
        RegisterClassA(&wc);
    }
    // The window keeps a pointer to the local record, so this function must not return while the
    // window exists.
    HWND viewer =
        CreateWindowExA(0, StereoViewerClassName, "", WS_POPUP | WS_BORDER, box.left, box.top,
                        box.right - box.left, box.bottom - box.top, owner, nullptr, instance, &record);
    if (!viewer) {
        FreePtr(&record.picture);
        return 0;
    }
    ShowWindow(viewer, SW_SHOW);
    UpdateWindow(viewer);
    SetForegroundWindow(viewer);
    // The loop serves all windows of this thread, so the rest of the program keeps working
    // meanwhile.
    while (IsWindow(viewer)) {
        MSG msg;
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT was meant for the outer loop too; it is posted again with its exit code, or
            // the program would not end.
            if (got == 0)
                PostQuitMessage((int)msg.wParam);
            // The window has to go before the picture it paints from is freed below.
            if (IsWindow(viewer))
                DestroyWindow(viewer);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    FreePtr(&record.picture);
    return 1;
}
