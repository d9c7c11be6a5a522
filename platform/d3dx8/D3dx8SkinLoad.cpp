// D3DXLoadSkinMeshFromXof: a Mesh data object of an X file into a skin mesh and its buffers.
#include <cstring>
#include <string>
#include "D3dx8Mesh.h"
#include "XofReader.h"
#include "XofTemplates.h"

namespace {

// Turns one Mesh object into a skin mesh plus the buffers that describe its materials and bones.
// D3DXLoadSkinMeshFromXof has ReadGeometry fill a MeshSource first, because the readers of the
// child objects check and index against its vertices and triangles. ReadChildren then passes each
// child to a reader by its type, and each reader adds its part to the same MeshSource. A reader
// that meets bad data returns false, which ends the load before any output is allocated.
struct LoadedMaterial {
    D3DMATERIAL8 material;
};

// One skin weights object. Its position in MeshSource::bones becomes the bone number that ties
// influences, name and offset together.
struct LoadedBone {
    std::string name;
    std::vector<SkinInfluence> influences;
    D3DXMATRIX offset;
};

// What the readers gather. Each entry of faceOfTriangle stands for three entries of indices, and
// later for one of faceAttributes.
struct MeshSource {
    std::vector<MeshVertex> verts;
    std::vector<uint16_t> indices;
    std::vector<DWORD> faceOfTriangle; // the file's face of each triangle
    // Stays empty until a material list is read; then one per triangle, not per face of the file.
    std::vector<DWORD> faceAttributes;
    std::vector<LoadedMaterial> materials;
    std::vector<LoadedBone> bones;
};

// The data of a child object; a data reference is resolved. Null for binary objects.
IDirectXFileData* ChildData(IDirectXFileObject* object)
{
    // Each successful path hands the caller a reference of its own, so object can be released
    // right after the call.
    IDirectXFileData* data = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IDirectXFileData, (void**)&data)))
        return data;
    IDirectXFileDataReference* ref = nullptr;
    if (SUCCEEDED(object->QueryInterface(IID_IDirectXFileDataReference, (void**)&ref))) {
        if (FAILED(ref->Resolve(&data)))
            data = nullptr;
        ref->Release();
    }
    return data;
}

// With a null member name GetData gives the object's whole data, which the reader then walks from
// the start.
bool DataOf(IDirectXFileData* data, XofReader* reader)
{
    DWORD size = 0;
    void* bytes = nullptr;
    if (FAILED(data->GetData(nullptr, &size, &bytes)))
        return false;
    *reader = MakeXofReader(bytes, size);
    return true;
}

bool ReadGeometry(IDirectXFileData* data, MeshSource* mesh)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    uint32_t count = XofDword(&r);
    // The indices are 16 bits wide, so more vertices could not be addressed. The test also comes
    // before the resize, so a bad count allocates nothing.
    if (r.failed || count > 65535)
        return false;
    mesh->verts.resize(count);
    for (MeshVertex& v : mesh->verts) {
        float p[3];
        if (!XofFloats(&r, p, 3))
            return false;
        v.x = p[0];
        v.y = p[1];
        v.z = p[2];
    }
    uint32_t faces = XofDword(&r);
    // The face count itself has no limit; the loop ends when the reader runs out of data.
    for (uint32_t f = 0; f < faces && !r.failed; f++) {
        uint32_t n = XofDword(&r);
        if (n > 1024) // no real face has this many corners
            return false;
        std::vector<uint32_t> corner(n);
        for (uint32_t& c : corner) {
            c = XofDword(&r);
            // Checked while still 32 bits wide, since the cast below would fold a large index into
            // a valid-looking one.
            if (c >= count)
                return false;
        }
        // Corners 4, 5, 6, 7 give the triangles (4, 5, 6) and (4, 6, 7), both recorded as face f.
        // A face with fewer than three corners gives none.
        for (uint32_t k = 2; k < n; k++) { // a fan of triangles
            mesh->indices.push_back((uint16_t)corner[0]);
            mesh->indices.push_back((uint16_t)corner[k - 1]);
            mesh->indices.push_back((uint16_t)corner[k]);
            mesh->faceOfTriangle.push_back(f);
        }
    }
    return !r.failed;
}

