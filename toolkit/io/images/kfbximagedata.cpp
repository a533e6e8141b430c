/*
 * Keeps the description and pixel storage of one image. Setup can be called again on the same
 * object, because it frees the old pixels before it stores new values.
 */
#include "io/images/kfbximagedata.h"

#include <cstdint>

#include "core/base/kalloc.h"

namespace zevude_2006_11_1 {

KFbxImageData::~KFbxImageData() {
  KFree(mPixels);
  mPixels = nullptr;
  mValid = false;
}

void KFbxImageData::Setup(int pWidth, int pHeight, bool pAllocate, int pColorModel,
                          signed char pChannels) {
  KFree(mPixels);
  mPixels = nullptr;
  mWidth = pWidth;
  mHeight = pHeight;
  mColorModel = pColorModel;
  mChannels = pChannels;
  const bool lAcceptable =
      pWidth > 0 && pHeight > 0 && (pColorModel == 0 || pColorModel == 1) && pChannels >= 1;
  // Validity is settled before the allocation, so a valid record can still have null mPixels;
  // ReadTiffImage therefore tests the pointer and not mValid.
  mValid = lAcceptable || !pAllocate;
  if (mValid && pAllocate && lAcceptable) {
    const uint64_t lBytes = uint64_t(pWidth) * uint64_t(pHeight) * uint64_t(pChannels);
    if (lBytes <= SIZE_MAX / 2) mPixels = static_cast<unsigned char*>(KMalloc(static_cast<size_t>(lBytes)));
  }
  mAllocationRequested = pAllocate;
}

size_t KFbxImageData::GetPixelBytes() const {
  if (!mPixels) return 0;
  return size_t(mWidth) * size_t(mHeight) * size_t(mChannels);
}

}  // namespace zevude_2006_11_1
