/*
 * Implements copying and storage for layer elements, with most of the work in the user data kind.
 * There, data types, names and value arrays are parallel lists: index i in one belongs to index i
 * in the others. Construction and Assign both fill the data types first and then call
 * BuildValueArrays, which sizes its arrays from them. The element holds raw owning pointers, so
 * ClearData must free the old ones before the lists are refilled. Running out of memory does not
 * stop the work; it is reported through the result or mComplete.
 */
#include "core/model/kfbxlayerelement.h"

#include <cstring>
#include <new>

namespace zevude_2006_11_1 {

KFbxLayerElement::KFbxLayerElement()
    : mMappingMode(eNONE), mReferenceMode(eDIRECT), mIndexArray(16) {}

bool KFbxLayerElement::CopyCommon(const KFbxLayerElement& pSource) {
  mMappingMode = pSource.mMappingMode;
  mReferenceMode = pSource.mReferenceMode;
  mName = pSource.mName;
  mIndexArray = pSource.mIndexArray;
  // A shorter index array is the sign that the assignment above could not get its memory.
  return mIndexArray.GetCount() == pSource.mIndexArray.GetCount();
}

KFbxLayerElementTexture::KFbxLayerElementTexture()
    : mBlendMode(eTRANSLUCENT), mAlpha(1.0) {
  // Set in the body because the member belongs to the base class, whose constructor has already
  // made it eDIRECT.
  mReferenceMode = eINDEX_TO_DIRECT;
}

bool KFbxLayerElementTexture::Copy(const KFbxLayerElementTexture& pSource) {
  if (this == &pSource) return true;
  const bool lOk = KFbxLayerElementTemplate<KFbxTexture*>::Copy(pSource);
  // These fields are copied even when lOk is false, so a failed copy still carries the source's
  // settings.
  mChannelDataType = pSource.mChannelDataType;
  mBlendMode = pSource.mBlendMode;
  mAlpha = pSource.mAlpha;
  return lOk;
}

KFbxLayerElementUserData::KFbxLayerElementUserData(int32_t pId,
                                                   const KTypedArray<KFbxTypeHandle>& pDataTypes,
                                                   const KTypedArray<const char*>& pNames)
    : mId(pId), mDataTypes(16), mNames(16), mComplete(true) {
  for (int i = 0; i < pDataTypes.GetCount(); ++i) {
    if (mDataTypes.Add(pDataTypes.GetAt(i)) < 0) mComplete = false;
  }
  for (int i = 0; i < pNames.GetCount(); ++i) {
    const char* lText = pNames.GetAt(i);
    KString* lName = new (std::nothrow) KString(lText ? lText : "");
    if (!lName || mNames.Add(lName) < 0) {
      // Frees a name the list did not take; when the allocation itself failed, this deletes null,
      // which does nothing.
      delete lName;
      mComplete = false;
    }
  }
  // Must follow the data type loop, since the number and item sizes of the arrays come from
  // mDataTypes.
  if (!BuildValueArrays(nullptr)) mComplete = false;
}

KFbxLayerElementUserData::KFbxLayerElementUserData(const KFbxLayerElementUserData& pOther)
    : mId(pOther.mId), mDataTypes(16), mNames(16), mComplete(true) {
  // Mapping mode, reference mode and element name keep the base constructor's defaults, as Assign
  // leaves them alone.
  Assign(pOther);
}

KFbxLayerElementUserData::~KFbxLayerElementUserData() { ClearData(); }

bool KFbxLayerElementUserData::ResizeAllDirectArrays(int pCount) {
  bool lOk = true;
  for (int i = 0; i < mDataTypes.GetCount(); ++i) {
    KItemArray* lArray = GetDataArray(i);
    if (!lArray || GetValueSize(mDataTypes.GetAt(i).GetType()) == 0) continue;
    const int lOld = lArray->GetCount();
    if (!lArray->SetCount(pCount)) {
      lOk = false;
      continue;
    }
    // Growing from 3 to 5 items clears items 3 and 4; when shrinking, the loop does not run.
    for (int k = lOld; k < pCount; ++k) {
      std::memset(lArray->GetItem(k), 0, static_cast<size_t>(lArray->GetItemSize()));
    }
  }
  return lOk;
}

int KFbxLayerElementUserData::GetDirectArrayCount(int pIndex) const {
  if (pIndex < 0 || pIndex >= mDataTypes.GetCount()) return -1;
  if (GetValueSize(mDataTypes.GetAt(pIndex).GetType()) == 0) return -1;
  const KItemArray* lArray = GetDataArray(pIndex);
  // A null entry gives -1, which keeps it distinct from an existing array with 0 items.
  return lArray ? lArray->GetCount() : -1;
}

int KFbxLayerElementUserData::GetValueSize(int32_t pType) {
  switch (pType) {
    case eFbxBool:
      return 1;
    case eFbxInt:
    case eFbxFloat:
      return 4;
    case eFbxDouble:
      return 8;
    default:
      return 0;
  }
}

const char* KFbxLayerElementUserData::GetDataName(int pIndex) const {
  const KString* lName = mNames.GetAt(pIndex);
  return lName ? lName->Buffer() : nullptr;
}

void KFbxLayerElementUserData::ClearData() {
  // The lists hold plain pointers, so the objects are deleted before the lists are emptied.
  for (int i = 0; i < mDirectArray.GetCount(); ++i) delete mDirectArray.GetAt(i);
  for (int i = 0; i < mNames.GetCount(); ++i) delete mNames.GetAt(i);
  mNames.Clear();
  mDataTypes.Clear();
  mDirectArray.Clear();
  mIndexArray.Clear();
}

// Overwrites the entries of mDirectArray without deleting them, so the caller must have none left
// there: the constructor starts empty and Assign runs ClearData first.
bool KFbxLayerElementUserData::BuildValueArrays(const KTypedArray<KItemArray*>* pItemsPerBlock) {
  const int lCount = mDataTypes.GetCount();
  if (!mDirectArray.SetCount(lCount)) return false;
  bool lOk = true;
  for (int i = 0; i < lCount; ++i) {
    // Types without values keep this null entry, so later arrays stay at their data type's index.
    mDirectArray.SetAt(i, nullptr);
    const int lSize = GetValueSize(mDataTypes.GetAt(i).GetType());
    if (lSize == 0) continue;
    const KItemArray* lModel = pItemsPerBlock ? pItemsPerBlock->GetAt(i) : nullptr;
    KItemArray* lArray =
        new (std::nothrow) KItemArray(lModel ? lModel->GetItemPerBlock() : 16, lSize);
    if (!lArray) lOk = false;
    mDirectArray.SetAt(i, lArray);
  }
  return lOk;
}

bool KFbxLayerElementUserData::Assign(const KFbxLayerElementUserData& pOther) {
  // Without this check, ClearData would destroy the very values about to be copied.
  if (this == &pOther) return true;
  ClearData();
  bool lOk = true;
  for (int i = 0; i < pOther.mNames.GetCount(); ++i) {
    const KString* lSource = pOther.mNames.GetAt(i);
    // A null source name becomes an empty string rather than being skipped, which would shift the
    // names after it.
    KString* lName = new (std::nothrow) KString(lSource ? *lSource : KString());
    if (!lName || mNames.Add(lName) < 0) {
      delete lName;
      lOk = false;
    }
  }
  mDataTypes = pOther.mDataTypes;
  if (mDataTypes.GetCount() != pOther.mDataTypes.GetCount()) lOk = false;
  if (!BuildValueArrays(&pOther.mDirectArray)) lOk = false;
  for (int i = 0; i < mDirectArray.GetCount(); ++i) {
    KItemArray* lTarget = mDirectArray.GetAt(i);
    const KItemArray* lSource = pOther.mDirectArray.GetAt(i);
    if (!lTarget || !lSource || lSource->GetCount() == 0) continue;
    // The target is freshly built and empty, so adding the source's count makes both the same
    // length. Equal item sizes then let one block copy fill it: 10 doubles take 10 * 8 = 80 bytes.
    if (lTarget->GetItemSize() != lSource->GetItemSize() ||
        !lTarget->AddMultiple(lSource->GetCount())) {
      lOk = false;
      continue;
    }
    std::memcpy(lTarget->GetData(), lSource->GetData(),
                static_cast<size_t>(lSource->GetCount()) * static_cast<size_t>(lSource->GetItemSize()));
  }
  mId = pOther.mId;
  mIndexArray = pOther.mIndexArray;
  if (mIndexArray.GetCount() != pOther.mIndexArray.GetCount()) lOk = false;
  // Records how this copy went; the source's own flag is not taken over.
  mComplete = lOk;
  return lOk;
}

bool KFbxLayerElementUserData::Copy(const KFbxLayerElementUserData& pOther) {
  if (this == &pOther) return true;
  const bool lOk = Assign(pOther);
  // Assign has already copied the index array, so only these common fields remain.
  mMappingMode = pOther.mMappingMode;
  mReferenceMode = pOther.mReferenceMode;
  mName = pOther.mName;
  return lOk;
}

}  // namespace zevude_2006_11_1
