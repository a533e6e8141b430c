#ifndef ZEVUDE_TESTS_FBX_FBX7RECORDS_H
#define ZEVUDE_TESTS_FBX_FBX7RECORDS_H

// Version 7 fixtures as a tree of records with typed values: written with
// the tests' record writer in any version and form, and read back through
// the field file's reads by the types the tree gives (as a reader that
// knows its records reads them, never looking at the form), each read
// described as text to compare with the tree's own description.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "../support/fbx7recordwriter.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kfbxfileheaderinfo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace fbx7 {

using fbx7test::Fbx7Layout;
using fbx7test::Fbx7RecordWriter;
using Bytes = std::vector<unsigned char>;

// One value of a record.
struct Value {
  enum Kind : uint8_t {
    eShort, eChar, eInt, eLong, eFloat, eDouble, eString, eObjectName, eRaw,
    eDoubles, eFloats, eInts, eLongs, eBools
  };
  explicit Value(Kind pKind) : mKind(pKind) {}
  Kind mKind;
  int64_t mInt = 0;
  double mDouble = 0.0;
  std::string mText;   // a text, an object's name, raw bytes
  std::string mClass;  // an object name's class
  std::vector<double> mDoubles;
  std::vector<float> mFloats;
  std::vector<int32_t> mInts;
  std::vector<int64_t> mLongs;
  std::vector<uint8_t> mBools;
  int mCompress = -1;  // arrays: 1 compressed, 0 plain, -1 as the layout says
};

inline Value Short(int16_t p) { Value v(Value::eShort); v.mInt = p; return v; }
inline Value Char(char p) { Value v(Value::eChar); v.mInt = p; return v; }
inline Value Int(int32_t p) { Value v(Value::eInt); v.mInt = p; return v; }
inline Value Long(int64_t p) { Value v(Value::eLong); v.mInt = p; return v; }
inline Value Float(float p) { Value v(Value::eFloat); v.mDouble = p; return v; }
inline Value Double(double p) { Value v(Value::eDouble); v.mDouble = p; return v; }
inline Value Text(const std::string& p) { Value v(Value::eString); v.mText = p; return v; }
inline Value ObjectName(const std::string& pClass, const std::string& pName) {
  Value v(Value::eObjectName);
  v.mClass = pClass;
  v.mText = pName;
  return v;
}
inline Value Raw(const std::string& p) { Value v(Value::eRaw); v.mText = p; return v; }
inline Value Doubles(std::vector<double> p, int pCompress = -1) {
  Value v(Value::eDoubles); v.mDoubles = std::move(p); v.mCompress = pCompress; return v;
}
inline Value Floats(std::vector<float> p, int pCompress = -1) {
  Value v(Value::eFloats); v.mFloats = std::move(p); v.mCompress = pCompress; return v;
}
inline Value Ints(std::vector<int32_t> p, int pCompress = -1) {
  Value v(Value::eInts); v.mInts = std::move(p); v.mCompress = pCompress; return v;
}
inline Value Longs(std::vector<int64_t> p, int pCompress = -1) {
  Value v(Value::eLongs); v.mLongs = std::move(p); v.mCompress = pCompress; return v;
}
inline Value Bools(std::vector<uint8_t> p, int pCompress = -1) {
  Value v(Value::eBools); v.mBools = std::move(p); v.mCompress = pCompress; return v;
}

// A record: its name, values and children; mBlock false leaves a record
// with neither values nor children without its null record or braces.
struct Record {
  Record(std::string pName, std::vector<Value> pValues = {}, std::vector<Record> pChildren = {},
         bool pBlock = true)
      : mName(std::move(pName)), mValues(std::move(pValues)), mChildren(std::move(pChildren)),
        mBlock(pBlock) {}
  std::string mName;
  std::vector<Value> mValues;
  std::vector<Record> mChildren;
  bool mBlock = true;
};

inline void Write(Fbx7RecordWriter& pFile, const Record& pRecord) {
  pFile.Begin(pRecord.mName);
  for (const Value& v : pRecord.mValues) {
    switch (v.mKind) {
      case Value::eShort: pFile.Short(static_cast<int16_t>(v.mInt)); break;
      case Value::eChar: pFile.Char(static_cast<char>(v.mInt)); break;
      case Value::eInt: pFile.Int(static_cast<int32_t>(v.mInt)); break;
      case Value::eLong: pFile.Long(v.mInt); break;
      case Value::eFloat: pFile.Float(static_cast<float>(v.mDouble)); break;
      case Value::eDouble: pFile.Double(v.mDouble); break;
      case Value::eString: pFile.String(v.mText); break;
      case Value::eObjectName: pFile.ObjectName(v.mClass, v.mText); break;
      case Value::eRaw: pFile.Raw(v.mText.data(), v.mText.size()); break;
      case Value::eDoubles: pFile.Doubles(v.mDoubles, v.mCompress); break;
      case Value::eFloats: pFile.Floats(v.mFloats, v.mCompress); break;
      case Value::eInts: pFile.Ints(v.mInts, v.mCompress); break;
      case Value::eLongs: pFile.Longs(v.mLongs, v.mCompress); break;
      case Value::eBools: pFile.Bools(v.mBools, v.mCompress); break;
    }
  }
  for (const Record& lChild : pRecord.mChildren) Write(pFile, lChild);
  pFile.End(pRecord.mBlock);
}

