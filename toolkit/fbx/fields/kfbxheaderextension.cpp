// The fields the field file writes and checks itself: the header extension,
// the section start ("FileId", "CreationTime", "Creator"), the footer code
// and the stored password.

#include <charconv>
#include <cstdio>
#include <cstring>

#include "fbx/internal/kfbxfieldsection.h"
#include "fbx/internal/kfbxwriterfbx6fields.h"
#include "fbx/fields/kfbxconstants.h"
#include "fbx/fields/kfbxfieldfile.h"
#include "io/files/kfbxfileheaderinfo.h"

namespace zevude_2006_11_1 {

namespace {

const char kCreator[] = "RED IVO/DOV Ozizavu build 20070228";

// The order is that of mCreationTime and of lParts in ReadHeaderExtension, which are indexed
// together with these names.
const char* const kTimeStampNames[7] = {"Year",   "Month",  "Day",        "Hour",
                                        "Minute", "Second", "Millisecond"};

// Scans pText with the format "%d-%d-%d %d:%d:%d:%d" the way sscanf does
// (white space before each number, a blank matching any run of white space)
// but refusing numbers outside the range of an int.
bool ScanCreationTime(const char* pText, int pParts[7]) {
  // Entry i is what must follow number i. The final zero means nothing is checked after the
  // milliseconds, so trailing text is accepted.
  static const char kSeparators[7] = {'-', '-', ' ', ':', ':', ':', '\0'};
  const char* lText = pText;
  const char* const lEnd = pText + std::strlen(pText);
  auto lSkipBlanks = [&]() {
    while (lText < lEnd && (*lText == ' ' || (*lText >= '\t' && *lText <= '\r'))) ++lText;
  };
  for (int i = 0; i < 7; ++i) {
    lSkipBlanks();
    const char* lStart = lText;
    // std::from_chars takes a minus sign but no plus sign, so the plus is stepped over here. The
    // test below then refuses "+-5", which would otherwise pass as -5.
    if (lText < lEnd && *lText == '+') ++lText;
    const auto lResult = std::from_chars(lText, lEnd, pParts[i]);
    if (lResult.ec != std::errc() || (lStart != lText && *lText == '-')) return false;
    lText = lResult.ptr;
    if (kSeparators[i] == ' ') {
      lSkipBlanks();
    } else if (kSeparators[i] != '\0') {
      if (lText >= lEnd || *lText != kSeparators[i]) return false;
      ++lText;
    }
  }
  return true;
}

}  // namespace

// Header extension -------------------------------------------------------------------------

bool KFbxFieldFile::WriteHeaderExtension(KFbxFileHeaderInfo* pHeaderInfo) {
  FieldWriteBegin("FBXHeaderExtension");
  FieldWriteBlockBegin();
  // The reader uses this number to decide which parts to look for: above 1000 the camera
  // resolution, above 1001 the time stamp and creator, above 1002 the flags. 1003 enables them
  // all.
  WriteIntField(*this, "FBXHeaderVersion", 1003);
  WriteIntField(*this, "FBXVersion", mVersion);
  // Only binary files carry this field, and ReadHeaderExtension looks for it only in them.
  if (mBinary) WriteIntField(*this, "EncryptionType", mEnciphered ? 1 : 0);
  if (pHeaderInfo && pHeaderInfo->mDefaultRenderResolutionPresent &&
      !pHeaderInfo->mResolutionMode.IsEmpty()) {
    FieldWriteBegin("CurrentCameraResolution");
    FieldWriteBlockBegin();
    FieldWriteStringField("CameraName", pHeaderInfo->mCameraName.Buffer());
    FieldWriteStringField("CameraResolutionMode", pHeaderInfo->mResolutionMode.Buffer());
    WriteDoubleField(*this, "CameraResolutionW", pHeaderInfo->mResolutionW);
    WriteDoubleField(*this, "CameraResolutionH", pHeaderInfo->mResolutionH);
    FieldWriteBlockEnd();
    FieldWriteEnd();
  }
  FieldWriteBegin("CreationTimeStamp");
  FieldWriteBlockBegin();
  // Must stay above 999, or ReadHeaderExtension ignores the time parts that follow.
  WriteIntField(*this, "Version", 1000);
  for (int i = 0; i < 7; ++i) WriteIntField(*this, kTimeStampNames[i], mCreationTime[i]);
  FieldWriteBlockEnd();
  FieldWriteEnd();
  FieldWriteStringField("Creator", kCreator);
  FieldWriteBegin("OtherFlags");
  FieldWriteBlockBegin();
  WriteIntField(*this, "FlagPLE", 0);
  FieldWriteBlockEnd();
  FieldWriteEnd();
  FieldWriteBlockEnd();
  FieldWriteEnd();
  return true;
}

bool KFbxFieldFile::ReadHeaderExtension(long& pPosition, KFbxFileHeaderInfo* pHeaderInfo) {
  // Having nothing to read counts as success, as does a missing extension further down; pPosition
  // is then unchanged. False is returned only when the block cannot be built or the encryption
  // type is unknown.
  if (!mReadBuffer || pPosition < 0 || static_cast<size_t>(pPosition) > mReadSize) return true;
  const uint32_t lSize = static_cast<uint32_t>(mReadSize);
  const uint32_t lPosition = static_cast<uint32_t>(pPosition);
  uint32_t lBlockStart = 0;
  uint32_t lBlockEnd = 0;
  // Only the binary search moves this past the record.
  uint32_t lAfter = lPosition;
  bool lFound = false;
  if (mBinary) {
    lFound = KFbxFieldSection::FindBinaryRecord(mReadBuffer, lSize, mSwap, mWide, lPosition,
                                                "FBXHeaderExtension", lBlockStart, lBlockEnd,
                                                lAfter);
  } else if (mAsciiIndex) {
    lFound = KFbxFieldSection::FindAsciiRecord(mReadBuffer, lSize, *mAsciiIndex, lPosition,
                                               "FBXHeaderExtension", lBlockStart, lBlockEnd);
  }
  if (!lFound) return true;
  // The block becomes a temporary top level, read with the field reads.
  static const char kBlockName[] = "FBXHeaderExtension";
  // The block takes level 0, so this must run while no level is in use. Every way out from here
  // sets the level count back to 0.
  if (!BuildLevel(*LevelAt(0), nullptr, lBlockStart, lBlockEnd,
                  reinterpret_cast<const unsigned char*>(kBlockName), sizeof(kBlockName) - 1)) {
    SetLevelCount(0);
    return false;
  }
  SetLevelCount(1);
  bool lResult = true;
  const int lHeaderVersion = FieldReadInt("FBXHeaderVersion", 0);
  // The count is checked first so that a missing field leaves both the version from the file's
  // first header and mVersionDeclared alone. A version found here replaces mVersion, but mWide
  // keeps the value it had.
  if (FieldGetInstanceCount("FBXVersion") > 0) {
    mVersion = FieldReadInt("FBXVersion", mVersion);
    mVersionDeclared = true;
  }
  if (mBinary) {
    // A missing field means type 0, not enciphered. An unknown type leaves mEnciphered as it was,
    // and the rest of the block is still read before false is returned.
    const int lType = FieldReadInt("EncryptionType", 0);
    if (lType == 0 || lType == 1) {
      mEnciphered = lType == 1;
    } else {
      mError.SetLastError(eVersionNotSupportedYet, "Encryption type is not supported");
      lResult = false;
    }
  }
  if (pHeaderInfo) {
    KFbxFileHeaderInfo& lInfo = *pHeaderInfo;
    if (lHeaderVersion > 1000 && FieldReadBegin("CurrentCameraResolution")) {
      if (FieldReadBlockBegin()) {
        lInfo.mDefaultRenderResolutionPresent = true;
        lInfo.mCameraName = FieldReadString("CameraName", "");
        lInfo.mResolutionMode = FieldReadString("CameraResolutionMode", "");
        lInfo.mResolutionW = FieldReadDouble("CameraResolutionW", 0.0);
        lInfo.mResolutionH = FieldReadDouble("CameraResolutionH", 0.0);
        FieldReadBlockEnd();
      }
      FieldReadEnd();
    }
    if (lHeaderVersion > 1001) {
      if (FieldReadBegin("CreationTimeStamp")) {
        if (FieldReadBlockBegin()) {
          if (FieldReadInt("Version", 0) > 999) {
            int* const lParts[7] = {&lInfo.mYear,   &lInfo.mMonth,  &lInfo.mDay,
                                    &lInfo.mHour,   &lInfo.mMinute, &lInfo.mSecond,
                                    &lInfo.mMillisecond};
            // These values go to the caller's info only. mCreationTime, which the file id check
            // depends on, is set from the "CreationTime" text in ReadFileIdAndTime.
            for (int i = 0; i < 7; ++i) *lParts[i] = FieldReadInt(kTimeStampNames[i], 0);
            lInfo.mCreationTimeStampPresent = true;
          }
          FieldReadBlockEnd();
        }
        FieldReadEnd();
      }
      lInfo.mCreator = FieldReadString("Creator", "");
    }
    if (lHeaderVersion > 1002 && FieldReadBegin("OtherFlags")) {
      if (FieldReadBlockBegin()) {
        lInfo.mPLE = FieldReadInt("FlagPLE", 0) == 1;
        FieldReadBlockEnd();
      }
      FieldReadEnd();
    }
  }
  SetLevelCount(0);
  // A binary caller continues after the record; for ASCII the position stays where it was.
  if (mBinary) pPosition = static_cast<long>(lAfter);
  return lResult;
}

// Creation time and file identification -------------------------------------------------------

KString KFbxFieldFile::GetCreationTimeString() const {
  // Uses the separators ScanCreationTime expects, so the text can be read back: 2007, 2, 28, 9, 5,
  // 7, 40 gives "2007-02-28 09:05:07:040". The widths are minimums, and 96 characters hold even
  // seven ints of full length.
  char lText[96];
  std::snprintf(lText, sizeof(lText), "%04d-%02d-%02d %02d:%02d:%02d:%03d", mCreationTime[0],
                mCreationTime[1], mCreationTime[2], mCreationTime[3], mCreationTime[4],
                mCreationTime[5], mCreationTime[6]);
  return KString(lText);
}

bool KFbxFieldFile::SetCreationTimeString(const char* pText) {
  // Scanning into a local array leaves mCreationTime whole when the text fails halfway.
  int lParts[7];
  if (!pText || !ScanCreationTime(pText, lParts)) return false;
  for (int i = 0; i < 7; ++i) mCreationTime[i] = lParts[i];
  return true;
}

// On failure pCode is left empty for a part out of range.
bool KFbxFieldFile::GetCreationTimeCode(KString& pCode) const {
  pCode = "";
  const int* lTime = mCreationTime;
  // Each part must fill its field exactly, or the code would not have 16
  // characters.
  if (lTime[0] < 0 || lTime[0] > 9999 || lTime[6] < 0 || lTime[6] > 999) return false;
  for (int i = 1; i < 6; ++i) {
    if (lTime[i] < 0 || lTime[i] > 99) return false;
  }
  char lText[32];
  // The order is second, month, hour, day, hundredths, year, minute: 2007-02-28 09:05:07:040 gives
  // "0702092804200705". The last digit of the milliseconds is dropped, so 040 and 049 give the
  // same code.
  std::snprintf(lText, sizeof(lText), "%02d%02d%02d%02d%02d%04d%02d", lTime[5], lTime[1],
                lTime[3], lTime[2], lTime[6] / 10, lTime[0], lTime[4]);
  pCode = lText;
  return pCode.GetLen() == 16;
}

// Each byte is combined with the text and with the byte just coded, so a change in one carries on
// to all that follow. With 0x10 in the block and '0' (0x30) in the text, the first byte becomes
// 0x40 ^ 0x30 ^ 0x10 = 0x60, and 0x60 feeds the second. pText must hold 16 bytes; no terminator is
// needed.
void KFbxFieldFile::ChainEncode(uint8_t pBlock[16], const char* pText) {
  uint8_t lPrevious = 0x40;
  for (int k = 0; k < 16; ++k) {
    pBlock[k] = static_cast<uint8_t>(lPrevious ^ static_cast<uint8_t>(pText[k]) ^ pBlock[k]);
    lPrevious = pBlock[k];
  }
}

void KFbxFieldFile::ChainDecode(uint8_t pBlock[16], const char* pText) {
  uint8_t lPrevious = 0x40;
  for (int k = 0; k < 16; ++k) {
    // The coded byte is saved before it is overwritten, because the next step chains on the coded
    // value and not on the decoded one. 0x60 ^ 0x30 ^ 0x40 gives back 0x10.
    const uint8_t lCoded = pBlock[k];
    pBlock[k] = static_cast<uint8_t>(lCoded ^ static_cast<uint8_t>(pText[k]) ^ lPrevious);
    lPrevious = lCoded;
  }
}

// The id depends on nothing but the creation time and a fixed seed, so the same time gives the
// same id. pFileId is not touched when the time has no valid code.
bool KFbxFieldFile::ComputeFileId(uint8_t pFileId[16]) const {
  KString lCode;
  if (!GetCreationTimeCode(lCode)) return false;
  std::memcpy(pFileId, kFbxIdentifierSeed, 16);
  ChainEncode(pFileId, lCode.Buffer());
  return true;
}

// Starts from the file id and chains two more passes over it, the mixing block and then the time
// code. CheckFooterCode undoes them in reverse, so the order here and there must change together.
bool KFbxFieldFile::ComputeFooterCode(uint8_t pFooterCode[16]) const {
  KString lCode;
  if (!ComputeFileId(pFooterCode) || !GetCreationTimeCode(lCode)) return false;
  ChainEncode(pFooterCode, reinterpret_cast<const char*>(kFbxFooterMixingBlock));
  ChainEncode(pFooterCode, lCode.Buffer());
  return true;
}

bool KFbxFieldFile::CheckFooterCode(const uint8_t pFileId[16],
                                    const uint8_t pFooterCode[16]) const {
  KString lCode;
  if (!GetCreationTimeCode(lCode)) return false;
  uint8_t lFromFooter[16];
  uint8_t lFromId[16];
  std::memcpy(lFromFooter, pFooterCode, 16);
  std::memcpy(lFromId, pFileId, 16);
  // Three passes take the footer code back to the block the id was made from, and one pass does
  // the same for the id. The results are compared with each other, not with the seed.
  // mCreationTime must already hold the time of the file being checked.
  ChainDecode(lFromFooter, lCode.Buffer());
  ChainDecode(lFromFooter, reinterpret_cast<const char*>(kFbxFooterMixingBlock));
  ChainDecode(lFromFooter, lCode.Buffer());
  ChainDecode(lFromId, lCode.Buffer());
  return std::memcmp(lFromFooter, lFromId, 16) == 0;
}

bool KFbxFieldFile::WriteFileIdAndTime() {
  uint8_t lFileId[16];
  // Computed before the first field is written, so a time out of range leaves no partial output.
  if (!ComputeFileId(lFileId)) {
    mError.SetLastError(eInvalidData, "Creation time out of range");
    return false;
  }
  if (mBinary) {
    FieldWriteBegin("FileId");
    FieldWriteRaw(lFileId, 16);
    FieldWriteEnd();
  }
  // The reader rebuilds the time code from this text, so mCreationTime must not change between
  // this call and WriteFooterWithCode.
  FieldWriteStringField("CreationTime", GetCreationTimeString().Buffer());
  FieldWriteStringField("Creator", kCreator);
  return mError.GetLastErrorID() < 0;
}

// Copies the bytes that follow the field tree without moving a read position. With 1000 bytes read
// and the tree ending at 990, it copies and returns 10; the rest of pCode is left as the caller
// set it.
int KFbxFieldFile::PeekFooterCode(uint8_t pCode[16]) {
  const size_t lEnd = static_cast<size_t>(GetReadTreeEnd());
  if (!mReadBuffer || lEnd > mReadSize) return 0;
  const size_t lCount = mReadSize - lEnd < 16 ? mReadSize - lEnd : 16;
  std::memcpy(pCode, mReadBuffer + lEnd, lCount);
  return static_cast<int>(lCount);
}

bool KFbxFieldFile::ReadFileIdAndTime() {
  uint8_t lFileId[16] = {};
  // Presence and completeness are kept apart so that a field that is there but too short fails the
  // check, instead of passing as a file without an id.
  bool lIdPresent = false;
  bool lIdComplete = false;
  if (FieldReadBegin("FileId")) {
    lIdPresent = true;
    int lCount = 0;
    const void* lBytes = FieldReadRaw(lCount);
    if (lBytes && lCount >= 16) {
      std::memcpy(lFileId, lBytes, 16);
      lIdComplete = true;
    }
    FieldReadEnd();
  } else if (FieldReadBegin("Source")) {
    lIdPresent = true;
    const char* lText = FieldReadString();
    if (std::strlen(lText) >= 16) {
      std::memcpy(lFileId, lText, 16);
      lIdComplete = true;
    }
    FieldReadEnd();
  }
  bool lTimePresent = false;
  bool lTimeRead = false;
  // Has to come before CheckFooterCode, which works from the mCreationTime set here.
  if (FieldReadBegin("CreationTime")) {
    lTimePresent = true;
    lTimeRead = SetCreationTimeString(FieldReadString());
    FieldReadEnd();
  }
  FieldReadResetPosition();
  uint8_t lFooterCode[16] = {};
  const int lPeeked = PeekFooterCode(lFooterCode);
  // With both fields there, everything must be complete and agree; with only one, the check fails.
  // With neither, the file passes unless this is the section numbered GetExtensionSectionCount()
  // and bytes follow its tree.
  if (lIdPresent && lTimePresent) {
    return lIdComplete && lTimeRead && lPeeked == 16 && CheckFooterCode(lFileId, lFooterCode);
  }
  if (lIdPresent || lTimePresent) return false;
  return !(mCurrentSection == GetExtensionSectionCount() && lPeeked != 0);
}

bool KFbxFieldFile::WriteFooterWithCode() {
  // ComputeFooterCode leaves the array alone when the creation time is out of range, so the footer
  // then carries sixteen zeros.
  uint8_t lCode[16] = {};
  ComputeFooterCode(lCode);
  return WriteSectionEnd(lCode);
}

// Password ------------------------------------------------------------------------------------

KString KFbxFieldFile::EncodePassword(const char* pPassword) {
  KString lCoded(pPassword ? pPassword : "");
  // The length is taken before the loop, since a coded byte may be zero and would look like the
  // end of the text.
  const int lLength = lCoded.GetLen();
  char* lText = lCoded.Buffer();
  uint8_t lPrevious = 0;
  // The first byte is combined with 0x40 alone, so 'A' (0x41) becomes 0x01. Later bytes use the
  // previous coded byte and the key, which repeats when the password is longer than it.
  for (int i = 0; i < lLength; ++i) {
    const uint8_t lClearText = static_cast<uint8_t>(lText[i]);
    const uint8_t lCode =
        i == 0 ? static_cast<uint8_t>(lClearText ^ 0x40)
               : static_cast<uint8_t>(lPrevious ^ lClearText ^ kFbxPasswordKey[i % kFbxPasswordKeySize]);
    lText[i] = static_cast<char>(lCode);
    lPrevious = lCode;
  }
  return lCoded;
}

KString KFbxFieldFile::DecodePassword(const char* pScrambled) {
  KString lClearText(pScrambled ? pScrambled : "");
  const int lLength = lClearText.GetLen();
  char* lText = lClearText.Buffer();
  uint8_t lPrevious = 0;
  for (int i = 0; i < lLength; ++i) {
    // Kept before the overwrite because the next byte chains on the coded value, as in
    // EncodePassword.
    const uint8_t lCode = static_cast<uint8_t>(lText[i]);
    lText[i] = static_cast<char>(
        i == 0 ? lCode ^ 0x40 : lPrevious ^ lCode ^ kFbxPasswordKey[i % kFbxPasswordKeySize]);
    lPrevious = lCode;
  }
  return lClearText;
}

// Runs the same calculation as EncodePassword without storing the result, so the two must change
// together. A password starting with '@' (0x40) gives 0x40 ^ 0x40 = 0 and is refused; an empty one
// passes.
bool KFbxFieldFile::IsPasswordStorable(const char* pPassword) {
  if (!pPassword) return false;
  const size_t lLength = std::strlen(pPassword);
  uint8_t lPrevious = 0;
  for (size_t i = 0; i < lLength; ++i) {
    const uint8_t lClearText = static_cast<uint8_t>(pPassword[i]);
    const uint8_t lCode =
        i == 0 ? static_cast<uint8_t>(lClearText ^ 0x40)
               : static_cast<uint8_t>(lPrevious ^ lClearText ^ kFbxPasswordKey[i % kFbxPasswordKeySize]);
    if (lCode == 0) return false;
    lPrevious = lCode;
  }
  return true;
}

bool KFbxFieldFile::WritePassword(const char* pPassword) {
  // The password is written once, in binary files only, and with no level open so that it lands at
  // the top.
  if (mPasswordWritten || !mBinary || !pPassword || mLevelCount > 0) return false;
  if (!IsPasswordStorable(pPassword)) {
    // A text value ends at its first zero: the password would come back cut
    // short, so it is refused.
    mError.SetLastError(eInvalidData, "Password cannot be stored: its scrambled form holds a zero byte");
    return false;
  }
  FieldWriteStringField("NodeId", EncodePassword(pPassword).Buffer());
  // The flags are set only after a write without error, so a failed attempt does not count as
  // written.
  if (mError.GetLastErrorID() >= 0) return false;
  mPasswordWritten = true;
  mPasswordPresent = true;
  return true;
}

void KFbxFieldFile::ReadPassword() {
  // Cleared first so that a password from an earlier read does not carry over when neither field
  // is found.
  mStoredPassword = "";
  mPasswordPresent = false;
  // The second name is tried only if the first is missing, so at most one field is open and one
  // FieldReadEnd closes it.
  if (FieldReadBegin("NodeId") || FieldReadBegin("Param2a")) {
    mStoredPassword = FieldReadString();
    mPasswordPresent = true;
    FieldReadEnd();
  }
  FieldReadResetPosition();
}

// Passes at once when no password is present. A match clears mPasswordPresent, so later calls pass
// with any argument; a mismatch changes nothing and the caller may try again. A null password is
// compared as an empty one.
bool KFbxFieldFile::CheckPassword(const char* pPassword) {
  if (!mPasswordPresent) return true;
  if (DecodePassword(mStoredPassword.Buffer()) == KString(pPassword ? pPassword : "")) {
    mPasswordPresent = false;
    return true;
  }
  return false;
}

}  // namespace zevude_2006_11_1
