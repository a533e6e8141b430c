// Scenes written by the FBX 6 writer and read back by the FBX 6 reader:
// binary, ASCII and enciphered files, with and without password.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxtypehandle.h"
#include "fbx6writertesthelpers.h"
#include "geometry/layers/kfbxlayer.h"
#include "geometry/mesh/kfbxmesh.h"
#include "io/plugins/kfbximporter.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "scene/attributes/kfbxcamera.h"
#include "scene/attributes/kfbxlight.h"
#include "scene/attributes/kfbxskeleton.h"
#include "scene/document/kfbxtakeinfo.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxtexture.h"
#include "scene/surface/kfbxvideo.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// Builds a small scene, exports it through the FBX 6 writer, imports the file into a second scene
// and checks what came back. The fixture holds both ends of the trip: the base class supplies
// mManager, mScene and the export call, while mRead receives each import. Tests that loop over
// file modes clear mRead before each import, because the same scene object is used again for the
// next file. Some tests compare single values, others compare a text fingerprint of the scene or
// the parsed fields of two files. Free functions add a mesh with layers, textures and a take for
// the tests that need more than BuildScene makes.
class WriterFbx6RoundTripTest : public WriterFbx6Test {
 protected:
  // The base must run first, since it provides mManager and mScene. If mRead cannot be created,
  // the ASSERT leaves before BuildScene and googletest skips the test body, but TearDown still
  // runs.
  void SetUp() override {
    WriterFbx6Test::SetUp();
    mRead = KFbxScene::Create(mManager, "read");
    ASSERT_NE(mRead, nullptr);
    BuildScene();
  }
  void TearDown() override {
    // The check covers a SetUp that stopped before mRead was made. mRead goes before the base
    // tears down, because it was created with the base's mManager.
    if (mRead) mRead->Destroy();
    mRead = nullptr;
    WriterFbx6Test::TearDown();
  }

  // A node tree with a camera, a light, a limb and a textured mesh with
  // normals, UVs and a material; a user property with limits.
  void BuildScene() {
    KFbxNode* lRoot = mScene->GetRootNode();
    KFbxNode* lGroup = KFbxNode::Create(mManager, "group");
    // The three components differ, so an axis mix-up would show: Compare expects 2.0 at index 1.
    lGroup->SetLclTranslation(KgeTVector(1.0, 2.0, 3.0, 0.0));
    lRoot->AddChild(lGroup);
    KFbxNode* lCamera = KFbxNode::Create(mManager, "eye");
    // The camera hangs under "group" and not under the root, which gives the tree a second level;
    // Compare checks that "eye" still has "group" as its parent.
    lCamera->SetNodeAttribute(KFbxCamera::Create(mManager, ""));
    lGroup->AddChild(lCamera);
    KFbxNode* lLight = KFbxNode::Create(mManager, "lamp");
    lLight->SetNodeAttribute(KFbxLight::Create(mManager, ""));
    lRoot->AddChild(lLight);
    KFbxSkeleton* lLimb = KFbxSkeleton::Create(mManager, "");
    lLimb->SetSkeletonType(KFbxSkeleton::eLIMB_NODE);
    KFbxNode* lBone = KFbxNode::Create(mManager, "bone");
    lBone->SetNodeAttribute(lLimb);
    lRoot->AddChild(lBone);

    KFbxNode* lBox = KFbxNode::Create(mManager, "box");
    KFbxMesh* lMesh = KFbxMesh::Create(mManager, "");
    lMesh->InitControlPoints(4);
    const KgeTVector lNormal(0, 0, 1, 0);
    // Each point differs in x, y and z, so lost or reordered points are noticed. Point 3 becomes
    // (3, 1.5, -3), and Compare checks its z of -3.
    for (int i = 0; i < 4; ++i)
      lMesh->SetControlPointAt(KgeTVector(i, i * 0.5, -i, 1.0), lNormal, i);
    // Each BeginPolygon starts a new triangle. Both share the edge between points 0 and 2, and
    // corner 2 of polygon 1 is point 3, which Compare looks up.
    lMesh->BeginPolygon();
    for (int i : {0, 1, 2}) lMesh->AddPolygon(i);
    lMesh->BeginPolygon();
    for (int i : {0, 2, 3}) lMesh->AddPolygon(i);
    lBox->SetNodeAttribute(lMesh);
    lRoot->AddChild(lBox);
    KFbxSurfaceLambert* lMatte = KFbxSurfaceLambert::Create(mManager, "matte");
    // Three different channel values let Compare recognise the colour by its last one, 0.75.
    lMatte->GetDiffuseColor().Set(fbxDouble3(0.25, 0.5, 0.75));
    // Compare finds the material through the node, so this connection has to survive the trip as
    // well as the material itself.
    lBox->ConnectSrcObject(lMatte);
    mScene->ConnectSrcObject(lMatte);

    KFbxProperty lRange = KFbxProperty::CreateOrReuse(lBox, "Range", DTNumber, "", true);
    // SceneFingerprint prints the user flag of each property, so "Range" shows there with flag 1
    // and the limits -1 and 4.
    lRange.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
    // The value lies strictly inside the limits -1 and 4 and equals neither, so a limit read back
    // as the value, or the reverse, fails in Compare.
    const double lValue = 1.5;
    lRange.Set(&lValue, eFbxDouble);
    lRange.SetMinLimit(-1.0);
    lRange.SetMaxLimit(4.0);
  }

  bool ExportWith(const std::string& pName, int pFormat, const char* pPassword,
                  bool pEmbedded = false) {
    // The options object belongs to this method: it is created for one export and destroyed once
    // the result is stored. A null pPassword leaves both password options as Create set them,
    // whatever pFormat is.
    KFbxStreamOptionsFbxWriter* lOptions = KFbxStreamOptionsFbxWriter::Create(mManager, "");
    lOptions->SetBoolOption("EMBEDDED", pEmbedded);
    if (pPassword) {
      // Two options are set together here: the switch that turns the password on and the password
      // text itself.
      lOptions->SetBoolOption("PASSWORD ENABLE", true);
      const KString lPassword(pPassword);
      lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
    }
    const bool lResult = Export(pName, pFormat, lOptions);
    lOptions->Destroy();
    return lResult;
  }

