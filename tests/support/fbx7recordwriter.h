#ifndef ZEVUDE_TESTS_SUPPORT_FBX7RECORDWRITER_H
#define ZEVUDE_TESTS_SUPPORT_FBX7RECORDWRITER_H

// A writer of FBX 7 files (versions 7100 to 7700) record by record, for the
// tests' fixtures and the benchmark's scene: binary files with the 13-byte
// record headers of 7.1 to 7.4 or the 25-byte ones of 7.5 and later, in
// either byte order, arrays stored plainly or as zlib streams, and ASCII
// files of the same records, from one sequence of calls. It writes the
// layout as the published descriptions give it and nothing of the toolkit:
// what the toolkit reads is checked against it, not made by it. Header
// only; links zlib.
//
//   Fbx7RecordWriter lFile({7400});
//   lFile.Begin("Objects");
//   lFile.Begin("Geometry").Long(2035613470432).ObjectName("Geometry", "Cube").String("Mesh");
//   lFile.Begin("Vertices").Doubles({-1, -1, 1, 1, -1, 1}).End();
//   lFile.End();  // Geometry
//   lFile.End();  // Objects
//   std::vector<unsigned char> lBytes = lFile.Finish();

#include <zlib.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zevude_2006_11_1 {
namespace fbx7test {

// How a file is written.
struct Fbx7Layout {
  // 7100 ... 7700: from 7500 on the record headers are 25 bytes wide.
  int mVersion = 7400;
  bool mAscii = false;
  // Binary: every number big-endian and the byte-order byte set (the
  // toolkit's reading of a non-zero byte 22: each header field, value,
  // length and array element reversed on its own, the header's version
  // too).
  bool mBigEndian = false;
  // Binary arrays of at least this many stored bytes are zlib streams
  // (encoding 1), smaller ones plain (exporters compress the large ones);
  // 0 compresses every array, SIZE_MAX none.
  size_t mCompressFrom = SIZE_MAX;
  // The 7-byte writer word at the start of a binary file's magic.
  const char* mWriterWord = "Zevaraz";
  // ASCII: array elements per line after "a: " (0: all on one line, as the
  // major writers put them).
  size_t mAsciiWrap = 0;
  // ASCII: write a short array's block on its own line, "*3 { a: 1,2,3 }",
  // as some descriptions print them (the writers end the line after "{").
  bool mAsciiOneLineArrays = false;
};

// Where one record lies in the bytes Finish gives (binary) or in the text:
// its start, the start and end of its values, its end; and its path of
// names from the top level ("Objects/Geometry/Vertices").
struct Fbx7RecordSpan {
  std::string mPath;
  size_t mStart = 0;
  size_t mValues = 0;
  size_t mValuesEnd = 0;
  size_t mEnd = 0;
};

class Fbx7RecordWriter {
 public:
  explicit Fbx7RecordWriter(const Fbx7Layout& pLayout) : mLayout(pLayout) {
    if (mLayout.mAscii) {
      const int lVersion = mLayout.mVersion;
      Text("; FBX " + std::to_string(lVersion / 1000) + "." + std::to_string(lVersion % 1000 / 100) +
           "." + std::to_string(lVersion % 100) + " project file\n");
      Text("; Written by the tests' own record writer\n; ----------------------------------------------------\n");
    } else {
      // The writer's word, " FBX Binary  ", 0x00, 0x1A, the byte order.
      unsigned char lMagic[23] = {};
      std::memcpy(lMagic, mLayout.mWriterWord, 7);
      std::memcpy(lMagic + 7, " FBX Binary  ", 13);
      lMagic[21] = 0x1A;
      lMagic[22] = mLayout.mBigEndian ? 1 : 0;
      mBytes.assign(lMagic, lMagic + sizeof lMagic);
      U32(static_cast<uint32_t>(mLayout.mVersion));
    }
  }

  bool IsWide() const { return !mLayout.mAscii && mLayout.mVersion >= 7500; }
  uint32_t HeaderSize() const { return IsWide() ? 25 : 13; }

