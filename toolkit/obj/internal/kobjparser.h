#ifndef ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H
#define ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/base/kalloc.h"
#include "core/base/kgevector.h"
#include "core/base/kasciitext.h"
#include "core/base/knumbertextparse.h"
#include "io/files/kcompanionfile.h"
#include "io/files/kfileview.h"
#include "io/files/ktextscan.h"
#include "obj/internal/kobjmaps.h"
#include "obj/kfbxreaderobj.h"

namespace zevude_2006_11_1 {

class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KFbxSurfaceMaterial;
class KFbxTexture;

// Reads the statements of an OBJ or MTL text held in memory: a keyword (the
// first word, at most 20 characters; a longer word leaves its rest to the
// text) and the rest of its line. With continuations, the text is trimmed
// at both ends and a line ending in a backslash goes on with the next line
// (the backslash becoming a blank), however long the joined text grows.
class KObjStatementReader {
 public:
  KObjStatementReader(std::string_view pText, bool pContinuations)
      : mText(pText), mContinuations(pContinuations) {}

  // The next statement; false at the end of the text.
  bool Next(std::string_view& pKeyword, std::string_view& pRest);
  void Rewind() { mPosition = 0; }
  // Where the next statement is read from; Seek goes back there.
  size_t Tell() const { return mPosition; }
  void Seek(size_t pPosition) { mPosition = pPosition; }
  // Whether the statement Next gave last ends the text and no line end
  // follows it: a file cut short inside that statement looks so.
  bool LastStatementUnended() const {
    return mPosition >= mText.size() && !mText.empty() && mText.back() != '\n' && mText.back() != '\r';
  }
  // The end of the bytes that may be read after pRest, a text Next gave:
  // the end of the text it lies in.
  const char* ReadableEnd(std::string_view pRest) const {
    return pRest.data() == mJoined.data() ? pRest.data() + pRest.size() : mText.data() + mText.size();
  }

 private:
  // The physical line at the cursor without its line end, which is passed.
  std::string_view NextLine();

  std::string_view mText;
  bool mContinuations;
  size_t mPosition = 0;
  std::string mJoined;
};

// An array of plain items that grows a block of items at a time: what it
// holds is never moved or copied as it grows, and a block's memory is first
// touched when items are stored there. Item access is a shift and a mask.
// A block no item of which is needed any more can be freed on its own
// (ReleaseBlock), so that what was read goes as the meshes are built.
template <typename T>
class KObjBlockArray {
  static_assert(std::is_trivial<T>::value, "blocks are made without constructing items");

 public:
  static constexpr size_t kShift = 14;
  static constexpr size_t kBlock = size_t(1) << kShift;

  size_t size() const { return mSize; }
  bool empty() const { return mSize == 0; }
  T& operator[](size_t pIndex) { return mBlocks[pIndex >> kShift][pIndex & (kBlock - 1)]; }
  const T& operator[](size_t pIndex) const {
    return mBlocks[pIndex >> kShift][pIndex & (kBlock - 1)];
  }
  // Throws std::bad_alloc as std::vector does when no block can be made.
  void push_back(const T& pItem) {
    if (mTail == mTailEnd) NextBlock();
    *mTail++ = pItem;
    ++mSize;
  }
  // Keeps the first pCount items (pCount at most size()); the blocks stay.
  void Truncate(size_t pCount) {
    mSize = pCount;
    const size_t lBlock = pCount >> kShift;
    if (lBlock < mBlocks.size()) {
      mTail = mBlocks[lBlock].get() + (pCount & (kBlock - 1));
      mTailEnd = mBlocks[lBlock].get() + kBlock;
    } else {
      mTail = mTailEnd = nullptr;
    }
  }
  // Frees every block.
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(mBlocks);
    mSize = 0;
    mTail = mTailEnd = nullptr;
  }
  // The blocks made, and the block item pIndex lies in.
  size_t BlockCount() const { return mBlocks.size(); }
  static size_t BlockOf(size_t pIndex) { return pIndex >> kShift; }
  // The items from pIndex to the end of its block.
  size_t RunFrom(size_t pIndex) const { return kBlock - (pIndex & (kBlock - 1)); }
  // Frees block pBlock (below BlockCount()); its items must not be used
  // again, nor items added. The size stays.
  void ReleaseBlock(size_t pBlock) {
    // Its memory goes back to the system even where the allocator keeps
    // the block for later requests.
    if (mBlocks[pBlock]) KReturnPages(mBlocks[pBlock].get(), kBlock * sizeof(T));
    mBlocks[pBlock].reset();
    mTail = mTailEnd = nullptr;
  }

