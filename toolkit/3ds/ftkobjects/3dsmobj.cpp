/*
 * Converts between named object chunks that hold an N_TRI_OBJECT and flat FtkMeshObject records,
 * and manages the arrays of those records. Each array has a count that says how many elements are
 * used and an entry in mAllocated that says how many the mesh has room for; the allocating,
 * freeing and moving code relies on both. Reading copies the object's chunk tree and moves arrays
 * out of the copy into the mesh. Writing builds new chunks and either copies the arrays or, when
 * taking, moves the larger ones out of the mesh. The allocation functions work from counts set
 * beforehand.
 */
#include "3ds/ftkobjects/3dsmobj.h"

#include "3ds/ftk/internal/kfhelpers.h"

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/kfutils.h"
#include "3ds/ftk/strdup.h"
#include "3ds/ftkobjects/3dsiobj.h"

#include <cstring>

namespace zevude_2006_11_1 {

namespace {

// Indexes of FtkMeshObject::mAllocated. Material groups count groups here, not the faces in them;
// those lists have no entry of their own.
enum ArraySlot { kVertices, kTexVerts, kFaces, kGroups, kSmoothing, kProcData, kVertFlags };

// Resizes *pArray to pCount elements; new elements (past the pAllocated
// already there) are set by pSet(element). A count of 0 frees the array.
template <typename T, typename Set>
bool SizeArrayWith(FtkContext& pContext, T** pArray, uint32_t* pAllocated, uint32_t pCount, Set pSet) {
  // Zero is handled apart so that the array ends as null with an allocated size of 0, without
  // asking FtkRealloc for zero bytes.
  if (pCount == 0) {
    FtkFree(*pArray);
    *pArray = nullptr;
    *pAllocated = 0;
    return true;
  }
  // A null array counts as holding nothing, whatever the stored size says, so all its new elements
  // get set.
  uint32_t lOld = *pArray ? *pAllocated : 0;
  // The result is kept in a local first: on failure the mesh still has its old array and the
  // matching size.
  T* lArray = static_cast<T*>(FtkRealloc(__FILE__, __LINE__, *pArray, sizeof(T) * pCount));
  if (!lArray) {
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  // Growing from 4 to 6 sets elements 4 and 5 and keeps 0 to 3; shrinking sets none.
  for (uint32_t i = lOld; i < pCount; ++i) pSet(lArray[i]);
  *pArray = lArray;
  *pAllocated = pCount;
  return true;
}

// SizeArrayWith, new elements a copy of pDefault.
template <typename T>
bool SizeArray(FtkContext& pContext, T** pArray, uint32_t* pAllocated, uint32_t pCount, const T& pDefault) {
  // The default is captured by reference, which is fine because the lambda is used only during
  // this call.
  return SizeArrayWith(pContext, pArray, pAllocated, pCount, [&pDefault](T& pElement) { pElement = pDefault; });
}

// A new material group: no name, no faces (its name is a text up to its
// first NUL, not a zeroed buffer).
void SetEmptyGroup(FtkMaterialGroup& pGroup) {
  pGroup.mName[0] = '\0';
  pGroup.mFaceCount = 0;
  // Must be null from the start, as FreeGroups frees this pointer in each allocated group, filled
  // or not.
  pGroup.mFaces = nullptr;
}

// Frees the face lists and then the group array that holds them. mMaterialGroupCount is left
// alone, so a caller that keeps the mesh has to reset or refill it.
void FreeGroups(FtkMeshObject* pMesh) {
  if (pMesh->mMaterialGroups) {
    // Runs over the allocated groups, not mMaterialGroupCount: that count may have been lowered
    // since, and the face lists beyond it would leak.
    for (uint32_t i = 0; i < pMesh->mAllocated[kGroups]; ++i) FtkFree(pMesh->mMaterialGroups[i].mFaces);
  }
  FtkFree(pMesh->mMaterialGroups);
  pMesh->mMaterialGroups = nullptr;
  pMesh->mAllocated[kGroups] = 0;
}

// Takes pSource (an array of pCount elements owned by a chunk record) into the
// mesh's array, freeing what that held.
template <typename T>
void TakeArray(T** pArray, uint32_t* pAllocated, T** pSource, uint32_t pCount) {
  // Moves the pointer instead of copying elements. The source is nulled so that freeing the chunk
  // record later does not free the mesh's array, and a null source gives an allocated size of 0.
  FtkFree(*pArray);
  *pArray = *pSource;
  *pSource = nullptr;
  *pAllocated = *pArray ? pCount : 0;
}

// Every field but the arrays and their sizes. Names are texts up to their
// first NUL (they are read and copied so): an empty one is a NUL at the
// start, not a buffer of them, as names hold up to 255 characters and a
// write makes a mesh object per mesh.
void SetDefaults(FtkMeshObject* pMesh, uint16_t pVertexCount, uint16_t pFaceCount) {
  // Touches neither the array pointers nor mAllocated, so the arrays must already be freed or
  // nulled, as FtkInitMeshObject does before calling this.
  pMesh->mName[0] = '\0';
  pMesh->mHidden = pMesh->mVisibleInLofter = pMesh->mMatte = pMesh->mNoCastShadows = 0;
  pMesh->mFast = pMesh->mNoReceiveShadows = pMesh->mFrozen = 0;
  // The vertex and face counts are set here and the arrays made later, because FtkAllocMeshArrays
  // takes its sizes from these fields.
  pMesh->mVertexCount = pVertexCount;
  pMesh->mVertexFlagCount = 0;
  pMesh->mTexVertexCount = 0;
  pMesh->mUseMapping = 0;
  pMesh->mMapType = 0;
  pMesh->mTilingX = pMesh->mTilingY = 1.0f;
  pMesh->mIconX = pMesh->mIconY = pMesh->mIconZ = 0.0f;
  pMesh->mIconScaling = 1.0f;
  std::memset(pMesh->mMapMatrix, 0, sizeof(pMesh->mMapMatrix));
  pMesh->mMapMatrix[0] = pMesh->mMapMatrix[4] = 1.0f;
  pMesh->mPlanarIconWidth = pMesh->mPlanarIconHeight = pMesh->mCylinderIconHeight = 1.0f;
  std::memset(pMesh->mMeshMatrix, 0, sizeof(pMesh->mMeshMatrix));
  pMesh->mFaceCount = pFaceCount;
  pMesh->mUseBoxMap = 0;
  for (auto& lName : pMesh->mBoxMapMaterials) lName[0] = '\0';
  pMesh->mMeshColor = 0;
  pMesh->mMaterialGroupCount = 0;
  pMesh->mProcedural = 0;
  pMesh->mProcDataSize = 0;
  // Cleared whole, unlike the other names, since PutMeshChunks copies every byte of this buffer.
  std::memset(pMesh->mProcName, 0, sizeof(pMesh->mProcName));
}

// Pushes ERR_PUT_FAILED when an error is pending; gives whether one was.
bool PutFailed(FtkContext& pContext) {
  // Put after a chunk is added: it lays ERR_PUT_FAILED over the cause that is already pending, and
  // the true result tells the caller to stop.
  if (!FtkIsErrorPending(pContext)) return false;
  FtkPushError(pContext, ERR_PUT_FAILED);
  return true;
}

// A copy of pCount elements of pSource in *pCopy (null for none); ERR_NO_MEM.
template <typename T>
bool CopyOut(FtkContext& pContext, T** pCopy, const T* pSource, size_t pCount) {
  *pCopy = nullptr;
  // A null source counts as success even with a nonzero count, so callers that need the data must
  // test the pointer beforehand.
  if (!pSource || pCount == 0) return true;
  *pCopy = static_cast<T*>(FtkMalloc(__FILE__, __LINE__, sizeof(T) * pCount));
  if (!*pCopy) {
    FtkPushError(pContext, ERR_NO_MEM);
    return false;
  }
  // Copies raw bytes, which suits only elements that own nothing. Material groups hold a pointer,
  // so they are not copied this way.
  std::memcpy(*pCopy, pSource, sizeof(T) * pCount);
  return true;
}

// Places a mesh array of pCount elements in *pOut: with pTake (the mesh the
// array belongs to), the array itself when the mesh owns room for pCount
// elements, leaving the mesh without it; otherwise a copy (CopyOut).
template <typename T>
bool PlaceOut(FtkContext& pContext, T** pOut, T* const* pSource, size_t pCount, FtkMeshObject* pTake,
              ArraySlot pSlot) {
  // With room for 100 vertices and a count of 80 the array is moved and the record uses its first
  // 80. An array whose mAllocated entry is 0, such as one the mesh was merely pointed at, is
  // copied.
  if (pTake && *pSource && pCount > 0 && pTake->mAllocated[pSlot] >= pCount) {
    *pOut = *pSource;
    *const_cast<T**>(pSource) = nullptr;
    // Pointer and size are cleared together; the mesh can then be released without freeing what
    // the record now owns. Its element count keeps the old value.
    pTake->mAllocated[pSlot] = 0;
    return true;
  }
  return CopyOut(pContext, pOut, *pSource, pCount);
}

// Adds the children of a FACE_ARRAY: one chunk per material group in array order, then the
// smoothing masks, then the box map names. PutMeshChunks has already checked that the group array
// exists when the group count is nonzero.
void PutFaceChildren(FtkContext& pContext, FtkChunk* pFaceChunk, const FtkMeshObject* pMesh, FtkMeshObject* pTake) {
  for (uint16_t i = 0; i < pMesh->mMaterialGroupCount; ++i) {
    const FtkMaterialGroup& lGroup = pMesh->mMaterialGroups[i];
    // A group that claims faces but has no list is refused before its chunk is made. A group
    // without faces is valid and is written with a count of 0.
    if (lGroup.mFaceCount && !lGroup.mFaces) {
      FtkPushError(pContext, ERR_INVALID_DATA);
      return;
    }
    FtkMshMatGroup* lRecord = static_cast<FtkMshMatGroup*>(FtkAddRecordChunk(pContext, pFaceChunk, MSH_MAT_GROUP));
    if (PutFailed(pContext)) return;
    char lName[sizeof(lGroup.mName)];
    FtkCopyName(lName, sizeof(lName), lGroup.mName);
    // The record gets its own allocated name, so it does not depend on the mesh or on the local
    // buffer.
    lRecord->mMaterialName = FtkStrDup(lName);
    lRecord->mCount = lGroup.mFaceCount;
    if (!lRecord->mMaterialName) FtkPushError(pContext, ERR_NO_MEM);
    // The face list is copied even when the mesh is being taken from, so the groups keep their
    // lists either way.
    if (FtkIsErrorPending(pContext) || !CopyOut(pContext, &lRecord->mFaces, lGroup.mFaces, lGroup.mFaceCount)) return;
  }
  if (pMesh->mSmoothingGroups) {
    FtkSmoothGroup* lRecord = static_cast<FtkSmoothGroup*>(FtkAddRecordChunk(pContext, pFaceChunk, SMOOTH_GROUP));
    if (PutFailed(pContext)) return;
    // There is one mask per face, so the face count serves here; ReadFaces rejects a chunk whose
    // count differs.
    lRecord->mCount = pMesh->mFaceCount;
    if (!PlaceOut(pContext, &lRecord->mGroups, &pMesh->mSmoothingGroups, pMesh->mFaceCount, pTake, kSmoothing))
      return;
  }
  if (pMesh->mUseBoxMap) {
    FtkMshBoxmap* lRecord = static_cast<FtkMshBoxmap*>(FtkAddRecordChunk(pContext, pFaceChunk, MSH_BOXMAP));
    if (PutFailed(pContext)) return;
    // A box map has exactly six material names, and unused ones are written as empty texts.
    for (int i = 0; i < 6; ++i) {
      char lName[sizeof(pMesh->mBoxMapMaterials[i])];
      FtkCopyName(lName, sizeof(lName), pMesh->mBoxMapMaterials[i]);
      lRecord->mNames[i] = FtkStrDup(lName);
      if (!lRecord->mNames[i]) {
        FtkPushError(pContext, ERR_NO_MEM);
        return;
      }
    }
  }
}

// With pTake (pMesh itself), the arrays the mesh owns are moved into the
// records rather than copied.
void PutMeshChunks(FtkContext& pContext, FtkChunk* pMeshChunk, const FtkMeshObject* pMesh, FtkMeshObject* pTake) {
  // A vertex count without an array just leaves the chunk out. Texture vertices and faces are
  // treated more strictly below: for them a missing array is ERR_INVALID_DATA.
  if (pMesh->mVertexCount && pMesh->mVertices) {
    FtkPointArray* lRecord = static_cast<FtkPointArray*>(FtkAddRecordChunk(pContext, pMeshChunk, POINT_ARRAY));
    if (PutFailed(pContext)) return;
    lRecord->mCount = pMesh->mVertexCount;
    // When taking, this leaves pMesh->mVertices null, so nothing after this line may read the
    // vertices through the mesh.
    if (!PlaceOut(pContext, &lRecord->mPoints, &pMesh->mVertices, pMesh->mVertexCount, pTake, kVertices)) return;
  }
  if (pMesh->mTexVertexCount) {
    if (!pMesh->mTexVertices) {
      FtkPushError(pContext, ERR_INVALID_DATA);
      return;
    }
    FtkTexVerts* lRecord = static_cast<FtkTexVerts*>(FtkAddRecordChunk(pContext, pMeshChunk, TEX_VERTS));
    if (PutFailed(pContext)) return;
    lRecord->mCount = pMesh->mTexVertexCount;
    if (!PlaceOut(pContext, &lRecord->mTexVerts, &pMesh->mTexVertices, pMesh->mTexVertexCount, pTake, kTexVerts))
      return;
  }
  // The mapping fields always hold values, defaults at least, so the flag decides whether they are
  // written. ReadMeshChild sets it on finding the chunk.
  if (pMesh->mUseMapping) {
    FtkMeshTextureInfo* lInfo =
        static_cast<FtkMeshTextureInfo*>(FtkAddRecordChunk(pContext, pMeshChunk, MESH_TEXTURE_INFO));
    if (PutFailed(pContext)) return;
    lInfo->mMapType = pMesh->mMapType;
    lInfo->mXTiling = pMesh->mTilingX;
    lInfo->mYTiling = pMesh->mTilingY;
    lInfo->mIconPosition = FtkPoint{pMesh->mIconX, pMesh->mIconY, pMesh->mIconZ};
    lInfo->mIconScaling = pMesh->mIconScaling;
    std::memcpy(lInfo->mMatrix, pMesh->mMapMatrix, sizeof(lInfo->mMatrix));
    lInfo->mPlanarWidth = pMesh->mPlanarIconWidth;
    lInfo->mPlanarHeight = pMesh->mPlanarIconHeight;
    lInfo->mCylinderHeight = pMesh->mCylinderIconHeight;
  }
  if (pMesh->mVertexFlagCount && pMesh->mVertexFlags) {
    FtkPointFlagArray* lRecord =
        static_cast<FtkPointFlagArray*>(FtkAddRecordChunk(pContext, pMeshChunk, POINT_FLAG_ARRAY));
    if (PutFailed(pContext)) return;
    lRecord->mCount = pMesh->mVertexFlagCount;
    // Copied even when pTake is set, so the mesh keeps its vertex flags after the write.
    if (!CopyOut(pContext, &lRecord->mFlags, pMesh->mVertexFlags, pMesh->mVertexFlagCount)) return;
  }
  // The matrix and the colour are written for any mesh, even one without vertices or faces.
  FtkMeshMatrix* lMatrix = static_cast<FtkMeshMatrix*>(FtkAddRecordChunk(pContext, pMeshChunk, MESH_MATRIX));
  if (PutFailed(pContext)) return;
  std::memcpy(lMatrix->mMatrix, pMesh->mMeshMatrix, sizeof(lMatrix->mMatrix));
  FtkByteRecord* lColor = static_cast<FtkByteRecord*>(FtkAddRecordChunk(pContext, pMeshChunk, MESH_COLOR));
  if (PutFailed(pContext)) return;
  lColor->mValue = pMesh->mMeshColor;
  if (pMesh->mFaceCount) {
    // Tested before the face chunk is added and before the face array may be moved away. The
    // groups are checked here too because PutFaceChildren indexes them without a test.
    if (!pMesh->mFaces || (pMesh->mMaterialGroupCount && !pMesh->mMaterialGroups)) {
      FtkPushError(pContext, ERR_INVALID_DATA);
      return;
    }
    // Receives the new FACE_ARRAY chunk, which is needed as the parent of the groups, masks and
    // box map; the record alone would not do.
    FtkChunk* lFaceChunk = nullptr;
    FtkFaceArray* lFaces =
        static_cast<FtkFaceArray*>(FtkAddRecordChunk(pContext, pMeshChunk, FACE_ARRAY, false, &lFaceChunk));
    if (PutFailed(pContext)) return;
    lFaces->mCount = pMesh->mFaceCount;
    if (!PlaceOut(pContext, &lFaces->mFaces, &pMesh->mFaces, pMesh->mFaceCount, pTake, kFaces)) return;
    PutFaceChildren(pContext, lFaceChunk, pMesh, pTake);
    if (FtkIsErrorPending(pContext)) return;
  }
  if (pMesh->mProcData) {
    // One byte larger than the field and zeroed, so the text ends in a NUL even when mProcName
    // fills its buffer completely.
    char lName[sizeof(pMesh->mProcName) + 1] = {};
    std::memcpy(lName, pMesh->mProcName, sizeof(pMesh->mProcName));
    FtkAddStringValueChunk(pContext, pMeshChunk, PROC_NAME, lName);
    if (PutFailed(pContext)) return;
    FtkAddRawChunk(pContext, pMeshChunk, PROC_DATA, pMesh->mProcData, pMesh->mProcDataSize);
    // Nothing follows that would need stopping, so the result is unused; the call is made for the
    // ERR_PUT_FAILED it adds.
    PutFailed(pContext);
  }
}

}  // namespace

// Sizes the arrays named in pArrays to the counts now in the mesh, so the counts must be set
// first. Existing elements are kept up to the new count, new ones get defaults, and a count of 0
// frees the array. It stops at the first failure, leaving the arrays already sized as they are.
void FtkAllocMeshArrays(FtkContext& pContext, FtkMeshObject* pMesh, uint32_t pArrays) {
  if (!pMesh) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  uint32_t* lAllocated = pMesh->mAllocated;
  if ((pArrays & FTK_ARRAY_VERTICES) &&
      !SizeArray(pContext, &pMesh->mVertices, &lAllocated[kVertices], pMesh->mVertexCount, FtkPoint{0, 0, 0}))
    return;
  if ((pArrays & FTK_ARRAY_TEXVERTS) &&
      !SizeArray(pContext, &pMesh->mTexVertices, &lAllocated[kTexVerts], pMesh->mTexVertexCount, FtkTexVert{0, 0}))
    return;
  // A new face points at vertices 0, 1 and 2.
  if ((pArrays & FTK_ARRAY_FACES) &&
      !SizeArray(pContext, &pMesh->mFaces, &lAllocated[kFaces], pMesh->mFaceCount, FtkFace{0, 1, 2, 0}))
    return;
  if (pArrays & FTK_ARRAY_MATGROUPS) {
    // The faces of groups that are dropped are freed first.
    for (uint32_t i = pMesh->mMaterialGroupCount; pMesh->mMaterialGroups && i < lAllocated[kGroups]; ++i) {
      // The resize below drops these groups and with them the only pointers to their lists. With 5
      // groups allocated and a count of 3, the lists of groups 3 and 4 are freed here.
      FtkFree(pMesh->mMaterialGroups[i].mFaces);
      // Keeps the group harmless if the resize fails: the old array then stays in place, and
      // FreeGroups will visit this group again.
      pMesh->mMaterialGroups[i].mFaces = nullptr;
    }
    if (pMesh->mMaterialGroupCount == 0) {
      FreeGroups(pMesh);
    } else if (!SizeArrayWith(pContext, &pMesh->mMaterialGroups, &lAllocated[kGroups], pMesh->mMaterialGroupCount,
                              SetEmptyGroup)) {
      return;
    }
  }
  // Sized by the face count, as there is one mask per face; the mask array has no count of its
  // own.
  if ((pArrays & FTK_ARRAY_SMOOTHING) &&
      !SizeArray(pContext, &pMesh->mSmoothingGroups, &lAllocated[kSmoothing], pMesh->mFaceCount, uint32_t{0}))
    return;
  if ((pArrays & FTK_ARRAY_PROCDATA) &&
      !SizeArray(pContext, &pMesh->mProcData, &lAllocated[kProcData], pMesh->mProcDataSize, uint8_t{0}))
    return;
  if (pArrays & FTK_ARRAY_VERTFLAGS) {
    // Room for every vertex and every flag, so that neither count reads past
    // the array.
    uint32_t lCount = pMesh->mVertexFlagCount > pMesh->mVertexCount ? pMesh->mVertexFlagCount
                                                                     : pMesh->mVertexCount;
    // With 8 vertices and 3 flags the array gets 8 elements, and with 8 vertices and 10 flags it
    // gets 10. The result needs no test because nothing follows.
    SizeArray(pContext, &pMesh->mVertexFlags, &lAllocated[kVertFlags], lCount, uint16_t{0});
  }
}

// Frees the arrays named in pArrays and clears their pointers and allocated sizes. The element
// counts are left as they were, so a caller that goes on using the mesh must reset them, as
// SetDefaults does.
void FtkFreeMeshArrays(FtkMeshObject* pMesh, uint32_t pArrays) {
  if (!pMesh) return;
  // The arrays have different element types, so they are passed as untyped pointers; freeing needs
  // no element size.
  auto lFree = [&](uint32_t pBit, void** pArray, ArraySlot pSlot) {
    if (!(pArrays & pBit)) return;
    FtkFree(*pArray);
    *pArray = nullptr;
    pMesh->mAllocated[pSlot] = 0;
  };
  lFree(FTK_ARRAY_VERTICES, reinterpret_cast<void**>(&pMesh->mVertices), kVertices);
  lFree(FTK_ARRAY_TEXVERTS, reinterpret_cast<void**>(&pMesh->mTexVertices), kTexVerts);
  lFree(FTK_ARRAY_FACES, reinterpret_cast<void**>(&pMesh->mFaces), kFaces);
  // Groups need their own routine since each one owns a face list that has to go before the array
  // does.
  if (pArrays & FTK_ARRAY_MATGROUPS) FreeGroups(pMesh);
  lFree(FTK_ARRAY_SMOOTHING, reinterpret_cast<void**>(&pMesh->mSmoothingGroups), kSmoothing);
  lFree(FTK_ARRAY_PROCDATA, reinterpret_cast<void**>(&pMesh->mProcData), kProcData);
  lFree(FTK_ARRAY_VERTFLAGS, reinterpret_cast<void**>(&pMesh->mVertexFlags), kVertFlags);
}

// Prepares a mesh, new or reused, with room for the given vertices and faces. Of pArrays only the
// texture vertex, vertex flag and smoothing bits matter; vertices and faces are made regardless,
// and groups and procedural data start with a count of 0.
void FtkInitMeshObject(FtkContext& pContext, FtkMeshObject** pMesh, uint16_t pVertexCount, uint16_t pFaceCount,
                       uint32_t pArrays) {
  bool lCreated = false;
  if (!FtkEnsureRecord(pContext, pMesh, &lCreated, false)) return;
  FtkMeshObject* lMesh = *pMesh;
  if (lCreated) {
    // A new record, left unset: it holds no array yet.
    lMesh->mVertices = nullptr;
    lMesh->mVertexFlags = nullptr;
    lMesh->mTexVertices = nullptr;
    lMesh->mFaces = nullptr;
    lMesh->mSmoothingGroups = nullptr;
    lMesh->mMaterialGroups = nullptr;
    lMesh->mProcData = nullptr;
    std::memset(lMesh->mAllocated, 0, sizeof(lMesh->mAllocated));
  } else {
    // A reused record gives up its old arrays first; its pointers must therefore be valid or null,
    // which holds for a mesh that came from this function.
    FtkFreeMeshArrays(lMesh, FTK_ARRAY_ALL);
  }
  SetDefaults(lMesh, pVertexCount, pFaceCount);
  // Comes after SetDefaults, which supplies the two counts. With counts of 0, as FtkReadMeshObject
  // passes, both arrays stay null.
  FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_VERTICES | FTK_ARRAY_FACES);
  if (FtkIsErrorPending(pContext)) return;
  if (pArrays & FTK_ARRAY_TEXVERTS) {
    // SetDefaults left this count at 0, which would make the allocation free the array instead of
    // making it.
    lMesh->mTexVertexCount = pVertexCount;
    FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_TEXVERTS);
    if (FtkIsErrorPending(pContext)) return;
  }
  if (pArrays & FTK_ARRAY_VERTFLAGS) {
    lMesh->mVertexFlagCount = pVertexCount;
    FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_VERTFLAGS);
    if (FtkIsErrorPending(pContext)) return;
  }
  if (pArrays & FTK_ARRAY_SMOOTHING) FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_SMOOTHING);
}

