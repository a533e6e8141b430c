/*
 * Runs the converter for the tests and makes and reads the scenes they compare. RunConvert calls
 * the command line inside the test process and collects its output in memory; a run that needs a
 * terminal, a file size limit or fewer rights goes to a child process instead, as these settings
 * hold for a whole process. StartConvert also starts a child, but does not wait for it. On the
 * scene side, BuildSourceScene and WriteSource make an input file, ReadFile loads a result, and
 * CollectMeshes reduces a scene to rounded polygons in global space, so that scenes from different
 * formats can be compared. The fixture gives each test a folder and a manager, and removes both
 * afterwards.
 */
#include "converthelpers.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/base/kgematrix.h"
#include "core/base/kgevector.h"
#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbximporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/options/kfbxstreamoptions.h"
#include "program.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/nodes/kfbxnodeattribute.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace convert_test {

namespace {

// Reads pFd to its end (a pseudo-terminal's master ends with EIO once the
// child closed its side).
std::string ReadAll(int pFd) {
  std::string lText;
  char lBuffer[4096];
  for (;;) {
    const ssize_t lCount = read(pFd, lBuffer, sizeof lBuffer);
    if (lCount > 0) {
      lText.append(lBuffer, static_cast<size_t>(lCount));
    } else if (lCount < 0 && errno == EINTR) {
      // A signal broke off the read before any data came; nothing is lost by trying again.
      continue;
    } else {
      // Reached at the end of the data and on any other error alike; what was read up to then is
      // returned.
      return lText;
    }
  }
}

// A stream into memory (open_memstream): what a run in this process prints.
struct MemoryStream {
  // open_memstream keeps the addresses of mBuffer and mSize and writes to them, so both are
  // declared before mStream. Declared after it, their initialisers would run after the open and
  // could overwrite what it had stored.
  MemoryStream() : mStream(open_memstream(&mBuffer, &mSize)) {}
  ~MemoryStream() {
    // Closed before the buffer is freed, because closing flushes and may still move the buffer.
    // The buffer itself is the caller's to free.
    if (mStream) std::fclose(mStream);
    std::free(mBuffer);
  }
  // A copy would close the stream and free the buffer a second time.
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;
  // What was written so far.
  std::string Text() {
    // The buffer and its size are only up to date after a flush or a close.
    std::fflush(mStream);
    return std::string(mBuffer, mSize);
  }