  // Reads into mRead without clearing it, so a caller that imports again calls Clear first.
  // Returns false when either Initialize or the import itself fails, and the options are created
  // only after Initialize has succeeded.
  bool Import(const std::string& pName, const char* pPassword) {
    KFbxImporter* lImporter = KFbxImporter::Create(mManager, "");
    bool lOk = lImporter->Initialize(PathOf(pName).c_str());
    if (lOk) {
      KFbxStreamOptionsFbxReader* lOptions = KFbxStreamOptionsFbxReader::Create(mManager, "");
      if (pPassword) {
        const KString lPassword(pPassword);
        lOptions->GetOption("PASSWORD").Set(&lPassword, eFbxString);
      }
      lOk = lImporter->Import(*mRead, lOptions);
      lOptions->Destroy();
    }
    // The text is copied into mImportError before the importer is destroyed, and it is stored on
    // success too. Tests print it when their ASSERT on the import fails.
    mImportError = lImporter->GetLastErrorString();
    lImporter->Destroy();
    return lOk;
  }

  // Imports with the options the file describes (its takes selected).
  bool ImportWithFileOptions(const std::string& pName, const char* pPassword) {
    // Used where the takes matter, as with the "walk" curve; Import above passes freshly created
    // reader options instead.
    return ImportFromFile(pName, *mRead, pPassword, nullptr, mImportError);
  }

  // Searches depth first and tests a node before its children, so the first match in that order
  // wins when names repeat. A null pNode gives null, which ends the search without a check by the
  // caller.
  KFbxNode* Find(KFbxNode* pNode, const char* pName) {
    if (!pNode) return nullptr;
    if (KString(pNode->GetName()) == KString(pName)) return pNode;
    for (int i = 0; i < pNode->GetChildCount(); ++i) {
      if (KFbxNode* lFound = Find(pNode->GetChild(i), pName)) return lFound;
    }
    return nullptr;
  }

  // The read scene matches the one written.
  void Compare() {
    // An ASSERT here leaves only Compare and not the calling test, so a caller goes on with its
    // next step after a fatal failure. The values checked are the ones BuildScene set, so changing
    // a number there means changing it here.
    KFbxNode* lRoot = mRead->GetRootNode();
    ASSERT_NE(lRoot, nullptr);
    KFbxNode* lGroup = Find(lRoot, "group");
    ASSERT_NE(lGroup, nullptr);
    EXPECT_EQ(lGroup->GetParent(), lRoot);
    const fbxDouble3 lTranslation = lGroup->GetLclTranslation();
    EXPECT_DOUBLE_EQ(lTranslation[1], 2.0);
    KFbxNode* lEye = Find(lRoot, "eye");
    ASSERT_NE(lEye, nullptr);
    EXPECT_EQ(lEye->GetParent(), lGroup);
    EXPECT_NE(Find(lRoot, "lamp"), nullptr);
    EXPECT_NE(Find(lRoot, "bone"), nullptr);

    KFbxNode* lBox = Find(lRoot, "box");
    ASSERT_NE(lBox, nullptr);
    // The cast checks the attribute's class as well: an attribute of another kind gives null and
    // fails the next line.
    KFbxMesh* lMesh = dynamic_cast<KFbxMesh*>(lBox->GetNodeAttribute());
    ASSERT_NE(lMesh, nullptr);
    ASSERT_EQ(lMesh->GetControlPointsCount(), 4);
    EXPECT_DOUBLE_EQ(lMesh->GetControlPoints()[3].z, -3.0);
    // The count is asserted before a corner of polygon 1 is read, so the lookup below stays in
    // range.
    ASSERT_EQ(lMesh->GetPolygonCount(), 2);
    EXPECT_EQ(lMesh->GetPolygonVertex(1, 2), 3);
    KFbxSurfaceLambert* lMatte = dynamic_cast<KFbxSurfaceLambert*>(
        lBox->GetSrcObject(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), 0));
    ASSERT_NE(lMatte, nullptr);
    EXPECT_STREQ(lMatte->GetName(), "matte");
    EXPECT_DOUBLE_EQ(lMatte->GetDiffuseColor().Get()[2], 0.75);

    const KFbxProperty lRange = lBox->FindProperty("Range", true);
    ASSERT_TRUE(lRange.IsValid());
    // Starts at a value other than the expected 1.5, so a Get that writes nothing fails the check.
    double lValue = 0.0;
    lRange.Get(&lValue, eFbxDouble);
    EXPECT_DOUBLE_EQ(lValue, 1.5);
    EXPECT_DOUBLE_EQ(lRange.GetMinLimit(), -1.0);
    EXPECT_DOUBLE_EQ(lRange.GetMaxLimit(), 4.0);
  }

  KFbxScene* mRead = nullptr;
  std::string mImportError;
};

// Binary, ASCII and enciphered with a password.
const struct {
  int mFormat;
  // Null stands for no password, both here and in ExportWith and the import helpers that receive
  // it. Three of the tests below loop over these entries.
  const char* mPassword;
} kFileModes[] = {{kBinary, nullptr}, {kAscii, nullptr}, {kEnciphered, "secret"}};

