#ifndef ZEVUDE_IO_KFBXIMAGEDATA_H
#define ZEVUDE_IO_KFBXIMAGEDATA_H

#include <cstddef>

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// An image in memory: rows top to bottom, each row mWidth x mChannels bytes
// with the samples of a pixel side by side. It lives on its user's stack
// for one conversion and frees its pixels with it.
class KFbxImageData {
 public:
  KFbxImageData() = default;
  // Frees the pixels; the record is no longer valid.
  ~KFbxImageData();

  KFbxImageData(const KFbxImageData&) = delete;
  KFbxImageData& operator=(const KFbxImageData&) = delete;

  // Stores the size, colour model (0 RGB, 1 YCbCr) and channel count, with
  // no pixels (any held before are freed). The record is valid when the
  // values are acceptable (width and height above 0, model 0 or 1, at least
  // one channel) or when pAllocate is off; a valid record asked to allocate
  // gets width x height x channels bytes (KMalloc; null when that size does
  // not fit or memory runs out).
  void Setup(int pWidth, int pHeight, bool pAllocate, int pColorModel, signed char pChannels);

  // The source file name (a copy) and its setter.
  KString GetFileName() const { return mFileName; }
  void SetFileName(const char* pName) { mFileName = pName ? pName : ""; }
  // The source-format flag ("OriginalFormat" of embedded media).
  void SetMode(int pSourceFormat) { mSourceFormat = pSourceFormat; }

  // Bytes of the pixel buffer: width x height x channels (0 without pixels).
  size_t GetPixelBytes() const;

  int mWidth = 0;
  int mHeight = 0;
  int mColorModel = 0;  // 0 RGB, 1 YCbCr
  int mChannels = 3;
  unsigned char* mPixels = nullptr;  // owned; KMalloc / KFree
  int mSourceFormat = 1;
  KString mFileName;
  bool mValid = false;
  bool mAllocationRequested = false;
};

}  // namespace zevude_2006_11_1

#endif
