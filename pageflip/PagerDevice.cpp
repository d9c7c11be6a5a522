// The Direct3D device on the caller's window: creation, resizing (device reset) and destruction.
#include <cstring>
#include "D3dRuntime.h"
#include "PagerState.h"

// Creates, resizes and destroys the one device kept in g_pager. PagerCreate goes from the Direct3D
// object through the display format to the device and calls PagerDestroy on failure, which copes
// with a partly filled state. PagerResize drops the models' device objects, resets the device and
// restores them, in that order. The format test here relies on the enum order, accepting the run
// from D3DFMT_R8G8B8 to D3DFMT_A1R5G5B5.
bool IsPagerDisplayFormat(D3DFORMAT format)
{
    return format >= D3DFMT_R8G8B8 && format <= D3DFMT_A1R5G5B5;
}

static void FreeModel(PageModel** model)
{
    if (*model) {
        FreePageModel(*model);
        delete *model;
        *model = nullptr;
    }
}

// Images and models go first, since they hold objects made by the device; the device goes before
// the Direct3D object that created it.
int PagerDestroy()
{
    FreeFlatImage(&g_pager.flat[0]);
    FreeFlatImage(&g_pager.flat[1]);
    FreeModel(&g_pager.backward);
    FreeModel(&g_pager.forward);
    if (g_pager.device) {
        // Repeated until the count reaches 0, so leftover references do not keep the device alive.
        while (g_pager.device->Release() > 0) {
        }
        g_pager.device = nullptr;
    }
    if (g_pager.d3d) {
        while (g_pager.d3d->Release() > 0) {
        }
        g_pager.d3d = nullptr;
    }
    g_pager.caller = nullptr;
    g_pager.window = nullptr;
    g_pager.modelId = -1;
    g_pager.drawing = 0;
    return PAGER_OK;
}

static void FillPresentParameters(HWND window)
{
    // Filled in place because PagerResize passes the same structure to Reset with just the size
    // changed.
    D3DPRESENT_PARAMETERS& p = g_pager.present;
    memset(&p, 0, sizeof(p));
    p.BackBufferWidth = g_pager.width;
    p.BackBufferHeight = g_pager.height;
    // Taken from the current display mode, so the windowed back buffer matches the desktop.
    p.BackBufferFormat = g_pager.format;
    p.BackBufferCount = 1;
    p.MultiSampleType = D3DMULTISAMPLE_NONE;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
}

int PagerCreate(HINSTANCE caller, HWND window)
{
    if (PagerCreated())
        return PAGER_ALREADY_CREATED;
    g_pager.caller = caller;
    g_pager.window = window;
    g_pager.d3d = (g_pager.createDirect3D ? g_pager.createDirect3D : CreateDirect3D8)(D3D_SDK_VERSION);
    if (!g_pager.d3d) {
        PagerDestroy();
        return PAGER_NO_DIRECT3D;
    }
    D3DDISPLAYMODE mode;
    if (FAILED(g_pager.d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode))) {
        PagerDestroy();
        return PAGER_NO_DISPLAY_MODE;
    }
    if (!IsPagerDisplayFormat(mode.Format)) {
        PagerDestroy();
        return PAGER_BAD_FORMAT;
    }
    g_pager.format = mode.Format;
    FillPresentParameters(window);
    if (FAILED(g_pager.d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                         D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                                         &g_pager.present, &g_pager.device))) {
        g_pager.device = nullptr;
        PagerDestroy();
        return PAGER_NO_DEVICE;
    }
    return PAGER_OK;
}

int PagerResize(int width, int height)
{
    if (!PagerCreated() || !g_pager.device)
        return PAGER_NOT_CREATED;
    // Set by PagerDrawFrame between Clear and Present; a reset in that span would pull the device
    // from under the drawing.
    if (g_pager.drawing)
        return PAGER_BUSY;
    if (width <= 0 || height <= 0)
        return PAGER_BAD_SIZE;
    if (width == g_pager.width && height == g_pager.height)
        return PAGER_OK;
    // Direct3D 8 refuses a reset while default-pool resources exist, so skinned meshes and page
    // textures are released first.
    PageModel* models[2] = { g_pager.backward, g_pager.forward };
    for (PageModel* m : models)
        if (m && m->loaded && !ReleaseModelDeviceObjects(m))
            return PAGER_RELEASE_FAILED;
    g_pager.width = width;
    g_pager.height = height;
    g_pager.present.BackBufferWidth = width;
    g_pager.present.BackBufferHeight = height;
    if (FAILED(g_pager.device->Reset(&g_pager.present))) {
        // Without a working reset nothing can be drawn, so everything is torn down and the caller
        // has to create again.
        PagerDestroy();
        return PAGER_RESET_FAILED;
    }
    for (PageModel* m : models)
        if (m && m->loaded && !RestoreModelDeviceObjects(m, g_pager.device, g_pager.format))
            return PAGER_RESTORE_FAILED;
    return PAGER_OK;
}

int PagerIsAnimate()
{
    if (!PagerCreated() || !g_pager.device)
        return PAGER_NOT_CREATED;
    PageModel* model = PagerTurnModel();
    if (!model || !model->scene)
        return PAGER_NOTHING_TO_DRAW;
    // Exactly 100 still counts as running; the end is reported once the last position has gone
    // past it.
    return g_pager.lastPercent > 100.0f ? PAGER_ANIMATION_ENDED : PAGER_OK;
}