// A mesh "quad" holding an element of every kind (two layers), a second
// material, a texture fed by a video of the file pMedium, and a take "walk"
// with keys on the node, made the scene's current take.
void AddLayeredQuad(KZevUdeManager& pManager, KFbxScene& pScene, const std::string& pMedium) {
  KFbxNode* lNode = KFbxNode::Create(&pManager, "quad");
  KFbxMesh* lMesh = KFbxMesh::Create(&pManager, "quadmesh");
  KgeTVector lPoints[4];
  // Gives the corners of a unit square in order: i % 3 is non-zero for 1 and 2, and i / 2 is 1 for
  // 2 and 3, so the points are (0,0), (1,0), (1,1) and (0,1).
  for (int i = 0; i < 4; ++i) lPoints[i] = KgeTVector(i % 3 != 0, i / 2, 0, 1);
  MakeTwoTriangles(pScene, *lNode, *lMesh, lPoints);
  // Layer 0 here and layer 1 further down are not created in this function, so MakeTwoTriangles
  // must have left the mesh with both.
  KFbxLayer* lLayer = lMesh->GetLayer(0);

  KFbxLayerElementNormal* lNormals = pManager.CreateLayerElementNormal("normals");
  lNormals->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  // The normals are not unit length; their y is the point's index, so each entry differs and a
  // changed order is caught.
  for (int i = 0; i < 4; ++i) lNormals->GetDirectArray().Add(KgeTVector(0, i, 1, 0));
  lLayer->SetNormals(lNormals);
  KFbxLayerElementPolygonGroup* lGroups = pManager.CreateLayerElementPolygonGroup("groups");
  lGroups->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  // With eINDEX the index array holds the values themselves: polygon 0 is in group 4 and polygon 1
  // in group 7. No direct array is filled, and ExpectSameElement expects none after the read.
  lGroups->SetReferenceMode(KFbxLayerElement::eINDEX);
  for (int lGroup : {4, 7}) lGroups->GetIndexArray().Add(lGroup);
  lLayer->SetPolygonGroups(lGroups);
  KFbxLayerElementColor* lColors = pManager.CreateLayerElementColor("colours");
  lColors->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lColors->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lColors->GetDirectArray().Add({1.0, 0.0, 0.0, 1.0});
  lColors->GetDirectArray().Add({0.0, 0.25, 1.0, 0.5});
  // One index for each polygon corner, 2 x 3 = 6 in all: the first triangle uses colour 0
  // throughout and the second uses colour 1.
  for (int lIndex : {0, 0, 0, 1, 1, 1}) lColors->GetIndexArray().Add(lIndex);
  lLayer->SetVertexColors(lColors);
  KFbxLayerElementUV* lUVs = pManager.CreateLayerElementUV("map");
  lUVs->SetMappingMode(KFbxLayerElement::eBY_POLYGON_VERTEX);
  lUVs->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  for (int i = 0; i < 4; ++i) lUVs->GetDirectArray().Add(KgeVector2(0.25 * i, 1.0 - 0.25 * i));
  // The six indices follow the corners of the triangles 0,1,2 and 0,2,3, so points 0 and 2 reuse
  // their entry. Entry 3 is (0.75, 0.25).
  for (int lIndex : {0, 1, 2, 0, 2, 3}) lUVs->GetIndexArray().Add(lIndex);
  lLayer->SetUVs(lUVs, KFbxLayerElement::eDIFFUSE_TEXTURES);
  KFbxLayerElementUV* lGlow = pManager.CreateLayerElementUV("glow");
  lGlow->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  // The int i is negated before it becomes a double, so entry 0 holds a plain zero and no negative
  // zero. That matters because ExpectSameElement compares bytes, and the two zeros differ there.
  for (int i = 0; i < 4; ++i) lGlow->GetDirectArray().Add(KgeVector2(i, -i));
  lLayer->SetUVs(lGlow, KFbxLayerElement::eEMISSIVE_TEXTURES);
  KFbxLayerElementSmoothing* lSmoothing = pManager.CreateLayerElementSmoothing("smooth");
  lSmoothing->SetMappingMode(KFbxLayerElement::eBY_EDGE);
  // One flag for each edge: two triangles have 3 + 3 sides and share one, which leaves 5.
  for (bool lFlag : {true, false, true, true, false}) lSmoothing->GetDirectArray().Add(lFlag);
  lLayer->SetSmoothing(lSmoothing);
  KTypedArray<KFbxTypeHandle> lTypes;
  lTypes.Add(DTInteger);
  lTypes.Add(DTNumber);
  KTypedArray<const char*> lNames;
  lNames.Add("count");
  lNames.Add("weight");
  // Types and names go in parallel: channel 0 is "count" as an integer and channel 1 is "weight"
  // as a double. The id 9 is checked after the read.
  KFbxLayerElementUserData* lData = pManager.CreateLayerElementUserData("data", 9, lTypes, lNames);
  lData->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  // The arrays get two entries, one for each polygon, before anything is copied into them; GetItem
  // below needs those entries to exist.
  lData->ResizeAllDirectArrays(2);
  for (int i = 0; i < 2; ++i) {
    const int lCount = 3 + i;
    const double lWeight = 0.5 + i;
    // The channels are raw storage, so the type copied must match the one declared in lTypes: an
    // int for channel 0 and a double for channel 1. Polygon 1 gets count 4 and weight 1.5.
    std::memcpy(lData->GetDataArray(0)->GetItem(i), &lCount, sizeof(lCount));
    std::memcpy(lData->GetDataArray(1)->GetItem(i), &lWeight, sizeof(lWeight));
  }
  lLayer->SetUserData(lData);
  KFbxLayerElementVisibility* lVisibility = pManager.CreateLayerElementVisibility("shown");
  lVisibility->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  for (bool lFlag : {false, true}) lVisibility->GetDirectArray().Add(lFlag);
  lLayer->SetVisibility(lVisibility);

  // Takes the first material already in the scene, so pScene must hold one before this function is
  // called.
  KFbxSurfaceMaterial* lMatte = static_cast<KFbxSurfaceMaterial*>(pScene.GetMaterial(0));
  KFbxSurfaceLambert* lGloss = KFbxSurfaceLambert::Create(&pManager, "gloss");
  pScene.ConnectSrcObject(lGloss);
  // The two materials are connected in the same order as they enter the direct array below, so
  // their positions agree in both places.
  lNode->ConnectSrcObject(lMatte);
  lNode->ConnectSrcObject(lGloss);
  KFbxLayerElementMaterial* lMaterials = pManager.CreateLayerElementMaterial("surfaces");
  lMaterials->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lMaterials->SetReferenceMode(KFbxLayerElement::eINDEX_TO_DIRECT);
  lMaterials->GetDirectArray().Add(lMatte);
  lMaterials->GetDirectArray().Add(lGloss);
  // The indices are crossed on purpose of the check: polygon 0 uses entry 1, "gloss", and polygon
  // 1 uses entry 0, "matte". A reader that ignored the indices would give "matte" first.
  for (int lIndex : {1, 0}) lMaterials->GetIndexArray().Add(lIndex);
  lLayer->SetMaterials(lMaterials);

  KFbxTexture* lWood = KFbxTexture::Create(&pManager, "wood");
  KFbxVideo* lClip = KFbxVideo::Create(&pManager, "woodclip");
  // Only the path is set here. The embedding test writes the file itself beforehand, while the
  // other callers just pass a name.
  lClip->SetFileName(pMedium.c_str());
  // The video feeds the texture, and both are also made sources of the scene, which is the list
  // SceneFingerprint walks.
  lWood->ConnectSrcObject(lClip);
  pScene.ConnectSrcObject(lClip);
  pScene.ConnectSrcObject(lWood);
  lNode->ConnectSrcObject(lWood);
  KFbxLayerElementTexture* lTextures = pManager.CreateLayerElementTexture("grain");
  lTextures->SetMappingMode(KFbxLayerElement::eBY_POLYGON);
  lTextures->mBlendMode = KFbxLayerElementTexture::eADD;
  lTextures->mAlpha = 0.5;
  lTextures->GetDirectArray().Add(lWood);
  for (int lIndex : {0, 0}) lTextures->GetIndexArray().Add(lIndex);
  lLayer->SetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES, lTextures);

  KFbxLayerElementUV* lSecond = pManager.CreateLayerElementUV("second");
  lSecond->SetMappingMode(KFbxLayerElement::eBY_CONTROL_POINT);
  for (int i = 0; i < 4; ++i) lSecond->GetDirectArray().Add(KgeVector2(-i, i));
  // The second layer also holds a diffuse UV set, with the signs the other way round from "glow",
  // so sets swapped between layers do not match.
  lMesh->GetLayer(1)->SetUVs(lSecond, KFbxLayerElement::eDIFFUSE_TEXTURES);

  lNode->AddTakeNode("walk");
  // "walk" has to be the current take node while the curve is fetched, because GetCurrentTakeNode
  // decides which take the keys go to.
  lNode->SetCurrentTakeNode("walk");
  KFCurve* lCurve = lNode->GetCurrentTakeNode()->GetTransformTranslationY();
  lCurve->KeyAppendFast(Seconds(0.5), 2.0f);
  lCurve->KeyAppendFast(Seconds(1.5), -3.0f);
  // The node returns to take node 0 once the keys are in, and only then is "walk" named as the
  // scene's current take. SceneFingerprint records both settings.
  lNode->SetCurrentTakeNode(0);
  pScene.SetCurrentTake("walk");
}

