// Helpers shared by the tests of the import and export framework.
#ifndef ZEVUDE_TESTS_IO_IO_TEST_UTIL_H
#define ZEVUDE_TESTS_IO_IO_TEST_UTIL_H

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/model/kzevudemanager.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"

namespace zevude_2006_11_1 {
namespace test {

// One SDK manager per test; the manager's start-up runs every subsystem's
// registration, so the framework's classes and the format registry exist.
class IOTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
  }

  KZevUdeManager* mManager = nullptr;
};

// An IOTest with an empty folder of its own for its files, removed at
// tear-down: named after pPrefix, the process and the test, so that tests
// run at the same time never share one.
class FolderTest : public IOTest {
 protected:
  explicit FolderTest(const char* pPrefix) : mPrefix(pPrefix) {}
  void SetUp() override {
    IOTest::SetUp();
    mFolder = std::filesystem::temp_directory_path() /
              (mPrefix + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(mFolder);
    std::filesystem::create_directories(mFolder);
  }
  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    IOTest::TearDown();
  }

  std::string PathOf(const std::string& pName) const { return (mFolder / pName).string(); }

  std::filesystem::path mFolder;

 private:
  std::string mPrefix;
};

// Takes from this process what lets root write into any folder and open or
// replace any file, so that read-only folders and files stop it as they stop
// every other user; nothing for a user without those rights. For a child
// process only: the test process keeps its rights.
inline void DropAccessOverride() {
  __user_cap_header_struct lHeader = {_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct lData[_LINUX_CAPABILITY_U32S_3] = {};
  if (syscall(SYS_capget, &lHeader, lData) != 0) return;
  for (const int lCapability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    lData[lCapability / 32].effective &= ~(1u << (lCapability % 32));
  }
  syscall(SYS_capset, &lHeader, lData);
}

// Gives pScene a node "quad" whose mesh is one quad with a material
// "paint", which every format writes (OBJ with its library).
inline void AddMaterialQuad(KZevUdeManager& pManager, KFbxScene& pScene) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "quad");
  lMesh->InitControlPoints(4);
  for (int i = 0; i < 4; ++i) {
    lMesh->SetControlPointAt(KgeTVector(i & 1, i >> 1, 0.0, 1.0), KgeTVector(), i);
  }
  lMesh->InitMaterialIndices(KFbxLayerElement::eBY_POLYGON);
  lMesh->AddMaterial(KFbxSurfaceLambert::Create(&pManager, "paint"));
  lMesh->BeginPolygon(0);
  for (int lCorner : {0, 1, 3, 2}) lMesh->AddPolygon(lCorner);
  KFbxNode* lNode = KFbxNode::Create(&pManager, "quad");
  lNode->SetNodeAttribute(lMesh);
  pScene.GetRootNode()->AddChild(lNode);
}

// The whole content of the file pPath; empty when it cannot be read.
inline std::string FileBytes(const std::string& pPath) {
  std::ifstream lStream(pPath, std::ios::binary);
  std::stringstream lText;
  lText << lStream.rdbuf();
  return lText.str();
}

// Makes the file pPath hold pBytes.
inline void WriteBytes(const std::string& pPath, const std::string& pBytes) {
  std::ofstream lStream(pPath, std::ios::binary);
  lStream << pBytes;
}

// Runs pWork in a child process; pText receives the text it gave. False
// when the child cannot be made or does not end normally.
inline bool TextFromChild(const std::function<std::string()>& pWork, std::string& pText) {
  pText.clear();
  int lPipe[2];
  if (pipe(lPipe) != 0) return false;
  const pid_t lChild = fork();
  if (lChild < 0) {
    close(lPipe[0]);
    close(lPipe[1]);
    return false;
  }
  if (lChild == 0) {
    close(lPipe[0]);
    const std::string lText = pWork();
    const ssize_t lWritten = write(lPipe[1], lText.data(), lText.size());
    _exit(lWritten == static_cast<ssize_t>(lText.size()) ? 0 : 1);
  }
  close(lPipe[1]);
  char lBuffer[256];
  for (ssize_t lRead; (lRead = read(lPipe[0], lBuffer, sizeof(lBuffer))) != 0;) {
    if (lRead < 0) {
      if (errno == EINTR) continue;
      break;
    }
    pText.append(lBuffer, static_cast<size_t>(lRead));
  }
  close(lPipe[0]);
  int lStatus = 0;
  while (waitpid(lChild, &lStatus, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(lStatus) && WEXITSTATUS(lStatus) == 0;
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