bool ReadNormals(IDirectXFileData* data, MeshSource* mesh)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    uint32_t count = XofDword(&r);
    // A normal takes 12 bytes, so a count beyond size / 12 cannot be true and is refused before
    // the allocation.
    if (r.failed || count > (r.size / 12))
        return false;
    std::vector<float> normals(count * 3);
    if (!XofFloats(&r, normals.data(), normals.size()))
        return false;
    // Face corners name the normal of each vertex; the last one named wins.
    std::vector<uint32_t> fileCorners;
    uint32_t faces = XofDword(&r);
    // Runs over the triangles of the whole mesh and is not reset for each face.
    size_t tri = 0;
    for (uint32_t f = 0; f < faces && !r.failed; f++) {
        uint32_t n = XofDword(&r);
        if (n > 1024)
            return false;
        std::vector<uint32_t> corner(n);
        for (uint32_t& c : corner) {
            c = XofDword(&r);
            if (c >= count)
                return false;
        }
        // Splits the face into the same fan as ReadGeometry, so that pick[j] belongs to corner j
        // of triangle tri. This holds as long as both lists have the same faces with the same
        // corner counts. The test on tri keeps surplus faces from running past the triangles.
        for (uint32_t k = 2; k < n && tri < mesh->faceOfTriangle.size(); k++, tri++) {
            uint32_t pick[3] = { corner[0], corner[k - 1], corner[k] };
            for (int j = 0; j < 3; j++) {
                MeshVertex& v = mesh->verts[mesh->indices[tri * 3 + j]];
                v.nx = normals[pick[j] * 3];
                v.ny = normals[pick[j] * 3 + 1];
                v.nz = normals[pick[j] * 3 + 2];
            }
        }
    }
    return !r.failed;
}

bool ReadTextureCoords(IDirectXFileData* data, MeshSource* mesh)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    uint32_t count = XofDword(&r);
    for (uint32_t i = 0; i < count && !r.failed; i++) {
        float uv[2];
        if (!XofFloats(&r, uv, 2))
            return false;
        // Surplus pairs are read and dropped; vertices without a pair keep the 0, 0 they got from
        // the resize.
        if (i < mesh->verts.size()) {
            mesh->verts[i].u = uv[0];
            mesh->verts[i].v = uv[1];
        }
    }
    return !r.failed;
}

bool ReadMaterial(IDirectXFileData* data, LoadedMaterial* out)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    // Four floats of diffuse colour, one of power, three of specular and three of emissive colour.
    // The last two carry no alpha in the data, so it is set to 1; ambient stays 0.
    float v[11];
    if (!XofFloats(&r, v, 11))
        return false;
    D3DMATERIAL8& m = out->material;
    memset(&m, 0, sizeof(m));
    m.Diffuse = { v[0], v[1], v[2], v[3] };
    m.Power = v[4];
    m.Specular = { v[5], v[6], v[7], 1.0f };
    m.Emissive = { v[8], v[9], v[10], 1.0f };
    return true;
}

bool ReadMaterialList(IDirectXFileData* data, MeshSource* mesh)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    uint32_t count = XofDword(&r);
    uint32_t indexes = XofDword(&r);
    // An index takes 4 bytes, so this bounds the allocation by the size of the data.
    if (r.failed || indexes > r.size / 4)
        return false;
    std::vector<DWORD> perFace(indexes);
    for (DWORD& a : perFace)
        a = XofDword(&r);
    if (r.failed)
        return false;
    IDirectXFileObject* child = nullptr;
    // The materials follow as child objects, either in place or as references to ones defined
    // elsewhere; ChildData resolves both. Children of other types are skipped.
    while (SUCCEEDED(data->GetNextObject(&child))) {
        IDirectXFileData* material = ChildData(child);
        child->Release();
        if (!material)
            continue;
        const GUID* type = nullptr;
        bool ok = true;
        if (SUCCEEDED(material->GetType(&type)) && type && IsEqualGUID(*type, TID_XMaterial)) {
            LoadedMaterial m;
            ok = ReadMaterial(material, &m);
            mesh->materials.push_back(m);
        }
        material->Release();
        if (!ok)
            return false;
    }
    // The attributes are checked against count, so the list must really hold that many materials
    // for them to be valid indices.
    if (mesh->materials.size() != count)
        return false;
    mesh->faceAttributes.resize(mesh->faceOfTriangle.size());
    for (size_t t = 0; t < mesh->faceOfTriangle.size(); t++) {
        DWORD face = mesh->faceOfTriangle[t];
        // A list shorter than the faces repeats its last entry: 2, 0 over four faces gives 2, 0,
        // 0, 0. All triangles of a face share its material.
        DWORD a = perFace.empty() ? 0 : perFace[face < indexes ? face : indexes - 1];
        if (a >= count)
            return false;
        mesh->faceAttributes[t] = a;
    }
    return true;
}

bool ReadSkinWeights(IDirectXFileData* data, MeshSource* mesh)
{
    XofReader r;
    if (!DataOf(data, &r))
        return false;
    LoadedBone bone;
    const char* name = XofString(&r);
    uint32_t count = XofDword(&r);
    // Each influence takes 8 bytes: a 4-byte vertex number and a 4-byte weight.
    if (r.failed || count > r.size / 8)
        return false;
    bone.name = name ? name : "";
    bone.influences.resize(count);
    for (SkinInfluence& in : bone.influences) {
        in.vertex = XofDword(&r);
        // UpdateSkinnedMesh and GetMaxFaceInfluences index by this number without a check, so it
        // has to be in range here.
        if (in.vertex >= mesh->verts.size())
            return false;
    }
    // A second loop, as the data holds all vertex numbers first, then all weights, then the
    // matrix.
    for (SkinInfluence& in : bone.influences)
        in.weight = XofFloat(&r);
    if (!XofFloats(&r, &bone.offset._11, 16))
        return false;
    mesh->bones.push_back(bone);
    return true;
}