  char* mBuffer = nullptr;
  size_t mSize = 0;
  std::FILE* mStream;
};

// The part after the last dot, without the dot: "scene.dae" gives "dae", while "scene" and
// "scene." give an empty string.
std::string Extension(const std::string& pPath) {
  const size_t lDot = pPath.rfind('.');
  return lDot == std::string::npos ? std::string() : pPath.substr(lDot + 1);
}

// Rounds to four decimals, so that the small errors of transforms and text formats do not make
// equal meshes differ: 0.12345678 becomes 1234.5678, then 1235, then 0.1235. -0.00001 rounds to
// -0, which the last line turns into 0.
double Rounded(double pValue) {
  const double lValue = std::round(pValue * 1e4) / 1e4;
  return lValue == 0.0 ? 0.0 : lValue;  // no -0
}

// Adds the node's mesh, then those of its children, depth first. The points are taken through the
// global matrix, so a file that keeps a transform on the node and one that has it worked into the
// points give the same shapes.
void CollectNode(KFbxNode& pNode, std::vector<MeshShape>& pMeshes) {
  KFbxNodeAttribute* lAttribute = pNode.GetNodeAttribute();
  if (lAttribute && lAttribute->GetAttributeType() == KFbxNodeAttribute::eMESH && pNode.GetMesh()) {
    KFbxMesh& lMesh = *pNode.GetMesh();
    const KgeMatrix lGlobal = pNode.GetGlobalMatrix();
    MeshShape lShape;
    lShape.mName = pNode.GetName();
    const KgeTVector* lPoints = lMesh.GetControlPoints();
    const int lPointCount = lMesh.GetControlPointsCount();
    for (int p = 0; p < lMesh.GetPolygonCount(); ++p) {
      Polygon lPolygon;
      for (int c = 0; c < lMesh.GetPolygonSize(p); ++c) {
        const int lIndex = lMesh.GetPolygonVertex(p, c);
        // A bad index fails the test but does not end the walk: the corner is left out, and the
        // polygon is kept with the others.
        if (lIndex < 0 || lIndex >= lPointCount) {
          ADD_FAILURE() << lShape.mName << ": corner outside the control points";
          continue;
        }
        KgeTVector lPoint = lPoints[lIndex];
        // 1 is the fourth coordinate of a point in homogeneous form; what the file left there must
        // not affect the result.
        lPoint[3] = 1.0;
        const KgeTVector lGlobalPoint = lGlobal.MultT(lPoint);
        lPolygon.push_back({Rounded(lGlobalPoint[0]), Rounded(lGlobalPoint[1]),
                            Rounded(lGlobalPoint[2])});
      }
      lShape.mPolygons.push_back(lPolygon);
    }
    pMeshes.push_back(lShape);
  }
  for (int i = 0; i < pNode.GetChildCount(); ++i) CollectNode(*pNode.GetChild(i), pMeshes);
}

// A mesh node pName with pPoints, and pPolygons of indices into them.
KFbxNode* AddMesh(KZevUdeManager& pManager, KFbxScene& pScene, const char* pName,
                  const std::vector<Corner>& pPoints,
                  const std::vector<std::vector<int>>& pPolygons) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, pName);
  // The points are allocated first, as SetControlPointAt below fills them by index.
  lMesh->InitControlPoints(static_cast<int>(pPoints.size()));
  for (size_t i = 0; i < pPoints.size(); ++i) {
    lMesh->SetControlPointAt(KgeTVector(pPoints[i][0], pPoints[i][1], pPoints[i][2], 1.0),
                             KgeTVector(), static_cast<int>(i));
  }
  for (const std::vector<int>& lPolygon : pPolygons) {
    lMesh->BeginPolygon();
    for (int lIndex : lPolygon) lMesh->AddPolygon(lIndex);
  }
  KFbxNode* lNode = KFbxNode::Create(&pManager, pName);
  lNode->SetNodeAttribute(lMesh);
  pScene.GetRootNode()->AddChild(lNode);
  return lNode;
}

}  // namespace

// Chooses between the two ways of running. Any negative pFileSizeLimit means no limit, while 0 is
// a real one and leads to the child process.
RunResult RunConvert(const std::vector<std::string>& pArguments, bool pTerminal,
                     long pFileSizeLimit, bool pNoAccessOverride) {
  if (pTerminal || pFileSizeLimit >= 0 || pNoAccessOverride) {
    return RunConvertProgram(pArguments, pTerminal, pFileSizeLimit, pNoAccessOverride);
  }
  RunResult lResult;
  std::vector<const char*> lArguments = {"zevude-convert"};
  // The pointers lead into pArguments, which outlives the call, so no copies are needed.
  for (const std::string& lArgument : pArguments) lArguments.push_back(lArgument.c_str());
  MemoryStream lOut;
  MemoryStream lErr;
  if (!lOut.mStream || !lErr.mStream) {
    ADD_FAILURE() << "cannot set up the program's outputs";
    return lResult;
  }
  lResult.mExitCode = convert::RunCommandLine(static_cast<int>(lArguments.size()),
                                              lArguments.data(), lOut.mStream, lErr.mStream, false);
  lResult.mOut = lOut.Text();
  lResult.mErr = lErr.Text();
  return lResult;
}