TEST_F(WriterFbx6RoundTripTest, EveryFileModeReadsBack) {
  // Goes beyond kFileModes with a password on a plain binary file and an enciphered file without
  // one, so format and password are tested apart from each other.
  const struct {
    int mFormat;
    const char* mPassword;
  } lCases[] = {{kBinary, nullptr}, {kAscii, nullptr}, {kBinary, "secret"}, {kEnciphered, nullptr}, {kEnciphered, "secret"}};
  int lIndex = 0;
  for (const auto& lCase : lCases) {
    SCOPED_TRACE("case " + std::to_string(lIndex));
    // The increment comes after the trace has used the number, so "case 2" in a failure message
    // belongs to trip2.fbx.
    const std::string lName = "trip" + std::to_string(lIndex++) + ".fbx";
    ASSERT_TRUE(ExportWith(lName, lCase.mFormat, lCase.mPassword));
    mRead->Clear();
    ASSERT_TRUE(Import(lName, lCase.mPassword)) << mImportError;
    Compare();
    // A wrong password is tried only on files that have one, and after the good read, so a refusal
    // cannot be blamed on a file that does not open at all.
    if (lCase.mPassword) {
      mRead->Clear();
      EXPECT_FALSE(Import(lName, "wrong"));
    }
  }
}