void FtkInitMeshMaterialFaces(FtkContext& pContext, FtkMeshObject* pMesh, uint16_t pGroup, uint16_t pFaceCount) {
  if (!pMesh || pFaceCount == 0) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  // The groups must exist already, from FTK_ARRAY_MATGROUPS, and pGroup counts from 0.
  if (!pMesh->mFaces || !pMesh->mMaterialGroups || pGroup >= pMesh->mMaterialGroupCount) {
    FtkPushError(pContext, ERR_INVALID_DATA);
    return;
  }
  FtkMaterialGroup& lGroup = pMesh->mMaterialGroups[pGroup];
  // The new list is made before the old one is freed, so running out of memory leaves the group
  // unchanged. Its entries start as face 0.
  uint16_t* lFaces = static_cast<uint16_t*>(FtkCalloc(__FILE__, __LINE__, pFaceCount, sizeof(uint16_t)));
  if (!lFaces) {
    FtkPushError(pContext, ERR_NO_MEM);
    return;
  }
  FtkFree(lGroup.mFaces);
  lGroup.mFaces = lFaces;
}

// Accepts a null argument or a null mesh. It also suits a mesh whose arrays were moved out by
// FtkPutMeshObjectTaking, as those pointers are null.
void FtkReleaseMeshObject(FtkMeshObject** pMesh) {
  if (!pMesh || !*pMesh) return;
  FtkFreeMeshArrays(*pMesh, FTK_ARRAY_ALL);
  FtkFree(*pMesh);
  *pMesh = nullptr;
}

