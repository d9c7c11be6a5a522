// Page models on a real device: the model table, the shipped models, damaged models, the
// material selector, and the state machine's refusals.
#include <gtest/gtest.h>
#include <cstring>
#include "PagerState.h"
#include "TestKit.h"

namespace {

// Runs the pager library against a real Direct3D device on a small popup window. The fixture
// creates the library before each test and destroys it afterwards; the tests then either drive the
// shared g_pager through the library's calls or load single models into the fixture's own model
// with Load. The tests of a failed start destroy the library first, plug a replacement factory
// into g_pager.createDirect3D and create it again. Because g_pager and g_palette outlive a test,
// whatever a test changes in them has to be put back.
class PagerOnWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_pager.module = GetModuleHandleA(nullptr); // the models are this program's resources too
        window = CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_EQ(PAGER_OK, PagerCreate(GetModuleHandleA(nullptr), window));
    }
    void TearDown() override
    {
        // Also runs after the tests that end with no library created, so PagerDestroy has to
        // accept that state.
        PagerDestroy();
        // With a replacement factory left in place, the next SetUp could not get its real device.
        g_pager.createDirect3D = nullptr;
        DestroyWindow(window);
    }
    int Load(int id) { return LoadPageModel(&model, GetModuleHandleA(nullptr), id, g_pager.device); }
    static int BonesOf(PageModel& m) { return (int)m.maxBones; }

    HWND window = nullptr;
    PageModel model;
};

TEST_F(PagerOnWindow, ModelTablePairs)
{
    // The id asked for, the id the table settles on, and the bone count of both its models. Ids
    // beyond 3 fall back to 3, so 7 and 100 give the same row.
    struct Row {
        unsigned id;
        int used, bones;
    } rows[] = { { 0, 0, 5 }, { 1, 1, 3 }, { 2, 2, 3 }, { 3, 3, 7 }, { 7, 3, 7 }, { 100, 3, 7 } };
    for (const Row& r : rows) {
        // The last three rows all settle on 3. Without this reset the later two would find that id
        // already set and pass on the models loaded before them.
        g_pager.modelId = -1;
        ASSERT_EQ(PAGER_OK, PagerSetModelID(r.id)) << r.id;
        EXPECT_EQ(r.used, g_pager.modelId);
        EXPECT_EQ(r.bones, BonesOf(*g_pager.backward));
        EXPECT_EQ(r.bones, BonesOf(*g_pager.forward));
    }
    // The same id again reloads nothing
    PageScene* backward = g_pager.backward->scene;
    // Equal scene pointers prove that nothing was reloaded. Id 9 is tested as well as 3 because it
    // falls back to 3, so the comparison has to be made on the id settled on, not on the one
    // passed in.
    PageScene* forward = g_pager.forward->scene;
    EXPECT_EQ(PAGER_OK, PagerSetModelID(3));
    EXPECT_EQ(PAGER_OK, PagerSetModelID(9));
    EXPECT_EQ(backward, g_pager.backward->scene);
    EXPECT_EQ(forward, g_pager.forward->scene);
}

TEST_F(PagerOnWindow, ShippedModelShape)
{
    for (int id : { 104, 105, 106, 107, 108, 109, 112, 113 }) {
        ASSERT_EQ(1, Load(id)) << id;
        PageFrame* page = FindPageFrame(model.scene->root, "Page");
        ASSERT_TRUE(page && page->meshes) << id;
        PageMesh* mesh = page->meshes;
        EXPECT_EQ((std::vector<int>{ SELECT_NONE, SELECT_RED, SELECT_GREEN }), mesh->selectors) << id;
        // A recognised marker colour is rewritten while loading: the exact red (1, 0, 0) has blue
        // 0, and SelectPageTexture raises it to 1. The grey material 0 matches no marker and keeps
        // its 0.5.
        EXPECT_EQ(1.0f, mesh->materials[1].Diffuse.b);
        EXPECT_EQ(0.5f, mesh->materials[0].Diffuse.r);
        EXPECT_TRUE(mesh->skinned);
        for (const D3DXMATRIX* bone : mesh->boneMatrices)
            EXPECT_TRUE(bone);
        int animations = 0;
        // The animations form a list through nextAnimation, and the loop counts them for the
        // comparison with the bone count below: one animation for each bone.
        for (PageFrame* a = model.scene->animations; a; a = a->nextAnimation, animations++) {
            ASSERT_TRUE(a->target);
            // 61 matrices with a last time of 60 fit one key per time unit, counted from 0.
            EXPECT_EQ(61u, a->matrices.size());
            EXPECT_EQ(60u, a->matrices.back().time);
        }
        EXPECT_EQ(BonesOf(model), animations);
    }
    FreePageModel(&model);
}