// Runs the real program and waits for it. Its output goes to temporary files rather than pipes, so
// the child cannot block on a full pipe while the parent waits. With pTerminal the error output
// goes to a pseudo-terminal instead.
RunResult RunConvertProgram(const std::vector<std::string>& pArguments, bool pTerminal,
                            long pFileSizeLimit, bool pNoAccessOverride) {
  RunResult lResult;
  char lOutName[] = "/tmp/convert_out_XXXXXX";
  char lErrName[] = "/tmp/convert_err_XXXXXX";
  const int lOut = mkstemp(lOutName);
  const int lErr = mkstemp(lErrName);
  int lMaster = -1;
  int lSlave = -1;
  if (lOut < 0 || lErr < 0 || (pTerminal && openpty(&lMaster, &lSlave, nullptr, nullptr, nullptr) != 0)) {
    ADD_FAILURE() << "cannot set up the program's outputs";
    return lResult;
  }
  std::vector<char*> lArguments;
  std::string lProgram = ZEVUDE_CONVERT_PROGRAM;
  lArguments.push_back(&lProgram[0]);
  // execv wants writable strings, hence the copies. They are all made before the fork and are not
  // added to once their addresses are taken.
  std::vector<std::string> lCopies(pArguments);
  for (std::string& lArgument : lCopies) lArguments.push_back(&lArgument[0]);
  lArguments.push_back(nullptr);

  const pid_t lChild = fork();
  if (lChild == 0) {
    const int lNull = open("/dev/null", O_RDONLY);
    dup2(lNull, STDIN_FILENO);
    dup2(lOut, STDOUT_FILENO);
    dup2(pTerminal ? lSlave : lErr, STDERR_FILENO);
    if (pFileSizeLimit >= 0) {
      // An ignored signal stays ignored through execv, so the default is set again: the program
      // then starts as it would from a plain shell, whatever the test process had set.
      signal(SIGXFSZ, SIG_DFL);
      // The soft and the hard limit are equal, so the program cannot simply raise its own. The
      // limit holds for each regular file it writes, its redirected output included.
      struct rlimit lLimit = {static_cast<rlim_t>(pFileSizeLimit),
                              static_cast<rlim_t>(pFileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &lLimit);
    }
    if (pNoAccessOverride) {
      // Out of the bounding set, the rights are gone from the program too.
      for (const int lCapability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        // These capabilities let root pass over file permissions. With them dropped, a test run as
        // root also meets an unreadable or unwritable file as an ordinary user would.
        prctl(PR_CAPBSET_DROP, lCapability, 0, 0, 0);
      }
    }
    execv(lArguments[0], lArguments.data());
    // Reached only when execv failed. _exit skips the exit handlers and buffered output copied
    // from the test process, which would otherwise run and appear twice; 127 is the shell's code
    // for a command not found.
    _exit(127);
  }
  if (pTerminal) {
    // The parent's own copy of the slave side must go first; while it is open, reading the master
    // would never come to an end.
    close(lSlave);
    // Read before waiting: a child that fills the terminal's buffer would block, and waitpid would
    // then never return.
    lResult.mErr = ReadAll(lMaster);
    close(lMaster);
  }
  int lStatus = 0;
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  // A child ended by a signal has no exit code and gives -1.
  lResult.mExitCode = WIFEXITED(lStatus) ? WEXITSTATUS(lStatus) : -1;
  close(lOut);
  close(lErr);
  lResult.mOut = FileText(lOutName);
  if (!pTerminal) lResult.mErr = FileText(lErrName);
  unlink(lOutName);
  unlink(lErrName);
  return lResult;
}

// Returns the child's process id at once, or -1 when the fork failed. The caller has to wait for
// the child. The error file is opened by the child, so it may not exist yet when this returns.
int StartConvert(const std::vector<std::string>& pArguments, const std::string& pErrors) {
  std::vector<std::string> lCopies;
  lCopies.push_back(ZEVUDE_CONVERT_PROGRAM);
  lCopies.insert(lCopies.end(), pArguments.begin(), pArguments.end());
  std::vector<char*> lArguments;
  // Addresses are taken only after lCopies is complete, as a growing vector would move its
  // strings.
  for (std::string& lArgument : lCopies) lArguments.push_back(&lArgument[0]);
  lArguments.push_back(nullptr);
  const pid_t lChild = fork();
  if (lChild == 0) {
    // Opened for both directions, because one descriptor serves as input and output.
    const int lNull = open("/dev/null", O_RDWR);
    const int lErrors = open(pErrors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(lNull, STDIN_FILENO);
    dup2(lNull, STDOUT_FILENO);
    dup2(lErrors, STDERR_FILENO);
    execv(lArguments[0], lArguments.data());
    _exit(127);
  }
  return lChild;
}

// Newlines at the end do not count as lines: "a\nb\n\n" gives "b", and a text of newlines only
// gives an empty string.
std::string LastLine(const std::string& pText) {
  std::string lText = pText;
  while (!lText.empty() && lText.back() == '\n') lText.pop_back();
  const size_t lStart = lText.rfind('\n');
  return lStart == std::string::npos ? lText : lText.substr(lStart + 1);
}

std::vector<MeshShape> CollectMeshes(KFbxScene& pScene) {
  std::vector<MeshShape> lMeshes;
  if (pScene.GetRootNode()) CollectNode(*pScene.GetRootNode(), lMeshes);
  return lMeshes;
}

// Three meshes with different demands: a cube of six quads away from the origin, a roof of one
// quad and four triangles under a moved node, and a flat plate with a pentagon and a triangle.
void BuildSourceScene(KZevUdeManager& pManager, KFbxScene& pScene) {
  AddMesh(pManager, pScene, "Cube",
          {{3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}, {3, 0, 1}, {4, 0, 1}, {4, 1, 1}, {3, 1, 1}},
          {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
  KFbxNode* lRoof = AddMesh(pManager, pScene, "Roof",
                            {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}, {0, 1.5, 0}},
                            {{0, 1, 2, 3}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 0}});
  // The only node here with a transform: the roof's top at (0, 1.5, 0) has to show up at (1, 3.5,
  // 3) in global space, which fails if a format drops the translation.
  lRoof->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 1.0));
  AddMesh(pManager, pScene, "Plate",
          {{0, 0, -5}, {2, 0, -5}, {2.5, 0.75, -5}, {1, 1.25, -5}, {-0.5, 0.75, -5}, {1, -1, -5}},
          {{0, 1, 2, 3, 4}, {0, 5, 1}});
}

