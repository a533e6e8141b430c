// Helpers of the converter's tests: running zevude-convert, a scratch folder
// per test, the scene the round trips start from, and its meshes read back.
#ifndef ZEVUDE_TESTS_CONVERT_CONVERTHELPERS_H
#define ZEVUDE_TESTS_CONVERT_CONVERTHELPERS_H

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace zevude_2006_11_1 {

class KFbxScene;
class KZevUdeManager;

namespace convert_test {

// What one run of the program gave.
struct RunResult {
  int mExitCode = -1;
  std::string mOut;
  std::string mErr;
};

// Runs zevude-convert's command line pArguments (both outputs kept). Unless
// one of the settings below asks for the program's own process, it runs in
// this process, through the function the program's main() calls
// (RunCommandLine), which spares a sanitized program's start for each
// command line; with one, it runs the program (RunConvertProgram).
RunResult RunConvert(const std::vector<std::string>& pArguments, bool pTerminal = false,
                     long pFileSizeLimit = -1, bool pNoAccessOverride = false);

// Runs the program zevude-convert with pArguments (standard input empty, both
// outputs kept), for what only its own process shows: its exit status and
// standard output, and the settings here. pTerminal gives its standard error
// a pseudo-terminal, whose output lands in mErr. A pFileSizeLimit of 0 or
// more is the most bytes the program may write to a file (RLIMIT_FSIZE; the
// signal a write past it raises keeps its default action, as for a user's
// run). pNoAccessOverride takes from the program what lets root write into
// any folder and replace any file, so that read-only folders and files stop
// it as they stop every other user.
RunResult RunConvertProgram(const std::vector<std::string>& pArguments, bool pTerminal = false,
                            long pFileSizeLimit = -1, bool pNoAccessOverride = false);

// Starts zevude-convert with pArguments (standard input and output empty,
// standard error into the file pErrors) and returns at once: its process
// id, or -1 when it cannot be started. The caller waits for it.
int StartConvert(const std::vector<std::string>& pArguments, const std::string& pErrors);

// The last line of pText (without its newline); empty when none.
std::string LastLine(const std::string& pText);

// One polygon: its corners' global positions, rounded to 1e-4.
using Corner = std::array<double, 3>;
using Polygon = std::vector<Corner>;

// The polygons of one mesh node.
struct MeshShape {
  std::string mName;
  std::vector<Polygon> mPolygons;
};

// Each mesh node of pScene (depth first) with its polygons.
std::vector<MeshShape> CollectMeshes(KFbxScene& pScene);

// Builds the scene the round trips start from: three mesh nodes, "Cube" (six
// quads), "Roof" (a square pyramid, moved by its node) and "Plate" (a
// pentagon and a triangle).
void BuildSourceScene(KZevUdeManager& pManager, KFbxScene& pScene);

// Gives pScene a mesh node "grid": pSide by pSide points in a plane (their
// heights varying), joined into quads.
void AddGrid(KZevUdeManager& pManager, KFbxScene& pScene, int pSide);

// Gives pScene a texture whose clip is the file pMedium (not read here).
void AddMedium(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pMedium);

// Reads pPath with the reader of its extension into pScene (pPassword, when
// not null, for a protected FBX file); false with the reason in pError.
bool ReadFile(KZevUdeManager& pManager, const std::string& pPath, KFbxScene& pScene,
              std::string& pError, const char* pPassword = nullptr);
// Writes pScene to pPath as FBX 6 binary; false when the export fails.
bool WriteFbx(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath);

// The whole content of pPath; empty when it cannot be read.
std::string FileText(const std::string& pPath);
void WriteText(const std::string& pPath, const std::string& pText);

// A fixture with its own scratch folder (removed afterwards) and a manager.
class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // pName inside the scratch folder.
  std::string PathOf(const std::string& pName) const { return mFolder + "/" + pName; }
  // Writes the source scene to pName (FBX 6 binary) and returns its path.
  std::string WriteSource(const std::string& pName = "source.fbx");

  std::string mFolder;
  KZevUdeManager* mManager = nullptr;
};

}  // namespace convert_test
}  // namespace zevude_2006_11_1

#endif
