// The statement loop of the OBJ reader: keywords, vertex data, faces and
// groups, free-form surfaces.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/base/knumbertextdecimal.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kzevudemanager.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/nurbs/kfbxnurb.h"
#include "io/plugins/kfbxreportlines.h"
#include "obj/internal/kobjparser.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacematerial.h"
#include "scene/surface/kfbxtexture.h"

namespace zevude_2006_11_1 {

namespace {

// A surface's material or texture element (may be null): the whole surface
// takes its entry 0, as the statement that named it means; an element
// without a mapping would assign nothing.
template <typename Element>
void AssignToWholeSurface(Element* pElement) {
  if (!pElement) return;
  pElement->SetMappingMode(KFbxLayerElement::eALL_SAME);
  pElement->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  KTypedArray<int32_t>& lIndices = pElement->GetIndexArray();
  lIndices.Clear();
  lIndices.Add(0);
}

// The longest keyword; a longer first word leaves its rest to the text.
const size_t kMaxKeyword = 20;
// How much of a malformed statement the error text quotes.
const size_t kQuotedLength = 60;

// The warning line of the statements of pKeyword, which the reader does not
// read: "Object not supported : " and the keyword, the group its first
// statement stood in, what such statements are and why they are not kept.
std::string NotReadStatementLine(const std::string& pKeyword, const std::string& pFirstGroup) {
  static const struct {
    const char* mKeyword;
    const char* mWhat;
  } kKinds[] = {
      {"l", "polylines are not kept, as the meshes read hold faces only"},
      {"p", "points are not kept, as the meshes read hold faces only"},
  };
  const char* lWhat = "the OBJ reader knows no such statement and skips it";
  for (const auto& lKind : kKinds) {
    if (pKeyword == lKind.mKeyword) lWhat = lKind.mWhat;
  }
  return "Object not supported : " + pKeyword + ", first in group \"" + pFirstGroup + "\": " +
         lWhat;
}

// Splits pText at blanks (only blanks: tabs stay inside tokens), calling
// pOnToken for each non-empty piece until it returns false.
template <typename OnToken>
void ForEachToken(std::string_view pText, OnToken pOnToken) {
  size_t i = 0;
  while (i < pText.size()) {
    while (i < pText.size() && pText[i] == ' ') ++i;
    size_t lEnd = i;
    while (lEnd < pText.size() && pText[lEnd] != ' ') ++lEnd;
    if (lEnd > i && !pOnToken(pText.substr(i, lEnd - i))) return;
    i = lEnd;
  }
}

size_t CountTokens(std::string_view pText) {
  size_t lCount = 0;
  ForEachToken(pText, [&](std::string_view) { return ++lCount, true; });
  return lCount;
}

bool IsDigit(char pChar) { return static_cast<unsigned char>(pChar - '0') < 10; }

// Reads the run of one to nine digits at pAt (which moves past it) into
// pValue; false for no digit or more than nine.
inline bool TakeIndex(const char*& pAt, const char* pEnd, int& pValue) {
  const char* const lStart = pAt;
  int lValue = 0;
  for (; pAt < pEnd && IsDigit(*pAt); ++pAt) {
    if (pAt - lStart == 9) return false;
    lValue = lValue * 10 + (*pAt - '0');
  }
  pValue = lValue;
  return pAt > lStart;
}

// The corner token at pAt in the forms nearly every file writes: "v",
// "v/vt", "v/vt/vn" or "v//vn" of integers (at most nine digits each, a
// sign allowed), the position not 0, then a blank, a line end (read in
// place) or the end. pAt moves past it and the numbers are what
// ParseIndexTriplet gives (0 for none). False, pAt kept, for any other
// token. The numbers are read by the toolkit's number reader where the
// text after the token may be read, else digit by digit.
ZEVUDE_ALWAYS_INLINE inline bool ParseCommonCorner(const char*& pAt, const char* pEnd, int& pV, int& pVT, int& pVN) {
  const char* lAt = pAt;
  int lV = 0, lVT = 0, lVN = 0;
  if (static_cast<size_t>(pEnd - lAt) >= 2 * kNumberRoom) {
    // Three numbers and two slashes lie well within the room.
    size_t lLength = ReadCommonNumberInRoom(lAt, lV);
    if (lLength == 0 || lV == 0) return false;
    lAt += lLength;
    if (*lAt == '/') {
      ++lAt;
      if (*lAt == '/') {
        ++lAt;
        if ((lLength = ReadCommonNumberInRoom(lAt, lVN)) == 0) return false;
        lAt += lLength;
      } else {
        if ((lLength = ReadCommonNumberInRoom(lAt, lVT)) == 0) return false;
        lAt += lLength;
        if (*lAt == '/') {
          ++lAt;
          if ((lLength = ReadCommonNumberInRoom(lAt, lVN)) == 0) return false;
          lAt += lLength;
        }
      }
    }
    if (*lAt != ' ' && *lAt != '\n' && *lAt != '\r') return false;
  } else {
    if (!TakeIndex(lAt, pEnd, lV) || lV == 0) return false;
    if (lAt < pEnd && *lAt == '/') {
      ++lAt;
      if (lAt < pEnd && *lAt == '/') {
        ++lAt;
        if (!TakeIndex(lAt, pEnd, lVN)) return false;
      } else {
        if (!TakeIndex(lAt, pEnd, lVT)) return false;
        if (lAt < pEnd && *lAt == '/') {
          ++lAt;
          if (!TakeIndex(lAt, pEnd, lVN)) return false;
        }
      }
    }
    if (lAt < pEnd && *lAt != ' ' && *lAt != '\n' && *lAt != '\r') return false;
  }
  pAt = lAt;
  pV = lV;
  pVT = lVT;
  pVN = lVN;
  return true;
}

// Whether pByte ends a line.
inline bool IsLineEnd(char pByte) { return pByte == '\n' || pByte == '\r'; }

// What a byte is to a statement read where it lies: a blank or tab between
// its numbers, a line end, or anything else.
enum ByteKind : unsigned char { kOtherByte, kBlankByte, kLineEndByte };
struct ByteKinds {
  unsigned char mKind[256];
  constexpr ByteKinds() : mKind() {
    mKind[static_cast<unsigned char>(' ')] = kBlankByte;
    mKind[static_cast<unsigned char>('\t')] = kBlankByte;
    mKind[static_cast<unsigned char>('\n')] = kLineEndByte;
    mKind[static_cast<unsigned char>('\r')] = kLineEndByte;
  }
  unsigned char operator[](char pByte) const { return mKind[static_cast<unsigned char>(pByte)]; }
};
constexpr ByteKinds kByteKinds;

// The kind of statement at pAt (three bytes or more before the end) read
// where it lies: 0 "v", 1 "vt", 2 "vn", 3 "f", each with the blank (or tab,
// but for "f") after its keyword; -1 any other.
inline int InPlaceKindAt(const char* pAt) {
  const char lFirst = pAt[0], lSecond = pAt[1];
  if (lFirst == 'v') {
    if (lSecond == ' ' || lSecond == '\t') return 0;
    if (pAt[2] != ' ' && pAt[2] != '\t') return -1;
    return lSecond == 't' ? 1 : lSecond == 'n' ? 2 : -1;
  }
  return lFirst == 'f' && lSecond == ' ' ? 3 : -1;
}

// Whether the statement at pAt (three bytes or more before the end) is of
// kind Kind as InPlaceKindAt tells.
template <int Kind>
inline bool IsInPlaceKind(const char* pAt) {
  if (Kind == 3) return pAt[0] == 'f' && pAt[1] == ' ';
  if (Kind == 0) return pAt[0] == 'v' && (pAt[1] == ' ' || pAt[1] == '\t');
  return pAt[0] == 'v' && pAt[1] == (Kind == 1 ? 't' : 'n') && (pAt[2] == ' ' || pAt[2] == '\t');
}

// ResolveIndex for an index of a corner read where it lies: most are
// positive and name an item read.
ZEVUDE_ALWAYS_INLINE inline int ResolveCommonIndex(int pIndex, size_t pCount) {
  if (static_cast<uint64_t>(static_cast<int64_t>(pIndex) - 1) < pCount) return pIndex - 1;
  const int64_t lIndex = pIndex;
  const int64_t lCount = static_cast<int64_t>(pCount);
  if (lIndex < 0 && -lIndex <= lCount) return static_cast<int>(lCount + lIndex);
  return -1;
}

// ScanDoubles for the coordinates of vertex statements: numbers of the
// common forms are read where they lie (the bytes up to pReadable may be
// read), any other number text by ScanDouble, with the same results.
int ScanCoordinates(std::string_view pText, const char* pReadable, double* pValues, int pMax) {
  const char* lAt = pText.data();
  const char* const lEnd = lAt + pText.size();
  int lCount = 0;
  for (; lCount < pMax; ++lCount) {
    while (lAt < lEnd && (*lAt == ' ' || *lAt == '\t')) ++lAt;
    if (lAt == lEnd) break;
    const char* lStop = ReadCommonNumber<NumberPrefix>(lAt, lEnd, pReadable, pValues[lCount]);
    if (!lStop) {
      std::string_view lRest(lAt, static_cast<size_t>(lEnd - lAt));
      if (!ScanDouble(lRest, pValues[lCount])) break;
      lStop = lRest.data();
    }
    lAt = lStop;
  }
  return lCount;
}

// The first word of pText cut to the keyword length, as "%20s" reads it.
std::string_view ShortWord(std::string_view& pText) {
  std::string_view lWord = ScanWord(pText);
  return lWord.substr(0, kMaxKeyword);
}

}  // namespace

// --- statements --------------------------------------------------------------------------------

std::string_view KObjStatementReader::NextLine() {
  return zevude_2006_11_1::NextLine(mText, mPosition);
}

bool KObjStatementReader::Next(std::string_view& pKeyword, std::string_view& pRest) {
  // The line is found once and trimmed in place: this runs for every line
  // of the file.
  const char* const lBegin = mText.data();
  const char* const lEnd = lBegin + mText.size();
  const char* lAt = lBegin + mPosition;
  while (lAt < lEnd && IsSpace(*lAt)) ++lAt;
  if (lAt >= lEnd) {
    mPosition = mText.size();
    return false;
  }
  const char* const lStart = lAt;
  const char* const lKeywordEnd =
      static_cast<size_t>(lEnd - lAt) > kMaxKeyword ? lAt + kMaxKeyword : lEnd;
  while (lAt < lKeywordEnd && !IsSpace(*lAt)) ++lAt;
  pKeyword = std::string_view(lStart, static_cast<size_t>(lAt - lStart));
  const char* lLineEnd = FindLineEnd(lAt, lEnd);
  mPosition = static_cast<size_t>(PassLineEnd(lLineEnd, lEnd) - lBegin);
  if (!mContinuations) {
    pRest = std::string_view(lAt, static_cast<size_t>(lLineEnd - lAt));
    return true;
  }
  while (lAt < lLineEnd && IsSpace(*lAt)) ++lAt;
  while (lLineEnd > lAt && IsSpace(lLineEnd[-1])) --lLineEnd;
  const std::string_view lRest(lAt, static_cast<size_t>(lLineEnd - lAt));
  if (lRest.empty() || lRest.back() != '\\') {
    pRest = lRest;
    return true;
  }
  mJoined.assign(lRest.data(), lRest.size());
  while (!mJoined.empty() && mJoined.back() == '\\') {
    mJoined.back() = ' ';
    if (mPosition < mText.size()) {
      const std::string_view lNext = NextLine();
      mJoined.append(lNext.data(), lNext.size());
    }
    while (!mJoined.empty() && IsSpace(mJoined.back())) mJoined.pop_back();
  }
  pRest = mJoined;
  return true;
}

// --- parser ------------------------------------------------------------------------------------

KFbxReaderObj::Parser::Parser(KFbxReaderObj& pReader, KFbxScene& pScene, std::string_view pText,
                              KFileView* pView)
    : mReader(pReader),
      mManager(pReader.mManager),
      mScene(pScene),
      mText(pText),
      mStatements(pText, true),
      mView(pView) {}

KObjFaceCorners KFbxReaderObj::Parser::BeginFace(KObjGroup& pGroup) const {
  KObjFaceCorners lFace;
  lFace.mGroup = &pGroup;
  lFace.mFirst = static_cast<int64_t>(mCorners.size());
  lFace.mPositions = mPositions.size();
  lFace.mUVs = mUVs.size();
  lFace.mNormals = mNormals.size();
  return lFace;
}

ZEVUDE_ALWAYS_INLINE inline void KFbxReaderObj::Parser::AddCorner(KObjFaceCorners& pFace, int pV, int pVT,
                                                                  int pVN) {
  const int lV = ResolveCommonIndex(pV, pFace.mPositions);
  if (lV < 0) {
    ++pFace.mOutside;
    return;
  }
  const int lVT = ResolveCommonIndex(pVT, pFace.mUVs);
  const int lVN = ResolveCommonIndex(pVN, pFace.mNormals);
  KObjRanges& lRanges = pFace.mGroup->mRanges;
  lRanges.Add(0, lV, lV);
  if (lVT >= 0) lRanges.Add(1, lVT, lVT);
  if (lVN >= 0) {
    lRanges.Add(2, lVN, lVN);
  } else {
    pFace.mAllNormals = false;
  }
  mCorners.push_back(KObjCorner{lV, lVT, lVN});
}

ZEVUDE_NOINLINE void KFbxReaderObj::Parser::EndFace(const KObjFaceCorners& pFace, bool pValid) {
  KObjGroup& lGroup = *pFace.mGroup;
  const int64_t lFirst = pFace.mFirst;
  const int64_t lCount = static_cast<int64_t>(mCorners.size()) - lFirst;
  // Fewer than three corners make no face.
  if (!pValid || lCount < 3) {
    mCorners.Truncate(static_cast<size_t>(lFirst));
    ++(pValid ? lGroup.mFacesTooSmall : lGroup.mFacesWithoutPosition);
    return;
  }
  lGroup.mCornersOutside += pFace.mOutside;
  KObjFace lFace;
  lFace.mFirst = lFirst;
  lFace.mCount = static_cast<int32_t>(lCount);
  lFace.mSmoothing = mSmoothing;
  lFace.mMaterialState = mMaterialState;
  lFace.mAllNormals = pFace.mAllNormals;
  if (lGroup.mFaceList.empty()) {
    lGroup.mFirstSmoothing = mSmoothing;
  } else if (mSmoothing != lGroup.mFirstSmoothing) {
    lGroup.mMixedSmoothing = true;
  }
  lGroup.mRanges.Add(3, lFirst, lFirst + lCount - 1);
  if (!pFace.mAllNormals) lGroup.mAllNormals = false;
  if (mMaterialStates[static_cast<size_t>(mMaterialState)].mTexture) lGroup.mSomeTextured = true;
  lGroup.mFaceList.push_back(lFace);
  lGroup.mCornerCount += lCount;
}

template <int Kind>
ZEVUDE_ALWAYS_INLINE inline const char* KFbxReaderObj::Parser::ReadVertexInPlace(const char* pAt,
                                                                                 const char* pEnd) {
  // The numbers, separated by blanks and tabs, up to what the statement
  // takes (a "v" its w) and the line end; more of them, too few, a number
  // the toolkit's reader does not take where it lies or anything else on
  // the line: the general reading.
  constexpr int kMost = Kind == 0 ? 4 : 3;
  constexpr int kLeast = Kind == 1 ? 1 : 3;
  const char* const lEnd = pEnd;
  double lValues[4];
  int lCount = 0;
  const char* lAt = pAt;
  for (;;) {
    // Past the blank or tab at lAt (and any after it), with the room a
    // number read where it lies takes.
    ++lAt;
    if (static_cast<size_t>(lEnd - lAt) < kNumberRoom) return nullptr;
    unsigned char lKind = kByteKinds[*lAt];
    if (lKind == kBlankByte) {
      while (lAt < lEnd && kByteKinds[*lAt] == kBlankByte) ++lAt;
      if (static_cast<size_t>(lEnd - lAt) < kNumberRoom) return nullptr;
      lKind = kByteKinds[*lAt];
    }
    if (lKind == kLineEndByte) break;
    if (lCount == kMost) return nullptr;
    const size_t lLength = ReadCommonNumberInRoom(lAt, lValues[lCount]);
    if (lLength == 0) return nullptr;
    lAt += lLength;
    ++lCount;
    lKind = kByteKinds[*lAt];
    if (lKind == kBlankByte) continue;
    if (lKind == kLineEndByte) break;
    return nullptr;
  }
  if (lCount < kLeast) return nullptr;
  if (Kind == 0) {
    mPositions.push_back(KObjVector{lValues[0], lValues[1], lValues[2]});
    if (lCount == 4 || !mPositionW.empty()) {
      if (mPositionW.empty()) mPositionW.assign(mPositions.size() - 1, 1.0);
      mPositionW.push_back(lCount == 4 ? lValues[3] : 1.0);
    }
  } else if (Kind == 1) {
    mUVs.push_back(KObjUV{lValues[0], lCount >= 2 ? lValues[1] : 0.0});
  } else {
    mNormals.push_back(KObjVector{lValues[0], lValues[1], lValues[2]});
  }
  return PassLineEnd(lAt, lEnd);
}

ZEVUDE_ALWAYS_INLINE inline const char* KFbxReaderObj::Parser::ReadFaceInPlace(const char* pAt,
                                                                               const char* pEnd) {
  // Corner tokens of the common forms separated by blanks up to the line
  // end; any other token: the general reading, the corners taken back.
  KObjGroup& lGroup = CurrentGroup();
  KObjFaceCorners lFace = BeginFace(lGroup);
  const char* lAt = pAt;
  for (;;) {
    // Past the blank at lAt and any after it.
    ++lAt;
    while (lAt < pEnd && *lAt == ' ') ++lAt;
    if (lAt == pEnd || IsLineEnd(*lAt)) break;
    int lV, lVT, lVN;
    if (!ParseCommonCorner(lAt, pEnd, lV, lVT, lVN)) {
      mCorners.Truncate(static_cast<size_t>(lFace.mFirst));
      return nullptr;
    }
    AddCorner(lFace, lV, lVT, lVN);
    if (lAt == pEnd || IsLineEnd(*lAt)) break;
  }
  EndFace(lFace, true);
  return PassLineEnd(lAt, pEnd);
}

template <int Kind>
ZEVUDE_NOINLINE const char* KFbxReaderObj::Parser::ReadRunInPlace(const char* pAt, const char* pEnd,
                                                                   const char*& pLast) {
  const char* lAt = pAt;
  const char* lLast = pAt;
  size_t lRead = 0;
  // Where the text read is next handed back.
  const char* lHandBackAt = HandBackPoint();
  for (;;) {
    const char* const lNext = Kind == 0   ? ReadVertexInPlace<0>(lAt + 1, pEnd)
                              : Kind == 1 ? ReadVertexInPlace<1>(lAt + 2, pEnd)
                              : Kind == 2 ? ReadVertexInPlace<2>(lAt + 2, pEnd)
                                          : ReadFaceInPlace(lAt + 1, pEnd);
    if (!lNext) break;
    ++lRead;
    lLast = lAt;
    lAt = lNext;
    if (lAt >= lHandBackAt) {
      HandBack(lAt);
      lHandBackAt = HandBackPoint();
    }
    if (pEnd - lAt < 3 || !IsInPlaceKind<Kind>(lAt)) break;
  }
  mKnownStatements += lRead;
  pLast = lLast;
  return lAt == pAt ? nullptr : lAt;
}

bool KFbxReaderObj::Parser::Parse() {
  const std::string lMessage(mReader.mMessage.Buffer());
  // The last statement when no line end follows it (a file cut short).
  std::string lUnended;
  auto lNoteUnended = [&](std::string_view pKeyword, std::string_view pText) {
    lUnended = std::string(pKeyword);
    if (!pText.empty()) lUnended += " " + std::string(pText.substr(0, kQuotedLength));
  };
  const char* const lBegin = mText.data();
  const char* const lEnd = lBegin + mText.size();
  const char* lAt = lBegin;
  for (;;) {
    while (lAt < lEnd && IsSpace(*lAt)) ++lAt;
    if (lAt == lEnd) break;
    // The statements nearly every file is made of, where they lie, a run
    // of one kind at a time.
    const char* lNext = nullptr;
    const char* lLast = lAt;
    switch (lEnd - lAt >= 3 ? InPlaceKindAt(lAt) : -1) {
      case 0:
        lNext = ReadRunInPlace<0>(lAt, lEnd, lLast);
        break;
      case 1:
        lNext = ReadRunInPlace<1>(lAt, lEnd, lLast);
        break;
      case 2:
        lNext = ReadRunInPlace<2>(lAt, lEnd, lLast);
        break;
      case 3:
        lNext = ReadRunInPlace<3>(lAt, lEnd, lLast);
        break;
      default:
        break;
    }
    if (lNext == lEnd && !mText.empty() && !IsLineEnd(mText.back())) {
      // The run's last statement ends the text: its words as the general
      // reading gives them.
      std::string_view lKeyword, lText;
      mStatements.Seek(static_cast<size_t>(lLast - lBegin));
      if (mStatements.Next(lKeyword, lText)) lNoteUnended(lKeyword, lText);
    }
    if (!lNext) {
      // Any other statement, from its trimmed text (joined with the lines
      // a backslash continues it on); a block reads its own statements.
      std::string_view lKeyword, lText;
      mStatements.Seek(static_cast<size_t>(lAt - lBegin));
      if (!mStatements.Next(lKeyword, lText)) break;
      if (!Handle(lKeyword, lText)) return false;
      if (lKeyword[0] != '#' && mStatements.LastStatementUnended()) lNoteUnended(lKeyword, lText);
      lNext = lBegin + mStatements.Tell();
    }
    lAt = lNext;
    if (lAt >= HandBackPoint()) HandBack(lAt);
  }
  if (mKnownStatements == 0 && mUnknownStatements == 0 && !mCommentSeen) {
    // Nothing at all (an empty file, or blanks): no OBJ file either.
    mReader.mError.SetLastError(eFileCorrupted, "not an OBJ file: it holds nothing");
    return false;
  }
  if (mKnownStatements == 0 && mUnknownStatements > 0) {
    // Not one OBJ statement: another kind of file. One reason, not a line
    // for every statement it holds.
    mReader.mMessage = lMessage.c_str();
    mReader.mError.SetLastError(eFileCorrupted,
                                "not an OBJ file: none of its statements is an OBJ statement");
    return false;
  }
  for (const UnknownKeyword& lKeyword : mUnknownKeywords) {
    AppendReportLine(mReader.mMessage,
                     NotReadStatementLine(lKeyword.mKeyword, lKeyword.mFirstGroup).c_str(),
                     lKeyword.mCount);
  }
  ReportFacesNotKept();
  if (!lUnended.empty()) {
    AppendReportLine(mReader.mMessage,
                     ("the file ends inside a statement, which may be cut short: " + lUnended).c_str());
  }
  return true;
}

void KFbxReaderObj::Parser::HandBack(const char* pRead) {
  // The text read is handed back a megabyte at a time: what it held is in
  // the parsed arrays now.
  const size_t kStep = size_t(1) << 20;
  const size_t lRead = static_cast<size_t>(pRead - mText.data());
  if (!mView || lRead < mKept + kStep) return;
  mView->Discard(mKept, lRead);
  mKept = lRead;
}

void KFbxReaderObj::Parser::ReportFacesNotKept() {
  // One line of each kind per group, counted; the lines of one kind group
  // into one whatever the group.
  static const struct {
    long long KObjGroup::*mCount;
    const char* mWhat;
    const char* mWhy;
  } kKinds[] = {
      {&KObjGroup::mFacesWithoutPosition, "face dropped in group \"",
       "\": a corner's position index is 0 or no number"},
      {&KObjGroup::mFacesTooSmall, "face dropped in group \"",
       "\": it has fewer than three corners whose position index names a point read before it"},
      {&KObjGroup::mCornersOutside, "corner left out of a face in group \"",
       "\": its position index names no point read before the face"},
  };
  for (const auto& lKind : kKinds) {
    for (const auto& lEntry : mGroups) {
      const long long lCount = lEntry.second.*lKind.mCount;
      if (lCount == 0) continue;
      const std::string lLine = lKind.mWhat + lEntry.second.mName + lKind.mWhy;
      AppendReportLine(mReader.mMessage, lLine.c_str(), lCount);
    }
  }
}

bool KFbxReaderObj::Parser::Fail(std::string_view pKeyword, std::string_view pText) {
  // The last statement, without a line end after it: the file was cut
  // short inside it.
  KString lDetail(mStatements.LastStatementUnended() ? "The file ends inside a statement: "
                                                     : "Malformed statement: ");
  lDetail += std::string(pKeyword).c_str();
  lDetail += " ";
  lDetail += std::string(pText.substr(0, kQuotedLength)).c_str();
  mReader.mError.SetLastError(eFileCorrupted, lDetail.Buffer());
  return false;
}

bool KFbxReaderObj::Parser::Handle(std::string_view pKeyword, std::string_view pText) {
  double lValues[4];
  if (pKeyword[0] == '#') {
    mCommentSeen = true;
    return true;
  }
  ++mKnownStatements;
  const int lVertexKind = pKeyword == "v" ? 0 : pKeyword == "vt" ? 1 : pKeyword == "vn" ? 2 : -1;
  if (lVertexKind >= 0) {
    const int lCount =
        ScanCoordinates(pText, mStatements.ReadableEnd(pText), lValues, lVertexKind == 0 ? 4 : 3);
    if (!AddVertex(lVertexKind, lValues, lCount)) return Fail(pKeyword, pText);
  } else if (pKeyword == "vp") {
    if (ScanDoubles(pText, lValues, 3) < 1) return Fail(pKeyword, pText);
  } else if (pKeyword == "f") {
    ReadFace(pText);
  } else if (pKeyword == "g" || pKeyword == "o") {
    // An object starts a group of its name as "g" does: files that name
    // their parts with "o" alone keep them apart.
    if (pText.empty()) {
      mGroupName = "default";
    } else {
      mGroupName.assign(pText.data(), pText.size());
      const size_t lBlank = mGroupName.find(' ');
      if (lBlank != std::string::npos) mGroupName[lBlank] = '_';
    }
    mGroup = nullptr;
  } else if (pKeyword == "s") {
    std::string_view lText = pText;
    if (!ScanInt(lText, mSmoothing)) {
      if (ShortWord(lText) == "off") mSmoothing = 0;
    }
  } else if (pKeyword == "mtllib") {
    OpenMaterialLibraries(pText);
  } else if (pKeyword == "usemtl") {
    UseMaterial(pText);
  } else if (pKeyword == "mg" || pKeyword == "bmat" || pKeyword == "step") {
    // Not used.
  } else if (pKeyword == "cstype") {
    std::string_view lText = pText;
    std::string_view lType = ShortWord(lText);
    if (lType == "rat") {
      mRational = true;
      lType = ShortWord(lText);
    }
    static const char* const kTypes[] = {"bmatrix", "bezier", "bspline", "cardinal", "taylor"};
    for (int i = 0; i < 5; ++i) {
      if (lType == kTypes[i]) mFreeFormType = i + 1;
    }
  } else if (pKeyword == "deg") {
    std::string_view lText = pText;
    if (ScanInt(lText, mUDegree)) ScanInt(lText, mVDegree);
  } else if (pKeyword == "curv" || pKeyword == "curv2") {
    SkipBlock();
  } else if (pKeyword == "surf") {
    if (mFreeFormType == 0) return Fail(pKeyword, pText);
    ReadSurface(pText);
  } else {
    --mKnownStatements;
    ++mUnknownStatements;
    // A run of one keyword finds it without a look-up.
    if (mLastUnknown >= mUnknownKeywords.size() ||
        mUnknownKeywords[mLastUnknown].mKeyword != pKeyword) {
      const auto lKind = mUnknownKinds.emplace(std::string(pKeyword), mUnknownKeywords.size());
      if (lKind.second) mUnknownKeywords.push_back({lKind.first->first, 0, mGroupName});
      mLastUnknown = lKind.first->second;
    }
    ++mUnknownKeywords[mLastUnknown].mCount;
  }
  return true;
}

bool KFbxReaderObj::Parser::AddVertex(int pKind, const double* pValues, int pCount) {
  switch (pKind) {
    case 0:
      if (pCount < 3) return false;
      mPositions.push_back(KObjVector{pValues[0], pValues[1], pValues[2]});
      if (pCount == 4 || !mPositionW.empty()) {
        if (mPositionW.empty()) mPositionW.assign(mPositions.size() - 1, 1.0);
        mPositionW.push_back(pCount == 4 ? pValues[3] : 1.0);
      }
      return true;
    case 1:
      if (pCount < 1) return false;
      mUVs.push_back(KObjUV{pValues[0], pCount >= 2 ? pValues[1] : 0.0});
      return true;
    default:
      if (pCount < 3) return false;
      mNormals.push_back(KObjVector{pValues[0], pValues[1], pValues[2]});
      return true;
  }
}

int KFbxReaderObj::Parser::ResolveIndex(int pIndex, size_t pCount) {
  const int64_t lIndex = pIndex;
  const int64_t lCount = static_cast<int64_t>(pCount);
  if (lIndex < 0 && -lIndex <= lCount) return static_cast<int>(lCount + lIndex);
  if (lIndex >= 1 && lIndex <= lCount) return static_cast<int>(lIndex - 1);
  return -1;
}

bool KFbxReaderObj::Parser::ParseIndexTriplet(const char* pToken, const char* pEnd, int& pV,
                                              int& pVT, int& pVN) {
  // The first three pieces that are not empty, and whether a "//" leaves
  // out the texture coordinate. A piece of plain digits (at most nine, after
  // an optional minus) is read as it is met; any other as "%d" reads it.
  int lValues[3] = {0, 0, 0};
  int lPieceCount = 0;
  bool lNoUV = false;
  for (const char* lAt = pToken; lAt < pEnd;) {
    const char* const lStart = lAt;
    const bool lNegative = *lAt == '-';
    if (lNegative) ++lAt;
    const char* const lDigits = lAt;
    int lValue = 0;
    for (; lAt < pEnd && static_cast<unsigned char>(*lAt - '0') < 10; ++lAt) {
      if (lAt - lDigits < 9) lValue = lValue * 10 + (*lAt - '0');
    }
    const bool lShortIndex = lAt > lDigits && lAt - lDigits <= 9 && (lAt == pEnd || *lAt == '/');
    while (lAt < pEnd && *lAt != '/') ++lAt;
    if (lAt > lStart && lPieceCount < 3) {
      if (!lShortIndex) {
        std::string_view lPiece(lStart, static_cast<size_t>(lAt - lStart));
        if (!ScanInt(lPiece, lValue)) lValue = 0;
      } else if (lNegative) {
        lValue = -lValue;
      }
      lValues[lPieceCount++] = lValue;
    }
    if (lAt < pEnd) {
      if (lAt + 1 < pEnd && lAt[1] == '/') lNoUV = true;
      ++lAt;
    }
  }
  pV = lValues[0];
  pVT = lNoUV ? 0 : lValues[1];
  pVN = lNoUV ? lValues[1] : lValues[2];
  return pV != 0;
}

KObjGroup& KFbxReaderObj::Parser::FindCurrentGroup() {
  auto lEntry = mGroups.try_emplace(mGroupName);
  if (lEntry.second) lEntry.first->second.mName = mGroupName;
  mGroup = &lEntry.first->second;
  return *mGroup;
}

void KFbxReaderObj::Parser::ReadFace(std::string_view pText) {
  KObjGroup& lGroup = CurrentGroup();
  KObjFaceCorners lFace = BeginFace(lGroup);
  // The corner tokens are separated by blanks (tabs stay inside a token). A
  // token without a position drops the face; one whose position is out of
  // range is passed over. Both are counted for the report.
  bool lValid = true;
  const char* lAt = pText.data();
  const char* const lEnd = lAt + pText.size();
  while (lValid) {
    while (lAt < lEnd && *lAt == ' ') ++lAt;
    if (lAt == lEnd) break;
    int lV, lVT, lVN;
    if (!ParseCommonCorner(lAt, lEnd, lV, lVT, lVN)) {
      const char* const lToken = lAt;
      while (lAt < lEnd && *lAt != ' ') ++lAt;
      if (!ParseIndexTriplet(lToken, lAt, lV, lVT, lVN)) {
        lValid = false;
        break;
      }
    }
    AddCorner(lFace, lV, lVT, lVN);
  }
  EndFace(lFace, lValid);
}


void KFbxReaderObj::Parser::SkipBlock() {
  std::string_view lKeyword, lText;
  while (mStatements.Next(lKeyword, lText)) {
    if (lKeyword == "end") return;
  }
}

void KFbxReaderObj::Parser::ReadSurface(std::string_view pText) {
  std::vector<int> lPoints;
  if (CountTokens(pText) >= 4) {
    double lRanges[4];
    ScanDoubles(pText, lRanges, 4);
    size_t lToken = 0;
    ForEachToken(pText, [&](std::string_view pToken) {
      if (lToken++ < 4) return true;
      int lV, lVT, lVN;
      if (!ParseIndexTriplet(pToken.data(), pToken.data() + pToken.size(), lV, lVT, lVN))
        return false;
      lV = ResolveIndex(lV, mPositions.size());
      if (lV >= 0) lPoints.push_back(lV);
      return true;
    });
  }
  std::vector<double> lParameters[2];
  std::string_view lKeyword, lText;
  bool lEnded = false;
  while (!lEnded && mStatements.Next(lKeyword, lText)) {
    if (lKeyword == "end") {
      lEnded = true;
    } else if (lKeyword == "parm") {
      std::string_view lRest = lText;
      const std::string_view lDirection = ScanWord(lRest);
      if (lDirection.empty() || (lDirection[0] != 'u' && lDirection[0] != 'v')) continue;
      std::vector<double>& lValues = lParameters[lDirection[0] == 'u' ? 0 : 1];
      size_t lToken = 0;
      ForEachToken(lText, [&](std::string_view pToken) {
        if (lToken++ == 0) return true;
        double lValue;
        if (!ScanDouble(pToken, lValue)) return false;
        lValues.push_back(lValue);
        return true;
      });
    }
  }
  // A block cut off by the end of the file builds nothing.
  if (!lEnded || mFreeFormType != 3 || !mRational) return;

  // The surface must fit its degrees: nU x nV control points, each
  // direction with at least degree + 1 of them.
  const int64_t lUDegree = mUDegree, lVDegree = mVDegree;
  const int64_t lUCount = static_cast<int64_t>(lParameters[0].size()) - lUDegree - 1;
  const int64_t lVCount = static_cast<int64_t>(lParameters[1].size()) - lVDegree - 1;
  if (lUDegree < 1 || lVDegree < 1 || lUCount < lUDegree + 1 || lVCount < lVDegree + 1) return;
  if (lUCount * lVCount != static_cast<int64_t>(lPoints.size())) return;

  KFbxNurb* lNurb = KFbxNurb::Create(&mManager, "");
  if (!lNurb) return;
  // The OBJ directions are swapped: the surface's U is the file's V.
  lNurb->SetOrder(mVDegree + 1, mUDegree + 1);
  lNurb->InitControlPoints(static_cast<int>(lVCount), KFbxNurb::eOPEN, static_cast<int>(lUCount),
                           KFbxNurb::eOPEN);
  lNurb->SetStep(3, 3);
  double* lUKnots = lNurb->GetUKnotVector();
  double* lVKnots = lNurb->GetVKnotVector();
  if (!lUKnots || !lVKnots || lNurb->GetUKnotCount() != static_cast<int>(lParameters[1].size()) ||
      lNurb->GetVKnotCount() != static_cast<int>(lParameters[0].size()) ||
      lNurb->GetControlPointsCount() != static_cast<int>(lPoints.size())) {
    lNurb->Destroy();
    return;
  }
  for (size_t i = 0; i < lParameters[1].size(); ++i) lUKnots[i] = lParameters[1][i];
  for (size_t i = 0; i < lParameters[0].size(); ++i) lVKnots[i] = lParameters[0][i];
  KgeTVector* lControlPoints = lNurb->GetControlPoints();
  const int64_t lNU = lUCount, lNV = lVCount;
  for (int64_t k = 0; k < static_cast<int64_t>(lPoints.size()); ++k) {
    const int64_t lIndex = k / lNU + lNV * (k % lNU);
    SetPosition(static_cast<size_t>(lPoints[static_cast<size_t>(k)]), lControlPoints[lIndex]);
  }
  if (mMaterial && lNurb->AddMaterial(mMaterial, 0) >= 0) {
    AssignToWholeSurface(lNurb->GetLayer(0)->GetMaterials());
  }
  if (mTexture) {
    mTexture->SetSwapUV(true);
    if (lNurb->AddTexture(mTexture, 0, KFbxLayerElement::eDIFFUSE_TEXTURES) >= 0) {
      AssignToWholeSurface(lNurb->GetLayer(0)->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES));
    }
  }
  KFbxNode* lNode = KFbxNode::Create(&mManager, UniqueName(mGroupName.c_str()).Buffer());
  if (!lNode) {
    lNurb->Destroy();
    return;
  }
  lNode->SetNodeAttribute(lNurb);
  mScene.GetRootNode()->AddChild(lNode);
}

KString KFbxReaderObj::Parser::UniqueName(const char* pName) {
  KObjectName lName(pName);
  mReader.mNodeNames.Rename(lName);
  return KString(lName.GetCurrentName());
}

}  // namespace zevude_2006_11_1
