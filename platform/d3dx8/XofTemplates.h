// The X-file templates of retained-mode meshes, frames and animations and of skinning, in text
// form for IDirectXFile::RegisterTemplates, and the ids of the data objects the page models use.
#pragma once
#include <windows.h>

extern const char kRetainedModeTemplates[];
extern const DWORD kRetainedModeTemplatesSize;
extern const char kSkinningTemplates[];
extern const DWORD kSkinningTemplatesSize;

extern const GUID TID_XMesh;
extern const GUID TID_XMeshNormals;
extern const GUID TID_XMeshTextureCoords;
extern const GUID TID_XMeshMaterialList;
extern const GUID TID_XMaterial;
extern const GUID TID_XFrame;
extern const GUID TID_XFrameTransformMatrix;
extern const GUID TID_XAnimation;
extern const GUID TID_XAnimationSet;
extern const GUID TID_XAnimationKey;
extern const GUID TID_XSkinMeshHeader;
extern const GUID TID_XSkinWeights;

// Registers both template sets on an X-file object.
HRESULT RegisterPageTemplates(struct IDirectXFile* file);
