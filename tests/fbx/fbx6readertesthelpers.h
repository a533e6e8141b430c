#ifndef ZEVUDE_TESTS_FBX_FBX6READERTESTHELPERS_H
#define ZEVUDE_TESTS_FBX_FBX6READERTESTHELPERS_H

#include <functional>
#include <string>
#include <vector>

#include "fbxtesthelpers.h"
#include "projecttesthelpers.h"

namespace zevude_2006_11_1 {

class KFbxImporter;
class KFbxMesh;
class KFbxNode;
class KFbxScene;
class KZevUdeManager;

namespace testing_fbx {

// Writes pTree as the main section of a new FBX file of pVersion (binary or
// ASCII) at pPath, with pPassword stored when given (binary files).
void WriteFbxFile(const std::string& pPath, bool pBinary, const std::vector<TField>& pTree,
                  int pVersion = 6100, const char* pPassword = nullptr);

// The smallest scene: a model "Tri" whose mesh holds three control points
// and the polygon 0, 1, 2, connected to the root. pExtraMesh fields go into
// the model's block after the polygon.
std::vector<TField> TriangleScene(const std::vector<TField>& pExtraMesh = {},
                                  const std::vector<TField>& pExtraObjects = {},
                                  const std::vector<TField>& pExtraConnections = {},
                                  const std::vector<std::string>& pExtraTypes = {});

// The corrupt-file sweep: pImport gets every prefix of pWhole through its
// first 64 bytes, then about pSpread prefixes spread over the rest, then
// pRounds copies of pWhole with three bytes set from a generator seeded with
// pSeed. Stops at the first fatal failure.
void SweepPrefixesAndFlips(const FileBytes& pWhole, size_t pSpread, unsigned pSeed, int pRounds,
                           const std::function<void(const FileBytes&)>& pImport);

// A manager, a scene and a folder per test; Import reads a file through the
// importer.
class Fbx6ReaderTest : public ProjectFolderTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Imports pPath into mScene; false when Initialize or Import fails (the
  // importer's error goes to mErrorId / mErrorText).
  bool Import(const std::string& pPath, const char* pPassword = nullptr);
  // Checks that importing pPath fails as a corrupt file (error 0) with a
  // message that names the model "Model::Tri" and pField.
  void ExpectCorruptTri(const std::string& pPath, const char* pField);
  // The root's child pName (null when none) and its mesh.
  KFbxNode* Child(const char* pName) const;
  KFbxMesh* MeshOf(const char* pName) const;

  KZevUdeManager* mManager = nullptr;
  KFbxScene* mScene = nullptr;
  int mErrorId = -1;
  std::string mErrorText;
  // The importer's message (GetMessage) of the last Import.
  std::string mMessage;
};

}  // namespace testing_fbx
}  // namespace zevude_2006_11_1

#endif
