// The binary header and footer and the ASCII header line.

#include <cstring>
#include <limits>

#include "core/base/kasciitext.h"
#include "core/base/kbyteorder.h"
#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kfilecontent.h"

namespace zevude_2006_11_1 {

namespace {

// The conversions of the header line's scan formats, done the way sscanf
// does them: "%c" takes any character, a blank in the format skips white
// space, "%s" takes a run of non-blanks and "%d" a signed decimal (here
// saturated at a million, which no version reaches).
class LineScanner {
 public:
  explicit LineScanner(const char* pText) : mText(pText) {}

  // Does not skip blanks, so it fails only at the end of the text.
  bool Char(char& pChar) {
    if (!*mText) return false;
    pChar = *mText++;
    return true;
  }
  // A word longer than the buffer is still consumed whole, with only its first pSize - 1
  // characters kept, so the next conversion starts after the word and not inside it. pSize must be
  // at least 1, because the terminator is written even when no character is found.
  bool Word(char* pWord, size_t pSize) {
    SkipBlanks();
    size_t lLength = 0;
    while (*mText && !IsBlank(*mText)) {
      if (lLength + 1 < pSize) pWord[lLength++] = *mText;
      ++mText;
    }
    pWord[lLength] = '\0';
    return lLength > 0;
  }
  // pValue is written only on success, but a sign with no digit after it has already been
  // consumed.
  bool Int(long long& pValue) {
    SkipBlanks();
    bool lNegative = false;
    if (*mText == '+' || *mText == '-') lNegative = *mText++ == '-';
    if (*mText < '0' || *mText > '9') return false;
    long long lValue = 0;
    for (; *mText >= '0' && *mText <= '9'; ++mText) {
      lValue = lValue * 10 + (*mText - '0');
      // Clamping after each digit keeps the next product near ten million, so a digit run of any
      // length cannot overflow.
      if (lValue > 1000000) lValue = 1000000;
    }
    pValue = lNegative ? -lValue : lValue;
    return true;
  }
  void SkipBlanks() {
    while (IsBlank(*mText)) ++mText;
  }

