#ifndef ZEVUDE_TESTS_FBX_FBXTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBXTESTHELPERS_H

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/base/kalloc.h"
#include "core/base/ktime.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

using Bytes = std::vector<uint8_t>;

// The time pSeconds seconds from zero.
inline KTime Seconds(double pSeconds) {
  KTime lTime;
  lTime.SetSecondDouble(pSeconds);
  return lTime;
}

// A field file written into a growing memory buffer: the header, the fields
// the test writes, and (binary) the top-level null record and a footer.
class MemoryWriter {
 public:
  explicit MemoryWriter(bool pBinary, int pVersion = 6100) {
    mBuffer = KMalloc(16);
    mFile.SetVersion(pVersion);
    mFile.SetBinary(pBinary);
    mFile.GetBaseFile()->OpenMemory(mBuffer, 16, true);
    mFile.SetOpenMode(1);
    if (pBinary) {
      mFile.WriteBinaryHeader();
    } else {
      mFile.WriteAsciiHeader();
    }
    mFile.BeginSection();
  }
  ~MemoryWriter() {
    void* lBuffer = nullptr;
    size_t lSize = 0;
    mFile.Close(&lBuffer, &lSize);
    KFree(lBuffer ? lBuffer : mBuffer);
  }

  KFbxFieldFile& File() { return mFile; }
  KFbxFieldFile* operator->() { return &mFile; }

  // The bytes written so far (nothing more is added).
  Bytes Written() {
    KChainedFile* lFile = mFile.GetCurrentFile();
    size_t lSize = 0;
    mBuffer = lFile->GetMemoryBuffer(&lSize);
    const long lEnd = lFile->Tell();
    const uint8_t* lData = static_cast<const uint8_t*>(mBuffer);
    return Bytes(lData, lData + (lEnd > 0 ? lEnd : 0));
  }
  // Ends the section (binary: null record and footer) and returns the file.
  Bytes Finish() {
    mFile.WriteSectionEnd(nullptr);
    return Written();
  }

 private:
  KFbxFieldFile mFile;
  void* mBuffer;
};

// Writes pDoubles, then pInts, as two whole arrays (pWhole) or value by
// value; the error recorded after them.
inline int WriteNumberLists(KFbxFieldFile& pFile, const std::vector<double>& pDoubles,
                            const std::vector<int>& pInts, bool pWhole) {
  if (pWhole) {
    pFile.FieldWriteDoubleArray(pDoubles.data(), static_cast<int>(pDoubles.size()));
    pFile.FieldWriteIntArray(pInts.data(), static_cast<int>(pInts.size()));
  } else {
    for (double lValue : pDoubles) pFile.FieldWriteDouble(lValue);
    for (int lValue : pInts) pFile.FieldWriteInt(lValue);
  }
  return pFile.GetLastErrorID();
}

// A field file read from a copy of pBytes held in an allocation of exactly
// their size: the binary header (or the ASCII header line) is read, one
// section is assumed after it and its top level is parsed.
class MemoryReader {
 public:
  explicit MemoryReader(const Bytes& pBytes) {
    mSize = pBytes.size();
    mBuffer.reset(new uint8_t[mSize > 0 ? mSize : 1]);
    if (mSize > 0) std::memcpy(mBuffer.get(), pBytes.data(), mSize);
    mFile.GetBaseFile()->OpenMemory(mBuffer.get(), mSize, false);
    mFile.SetOpenMode(0);
    if (mFile.ReadBinaryHeader()) {
      mFile.SetBinary(true);
    } else {
      mFile.SetBinary(false);
      if (!mFile.ReadAsciiHeader()) mFile.SetVersion(1000);
    }
    mFile.SetSingleSection();
    mOpened = mFile.LoadReadBuffer();
    if (mOpened) {
      mFile.SetCurrentSection(0);
      mOpened = mFile.OpenReadTree(mFile.GetSectionStart(0));
    }
  }

  bool Opened() const { return mOpened; }
  KFbxFieldFile& File() { return mFile; }
  KFbxFieldFile* operator->() { return &mFile; }
  // Whether the bytes read are still pBytes.
  bool Unchanged(const Bytes& pBytes) const {
    return pBytes.size() == mSize && (mSize == 0 || std::memcmp(mBuffer.get(), pBytes.data(), mSize) == 0);
  }

 private:
  std::unique_ptr<uint8_t[]> mBuffer;
  size_t mSize = 0;
  KFbxFieldFile mFile;
  bool mOpened = false;
};

inline Bytes TextBytes(const std::string& pText) { return Bytes(pText.begin(), pText.end()); }
inline std::string BytesText(const Bytes& pBytes) { return std::string(pBytes.begin(), pBytes.end()); }