uint32_t FtkGetMeshObjectCount(FtkContext& pContext, FtkDatabase* pDatabase) {
  return FtkCountObjectsOfKind(pContext, pDatabase, FtkObjectKind::Mesh);
}

// Finds the first MSH_MAT_GROUP below pChunk and counts from there along its siblings. Without
// any, lFirst stays null and the count is 0.
uint32_t FtkCountMaterialGroups(FtkContext& pContext, FtkChunk* pChunk) {
  FtkChunk* lFirst = nullptr;
  FtkFindChunk(pContext, pChunk, MSH_MAT_GROUP, &lFirst);
  uint32_t lCount = 0;
  for (FtkChunk* lChunk = lFirst; lChunk; lChunk = lChunk->mNext) {
    // Other chunks may stand between the groups, so the whole sibling chain is walked and the ids
    // are compared.
    if (lChunk->mId == MSH_MAT_GROUP) ++lCount;
  }
  return lCount;
}

namespace {

// The record of pChunk; null when it has none or could not be read whole.
void* ReadRecord(FtkContext& pContext, FtkChunk* pChunk) {
  void* lRecord = FtkReadChunkData(pContext, pChunk);
  // A record that came with an error is treated as none, so that callers need only one test before
  // they take arrays from it.
  return FtkIsErrorPending(pContext) ? nullptr : lRecord;
}

// Moves the face array into the mesh and then reads the groups, smoothing masks and box map below
// the chunk. The order matters: the masks are checked against the face count set at the start.
void ReadFaces(FtkContext& pContext, FtkChunk* pFaceChunk, FtkMeshObject* pMesh) {
  FtkFaceArray* lFaces = static_cast<FtkFaceArray*>(ReadRecord(pContext, pFaceChunk));
  if (!lFaces) return;
  pMesh->mFaceCount = lFaces->mCount;
  TakeArray(&pMesh->mFaces, &pMesh->mAllocated[kFaces], &lFaces->mFaces, lFaces->mCount);
  // Groups and masks belong to the faces they were read with. If the object has a second
  // FACE_ARRAY, those of the first must go before the new ones are stored.
  FreeGroups(pMesh);
  FtkFree(pMesh->mSmoothingGroups);
  pMesh->mSmoothingGroups = nullptr;
  pMesh->mAllocated[kSmoothing] = 0;
  pMesh->mMaterialGroupCount = 0;
  if (!pFaceChunk->mChildren) return;

  uint32_t lGroupCount = FtkCountMaterialGroups(pContext, pFaceChunk);
  // mMaterialGroupCount has 16 bits: 65536 groups would be stored as 0, so such a chunk is
  // refused.
  if (lGroupCount > 0xFFFF) {
    FtkNoteFailedChunk(pContext, pFaceChunk->mId, pFaceChunk->mPosition);
    FtkPushError(pContext, ERR_INVALID_CHUNK);
    return;
  }
  if (lGroupCount) {
    // Zeroed memory makes every mFaces null, so the groups can be freed even if reading stops
    // halfway.
    pMesh->mMaterialGroups =
        static_cast<FtkMaterialGroup*>(FtkCalloc(__FILE__, __LINE__, lGroupCount, sizeof(FtkMaterialGroup)));
    if (!pMesh->mMaterialGroups) {
      FtkPushError(pContext, ERR_NO_MEM);
      return;
    }
    // Recorded before any group is filled, because FreeGroups goes by this number and must reach
    // the lists of the groups read before an error.
    pMesh->mAllocated[kGroups] = lGroupCount;
    pMesh->mMaterialGroupCount = static_cast<uint16_t>(lGroupCount);
    FtkChunk* lChunk = nullptr;
    FtkFindChunk(pContext, pFaceChunk, MSH_MAT_GROUP, &lChunk);
    // Walks the siblings exactly as FtkCountMaterialGroups does, so both meet the same groups; i
    // advances only on a group and cannot pass the allocated count.
    for (uint32_t i = 0; lChunk && i < lGroupCount; lChunk = lChunk->mNext) {
      if (lChunk->mId != MSH_MAT_GROUP) continue;
      FtkMshMatGroup* lRecord = static_cast<FtkMshMatGroup*>(FtkReadChunkData(pContext, lChunk));
      if (FtkIsErrorPending(pContext)) return;
      FtkMaterialGroup& lGroup = pMesh->mMaterialGroups[i++];
      FtkCopyName(lGroup.mName, sizeof(lGroup.mName), lRecord->mMaterialName);
      lGroup.mFaceCount = lRecord->mCount;
      lGroup.mFaces = lRecord->mFaces;
      // The list now belongs to the group; the record must not free it along with the copied tree.
      lRecord->mFaces = nullptr;
    }
  }
  FtkSmoothGroup* lSmoothing = static_cast<FtkSmoothGroup*>(FtkReadChildData(pContext, pFaceChunk, SMOOTH_GROUP));
  if (FtkIsErrorPending(pContext)) return;
  if (lSmoothing) {
    // One mask per face: a different count cannot be read as the faces' masks.
    if (lSmoothing->mCount != pMesh->mFaceCount) {
      FtkChunk* lChunk = nullptr;
      // Looked up again only to note where the faulty chunk lies, since FtkReadChildData gave the
      // record and not its chunk.
      FtkFindChunk(pContext, pFaceChunk, SMOOTH_GROUP, &lChunk);
      if (lChunk) FtkNoteFailedChunk(pContext, lChunk->mId, lChunk->mPosition);
      FtkPushError(pContext, ERR_INVALID_CHUNK);
      return;
    }
    TakeArray(&pMesh->mSmoothingGroups, &pMesh->mAllocated[kSmoothing], &lSmoothing->mGroups,
              lSmoothing->mCount);
  }
  FtkMshBoxmap* lBoxmap = static_cast<FtkMshBoxmap*>(FtkReadChildData(pContext, pFaceChunk, MSH_BOXMAP));
  // No box map is the ordinary case and leaves mUseBoxMap at 0.
  if (FtkIsErrorPending(pContext) || !lBoxmap) return;
  for (int i = 0; i < 6; ++i) {
    FtkCopyName(pMesh->mBoxMapMaterials[i], sizeof(pMesh->mBoxMapMaterials[i]), lBoxmap->mNames[i]);
  }
  pMesh->mUseBoxMap = 1;
}

// Reads one child of N_TRI_OBJECT. Arrays are moved out of the chunk's record, so pChunk must
// belong to a tree that is thrown away afterwards, as in FtkReadMeshObject.
void ReadMeshChild(FtkContext& pContext, FtkChunk* pChunk, FtkMeshObject* pMesh) {
  switch (pChunk->mId) {
    case POINT_ARRAY: {
      FtkPointArray* lRecord = static_cast<FtkPointArray*>(ReadRecord(pContext, pChunk));
      if (!lRecord) return;
      pMesh->mVertexCount = lRecord->mCount;
      // Count and array are stored together, so a repeated chunk replaces both and frees the
      // earlier array.
      TakeArray(&pMesh->mVertices, &pMesh->mAllocated[kVertices], &lRecord->mPoints, lRecord->mCount);
      return;
    }
    case POINT_FLAG_ARRAY: {
      FtkPointFlagArray* lRecord = static_cast<FtkPointFlagArray*>(ReadRecord(pContext, pChunk));
      if (!lRecord) return;
      pMesh->mVertexFlagCount = lRecord->mCount;
      TakeArray(&pMesh->mVertexFlags, &pMesh->mAllocated[kVertFlags], &lRecord->mFlags, lRecord->mCount);
      return;
    }
    case TEX_VERTS: {
      FtkTexVerts* lRecord = static_cast<FtkTexVerts*>(ReadRecord(pContext, pChunk));
      if (!lRecord) return;
      pMesh->mTexVertexCount = lRecord->mCount;
      TakeArray(&pMesh->mTexVertices, &pMesh->mAllocated[kTexVerts], &lRecord->mTexVerts, lRecord->mCount);
      return;
    }
    case FACE_ARRAY:
      ReadFaces(pContext, pChunk, pMesh);
      return;
    case MESH_MATRIX: {
      FtkMeshMatrix* lRecord = static_cast<FtkMeshMatrix*>(ReadRecord(pContext, pChunk));
      if (lRecord) std::memcpy(pMesh->mMeshMatrix, lRecord->mMatrix, sizeof(pMesh->mMeshMatrix));
      return;
    }
    case MESH_COLOR: {
      FtkByteRecord* lRecord = static_cast<FtkByteRecord*>(ReadRecord(pContext, pChunk));
      if (lRecord) pMesh->mMeshColor = lRecord->mValue;
      return;
    }
    case MESH_TEXTURE_INFO: {
      FtkMeshTextureInfo* lInfo = static_cast<FtkMeshTextureInfo*>(ReadRecord(pContext, pChunk));
      if (!lInfo) return;
      // Set because the chunk exists; the record itself has no such field. It makes PutMeshChunks
      // write the mapping again.
      pMesh->mUseMapping = 1;
      pMesh->mMapType = lInfo->mMapType;
      pMesh->mTilingX = lInfo->mXTiling;
      pMesh->mTilingY = lInfo->mYTiling;
      pMesh->mIconX = lInfo->mIconPosition.mX;
      pMesh->mIconY = lInfo->mIconPosition.mY;
      pMesh->mIconZ = lInfo->mIconPosition.mZ;
      pMesh->mIconScaling = lInfo->mIconScaling;
      std::memcpy(pMesh->mMapMatrix, lInfo->mMatrix, sizeof(pMesh->mMapMatrix));
      pMesh->mPlanarIconWidth = lInfo->mPlanarWidth;
      pMesh->mPlanarIconHeight = lInfo->mPlanarHeight;
      pMesh->mCylinderIconHeight = lInfo->mCylinderHeight;
      return;
    }
    case PROC_NAME: {
      FtkStringRecord* lRecord = static_cast<FtkStringRecord*>(ReadRecord(pContext, pChunk));
      if (lRecord) FtkCopyName(pMesh->mProcName, sizeof(pMesh->mProcName), lRecord->mText);
      return;
    }
    case PROC_DATA: {
      FtkRawData* lRecord = static_cast<FtkRawData*>(ReadRecord(pContext, pChunk));
      if (!lRecord) return;
      pMesh->mProcDataSize = lRecord->mSize;
      TakeArray(&pMesh->mProcData, &pMesh->mAllocated[kProcData], &lRecord->mData, lRecord->mSize);
      return;
    }
    // Children of other kinds are passed over without an error, so they do not appear in the mesh
    // and are not written back from it.
    default:
      return;
  }
}

}  // namespace