 private:
  static bool IsBlank(char pChar) {
    return pChar == ' ' || pChar == '\t' || pChar == '\n' || pChar == '\r' || pChar == '\v' ||
           pChar == '\f';
  }
  const char* mText;
};

// The defaults stand in for the parts a line without a revision lacks: mSeparator2 passes the same
// '.' test as a scanned one, and mRevision adds nothing to the version.
struct HeaderLine {
  char mStart = 0;
  char mProduct[64] = {};
  long long mMajor = 0;
  char mSeparator1 = 0;
  long long mMinor = 0;
  char mSeparator2 = '.';
  long long mRevision = 0;
  char mWord1[64] = {};
  char mWord2[64] = {};
};

// "%c %s %d%c%d%c%d %s %s" (pWithRevision) or "%c %s %d%c%d %s %s": the
// number of items converted.
int ScanHeaderLine(const char* pLine, bool pWithRevision, HeaderLine& pOut) {
  // Stops at the first conversion that fails. "; FBX 6.1.0 project file" gives 9 items with the
  // revision. "; FBX 6.1 project file" stops at 6 in that form, because the blank is taken as the
  // second separator and 'p' is no number; the short form then gives 7.
  LineScanner lScan(pLine);
  int lItems = 0;
  if (!lScan.Char(pOut.mStart)) return lItems;
  ++lItems;
  if (!lScan.Word(pOut.mProduct, sizeof(pOut.mProduct))) return lItems;
  ++lItems;
  if (!lScan.Int(pOut.mMajor)) return lItems;
  ++lItems;
  if (!lScan.Char(pOut.mSeparator1)) return lItems;
  ++lItems;
  if (!lScan.Int(pOut.mMinor)) return lItems;
  ++lItems;
  if (pWithRevision) {
    if (!lScan.Char(pOut.mSeparator2)) return lItems;
    ++lItems;
    if (!lScan.Int(pOut.mRevision)) return lItems;
    ++lItems;
  }
  if (!lScan.Word(pOut.mWord1, sizeof(pOut.mWord1))) return lItems;
  ++lItems;
  if (!lScan.Word(pOut.mWord2, sizeof(pOut.mWord2))) return lItems;
  return lItems + 1;
}

}  // namespace

// Binary header ------------------------------------------------------------------------------

bool KFbxFieldFile::WriteBinaryHeader() {
  if (!CanWrite()) return false;
  unsigned char lHeader[kFbxBinaryHeaderSize] = {};
  std::memcpy(lHeader, kFbxBinaryMagic, kFbxBinaryMagicSize);
  lHeader[20] = 0x00;
  lHeader[21] = 0x1A;
  lHeader[22] = 0;  // little-endian
  // Versions under 6000 are all stored as 3000: 5800 becomes 3000, while 6100 is stored as it is.
  const uint32_t lVersion = mVersion >= 6000 ? static_cast<uint32_t>(mVersion) : 3000u;
  StoreU32(lHeader + 23, lVersion);
  WriteBytes(lHeader, sizeof(lHeader));
  FlushWrites();
  return mError.GetLastErrorID() < 0;
}

bool KFbxFieldFile::ReadBinaryHeader() {
  // Writes still pending must reach the file before its position is taken and its bytes are read.
  FlushWrites();
  const long lPosition = mCurrentFile->Tell();
  unsigned char lHeader[kFbxBinaryHeaderSize];
  const bool lRead = mCurrentFile->Read(lHeader, sizeof(lHeader)) == sizeof(lHeader);
  // lRead is tested first because a short read leaves part of lHeader unset. The magic is compared
  // without regard to case, and the byte right after it must be zero.
  const bool lOurs = lRead && lHeader[kFbxBinaryMagicSize] == 0 &&
                     EqualNoCase(reinterpret_cast<const char*>(lHeader),
                                 reinterpret_cast<const char*>(kFbxBinaryMagic), kFbxBinaryMagicSize);
  // Other programs put their own header text before the same layout: such a
  // file is read by its structure (ParseFbxBinaryHeader).
  KFbxBinaryHeaderFields lFields;
  // A file that is not binary is no error here: the error is cleared and the position put back, so
  // the caller can try another format from the same place.
  if (!lOurs && !(lRead && ParseFbxBinaryHeader(lHeader, sizeof(lHeader), lFields))) {
    mCurrentFile->ClearError();
    mCurrentFile->SetPosition(lPosition);
    return false;
  }
  // The byte order flag has to be taken first, since it decides how the four version bytes are
  // read.
  mSwap = lHeader[22] != 0;
  const uint32_t lVersion = KFbxReadU32(lHeader + 23, mSwap);
  // A stored value above the int range is held at the maximum instead of turning negative.
  mVersion = lVersion > static_cast<uint32_t>(std::numeric_limits<int>::max())
                 ? std::numeric_limits<int>::max()
                 : static_cast<int>(lVersion);
  mWide = KFbxHasWideRecords(mVersion);
  return true;
}

// Footer ------------------------------------------------------------------------------------------

bool KFbxFieldFile::WriteFooter(long pSectionStart, int pSectionVersion) {
  if (!CanWrite()) return false;
  const long lPosition = WriterTell();
  if (lPosition < 0) {
    mError.SetLastErrorID(eNoSpaceLeft);
    return false;
  }
  // The fill is 1 to 16 bytes, never 0. At position 100 it is 12 and at 96 it is 16; both put the
  // block at 112.
  const long lFill = 16 - (lPosition % 16);
  static const unsigned char kZeros[16] = {};
  WriteBytes(kZeros, static_cast<size_t>(lFill));
  const long lBlock = lPosition + lFill;
  long lLength = 0;
  // The start is stored as a distance back from the block: start 40 with the block at 112 gives
  // 72. A start that is not positive, or not before the current position, is stored as 0.
  if (pSectionStart > 0 && pSectionStart < lPosition) lLength = lBlock - pSectionStart;
  unsigned char lFooter[kFbxFooterBlockSize + kFbxFooterSignatureSize] = {};
  StoreU32(lFooter, static_cast<uint32_t>(lLength), mSwap);
  StoreU32(lFooter + 4, static_cast<uint32_t>(pSectionVersion), mSwap);
  std::memcpy(lFooter + kFbxFooterBlockSize, kFbxFooterSignature, kFbxFooterSignatureSize);
  WriteBytes(lFooter, sizeof(lFooter));
  FlushWrites();
  return mError.GetLastErrorID() < 0;
}

bool KFbxFieldFile::ReadFooter(long pEndPosition, long& pSectionStart, int& pSectionVersion) {
  FlushWrites();
  // Goes back from the end of the section, rounded down to a multiple of 16 to match the alignment
  // WriteFooter gives the block.
  const long lBlock = pEndPosition - (pEndPosition % 16) -
                      static_cast<long>(kFbxFooterBlockSize + kFbxFooterSignatureSize);
  if (pEndPosition < 0) return false;
  if (lBlock < 0) {
    mCurrentFile->SetPosition(pEndPosition);
    return false;
  }
  unsigned char lFooter[kFbxFooterBlockSize + kFbxFooterSignatureSize];
  // The signature is what identifies a footer, and it is compared only after a complete read.
  bool lFound = mCurrentFile->SetPosition(lBlock) == 0 &&
                mCurrentFile->Read(lFooter, sizeof(lFooter)) == sizeof(lFooter) &&
                std::memcmp(lFooter + kFbxFooterBlockSize, kFbxFooterSignature,
                            kFbxFooterSignatureSize) == 0;
  if (lFound) {
    const uint32_t lLength = KFbxReadU32(lFooter, mSwap);
    const uint32_t lVersion = KFbxReadU32(lFooter + 4, mSwap);
    if (lLength > static_cast<unsigned long>(lBlock)) {
      lFound = false;  // a section cannot start before the file
    } else {
      // Reverses the distance: block 112 less length 72 gives start 40, and length 0 gives start
      // 0. Both outputs stay untouched when the result is false.
      pSectionStart = lLength == 0 ? 0 : lBlock - static_cast<long>(lLength);
      pSectionVersion = lVersion > static_cast<uint32_t>(std::numeric_limits<int>::max())
                            ? std::numeric_limits<int>::max()
                            : static_cast<int>(lVersion);
    }
  }
  // Found or not, the file is left at pEndPosition with no error pending.
  mCurrentFile->ClearError();
  mCurrentFile->SetPosition(pEndPosition);
  return lFound;
}

// ASCII header -------------------------------------------------------------------------------------

void KFbxFieldFile::WriteAsciiHeader() {
  const KString lTitle = KString(" FBX ") + FileVersionText(mVersion) + " project file";
  KString lRule(" ");
  lRule += KString('-', 52);
  // mWriting is raised just for these comments and is false on return, whatever it was before.
  mWriting = true;
  WriteComment(lTitle.Buffer());
  WriteComment(lRule.Buffer());
  WriteComment("");
  mWriting = false;
}

bool KFbxFieldFile::ReadAsciiHeader() {
  FlushWrites();
  const long lPosition = mCurrentFile->Tell();
  char lLine[64] = {};
  // Only looks ahead: the position is restored before parsing, so even after success the header
  // line is still unread.
  const bool lRead = mCurrentFile->ReadString(lLine, sizeof(lLine)) != nullptr;
  mCurrentFile->ClearError();
  mCurrentFile->SetPosition(lPosition);
  if (!lRead) return false;
  HeaderLine lHeader;
  bool lWithRevision = true;
  // The long form has to be tried first. The short form would also convert 7 items from a "6.1.0"
  // line, but with ".0" and "project" as the two words, and the line would be refused.
  if (ScanHeaderLine(lLine, true, lHeader) != 9) {
    // The failed scan may have left a blank in mSeparator2, which would fail the test below, so
    // the defaults are restored.
    lHeader = HeaderLine();
    lWithRevision = false;
    if (ScanHeaderLine(lLine, false, lHeader) != 7) return false;
  }
  if (lHeader.mStart != ';' || lHeader.mSeparator1 != '.' || lHeader.mSeparator2 != '.' ||
      !EqualNoCase(lHeader.mWord1, "project") || !EqualNoCase(lHeader.mWord2, "file")) {
    return false;
  }
  // 6.1.0 gives 6000 + 100 + 0 = 6100. With the scanner's limit of a million for the major number,
  // the result still fits an int.
  long long lVersion =
      lHeader.mMajor * 1000 + (lHeader.mMinor % 10) * 100 + (lHeader.mRevision % 100);
  if (!lWithRevision && std::strcmp(lHeader.mProduct, "Zarorer") == 0) {
    // The versions of the old product, whose numbering differed.
    static const struct {
      int mMajor, mMinor, mVersion;
    } kOld[] = {{1, 5, 1000}, {2, 7, 2001}, {3, 0, 3000}, {4, 0, 4000}, {4, 1, 4001}, {4, 5, 4050}};
    // A pair not in the table keeps the computed number; 1.5 is listed and becomes 1000 instead of
    // 1500.
    for (const auto& lOld : kOld) {
      if (lHeader.mMajor == lOld.mMajor && lHeader.mMinor == lOld.mMinor) lVersion = lOld.mVersion;
    }
  }
  mVersion = static_cast<int>(lVersion);
  mVersionDeclared = true;
  return true;
}

}  // namespace zevude_2006_11_1
