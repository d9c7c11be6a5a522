// The in-memory page model: a frame tree with skinned meshes, animation records with their keys,
// and the two page textures of the turn.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include <cstdint>
#include <string>
#include <vector>
#include "D3dx8Math.h"
#include "D3dx8Mesh.h"

struct RotationKey {
    uint32_t time;
    float x, y, z, w;
};
struct VectorKey {
    uint32_t time;
    float x, y, z;
};
struct MatrixKey {
    uint32_t time;
    float m[16];
};

enum PageTextureSelector { SELECT_NONE = 0, SELECT_RED = 1, SELECT_GREEN = 2 };

struct PageMesh {
    ID3DXSkinMesh* skin = nullptr;
    ID3DXMesh* plain = nullptr;   // a mesh without bones
    ID3DXMesh* skinned = nullptr; // generated from skin for drawing; gone around a device reset
    std::vector<D3DMATERIAL8> materials;
    std::vector<int> selectors;
    std::vector<DWORD> adjacency;
    std::vector<std::string> boneNames;
    std::vector<D3DXMATRIX> boneOffsets;
    std::vector<const D3DXMATRIX*> boneMatrices; // combined matrix of each bone's frame
    std::vector<D3DXATTRIBUTERANGE> attributes;
    DWORD maxFaceInfluences = 0;
    PageMesh* next = nullptr;
};

// A frame of the tree; animation and animation-set records have the same shape and sit in the
// tree too (without meshes, identity matrices), animations also in the scene's list.
struct PageFrame {
    std::string name;
    D3DXMATRIX local, rest, combined;
    PageFrame* child = nullptr;
    PageFrame* sibling = nullptr;
    PageMesh* meshes = nullptr;
    bool isAnimation = false;
    PageFrame* target = nullptr;
    std::vector<RotationKey> rotations;
    std::vector<VectorKey> scales;
    std::vector<VectorKey> positions;
    std::vector<MatrixKey> matrices;
    bool hasKind[5] = {};
    PageFrame* nextAnimation = nullptr;
    PageFrame();
};

struct PageScene {
    PageFrame* root = nullptr;
    D3DXVECTOR3 centre = { 0, 0, 0 };
    float radius = 1.0f;
    PageFrame* animations = nullptr;
    std::vector<std::string> setNames;
    float time = 0.0f;
    float maxTime = 60.0f;
};

// A bottom-up 24-bit DIB of a page picture and the texture made from it.
struct PageTexture {
    std::vector<uint8_t> dib; // 40-byte header and the rows
    int width = 0, height = 0;
    DWORD dibSize = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    IDirect3DTexture8* texture = nullptr;
};

struct PageModel {
    std::vector<uint8_t> boneRoom; // count x 64 bytes plus 16 for the alignment
    D3DXMATRIX* boneMatrices = nullptr;
    DWORD maxBones = 0;
    PageScene* scene = nullptr;
    int loaded = 0;
    PageTexture green;
    PageTexture red;
};

// 1 loaded, 0 failed (the model then has no usable scene).
int LoadPageModel(PageModel* model, HMODULE module, int resourceId, IDirect3DDevice8* device);
void FreePageScene(PageModel* model);
void FreePageModel(PageModel* model);
// Around a device reset: 1 done, 0 failed.
int ReleaseModelDeviceObjects(PageModel* model);
int RestoreModelDeviceObjects(PageModel* model, IDirect3DDevice8* device, D3DFORMAT format);
// Root first, then children, then siblings; null when no frame bears the name.
PageFrame* FindPageFrame(PageFrame* from, const char* name);
// Material colour -> texture selector; exact colours only.
int SelectPageTexture(D3DMATERIAL8* material);