// The file of the top-level records pTop in the layout pLayout; the
// records' places through pSpans when given.
inline Bytes WriteFile(const std::vector<Record>& pTop, const Fbx7Layout& pLayout,
                       std::vector<fbx7test::Fbx7RecordSpan>* pSpans = nullptr) {
  Fbx7RecordWriter lFile(pLayout);
  for (const Record& lRecord : pTop) Write(lFile, lRecord);
  Bytes lBytes = lFile.Finish();
  if (pSpans) *pSpans = lFile.Spans();
  return lBytes;
}

inline std::string Exact(double pValue) {
  char lText[40];
  std::snprintf(lText, sizeof lText, "%.17g", pValue);
  return lText;
}

template <typename T>
std::string List(const std::vector<T>& pValues) {
  std::string lText = "[" + std::to_string(pValues.size()) + "]";
  for (const T& lValue : pValues) lText += " " + Exact(static_cast<double>(lValue));
  return lText;
}
inline std::string List(const std::vector<int64_t>& pValues) {
  std::string lText = "[" + std::to_string(pValues.size()) + "]";
  for (const int64_t lValue : pValues) lText += " " + std::to_string(lValue);
  return lText;
}

// What a value is, as text.
inline std::string Describe(const Value& v) {
  switch (v.mKind) {
    case Value::eShort: case Value::eInt: case Value::eLong: case Value::eChar:
      return std::to_string(v.mInt);
    case Value::eFloat: case Value::eDouble: return Exact(v.mDouble);
    case Value::eString: return "\"" + v.mText + "\"";
    case Value::eObjectName: return "\"" + v.mClass + "::" + v.mText + "\"";
    case Value::eRaw: return "raw " + std::to_string(v.mText.size()) + " " + v.mText;
    case Value::eDoubles: return "d" + List(v.mDoubles);
    case Value::eFloats: return "f" + List(v.mFloats);
    case Value::eInts: return "i" + List(v.mInts);
    case Value::eLongs: return "l" + List(v.mLongs);
    case Value::eBools: return "b" + List(v.mBools);
  }
  return "";
}

inline void Describe(const Record& pRecord, const std::string& pPath, std::string& pText) {
  const std::string lPath = pPath + pRecord.mName;
  pText += lPath + ":";
  for (const Value& v : pRecord.mValues) pText += " " + Describe(v);
  pText += "\n";
  for (const Record& lChild : pRecord.mChildren) Describe(lChild, lPath + "/", pText);
}

// The description of pTop after the header extension (which the open
// reads).
inline std::string Describe(const std::vector<Record>& pTop) {
  std::string lText;
  for (const Record& lRecord : pTop) {
    if (lRecord.mName != "FBXHeaderExtension") Describe(lRecord, "", lText);
  }
  return lText;
}

// The raw bytes of an ASCII base64 text.
inline std::string FromBase64(const std::string& pText) {
  std::string lBytes;
  uint32_t lBits = 0;
  int lHave = 0;
  for (const char c : pText) {
    int lDigit = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26
                 : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
    if (lDigit < 0) continue;
    lBits = lBits << 6 | static_cast<uint32_t>(lDigit);
    lHave += 6;
    if (lHave >= 8) {
      lHave -= 8;
      lBytes += static_cast<char>((lBits >> lHave) & 0xff);
    }
  }
  return lBytes;
}

// An array read through the field file: its count, then its elements.
template <typename T>
std::string ReadArray(KFbxFieldFile& pFile, const char* pLetter) {
  const int lCount = pFile.FieldReadArrayCount();
  if (lCount < 0) return std::string("no array (") + pFile.GetLastErrorString() + ")";
  std::vector<T> lValues(static_cast<size_t>(lCount));
  if (!pFile.FieldReadArray(lValues.data(), lCount)) {
    return std::string("damaged array (") + pFile.GetLastErrorString() + ")";
  }
  if constexpr (std::is_same<T, kLongLong>::value) {
    return pLetter + List(std::vector<int64_t>(lValues.begin(), lValues.end()));
  } else {
    return pLetter + List(lValues);
  }
}

