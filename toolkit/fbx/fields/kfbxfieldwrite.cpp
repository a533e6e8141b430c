// Writing fields: binary records and ASCII lines.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "core/base/kbyteorder.h"
#include "core/base/knumbertextgeneral.h"
#include "core/base/knumbertextint.h"
#include "core/base/knumbertextshortest.h"
#include "fbx/internal/kfbxtextescape.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kstagedfiles.h"

namespace zevude_2006_11_1 {

namespace {

const char* const kFieldNotOpened = "Write field error : Field not opened";
const char* const kFieldNotClosed = "Begin Field error last field not closed";
const char* const kNullValue = "Write field error : NULL value";

// A field name's length is stored in one byte.
constexpr size_t kMaxNameLength = 255;
// An ASCII value list wraps once a line passes this column.
constexpr int kWrapColumn = 120;
// Indentation is written from this row.
constexpr char kSpaces[] = "                                                                ";

// Whether an ASCII field name needs a quote before and after it to read
// back as one name: a name opening a quote gets its closing one and the
// other way round; a name without quotes that holds a separator, white space
// or a brace is put between quotes.
void QuoteFieldName(const char* pName, size_t pLength, bool& pBefore, bool& pAfter) {
  const bool lOpens = pLength > 0 && pName[0] == '"';
  const bool lCloses = pLength > 0 && pName[pLength - 1] == '"';
  bool lSeparator = false;
  for (size_t i = 0; i < pLength && !lSeparator; ++i) {
    switch (pName[i]) {
      case '@': case ':': case ';': case ',': case ' ':
      case '\t': case '\n': case '\r': case '{': case '}':
        lSeparator = true;
        break;
      default:
        break;
    }
  }
  const bool lEnclose = std::memchr(pName, '"', pLength) == nullptr && lSeparator;
  pBefore = (lCloses && !lOpens) || lEnclose;
  pAfter = (lOpens && !lCloses) || lEnclose;
}

}  // namespace

// Output ---------------------------------------------------------------------------------

bool KFbxFieldFile::CanWrite() {
  return mError.GetLastErrorID() < 0 && mCurrentFile->IsOpen();
}

void KFbxFieldFile::WriteBytes(const void* pBytes, size_t pCount) {
  if (pCount == 0) return;
  if (mOut.Used() == 0) mOutStart = mCurrentFile->Tell();
  mOut.Append(pBytes, pCount);
}

void KFbxFieldFile::WriteToLayer(void* pFieldFile, const char* pBytes, size_t pCount) {
  KFbxFieldFile& lFile = *static_cast<KFbxFieldFile*>(pFieldFile);
  errno = 0;
  const size_t lWritten = lFile.mCurrentFile->Write(pBytes, pCount);
  if (lWritten != pCount || lFile.mCurrentFile->Error()) lFile.SetWriteError(errno);
}

void KFbxFieldFile::SetWriteError(int pSystemError) {
  // The first failure tells why; later ones follow from it.
  if (mError.GetLastErrorID() == eNoSpaceLeft) return;
  mWriteError = pSystemError;
  if (pSystemError == 0) {
    mError.SetLastErrorID(eNoSpaceLeft);
    return;
  }
  mError.SetLastError(eNoSpaceLeft, SystemErrorText(pSystemError).Buffer());
}

long KFbxFieldFile::WriterTell() {
  return mOut.Used() == 0 ? mCurrentFile->Tell() : mOutStart + static_cast<long>(mOut.Used());
}

KFbxFieldFile::RecordEntry& KFbxFieldFile::Entry(int pDepth) {
  const size_t lDepth = pDepth < 0 ? 0 : static_cast<size_t>(pDepth);
  if (mRecords.size() <= lDepth) mRecords.resize(lDepth + 1);
  return mRecords[lDepth];
}

void KFbxFieldFile::PatchRecordHeader(int pDepth) {
  RecordEntry& lEntry = Entry(pDepth);
  if (lEntry.mStart == 0) return;
  const long lPosition = WriterTell();
  if (lPosition < 0 || static_cast<unsigned long>(lPosition) > std::numeric_limits<uint32_t>::max()) {
    mError.SetLastErrorID(eNoSpaceLeft);
    return;
  }
  lEntry.mEndOffset = static_cast<uint32_t>(lPosition);
  unsigned char lHeader[12];
  StoreU32(lHeader, lEntry.mEndOffset, mSwap);
  StoreU32(lHeader + 4, lEntry.mValueCount, mSwap);
  StoreU32(lHeader + 8, lEntry.mValueListLength, mSwap);
  if (mOut.Used() > 0 && lEntry.mStart >= mOutStart) {
    std::memcpy(mOut.Data() + (lEntry.mStart - mOutStart), lHeader, sizeof(lHeader));
    return;
  }
  FlushWrites();
  errno = 0;
  if (mCurrentFile->SetPosition(lEntry.mStart) != 0 ||
      mCurrentFile->Write(lHeader, sizeof(lHeader)) != sizeof(lHeader) ||
      mCurrentFile->SetPosition(lPosition) != 0 || mCurrentFile->Error()) {
    SetWriteError(errno);
  }
}

void KFbxFieldFile::WriteSpaces(size_t pCount) {
  while (pCount > 0) {
    const size_t lPiece = pCount < sizeof(kSpaces) - 1 ? pCount : sizeof(kSpaces) - 1;
    WriteBytes(kSpaces, lPiece);
    pCount -= lPiece;
  }
}

void KFbxFieldFile::WriteIndentation(int pDepth) {
  WriteSpaces(pDepth > 0 ? static_cast<size_t>(pDepth) * 4 : 0);
}

int KFbxFieldFile::TimeVersion() const {
  if (mCurrentSection >= 0 && mCurrentSection < GetSectionCount()) {
    return mSectionVersions[static_cast<size_t>(mCurrentSection)];
  }
  return mVersion;
}

// Fields and blocks ------------------------------------------------------------------------

void KFbxFieldFile::FieldWriteBegin(const char* pFieldName) {
  if (!CanWrite()) return;
  if (!pFieldName) {
    mError.SetLastError(eInvalidData, kNullValue);
    return;
  }
  if (mValueCounter != 0) mError.SetLastError(eInvalidData, kFieldNotClosed);
  const char* lName = pFieldName;
  size_t lLength = std::strlen(lName);
  if (mBinary && lLength > 0 && lName[0] == '"') {
    // A quoted name is stored without its quotes.
    ++lName;
    --lLength;
    if (lLength > 0 && lName[lLength - 1] == '"') --lLength;
  }
  if (lLength > kMaxNameLength) {
    mError.SetLastErrorID(eInvalidData);
    return;
  }
  if (mBinary) {
    const long lPosition = WriterTell();
    if (lPosition < 0 ||
        static_cast<unsigned long>(lPosition) >= std::numeric_limits<uint32_t>::max()) {
      mError.SetLastErrorID(eNoSpaceLeft);
      return;
    }
    PatchRecordHeader(mDepth);
    RecordEntry& lEntry = Entry(mDepth);
    lEntry = RecordEntry();
    lEntry.mStart = lPosition;
    // Made in the write buffer, or here when it has no room. Offsets and
    // counts stay 0 until the record is patched.
    const size_t lSize = kFbxRecordHeaderSize + lLength;
    unsigned char lHeader[kFbxRecordHeaderSize + kMaxNameLength];
    unsigned char* const lRoom = WriteRoom(lSize);
    unsigned char* const lTo = lRoom ? lRoom : lHeader;
    std::memset(lTo, 0, kFbxRecordHeaderSize - 1);
    lTo[12] = static_cast<unsigned char>(lLength);
    std::memcpy(lTo + kFbxRecordHeaderSize, lName, lLength);
    if (lRoom) {
      mOut.Made(reinterpret_cast<char*>(lRoom + lSize));
    } else {
      WriteBytes(lHeader, lSize);
    }
  } else {
    bool lQuoteBefore = false;
    bool lQuoteAfter = false;
    QuoteFieldName(lName, lLength, lQuoteBefore, lQuoteAfter);
    // The indentation from a row of spaces when it is that short (it is
    // but for blocks nested sixteen deep).
    const size_t lIndent = mDepth > 0 ? static_cast<size_t>(mDepth) * 4 : 0;
    const bool lShort = lIndent <= sizeof(kSpaces) - 1;
    if (!lShort) WriteIndentation(mDepth);
    WritePieces({{kSpaces, lShort ? lIndent : 0},
                 {"\"", lQuoteBefore ? 1u : 0u},
                 {lName, lLength},
                 {"\"", lQuoteAfter ? 1u : 0u},
                 {": ", 2}});
    mWrapIndent = mDepth * mDepth + 4;
    mColumn = mWrapIndent;
  }
  mValueCounter = 1;
}

void KFbxFieldFile::FieldWriteEnd() {
  if (!CanWrite()) return;
  if (!mBinary) WriteBytes("\n", 1);
  mValueCounter = 0;
}

void KFbxFieldFile::FieldWriteBlockBegin() {
  if (!CanWrite()) return;
  if (mValueCounter == 0) mError.SetLastError(eInvalidData, kFieldNotOpened);
  if (!mBinary) WriteBytes(" {\n", 3);
  mValueCounter = 0;
  ++mDepth;
  Entry(mDepth).mStart = 0;
}

void KFbxFieldFile::FieldWriteBlockEnd() {
  if (!CanWrite() || mDepth == 0) return;
  if (mBinary) {
    WriteNullRecord();
    --mDepth;
  } else {
    --mDepth;
    WriteIndentation(mDepth);
    WriteBytes("}", 1);
  }
}

void KFbxFieldFile::WriteNullRecord() {
  if (!CanWrite() || !mBinary) return;
  PatchRecordHeader(mDepth);
  // Nothing patches a null record: the entry is cleared.
  Entry(mDepth) = RecordEntry();
  static const unsigned char kNullRecord[kFbxRecordHeaderSize] = {};
  WriteBytes(kNullRecord, sizeof(kNullRecord));
}

void KFbxFieldFile::WriteComment(const char* pText) {
  if (mError.GetLastErrorID() >= 0) return;
  if (!mCurrentFile->IsOpen()) {
    mError.SetLastErrorID(eFileNotOpened);
    return;
  }
  if (mBinary) return;
  WriteIndentation(mDepth);
  if (pText && *pText) {
    WriteBytes(";", 1);
    WriteBytes(pText, std::strlen(pText));
  }
  WriteBytes("\n", 1);
}

// Values --------------------------------------------------------------------------------------

void KFbxFieldFile::BeginValue() {
  if (mValueCounter == 0) mError.SetLastError(eInvalidData, kFieldNotOpened);
}

void KFbxFieldFile::EndBinaryValue(uint32_t pListBytes) {
  RecordEntry& lEntry = Entry(mDepth);
  if (lEntry.mValueListLength > std::numeric_limits<uint32_t>::max() - pListBytes) {
    mError.SetLastErrorID(eInvalidData);
  }
  ++lEntry.mValueCount;
  lEntry.mValueListLength += pListBytes;
  ++mValueCounter;
}

void KFbxFieldFile::WriteBinaryValue(char pLetter, const void* pPayload, uint32_t pSize) {
  BeginValue();
  // Made in the write buffer, or here when it has no room.
  unsigned char lBytes[9];
  unsigned char* const lRoom = WriteRoom(1 + pSize);
  unsigned char* const lTo = lRoom ? lRoom : lBytes;
  lTo[0] = static_cast<unsigned char>(pLetter);
  std::memcpy(lTo + 1, pPayload, pSize);
  if (lRoom) {
    mOut.Made(reinterpret_cast<char*>(lRoom + 1 + pSize));
  } else {
    WriteBytes(lBytes, 1 + pSize);
  }
  EndBinaryValue(1 + pSize);
}

void KFbxFieldFile::WriteAsciiValue(const char* pText, size_t pLength, bool pQuoted) {
  BeginValue();
  const bool lFirst = mValueCounter <= 1;
  const char* lSeparator = pQuoted ? (lFirst ? "\"" : ", \"") : (lFirst ? "" : ",");
  const size_t lSeparatorLength = pQuoted ? (lFirst ? 1 : 3) : (lFirst ? 0 : 1);
  const size_t lWidth = lSeparatorLength + pLength + (pQuoted ? 1 : 0);
  WritePieces({{lSeparator, lSeparatorLength}, {pText, pLength}, {"\"", pQuoted ? 1u : 0u}});
  ++mValueCounter;
  mColumn = lWidth > static_cast<size_t>(std::numeric_limits<int>::max() - mColumn)
                ? std::numeric_limits<int>::max()
                : mColumn + static_cast<int>(lWidth);
  if (mColumn > kWrapColumn) {
    WriteBytes("\n", 1);
    WriteSpaces(static_cast<size_t>(mWrapIndent));
    mColumn = mWrapIndent;
  }
}

void KFbxFieldFile::WriteAsciiNumber(const char* pText, size_t pLength) {
  unsigned char* const lStart = AsciiNumberRoom(pLength);
  if (!lStart) {
    WriteAsciiValue(pText, pLength, false);
    return;
  }
  unsigned char* lTo = lStart;
  if (mValueCounter > 1) *lTo++ = ',';
  for (size_t i = 0; i < pLength; ++i) lTo[i] = static_cast<unsigned char>(pText[i]);
  EndAsciiNumber(lStart, lTo + pLength);
}

unsigned char* KFbxFieldFile::AsciiNumberRoom(size_t pLength) {
  // At most a separator, the text, a line end and the wrap indentation.
  const size_t lMost = pLength + 2 + static_cast<size_t>(mWrapIndent > 0 ? mWrapIndent : 0);
  if (mValueCounter == 0 || mColumn > kWrapColumn) return nullptr;
  return WriteRoom(lMost);
}

void KFbxFieldFile::EndAsciiNumber(unsigned char* pStart, unsigned char* pEnd) {
  ++mValueCounter;
  mOut.Made(reinterpret_cast<char*>(WrapAfter(pStart, pEnd, mColumn)));
}

unsigned char* KFbxFieldFile::WrapAfter(unsigned char* pStart, unsigned char* pEnd, int& pColumn) const {
  // Neither the column (at most the wrap column) nor the width overflows.
  pColumn += static_cast<int>(pEnd - pStart);
  if (pColumn <= kWrapColumn) return pEnd;
  pColumn = mWrapIndent;
  *pEnd++ = '\n';
  if (mWrapIndent <= 0) return pEnd;
  std::memset(pEnd, ' ', static_cast<size_t>(mWrapIndent));
  return pEnd + mWrapIndent;
}

template <typename T, typename Format>
void KFbxFieldFile::WriteAsciiFormatted(T pValue, Format pFormat) {
  // Formatted straight into the write buffer when it has room for the
  // longest text; otherwise through WriteAsciiNumber.
  unsigned char* const lStart = AsciiNumberRoom(kNumberTextSize);
  if (!lStart) {
    char lText[kNumberTextSize];
    WriteAsciiNumber(lText, pFormat(pValue, lText));
    return;
  }
  unsigned char* lTo = lStart;
  if (mValueCounter > 1) *lTo++ = ',';
  lTo += pFormat(pValue, reinterpret_cast<char*>(lTo));
  EndAsciiNumber(lStart, lTo);
}

template <typename T, typename Value, typename Format>
int KFbxFieldFile::WriteAsciiRun(const T* pValues, int pCount, Format pFormat) {
  if (mBinary || mValueCounter == 0 || mOut.Used() == 0) return 0;
  // What AsciiNumberRoom asks of each value, with the field's state held in
  // locals for the run.
  const size_t lMost = kNumberTextSize + 2 + static_cast<size_t>(mWrapIndent > 0 ? mWrapIndent : 0);
  const size_t lRoom = mOut.RoomBeforeFlush();
  unsigned char* const lBuffer = reinterpret_cast<unsigned char*>(mOut.End());
  size_t lUsed = 0;
  int lColumn = mColumn;
  int lCounter = mValueCounter;
  int i = 0;
  for (; i < pCount && lUsed + lMost <= lRoom && lColumn <= kWrapColumn; ++i) {
    unsigned char* const lStart = lBuffer + lUsed;
    unsigned char* lTo = lStart;
    if (lCounter > 1) *lTo++ = ',';
    lTo += pFormat(static_cast<Value>(pValues[i]), reinterpret_cast<char*>(lTo));
    ++lCounter;
    lUsed += static_cast<size_t>(WrapAfter(lStart, lTo, lColumn) - lStart);
  }
  mOut.Made(reinterpret_cast<char*>(lBuffer + lUsed));
  mColumn = lColumn;
  mValueCounter = lCounter;
  return i;
}

void KFbxFieldFile::FieldWriteChar(char pValue) {
  if (!CanWrite()) return;
  if (mBinary) {
    WriteBinaryValue('C', &pValue, 1);
  } else {
    WriteAsciiValue(&pValue, 1, false);
  }
}

void KFbxFieldFile::WriteIntValue(int pValue) {
  if (mBinary) {
    unsigned char lPayload[4];
    StoreU32(lPayload, static_cast<uint32_t>(pValue), mSwap);
    WriteBinaryValue('I', lPayload, 4);
  } else {
    WriteAsciiFormatted(static_cast<kLongLong>(pValue), FormatLongLongText);
  }
}

void KFbxFieldFile::FieldWriteInt(int pValue) {
  if (CanWrite()) WriteIntValue(pValue);
}

template <typename T, typename Put>
int KFbxFieldFile::WriteBinaryRun(char pLetter, const T* pValues, int pCount, Put pPut) {
  const uint32_t lSize = 1 + sizeof(T);
  RecordEntry& lEntry = Entry(mDepth);
  int lDone = 0;
  // Pieces that end where a value by value write would flush, so that a
  // failed flush stops at the same value.
  while (lDone < pCount && mError.GetLastErrorID() < 0) {
    if (mOut.Used() == 0) mOutStart = mCurrentFile->Tell();
    const size_t lBeforeFlush = (kWriteChunk - std::min(mOut.Used(), kWriteChunk) + lSize - 1) / lSize;
    const int lCount = static_cast<int>(
        std::min<size_t>(static_cast<size_t>(pCount - lDone), std::max<size_t>(lBeforeFlush, 1)));
    // The list length must not pass 4 GB: the rest goes value by value.
    if (lEntry.mValueListLength > std::numeric_limits<uint32_t>::max() - lSize * lCount) break;
    unsigned char* lOut = reinterpret_cast<unsigned char*>(mOut.Room(lSize * static_cast<size_t>(lCount)));
    for (int i = 0; i < lCount; ++i, lOut += lSize) {
      lOut[0] = static_cast<unsigned char>(pLetter);
      pPut(lOut + 1, pValues[lDone + i]);
    }
    lEntry.mValueCount += static_cast<uint32_t>(lCount);
    lEntry.mValueListLength += lSize * static_cast<uint32_t>(lCount);
    mValueCounter += lCount;
    lDone += lCount;
    mOut.Made(reinterpret_cast<char*>(lOut));
  }
  return lDone;
}

void KFbxFieldFile::FieldWriteIntArray(const int* pValues, int pCount) {
  if (!pValues || !CanWrite()) return;
  int i = 0;
  // An open binary field takes the values in runs; otherwise (ASCII, or the
  // "Field not opened" error of the first value) value by value, where a
  // value written while an error is recorded is the last one.
  if (mBinary && mValueCounter != 0) {
    i = WriteBinaryRun('I', pValues, pCount, [this](unsigned char* pOut, int pValue) {
      StoreU32(pOut, static_cast<uint32_t>(pValue), mSwap);
    });
  }
  // ASCII values in runs straight into the buffer, each run's first value
  // that does not fit by the value-by-value way.
  while (i < pCount && mError.GetLastErrorID() < 0) {
    i += WriteAsciiRun<int, kLongLong>(pValues + i, pCount - i, FormatLongLongText);
    if (i < pCount) WriteIntValue(pValues[i++]);
  }
}

void KFbxFieldFile::FieldWriteLongLong(kLongLong pValue) {
  if (!CanWrite()) return;
  if (mBinary) {
    unsigned char lPayload[8];
    StoreU64(lPayload, static_cast<uint64_t>(pValue), mSwap);
    WriteBinaryValue('L', lPayload, 8);
  } else {
    char lText[kNumberTextSize];
    WriteAsciiValue(lText, FormatLongLongText(pValue, lText), false);
  }
}

void KFbxFieldFile::FieldWriteFloat(float pValue) {
  if (!CanWrite()) return;
  if (mBinary) {
    unsigned char lPayload[4];
    StoreF32(lPayload, pValue, mSwap);
    WriteBinaryValue('F', lPayload, 4);
  } else {
    // The shortest text that reads back as the same float: six decimals
    // wrote 1.5e-7 as "0", -1e-7 as "-0" and 1/3 as "0.333333".
    char lText[kNumberTextSize];
    WriteAsciiValue(lText, FormatSingleText(pValue, lText), false);
  }
}

void KFbxFieldFile::WriteDoubleValue(double pValue) {
  if (mBinary) {
    unsigned char lPayload[8];
    StoreF64(lPayload, pValue, mSwap);
    WriteBinaryValue('D', lPayload, 8);
  } else {
    WriteAsciiFormatted(pValue, FormatGeneral15Text);
  }
}

void KFbxFieldFile::FieldWriteDouble(double pValue) {
  if (CanWrite()) WriteDoubleValue(pValue);
}

void KFbxFieldFile::FieldWriteFloatAsDouble(float pValue) {
  if (!CanWrite()) return;
  if (mBinary) {
    WriteDoubleValue(pValue);
  } else {
    WriteAsciiFormatted(pValue, FormatSingleText);
  }
}

void KFbxFieldFile::FieldWriteDoubleArray(const double* pValues, int pCount) {
  if (!pValues || !CanWrite()) return;
  int i = 0;
  if (mBinary && mValueCounter != 0) {
    i = WriteBinaryRun('D', pValues, pCount, [this](unsigned char* pOut, double pValue) {
      StoreF64(pOut, pValue, mSwap);
    });
  }
  while (i < pCount && mError.GetLastErrorID() < 0) {
    i += WriteAsciiRun<double, double>(pValues + i, pCount - i, FormatGeneral15Text);
    if (i < pCount) WriteDoubleValue(pValues[i++]);
  }
}

void KFbxFieldFile::FieldWriteString(const char* pValue) { WriteStringValue(pValue, true); }

void KFbxFieldFile::FieldWriteVerbatimString(const char* pValue) { WriteStringValue(pValue, false); }

namespace {

// The first "::" of the pLength characters at pText, or null: strstr's
// answer, found by the colons alone (every object name is looked at).
const char* FirstDoubleColon(const char* pText, size_t pLength) {
  const char* const lEnd = pText + pLength;
  for (const char* lAt = pText; lAt + 1 < lEnd;) {
    const char* lColon = static_cast<const char*>(std::memchr(lAt, ':', static_cast<size_t>(lEnd - lAt - 1)));
    if (!lColon) return nullptr;
    if (lColon[1] == ':') return lColon;
    lAt = lColon + 1;
  }
  return nullptr;
}

}  // namespace

void KFbxFieldFile::WriteStringValue(const char* pValue, bool pObjectName) {
  if (!CanWrite()) return;
  if (!pValue) {
    mError.SetLastError(eInvalidData, kNullValue);
    return;
  }
  const size_t lLength = std::strlen(pValue);
  if (!mBinary) {
    // A line end or quote inside the text goes as a reference, so that the
    // text reads back whole (a rare text: its copy is made for it alone).
    if (FbxTextNeedsEscape(pValue, lLength)) {
      std::string lEscaped;
      FbxEscapeText(pValue, lLength, lEscaped);
      WriteAsciiValue(lEscaped.data(), lEscaped.size(), true);
      return;
    }
    WriteAsciiValue(pValue, lLength, true);
    return;
  }
  if (lLength > std::numeric_limits<uint32_t>::max() - 5) {
    mError.SetLastErrorID(eInvalidData);
    return;
  }
  BeginValue();
  // An object name "Class::Name" is stored as "Name", 0x00, 0x01, "Class".
  const char* lSeparator = pObjectName ? FirstDoubleColon(pValue, lLength) : nullptr;
  unsigned char lHeader[5];
  lHeader[0] = 'S';
  StoreU32(lHeader + 1, static_cast<uint32_t>(lLength), mSwap);
  if (lSeparator) {
    const size_t lClass = static_cast<size_t>(lSeparator - pValue);
    WritePieces({{lHeader, sizeof(lHeader)},
                 {lSeparator + 2, lLength - lClass - 2},
                 {"\0\1", 2},
                 {pValue, lClass}});
  } else {
    WritePieces({{lHeader, sizeof(lHeader)}, {pValue, lLength}});
  }
  EndBinaryValue(static_cast<uint32_t>(5 + lLength));
}

void KFbxFieldFile::FieldWriteTime(KTime pTime) {
  if (TimeVersion() >= 2001) {
    FieldWriteLongLong(pTime.Get());
  } else {
    FieldWriteDouble(pTime.GetSecondDouble());
  }
}

bool KFbxFieldFile::FieldWriteRawHeader(int pByteCount) {
  if (!CanWrite()) return false;
  if (mValueCounter == 0) {
    mError.SetLastError(eInvalidData, kFieldNotOpened);
    return false;
  }
  if (pByteCount < 0) {
    mError.SetLastErrorID(eInvalidData);
    return false;
  }
  if (!mBinary) {
    ++mValueCounter;
    return true;
  }
  unsigned char lHeader[5];
  lHeader[0] = 'R';
  StoreU32(lHeader + 1, static_cast<uint32_t>(pByteCount), mSwap);
  WriteBytes(lHeader, sizeof(lHeader));
  EndBinaryValue(5 + static_cast<uint32_t>(pByteCount));
  return mError.GetLastErrorID() < 0;
}

bool KFbxFieldFile::FieldWriteRawData(const void* pBytes, int pByteCount) {
  if (!CanWrite()) return false;
  if (!pBytes) {
    mError.SetLastError(eInvalidData, kNullValue);
    return false;
  }
  if (pByteCount < 0) {
    mError.SetLastErrorID(eInvalidData);
    return false;
  }
  if (mBinary) WriteBytes(pBytes, static_cast<size_t>(pByteCount));
  return mError.GetLastErrorID() < 0;
}

void KFbxFieldFile::FieldWriteRaw(const void* pBytes, int pByteCount) {
  if (!CanWrite() || !mBinary) return;
  if (!pBytes && pByteCount > 0) {
    mError.SetLastError(eInvalidData, kNullValue);
    return;
  }
  if (!FieldWriteRawHeader(pByteCount) || pByteCount == 0) return;
  FieldWriteRawData(pBytes, pByteCount);
}

// Sections -------------------------------------------------------------------------------------

void KFbxFieldFile::BeginSection() {
  mCurrentSection = AppendSection(WriterTell(), mVersion);
  mWriting = true;
  ResetWriter();
}

bool KFbxFieldFile::WriteSectionEnd(const uint8_t* pFooterCode) {
  if (!mBinary) {
    mCurrentSection = -1;
    mWriting = false;
    FlushWrites();
    return mError.GetLastErrorID() < 0;
  }
  if (!CanWrite() || mCurrentSection < 0) return false;
  mDepth = 0;
  WriteNullRecord();
  if (pFooterCode) WriteBytes(pFooterCode, 16);
  const long lStart = mCurrentSection == 0 ? 0 : GetSectionStart(mCurrentSection);
  const bool lWritten =
      WriteFooter(lStart, mSectionVersions[static_cast<size_t>(mCurrentSection)]);
  mCurrentSection = -1;
  mWriting = false;
  return lWritten;
}

}  // namespace zevude_2006_11_1
