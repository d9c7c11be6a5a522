// The binding's steps, in the order the album window will take them.
#include "PageFlipDriver.h"

// The driver loads the flip library, gives it a popup window to draw in and plays turns over the
// album window. LoadFlipBinding fills the binding step by step and hands it to UnloadFlipBinding
// when a step fails, so a caller sees it either complete or empty. RunFlipTurn lays the popup over
// the spread, passes the request block from FillPagerStartBlock to the library and then moves and
// draws one frame after another. The window procedure posts no quit message on WM_DESTROY, so
// closing the popup does not end the message loop of the thread.
static LRESULT CALLBACK FlipWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        return 0;
    return DefWindowProcA(window, message, wParam, lParam);
}

int PagerModelIdOf(int modelSetting)
{
    // The settings 0, 1, 2, 3 become the model ids 1, 2, 3, 0.
    return modelSetting == 3 ? 0 : modelSetting + 1;
}

int PagerLiftOf(int modelSetting, int spreadHeight)
{
    // The room a rising page needs above and below the spread: for a height of 300 it is 50 pixels
    // with setting 3 and 30 with the others.
    return modelSetting == 3 ? spreadHeight / 6 : spreadHeight / 10;
}

// Takes a binding filled only in part, and one already empty. created says whether the library's
// create succeeded; without that its destroy is not called.
void UnloadFlipBinding(FlipBinding* b, int created)
{
    if (b->popup)
        DestroyWindow(b->popup);
    if (b->library) {
        if (created && b->destroy)
            b->destroy();
        // Comes after destroy, whose code is unmapped here. The reset that follows drops the entry
        // pointers, which would now point into unloaded code.
        FreeLibrary(b->library);
    }
    *b = FlipBinding();
}

int LoadFlipBinding(FlipBinding* b, HINSTANCE instance)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FlipWindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "D3DFlipWindowClass";
    // The result is not looked at: on a second load in the same process the class is already
    // registered and is used again. A class that is really missing makes CreateWindowExA fail.
    RegisterClassA(&wc);
    b->popup = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "D3DFlipWindowClass", "", WS_POPUP, 0, 0,
                               640, 480, nullptr, nullptr, instance, nullptr);
    b->library = b->popup ? LoadLibraryA(FLIP3D_FILE_NAME) : nullptr;
    if (!b->library) {
        UnloadFlipBinding(b, 0);
        return 0;
    }
    b->create = (D3DPagerCreateProc)(void*)GetProcAddress(b->library, FLIP3D_CREATE_NAME);
    b->destroy = (D3DPagerDestroyProc)(void*)GetProcAddress(b->library, FLIP3D_DESTROY_NAME);
    b->drawFrame = (D3DPagerDrawFrameProc)(void*)GetProcAddress(b->library, FLIP3D_DRAW_FRAME_NAME);
    b->frameMove = (D3DPagerFrameMoveProc)(void*)GetProcAddress(b->library, FLIP3D_FRAME_MOVE_NAME);
    b->setModelId = (D3DPagerSetModelIDProc)(void*)GetProcAddress(b->library, FLIP3D_SET_MODEL_NAME);
    b->startFrame = (D3DPagerStartFrameProc)(void*)GetProcAddress(b->library, FLIP3D_START_FRAME_NAME);
    b->resize = (D3DResizeWindowProc)(void*)GetProcAddress(b->library, FLIP3D_RESIZE_NAME);
    if (!b->create || !b->destroy || !b->drawFrame || !b->frameMove || !b->setModelId || !b->startFrame ||
        !b->resize) {
        UnloadFlipBinding(b, 0);
        return 0;
    }
    if (b->create(instance, b->popup) != PAGER_OK) {
        // create failed, so there is nothing to destroy; after the failed resize below the library
        // does exist and the flag is 1.
        UnloadFlipBinding(b, 0);
        return 0;
    }
    if (b->resize(640, 480) != PAGER_OK) {
        UnloadFlipBinding(b, 1);
        return 0;
    }
    return 1;
}

