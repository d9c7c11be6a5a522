// Reading a page model from its XFILE resource into frames, meshes and animations.
#include <cstring>
#include "D3dRuntime.h"
#include "PageModel.h"
#include "PageTexture.h"
#include "XFileContainer.h"
#include "XofReader.h"
#include "XofTemplates.h"

namespace {

// Builds a model's scene from an XFILE resource: LoadPageModel makes the root frame and passes
// each top-level object to LoadDataObject, which recurses through nested frames and hangs meshes,
// animation sets and animation records in one tree of PageFrame nodes. BindBones runs after the
// last object, because a mesh can name a frame that comes later in the file. The tree owns its
// nodes and meshes, so FreePageScene also clears up a half-read scene. The device-side parts of a
// loaded model can be dropped and rebuilt around a device reset without reading the resource
// again.
struct LoadContext {
    PageModel* model;
    IDirect3DDevice8* device;
};

// Inserts in constant time, right after the first child instead of at the end, so siblings are not
// in file order: adding A, B, C gives A, C, B. Searches and drawing walk the siblings in that
// order.
void LinkChild(PageFrame* parent, PageFrame* node)
{
    if (!parent->child) {
        parent->child = node;
    } else {
        node->sibling = parent->child->sibling;
        parent->child->sibling = node;
    }
}

// Copies the GUID out, so the caller does not depend on the pointer GetType hands back. A failure
// leaves *type unset, hence callers test the result before comparing.
bool TypeOf(IDirectXFileData* data, GUID* type)
{
    const GUID* t = nullptr;
    if (FAILED(data->GetType(&t)) || !t)
        return false;
    *type = *t;
    return true;
}

std::string NameOf(IDirectXFileObject* object)
{
    char name[256];
    DWORD size = sizeof(name);
    if (FAILED(object->GetName(name, &size)))
        return "";
    // Guarantees an end to the string even if the name fills the whole buffer.
    name[sizeof(name) - 1] = 0;
    return name;
}

bool DataReader(IDirectXFileData* data, XofReader* r)
{
    DWORD size = 0;
    void* bytes = nullptr;
    // The null member name asks for the whole data block instead of one named member.
    if (FAILED(data->GetData(nullptr, &size, &bytes)))
        return false;
    *r = MakeXofReader(bytes, size);
    return true;
}

// Each pointer may be null: a mesh with bones has skin and skinned, one without has plain, and a
// load that stopped midway may lack some of them.
void FreeMesh(PageMesh* mesh)
{
    if (mesh->skinned)
        mesh->skinned->Release();
    if (mesh->skin)
        mesh->skin->Release();
    if (mesh->plain)
        mesh->plain->Release();
    delete mesh;
}

// Goes along siblings in a loop and recurses just for children, so the stack depth follows the
// depth of the tree and not its breadth. Animation records are freed here too, as nodes of the
// tree; the scene's animation list merely links the same nodes and must not be freed separately.
void FreeFrame(PageFrame* frame)
{
    while (frame) {
        // Taken before the delete below, since the link lives in the node itself.
        PageFrame* next = frame->sibling;
        FreeFrame(frame->child);
        for (PageMesh* m = frame->meshes; m;) {
            PageMesh* n = m->next;
            FreeMesh(m);
            m = n;
        }
        delete frame;
        frame = next;
    }
}

// Makes the drawable mesh from the kept skin mesh, both on first load and after a device reset. It
// needs the adjacency and an up-to-date maxBones, and it replaces an earlier skinned mesh without
// leaking it.
bool GenerateSkinned(PageModel* model, PageMesh* mesh)
{
    if (mesh->skinned) {
        mesh->skinned->Release();
        mesh->skinned = nullptr;
    }
    if (FAILED(mesh->skin->GenerateSkinnedMesh(D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY, 0.0f,
                                               mesh->adjacency.data(), &mesh->skinned)))
        return false;
    // The first call gets just the count, the second fills the table. DrawSkinned walks these
    // ranges to know which subsets exist.
    DWORD count = 0;
    mesh->skinned->GetAttributeTable(nullptr, &count);
    mesh->attributes.resize(count);
    mesh->skinned->GetAttributeTable(mesh->attributes.data(), &count);
    mesh->skin->GetMaxFaceInfluences(&mesh->maxFaceInfluences);
    // One work area serves all skinned meshes of the model, because DrawSkinned refills it for
    // each mesh just before use. It is sized for the largest bone count met so far, plus 16 to
    // leave room for the alignment below.
    model->boneRoom.assign(model->maxBones * sizeof(D3DXMATRIX) + 16, 0);
    // Rounds up to a multiple of 16: 0x1004 becomes 0x1010, and 0x1010 stays. The pointer is valid
    // until boneRoom is assigned again, so it is worked out anew each time.
    uintptr_t at = ((uintptr_t)model->boneRoom.data() + 15) & ~(uintptr_t)15;
    model->boneMatrices = (D3DXMATRIX*)at;
    return true;
}

bool LoadMesh(LoadContext* ctx, PageFrame* frame, IDirectXFileData* data)
{
    ID3DXBuffer *adjacency = nullptr, *materials = nullptr, *names = nullptr, *offsets = nullptr;
    DWORD materialCount = 0;
    ID3DXSkinMesh* skin = nullptr;
    HRESULT hr = D3DXLoadSkinMeshFromXof(data, 0, ctx->device, &adjacency, &materials, &materialCount, &names,
                                         &offsets, &skin);
    // A mesh object without data is no error: the frame just gets no mesh.
    if (hr == D3DXERR_LOADEDMESHASNODATA)
        return true;
    if (FAILED(hr))
        return false;
    PageMesh* mesh = new PageMesh();
    mesh->skin = skin;
    // Linked into the frame before the rest is filled in, so that a later failure leaves the mesh
    // to FreePageScene instead of leaking it.
    mesh->next = frame->meshes;
    frame->meshes = mesh;
    const DWORD* adj = (const DWORD*)adjacency->GetBufferPointer();
    // Three entries per face, one for each edge. They are copied because the buffer is released
    // below while GenerateSkinned needs them again after a reset.
    mesh->adjacency.assign(adj, adj + skin->GetNumFaces() * 3);
    const D3DXMATERIAL* mat = (const D3DXMATERIAL*)materials->GetBufferPointer();
    for (DWORD i = 0; i < materialCount; i++) {
        // Works on a copy, since SelectPageTexture may change the colour. Materials and selectors
        // are pushed in pairs and must stay the same length: drawing uses one subset id to index
        // both.
        D3DMATERIAL8 m = mat[i].MatD3D;
        mesh->selectors.push_back(SelectPageTexture(&m));
        mesh->materials.push_back(m);
    }
    // Drawing goes by the material list, so a mesh without materials would stay invisible. The
    // grey entry gives subset 0 something to be drawn with.
    if (mesh->materials.empty()) {
        D3DMATERIAL8 grey = {};
        grey.Diffuse = { 0.5f, 0.5f, 0.5f, 0.0f };
        grey.Specular = grey.Diffuse;
        mesh->materials.push_back(grey);
        mesh->selectors.push_back(SELECT_NONE);
    }
    bool ok = true;
    DWORD bones = skin->GetNumBones();
    if (bones > 0) {
        // Must come before GenerateSkinned, which sizes the shared bone area from maxBones.
        if (bones > ctx->model->maxBones)
            ctx->model->maxBones = bones;
        char* const* boneNames = (char* const*)names->GetBufferPointer();
        const D3DXMATRIX* boneOffsets = (const D3DXMATRIX*)offsets->GetBufferPointer();
        for (DWORD i = 0; i < bones; i++) {
            mesh->boneNames.push_back(boneNames[i]);
            mesh->boneOffsets.push_back(boneOffsets[i]);
        }
        // Null until BindBones fills in the frames' matrices; the mesh cannot be drawn before
        // that.
        mesh->boneMatrices.assign(bones, nullptr);
        ok = GenerateSkinned(ctx->model, mesh);
    } else {
        // Without bones the ordinary mesh is enough. Clearing skin after its release keeps
        // FreeMesh from releasing it twice and makes DrawFrameTree take the plain path.
        ok = SUCCEEDED(skin->GetOriginalMesh(&mesh->plain));
        skin->Release();
        mesh->skin = nullptr;
    }
    adjacency->Release();
    materials->Release();
    names->Release();
    offsets->Release();
    return ok;
}

// Keys of one AnimationKey object into the record; a kind seen twice or unknown fails.
bool LoadKeys(PageFrame* record, IDirectXFileData* data)
{
    XofReader r;
    if (!DataReader(data, &r))
        return false;
    // The block starts with the kind and the number of keys; each key is then a time, a value
    // count and that many floats.
    uint32_t kind = XofDword(&r), count = XofDword(&r);
    // Floats per key, indexed by kind: 0 rotation, 1 scale, 2 position, 4 matrix. Kind 3 has no
    // record and is turned down below.
    static const uint32_t kValues[5] = { 4, 3, 3, 0, 16 };
    // The order matters: kind is range-checked before it indexes hasKind. A key takes at least two
    // dwords, so with a size of 80 a count above 10 is refused before the loop. Refusing a count
    // of 0 also keeps the back() calls at the end valid.
    if (r.failed || kind > 4 || kind == 3 || record->hasKind[kind] || count == 0 || count > r.size / 8)
        return false;
    record->hasKind[kind] = true;
    for (uint32_t i = 0; i < count; i++) {
        uint32_t time = XofDword(&r), n = XofDword(&r);
        float v[16];
        // The exact match with the table also bounds n to 16, the size of v.
        if (n != kValues[kind] || !XofFloats(&r, v, n))
            return false;
        if (kind == 0)
            record->rotations.push_back({ time, v[1], v[2], v[3], v[0] }); // the file has w first
        else if (kind == 4)
            record->matrices.push_back({ time, {} }), memcpy(record->matrices.back().m, v, sizeof(v));
        else
            (kind == 1 ? record->scales : record->positions).push_back({ time, v[0], v[1], v[2] });
    }
    // Key times run modulo the last one: a last time of 0 cannot animate
    uint32_t last = kind == 0   ? record->rotations.back().time
                    : kind == 4 ? record->matrices.back().time
                                : (kind == 1 ? record->scales : record->positions).back().time;
    return last != 0;
}

// The new record is in two structures: the frame tree, which owns it, and the scene's animation
// list, which links all records. isAnimation keeps FindPageFrame from returning a record in place
// of a real frame of the same name.
bool LoadAnimation(LoadContext* ctx, PageFrame* parent, IDirectXFileData* data)
{
    PageScene* scene = ctx->model->scene;
    PageFrame* record = new PageFrame();
    record->isAnimation = true;
    record->name = NameOf(data);
    LinkChild(parent, record);
    record->nextAnimation = scene->animations;
    scene->animations = record;
    IDirectXFileObject* child = nullptr;
    bool ok = true;
    while (ok && SUCCEEDED(data->GetNextObject(&child))) {
        IDirectXFileDataReference* ref = nullptr;
        IDirectXFileData* part = nullptr;
        GUID type;
        // A reference names the frame to be moved, while a data child holds keys. Children of
        // other types are passed over.
        if (SUCCEEDED(child->QueryInterface(IID_IDirectXFileDataReference, (void**)&ref))) {
            IDirectXFileData* target = nullptr;
            if (SUCCEEDED(ref->Resolve(&target)) && target) {
                if (TypeOf(target, &type) && IsEqualGUID(type, TID_XFrame)) {
                    std::string name = NameOf(target);
                    // Looked up at once among the frames read so far, so the animated frame must
                    // come before its animation in the file. A nameless or unknown frame fails the
                    // load, as does a second frame reference in one animation.
                    PageFrame* frame = name.empty() ? nullptr : FindPageFrame(scene->root, name.c_str());
                    if (!frame || record->target)
                        ok = false;
                    else
                        record->target = frame;
                }
                target->Release();
            } else {
                ok = false;
            }
            ref->Release();
        } else if (SUCCEEDED(child->QueryInterface(IID_IDirectXFileData, (void**)&part))) {
            if (TypeOf(part, &type) && IsEqualGUID(type, TID_XAnimationKey))
                ok = LoadKeys(record, part);
            part->Release();
        }
        child->Release();
    }
    return ok;
}

bool LoadDataObject(LoadContext* ctx, PageFrame* frame, IDirectXFileData* data);

// Runs until GetNextObject yields no more children or one of them fails to load. Children that are
// not data objects, such as references, are skipped.
bool LoadChildren(LoadContext* ctx, PageFrame* frame, IDirectXFileData* data)
{
    IDirectXFileObject* child = nullptr;
    bool ok = true;
    while (ok && SUCCEEDED(data->GetNextObject(&child))) {
        IDirectXFileData* part = nullptr;
        if (SUCCEEDED(child->QueryInterface(IID_IDirectXFileData, (void**)&part))) {
            ok = LoadDataObject(ctx, frame, part);
            part->Release();
        }
        child->Release();
    }
    return ok;
}

// Chooses by the object's type; new nodes and meshes go under the given frame. It calls itself
// through LoadChildren for nested frames.
bool LoadDataObject(LoadContext* ctx, PageFrame* frame, IDirectXFileData* data)
{
    GUID type;
    if (!TypeOf(data, &type))
        return false;
    if (IsEqualGUID(type, TID_XMesh))
        return LoadMesh(ctx, frame, data);
    if (IsEqualGUID(type, TID_XFrameTransformMatrix)) {
        XofReader r;
        // Reads the 16 floats straight into the matrix, which lies in memory row by row from _11
        // on. The copy in rest keeps the file's pose apart from local.
        if (!DataReader(data, &r) || !XofFloats(&r, &frame->local._11, 16))
            return false;
        frame->rest = frame->local;
        return true;
    }
    if (IsEqualGUID(type, TID_XAnimationSet)) {
        // The set gets a node of its own, so its animations hang below it; an animation outside a
        // set goes straight under the current frame.
        PageFrame* set = new PageFrame();
        set->name = NameOf(data);
        LinkChild(frame, set);
        ctx->model->scene->setNames.push_back(set->name);
        IDirectXFileObject* child = nullptr;
        bool ok = true;
        while (ok && SUCCEEDED(data->GetNextObject(&child))) {
            IDirectXFileData* part = nullptr;
            GUID partType;
            if (SUCCEEDED(child->QueryInterface(IID_IDirectXFileData, (void**)&part))) {
                if (TypeOf(part, &partType) && IsEqualGUID(partType, TID_XAnimation))
                    ok = LoadAnimation(ctx, set, part);
                part->Release();
            }
            child->Release();
        }
        return ok;
    }
    if (IsEqualGUID(type, TID_XAnimation))
        return LoadAnimation(ctx, frame, data);
    if (IsEqualGUID(type, TID_XFrame)) {
        PageFrame* node = new PageFrame();
        node->name = NameOf(data);
        LinkChild(frame, node);
        return LoadChildren(ctx, node, data);
    }
    // Types not handled here are accepted and ignored, so extra objects do not make the load fail.
    return true;
}

// Every bone of every skinned mesh to its frame's combined matrix; a bone without a frame fails.
bool BindBones(PageFrame* root, PageFrame* frame)
{
    for (; frame; frame = frame->sibling) {
        for (PageMesh* m = frame->meshes; m; m = m->next)
            for (size_t i = 0; i < m->boneNames.size(); i++) {
                PageFrame* bone = FindPageFrame(root, m->boneNames[i].c_str());
                if (!bone)
                    return false;
                m->boneMatrices[i] = &bone->combined;
            }
        if (!BindBones(root, frame->child))
            return false;
    }
    return true;
}

// Checks the raw bytes before the DirectX parser sees them. A resource that is not found gives a
// null pointer and so false.
bool ResourceLooksWhole(HMODULE module, int resourceId)
{
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(resourceId), "XFILE");
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const uint8_t* bytes = loaded ? (const uint8_t*)LockResource(loaded) : nullptr;
    return bytes && CheckXFileContainer(bytes, SizeofResource(module, found));
}

