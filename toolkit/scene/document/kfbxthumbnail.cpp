/*
 * Keeps a thumbnail's pixel block in step with its format and size, and tracks the address of
 * every record pointer aimed at it. SetReference moves a pointer from one thumbnail to another,
 * and ForgetReference may destroy the one let go. Tear-down works the other way, nulling the
 * registered pointers through their addresses, so a registered pointer must stay at its address
 * until it is unregistered.
 */
#include "scene/document/kfbxthumbnail.h"

#include <new>

#include "core/base/kalloc.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

ZEVUDE_DEFINE_CLASS_ID(KFbxThumbnail, eFbxClassThumbnail);

KFbxThumbnail* KFbxThumbnail::Create(KZevUdeManager* pManager, const char* pName) {
  return pManager ? static_cast<KFbxThumbnail*>(pManager->CreateClass(ClassId, pName)) : nullptr;
}

KFbxPlug* KFbxThumbnail::CreateInstance(KZevUdeManager* pManager, const char* pName) {
  KFbxThumbnail* lObject = new (std::nothrow) KFbxThumbnail(pManager, pName);
  if (lObject) lObject->CreateKObject();
  return lObject;
}

KFbxThumbnail::KFbxThumbnail(KZevUdeManager* pManager, const char* pName)
    : KFbxObject(pManager, pName),
      mDataFormat(eRGB_24),
      mSize(eNOT_SET),
      mImage(nullptr),
      mReferences(4),
      mOwnedByReferences(false) {}

KFbxThumbnail::~KFbxThumbnail() {
  FreeImage();
  NullReferences();
}

KFbxClassId KFbxThumbnail::GetClassId() const { return ClassId; }

void KFbxThumbnail::Destruct(bool pRecursive, bool pDependents) {
  FreeImage();
  NullReferences();
  KFbxObject::Destruct(pRecursive, pDependents);
}

void KFbxThumbnail::NullReferences() {
  for (int i = 0; i < mReferences.GetCount(); ++i) *mReferences.GetAt(i) = nullptr;
  DestroyItemArray(mReferences);
}

void KFbxThumbnail::SetReference(KFbxThumbnail*& pReference, KFbxThumbnail* pThumbnail) {
  KFbxThumbnail* const lOld = pReference;
  // Setting the same thumbnail again must stop here, or the pointer would be registered twice.
  if (lOld == pThumbnail) return;
  pReference = nullptr;
  if (pThumbnail && pThumbnail->mReferences.Add(&pReference) >= 0) pReference = pThumbnail;
  // The old thumbnail is released last because this may destroy it; by now pReference no longer
  // points to it.
  if (lOld) lOld->ForgetReference(&pReference);
}

void KFbxThumbnail::ForgetReference(KFbxThumbnail** pReference) {
  const int lIndex = mReferences.Find(-1, pReference);
  // An address that was not registered returns before the ownership test, so it cannot trigger
  // destruction.
  if (lIndex < 0) return;
  mReferences.RemoveAt(lIndex);
  if (mOwnedByReferences && mReferences.GetCount() == 0) Destroy();
}

void KFbxThumbnail::SetDataFormat(int pDataFormat) {
  // The old count has to be read before the format changes. At size 64, going from RGB to RGBA
  // turns 12288 into 16384, so the block is remade and its pixels are lost.
  const int lOldBytes = GetSizeInBytes();
  mDataFormat = pDataFormat;
  // A block sized for the old format would be overrun by a caller filling
  // GetSizeInBytes bytes.
  if (mImage && GetSizeInBytes() != lOldBytes) SetSize(mSize);
}

void KFbxThumbnail::SetSize(int pSize) {
  FreeImage();
  // The size is kept even if the allocation fails, so callers must test GetThumbnailImage and not
  // rely on a nonzero byte count.
  mSize = pSize;
  const int lBytes = ComputeSizeInBytes(mDataFormat, mSize);
  if (lBytes > 0) mImage = static_cast<unsigned char*>(KCalloc(static_cast<size_t>(lBytes), 1));
}

int KFbxThumbnail::GetSizeInBytes() const { return ComputeSizeInBytes(mDataFormat, mSize); }

int KFbxThumbnail::ComputeSizeInBytes(int pDataFormat, int pSize) {
  if (pSize != e64x64 && pSize != e128x128) return 0;
  const int lBytesPerPixel = pDataFormat == eRGB_24 ? 3 : 4;
  return pSize * pSize * lBytesPerPixel;
}

void KFbxThumbnail::FreeImage() {
  KFree(mImage);
  mImage = nullptr;
}

}  // namespace zevude_2006_11_1
