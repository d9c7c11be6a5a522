// Template texts and ids as the X-file format publishes them.
#include "XofTemplates.h"
#include <dxfile.h>

// Holds two X-file template texts and the binary ids of some of their objects, and registers the
// texts on an X-file object. Each GUID repeats the id written in the template it is named after,
// so the two must be changed together. Every template stands after the ones it uses, as Mesh does
// after Vector and MeshFace. RegisterPageTemplates hands over the retained-mode text first,
// because the skinning text builds on it.
const char kRetainedModeTemplates[] =
    "xof 0303txt 0032\n"
    "template Header { <3D82AB43-62DA-11cf-AB39-0020AF71E433> WORD major; "
    "WORD minor; DWORD flags; }\n"
    "template Vector { <3D82AB5E-62DA-11cf-AB39-0020AF71E433> FLOAT x; "
    "FLOAT y; FLOAT z; }\n"
    "template Coords2d { <F6F23F44-7686-11cf-8F52-0040333594A3> FLOAT u; "
    "FLOAT v; }\n"
    "template Matrix4x4 { <F6F23F45-7686-11cf-8F52-0040333594A3> "
    "array FLOAT matrix[16]; }\n"
    "template ColorRGBA { <35FF44E0-6C7C-11cf-8F52-0040333594A3> FLOAT red; "
    "FLOAT green; FLOAT blue; FLOAT alpha; }\n"
    "template ColorRGB { <D3E16E81-7835-11cf-8F52-0040333594A3> FLOAT red; "
    "FLOAT green; FLOAT blue; }\n"
    "template IndexedColor { <1630B820-7842-11cf-8F52-0040333594A3> "
    "DWORD index; ColorRGBA indexColor; }\n"
    "template Boolean { <4885AE61-78E8-11cf-8F52-0040333594A3> "
    "WORD truefalse; }\n"
    "template Boolean2d { <4885AE63-78E8-11cf-8F52-0040333594A3> "
    "Boolean u; Boolean v; }\n"
    "template MaterialWrap { <4885AE60-78E8-11cf-8F52-0040333594A3> "
    "Boolean u; Boolean v; }\n"
    "template TextureFilename { <A42790E1-7810-11cf-8F52-0040333594A3> "
    "STRING filename; }\n"
    "template Material { <3D82AB4D-62DA-11cf-AB39-0020AF71E433> "
    "ColorRGBA faceColor; FLOAT power; ColorRGB specularColor; "
    "ColorRGB emissiveColor; [...] }\n"
    "template MeshFace { <3D82AB5F-62DA-11cf-AB39-0020AF71E433> "
    "DWORD nFaceVertexIndices; array DWORD "
    "faceVertexIndices[nFaceVertexIndices]; }\n"
    "template MeshFaceWraps { <4885AE62-78E8-11cf-8F52-0040333594A3> "
    "DWORD nFaceWrapValues; array Boolean2d faceWrapValues[nFaceWrapValues]; }\n"
    "template MeshTextureCoords { <F6F23F40-7686-11cf-8F52-0040333594A3> "
    "DWORD nTextureCoords; array Coords2d textureCoords[nTextureCoords]; }\n"
    "template MeshMaterialList { <F6F23F42-7686-11cf-8F52-0040333594A3> "
    "DWORD nMaterials; DWORD nFaceIndexes; array DWORD "
    "faceIndexes[nFaceIndexes]; [Material <3D82AB4D-62DA-11cf-AB39-"
    "0020AF71E433>] }\n"
    "template MeshNormals { <F6F23F43-7686-11cf-8F52-0040333594A3> "
    "DWORD nNormals; array Vector normals[nNormals]; DWORD nFaceNormals; "
    "array MeshFace faceNormals[nFaceNormals]; }\n"
    "template MeshVertexColors { <1630B821-7842-11cf-8F52-0040333594A3> "
    "DWORD nVertexColors; array IndexedColor vertexColors[nVertexColors]; }\n"
    "template Mesh { <3D82AB44-62DA-11cf-AB39-0020AF71E433> DWORD nVertices; "
    "array Vector vertices[nVertices]; DWORD nFaces; "
    "array MeshFace faces[nFaces]; [...] }\n"
    "template FrameTransformMatrix { <F6F23F41-7686-11cf-8F52-0040333594A3> "
    "Matrix4x4 frameMatrix; }\n"
    "template Frame { <3D82AB46-62DA-11cf-AB39-0020AF71E433> [...] }\n"
    "template FloatKeys { <10DD46A9-775B-11cf-8F52-0040333594A3> "
    "DWORD nValues; array FLOAT values[nValues]; }\n"
    "template TimedFloatKeys { <F406B180-7B3B-11cf-8F52-0040333594A3> "
    "DWORD time; FloatKeys tfkeys; }\n"
    "template AnimationKey { <10DD46A8-775B-11cf-8F52-0040333594A3> "
    "DWORD keyType; DWORD nKeys; array TimedFloatKeys keys[nKeys]; }\n"
    "template AnimationOptions { <E2BF56C0-840F-11cf-8F52-0040333594A3> "
    "DWORD openclosed; DWORD positionquality; }\n"
    "template Animation { <3D82AB4F-62DA-11cf-AB39-0020AF71E433> [...] }\n"
    "template AnimationSet { <3D82AB50-62DA-11cf-AB39-0020AF71E433> "
    "[Animation <3D82AB4F-62DA-11cf-AB39-0020AF71E433>] }\n";