// A mesh of a size the caller picks: pSide squared points and (pSide - 1) squared quads, so 3
// gives 9 points and 4 quads. The square has to fit an int, which allows up to 46340.
void AddGrid(KZevUdeManager& pManager, KFbxScene& pScene, int pSide) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "grid");
  lMesh->InitControlPoints(pSide * pSide);
  for (int i = 0; i < pSide * pSide; ++i) {
    // Column, row and a height that repeats every five points: with pSide 3, point 7 lies at (1,
    // 2, 0.5).
    lMesh->SetControlPointAt(KgeTVector(i % pSide, i / pSide, 0.25 * (i % 5), 1.0), KgeTVector(),
                             i);
  }
  for (int y = 0; y + 1 < pSide; ++y) {
    for (int x = 0; x + 1 < pSide; ++x) {
      lMesh->BeginPolygon();
      // The corners go round the cell: with pSide 3 the first one is 0, 1, 4, 3. Row by row order
      // would make the quad cross itself.
      for (int lCorner : {y * pSide + x, y * pSide + x + 1, (y + 1) * pSide + x + 1,
                          (y + 1) * pSide + x}) {
        lMesh->AddPolygon(lCorner);
      }
    }
  }
  KFbxNode* lNode = KFbxNode::Create(&pManager, "grid");
  lNode->SetNodeAttribute(lMesh);
  pScene.GetRootNode()->AddChild(lNode);
}