  // Opens a record named pName inside the open one (its values end there)
  // or at the top level.
  Fbx7RecordWriter& Begin(std::string_view pName) {
    if (!mOpen.empty()) OpenBlock(mOpen.back());
    Open lOpen;
    lOpen.mPath = (mOpen.empty() ? std::string() : mOpen.back().mPath + "/") + std::string(pName);
    lOpen.mStart = mBytes.size();
    if (mLayout.mAscii) {
      Text("\n" + Indent(mOpen.size()) + std::string(pName) + ": ");
    } else {
      mBytes.resize(mBytes.size() + HeaderSize(), 0);
      mBytes[lOpen.mStart + HeaderSize() - 1] = static_cast<unsigned char>(pName.size());
      mBytes.insert(mBytes.end(), pName.begin(), pName.end());
    }
    lOpen.mValues = mBytes.size();
    mOpen.push_back(lOpen);
    return *this;
  }

  // Closes the open record: a block closed by a null record (binary) or
  // "}" (ASCII) when it has children, and, as the major writers do, also
  // when it has neither values nor children (an empty "Properties70");
  // pBlock false leaves such an empty record without one (as some writers
  // leave an empty "Properties70").
  Fbx7RecordWriter& End(bool pBlock = true) {
    Open lOpen = mOpen.back();
    if (pBlock && lOpen.mValueCount == 0 && !lOpen.mBlock) OpenBlock(mOpen.back());
    lOpen = mOpen.back();
    mOpen.pop_back();
    Fbx7RecordSpan lSpan = lOpen;
    if (!lOpen.mBlock) lSpan.mValuesEnd = mBytes.size();
    if (mLayout.mAscii) {
      if (lOpen.mBlock) Text("\n" + Indent(mOpen.size()) + "}");
    } else {
      if (lOpen.mBlock) mBytes.resize(mBytes.size() + HeaderSize(), 0);
      const size_t lEnd = mBytes.size();
      PutEnd(lOpen.mStart, lEnd);
    }
    lSpan.mEnd = mBytes.size();
    mSpans.push_back(lSpan);
    return *this;
  }

  // Scalar values of the open record.
  Fbx7RecordWriter& Short(int16_t pValue) {
    return Scalar('Y', static_cast<uint16_t>(pValue), std::to_string(pValue));
  }
  // 'C': a byte as it is ('Y' or 'T', or 0 and 1 as some writers store).
  Fbx7RecordWriter& Char(char pValue) {
    BeginValue();
    if (mLayout.mAscii) {
      Text(std::string(1, pValue));
    } else {
      mBytes.push_back('C');
      mBytes.push_back(static_cast<unsigned char>(pValue));
    }
    return EndValue();
  }
  Fbx7RecordWriter& Int(int32_t pValue) {
    return Scalar('I', static_cast<uint32_t>(pValue), std::to_string(pValue));
  }
  Fbx7RecordWriter& Long(int64_t pValue) {
    return Scalar('L', static_cast<uint64_t>(pValue), std::to_string(pValue));
  }
  Fbx7RecordWriter& Float(float pValue) {
    uint32_t lBits;
    std::memcpy(&lBits, &pValue, 4);
    return Scalar('F', lBits, Number(pValue));
  }
  Fbx7RecordWriter& Double(double pValue) {
    uint64_t lBits;
    std::memcpy(&lBits, &pValue, 8);
    return Scalar('D', lBits, Number(pValue));
  }
  // 'S': a text (ASCII: quoted, '"', line feeds and carriage returns as
  // "&quot;", "&lf;" and "&cr;").
  Fbx7RecordWriter& String(std::string_view pText) {
    BeginValue();
    if (mLayout.mAscii) {
      std::string lText = "\"";
      for (const char c : pText) {
        lText += c == '"' ? std::string("&quot;") : c == '\n' ? std::string("&lf;")
                 : c == '\r' ? std::string("&cr;") : std::string(1, c);
      }
      Text(lText + "\"");
    } else {
      Counted('S', pText.data(), pText.size());
    }
    return EndValue();
  }
  // An object's name and class: binary "Name\x00\x01Class", ASCII
  // "Class::Name".
  Fbx7RecordWriter& ObjectName(std::string_view pClass, std::string_view pName) {
    if (mLayout.mAscii) return String(std::string(pClass) + "::" + std::string(pName));
    return String(std::string(pName) + std::string("\x00\x01", 2) + std::string(pClass));
  }
  // 'R': raw bytes (ASCII: quoted base64).
  Fbx7RecordWriter& Raw(const void* pBytes, size_t pCount) {
    BeginValue();
    if (mLayout.mAscii) {
      Text("\"" + Base64(static_cast<const unsigned char*>(pBytes), pCount) + "\"");
    } else {
      Counted('R', pBytes, pCount);
    }
    return EndValue();
  }