TEST_F(PagerOnWindow, DamagedModelsFailToLoad)
{
    struct Row {
        int id;
        const char* what;
    } rows[] = { { 201, "an animation naming a frame outside the tree" },
                 { 202, "a second matrix-key array in one animation" },
                 { 203, "a bone whose frame does not exist" },
                 { 204, "a last key time of 0" },
                 { 205, "an unknown key type" },
                 { 207, "a resource cut short" },
                 { 299, "no such resource" } };
    for (const Row& r : rows) {
        EXPECT_EQ(0, Load(r.id)) << r.what;
        // The flag must agree with the return value, so that code looking only at loaded does not
        // use a half-read model.
        EXPECT_EQ(0, model.loaded) << r.what;
    }
    // A good model still loads afterwards
    EXPECT_EQ(1, Load(104));
    FreePageModel(&model);
}

TEST_F(PagerOnWindow, MaterialSelectorTakesExactColoursOnly)
{
    ASSERT_EQ(1, Load(206)); // red is (1, 0, 0.01) there
    PageMesh* mesh = FindPageFrame(model.scene->root, "Page")->meshes;
    // Blue 0.01 is enough to miss the exact match. The material then stays unselected and its
    // colour unchanged, while the green one in the same model is still recognised.
    EXPECT_EQ(SELECT_NONE, mesh->selectors[1]);
    EXPECT_EQ(0.01f, mesh->materials[1].Diffuse.b);
    EXPECT_EQ(0.0f, mesh->materials[1].Diffuse.g);
    EXPECT_EQ(SELECT_GREEN, mesh->selectors[2]);
    FreePageModel(&model);

    // The last column is the blue left after the call: 1 where a marker was recognised and
    // rewritten, the input value otherwise. Green 0.999 is no marker, so its blue stays 0.
    struct Row {
        float r, g, b;
        int selector;
        float after;
    } rows[] = { { 1, 0, 0, SELECT_RED, 1 },
                 { 0, 1, 0, SELECT_GREEN, 1 },
                 { 0.5f, 0.5f, 0.5f, SELECT_NONE, 0.5f },
                 { 0, 0.999f, 0, SELECT_NONE, 0 } };
    for (const Row& r : rows) {
        D3DMATERIAL8 m = {};
        m.Diffuse = { r.r, r.g, r.b, 1 };
        EXPECT_EQ(r.selector, SelectPageTexture(&m));
        EXPECT_EQ(r.after, m.Diffuse.b);
    }
}

TEST_F(PagerOnWindow, RefusalsWhileDrawingAndAfterAFailedStart)
{
    // Set by hand to stand for a call arriving in the middle of a draw; each entry point below
    // must refuse before it changes anything.
    g_pager.drawing = 1;
    PagerStartBlock block = {};
    EXPECT_EQ(PAGER_BUSY, PagerResize(300, 200));
    EXPECT_EQ(PAGER_BUSY, PagerSetModelID(0));
    EXPECT_EQ(PAGER_BUSY, PagerStartFrame(&block));
    g_pager.drawing = 0;
    // A start with an empty screen rectangle captures nothing and leaves nothing to draw
    block.modelId = 0x70001; // low 16 bits: 1
    EXPECT_EQ(PAGER_CAPTURE_FAILED, PagerStartFrame(&block));
    // The model is chosen before the capture is tried, so it stays set although the start failed.
    // Taken whole, 0x70001 would lie beyond the table and give 3 instead of 1.
    EXPECT_EQ(1, g_pager.modelId);
    EXPECT_EQ(PAGER_NOTHING_TO_DRAW, PagerDrawFrame());
}

TEST_F(PagerOnWindow, ResizeRestoresTheModels)
{
    ASSERT_EQ(PAGER_OK, PagerSetModelID(0));
    ASSERT_EQ(PAGER_OK, PagerResize(300, 200));
    EXPECT_EQ(300u, g_pager.present.BackBufferWidth);
    // Looked up after the resize, which releases the skinned mesh and makes it again for the new
    // size.
    PageMesh* mesh = FindPageFrame(g_pager.forward->scene->root, "Page")->meshes;
    EXPECT_TRUE(mesh->skinned);
    EXPECT_EQ(1, g_pager.forward->loaded);
}