// Leaves out the terminating null, so that just the text is handed over. This works because the
// constant is an array; for a pointer, sizeof would give the size of the pointer.
const DWORD kRetainedModeTemplatesSize = sizeof(kRetainedModeTemplates) - 1;

// SkinWeights ends in a Matrix4x4, which is defined only in the retained-mode text. Its two arrays
// run in parallel and share one count: with nWeights 3 the data is the string, the count, three
// DWORDs, three floats and then the sixteen floats of the matrix.
const char kSkinningTemplates[] =
    "xof 0303txt 0032\n"
    "template XSkinMeshHeader { <3CF169CE-FF7C-44ab-93C0-F78F62D172E2> "
    "WORD nMaxSkinWeightsPerVertex; WORD nMaxSkinWeightsPerFace; WORD nBones; }\n"
    "template VertexDuplicationIndices { <B8D65549-D7C9-4995-89CF-53A9A8B031E3> "
    "DWORD nIndices; DWORD nOriginalVertices; array DWORD indices[nIndices]; }\n"
    "template SkinWeights { <6F0D123B-BAD2-4167-A0D0-80224F25FABB> "
    "STRING transformNodeName; DWORD nWeights; array DWORD vertexIndices[nWeights]; "
    "array FLOAT weights[nWeights]; Matrix4x4 matrixOffset; }\n";
const DWORD kSkinningTemplatesSize = sizeof(kSkinningTemplates) - 1;

// The first three groups of the written id become numbers and the last two become eight bytes in
// the order written, so AB39 gives 0xAB, 0x39. The faces of a Mesh differ in length, as each
// MeshFace has its own index count: a triangle takes 4 DWORDs and a quad 5, so they have to be
// walked one by one.
const GUID TID_XMesh = { 0x3D82AB44, 0x62DA, 0x11CF, { 0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33 } };
// Normals come with a face list of their own, whose indices point into normals and not into the
// mesh's vertices.
const GUID TID_XMeshNormals = {
    0xF6F23F43, 0x7686, 0x11CF, { 0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3 }
};
const GUID TID_XMeshTextureCoords = {
    0xF6F23F40, 0x7686, 0x11CF, { 0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3 }
};
// This template admits only Material children, while Mesh and Frame are open to other kinds of
// object.
const GUID TID_XMeshMaterialList = {
    0xF6F23F42, 0x7686, 0x11CF, { 0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3 }
};
const GUID TID_XMaterial = { 0x3D82AB4D, 0x62DA, 0x11CF, { 0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33 } };
const GUID TID_XFrame = { 0x3D82AB46, 0x62DA, 0x11CF, { 0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33 } };
const GUID TID_XFrameTransformMatrix = {
    0xF6F23F41, 0x7686, 0x11CF, { 0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3 }
};
const GUID TID_XAnimation = {
    0x3D82AB4F, 0x62DA, 0x11CF, { 0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33 }
};
const GUID TID_XAnimationSet = {
    0x3D82AB50, 0x62DA, 0x11CF, { 0xAB, 0x39, 0x00, 0x20, 0xAF, 0x71, 0xE4, 0x33 }
};
// Counts are nested here: each key is a time, a value count and that many floats, so a key of 3
// values takes 5 four-byte slots and one of 4 values takes 6.
const GUID TID_XAnimationKey = {
    0x10DD46A8, 0x775B, 0x11CF, { 0x8F, 0x52, 0x00, 0x40, 0x33, 0x35, 0x94, 0xA3 }
};
const GUID TID_XSkinMeshHeader = {
    0x3CF169CE, 0xFF7C, 0x44AB, { 0x93, 0xC0, 0xF7, 0x8F, 0x62, 0xD1, 0x72, 0xE2 }
};
const GUID TID_XSkinWeights = {
    0x6F0D123B, 0xBAD2, 0x4167, { 0xA0, 0xD0, 0x80, 0x22, 0x4F, 0x25, 0xFA, 0xBB }
};

HRESULT RegisterPageTemplates(IDirectXFile* file)
{
    HRESULT hr = file->RegisterTemplates((void*)kRetainedModeTemplates, kRetainedModeTemplatesSize);
    // Without the first set SkinWeights would lack its matrix type, so the second is not tried.
    // When only the second fails, the first is not taken back.
    if (FAILED(hr))
        return hr;
    return file->RegisterTemplates((void*)kSkinningTemplates, kSkinningTemplatesSize);
}