  // Arrays ('d', 'f', 'l', 'i', 'b'; ASCII "*N { a: ... }"), plain or
  // compressed as the layout says (pCompress overrides it: 1 compressed, 0
  // plain).
  Fbx7RecordWriter& Doubles(const std::vector<double>& pValues, int pCompress = -1) {
    return Array('d', pValues, pCompress, [](double pValue) { return Number(pValue); });
  }
  Fbx7RecordWriter& Floats(const std::vector<float>& pValues, int pCompress = -1) {
    return Array('f', pValues, pCompress, [](float pValue) { return Number(pValue); });
  }
  Fbx7RecordWriter& Longs(const std::vector<int64_t>& pValues, int pCompress = -1) {
    return Array('l', pValues, pCompress, [](int64_t pValue) { return std::to_string(pValue); });
  }
  Fbx7RecordWriter& Ints(const std::vector<int32_t>& pValues, int pCompress = -1) {
    return Array('i', pValues, pCompress, [](int32_t pValue) { return std::to_string(pValue); });
  }
  Fbx7RecordWriter& Bools(const std::vector<uint8_t>& pValues, int pCompress = -1) {
    return Array('b', pValues, pCompress, [](uint8_t pValue) { return std::to_string(pValue); });
  }
  // A binary array value with its header as given and pStored as its
  // stored bytes, whatever they hold (for damaged fixtures).
  Fbx7RecordWriter& RawArray(char pLetter, uint32_t pCount, uint32_t pEncoding,
                             const std::vector<unsigned char>& pStored) {
    BeginValue();
    mBytes.push_back(static_cast<unsigned char>(pLetter));
    U32(pCount);
    U32(pEncoding);
    U32(static_cast<uint32_t>(pStored.size()));
    mBytes.insert(mBytes.end(), pStored.begin(), pStored.end());
    return EndValue();
  }

  // The file: the records, the null record that closes the top level and
  // the footer (binary), or the text.
  std::vector<unsigned char> Finish() {
    while (!mOpen.empty()) End();
    if (mLayout.mAscii) {
      Text("\n");
      return mBytes;
    }
    mBytes.resize(mBytes.size() + HeaderSize(), 0);
    // The footer: a 16-byte code beginning 0xfa 0xbc, zeros to a multiple
    // of 16, the section length 0 and the version, 120 zeros, the
    // signature.
    static const unsigned char kCode[16] = {0xfa, 0xbc, 0xab, 0x09, 0xd0, 0xc8, 0xd4, 0x66,
                                            0xb1, 0x76, 0xfb, 0x83, 0x1c, 0xf7, 0x26, 0x7e};
    mBytes.insert(mBytes.end(), kCode, kCode + 16);
    mBytes.resize((mBytes.size() + 15) / 16 * 16, 0);
    U32(0);
    U32(static_cast<uint32_t>(mLayout.mVersion));
    mBytes.resize(mBytes.size() + 120, 0);
    static const unsigned char kSignature[16] = {0xf8, 0x5a, 0x8c, 0x6a, 0xde, 0xf5, 0xd9, 0x7e,
                                                 0xec, 0xe9, 0x0c, 0xe3, 0x75, 0x8f, 0x29, 0x0b};
    mBytes.insert(mBytes.end(), kSignature, kSignature + 16);
    return mBytes;
  }

