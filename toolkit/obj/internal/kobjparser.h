#ifndef ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H
#define ZEVUDE_OBJ_INTERNAL_KOBJPARSER_H

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/kgevector.h"
#include "io/ktextscan.h"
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

 private:
  // The physical line at the cursor without its line end, which is passed.
  std::string_view NextLine();

  std::string_view mText;
  bool mContinuations;
  size_t mPosition = 0;
  std::string mJoined;
};

// One face: its corners (a run of the parser's corner arrays), the
// smoothing group, material and texture current when it was read.
struct KObjFace {
  int mFirst = 0;
  int mCount = 0;
  int mSmoothing = 0;
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
  bool mAllNormals = true;
};

// One group: its faces by smoothing group (ordered as unsigned numbers, so
// 0 first and negative numbers last), in file order.
struct KObjGroup {
  std::string mName;
  std::map<uint32_t, std::vector<int>> mFaces;
  bool mAllNormals = true;
  bool mAllTextured = true;
  bool mSomeTextured = false;
  int mFaceCount = 0;
};

// A material read from a library, cached by name.
struct KObjMaterial {
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
};

// One read of an OBJ file into a scene.
class KFbxReaderObj::Parser {
 public:
  Parser(KFbxReaderObj& pReader, KFbxScene& pScene, std::string_view pText);

  // The statement loop, then the group nodes under the scene's root node or
  // the reference node. False for a malformed statement (error set).
  bool Read(bool pReferenceNode);

 private:
  bool Handle(std::string_view pKeyword, std::string_view pText);
  bool Fail(std::string_view pKeyword, std::string_view pText);
  void ReadFace(std::string_view pText);
  // v, vt, vn of one corner token; false when the token gives no position.
  static bool ParseIndexTriplet(std::string_view pToken, int& pV, int& pVT, int& pVN);
  static int ResolveIndex(int pIndex, size_t pCount);
  KObjGroup& CurrentGroup();

  // Free-form geometry.
  void SkipBlock();
  void ReadSurface(std::string_view pText);

  // Materials.
  void OpenMaterialLibraries(std::string_view pText);
  void UseMaterial(std::string_view pText);
  bool ReadMaterial(const std::string& pName, KObjMaterial& pResult);

  // Building.
  void GenerateNormals(KObjGroup& pGroup);
  KgeTVector FaceNormal(const KObjFace& pFace) const;
  KFbxMesh* BuildGroupMesh(KObjGroup& pGroup);
  bool BuildNodes(bool pReferenceNode);
  KString UniqueName(const char* pName);

  KFbxReaderObj& mReader;
  KZevUdeManager& mManager;
  KFbxScene& mScene;
  KObjStatementReader mStatements;

  std::vector<KgeTVector> mPositions;
  std::vector<KgeVector2> mUVs;
  std::vector<KgeTVector> mNormals;
  std::vector<int> mCornerV, mCornerVT, mCornerVN;
  std::vector<KObjFace> mFaces;
  std::map<std::string, KObjGroup, KNoCaseLess> mGroups;

  std::string mGroupName = "default";
  KObjGroup* mGroup = nullptr;
  int mSmoothing = 0;
  KFbxSurfaceMaterial* mMaterial = nullptr;
  KFbxTexture* mTexture = nullptr;
  int mFreeFormType = 0;
  bool mRational = false;
  int mUDegree = 0;
  int mVDegree = 0;

  bool mMaterialsOn = false;
  bool mTexturesSeen = false;
  std::vector<std::string> mLibraryPaths;
  std::vector<std::string> mLibraries;
  std::map<std::string, KObjMaterial, KNoCaseLess> mMaterialCache;
};

}  // namespace zevude_2006_11_1

#endif