// The file name is set on the video alone, and the texture refers to it by connection. Both are
// also connected to the scene, which ties them to it without any mesh or material using them.
void AddMedium(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pMedium) {
  KFbxVideo* lVideo = KFbxVideo::Create(&pManager, "brick");
  KFbxTexture* lTexture = KFbxTexture::Create(&pManager, "bricktex");
  lVideo->SetFileName(pMedium.c_str());
  lTexture->ConnectSrcObject(lVideo);
  pScene.ConnectSrcObject(lVideo);
  pScene.ConnectSrcObject(lTexture);
}

// Picks the reader by the path's extension and returns whether the import worked. pError receives
// the importer's last error text after a success too, so callers should go by the result.
bool ReadFile(KZevUdeManager& pManager, const std::string& pPath, KFbxScene& pScene,
              std::string& pError, const char* pPassword) {
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  const int lFormat = lRegistry ? lRegistry->FindReaderByExtension(Extension(pPath).c_str()) : -1;
  if (lFormat < 0) {
    pError = "no reader";
    return false;
  }
  KFbxImporter* lImporter = KFbxImporter::Create(&pManager, "");
  lImporter->SetFileFormat(lFormat);
  bool lRead = lImporter->Initialize(pPath.c_str());
  // The options are asked for only once Initialize has succeeded; getting none counts as a failed
  // read.
  KFbxStreamOptions* lOptions = lRead ? lImporter->GetImportOptions(false) : nullptr;
  lRead = lRead && lOptions;
  if (lRead && pPassword) {
    const KString lPassword(pPassword);
    // The value is passed as a bare address with a type tag, so the tag has to match the KString
    // behind it.
    lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
  }
  if (lRead) lRead = lImporter->Import(pScene, lOptions);
  // Fetched before the importer that holds the error is destroyed.
  pError = lImporter->GetLastErrorString();
  if (lOptions) lOptions->Destroy();
  lImporter->Destroy();
  return lRead;
}

// Sets no file format, so the exporter's own default decides what is written.
bool WriteFbx(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pPath) {
  KFbxExporter* lExporter = KFbxExporter::Create(&pManager, "");
  const bool lWritten = lExporter->Initialize(pPath.c_str()) && lExporter->Export(pScene);
  lExporter->Destroy();
  return lWritten;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string FileText(const std::string& pPath) {
  std::ifstream lStream(pPath, std::ios::binary);
  std::stringstream lText;
  lText << lStream.rdbuf();
  return lText.str();
}

void WriteText(const std::string& pPath, const std::string& pText) {
  std::ofstream lStream(pPath, std::ios::binary);
  lStream << pText;
}

void ConvertTest::SetUp() {
  std::string lTemplate = ::testing::TempDir() + "convert_test_XXXXXX";
  ASSERT_NE(mkdtemp(&lTemplate[0]), nullptr);
  // Set only once mkdtemp has made the folder and filled in the X's, so TearDown cannot remove a
  // folder that this test did not make.
  mFolder = lTemplate;
  mManager = CreateKZevUdeManager();
  ASSERT_NE(mManager, nullptr);
}

// Also runs after a SetUp that stopped half way, hence the checks. The error code keeps a failed
// removal from throwing.
void ConvertTest::TearDown() {
  if (mManager) mManager->Destroy();
  std::error_code lIgnored;
  if (!mFolder.empty()) std::filesystem::remove_all(mFolder, lIgnored);
}

std::string ConvertTest::WriteSource(const std::string& pName) {
  KFbxScene* lScene = KFbxScene::Create(mManager, "source");
  BuildSourceScene(*mManager, *lScene);
  const std::string lPath = PathOf(pName);
  // EXPECT rather than ASSERT: the scene is still destroyed after a failure, and ASSERT cannot be
  // used in a function that returns a value.
  EXPECT_TRUE(WriteFbx(*mManager, *lScene, lPath));
  lScene->Destroy();
  return lPath;
}

}  // namespace convert_test
}  // namespace zevude_2006_11_1