  // Every record written, in the order they closed (children before their
  // parent).
  const std::vector<Fbx7RecordSpan>& Spans() const { return mSpans; }

  // Shortest text that reads back as the same number.
  static std::string Number(double pValue) {
    char lText[32];
    return std::string(lText, std::to_chars(lText, lText + sizeof lText, pValue).ptr);
  }
  static std::string Number(float pValue) {
    char lText[32];
    return std::string(lText, std::to_chars(lText, lText + sizeof lText, pValue).ptr);
  }
  static std::string Base64(const unsigned char* pBytes, size_t pCount) {
    static const char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string lText;
    for (size_t i = 0; i < pCount; i += 3) {
      const uint32_t lGroup = uint32_t{pBytes[i]} << 16 |
                              (i + 1 < pCount ? uint32_t{pBytes[i + 1]} << 8 : 0) |
                              (i + 2 < pCount ? uint32_t{pBytes[i + 2]} : 0);
      lText += kDigits[lGroup >> 18];
      lText += kDigits[(lGroup >> 12) & 63];
      lText += i + 1 < pCount ? kDigits[(lGroup >> 6) & 63] : '=';
      lText += i + 2 < pCount ? kDigits[lGroup & 63] : '=';
    }
    return lText;
  }
  // pBytes as a zlib stream.
  static std::vector<unsigned char> Deflate(const void* pBytes, size_t pCount) {
    uLongf lSize = compressBound(static_cast<uLong>(pCount));
    std::vector<unsigned char> lStream(lSize);
    compress2(lStream.data(), &lSize, static_cast<const Bytef*>(pBytes), static_cast<uLong>(pCount),
              Z_DEFAULT_COMPRESSION);
    lStream.resize(lSize);
    return lStream;
  }

 private:
  // A record being written: its span so far, its values, whether its
  // block has started.
  struct Open : Fbx7RecordSpan {
    uint64_t mValueCount = 0;
    bool mBlock = false;
  };

