#ifndef ZEVUDE_TESTS_FBX_FBX5BINARYRECORDS_H
#define ZEVUDE_TESTS_FBX_FBX5BINARYRECORDS_H

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {

// One record of a binary FBX file as it lies in the bytes.
struct BinaryRecord {
  std::string mPath;      // the names from the top level down, joined by "/"
  size_t mValues;         // the first byte of its values
  size_t mChildren;       // the first byte after its values
  size_t mEnd;            // the first byte after the record
  uint32_t mValueCount;
};

// The records of every section of the binary FBX file pBytes, parents
// before their children, and the position of each section's footer code.
struct BinaryLayout {
  std::vector<BinaryRecord> mRecords;
  std::vector<size_t> mFooterCodes;
  bool mParsed = false;
};

namespace binaryrecords {

// The records of one level, from pAt up to its null record; the position
// after that null record, or 0 when a record does not parse.
inline size_t ReadLevel(const Bytes& pBytes, size_t pAt, size_t pEnd, const std::string& pPath,
                        std::vector<BinaryRecord>& pRecords) {
  while (pAt + 13 <= pEnd) {
    const uint32_t lEnd = U32At(pBytes, pAt);
    if (lEnd == 0) return pAt + 13;
    const size_t lName = pAt + 13;
    const size_t lValues = lName + pBytes[pAt + 12];
    const size_t lChildren = lValues + U32At(pBytes, pAt + 8);
    if (lEnd <= pAt || lEnd > pEnd || lChildren > lEnd) return 0;
    const std::string lPath =
        pPath + std::string(pBytes.begin() + static_cast<long>(lName),
                            pBytes.begin() + static_cast<long>(lValues));
    pRecords.push_back({lPath, lValues, lChildren, lEnd, U32At(pBytes, pAt + 4)});
    if (lChildren < lEnd && ReadLevel(pBytes, lChildren, lEnd, lPath + "/", pRecords) == 0) return 0;
    pAt = lEnd;
  }
  return 0;
}

}  // namespace binaryrecords

// Walks the sections of pBytes: records, null record, 16-byte footer code,
// fill to a multiple of 16 (16 when already there), 128-byte footer block,
// 16-byte signature.
inline BinaryLayout ReadBinaryLayout(const Bytes& pBytes) {
  BinaryLayout lLayout;
  static const char kMagic[] = "Zevaraz FBX Binary";
  if (pBytes.size() < 27 || std::memcmp(pBytes.data(), kMagic, sizeof(kMagic) - 1) != 0) {
    return lLayout;
  }
  size_t lAt = 27;
  while (lAt < pBytes.size()) {
    const size_t lCode = binaryrecords::ReadLevel(pBytes, lAt, pBytes.size(), "", lLayout.mRecords);
    if (lCode == 0 || lCode + 16 > pBytes.size()) return lLayout;
    lLayout.mFooterCodes.push_back(lCode);
    const size_t lFill = 16 - (lCode + 16) % 16;
    lAt = lCode + 16 + lFill + 128 + 16;
  }
  lLayout.mParsed = lAt == pBytes.size();
  return lLayout;
}

// The text values of pRecord, in order ("" for a value of another letter).
inline std::vector<std::string> RecordTexts(const Bytes& pBytes, const BinaryRecord& pRecord) {
  std::vector<std::string> lTexts;
  size_t v = pRecord.mValues;
  for (uint32_t k = 0; k < pRecord.mValueCount && v < pRecord.mChildren; ++k) {
    const char lLetter = static_cast<char>(pBytes[v]);
    size_t lSize = 0;
    std::string lText;
    if (lLetter == 'C') {
      lSize = 2;
    } else if (lLetter == 'I' || lLetter == 'F') {
      lSize = 5;
    } else if (lLetter == 'L' || lLetter == 'D') {
      lSize = 9;
    } else if (lLetter == 'S' || lLetter == 'R') {
      lSize = 5 + U32At(pBytes, v + 1);
      if (lLetter == 'S' && v + lSize <= pRecord.mChildren) {
        lText.assign(pBytes.begin() + static_cast<long>(v + 5),
                     pBytes.begin() + static_cast<long>(v + lSize));
      }
    } else {
      break;
    }
    lTexts.push_back(lText);
    v += lSize;
  }
  return lTexts;
}

// pBytes with the parts that tell when the file was written zeroed: the
// header extension, "FileId" and "CreationTime" of every section and the
// footer codes of a binary file; the time-stamp lines of an ASCII file
// left out. Empty when a binary file does not parse.
inline Bytes WithoutWritingTime(const Bytes& pBytes) {
  const BinaryLayout lLayout = ReadBinaryLayout(pBytes);
  if (lLayout.mParsed) {
    Bytes lBytes = pBytes;
    for (const BinaryRecord& lRecord : lLayout.mRecords) {
      if (lRecord.mPath == "FBXHeaderExtension" || lRecord.mPath == "FileId" ||
          lRecord.mPath == "CreationTime") {
        std::fill(lBytes.begin() + static_cast<long>(lRecord.mValues),
                  lBytes.begin() + static_cast<long>(lRecord.mEnd), 0);
      }
    }
    for (size_t lCode : lLayout.mFooterCodes) {
      std::fill(lBytes.begin() + static_cast<long>(lCode), lBytes.begin() + static_cast<long>(lCode + 16),
                0);
    }
    return lBytes;
  }
  if (pBytes.size() >= 27 && std::memcmp(pBytes.data(), "Zevaraz FBX Binary", 18) == 0) return {};
  static const char* const kTimeFields[] = {"Year:", "Month:", "Day:",         "Hour:",
                                            "Minute:", "Second:", "Millisecond:", "CreationTime:"};
  Bytes lBytes;
  size_t lLine = 0;
  while (lLine < pBytes.size()) {
    size_t lEnd = lLine;
    while (lEnd < pBytes.size() && pBytes[lEnd] != '\n') ++lEnd;
    if (lEnd < pBytes.size()) ++lEnd;
    size_t lFirst = lLine;
    while (lFirst < lEnd && (pBytes[lFirst] == ' ' || pBytes[lFirst] == '\t')) ++lFirst;
    bool lTime = false;
    for (const char* lField : kTimeFields) {
      const size_t lLength = std::strlen(lField);
      lTime = lTime || (lFirst + lLength <= lEnd &&
                        std::memcmp(pBytes.data() + lFirst, lField, lLength) == 0);
    }
    if (!lTime) lBytes.insert(lBytes.end(), pBytes.begin() + static_cast<long>(lLine),
                              pBytes.begin() + static_cast<long>(lEnd));
    lLine = lEnd;
  }
  return lBytes;
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
