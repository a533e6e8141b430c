// Helpers shared by the tests of the import and export framework.
#ifndef ZEVUDE_TESTS_IO_IO_TEST_UTIL_H
#define ZEVUDE_TESTS_IO_IO_TEST_UTIL_H

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "core/model/kzevudemanager.h"
#include "io/files/kfilecalls.h"
#include "geometry/mesh/kfbxmesh.h"
#include "scene/document/kfbxscene.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"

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

// -1 with errno pError, as a failing system call.
inline int Fail(int pError) {
  errno = pError;
  return -1;
}

// The system's calls of staged writes, each replaced by the test's function
// where it set one: the system's refusals, and another program acting at
// the commit's start (mBeginCommit).
class FaultyCalls : public KFileCalls {
 public:
  std::function<int(const char*, const char*, unsigned)> mRename;
  std::function<int(const char*, const char*)> mLink;
  std::function<int(int, std::uint32_t, std::uint32_t)> mChangeOwner;
  std::function<int(int, const char*, const void*, size_t)> mSetAttribute;
  std::function<long(int, const void*, size_t, std::uint64_t)> mWriteAt;
  std::function<int(int, std::uint64_t)> mReserve;
  std::function<int(int)> mSync;
  std::function<int(const char*, std::uint32_t)> mCreateExclusive;
  std::function<int(const char*)> mRemove;
  std::function<int(const char*)> mRemoveFolder;
  std::function<void()> mBeginCommit;

  int CreateExclusive(const char* pPath, std::uint32_t pMode) override {
    return mCreateExclusive ? mCreateExclusive(pPath, pMode)
                            : KFileCalls::CreateExclusive(pPath, pMode);
  }
  long WriteAt(int pFile, const void* pData, size_t pSize, std::uint64_t pOffset) override {
    return mWriteAt ? mWriteAt(pFile, pData, pSize, pOffset)
                    : KFileCalls::WriteAt(pFile, pData, pSize, pOffset);
  }
  int Reserve(int pFile, std::uint64_t pSize) override {
    return mReserve ? mReserve(pFile, pSize) : KFileCalls::Reserve(pFile, pSize);
  }
  int Sync(int pFile) override { return mSync ? mSync(pFile) : KFileCalls::Sync(pFile); }
  int Rename(const char* pFrom, const char* pTo, unsigned pFlags) override {
    return mRename ? mRename(pFrom, pTo, pFlags) : KFileCalls::Rename(pFrom, pTo, pFlags);
  }
  int Link(const char* pFrom, const char* pTo) override {
    return mLink ? mLink(pFrom, pTo) : KFileCalls::Link(pFrom, pTo);
  }
  int ChangeOwner(int pFile, std::uint32_t pOwner, std::uint32_t pGroup) override {
    return mChangeOwner ? mChangeOwner(pFile, pOwner, pGroup)
                        : KFileCalls::ChangeOwner(pFile, pOwner, pGroup);
  }
  int SetAttribute(int pFile, const char* pName, const void* pValue, size_t pSize) override {
    return mSetAttribute ? mSetAttribute(pFile, pName, pValue, pSize)
                         : KFileCalls::SetAttribute(pFile, pName, pValue, pSize);
  }
  int Remove(const char* pPath) override {
    return mRemove ? mRemove(pPath) : KFileCalls::Remove(pPath);
  }
  int RemoveFolder(const char* pPath) override {
    return mRemoveFolder ? mRemoveFolder(pPath) : KFileCalls::RemoveFolder(pPath);
  }
  void BeginCommit() override {
    if (mBeginCommit) mBeginCommit();
  }
};

// Another program waiting on the FIFO pPath: a thread blocked in its open,
// for writing (a program about to hand a file over) or, with pReads, for
// reading. Only an open of the other end releases it; it is released at
// the end without waiting (an open for reading and writing).
class WaitingPeer {
 public:
  WaitingPeer(const std::string& pPath, bool pReads)
      : mPath(pPath), mThread([this, pReads] {
          const int lFile = open(mPath.c_str(), pReads ? O_RDONLY : O_WRONLY);
          mReleased = true;
          if (lFile >= 0) close(lFile);
        }) {
    // It waits in its open before the code under test runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ~WaitingPeer() {
    const int lOther = mReleased ? -1 : open(mPath.c_str(), O_RDWR | O_NONBLOCK);
    mThread.join();
    if (lOther >= 0) close(lOther);
  }
  WaitingPeer(const WaitingPeer&) = delete;
  WaitingPeer& operator=(const WaitingPeer&) = delete;

  // Whether the code under test opened the FIFO.
  bool Released() const { return mReleased; }

 private:
  std::string mPath;
  std::atomic<bool> mReleased{false};
  std::thread mThread;
};

// Gives pScene a triangle "tri" with the Lambert material "paint" whose
// diffuse texture "brick" is the file pImage.
inline void AddTexturedTriangle(KZevUdeManager& pManager, KFbxScene& pScene,
                                const std::string& pImage) {
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "tri");
  lMesh->InitControlPoints(3);
  lMesh->SetControlPointAt(KgeTVector(1.0, 0.0, 0.0, 1.0), KgeTVector(), 1);
  lMesh->SetControlPointAt(KgeTVector(0.0, 1.0, 0.0, 1.0), KgeTVector(), 2);
  lMesh->InitMaterialIndices(KFbxLayerElement::eALL_SAME);
  lMesh->AddMaterial(KFbxSurfaceLambert::Create(&pManager, "paint"));
  lMesh->InitTextureIndices(KFbxLayerElement::eALL_SAME);
  KFbxTexture* lTexture = KFbxTexture::Create(&pManager, "brick");
  lTexture->SetFileName(pImage.c_str());
  lMesh->AddTexture(lTexture);
  lMesh->BeginPolygon(0);
  for (int i = 0; i < 3; ++i) lMesh->AddPolygon(i);
  KFbxNode* lNode = KFbxNode::Create(&pManager, "tri");
  lNode->SetNodeAttribute(lMesh);
  pScene.GetRootNode()->AddChild(lNode);
}

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
