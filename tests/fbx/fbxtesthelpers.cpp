/*
 * Writes trees of fields to an FBX file, reads them back, and works out what the reading should
 * give. A test writes with WriteTree, reads with ReadTree, passes the written tree through AsRead
 * for the changes of order, names and value types that reading brings, and compares the two, for
 * which Describe turns a tree into text. WriteTree, ReadTree, AsRead and Describe call themselves
 * for nested blocks. Apart from these, BigEndianTwin reorders the bytes of a finished
 * little-endian binary file, so that big-endian reading can be tested from the same content.
 */
#include "fbxtesthelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace zevude_2006_11_1 {
namespace testing_fbx {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 127 can have.
std::string Lower(const std::string& pText) {
  std::string lLower = pText;
  for (char& c : lLower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lLower;
}

// The text an ASCII file holds for a value.
std::string FileTextOf(const TValue& pValue) {
  char lBuffer[400];
  switch (pValue.mLetter) {
    case 'C': return std::string(1, static_cast<char>(pValue.mInt));
    case 'I':
    case 'L': return std::to_string(pValue.mInt);
    case 'F': {
      // The shortest text that reads back as the same float.
      const auto lEnd = std::to_chars(lBuffer, lBuffer + sizeof(lBuffer), static_cast<float>(pValue.mDouble));
      return std::string(lBuffer, lEnd.ptr);
    }
    // Fifteen significant digits, so 0.1 stays "0.1" while one third is cut to
    // "0.333333333333333".
    case 'D': std::snprintf(lBuffer, sizeof(lBuffer), "%.15g", pValue.mDouble); return lBuffer;
    default: return pValue.mText;
  }
}

}  // namespace

// mHasBlock alone decides whether a block is written: an empty block still gets its begin and end,
// and children under a field without the flag are left out.
void WriteTree(KFbx& pFile, const std::vector<TField>& pFields) {
  for (const TField& lField : pFields) {
    pFile.FieldWriteBegin(lField.mName.c_str());
    for (const TValue& lValue : lField.mValues) {
      switch (lValue.mLetter) {
        case 'C': pFile.FieldWriteChar(static_cast<char>(lValue.mInt)); break;
        case 'I': pFile.FieldWriteInt(static_cast<int>(lValue.mInt)); break;
        case 'L': pFile.FieldWriteLongLong(lValue.mInt); break;
        case 'F': pFile.FieldWriteFloat(static_cast<float>(lValue.mDouble)); break;
        case 'D': pFile.FieldWriteDouble(lValue.mDouble); break;
        case 'S': pFile.FieldWriteString(lValue.mText.c_str()); break;
        default:
          // The size goes along with the pointer, so zero bytes inside the data are kept.
          pFile.FieldWriteRaw(lValue.mText.data(), static_cast<int>(lValue.mText.size()));
          break;
      }
    }
    if (lField.mHasBlock) {
      pFile.FieldWriteBlockBegin();
      WriteTree(pFile, lField.mBlock);
      pFile.FieldWriteBlockEnd();
    }
    pFile.FieldWriteEnd();
  }
}

// Fields come out grouped by name, not in file order: the outer loop takes a name, the inner one
// its instances. Fields written as A, B, A are returned as A, A, B.
std::vector<TField> ReadTree(KFbxFieldFile& pFile) {
  std::vector<TField> lFields;
  const int lNames = pFile.FieldGetCount();
  for (int n = 0; n < lNames; ++n) {
    const std::string lName = pFile.FieldGetName(n);
    const int lInstances = pFile.FieldGetInstanceCount(lName.c_str());
    for (int i = 0; i < lInstances; ++i) {
      if (!pFile.FieldReadBeginIndex(n, i)) break;
      TField lField = Field(lName);
      // The type has to be asked before the read, which moves on to the next value; the loop ends
      // because the reads use the values up.
      while (pFile.FieldReadGetRemain() > 0) {
        TValue lValue{pFile.FieldReadGetType(), 0, 0.0, ""};
        switch (lValue.mLetter) {
          case 'C': lValue.mInt = pFile.FieldReadChar(); break;
          case 'I': lValue.mInt = pFile.FieldReadInt(); break;
          case 'L': lValue.mInt = pFile.FieldReadLongLong(); break;
          case 'F': lValue.mDouble = pFile.FieldReadFloat(); break;
          case 'D': lValue.mDouble = pFile.FieldReadDouble(); break;
          case 'R': {
            int lCount = 0;
            const void* lBytes = pFile.FieldReadRaw(lCount);
            lValue.mText.assign(static_cast<const char*>(lBytes ? lBytes : ""),
                                static_cast<size_t>(lCount));
            break;
          }
          default: lValue.mText = pFile.FieldReadString(); break;
        }
        lField.mValues.push_back(lValue);
      }
      if (pFile.FieldReadIsBlock()) {
        // Set before the block is entered, so a block that fails to open still shows up as an
        // empty one.
        lField.mHasBlock = true;
        if (pFile.FieldReadBlockBegin()) {
          lField.mBlock = ReadTree(pFile);
          pFile.FieldReadBlockEnd();
        }
      }
      pFile.FieldReadEnd();
      lFields.push_back(lField);
    }
  }
  return lFields;
}

// A binary file keeps the value types, so values are copied as they are. In an ASCII file an
// integer 5 comes back as the text "5", and raw values are dropped from the expected tree.
std::vector<TField> AsRead(const std::vector<TField>& pFields, bool pBinary) {
  std::vector<TField> lFields;
  for (const TField& lField : pFields) {
    TField lRead = Field(lField.mName);
    for (const TValue& lValue : lField.mValues) {
      if (pBinary) {
        lRead.mValues.push_back(lValue);
      } else if (lValue.mLetter != 'R') {
        lRead.mValues.push_back(S(FileTextOf(lValue)));
      }
    }
    lRead.mHasBlock = lField.mHasBlock;
    lRead.mBlock = AsRead(lField.mBlock, pBinary);
    lFields.push_back(lRead);
  }
  // The sort has to be stable: fields whose names differ at most in case must keep their written
  // order. The fields b, A, B, a become A, a, b, B, and the loop below then names them A, A, b, b.
  std::stable_sort(lFields.begin(), lFields.end(), [](const TField& pA, const TField& pB) {
    return Lower(pA.mName) < Lower(pB.mName);
  });
  // A group takes the name of its first field.
  for (size_t i = 1; i < lFields.size(); ++i) {
    if (Lower(lFields[i].mName) == Lower(lFields[i - 1].mName)) {
      lFields[i].mName = lFields[i - 1].mName;
    }
  }
  return lFields;
}

std::string Describe(const std::vector<TField>& pFields, int pDepth) {
  std::string lText;
  for (const TField& lField : pFields) {
    lText += std::string(static_cast<size_t>(pDepth) * 2, ' ') + "[" + lField.mName + "]";
    for (const TValue& lValue : lField.mValues) {
      lText += std::string(" ") + lValue.mLetter + ":";
      switch (lValue.mLetter) {
        case 'C':
        case 'I':
        case 'L': lText += std::to_string(lValue.mInt); break;
        case 'F':
        case 'D': {
          char lBuffer[64];
          // Seventeen significant digits tell any two different doubles apart, so equal text means
          // equal numbers.
          std::snprintf(lBuffer, sizeof(lBuffer), "%.17g", lValue.mDouble);
          lText += lBuffer;
          break;
        }
        default: lText += "\"" + lValue.mText + "\""; break;
      }
    }
    lText += lField.mHasBlock ? " {\n" + Describe(lField.mBlock, pDepth + 1) +
                                    std::string(static_cast<size_t>(pDepth) * 2, ' ') + "}\n"
                              : "\n";
  }
  return lText;
}

namespace {

uint32_t LittleEndianU32(const Bytes& pFile, size_t pAt) {
  return static_cast<uint32_t>(pFile[pAt]) | static_cast<uint32_t>(pFile[pAt + 1]) << 8 |
         static_cast<uint32_t>(pFile[pAt + 2]) << 16 | static_cast<uint32_t>(pFile[pAt + 3]) << 24;
}

void ReverseBytes(Bytes& pFile, size_t pAt, size_t pSize) {
  std::reverse(pFile.begin() + static_cast<long>(pAt), pFile.begin() + static_cast<long>(pAt + pSize));
}

// Turns the little-endian records from pAt up to pEnd into big-endian ones,
// nested blocks included; the position after the null record that closes
// the list.
size_t ReverseRecords(Bytes& pFile, size_t pAt, size_t pEnd) {
  // A record starts with 13 bytes: three four-byte numbers and the length of its name.
  while (pAt + 13 <= pEnd) {
    const uint32_t lEnd = LittleEndianU32(pFile, pAt);
    const uint32_t lCount = LittleEndianU32(pFile, pAt + 4);
    const size_t lNameLength = pFile[pAt + 12];
    // The end and the count were read above because after this swap they can no longer be read as
    // little-endian.
    for (size_t i = 0; i < 3; ++i) ReverseBytes(pFile, pAt + 4 * i, 4);
    if (lEnd == 0) return pAt + 13;
    size_t lValue = pAt + 13 + lNameLength;
    for (uint32_t i = 0; i < lCount; ++i) {
      const char lLetter = static_cast<char>(pFile[lValue++]);
      if (lLetter == 'C') {
        lValue += 1;
      } else if (lLetter == 'I' || lLetter == 'F') {
        ReverseBytes(pFile, lValue, 4);
        lValue += 4;
      } else if (lLetter == 'L' || lLetter == 'D') {
        ReverseBytes(pFile, lValue, 8);
        lValue += 8;
      } else {
        // Only the length is swapped; the bytes it counts have no order to change. A length of 3
        // moves on by 4 + 3 = 7 bytes.
        const uint32_t lLength = LittleEndianU32(pFile, lValue);
        ReverseBytes(pFile, lValue, 4);
        lValue += 4 + lLength;
      }
    }
    // Whatever lies between the last value and the record's end is its nested list. Ends are
    // positions in the whole file, so they serve directly as bounds and as the next start.
    if (lValue < lEnd) ReverseRecords(pFile, lValue, lEnd);
    pAt = lEnd;
  }
  return pAt;
}

}  // namespace

// Works on its own copy and never changes its size, so the positions stored in the file stay
// right. The input must be little-endian.
Bytes BigEndianTwin(Bytes pFile) {
  // The sections from the last one back: each ends with a footer block
  // holding its length (0 for the main section, which starts after the
  // header) and its version, then the signature.
  size_t lEnd = pFile.size();
  for (;;) {
    // The block starts at a multiple of 16. With lEnd 1000 it is 1000 - 8 - 144 = 848; a length of
    // 300 there puts the section's start at 548, which is the next lEnd.
    const size_t lBlock = lEnd - lEnd % 16 - 144;
    const uint32_t lLength = LittleEndianU32(pFile, lBlock);
    ReverseBytes(pFile, lBlock, 4);
    ReverseBytes(pFile, lBlock + 4, 4);
    const size_t lStart = lLength == 0 ? 27 : lBlock - lLength;
    ReverseRecords(pFile, lStart, lBlock);
    if (lLength == 0) break;
    lEnd = lStart;
  }
  pFile[22] = 1;
  ReverseBytes(pFile, 23, 4);
  return pFile;
}

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