// Reads the mesh held by a named object. The caller keeps *pMesh even after an error and has to
// release it; it may then be partly filled.
void FtkReadMeshObject(FtkContext& pContext, FtkChunk* pObject, FtkMeshObject** pMesh) {
  if (!pObject || !pMesh) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  FtkChunk* lMeshChunk = nullptr;
  // The search is made before *pMesh is touched, so an object that is not a mesh gives
  // ERR_WRONG_OBJECT and leaves an existing record unchanged.
  FtkFindNextChunk(pContext, pObject->mChildren, N_TRI_OBJECT, &lMeshChunk);
  if (!lMeshChunk) {
    FtkPushError(pContext, ERR_WRONG_OBJECT);
    return;
  }
  FtkInitMeshObject(pContext, pMesh, 0, 0, 0);
  if (FtkIsErrorPending(pContext)) return;
  FtkChunk* lCopy = nullptr;
  // The readers take arrays out of the records, so they work on a copy; the object in the database
  // keeps its own data.
  FtkCopyChunkTree(pContext, pObject, &lCopy);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lCopy);
    return;
  }
  FtkMeshObject* lMesh = *pMesh;
  // The object's name is in the record of the object chunk itself, not in a child.
  FtkStringRecord* lName = static_cast<FtkStringRecord*>(FtkReadChunkData(pContext, lCopy));
  if (lName) FtkCopyName(lMesh->mName, sizeof(lMesh->mName), lName->mText);
  // The earlier result points into pObject. It is looked up again in the copy, as otherwise the
  // loop would empty the original's records.
  FtkFindNextChunk(pContext, lCopy->mChildren, N_TRI_OBJECT, &lMeshChunk);
  for (FtkChunk* lChild = lMeshChunk->mChildren; lChild && !FtkIsErrorPending(pContext); lChild = lChild->mNext) {
    ReadMeshChild(pContext, lChild, lMesh);
  }
  if (!FtkIsErrorPending(pContext)) {
    struct Flag {
      uint32_t mId;
      uint8_t* mValue;
    };
    const Flag lFlags[] = {{OBJ_HIDDEN, &lMesh->mHidden},          {OBJ_VIS_LOFTER, &lMesh->mVisibleInLofter},
                           {OBJ_MATTE, &lMesh->mMatte},            {OBJ_DOESNT_CAST, &lMesh->mNoCastShadows},
                           {OBJ_FAST, &lMesh->mFast},              {OBJ_DONT_RCVSHADOW, &lMesh->mNoReceiveShadows},
                           {OBJ_FROZEN, &lMesh->mFrozen},          {OBJ_PROCEDURAL, &lMesh->mProcedural}};
    for (const Flag& lFlag : lFlags) {
      FtkChunk* lFound = nullptr;
      // The flags are children of the object chunk, beside N_TRI_OBJECT and not inside it, so they
      // are searched for in the copy's top level.
      FtkFindNextChunk(pContext, lCopy->mChildren, lFlag.mId, &lFound);
      *lFlag.mValue = lFound ? 1 : 0;
    }
  }
  // Reached after success and after a failed child alike. What the mesh took has been nulled in
  // the records and is not freed with them.
  FtkFreeChunkTree(&lCopy);
}