// Little-endian u32 at pOffset.
inline uint32_t U32At(const Bytes& pBytes, size_t pOffset) {
  return uint32_t(pBytes[pOffset]) | (uint32_t(pBytes[pOffset + 1]) << 8) |
         (uint32_t(pBytes[pOffset + 2]) << 16) | (uint32_t(pBytes[pOffset + 3]) << 24);
}

// Writes pValue as a little-endian u32 at pOffset.
inline void PutU32(Bytes& pBytes, size_t pOffset, uint32_t pValue) {
  for (int i = 0; i < 4; ++i) pBytes[pOffset + i] = static_cast<uint8_t>(pValue >> (8 * i));
}

// A tree of fields as written and as read back. Values keep their letter;
// the texts of an ASCII file are compared through TextOf.
struct TValue {
  char mLetter;
  long long mInt;
  double mDouble;
  std::string mText;
};
struct TField {
  std::string mName;
  std::vector<TValue> mValues;
  bool mHasBlock = false;
  std::vector<TField> mBlock;
};

inline TValue C(char pValue) { return TValue{'C', pValue, 0.0, ""}; }
inline TValue I(int pValue) { return TValue{'I', pValue, 0.0, ""}; }
inline TValue L(long long pValue) { return TValue{'L', pValue, 0.0, ""}; }
inline TValue F(float pValue) { return TValue{'F', 0, pValue, ""}; }
inline TValue D(double pValue) { return TValue{'D', 0, pValue, ""}; }
inline TValue S(const std::string& pValue) { return TValue{'S', 0, 0.0, pValue}; }
inline TValue R(const std::string& pValue) { return TValue{'R', 0, 0.0, pValue}; }

inline TField Field(const std::string& pName, std::vector<TValue> pValues = {}) {
  TField lField;
  lField.mName = pName;
  lField.mValues = std::move(pValues);
  return lField;
}
inline TField Block(const std::string& pName, std::vector<TValue> pValues,
                    std::vector<TField> pBlock) {
  TField lField = Field(pName, std::move(pValues));
  lField.mHasBlock = true;
  lField.mBlock = std::move(pBlock);
  return lField;
}

void WriteTree(KFbx& pFile, const std::vector<TField>& pFields);
// Every field of the current level, grouped by name in FieldGetName order,
// instances in file order; binary values by their letter, ASCII values as
// texts ('S').
std::vector<TField> ReadTree(KFbxFieldFile& pFile);
// pFields as ReadTree gives them back: grouped by name (without regard to
// case), and for ASCII files with every value as its text and raw values
// left out.
std::vector<TField> AsRead(const std::vector<TField>& pFields, bool pBinary);
// A readable dump for failure messages.
std::string Describe(const std::vector<TField>& pFields, int pDepth = 0);

// pFile (a binary file as our writers make it: little-endian, its
// extension sections included) with every number stored most significant
// byte first, as its byte-order byte then says: the big-endian twin of the
// same file.
Bytes BigEndianTwin(Bytes pFile);

// The field name of the outermost block that pText leaves open, "" when
// every block closes. Comment lines and quoted texts hold no braces.
inline std::string OutermostOpenBlock(const std::string& pText) {
  size_t lDepth = 0;
  std::string lOutermost;
  bool lLineStart = true;
  for (size_t i = 0; i < pText.size(); ++i) {
    const char c = pText[i];
    if (c == '\n' || c == '\r') {
      lLineStart = true;
      continue;
    }
    if (lLineStart && (c == ' ' || c == '\t')) continue;
    if (lLineStart && c == ';') {
      while (i + 1 < pText.size() && pText[i + 1] != '\n' && pText[i + 1] != '\r') ++i;
      continue;
    }
    lLineStart = false;
    if (c == '"') {
      while (i + 1 < pText.size() && pText[i + 1] != '"' && pText[i + 1] != '\n') ++i;
      if (i + 1 < pText.size() && pText[i + 1] == '"') ++i;
    } else if (c == '{') {
      if (lDepth++ == 0) {
        // The field's name: its line up to the first colon.
        const size_t lLine = pText.rfind('\n', i);
        size_t lStart = lLine == std::string::npos ? 0 : lLine + 1;
        while (pText[lStart] == ' ' || pText[lStart] == '\t') ++lStart;
        lOutermost = pText.substr(lStart, pText.find(':', lStart) - lStart);
      }
    } else if (c == '}' && lDepth > 0) {
      --lDepth;
    }
  }
  return lDepth > 0 ? lOutermost : "";
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
