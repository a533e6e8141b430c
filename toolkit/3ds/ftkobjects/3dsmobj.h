#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSMOBJ_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSMOBJ_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Mesh objects: a named triangle mesh of the mesh data section (a
// NAMED_OBJECT holding an N_TRI_OBJECT) as one flat record. Names are texts
// up to their first NUL (the bytes after it are left unset). Records belong to
// the caller; a record owns every array it points to. Every function follows
// the toolkit's error convention (3dsfile.h).

// The faces of one material.
struct FtkMaterialGroup {
  char mName[kFtkNameSize];
  uint16_t mFaceCount;
  uint16_t* mFaces;
};

struct FtkMeshObject {
  char mName[kFtkNameSize];
  uint8_t mHidden;
  uint8_t mVisibleInLofter;
  uint8_t mMatte;
  uint8_t mNoCastShadows;
  uint8_t mFast;
  uint8_t mNoReceiveShadows;
  uint8_t mFrozen;
  uint16_t mVertexCount;
  FtkPoint* mVertices;
  uint16_t mVertexFlagCount;
  uint16_t* mVertexFlags;
  uint16_t mTexVertexCount;
  FtkTexVert* mTexVertices;
  uint8_t mUseMapping;
  uint16_t mMapType;
  float mTilingX;
  float mTilingY;
  float mIconX;
  float mIconY;
  float mIconZ;
  float mIconScaling;
  float mMapMatrix[12];
  float mPlanarIconWidth;
  float mPlanarIconHeight;
  float mCylinderIconHeight;
  float mMeshMatrix[12];
  uint16_t mFaceCount;
  FtkFace* mFaces;
  uint32_t* mSmoothingGroups;  // one per face
  uint8_t mUseBoxMap;
  char mBoxMapMaterials[6][kFtkNameSize];
  uint8_t mMeshColor;
  uint16_t mMaterialGroupCount;
  FtkMaterialGroup* mMaterialGroups;
  uint8_t mProcedural;
  uint32_t mProcDataSize;
  char mProcName[16];
  uint8_t* mProcData;
  // Elements allocated of each array, in the order of the array bits (kept by
  // the array functions, so that resizing initialises new elements and frees
  // the faces of dropped material groups).
  uint32_t mAllocated[7];
};

// Array selection bits.
enum FtkMeshArray : uint32_t {
  FTK_ARRAY_VERTICES = 0x01,
  FTK_ARRAY_TEXVERTS = 0x02,
  FTK_ARRAY_FACES = 0x04,
  FTK_ARRAY_MATGROUPS = 0x08,
  FTK_ARRAY_SMOOTHING = 0x10,
  FTK_ARRAY_PROCDATA = 0x20,
  FTK_ARRAY_VERTFLAGS = 0x40,
  FTK_ARRAY_ALL = 0xFFFF
};

// Allocates *pMesh when null; on an existing record first frees every array it
// holds. Then sets the defaults (counts pVertexCount and pFaceCount, tiling and
// icon sizes 1, mapping matrix with 1 in its 1st and 5th value, procedural flag
// 0) and sizes the vertex and face arrays; pArrays adds texture vertices and
// vertex flags (counted as the vertices) and smoothing groups.
// ERR_INVALID_ARG, ERR_NO_MEM.
void FtkInitMeshObject(FtkContext& pContext, FtkMeshObject** pMesh, uint16_t pVertexCount, uint16_t pFaceCount,
                       uint32_t pArrays);
// Sizes the selected arrays to their counts: a count of 0 frees the array, a
// missing array is made with its element defaults, an existing one resized.
void FtkAllocMeshArrays(FtkContext& pContext, FtkMeshObject* pMesh, uint32_t pArrays);
// Replaces the face array of group pGroup by pFaceCount zeroed entries (the
// group's count is left to the caller). ERR_INVALID_ARG for a null mesh or a
// count of 0, ERR_INVALID_DATA for a mesh without faces or groups to match.
void FtkInitMeshMaterialFaces(FtkContext& pContext, FtkMeshObject* pMesh, uint16_t pGroup, uint16_t pFaceCount);
// Frees the selected arrays (material groups with their faces); counts stay.
void FtkFreeMeshArrays(FtkMeshObject* pMesh, uint32_t pArrays);
// Frees every array and the record; *pMesh becomes null. Null does nothing.
void FtkReleaseMeshObject(FtkMeshObject** pMesh);
// The number of named objects holding an N_TRI_OBJECT.
uint32_t FtkGetMeshObjectCount(FtkContext& pContext, FtkDatabase* pDatabase);
// The MSH_MAT_GROUP chunks of pChunk: the first found depth-first and the
// MSH_MAT_GROUP siblings after it.
uint32_t FtkCountMaterialGroups(FtkContext& pContext, FtkChunk* pChunk);
// Fills *pMesh (allocated when null, reset first) from a NAMED_OBJECT.
// ERR_WRONG_OBJECT without N_TRI_OBJECT; ERR_INVALID_CHUNK for smoothing
// groups that do not count the faces.
void FtkReadMeshObject(FtkContext& pContext, FtkChunk* pObject, FtkMeshObject** pMesh);
// Reads the pIndex-th mesh object; an index past the end leaves the record as
// it was. ERR_INVALID_ARG, ERR_INVALID_DATABASE, ERR_WRONG_DATABASE.
void FtkGetMeshObject(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkMeshObject** pMesh);
// Builds the mesh's NAMED_OBJECT under MDATA, replacing an object of the same
// name in its place and keeping its XDATA_SECTION. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE, ERR_WRONG_DATABASE, ERR_INVALID_DATA for counts without
// arrays, ERR_PUT_FAILED after a failed chunk creation.
void FtkPutMeshObject(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMeshObject* pMesh);
// FtkPutMeshObject, the records taking the mesh's vertex, texture vertex,
// face and smoothing arrays rather than copies of them. The arrays placed in
// records leave the mesh (null pointers, its counts kept): after the call,
// whether it succeeded or not, the mesh is fit only to be released.
void FtkPutMeshObjectTaking(FtkContext& pContext, FtkDatabase* pDatabase, FtkMeshObject* pMesh);

}  // namespace zevude_2006_11_1

#endif
