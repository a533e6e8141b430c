// Damaged FBX 5 files of both layouts and FBX 6 files with takes, settings,
// summaries and thumbnails: every prefix and seeded byte flips give an error
// or a sound scene, never a crash, and leave the file alone.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../animation/curvenodetesthelpers.h"
#include "animation/curvenodes/kfcurvenode.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader5/kfbxreaderfbx.h"
#include "fbx/fields/kfbxsceneinfofields.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptions.h"
#include "fbx5readertesthelpers.h"
#include "scene/document/kfbxscene.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxthumbnail.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// A thumbnail whose "ImageData" (cut short to keep the file small) is
// checked against the image size.
std::vector<TField> ThumbnailFields() {
  return {Field("Format", {I(0)}), Field("Size", {I(64)}), Field("ImageData", {I(1), I(2), I(3)})};
}

// Models, a take with channels and time warps, settings and scene
// information, in the layout the version asks for.
void WriteSample(const std::string& pPath, const Sample& pSample) {
  const bool lObjectLayout = pSample.mVersion >= 5800;
  std::vector<TField> lTree;
  const std::vector<TField> lSwitcher = {Field("Type", {S("CameraSwitcher")}),
                                         Field("CameraIndexName", {S("Model::A"), S("B")})};
  if (lObjectLayout) {
    lTree.push_back(Block("Definitions", {}, {Field("ObjectType", {S("Model")}), Field("ObjectType", {S("SceneInfo")})}));
    lTree.push_back(Block("Objects", {}, {Block("Model", {S("Model::A"), S("")}, {}),
                                          Block("Model", {S("Model::Sw"), S("")}, lSwitcher),
                                          Block("SceneInfo", {S("SceneInfo::GlobalInfo"), S("UserData")},
                                                {Block("MetaData", {}, {Field("Title", {S("T")})})})}));
    lTree.push_back(Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::A"), S("Model::Scene")})}));
  } else {
    lTree.push_back(Block("Model", {S("Model::A")}, {Field("Children", {S("Model::B")}), Field("LookAtModel", {S("B")})}));
    lTree.push_back(Block("Model", {S("Model::B")}, {}));
  }
  std::vector<TField> lSettings = {
      Block("AmbientRenderSettings", {}, {Field("AmbientLightColor", {D(0.1), D(0.2), D(0.3), D(1)})}),
      Block("FogOptions", {}, {Field("FlogEnable", {I(1)}), Field("FogColor", {D(1), D(0), D(0), D(1)})}),
      Block("ShadowPlanes", {}, {Field("Count", {I(2)}), Field("Plane", {D(0), D(0), D(0), D(0), D(1), D(0), I(1)})}),
      Block("Settings", {}, {Field("FrameRate", {S("0.0")}), Field("TimeMode", {I(2)}),
                             Block("TimeMarker", {S("M")}, {Field("Time", {L(5)})}), Field("ReferenceTimeIndex", {I(0)})}),
      Block("RendererSetting", {}, {Field("DefaultCamera", {S("Model::Producer Front")})})};
  if (lObjectLayout) {
    lTree.push_back(Block("Version5", {}, lSettings));
  } else {
    lTree.insert(lTree.end(), lSettings.begin(), lSettings.end());
    lTree.push_back(Block("SceneGenericPersistence", {},
                          {Block("SceneInfo", {S("SceneInfo::GlobalInfo")},
                                 {Field("Type", {S("UserData")}), Block("Thumbnail", {}, ThumbnailFields())})}));
  }
  WriteFbx5File(
      pPath, pSample.mBinary, pSample.mVersion, lTree,
      [](KFbx& pFbx) { WriteOneTake(pFbx, "T", "Model::A", "T.tak"); },
      [](KFbx& pFbx) {
        WriteTree(pFbx, {Block("Summary", {}, {Field("Version", {I(101)}),
                                               Block("ContentCount", {}, {Field("Model", {I(2)})}),
                                               Block("SceneInfo", {S("SceneInfo::GlobalInfo")},
                                                     {Field("Type", {S("UserData")}), Block("Thumbnail", {}, ThumbnailFields())}),
                                               Block("Takes", {}, {Field("Current", {S("T")}),
                                                                   Block("Take", {S("T")}, {Field("LocalTime", {L(0), L(10)})})})})});
      });
}

// A small file of the layout the version asks for: two models, fog, one
// shadow plane, a time mode and one take of one keyed channel.
void WriteSmallSample(const std::string& pPath, const Sample& pSample) {
  std::vector<TField> lTree;
  if (pSample.mVersion >= 5800) {
    lTree.push_back(Block("Definitions", {}, {Field("ObjectType", {S("Model")})}));
    lTree.push_back(Block("Objects", {}, {Block("Model", {S("Model::A"), S("")}, {}),
                                          Block("Model", {S("Model::B"), S("")}, {})}));
    lTree.push_back(Block("Connections", {}, {Field("Connect", {S("OO"), S("Model::A"), S("Model::Scene")}),
                                              Field("Connect", {S("OO"), S("Model::B"), S("Model::A")})}));
  } else {
    lTree.push_back(Block("Model", {S("Model::A")}, {Field("Children", {S("Model::B")})}));
    lTree.push_back(Block("Model", {S("Model::B")}, {}));
  }
  lTree.push_back(Block("FogOptions", {}, {Field("FlogEnable", {I(1)})}));
  lTree.push_back(Block("ShadowPlanes", {}, {Field("Count", {I(1)}), Field("Plane", {D(0), D(0), D(0), D(0), D(1), D(0), I(1)})}));
  lTree.push_back(Block("Settings", {}, {Field("TimeMode", {I(2)})}));
  WriteFbx5File(
      pPath, pSample.mBinary, pSample.mVersion, lTree,
      [](KFbx& pFbx) {
        BeginBlock(pFbx, "Takes");
        BeginBlock(pFbx, "Take", "T");
        BeginBlock(pFbx, "Model", "Model::B");
        KFCurveNode* lLeaf = testing_curves::Leaf("Visibility", 1.0f);
        testing_curves::AddKey(lLeaf->GetKFCurve(), KTime(0), 1.0f);
        testing_curves::AddKey(lLeaf->GetKFCurve(), KTime(KTIME_TICKS_PER_SECOND), 0.0f);
        lLeaf->FbxStore(&pFbx);
        DeleteCurveObject(lLeaf);
        EndBlock(pFbx);
        EndBlock(pFbx);
        EndBlock(pFbx);
      });
}

class Fbx5Corrupt : public Fbx5ReaderTest, public ::testing::WithParamInterface<Sample> {
 protected:
  // Imports pBytes from a file with the file's own options; what comes back
  // is a scene whose nodes hang from the root, and the file is unchanged.
  void ImportDamaged(const FileBytes& pBytes) {
    const std::string lPath = PathOf("damaged.fbx");
    WriteFileBytes(lPath, pBytes);
    const FileSnapshot lBefore(lPath);
    if (!ImportWithFileOptions(lPath)) {
      EXPECT_GE(mErrorId, 0);
    }
    KFbxNode* lRoot = mScene->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    EXPECT_LE(lRoot->GetChildCount(true), 2);
    if (KFbxSceneInfo* lInfo = mScene->GetSceneInfo()) {
      if (KFbxThumbnail* lThumbnail = lInfo->GetSceneThumbnail()) {
        EXPECT_EQ(lThumbnail->GetThumbnailImage() != nullptr, lThumbnail->GetSizeInBytes() > 0);
      }
    }
    EXPECT_TRUE(lBefore.Unchanged());
  }
};

TEST_P(Fbx5Corrupt, EveryPrefixAndSeededFlips) {
  const std::string lPath = PathOf("sweep.fbx");
  WriteSample(lPath, GetParam());
  const FileBytes lWhole = ReadFileBytes(lPath);
  ASSERT_TRUE(ImportWithFileOptions(lPath)) << mErrorText;
  ASSERT_GE(mScene->GetRootNode()->GetChildCount(), 1);
  // Every prefix through the header, then about fifty spread over the
  // rest (the field layer's own sweeps take every prefix), to keep the test
  // fast under the sanitizers.
  SweepPrefixesAndFlips(lWhole, 50, 28, 40,
                        [this](const FileBytes& pBytes) { ImportDamaged(pBytes); });
}

using Fbx5CorruptInMemory = Fbx5Corrupt;

// Every prefix of a small file, read by the file's reader from a copy in
// memory of exactly that size (no disk, no importer). The header and header
// extension, which the field file's own sweeps cut at every byte, are cut
// every eighth byte here; from the first model on, every byte.
TEST_P(Fbx5CorruptInMemory, EveryPrefix) {
  const std::string lPath = PathOf("small.fbx");
  WriteSmallSample(lPath, GetParam());
  const FileBytes lWhole = ReadFileBytes(lPath);
  KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
  std::unique_ptr<KFbxReader> lReader(new KFbxReaderFbx(*mManager, *lImporter));
  int lRead = 0;
  const size_t lModel = FindText(lWhole, "Model");
  ASSERT_NE(lModel, std::string::npos);
  const size_t lContent = lModel > 16 ? lModel - 16 : 0;
  for (size_t lSize = 0; lSize <= lWhole.size(); lSize += lSize < lContent ? 8 : 1) {
    std::unique_ptr<uint8_t[]> lCopy(new uint8_t[lSize > 0 ? lSize : 1]);
    if (lSize > 0) std::memcpy(lCopy.get(), lWhole.data(), lSize);
    IFbxObject* lFile = IFbxObject::Create();
    ASSERT_NE(lFile, nullptr);
    lFile->GetBaseFile()->OpenMemory(lCopy.get(), lSize, false);
    lFile->SetOpenMode(0);
    if (lFile->ProjectOpenFile(true, false, false, nullptr)) {
      if (KFbxStreamOptions* lOptions = lReader->GetReadOptionsFromFile(lFile, true)) {
        if (lReader->ReadFromFile(*mScene, lOptions, lFile)) ++lRead;
        lOptions->Destroy();
      }
    }
    lFile->ProjectClose();
    lFile->Destroy();
    ASSERT_EQ(std::memcmp(lCopy.get(), lWhole.data(), lSize), 0) << lSize;
  }
  // The whole file reads, with its hierarchy.
  EXPECT_GE(lRead, 1) << lWhole.size();
  ASSERT_EQ(mScene->GetRootNode()->GetChildCount(), 1);
  EXPECT_EQ(mScene->GetRootNode()->GetChildCount(true), 2);
  lReader.reset();
  lImporter->Destroy();
}

INSTANTIATE_TEST_SUITE_P(Files, Fbx5Corrupt,
                         ::testing::Values(Sample{"Fbx5LayoutBinary", true, 5000},
                                           Sample{"Fbx5LayoutAscii", false, 5000},
                                           Sample{"ObjectLayoutBinary", true, 5800},
                                           Sample{"Fbx6Binary", true, 6100}),
                         SampleName);

INSTANTIATE_TEST_SUITE_P(Files, Fbx5CorruptInMemory,
                         ::testing::Values(Sample{"Fbx5LayoutBinary", true, 5000},
                                           Sample{"Fbx5LayoutAscii", false, 5000},
                                           Sample{"ObjectLayoutBinary", true, 5800}),
                         SampleName);

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
