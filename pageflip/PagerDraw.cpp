// D3DPagerDrawFrame: the flat images, then the posed page over them.
#include "PagerDraw.h"
#include "PagerState.h"

// Draws one frame of the turn: PagerDrawFrame clears, copies the two flat images, sets states and
// light, and draws the posed model over them before presenting. DrawModel sets projection and
// view, then DrawFrameTree walks the frames and picks the skinned or plain path for each mesh.
// Drawing reads the frames' combined matrices, so the pose must be up to date beforehand.
// PagerViewShift supplies the small sideways camera offset.
float PagerViewShift(float p, bool forward)
{
    // Runs from 0.001 down to -0.001 between 5 and 95 percent and is constant outside; at 50 it is
    // 0.
    if (forward) {
        if (p < 5.0f)
            return 0.001f;
        if (p < 95.0f)
            return 0.001f - (p - 5.0f) * 0.002f / 90.0f;
        return -0.001f;
    }
    // Rises in a straight line up to 95, with no lower stop: about -0.0032 at 0, -0.001 at 50 and
    // 0.001 at 95, where it meets the constant.
    if (p < 95.0f)
        return (p - 5.0f) * 0.004f / 90.0f - 0.003f;
    return 0.001f;
}

static HRESULT SetPageTexture(IDirect3DDevice8* device, const PageTexture& page)
{
    if (!page.texture)
        return D3D_OK;
    if (FAILED(device->SetTexture(0, page.texture)))
        return D3DERR_INVALIDCALL;
    // Paired by index with kValues. The colour comes from the texture alone, without the lit
    // material, and clamping keeps the opposite edge from bleeding in at the borders.
    static const D3DTEXTURESTAGESTATETYPE kStates[] = { D3DTSS_MAGFILTER, D3DTSS_MINFILTER, D3DTSS_COLOROP,
                                                        D3DTSS_COLORARG1, D3DTSS_ALPHAOP,   D3DTSS_ADDRESSU,
                                                        D3DTSS_ADDRESSV };
    static const DWORD kValues[] = { D3DTEXF_LINEAR, D3DTEXF_LINEAR,    D3DTOP_SELECTARG1, D3DTA_TEXTURE,
                                     D3DTOP_DISABLE, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP };
    for (size_t i = 0; i < sizeof(kStates) / sizeof(kStates[0]); i++)
        if (FAILED(device->SetTextureStageState(0, kStates[i], kValues[i])))
            return D3DERR_INVALIDCALL;
    return D3D_OK;
}

static const PageTexture* TextureOf(PageModel* model, int selector)
{
    if (selector == SELECT_RED)
        return &model->red;
    if (selector == SELECT_GREEN)
        return &model->green;
    return nullptr;
}

static HRESULT DrawSkinned(IDirect3DDevice8* device, PageModel* model, PageMesh* mesh)
{
    D3DXMATRIX scale, flip, world;
    // Fits the page to the view: sx is halved because a page covers half the spread. An sx of 0.61
    // and an sy of 0.434 both give a factor of 1.
    D3DXMatrixScaling(&scale, g_pager.sx / 2.0f / 0.305f, g_pager.sy / 0.434f, 1.0f);
    DWORD bones = mesh->skin->GetNumBones();
    for (DWORD i = 0; i < bones; i++)
        D3DXMatrixMultiply(&model->boneMatrices[i], &mesh->boneOffsets[i], mesh->boneMatrices[i]);
    D3DXMatrixScaling(&flip, 1.0f, 1.0f, -1.0f);
    D3DXMatrixMultiply(&world, &flip, &scale);
    // Replaces the frame matrix set by DrawFrameTree, as the bones already carry the vertices
    // through their frames.
    HRESULT hr = device->SetTransform(D3DTS_WORLD, &world);
    if (SUCCEEDED(hr))
        hr = mesh->skin->UpdateSkinnedMesh(model->boneMatrices, nullptr, mesh->skinned);
    for (const D3DXATTRIBUTERANGE& range : mesh->attributes) {
        if (FAILED(hr))
            break;
        DWORD id = range.AttribId;
        // A subset without a material is left out instead of reading past the end of materials and
        // selectors.
        if (id >= mesh->materials.size())
            continue;
        hr = device->SetMaterial(&mesh->materials[id]);
        const PageTexture* page = TextureOf(model, mesh->selectors[id]);
        if (SUCCEEDED(hr) && page)
            hr = SetPageTexture(device, *page);
        if (SUCCEEDED(hr))
            hr = mesh->skinned->DrawSubset(id);
    }
    return hr;
}

static HRESULT DrawPlain(IDirect3DDevice8* device, PageModel* model, PageMesh* mesh)
{
    HRESULT hr = D3D_OK;
    for (DWORD id = 0; id < mesh->materials.size() && SUCCEEDED(hr); id++) {
        hr = device->SetMaterial(&mesh->materials[id]);
        const PageTexture* page = TextureOf(model, mesh->selectors[id]);
        // Sets null for an untextured material, so the texture of an earlier subset does not carry
        // over.
        if (SUCCEEDED(hr))
            hr = device->SetTexture(0, page ? page->texture : nullptr);
        if (SUCCEEDED(hr))
            hr = mesh->plain->DrawSubset(id);
    }
    return hr;
}

