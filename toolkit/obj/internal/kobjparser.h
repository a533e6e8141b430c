#ifndef ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H
#define ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/base/kgevector.h"
#include "io/files/kfileview.h"
#include "io/files/ktextscan.h"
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

 private:
  // The physical line at the cursor without its line end, which is passed.
  std::string_view NextLine();

  std::string_view mText;
  bool mContinuations;
  size_t mPosition = 0;
  std::string mJoined;
};

// A position or normal as read: its three coordinates.
struct KObjVector {
  double x, y, z;
};

// One corner of a face: its position, texture coordinate and normal
// numbers (-1 for none), as the file gives them.
struct KObjCorner {
  int32_t v, vt, vn;
};

// One face: its corners (a run of its group's corners), the smoothing
// group, and the material state (material and texture) current when it was
// read.
struct KObjFace {
  int32_t mFirst = 0;
  int32_t mCount = 0;
  int32_t mSmoothing = 0;
  int32_t mMaterialState = 0;
  bool mAllNormals = true;
};

// A material and texture pair faces refer to by number.
struct KObjMaterialState {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
};

// One group: its faces and their corners in file order, and the faces by
// smoothing group (ordered as unsigned numbers, so 0 first and negative
// numbers last), in file order.
struct KObjGroup {
  std::string mName;
  std::vector<KObjCorner> mCorners;
  std::vector<KObjFace> mFaceList;
  // Numbers of faces in mFaceList by smoothing group.
  std::map<uint32_t, std::vector<int>> mFaces;
  // The face list of the smoothing group the last face went to.
  std::vector<int>* mLastFaces = nullptr;
  uint32_t mLastSmoothing = 0;
  bool mAllNormals = true;
  bool mAllTextured = true;
  bool mSomeTextured = false;

  int GetFaceCount() const { return static_cast<int>(mFaceList.size()); }
  int GetCornerCount() const { return static_cast<int>(mCorners.size()); }
  // Frees the faces and corners (once the group's mesh is built).
  void ReleaseFaces() {
    std::vector<KObjCorner>().swap(mCorners);
    std::vector<KObjFace>().swap(mFaceList);
    mFaces.clear();
    mLastFaces = nullptr;
  }
};

// A material read from a library, cached by name.
struct KObjMaterial {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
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

  // The statement loop. False for a malformed statement (error set). The
  // text is not used afterwards.
  bool Parse();
  // The group nodes under the scene's root node or the reference node; each
  // group's faces are freed once its mesh stands.
  bool BuildNodes(bool pReferenceNode);

 private:
  bool Handle(std::string_view pKeyword, std::string_view pText);
  bool Fail(std::string_view pKeyword, std::string_view pText);
  void ReadFace(std::string_view pText);
  // v, vt, vn of one corner token (pieces between slashes, the second a
  // normal after "//"); false when the token gives no position.
  static bool ParseIndexTriplet(const char* pToken, const char* pEnd, int& pV, int& pVT,
                                int& pVN);
  static int ResolveIndex(int pIndex, size_t pCount);
  KObjGroup& CurrentGroup();

  // Free-form geometry.
  void SkipBlock();
  void ReadSurface(std::string_view pText);

  // Materials.
  void OpenMaterialLibraries(std::string_view pText);
  void UseMaterial(std::string_view pText);
  // Makes pMaterial and pTexture those of the faces read from now on.
  void SetMaterial(KFbxSurfaceMaterial* pMaterial, KFbxTexture* pTexture);
  bool ReadMaterial(const std::string& pName, KObjMaterial& pResult);

  // Building.
  void GenerateNormals(KObjGroup& pGroup);
  KgeTVector FaceNormal(const KObjGroup& pGroup, const KObjFace& pFace) const;
  // Position pIndex with its w (1 unless the file gave one); normal pIndex
  // with w 0.
  KgeTVector Position(size_t pIndex) const {
    const KObjVector& lPosition = mPositions[pIndex];
    return KgeTVector(lPosition.x, lPosition.y, lPosition.z,
                      mPositionW.empty() ? 1.0 : mPositionW[pIndex]);
  }
  void AddNormal(const KgeTVector& pNormal) {
    mNormals.push_back(KObjVector{pNormal[0], pNormal[1], pNormal[2]});
  }
  KgeTVector Normal(size_t pIndex) const {
    const KObjVector& lNormal = mNormals[pIndex];
    return KgeTVector(lNormal.x, lNormal.y, lNormal.z, 0.0);
  }
  // Whether normals pA and pB (-1: none) have the same coordinates.
  bool SameNormal(int pA, int pB) const {
    if (pA < 0 || pB < 0) return pA == pB;
    const KObjVector& lA = mNormals[static_cast<size_t>(pA)];
    const KObjVector& lB = mNormals[static_cast<size_t>(pB)];
    return lA.x == lB.x && lA.y == lB.y && lA.z == lB.z;
  }
  KFbxMesh* BuildGroupMesh(KObjGroup& pGroup);
  KString UniqueName(const char* pName);

  KFbxReaderObj& mReader;
  KZevUdeManager& mManager;
  KFbxScene& mScene;
  KObjStatementReader mStatements;
  KFileView* mView;
  // Where the text read is not yet handed back to mView.
  size_t mKept = 0;

  std::vector<KObjVector> mPositions;
  // The w of every position, made at the first position that gives one (1
  // for those before); empty while none does.
  std::vector<double> mPositionW;
  std::vector<KgeVector2> mUVs;
  std::vector<KObjVector> mNormals;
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
  bool mTexturesSeen = false;
  std::vector<std::string> mLibraryPaths;
  std::vector<std::string> mLibraries;
  // Each material name of the libraries: the library that has it first and
  // where the statements after its "newmtl" start.
  std::unordered_map<std::string, std::pair<size_t, size_t>> mMaterialPlaces;
  std::map<std::string, KObjMaterial, KNoCaseLess> mMaterialCache;

  // Normal generation over smoothing groups: per position, the pass that
  // last met it and its slot in that pass (made once, for all groups).
  std::vector<uint32_t> mPassOfPosition;
  std::vector<int> mSlotOfPosition;
  uint32_t mPass = 0;
};

}  // namespace zevude_2006_11_1

#endif