// GetNextObject fails at the end of the children, which ends the loop with ok still true. Types
// without a reader are passed over, while a failed reader stops the loop at once.
bool ReadChildren(IDirectXFileData* data, MeshSource* mesh)
{
    IDirectXFileObject* child = nullptr;
    bool ok = true;
    while (ok && SUCCEEDED(data->GetNextObject(&child))) {
        IDirectXFileData* part = ChildData(child);
        child->Release();
        if (!part)
            continue;
        const GUID* type = nullptr;
        if (SUCCEEDED(part->GetType(&type)) && type) {
            if (IsEqualGUID(*type, TID_XMeshNormals))
                ok = ReadNormals(part, mesh);
            else if (IsEqualGUID(*type, TID_XMeshTextureCoords))
                ok = ReadTextureCoords(part, mesh);
            else if (IsEqualGUID(*type, TID_XMeshMaterialList))
                ok = ReadMaterialList(part, mesh);
            else if (IsEqualGUID(*type, TID_XSkinWeights))
                ok = ReadSkinWeights(part, mesh);
        }
        part->Release();
    }
    return ok;
}

} // namespace

// The outputs are cleared first, so after a failure they are all null or 0. On success the caller
// owns the four buffers and the skin mesh, and the buffers exist even without materials or bones.
// The options are not read.
HRESULT D3DXLoadSkinMeshFromXof(IDirectXFileData* data, DWORD, IDirect3DDevice8* device,
                                ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* materialCount,
                                ID3DXBuffer** boneNames, ID3DXBuffer** boneTransforms, ID3DXSkinMesh** out)
{
    *adjacency = *materials = *boneNames = *boneTransforms = nullptr;
    *materialCount = 0;
    *out = nullptr;
    MeshSource mesh;
    if (!data || !ReadGeometry(data, &mesh))
        return E_FAIL;
    if (mesh.verts.empty() || mesh.indices.empty())
        return D3DXERR_LOADEDMESHASNODATA;
    if (!ReadChildren(data, &mesh))
        return E_FAIL;
    // Without a material list every triangle gets attribute 0.
    if (mesh.faceAttributes.size() != mesh.faceOfTriangle.size())
        mesh.faceAttributes.assign(mesh.faceOfTriangle.size(), 0);

    // Faces from here on are triangles, so adjacency has three words for each of them.
    size_t faces = mesh.faceAttributes.size();
    // Edges are not matched up: every neighbour is "none"
    *adjacency = new ID3DXBuffer(faces * 3 * sizeof(DWORD));
    memset((*adjacency)->GetBufferPointer(), 0xFF, faces * 3 * sizeof(DWORD));

    *materialCount = (DWORD)mesh.materials.size();
    *materials = new ID3DXBuffer(mesh.materials.size() * sizeof(D3DXMATERIAL));
    D3DXMATERIAL* mat = (D3DXMATERIAL*)(*materials)->GetBufferPointer();
    for (size_t i = 0; i < mesh.materials.size(); i++) {
        mat[i].MatD3D = mesh.materials[i].material;
        // Texture names are not read from the file, so callers always find null here.
        mat[i].pTextureFilename = nullptr;
    }

    size_t names = 0;
    // One more byte for each name's terminator.
    for (const LoadedBone& b : mesh.bones)
        names += b.name.size() + 1;
    *boneNames = new ID3DXBuffer(mesh.bones.size() * sizeof(char*) + names);
    *boneTransforms = new ID3DXBuffer(mesh.bones.size() * sizeof(D3DXMATRIX));
    char** namePtr = (char**)(*boneNames)->GetBufferPointer();
    // The text starts right behind the pointer table. Names "a" and "bc" need 2 + 3 bytes; with
    // 4-byte pointers they start at offsets 8 and 10 of a 13-byte buffer. The pointers are good
    // until that buffer is released.
    char* text = (char*)(namePtr + mesh.bones.size());
    D3DXMATRIX* offsets = (D3DXMATRIX*)(*boneTransforms)->GetBufferPointer();

    ID3DXSkinMesh* skin = new ID3DXSkinMesh();
    // No reference is added, so the device has to outlive the skin mesh.
    skin->device = device;
    skin->verts = mesh.verts;
    skin->indices = mesh.indices;
    skin->faceAttributes = mesh.faceAttributes;
    // One index for names, offsets and influences: callers match a bone's name and offset to its
    // transform by this number.
    for (size_t i = 0; i < mesh.bones.size(); i++) {
        namePtr[i] = text;
        memcpy(text, mesh.bones[i].name.c_str(), mesh.bones[i].name.size() + 1);
        text += mesh.bones[i].name.size() + 1;
        offsets[i] = mesh.bones[i].offset;
        skin->bones.push_back(mesh.bones[i].influences);
    }
    *out = skin;
    return D3D_OK;
}