// What a write could change in a scene, as text: every source object with
// its class, name, properties (name, flags, limits, value as doubles) and
// sources; every geometry's layer references; every take node's curves;
// the takes, the current take and the media names.
std::string SceneFingerprint(KFbxScene& pScene) {
  // The order of takes, objects, properties and keys goes into the text as well, so two
  // fingerprints differ even if only the order changed.
  std::string lText = std::string("current ") + pScene.GetCurrentTakeName() + "\n";
  KTypedArray<KString*> lTakes;
  pScene.FillTakeNameArray(lTakes);
  for (int i = 0; i < lTakes.GetCount(); ++i) {
    const KFbxTakeInfo* lInfo = pScene.GetTakeInfo(*lTakes.GetAt(i));
    lText += std::string("take ") + lTakes.GetAt(i)->Buffer() + " " +
             (lInfo ? std::to_string(lInfo->mLocalTimeSpan.GetStop().Get()) : "none") + "\n";
  }
  // The array holds pointers to the names, so it is cleared only after the loop has finished with
  // them.
  ClearStringArray(lTakes);
  lText += "descriptions " + std::to_string(pScene.GetTakeInfoCount()) + "\n";
  for (int i = 0; i < pScene.GetSrcObjectCount(); ++i) {
    // A null class id filter is not relied on to give KFbxObject alone: a source that is not one
    // fails the cast and is skipped.
    KFbxObject* lObject = dynamic_cast<KFbxObject*>(pScene.GetSrcObject(KFbxClassId(), i));
    if (!lObject) continue;
    lText += std::string(lObject->GetClassId().GetName()) + " " + lObject->GetName() + " sources " +
             std::to_string(lObject->GetSrcObjectCount()) + "\n";
    for (int p = 0; p < lObject->GetPropertyCount(); ++p) {
      const KFbxProperty lProperty = lObject->GetProperty(p);
      // Room for the sixteen doubles of a 4 x 4 matrix, the type asked for below. The zeros give a
      // fixed text for entries that Get does not fill. Only the first three values are printed.
      double lValues[16] = {};
      lProperty.Get(lValues, eFbxDouble44);
      char lLine[512];
      // Seventeen significant digits tell any two different doubles apart, so the smallest change
      // of a value shows; the limits use the shorter form. A line longer than the buffer is cut
      // off, not written past its end.
      std::snprintf(lLine, sizeof(lLine), "  %s %d %g %g %.17g %.17g %.17g\n", lProperty.GetName(),
                    lProperty.GetFlag(eFbxPropertyUser) ? 1 : 0, lProperty.GetMinLimit(),
                    lProperty.GetMaxLimit(), lValues[0], lValues[1], lValues[2]);
      lText += lLine;
    }
    if (auto* lTexture = dynamic_cast<KFbxTexture*>(lObject)) {
      lText += std::string("  media ") + lTexture->GetMediaName().Buffer() + " " +
               lTexture->GetFileName() + " " + lTexture->GetRelativeFileName() + "\n";
    }
    if (auto* lVideo = dynamic_cast<KFbxVideo*>(lObject)) {
      lText += std::string("  file ") + lVideo->GetFileName() + " " + lVideo->GetRelativeFileName() + "\n";
    }
    if (auto* lGeometry = dynamic_cast<KFbxGeometry*>(lObject)) {
      for (int l = 0; l < lGeometry->GetLayerCount(); ++l) {
        const KFbxLayer* lLayer = lGeometry->GetLayer(l);
        // These two kinds point to other objects through their index arrays. The reference mode
        // and the indices are recorded, so a conversion left behind by the write would show.
        std::vector<const KFbxLayerElement*> lElements = {lLayer->GetMaterials(),
                                                          lLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES)};
        for (const KFbxLayerElement* lElement : lElements) {
          if (!lElement) continue;
          lText += "  element " + std::to_string(lElement->GetReferenceMode());
          for (int k = 0; k < lElement->GetIndexArray().GetCount(); ++k) {
            lText += " " + std::to_string(lElement->GetIndexArray().GetAt(k));
          }
          lText += "\n";
        }
      }
    }
    if (auto* lNode = dynamic_cast<KFbxNode*>(lObject)) {
      lText += "  current take " + std::to_string(lNode->GetCurrentTakeNodeIndex()) + "\n";
      for (int t = 0; t < lNode->GetTakeNodeCount(); ++t) {
        const KFCurve* lCurve = lNode->GetTakeNode(t)->GetTransformTranslationY();
        // A take node without this curve adds no key lines, because the null test is part of the
        // loop condition.
        for (int k = 0; lCurve && k < lCurve->KeyGetCount(); ++k) {
          lText += "  key " + std::to_string(lCurve->KeyGetTime(k).Get()) + " " +
                   std::to_string(lCurve->KeyGetValue(k)) + "\n";
        }
      }
    }
  }
  return lText;
}

TEST_F(WriterFbx6RoundTripTest, TheSceneReadsTheSameAfterTwoWrites) {
  // A texture naming a file without video, and a direct material element,
  // which the write prepares for the file only.
  AddLayeredQuad(*mManager, *mScene, PathOf("grain.raw"));
  KFbxTexture* lBark = KFbxTexture::Create(mManager, "bark");
  lBark->SetFileName(PathOf("bark.raw").c_str());
  mScene->ConnectSrcObject(lBark);
  KFbxNode* lQuad = Find(mScene->GetRootNode(), "quad");
  static_cast<KFbxMesh*>(lQuad->GetNodeAttribute())
      ->GetLayer(1)
      ->SetMaterials(mManager->CreateLayerElementMaterial("direct"));
  // Taken after the last addition and before the first write, so any difference later comes from
  // the writes.
  const std::string lBefore = SceneFingerprint(*mScene);
  KFbxNode* lBox = Find(mScene->GetRootNode(), "box");
  ASSERT_NE(lBox, nullptr);
  KFbxMesh* lMesh = static_cast<KFbxMesh*>(lBox->GetNodeAttribute());
  // Kept in a string of its own before the writes, to be compared with the scene's name
  // afterwards.
  const KString lCurrent(mScene->GetCurrentTakeName());
  ASSERT_TRUE(Export("once.fbx", kBinary));
  // The second write starts from whatever the first left behind, so leftovers show up either in
  // the scene or as a difference between the files.
  ASSERT_TRUE(Export("twice.fbx", kBinary));
  EXPECT_STREQ(lMesh->GetName(), "");
  EXPECT_STREQ(mScene->GetRootNode()->GetName(), "RootNode");
  EXPECT_STREQ(mScene->GetCurrentTakeName(), lCurrent.Buffer());
  const KFbxProperty lRange = lBox->FindProperty("Range", true);
  EXPECT_DOUBLE_EQ(lRange.GetMinLimit(), -1.0);
  KFbxObject* lMatte = static_cast<KFbxObject*>(
      lBox->GetSrcObject(GetFbxBuiltInClassId(eFbxClassSurfaceMaterial), 0));
  ASSERT_NE(lMatte, nullptr);
  // BuildScene set the colour through GetDiffuseColor; a property called "Diffuse" must not stay
  // on the material after the write.
  EXPECT_FALSE(lMatte->FindProperty("Diffuse", true).IsValid());
  EXPECT_EQ(SceneFingerprint(*mScene), lBefore);
  // Both files name the mesh alike.
  const std::vector<TField> lOnce = ReadSection("once.fbx");
  const std::vector<TField> lTwice = ReadSection("twice.fbx");
  EXPECT_EQ(Names(One(lOnce, "Objects")->mBlock), Names(One(lTwice, "Objects")->mBlock));
}

