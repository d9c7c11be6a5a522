// Drawable meshes and software skinning.
#include "D3dx8Mesh.h"
#include <algorithm>
#include <cstring>

// Keeps triangle meshes in Direct3D buffers and moves their vertices by bones on the CPU. The skin
// mesh holds the source arrays; GetOriginalMesh and GenerateSkinnedMesh both pass them to
// ID3DXMesh::Create, which sorts the faces by attribute and fills the buffers. UpdateSkinnedMesh
// then blends the source vertices into a scratch array and writes it over such a mesh, which
// DrawSubset draws one attribute at a time. A mesh owns its two buffers, but holds the device
// without a reference of its own.
ID3DXMesh::~ID3DXMesh()
{
    if (vb)
        vb->Release();
    if (ib)
        ib->Release();
}

ULONG ID3DXMesh::Release()
{
    // The count starts at 1 for the creator. It is copied to a local because the member is gone
    // after the delete.
    ULONG left = --refs;
    if (!left)
        delete this;
    return left;
}

// count is output alone and is not read as a capacity, so table must have room for every range.
// Ask with a null table first to learn the size.
HRESULT ID3DXMesh::GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) const
{
    if (!count)
        return D3DERR_INVALIDCALL;
    if (table)
        std::copy(attributes.begin(), attributes.end(), table);
    *count = (DWORD)attributes.size();
    return D3D_OK;
}

// Binds the buffers, then draws the ranges with this attribute. An attribute without faces draws
// nothing and still succeeds.
HRESULT ID3DXMesh::DrawSubset(DWORD attribId)
{
    HRESULT hr = device->SetVertexShader(MESH_VERTEX_FVF);
    if (SUCCEEDED(hr))
        hr = device->SetStreamSource(0, vb, sizeof(MeshVertex));
    if (SUCCEEDED(hr))
        hr = device->SetIndices(ib, 0);
    for (const D3DXATTRIBUTERANGE& range : attributes) {
        if (FAILED(hr))
            break;
        if (range.AttribId == attribId && range.FaceCount)
            hr = device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, range.VertexStart, range.VertexCount,
                                              range.FaceStart * 3, range.FaceCount);
    }
    return hr;
}

// Replaces the whole vertex buffer; a partial write is refused, so the count must equal the one
// given to Create.
HRESULT ID3DXMesh::WriteVertices(const MeshVertex* verts, DWORD count)
{
    if (count != vertices)
        return D3DERR_INVALIDCALL;
    BYTE* at = nullptr;
    HRESULT hr = vb->Lock(0, count * sizeof(MeshVertex), &at, 0);
    if (FAILED(hr))
        return hr;
    memcpy(at, verts, count * sizeof(MeshVertex));
    return vb->Unlock();
}

HRESULT ID3DXMesh::Create(IDirect3DDevice8* device, D3DPOOL pool, DWORD usage,
                          const std::vector<MeshVertex>& verts, const std::vector<uint16_t>& indices,
                          const std::vector<DWORD>& faceAttributes, ID3DXMesh** out)
{
    *out = nullptr;
    DWORD faceCount = (DWORD)faceAttributes.size();
    if (!device || verts.empty() || indices.size() != faceCount * 3 || !faceCount)
        return D3DERR_INVALIDCALL;
    // Faces in attribute order, each run one range of the table
    std::vector<DWORD> order(faceCount);
    for (DWORD i = 0; i < faceCount; i++)
        order[i] = i;
    // A stable sort keeps faces of one attribute in their given order. Attributes 1, 0, 1 give the
    // order 1, 0, 2, and so the ranges (id 0, start 0, count 1) and (id 1, start 1, count 2).
    std::stable_sort(order.begin(), order.end(),
                     [&](DWORD a, DWORD b) { return faceAttributes[a] < faceAttributes[b]; });
    ID3DXMesh* mesh = new ID3DXMesh();
    mesh->device = device;
    mesh->vertices = (DWORD)verts.size();
    mesh->faces = faceCount;
    for (DWORD i = 0; i < faceCount; i++) {
        DWORD id = faceAttributes[order[i]];
        // Vertices are not regrouped, so each range spans the full vertex array.
        if (mesh->attributes.empty() || mesh->attributes.back().AttribId != id)
            mesh->attributes.push_back({ id, i, 0, 0, mesh->vertices });
        mesh->attributes.back().FaceCount++;
    }
    HRESULT hr = device->CreateVertexBuffer(mesh->vertices * sizeof(MeshVertex), usage, MESH_VERTEX_FVF, pool,
                                            &mesh->vb);
    if (SUCCEEDED(hr))
        hr = device->CreateIndexBuffer(faceCount * 3 * sizeof(uint16_t), usage, D3DFMT_INDEX16, pool,
                                       &mesh->ib);
    if (SUCCEEDED(hr))
        hr = mesh->WriteVertices(verts.data(), mesh->vertices);
    if (SUCCEEDED(hr)) {
        BYTE* at = nullptr;
        hr = mesh->ib->Lock(0, faceCount * 3 * sizeof(uint16_t), &at, 0);
        if (SUCCEEDED(hr)) {
            uint16_t* dst = (uint16_t*)at;
            // Three indices move together, from the face's old place to its sorted one, to agree
            // with the ranges above.
            for (DWORD i = 0; i < faceCount; i++)
                memcpy(dst + i * 3, &indices[order[i] * 3], 3 * sizeof(uint16_t));
            hr = mesh->ib->Unlock();
        }
    }
    // The destructor skips buffers that were not made, so a half-built mesh can be released here.
    if (FAILED(hr)) {
        mesh->Release();
        return hr;
    }
    *out = mesh;
    return D3D_OK;
}