 private:
  // The block item mSize (the first of a block) goes to: the one kept by a
  // Truncate, or a new one.
  void NextBlock() {
    const size_t lBlock = mSize >> kShift;
    if (lBlock == mBlocks.size()) mBlocks.emplace_back(new T[kBlock]);
    mTail = mBlocks[lBlock].get();
    mTailEnd = mTail + kBlock;
  }

  std::vector<std::unique_ptr<T[]>> mBlocks;
  size_t mSize = 0;
  // Where the next item goes and the end of its block (both null before
  // the first).
  T* mTail = nullptr;
  T* mTailEnd = nullptr;
};

// A position or normal as read: its three coordinates.
struct KObjVector {
  double x, y, z;
};

// A texture coordinate as read (0 for a v the file leaves out).
struct KObjUV {
  double u, v;
};

// One corner of a face: its position, texture coordinate and normal
// numbers (-1 for none), as the file gives them.
struct KObjCorner {
  int32_t v, vt, vn;
};

// One face: its corners (a run of the read's corners), the smoothing
// group, and the material state (material and texture) current when it was
// read.
struct KObjFace {
  int64_t mFirst = 0;
  int32_t mCount = 0;
  int32_t mSmoothing = 0;
  int32_t mMaterialState = 0;
  bool mAllNormals = true;
};

// A material and its textures, which faces refer to by number: the diffuse
// map and the other maps, as kObjMaps orders them (null where none).
struct KObjMaterialState {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
  KFbxTexture* mMaps[kObjMapCount] = {};
};

struct KObjGroup;

// The items of the read's arrays the faces of a group refer to: the least
// and the greatest position, texture coordinate and normal number, and
// their corners' places (empty ranges: first above last).
struct KObjRanges {
  int64_t mFirst[4] = {INT64_MAX, INT64_MAX, INT64_MAX, INT64_MAX};
  int64_t mLast[4] = {-1, -1, -1, -1};
  void Add(int pArray, int64_t pFirst, int64_t pLast) {
    if (pFirst < mFirst[pArray]) mFirst[pArray] = pFirst;
    if (pLast > mLast[pArray]) mLast[pArray] = pLast;
  }
};

// A face as its corners are read: its group, where they start among the
// read's corners, the counts of the arrays its indices resolve against, the
// corners left out (a position past those read) and whether every corner
// has a normal.
struct KObjFaceCorners {
  KObjGroup* mGroup = nullptr;
  int64_t mFirst = 0;
  size_t mPositions = 0, mUVs = 0, mNormals = 0;
  int mOutside = 0;
  bool mAllNormals = true;
};

// One group: its faces in file order (their corners held by the parser for
// all groups). The mesh walks them by smoothing group (ordered as unsigned
// numbers, so 0 first and negative numbers last), each in file order.
struct KObjGroup {
  std::string mName;
  std::vector<KObjFace> mFaceList;
  // The corners of its faces.
  int64_t mCornerCount = 0;
  // The smoothing group of its first face, and whether another face has
  // another one.
  int32_t mFirstSmoothing = 0;
  bool mMixedSmoothing = false;
  bool mAllNormals = true;
  bool mSomeTextured = false;
  // What its faces refer to in the read's arrays: positions, texture
  // coordinates, normals (as read), corners (those of faces not kept may
  // count too).
  KObjRanges mRanges;
  // Faces of the group's statements that were not kept, by why, and the
  // corners left out of faces that were (reported once the file is read).
  long long mFacesWithoutPosition = 0;
  long long mFacesTooSmall = 0;
  long long mCornersOutside = 0;