// pRead's element of pWritten's kind holds what pWritten held.
template <typename T>
void ExpectSameElement(const T* pWritten, const T* pRead) {
  // pWritten must not be null, since its name is used at once, while a null pRead is reported as a
  // failure. An ASSERT leaves only this function, so the caller goes on to its next element.
  ASSERT_NE(pRead, nullptr) << pWritten->GetName();
  SCOPED_TRACE(pWritten->GetName());
  EXPECT_STREQ(pRead->GetName(), pWritten->GetName());
  EXPECT_EQ(pRead->GetMappingMode(), pWritten->GetMappingMode());
  EXPECT_EQ(pRead->GetReferenceMode(), pWritten->GetReferenceMode());
  ASSERT_EQ(pRead->GetIndexArray().GetCount(), pWritten->GetIndexArray().GetCount());
  for (int i = 0; i < pRead->GetIndexArray().GetCount(); ++i) {
    EXPECT_EQ(pRead->GetIndexArray().GetAt(i), pWritten->GetIndexArray().GetAt(i)) << i;
  }
  // An eINDEX element keeps its values in the index array, as the polygon groups 4 and 7 do, so
  // the element read back must have an empty direct array.
  const int lCount = pWritten->GetReferenceMode() == KFbxLayerElement::eINDEX
                         ? 0
                         : pWritten->GetDirectArray().GetCount();
  ASSERT_EQ(pRead->GetDirectArray().GetCount(), lCount);
  for (int i = 0; i < lCount; ++i) {
    const auto lA = pWritten->GetDirectArray().GetAt(i);
    const auto lB = pRead->GetDirectArray().GetAt(i);
    // Compares bytes, so doubles must match exactly. It suits elements that hold plain values;
    // materials and textures hold pointers, which differ between two scenes, so the test checks
    // those by name.
    EXPECT_EQ(std::memcmp(&lA, &lB, sizeof(lA)), 0) << i;
  }
}

TEST_F(WriterFbx6RoundTripTest, EveryLayerElementTextureAndEmbeddedMediumComeBack) {
  const std::string lBytes = "GRAIN-0123456789-bytes";
  const std::string lMedium = PathOf("grain.raw");
  // The file must exist before the exports, since they are asked to embed its content.
  WriteFileBytes(lMedium, FileBytes(lBytes.begin(), lBytes.end()));
  AddLayeredQuad(*mManager, *mScene, lMedium);
  KFbxMesh* lMesh = static_cast<KFbxMesh*>(Find(mScene->GetRootNode(), "quad")->GetNodeAttribute());
  const KFbxLayer* lLayer = lMesh->GetLayer(0);
  int lIndex = 0;
  for (const auto& lCase : kFileModes) {
    SCOPED_TRACE("case " + std::to_string(lIndex));
    const std::string lName = "layers" + std::to_string(lIndex++) + ".fbx";
    ASSERT_TRUE(ExportWith(lName, lCase.mFormat, lCase.mPassword, true));
    mRead->Clear();
    // The options come from the file so that its takes are selected; the curve check at the end of
    // the loop needs "walk".
    ASSERT_TRUE(ImportWithFileOptions(lName, lCase.mPassword)) << mImportError;

    KFbxNode* lQuad = Find(mRead->GetRootNode(), "quad");
    ASSERT_NE(lQuad, nullptr);
    KFbxMesh* lRead = dynamic_cast<KFbxMesh*>(lQuad->GetNodeAttribute());
    ASSERT_NE(lRead, nullptr);
    ASSERT_EQ(lRead->GetLayerCount(), 2);
    // The same five edges that the smoothing flags were written for.
    EXPECT_EQ(lRead->GetEdgeCount(), 5);
    EXPECT_EQ(lRead->GetEdgeValue(4), 4);
    const KFbxLayer* lReadLayer = lRead->GetLayer(0);
    ExpectSameElement(lLayer->GetNormals(), lReadLayer->GetNormals());
    ExpectSameElement(lLayer->GetPolygonGroups(), lReadLayer->GetPolygonGroups());
    ExpectSameElement(lLayer->GetVertexColors(), lReadLayer->GetVertexColors());
    ExpectSameElement(lLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES),
                      lReadLayer->GetUVs(KFbxLayerElement::eDIFFUSE_TEXTURES));
    ExpectSameElement(lLayer->GetUVs(KFbxLayerElement::eEMISSIVE_TEXTURES),
                      lReadLayer->GetUVs(KFbxLayerElement::eEMISSIVE_TEXTURES));
    ExpectSameElement(lLayer->GetSmoothing(), lReadLayer->GetSmoothing());
    ExpectSameElement(lLayer->GetVisibility(), lReadLayer->GetVisibility());
    ExpectSameElement(lMesh->GetLayer(1)->GetUVs(), lRead->GetLayer(1)->GetUVs());

    const KFbxLayerElementUserData* lData = lReadLayer->GetUserData();
    ASSERT_NE(lData, nullptr);
    EXPECT_EQ(lData->GetId(), 9);
    EXPECT_EQ(lData->GetMappingMode(), KFbxLayerElement::eBY_POLYGON);
    ASSERT_EQ(lData->GetDataTypeCount(), 2);
    EXPECT_STREQ(lData->GetDataName(1), "weight");
    ASSERT_EQ(lData->GetDirectArrayCount(1), 2);
    double lWeight = 0.0;
    // Entry 1 of channel 1 is the weight of polygon 1, 0.5 + 1 = 1.5. It is copied out because the
    // channel is raw storage.
    std::memcpy(&lWeight, lData->GetDataArray(1)->GetItem(1), sizeof(lWeight));
    EXPECT_EQ(lWeight, 1.5);

    // Materials and textures name the node's own objects by position.
    const KFbxLayerElementMaterial* lMaterials = lReadLayer->GetMaterials();
    ASSERT_NE(lMaterials, nullptr);
    ASSERT_EQ(lMaterials->GetIndexArray().GetCount(), 2);
    // The reader may order the materials differently, so the index is followed to the object's
    // name instead of being expected to be 1. The range checks below come first because the index
    // is used for a lookup.
    const int lFirst = lMaterials->GetIndexArray().GetAt(0);
    ASSERT_GE(lFirst, 0);
    ASSERT_LT(lFirst, lMaterials->GetDirectArray().GetCount());
    EXPECT_STREQ(lMaterials->GetDirectArray().GetAt(lFirst)->GetName(), "gloss");
    const KFbxLayerElementTexture* lTextures =
        lReadLayer->GetTextures(KFbxLayerElement::eDIFFUSE_TEXTURES);
    ASSERT_NE(lTextures, nullptr);
    EXPECT_EQ(lTextures->mBlendMode, KFbxLayerElementTexture::eADD);
    EXPECT_EQ(lTextures->mAlpha, 0.5);
    ASSERT_EQ(lTextures->GetDirectArray().GetCount(), 1);
    KFbxTexture* lWood = lTextures->GetDirectArray().GetAt(0);
    ASSERT_NE(lWood, nullptr);
    EXPECT_STREQ(lWood->GetName(), "wood");

    // The medium: embedded in binary files, named in ASCII ones.
    ASSERT_EQ(mRead->GetVideoCount(), 1);
    const std::string lFile = mRead->GetVideo(0)->GetFileName();
    if (lCase.mFormat != kAscii) {
      EXPECT_NE(lFile, lMedium) << "extracted beside the file";
    }
    // The content is compared in each mode: from the extracted copy for binary and enciphered
    // files, and from the file that the ASCII one names.
    EXPECT_EQ(BytesText(ReadFileBytes(lFile)), lBytes) << lFile;

    // The take and its curve; the current take is the scene's.
    EXPECT_STREQ(mRead->GetCurrentTakeName(), "walk");
    // The take node has to be chosen on the quad first, because the curve below is taken from the
    // node's current one.
    ASSERT_TRUE(lQuad->SetCurrentTakeNode("walk"));
    const KFCurve* lCurve = lQuad->GetCurrentTakeNode()->GetTransformTranslationY();
    ASSERT_NE(lCurve, nullptr);
    ASSERT_EQ(lCurve->KeyGetCount(), 2);
    EXPECT_EQ(lCurve->KeyGetTime(1), Seconds(1.5));
    EXPECT_FLOAT_EQ(lCurve->KeyGetValue(1), -3.0f);
  }
}