// The value v's counterpart read from the selected field of pFile by its
// kind, as text.
inline std::string ReadValue(KFbxFieldFile& pFile, const Value& v) {
  switch (v.mKind) {
    case Value::eShort: case Value::eInt: return std::to_string(pFile.FieldReadInt());
    case Value::eChar: return std::to_string(static_cast<int>(pFile.FieldReadChar()));
    case Value::eLong: return std::to_string(pFile.FieldReadLongLong());
    case Value::eFloat: return Exact(pFile.FieldReadFloat());
    case Value::eDouble: return Exact(pFile.FieldReadDouble());
    case Value::eString: case Value::eObjectName:
      return "\"" + std::string(pFile.FieldReadString()) + "\"";
    case Value::eRaw: {
      if (!pFile.IsBinary()) {
        const std::string lBytes = FromBase64(pFile.FieldReadString());
        return "raw " + std::to_string(lBytes.size()) + " " + lBytes;
      }
      int lCount = 0;
      const char* lBytes = static_cast<const char*>(pFile.FieldReadRaw(lCount));
      return "raw " + std::to_string(lCount) + " " + std::string(lBytes ? lBytes : "", lBytes ? lCount : 0);
    }
    case Value::eDoubles: return ReadArray<double>(pFile, "d");
    case Value::eFloats: return ReadArray<float>(pFile, "f");
    case Value::eInts: return ReadArray<int>(pFile, "i");
    case Value::eLongs: return ReadArray<kLongLong>(pFile, "l");
    case Value::eBools: {
      const std::string lText = ReadArray<char>(pFile, "b");
      return lText;
    }
  }
  return "";
}

// The records pRecords read from the current level of pFile, in their
// order, each by the kinds of its values, described as Describe describes
// them; what is missing or damaged is described too.
inline void ReadBack(KFbxFieldFile& pFile, const std::vector<Record>& pRecords,
                     const std::string& pPath, std::string& pText) {
  for (const Record& lRecord : pRecords) {
    const std::string lPath = pPath + lRecord.mName;
    if (!pFile.FieldReadBegin(lRecord.mName.c_str())) {
      pText += lPath + ": missing\n";
      continue;
    }
    pText += lPath + ":";
    if (pFile.FieldReadGetCount() != static_cast<int>(lRecord.mValues.size())) {
      pText += " (" + std::to_string(pFile.FieldReadGetCount()) + " values)";
    }
    for (const Value& v : lRecord.mValues) pText += " " + ReadValue(pFile, v);
    pText += "\n";
    if (!lRecord.mChildren.empty()) {
      if (pFile.FieldReadBlockBegin()) {
        ReadBack(pFile, lRecord.mChildren, lPath + "/", pText);
        pFile.FieldReadBlockEnd();
      } else {
        pText += lPath + ": no block (" + pFile.GetLastErrorString() + ")\n";
      }
    }
    pFile.FieldReadEnd();
  }
}

// A field file open on bytes in memory (a copy of them, kept unchanged).
class OpenedFile {
 public:
  explicit OpenedFile(const Bytes& pBytes)
      : mSize(pBytes.size()), mBytes(new unsigned char[pBytes.empty() ? 1 : pBytes.size()]) {
    std::copy(pBytes.begin(), pBytes.end(), mBytes.get());
    mFile.GetBaseFile()->OpenMemory(mBytes.get(), mSize, false);
    mFile.SetOpenMode(0);
    mOpen = mFile.ProjectOpenFile(true, false, true, &mHeader);
  }
  ~OpenedFile() { mFile.ProjectClose(); }
  bool IsOpen() const { return mOpen; }
  KFbxFieldFile& File() { return mFile; }
  const KFbxFileHeaderInfo& Header() const { return mHeader; }
  // Whether the bytes are as they were given.
  bool Unchanged(const Bytes& pBytes) const {
    return std::equal(pBytes.begin(), pBytes.end(), mBytes.get());
  }

 private:
  size_t mSize;
  std::unique_ptr<unsigned char[]> mBytes;
  KFbxFieldFile mFile;
  KFbxFileHeaderInfo mHeader;
  bool mOpen = false;
};

// pBytes opened and read back by the kinds of pTop: the description, or
// why it did not open (and whether the bytes read changed).
inline std::string ReadFile(const Bytes& pBytes, const std::vector<Record>& pTop) {
  OpenedFile lOpened(pBytes);
  if (!lOpened.IsOpen()) {
    return std::string("not opened: ") + lOpened.File().GetLastErrorString();
  }
  std::vector<Record> lAfterHeader;
  for (const Record& lRecord : pTop) {
    if (lRecord.mName != "FBXHeaderExtension") lAfterHeader.push_back(lRecord);
  }
  std::string lText;
  ReadBack(lOpened.File(), lAfterHeader, "", lText);
  if (!lOpened.Unchanged(pBytes)) lText += "bytes changed\n";
  // Blocks the open found damaged (in the header extension).
  if (lOpened.File().GetDamagedBlockCount() > 0) {
    lText += "damaged blocks (" + std::string(lOpened.File().GetDamagedBlockDetail().Buffer()) + ")\n";
  }
  return lText;
}

}  // namespace fbx7
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