void FillPagerStartBlock(PagerStartBlock* block, int direction, int modelSetting, const RECT& flip,
                         const SpreadPlace& spread, HBITMAP newPicture)
{
    int lift = PagerLiftOf(modelSetting, spread.height);
    *block = PagerStartBlock();
    block->direction = direction;
    block->modelId = PagerModelIdOf(modelSetting);
    block->flipLeft = flip.left;
    block->flipTop = flip.top;
    block->flipRight = flip.right;
    block->flipBottom = flip.bottom;
    // The page rectangle counts from the popup's corner. For a spread of 400 x 300 at (12, 34)
    // with setting 0 it is (0, 30, 400, 330), while the source rectangle in the new picture is
    // (12, 34, 412, 334).
    block->pageLeft = 0;
    block->pageTop = lift;
    block->pageRight = spread.width;
    block->pageBottom = lift + spread.height;
    block->newBitmap = PagerHandleWord(newPicture);
    block->sourceLeft = spread.x;
    block->sourceTop = spread.y;
    block->sourceRight = spread.x + spread.width;
    block->sourceBottom = spread.y + spread.height;
}

static bool InputWaiting()
{
    // Each message is peeked by its own number, so others such as mouse moves do not stop a turn.
    // PM_NOREMOVE leaves the input queued for the album's own message loop.
    static const UINT kStops[] = { WM_RBUTTONDOWN, WM_LBUTTONDOWN, WM_MOUSEWHEEL, WM_KEYDOWN };
    MSG msg;
    for (UINT m : kStops)
        if (PeekMessageA(&msg, nullptr, m, m, PM_NOREMOVE))
            return true;
    return false;
}

int RunFlipTurn(FlipBinding* b, HWND album, HDC memory, const SpreadPlace& spread, int direction,
                int modelSetting, int frames, FlipFrameHook hook, void* context)
{
    if (!b->popup)
        return 0;
    int lift = PagerLiftOf(modelSetting, spread.height);
    RECT window;
    GetWindowRect(album, &window);
    RECT flip = { window.left + spread.x, window.top + spread.y - lift, window.left + spread.x + spread.width,
                  window.top + spread.y + spread.height + lift };
    MoveWindow(b->popup, flip.left, flip.top, flip.right - flip.left, flip.bottom - flip.top, TRUE);
    // The library's drawing size has to follow the popup, which changes with the spread and with
    // the lift of the model.
    if (b->resize(flip.right - flip.left, flip.bottom - flip.top) != PAGER_OK)
        return 0;
    HBITMAP stand = CreateBitmap(1, 1, 1, 1, nullptr);
    if (!stand)
        return 0;
    // A bitmap can be selected into only one DC at a time. The new picture is taken out of the
    // caller's DC, with a 1 x 1 bitmap in its place, so that the library can select it.
    HBITMAP kept = (HBITMAP)SelectObject(memory, stand);
    PagerStartBlock block;
    FillPagerStartBlock(&block, direction, modelSetting, flip, spread, kept);
    // Shown without being activated, so the keyboard stays with the album window.
    ShowWindow(b->popup, SW_SHOWNOACTIVATE);
    int result = 1;
    if (b->startFrame(&block) != PAGER_OK) {
        result = 0;
    } else {
        for (int i = 0; i < frames; i++) {
            // Four frames give 0, 25, 50 and 75. 100 is never sent, because there the pose wraps
            // back to the start of the turn.
            float percent = (float)i * 100.0f / (float)frames;
            if (b->frameMove(percent) != PAGER_OK || b->drawFrame() != PAGER_OK) {
                result = 0;
                break;
            }
            // Asked after the frame is drawn, so even a turn stopped at once has shown one frame.
            if ((hook && hook(context, percent)) || InputWaiting()) {
                result = 2;
                break;
            }
        }
    }
    // Failed, stopped and finished turns all come through here. The picture goes back first,
    // because GDI does not delete a bitmap that is still selected.
    SelectObject(memory, kept);
    DeleteObject(stand);
    ShowWindow(b->popup, SW_HIDE);
    return result;
}