// A Direct3D object whose display runs in 256 colours.
class PaletteDisplay : public IDirect3D8 {
  public:
    HRESULT WINAPI QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG WINAPI AddRef() override { return ++refs; }
    // Only counts and deletes nothing, since the object is a global. A count of 0 is how the test
    // sees that the library let go of it.
    ULONG WINAPI Release() override { return --refs; }
    HRESULT WINAPI RegisterSoftwareDevice(void*) override { return E_FAIL; }
    UINT WINAPI GetAdapterCount() override { return 1; }
    HRESULT WINAPI GetAdapterIdentifier(UINT, DWORD, D3DADAPTER_IDENTIFIER8*) override { return E_FAIL; }
    UINT WINAPI GetAdapterModeCount(UINT) override { return 0; }
    HRESULT WINAPI EnumAdapterModes(UINT, UINT, D3DDISPLAYMODE*) override { return E_FAIL; }
    // The one HRESULT method that succeeds, so PagerCreate gets as far as judging the display
    // format.
    HRESULT WINAPI GetAdapterDisplayMode(UINT, D3DDISPLAYMODE* mode) override
    {
        mode->Width = 640;
        mode->Height = 480;
        mode->RefreshRate = 60;
        mode->Format = format;
        return D3D_OK;
    }
    HRESULT WINAPI CheckDeviceType(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, BOOL) override { return E_FAIL; }
    HRESULT WINAPI CheckDeviceFormat(UINT, D3DDEVTYPE, D3DFORMAT, DWORD, D3DRESOURCETYPE, D3DFORMAT) override
    {
        return E_FAIL;
    }
    HRESULT WINAPI CheckDeviceMultiSampleType(UINT, D3DDEVTYPE, D3DFORMAT, BOOL, D3DMULTISAMPLE_TYPE) override
    {
        return E_FAIL;
    }
    HRESULT WINAPI CheckDepthStencilMatch(UINT, D3DDEVTYPE, D3DFORMAT, D3DFORMAT, D3DFORMAT) override
    {
        return E_FAIL;
    }
    HRESULT WINAPI GetDeviceCaps(UINT, D3DDEVTYPE, D3DCAPS8*) override { return E_FAIL; }
    HMONITOR WINAPI GetAdapterMonitor(UINT) override { return nullptr; }
    HRESULT WINAPI CreateDevice(UINT, D3DDEVTYPE, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                IDirect3DDevice8**) override
    {
        // Records the attempt, not a success: the call fails either way.
        created = true;
        return E_FAIL;
    }
    ULONG refs = 1;
    bool created = false;
    D3DFORMAT format = D3DFMT_P8;
};

PaletteDisplay g_palette;

IDirect3D8* CreatePaletteDisplay(UINT)
{
    // Each creation hands out one reference, as Direct3DCreate8 does, whatever count the previous
    // test left.
    g_palette.refs = 1;
    return &g_palette;
}

IDirect3D8* CreateNoDirect3D(UINT)
{
    return nullptr;
}

TEST_F(PagerOnWindow, UnlistedDisplayFormatLeavesTheLibraryNotCreated)
{
    PagerDestroy();
    g_pager.createDirect3D = CreatePaletteDisplay;
    EXPECT_EQ(PAGER_BAD_FORMAT, PagerCreate(GetModuleHandleA(nullptr), window));
    // The format is judged before a device is asked for, and the Direct3D object is released on
    // that way out.
    EXPECT_FALSE(g_palette.created);
    EXPECT_EQ(0u, g_palette.refs); // released
    EXPECT_FALSE(PagerCreated());
    EXPECT_EQ(PAGER_NOT_CREATED, PagerResize(640, 480));
    for (D3DFORMAT f :
         { D3DFMT_R8G8B8, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5 })
        EXPECT_TRUE(IsPagerDisplayFormat(f)) << f;
    // One palette format, two with fewer than five bits in some channel, and the unknown format.
    for (D3DFORMAT f : { D3DFMT_P8, D3DFMT_A4R4G4B4, D3DFMT_R3G3B2, D3DFMT_UNKNOWN })
        EXPECT_FALSE(IsPagerDisplayFormat(f)) << f;
}

TEST_F(PagerOnWindow, NoDirect3DOrNoDevice)
{
    PagerDestroy();
    g_pager.createDirect3D = CreateNoDirect3D;
    EXPECT_EQ(PAGER_NO_DIRECT3D, PagerCreate(GetModuleHandleA(nullptr), window));
    EXPECT_FALSE(PagerCreated());
    g_pager.createDirect3D = CreatePaletteDisplay;
    // A listed format gets PagerCreate past the format check, so that the failing CreateDevice
    // decides the result.
    g_palette.format = D3DFMT_X8R8G8B8;
    EXPECT_EQ(PAGER_NO_DEVICE, PagerCreate(GetModuleHandleA(nullptr), window));
    EXPECT_TRUE(g_palette.created);
    EXPECT_FALSE(PagerCreated());
    EXPECT_EQ(PAGER_NOT_CREATED, PagerSetModelID(0));
    // The object is shared, and the test of unlisted formats relies on the palette format.
    g_palette.format = D3DFMT_P8;
}

TEST_F(PagerOnWindow, SameSizeResizesNothing)
{
    ASSERT_EQ(PAGER_OK, PagerSetModelID(0));
    PageMesh* mesh = FindPageFrame(g_pager.forward->scene->root, "Page")->meshes;
    // The pointer is kept across the call: a resize that did any work would have released this
    // mesh and made another.
    ID3DXMesh* before = mesh->skinned;
    EXPECT_EQ(PAGER_OK, PagerResize(g_pager.width, g_pager.height));
    EXPECT_EQ(before, mesh->skinned); // not released and made again
}

} // namespace
