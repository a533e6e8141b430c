// Helpers of the 3DS writer tests: scenes built in memory, written through
// the writer and read back with the toolkit or the reader.
#ifndef ZEVUDE_TESTS_3DS_WRITER_TEST_UTIL_H
#define ZEVUDE_TESTS_3DS_WRITER_TEST_UTIL_H

#include "reader_test_util.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ftktest {

class WriterTest : public ReaderTest {
 public:
  void TearDown() override {
    FtkReleaseDatabase(&mWritten);
    if (mWrittenFile) FtkCloseFile(mContext, mWrittenFile);
    ReaderTest::TearDown();
  }

  // A node named pName holding pAttribute (may be null) under pParent (the
  // scene's root node when null).
  KFbxNode* AddNode(const char* pName, KFbxNodeAttribute* pAttribute = nullptr,
                    KFbxNode* pParent = nullptr) {
    KFbxNode* lNode = KFbxNode::Create(mManager, pName);
    if (pAttribute) lNode->SetNodeAttribute(pAttribute);
    (pParent ? pParent : mScene->GetRootNode())->AddChild(lNode);
    return lNode;
  }

  // A mesh of these points and polygons.
  KFbxMesh* NewMesh(const std::vector<KgeTVector>& pPoints, const std::vector<std::vector<int>>& pPolygons) {
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(static_cast<int>(pPoints.size()));
    for (size_t i = 0; i < pPoints.size(); ++i) lMesh->GetControlPoints()[i] = pPoints[i];
    for (const std::vector<int>& lPolygon : pPolygons) {
      lMesh->BeginPolygon();
      for (int lIndex : lPolygon) lMesh->AddPolygon(lIndex);
    }
    return lMesh;
  }
  // The unit quad in the XY plane: (0,0), (1,0), (1,1), (0,1).
  KFbxMesh* NewQuad() {
    return NewMesh({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}, {{0, 1, 2, 3}});
  }

  KFbxLight* NewLight(KFbxLight::ELightType pType) {
    KFbxLight* lLight = KFbxLight::Create(mManager, "");
    lLight->SetLightType(pType);
    return lLight;
  }

  std::string OutputPath(const char* pName = "out.3ds") { return mFolder / pName; }

  // Writes the scene to pPath with pOptions (null: none) through a new
  // writer kept in mWriter; the writer's result.
  bool Write(KFbxStreamOptions* pOptions, const std::string& pPath, KFbxScene* pScene = nullptr) {
    FtkReleaseDatabase(&mWritten);
    if (mWrittenFile) FtkCloseFile(mContext, mWrittenFile);
    mWrittenFile = nullptr;
    if (!mWriter) mWriter.reset(new KFbxWriter3DS(*mManager));
    if (!mWriter->FileCreate(pPath.c_str())) return false;
    const bool lResult = mWriter->Write(pScene ? *pScene : *mScene, pOptions);
    mWriter->FileClose();
    return lResult;
  }
  // Writes with the writer's own options changed by pSetOptions.
  bool WriteWith(const std::function<void(KFbxStreamOptions&)>& pSetOptions) {
    if (!mWriter) mWriter.reset(new KFbxWriter3DS(*mManager));
    KFbxStreamOptions* lOptions = mWriter->GetWriteOptions();
    pSetOptions(*lOptions);
    const bool lResult = Write(lOptions, OutputPath());
    lOptions->Destroy();
    return lResult;
  }
  bool WriteDefault() {
    return WriteWith([](KFbxStreamOptions&) {});
  }

  // The written file read into a database. The database reads chunk data
  // from the file on demand: both stay until the next call or the test's end.
  FtkDatabase* Written(const std::string& pPath = std::string()) {
    FtkReleaseDatabase(&mWritten);
    if (mWrittenFile) FtkCloseFile(mContext, mWrittenFile);
    mWrittenFile = FtkOpenFile(mContext, (pPath.empty() ? OutputPath() : pPath).c_str(), "rb");
    FtkInitDatabase(mContext, &mWritten);
    if (mWrittenFile) FtkReadDatabase(mContext, mWrittenFile, mWritten);
    return mWritten;
  }

  std::string WriterMessage() {
    KString lMessage;
    mWriter->GetMessage(lMessage);
    return lMessage.Buffer();
  }

  std::unique_ptr<KFbxWriter3DS> mWriter;
  FtkDatabase* mWritten = nullptr;
  FtkFile* mWrittenFile = nullptr;
};

// Owners of toolkit records read in tests.
struct MeshRecord {
  FtkMeshObject* mRecord = nullptr;
  MeshRecord(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex) {
    FtkGetMeshObject(pContext, pDatabase, pIndex, &mRecord);
  }
  ~MeshRecord() { FtkReleaseMeshObject(&mRecord); }
  FtkMeshObject* operator->() { return mRecord; }
};

struct MaterialRecord {
  FtkMaterial* mRecord = nullptr;
  MaterialRecord(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex) {
    FtkGetMaterial(pContext, pDatabase, pIndex, &mRecord);
  }
  ~MaterialRecord() { FtkReleaseMaterial(&mRecord); }
  FtkMaterial* operator->() { return mRecord; }
};

struct ObjectMotionRecord {
  FtkObjectMotion* mRecord = nullptr;
  ObjectMotionRecord(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex) {
    FtkGetObjectMotion(pContext, pDatabase, pIndex, &mRecord);
  }
  ~ObjectMotionRecord() { FtkReleaseObjectMotion(&mRecord); }
  FtkObjectMotion* operator->() { return mRecord; }
};

}  // namespace ftktest

#endif