  int GetFaceCount() const { return static_cast<int>(mFaceList.size()); }
  int64_t GetCornerCount() const { return mCornerCount; }
  // Frees the faces (once the group's mesh is built).
  void ReleaseFaces() { std::vector<KObjFace>().swap(mFaceList); }
};

// A material read from a library, cached by name.
struct KObjMaterial {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
  KFbxTexture* mMaps[kObjMapCount] = {};
};

// One read of an OBJ file into a scene.
class KFbxReaderObj::Parser {
 public:
  // Reads pText, the content of pView (may be null), whose pages are handed
  // back as the statements are read.
  Parser(KFbxReaderObj& pReader, KFbxScene& pScene, std::string_view pText, KFileView* pView);
  // Destroys the materials and textures read from the libraries that joined
  // no scene (named by "usemtl" but used by no face, or read before the
  // read failed): the manager keeps nothing of a read once its scene goes.
  ~Parser();
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  // The statement loop. False for a malformed statement, or for a text in
  // which no statement is one of OBJ's while some are not (another format's
  // file named .obj): error set, with one line that says so. The text is not
  // used afterwards.
  bool Parse();
  // The group nodes under the scene's root node or the reference node. The
  // meshes are built in the order the groups' last faces come in the file,
  // and what was read goes as soon as no mesh still to build needs it: each
  // group's faces, and the blocks of the read's arrays.
  bool BuildNodes(bool pReferenceNode);

 private:
  bool Handle(std::string_view pKeyword, std::string_view pText);
  bool Fail(std::string_view pKeyword, std::string_view pText);
  // The statements nearly every file is made of ("v", "vt", "vn" and "f"
  // with numbers of the common forms, one line each), read where they lie,
  // from the blank or tab after their keyword at pAt: the start of the next
  // line; null, nothing changed, for a statement of any other form, which
  // Handle reads from its trimmed and joined text (with the same result
  // for these). Kind: 0 "v", 1 "vt", 2 "vn".
  // pEnd: the end of the text.
  template <int Kind>
  const char* ReadVertexInPlace(const char* pAt, const char* pEnd);
  // A run of statements of one kind (as above, 3 "f") read where they lie,
  // from the first at pAt: where the run ends (at a statement of another
  // kind, or of its kind in another form), pLast the start of its last
  // statement read; null when the first is not read.
  template <int Kind>
  const char* ReadRunInPlace(const char* pAt, const char* pEnd, const char*& pLast);
  // Hands the text read up to pRead back to mView a megabyte at a time;
  // where the next hand-back is due (the end of the text when it never is).
  void HandBack(const char* pRead);
  const char* HandBackPoint() const {
    const size_t kStep = size_t(1) << 20;
    return mView && mText.size() - mKept > kStep ? mText.data() + mKept + kStep : mText.data() + mText.size();
  }
  const char* ReadFaceInPlace(const char* pAt, const char* pEnd);
  // A vertex statement's pCount numbers (pKind as above): false when there
  // are too few.
  bool AddVertex(int pKind, const double* pValues, int pCount);
  // The report lines of the faces and corners the groups did not keep.
  void ReportFacesNotKept();
  void ReadFace(std::string_view pText);
  // A face of pGroup starting at the next corner.
  KObjFaceCorners BeginFace(KObjGroup& pGroup) const;
  // Adds the corner of the indices pV, pVT, pVN as the file gives them
  // (from 1, or negative from the last read; 0 none) to pFace, or counts it
  // left out when its position names none read.
  void AddCorner(KObjFaceCorners& pFace, int pV, int pVT, int pVN);
  // Ends pFace: kept with its corners when it has three or more (pValid:
  // every token gave a position), else dropped and counted.
  void EndFace(const KObjFaceCorners& pFace, bool pValid);
  // v, vt, vn of one corner token (pieces between slashes, the second a
  // normal after "//"); false when the token gives no position.
  static bool ParseIndexTriplet(const char* pToken, const char* pEnd, int& pV, int& pVT,
                                int& pVN);
  static int ResolveIndex(int pIndex, size_t pCount);
  // The group of the current group name, made when it has no faces yet.
  KObjGroup& CurrentGroup() { return mGroup ? *mGroup : FindCurrentGroup(); }
  KObjGroup& FindCurrentGroup();

