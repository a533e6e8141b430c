#ifndef ZEVUDE_FBX_INTERNAL_KFBXARRAYVALUES_H
#define ZEVUDE_FBX_INTERNAL_KFBXARRAYVALUES_H

#include <cstddef>
#include <cstdint>

#include "core/base/kstring.h"
#include "fbx/internal/kfbxrecordcursor.h"

struct libdeflate_decompressor;

namespace zevude_2006_11_1 {

// The arrays of version 7 binary files ('f', 'd', 'l', 'i', 'b'), stored
// plainly or as a zlib stream, read into an array of the reader's element
// type: one per field file (it keeps the decompressor it inflates with, made
// when first needed; not shared between threads).
class KFbxArrayValues {
 public:
  KFbxArrayValues() = default;
  ~KFbxArrayValues();
  KFbxArrayValues(const KFbxArrayValues&) = delete;
  KFbxArrayValues& operator=(const KFbxArrayValues&) = delete;

  // Reads the array pValue (a value KFbxValueCursor found sound) of pData,
  // numbers byte-reversed when pSwap is set, into pValues, room for its
  // pValue.mCount elements, each converted as the field file's one-value
  // reads convert a value of the array's element type (a float array read
  // as doubles widened, doubles as ints truncated and saturated, 64-bit
  // ints as ints saturated, booleans as their byte ...). A compressed array
  // is inflated straight into pValues when the element types are alike,
  // and into its upper part when the destination's elements are larger
  // (widened there, front to back); only a narrowing read inflates into a
  // buffer of the array's own size, a size the cursor checked against the
  // stored bytes. False when the stream does not inflate to exactly the
  // array's bytes (it is damaged, ends early, goes on past them, or fails
  // its Adler-32 check): Failure() then says how (pValues holds nothing to
  // use).
  bool Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, double* pValues);
  bool Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, float* pValues);
  bool Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, int* pValues);
  bool Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, long long* pValues);
  bool Read(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, char* pValues);

  // What the last failed Read found: "is not a sound zlib stream", "inflates
  // to fewer bytes than its elements take" ...
  const KString& Failure() const { return mFailure; }

 private:
  template <typename T>
  bool ReadAs(const unsigned char* pData, const KFbxValue& pValue, bool pSwap, T* pValues);
  // Inflates the zlib stream of pLength bytes at pStream into exactly
  // pSize bytes at pOut.
  bool Inflate(const unsigned char* pStream, uint32_t pLength, unsigned char* pOut, size_t pSize);

  libdeflate_decompressor* mDecompressor = nullptr;
  KString mFailure;
};

}  // namespace zevude_2006_11_1

#endif