// The fields of pFields without those that come from the time of writing
// (the creation time and what derives from it).
std::vector<TField> WithoutCreationTime(std::vector<TField> pFields) {
  // The names are dropped at each depth, together with the blocks under them. Leaving out a field
  // also hides real differences in it, so a name belongs here only if its value depends on the
  // time of writing.
  static const char* const kTimeFields[] = {"CreationTime", "CreationTimeStamp", "FileId",
                                            "FBXHeaderExtension"};
  std::vector<TField> lKept;
  for (TField& lField : pFields) {
    bool lTimed = false;
    for (const char* lName : kTimeFields) lTimed |= lField.mName == lName;
    if (lTimed) continue;
    // The nested fields are moved out, filtered by the same function and put back. The recursion
    // ends at a field whose block is empty.
    lField.mBlock = WithoutCreationTime(std::move(lField.mBlock));
    lKept.push_back(std::move(lField));
  }
  return lKept;
}

// A video without a file (a clip whose image is not known) writes no
// relative name and does not stop the read: the object comes back without a
// file and every other object after it is read.
TEST_F(WriterFbx6RoundTripTest, AVideoWithoutAFileReadsBack) {
  KFbxVideo* lEmpty = KFbxVideo::Create(mManager, "nothing");
  // No file name is set on the video before it joins the scene, which is the case under test.
  mScene->ConnectSrcObject(lEmpty);
  int lIndex = 0;
  for (const auto& lCase : kFileModes) {
    SCOPED_TRACE("case " + std::to_string(lIndex));
    const std::string lName = "emptyvideo" + std::to_string(lIndex++) + ".fbx";
    ASSERT_TRUE(ExportWith(lName, lCase.mFormat, lCase.mPassword));
    mRead->Clear();
    ASSERT_TRUE(Import(lName, lCase.mPassword)) << mImportError;
    KFbxVideo* lRead = nullptr;
    for (int i = 0; i < mRead->GetVideoCount(); ++i) {
      if (std::string(mRead->GetVideo(i)->GetName()) == "nothing") lRead = mRead->GetVideo(i);
    }
    ASSERT_NE(lRead, nullptr);
    const char* lFile = lRead->GetFileName();
    const char* lRelative = lRead->GetRelativeFileName();
    // A null pointer and an empty string both count as no file.
    EXPECT_TRUE(!lFile || !*lFile) << lFile;
    EXPECT_TRUE(!lRelative || !*lRelative) << lRelative;
    // Checks that the objects from BuildScene came back despite the video without a file.
    Compare();
  }
}