  // Free-form geometry.
  void SkipBlock();
  // A "surf" statement and its block as a NURB node under the root; the
  // current material and texture, when set, apply to the whole surface.
  void ReadSurface(std::string_view pText);

  // Materials.
  void OpenMaterialLibraries(std::string_view pText);
  // Opens the library pName (as given, else beside the OBJ file) unless it
  // is open already; false when it opens neither way.
  bool OpenMaterialLibrary(std::string_view pName);
  void UseMaterial(std::string_view pText);
  // Makes pMaterial and its textures those of the faces read from now on.
  void SetMaterial(const KObjMaterial& pMaterial);
  bool ReadMaterial(const std::string& pName, KObjMaterial& pResult);

  // Building.
  // Puts the faces of pGroup in the order of the mesh (by smoothing group,
  // then in file order) and their corners, in that order, into pCorners (a
  // run per face, mFirst its place there).
  void GatherCorners(KObjGroup& pGroup, KObjCorner* pCorners) const;
  // Gives the corners (pCorners, as GatherCorners made them) of the faces
  // without all their normals one (made normals are numbered kMadeNormal -
  // k for the k-th of mMadeNormals).
  void GenerateNormals(KObjGroup& pGroup, KObjCorner* pCorners);
  // The unit normal of the plane of the first three corners at pCorners
  // (all zero when they make no plane).
  KObjVector FaceNormal(const KObjCorner* pCorners) const;
  // Normal pIndex: one read, one made (kMadeNormal and below), or none (-1,
  // null).
  const KObjVector* NormalOf(int pIndex) const {
    if (pIndex >= 0) return &mNormals[static_cast<size_t>(pIndex)];
    if (pIndex <= kMadeNormal) return &mMadeNormals[static_cast<size_t>(kMadeNormal - pIndex)];
    return nullptr;
  }
  // Whether normals pA and pB (-1: none) have the same coordinates.
  bool SameNormal(int pA, int pB) const {
    const KObjVector* lA = NormalOf(pA);
    const KObjVector* lB = NormalOf(pB);
    if (!lA || !lB) return lA == lB;
    return lA->x == lB->x && lA->y == lB->y && lA->z == lB->z;
  }
  // Fills pMesh (made for pGroup, in no scene yet) from the group's faces;
  // false when the mesh cannot hold them.
  bool BuildGroupMesh(KObjGroup& pGroup, KFbxMesh& pMesh);
  // The maps of kObjMaps the polygons' material states have, each as a
  // texture element of its channel in layer 0, by polygon (pPolygonStates:
  // the state of each polygon in order; -1 for a polygon without the map).
  void AddOtherMaps(KFbxMesh& pMesh, const std::vector<int32_t>& pPolygonStates);
  KString UniqueName(const char* pName);

  // Position pIndex with its w (1 unless the file gave one) in pOut.
  void SetPosition(size_t pIndex, KgeTVector& pOut) const {
    const KObjVector& lPosition = mPositions[pIndex];
    pOut.x = lPosition.x;
    pOut.y = lPosition.y;
    pOut.z = lPosition.z;
    pOut.w = mPositionW.empty() ? 1.0 : mPositionW[pIndex];
  }
  // Normal pIndex (-1: none, all zero) with w 0 in pOut.
  void SetNormal(int pIndex, KgeTVector& pOut) const {
    const KObjVector* lNormal = NormalOf(pIndex);
    if (!lNormal) {
      pOut.x = pOut.y = pOut.z = pOut.w = 0.0;
      return;
    }
    pOut.x = lNormal->x;
    pOut.y = lNormal->y;
    pOut.z = lNormal->z;
    pOut.w = 0.0;
  }