// Siblings by loop, children by recursion; the first failure ends the whole walk and is passed up.
static HRESULT DrawFrameTree(IDirect3DDevice8* device, PageModel* model, PageFrame* frame)
{
    for (; frame; frame = frame->sibling) {
        if (frame->meshes) {
            HRESULT hr = device->SetTransform(D3DTS_WORLD, &frame->combined);
            for (PageMesh* m = frame->meshes; m && SUCCEEDED(hr); m = m->next) {
                if (m->skin && m->skinned)
                    hr = DrawSkinned(device, model, m);
                else if (m->plain)
                    hr = DrawPlain(device, model, m);
            }
            if (FAILED(hr))
                return hr;
        }
        HRESULT hr = DrawFrameTree(device, model, frame->child);
        if (FAILED(hr))
            return hr;
    }
    return D3D_OK;
}

static int SetStatesAndLight(IDirect3DDevice8* device)
{
    static const D3DRENDERSTATETYPE kStates[] = { D3DRS_DITHERENABLE,   D3DRS_ZENABLE,
                                                  D3DRS_SPECULARENABLE, D3DRS_NORMALIZENORMALS,
                                                  D3DRS_CULLMODE,       D3DRS_LIGHTING,
                                                  D3DRS_COLORVERTEX };
    static const DWORD kValues[] = { TRUE, D3DZB_TRUE, FALSE, TRUE, D3DCULL_CCW, TRUE, FALSE };
    for (size_t i = 0; i < sizeof(kStates) / sizeof(kStates[0]); i++)
        if (FAILED(device->SetRenderState(kStates[i], kValues[i])))
            return PAGER_RENDER_STATE_FAILED;
    D3DLIGHT8 light = {};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = { 1.0f, 1.0f, 1.0f, 0.0f };
    light.Ambient = { 0.25f, 0.25f, 0.25f, 0.0f };
    // Points along the view direction, since the view is only shifted and a right-handed camera
    // looks down negative z.
    light.Direction = { 0.0f, 0.0f, -1.0f };
    if (FAILED(device->SetLight(0, &light)) || FAILED(device->LightEnable(0, TRUE)))
        return PAGER_LIGHT_FAILED;
    return PAGER_OK;
}

static int DrawModel(IDirect3DDevice8* device, PageModel* model)
{
    float r = model->scene->radius;
    D3DXMATRIX projection, view;
    D3DXMatrixPerspectiveFovRH(&projection, 1.0995574f, (float)g_pager.width / g_pager.height, r / 64.0f,
                               r * 200.0f);
    // Overrides the field of view and aspect ratio, so the window's shape does not affect the
    // scale here. What remains of the call is the depth range: a radius of 64 gives 1 to 12800.
    projection._11 = projection._22 = 1.0f;
    if (FAILED(device->SetTransform(D3DTS_PROJECTION, &projection)))
        return PAGER_TRANSFORM_FAILED;
    float d = PagerViewShift(g_pager.lastPercent, g_pager.block.direction != -1);
    // Moves the camera right by d, up by half of sy and back by the radius, which puts the scene
    // at distance r in front of it.
    D3DXMatrixTranslation(&view, -d, -g_pager.sy / 2.0f, -r);
    if (FAILED(device->SetTransform(D3DTS_VIEW, &view)))
        return PAGER_TRANSFORM_FAILED;
    return SUCCEEDED(DrawFrameTree(device, model, model->scene->root)) ? PAGER_OK : PAGER_MESH_FAILED;
}

int PagerDrawFrame()
{
    if (!g_pager.window || !g_pager.device)
        return PAGER_NOT_CREATED;
    if (PagerWindowMinimised())
        return PAGER_MINIMISED;
    PageModel* model = PagerTurnModel();
    if (!model || !g_pager.flat[0].Present() || !g_pager.flat[1].Present())
        return PAGER_NOTHING_TO_DRAW;
    IDirect3DDevice8* device = g_pager.device;
    if (FAILED(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF5987B3, 1.0f, 0)))
        return PAGER_CLEAR_FAILED;
    // Makes PagerResize answer PAGER_BUSY; both ways out below must clear it again.
    g_pager.drawing = 1;
    if (FAILED(device->BeginScene())) {
        g_pager.drawing = 0;
        return PAGER_SCENE_FAILED;
    }
    // The first failure is kept and skips the later steps, yet EndScene and Present still run, so
    // a begun scene is closed.
    int result = PAGER_OK;
    for (int i = 0; i < 2 && result == PAGER_OK; i++)
        if (!CopyFlatImage(device, g_pager.flat[i], g_pager.width, g_pager.height, g_pager.format))
            result = PAGER_FLAT_COPY_FAILED;
    if (result == PAGER_OK)
        result = SetStatesAndLight(device);
    // A model that failed to load is no error here: the flat images alone are shown.
    if (result == PAGER_OK && model->loaded && model->scene)
        result = DrawModel(device, model);
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    g_pager.drawing = 0;
    return result;
}
