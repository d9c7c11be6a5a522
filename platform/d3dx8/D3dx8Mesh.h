// Meshes of our D3DX 8 layer: a drawable mesh (vertex and index buffer with an attribute table)
// and a skin mesh (the source geometry with bone influences) that generates and updates a
// software-skinned drawable mesh. Objects are reference counted like their COM namesakes.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include <dxfile.h>
#include <cstdint>
#include <vector>
#include "D3dx8Math.h"

#define D3DXERR_LOADEDMESHASNODATA MAKE_HRESULT(1, 0x876, 2900)
#define D3DXMESH_VB_WRITEONLY      0x040
#define D3DXMESH_IB_WRITEONLY      0x400
#define D3DXMESH_MANAGED           0x220

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};
static_assert(sizeof(D3DXATTRIBUTERANGE) == 20, "layout");

struct D3DXMATERIAL {
    D3DMATERIAL8 MatD3D;
    char* pTextureFilename;
};
static_assert(sizeof(D3DMATERIAL8) == 68, "layout");

// A block of bytes handed out by the loader.
class ID3DXBuffer {
  public:
    explicit ID3DXBuffer(size_t size) : bytes(size) {}
    void* GetBufferPointer() { return bytes.data(); }
    DWORD GetBufferSize() const { return (DWORD)bytes.size(); }
    ULONG Release()
    {
        delete this;
        return 0;
    }

  private:
    std::vector<uint8_t> bytes;
};

// Vertex of every mesh here: position, normal, one texture coordinate pair.
struct MeshVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
#define MESH_VERTEX_FVF (D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)

class ID3DXMesh {
  public:
    ULONG AddRef() { return ++refs; }
    ULONG Release();
    DWORD GetNumFaces() const { return faces; }
    DWORD GetNumVertices() const { return vertices; }
    // With table null only the count is given.
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* table, DWORD* count) const;
    HRESULT DrawSubset(DWORD attribId);

    // Builds the buffers in the given pool; faces are grouped by attribute.
    static HRESULT Create(IDirect3DDevice8* device, D3DPOOL pool, DWORD usage,
                          const std::vector<MeshVertex>& verts, const std::vector<uint16_t>& indices,
                          const std::vector<DWORD>& faceAttributes, ID3DXMesh** out);
    HRESULT WriteVertices(const MeshVertex* verts, DWORD count);

  private:
    ~ID3DXMesh();
    ULONG refs = 1;
    IDirect3DDevice8* device = nullptr;
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    DWORD vertices = 0, faces = 0;
    std::vector<D3DXATTRIBUTERANGE> attributes;
};

struct SkinInfluence {
    DWORD vertex;
    float weight;
};

class ID3DXSkinMesh {
  public:
    ULONG Release()
    {
        delete this;
        return 0;
    }
    DWORD GetNumBones() const { return (DWORD)bones.size(); }
    DWORD GetNumFaces() const { return (DWORD)faceAttributes.size(); }
    HRESULT GetOriginalMesh(ID3DXMesh** mesh);
    HRESULT GenerateSkinnedMesh(DWORD options, float minWeight, const DWORD* adjacency, ID3DXMesh** mesh);
    HRESULT UpdateSkinnedMesh(const D3DXMATRIX* boneTransforms, const D3DXMATRIX* boneInvTransposes,
                              ID3DXMesh* mesh);
    HRESULT GetMaxFaceInfluences(DWORD* count) const;

    IDirect3DDevice8* device = nullptr;
    std::vector<MeshVertex> verts;
    std::vector<uint16_t> indices; // three per face
    std::vector<DWORD> faceAttributes;
    std::vector<std::vector<SkinInfluence>> bones;

  private:
    std::vector<MeshVertex> skinned;
};

// Reads a Mesh data object with its normals, texture coordinates, materials and skin weights.
// The buffers: adjacency (3 words per face), materials (D3DXMATERIAL each), bone names (char*
// each, pointing into the same buffer), bone offsets (D3DXMATRIX each). A mesh without vertices
// or faces gives D3DXERR_LOADEDMESHASNODATA.
HRESULT D3DXLoadSkinMeshFromXof(IDirectXFileData* data, DWORD options, IDirect3DDevice8* device,
                                ID3DXBuffer** adjacency, ID3DXBuffer** materials, DWORD* materialCount,
                                ID3DXBuffer** boneNames, ID3DXBuffer** boneTransforms, ID3DXSkinMesh** mesh);