template <typename T>
void ForEachMesh(PageFrame* frame, T fn)
{
    for (; frame; frame = frame->sibling) {
        for (PageMesh* m = frame->meshes; m; m = m->next)
            fn(m);
        ForEachMesh(frame->child, fn);
    }
}

} // namespace

// Searches depth first through the given frame, its siblings and everything below them; of several
// frames with the same name the first met wins. An empty name finds nothing, so unnamed frames
// cannot match by accident. Animation records are not returned, but their children are still
// searched.
PageFrame* FindPageFrame(PageFrame* from, const char* name)
{
    if (!name || !*name)
        return nullptr;
    for (; from; from = from->sibling) {
        if (!from->isAnimation && from->name == name)
            return from;
        if (PageFrame* found = FindPageFrame(from->child, name))
            return found;
    }
    return nullptr;
}

// Pure red and pure green in the file are marks for the two page textures, so the comparison is
// exact: (1, 0, 0) selects red, while (1, 0.5, 0) stays an ordinary colour. A marked material is
// turned white so that the mark does not tint the page; its alpha is kept.
int SelectPageTexture(D3DMATERIAL8* m)
{
    bool red = m->Diffuse.r == 1.0f && m->Diffuse.g == 0.0f && m->Diffuse.b == 0.0f;
    bool green = m->Diffuse.r == 0.0f && m->Diffuse.g == 1.0f && m->Diffuse.b == 0.0f;
    if (!red && !green)
        return SELECT_NONE;
    m->Diffuse.r = m->Diffuse.g = m->Diffuse.b = 1.0f;
    return red ? SELECT_RED : SELECT_GREEN;
}