  static std::string Indent(size_t pDepth) { return std::string(pDepth, '\t'); }
  void Text(const std::string& pText) { mBytes.insert(mBytes.end(), pText.begin(), pText.end()); }
  void U32(uint32_t pValue) { Put(pValue, 4); }
  void Put(uint64_t pValue, int pSize) {
    for (int i = 0; i < pSize; ++i) {
      const int lShift = 8 * (mLayout.mBigEndian ? pSize - 1 - i : i);
      mBytes.push_back(static_cast<unsigned char>(pValue >> lShift));
    }
  }
  void PutAt(size_t pAt, uint64_t pValue, int pSize) {
    for (int i = 0; i < pSize; ++i) {
      const int lShift = 8 * (mLayout.mBigEndian ? pSize - 1 - i : i);
      mBytes[pAt + static_cast<size_t>(i)] = static_cast<unsigned char>(pValue >> lShift);
    }
  }
  // The end offset of the record at pStart.
  void PutEnd(size_t pStart, size_t pEnd) { PutAt(pStart, pEnd, IsWide() ? 8 : 4); }
  // The values of pOpen end: its block starts (binary: its count and list
  // length go into its header).
  void OpenBlock(Open& pOpen) {
    if (pOpen.mBlock) return;
    pOpen.mBlock = true;
    pOpen.mValuesEnd = mBytes.size();
    if (mLayout.mAscii) {
      Text(" {");
    } else {
      const int lWidth = IsWide() ? 8 : 4;
      PutAt(pOpen.mStart + static_cast<size_t>(lWidth), pOpen.mValueCount, lWidth);
      PutAt(pOpen.mStart + static_cast<size_t>(2 * lWidth), pOpen.mValuesEnd - pOpen.mValues, lWidth);
    }
  }
  void BeginValue() {
    Open& lOpen = mOpen.back();
    if (mLayout.mAscii && lOpen.mValueCount > 0) Text(",");
  }
  Fbx7RecordWriter& EndValue() {
    Open& lOpen = mOpen.back();
    ++lOpen.mValueCount;
    if (!mLayout.mAscii) {
      const int lWidth = IsWide() ? 8 : 4;
      PutAt(lOpen.mStart + static_cast<size_t>(lWidth), lOpen.mValueCount, lWidth);
      PutAt(lOpen.mStart + static_cast<size_t>(2 * lWidth), mBytes.size() - lOpen.mValues, lWidth);
    }
    return *this;
  }
  Fbx7RecordWriter& Scalar(char pLetter, uint64_t pBits, const std::string& pText) {
    BeginValue();
    if (mLayout.mAscii) {
      Text(pText);
    } else {
      mBytes.push_back(static_cast<unsigned char>(pLetter));
      Put(pBits, pLetter == 'Y' ? 2 : pLetter == 'I' || pLetter == 'F' ? 4 : 8);
    }
    return EndValue();
  }
  void Counted(char pLetter, const void* pBytes, size_t pCount) {
    mBytes.push_back(static_cast<unsigned char>(pLetter));
    U32(static_cast<uint32_t>(pCount));
    const unsigned char* lBytes = static_cast<const unsigned char*>(pBytes);
    mBytes.insert(mBytes.end(), lBytes, lBytes + pCount);
  }
  template <typename T, typename Format>
  Fbx7RecordWriter& Array(char pLetter, const std::vector<T>& pValues, int pCompress,
                          Format pFormat) {
    BeginValue();
    if (mLayout.mAscii) {
      const std::string lIndent = Indent(mOpen.size() - 1);
      std::string lText = "*" + std::to_string(pValues.size()) + " {";
      lText += mLayout.mAsciiOneLineArrays ? " a: " : "\n" + lIndent + "\ta: ";
      for (size_t i = 0; i < pValues.size(); ++i) {
        if (i > 0) {
          lText += ",";
          if (mLayout.mAsciiWrap > 0 && i % mLayout.mAsciiWrap == 0) lText += "\n" + lIndent + "\t";
        }
        lText += pFormat(pValues[i]);
      }
      lText += mLayout.mAsciiOneLineArrays ? " }" : "\n" + lIndent + "}";
      Text(lText);
      return EndValue();
    }
    // The elements in the file's byte order.
    std::vector<unsigned char> lPlain;
    for (const T& lValue : pValues) {
      uint64_t lBits = 0;
      std::memcpy(&lBits, &lValue, sizeof(T));
      for (size_t i = 0; i < sizeof(T); ++i) {
        const size_t lShift = 8 * (mLayout.mBigEndian ? sizeof(T) - 1 - i : i);
        lPlain.push_back(static_cast<unsigned char>(lBits >> lShift));
      }
    }
    const bool lCompress =
        pCompress >= 0 ? pCompress == 1 : lPlain.size() >= mLayout.mCompressFrom;
    const std::vector<unsigned char> lStored =
        lCompress ? Deflate(lPlain.data(), lPlain.size()) : lPlain;
    mBytes.push_back(static_cast<unsigned char>(pLetter));
    U32(static_cast<uint32_t>(pValues.size()));
    U32(lCompress ? 1 : 0);
    U32(static_cast<uint32_t>(lStored.size()));
    mBytes.insert(mBytes.end(), lStored.begin(), lStored.end());
    return EndValue();
  }

  Fbx7Layout mLayout;
  std::vector<unsigned char> mBytes;
  std::vector<Open> mOpen;
  std::vector<Fbx7RecordSpan> mSpans;
};

}  // namespace fbx7test
}  // namespace zevude_2006_11_1

#endif