  // The number of the first normal made for a mesh; the k-th is
  // kMadeNormal - k.
  static constexpr int kMadeNormal = -2;

  KFbxReaderObj& mReader;
  KZevUdeManager& mManager;
  KFbxScene& mScene;
  std::string_view mText;
  KObjStatementReader mStatements;
  KFileView* mView;
  // Where the text read is not yet handed back to mView.
  size_t mKept = 0;
  // The statements read that are OBJ's and those that are not.
  size_t mKnownStatements = 0;
  size_t mUnknownStatements = 0;
  // A comment was read: a file of comments alone is an OBJ file of nothing.
  bool mCommentSeen = false;
  // A keyword of statements not read: its count and the group its first
  // statement stood in (one warning line each at the end, not one a
  // statement).
  struct UnknownKeyword {
    std::string mKeyword;
    long long mCount = 0;
    std::string mFirstGroup;
  };
  // The keywords not read, in the order first met; mUnknownKinds indexes
  // them by keyword.
  std::vector<UnknownKeyword> mUnknownKeywords;
  std::unordered_map<std::string, size_t> mUnknownKinds;
  size_t mLastUnknown = 0;

  KObjBlockArray<KObjVector> mPositions;
  // The w of every position, made at the first position that gives one (1
  // for those before); empty while none does.
  std::vector<double> mPositionW;
  KObjBlockArray<KObjUV> mUVs;
  KObjBlockArray<KObjVector> mNormals;
  // The corners of every face of every group, in file order.
  KObjBlockArray<KObjCorner> mCorners;
  std::vector<KObjMaterialState> mMaterialStates{KObjMaterialState()};
  std::map<std::string, KObjGroup, KNoCaseLess> mGroups;

  std::string mGroupName = "default";
  KObjGroup* mGroup = nullptr;
  int mSmoothing = 0;
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
  int mMaterialState = 0;
  int mFreeFormType = 0;
  bool mRational = false;
  int mUDegree = 0;
  int mVDegree = 0;

  bool mMaterialsOn = false;
  // An "mtllib" statement was read (whether its libraries could be or not).
  bool mLibraryNamed = false;
  bool mTexturesSeen = false;
  // Whether a material read has a map besides the diffuse one.
  bool mOtherMapsSeen = false;
  // The material libraries read: which files, their bytes in all, their
  // text.
  std::vector<KCompanionFileId> mLibraryIds;
  size_t mLibraryBytes = 0;
  // The path of each library read, by the index of mLibraries: relative map
  // names resolve from its folder.
  std::vector<std::string> mLibraryPaths;
  std::vector<std::string> mLibraries;
  // Each material name of the libraries: the library that has it first and
  // where the statements after its "newmtl" start.
  std::unordered_map<std::string, std::pair<size_t, size_t>> mMaterialPlaces;
  // By the name as "usemtl" gives it (exact: names that differ in letter
  // case name different materials, as "newmtl" finds them).
  std::map<std::string, KObjMaterial> mMaterialCache;

  // Building one mesh: per position, the control point of the mesh that
  // last took it (-1: none; all -1 between meshes), or during normal
  // generation its slot; the normals made for the mesh.
  std::vector<int> mPointOfPosition;
  std::vector<KObjVector> mMadeNormals;
  // Scratch arrays of the mesh being built, kept from mesh to mesh (as
  // large as the largest mesh needs): its corners in the walk's order, its
  // points' triplets, their UV numbers and the point made before each for
  // its position, and each corner's point.
  std::vector<KObjCorner> mWalk, mPoints;
  std::vector<int> mPointUV, mEarlierPoint, mCornerPoint;
};

}  // namespace zevude_2006_11_1

#endif