// A scene read from a file, written, read and written again gives the same
// fields, the summary included, in every file mode; the first read has made
// what the file format cannot tell apart the same (a node without attribute
// comes back with a null, the material's compatibility values as its own
// properties, producer cameras only in the camera settings).
TEST_F(WriterFbx6RoundTripTest, WriteReadWriteGivesTheSameFile) {
  AddLayeredQuad(*mManager, *mScene, PathOf("grain.raw"));
  int lIndex = 0;
  for (const auto& lCase : kFileModes) {
    SCOPED_TRACE("case " + std::to_string(lIndex));
    const std::string lNames[] = {"first" + std::to_string(lIndex) + ".fbx",
                                  "second" + std::to_string(lIndex) + ".fbx",
                                  "third" + std::to_string(lIndex) + ".fbx"};
    ++lIndex;
    ASSERT_TRUE(ExportWith(lNames[0], lCase.mFormat, lCase.mPassword));
    // Step 1 reads the first file and writes the second; step 2 reads the second and writes the
    // third.
    for (int lStep = 1; lStep < 3; ++lStep) {
      mRead->Clear();
      ASSERT_TRUE(ImportWithFileOptions(lNames[lStep - 1], lCase.mPassword)) << mImportError;
      // ExportWith takes no scene argument, so the scene just read is put in mScene's place for
      // the write. The swap is undone before the ASSERT below, because a failed ASSERT leaves the
      // test at once and TearDown would then find the two scenes exchanged.
      std::swap(mScene, mRead);
      const bool lWritten = ExportWith(lNames[lStep], lCase.mFormat, lCase.mPassword);
      std::swap(mScene, mRead);
      ASSERT_TRUE(lWritten);
    }
    for (int lSection : {0, 1}) {
      // The second and third files are compared, since both were written from a scene that had
      // been read from a file.
      const std::vector<TField> lOnce = WithoutCreationTime(ReadSection(lNames[1], lSection));
      const std::vector<TField> lTwice = WithoutCreationTime(ReadSection(lNames[2], lSection));
      // Section 1 is expected to be empty in ASCII files and filled in the others; without this
      // check, two empty sections would count as equal.
      EXPECT_EQ(lOnce.empty(), lSection == 1 && lCase.mFormat == kAscii);
      EXPECT_EQ(Describe(lOnce), Describe(lTwice)) << "section " << lSection;
    }
    // The first file already has the models, layers, takes and settings of
    // the later ones.
    const std::vector<TField> lFirst = ReadSection(lNames[0]);
    const std::vector<TField> lSecond = ReadSection(lNames[1]);
    // The first file is compared by these sections only; "Objects" is left out, as the first read
    // may change what the objects hold.
    for (const char* lSection : {"Definitions", "Relations", "Connections", "Takes", "Version5"}) {
      EXPECT_EQ(Describe({*One(lFirst, lSection)}), Describe({*One(lSecond, lSection)}))
          << lSection;
    }
  }
}

// User-defined int properties keep their limits, and one without limits
// gets none, in both encodings (the limits of an int are written as ints).
TEST_F(WriterFbx6RoundTripTest, UserIntPropertiesKeepTheirLimits) {
  KFbxNode* lBox = Find(mScene->GetRootNode(), "box");
  ASSERT_NE(lBox, nullptr);
  // Three cases: limits around the value, no limits at all, and both limits equal to the value.
  const struct {
    const char* mName;
    int mValue;
    double mMin;
    double mMax;
  } lProperties[] = {{"Steps", 5, 2.0, 9.0},
                     {"Count", 7, -HUGE_VAL, HUGE_VAL},
                     {"Offset", -3, -3.0, -3.0}};
  for (const auto& lEntry : lProperties) {
    KFbxProperty lProperty = KFbxProperty::CreateOrReuse(lBox, lEntry.mName, DTInteger, "", true);
    lProperty.ModifyFlag(eFbxPropertyUser | eFbxPropertyAnimatable, true);
    lProperty.Set(&lEntry.mValue, eFbxInt);
    lProperty.SetMinLimit(lEntry.mMin);
    lProperty.SetMaxLimit(lEntry.mMax);
  }
  // A format without password in each round, with a file name of its own. The properties are set
  // once before the loop, so both files come from the same scene.
  for (int lFormat : {kBinary, kAscii}) {
    SCOPED_TRACE(lFormat == kBinary ? "binary" : "ASCII");
    const std::string lName = lFormat == kBinary ? "limits.fbx" : "limits_ascii.fbx";
    ASSERT_TRUE(ExportWith(lName, lFormat, nullptr));
    mRead->Clear();
    ASSERT_TRUE(Import(lName, nullptr)) << mImportError;
    KFbxNode* lRead = Find(mRead->GetRootNode(), "box");
    ASSERT_NE(lRead, nullptr);
    for (const auto& lEntry : lProperties) {
      SCOPED_TRACE(lEntry.mName);
      const KFbxProperty lProperty = lRead->FindProperty(lEntry.mName, true);
      ASSERT_TRUE(lProperty.IsValid());
      int lValue = 0;
      // Get must report success for an int, and lValue starts at 0, which none of the three
      // entries uses.
      ASSERT_TRUE(lProperty.Get(&lValue, eFbxInt));
      EXPECT_EQ(lValue, lEntry.mValue);
      // A range of the value alone is how a property without limits is
      // written: it reads back as none.
      const bool lNone = lEntry.mMin == lEntry.mValue && lEntry.mMax == lEntry.mValue;
      // "Steps" keeps 2 and 9, because its value 5 equals neither. "Count" has infinite limits and
      // gets them back. For "Offset", value and limits are all -3, so lNone is true and infinite
      // limits are expected instead of -3.
      EXPECT_EQ(lProperty.GetMinLimit(), lNone ? -HUGE_VAL : lEntry.mMin);
      EXPECT_EQ(lProperty.GetMaxLimit(), lNone ? HUGE_VAL : lEntry.mMax);
    }
  }
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