// Leaves the page textures alone, so a new scene can be loaded without losing the pictures.
// Calling it without a scene is fine.
void FreePageScene(PageModel* model)
{
    if (model->scene) {
        FreeFrame(model->scene->root);
        delete model->scene;
        model->scene = nullptr;
    }
    model->loaded = 0;
    model->maxBones = 0;
}

// Empties the model but does not delete the PageModel itself; that is left to its owner.
void FreePageModel(PageModel* model)
{
    FreePageScene(model);
    FreePageTexture(&model->green);
    FreePageTexture(&model->red);
}

// Returns 1 on success and 0 on failure. After a failure loaded stays 0 and the partial scene
// remains until the next FreePageScene; PagerDrawFrame then shows the flat images without a page.
int LoadPageModel(PageModel* model, HMODULE module, int resourceId, IDirect3DDevice8* device)
{
    FreePageScene(model);
    model->scene = new PageScene();
    model->scene->root = new PageFrame();
    if (!ResourceLooksWhole(module, resourceId))
        return 0;
    IDirectXFile* file = nullptr;
    if (FAILED(CreateDirectXFile(&file)) || !file)
        return 0;
    LoadContext ctx = { model, device };
    bool ok = SUCCEEDED(RegisterPageTemplates(file));
    IDirectXFileEnumObject* objects = nullptr;
    DXFILELOADRESOURCE source = { module, MAKEINTRESOURCEA(resourceId), "XFILE" };
    ok = ok && SUCCEEDED(file->CreateEnumObject(&source, DXFILELOAD_FROMRESOURCE, &objects));
    while (ok) {
        IDirectXFileData* data = nullptr;
        HRESULT hr = objects->GetNextDataObject(&data);
        // The normal end of the file, which leaves ok true; other failures end the load as errors.
        if (hr == DXFILEERR_NOMOREOBJECTS)
            break;
        ok = SUCCEEDED(hr) && data && LoadDataObject(&ctx, model->scene->root, data);
        if (data)
            data->Release();
    }
    if (objects)
        objects->Release();
    file->Release();
    ok = ok && BindBones(model->scene->root, model->scene->root);
    if (!ok)
        return 0;
    PageScene* scene = model->scene;
    scene->time = 0.0f;
    scene->maxTime = 60.0f;
    // Moves the scene's centre to the origin: a centre of (1, 2, 3) gives a shift of (-1, -2, -3).
    // It is set after reading, so it replaces a matrix that a top-level transform object may have
    // put into the root.
    D3DXMatrixTranslation(&scene->root->local, -scene->centre.x, -scene->centre.y, -scene->centre.z);
    scene->root->rest = scene->root->local;
    model->loaded = 1;
    return 1;
}

// Call before a device reset. The skin meshes, adjacency and DIBs stay, and
// RestoreModelDeviceObjects rebuilds from them.
int ReleaseModelDeviceObjects(PageModel* model)
{
    if (model->scene)
        ForEachMesh(model->scene->root, [](PageMesh* m) {
            if (m->skinned) {
                m->skinned->Release();
                m->skinned = nullptr;
            }
        });
    ReleasePageTextureObject(&model->green);
    ReleasePageTextureObject(&model->red);
    return 1;
}

int RestoreModelDeviceObjects(PageModel* model, IDirect3DDevice8* device, D3DFORMAT format)
{
    // A page without a stored DIB has nothing to restore and is skipped.
    if (model->green.dibSize && MakePageTextureObject(&model->green, device, format) != -1)
        return 0;
    if (model->red.dibSize && MakePageTextureObject(&model->red, device, format) != -1)
        return 0;
    bool ok = true;
    if (model->scene)
        ForEachMesh(model->scene->root, [&](PageMesh* m) {
            // The walk cannot be broken off, so ok turns the remaining visits into no-ops after
            // the first failure.
            if (m->skin && ok)
                ok = GenerateSkinned(model, m);
        });
    return ok ? 1 : 0;
}