void FtkGetMeshObject(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex, FtkMeshObject** pMesh) {
  if (!pMesh) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  FtkChunk* lObject = FtkGetObjectOfKind(pContext, pDatabase, FtkObjectKind::Mesh, pIndex);
  // Without an object for pIndex, *pMesh is left as it was.
  if (lObject && !FtkIsErrorPending(pContext)) FtkReadMeshObject(pContext, lObject, pMesh);
}

namespace {

// Shared by both public forms: pTake is null to copy the arrays, or the same mesh as pMesh to move
// them. From FtkPutNamedObject on, lXData may hold a chunk tree that this function owns, so each
// way out has to free it or attach it.
void PutMeshObject(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMeshObject* pMesh, FtkMeshObject* pTake) {
  if (!pMesh) {
    FtkPushError(pContext, ERR_INVALID_ARG);
    return;
  }
  if (!FtkCheckObjectDatabase(pContext, pDatabase, false)) return;
  char lName[sizeof(pMesh->mName)];
  FtkCopyName(lName, sizeof(lName), pMesh->mName);
  FtkChunk* lXData = nullptr;
  // Gives the object chunk to fill for this name and, through lXData, a tree to be attached again
  // once the mesh is complete.
  FtkChunk* lObject = FtkPutNamedObject(pContext, pDatabase, lName, true, &lXData);
  if (PutFailed(pContext)) {
    FtkFreeChunkTree(&lXData);
    return;
  }
  FtkChunk* lMeshChunk = FtkAddEmptyChunk(pContext, lObject, N_TRI_OBJECT);
  // PutFailed comes first so that nothing is built under a mesh chunk that could not be added.
  if (!PutFailed(pContext)) PutMeshChunks(pContext, lMeshChunk, pMesh, pTake);
  if (FtkIsErrorPending(pContext)) {
    FtkFreeChunkTree(&lXData);
    return;
  }
  struct Flag {
    uint32_t mId;
    bool mSet;
  };
  // Each entry set here becomes an empty chunk under the object, and FtkReadMeshObject reads its
  // presence back as 1. OBJ_PROCEDURAL also needs procedural data; as that array is not moved by
  // PlaceOut, it can still be tested after the chunks are built.
  const Flag lFlags[] = {{OBJ_HIDDEN, pMesh->mHidden != 0},
                         {OBJ_VIS_LOFTER, pMesh->mVisibleInLofter != 0},
                         {OBJ_MATTE, pMesh->mMatte != 0},
                         {OBJ_DOESNT_CAST, pMesh->mNoCastShadows != 0},
                         {OBJ_FAST, pMesh->mFast != 0},
                         {OBJ_DONT_RCVSHADOW, pMesh->mNoReceiveShadows != 0},
                         {OBJ_FROZEN, pMesh->mFrozen != 0},
                         {OBJ_PROCEDURAL, pMesh->mProcedural == 1 && pMesh->mProcData}};
  for (const Flag& lFlag : lFlags) {
    if (!lFlag.mSet) continue;
    FtkAddEmptyChunk(pContext, lObject, lFlag.mId);
    if (PutFailed(pContext)) {
      FtkFreeChunkTree(&lXData);
      return;
    }
  }
  // Done last, when no later step can fail, and it ends this function's ownership of the tree.
  if (lXData) FtkAppendChildChunk(pContext, lMeshChunk, lXData);
}

}  // namespace

// Leaves the mesh unchanged, so it can be written again or edited further.
void FtkPutMeshObject(FtkContext& pContext, FtkDatabase* pDatabase, const FtkMeshObject* pMesh) {
  PutMeshObject(pContext, pDatabase, pMesh, nullptr);
}

// Saves copying the vertices, texture vertices, faces and smoothing masks by moving them into the
// chunks. Afterwards those pointers may be null while their counts stay, even when the write
// failed partway, so the mesh should only be released or set up anew with FtkInitMeshObject.
void FtkPutMeshObjectTaking(FtkContext& pContext, FtkDatabase* pDatabase, FtkMeshObject* pMesh) {
  PutMeshObject(pContext, pDatabase, pMesh, pMesh);
}

}  // namespace zevude_2006_11_1