HRESULT ID3DXSkinMesh::GetOriginalMesh(ID3DXMesh** mesh)
{
    return ID3DXMesh::Create(device, D3DPOOL_MANAGED, 0, verts, indices, faceAttributes, mesh);
}

HRESULT ID3DXSkinMesh::GenerateSkinnedMesh(DWORD options, float, const DWORD*, ID3DXMesh** mesh)
{
    // Create takes one usage for both buffers, so either flag makes both write-only.
    DWORD usage = (options & (D3DXMESH_VB_WRITEONLY | D3DXMESH_IB_WRITEONLY)) ? D3DUSAGE_WRITEONLY : 0;
    // D3DXMESH_MANAGED is two bits, and both must be set. Otherwise the buffers go to the default
    // pool and have to be released before a device reset.
    D3DPOOL pool = (options & D3DXMESH_MANAGED) == D3DXMESH_MANAGED ? D3DPOOL_MANAGED : D3DPOOL_DEFAULT;
    return ID3DXMesh::Create(device, pool, usage, verts, indices, faceAttributes, mesh);
}

// boneTransforms needs one matrix for each entry of bones, in the same order. The normals use
// these matrices too; the inverse transposes are not read.
HRESULT ID3DXSkinMesh::UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, const D3DXMATRIX*, ID3DXMesh* mesh)
{
    if (!boneTransforms || !mesh)
        return D3DERR_INVALIDCALL;
    // Positions and normals start at 0 because the bones add to them; texture coordinates are
    // copied as they are.
    skinned.assign(verts.size(), MeshVertex());
    for (size_t i = 0; i < skinned.size(); i++) {
        skinned[i].u = verts[i].u;
        skinned[i].v = verts[i].v;
    }
    for (size_t b = 0; b < bones.size(); b++) {
        const D3DXMATRIX& m = boneTransforms[b];
        for (const SkinInfluence& in : bones[b]) {
            const MeshVertex& src = verts[in.vertex];
            MeshVertex& dst = skinned[in.vertex];
            D3DXVECTOR3 p = TransformPoint({ src.x, src.y, src.z }, m);
            D3DXVECTOR3 n = TransformNormal({ src.nx, src.ny, src.nz }, m);
            // The weights of a vertex should add up to 1, as nothing rescales them. Weights 0.25
            // and 0.75 with x = 2 and x = 6 give 0.5 + 4.5 = 5.
            dst.x += p.x * in.weight;
            dst.y += p.y * in.weight;
            dst.z += p.z * in.weight;
            dst.nx += n.x * in.weight;
            dst.ny += n.y * in.weight;
            dst.nz += n.z * in.weight;
        }
    }
    return mesh->WriteVertices(skinned.data(), (DWORD)skinned.size());
}

// Finds the largest number of different bones that act on the three corners of one face.
HRESULT ID3DXSkinMesh::GetMaxFaceInfluences(DWORD* count) const
{
    std::vector<std::vector<DWORD>> perVertex(verts.size());
    for (size_t b = 0; b < bones.size(); b++)
        for (const SkinInfluence& in : bones[b])
            perVertex[in.vertex].push_back((DWORD)b);
    DWORD most = 0;
    for (size_t f = 0; f * 3 + 2 < indices.size(); f++) {
        std::vector<DWORD> all;
        for (int k = 0; k < 3; k++) {
            const std::vector<DWORD>& v = perVertex[indices[f * 3 + k]];
            all.insert(all.end(), v.begin(), v.end());
        }
        // std::unique drops neighbouring duplicates, hence the sort. Corners with bones {0, 1},
        // {1} and {1, 2} count as 3.
        std::sort(all.begin(), all.end());
        most = std::max(most, (DWORD)(std::unique(all.begin(), all.end()) - all.begin()));
    }
    *count = most;
    return D3D_OK;
}
