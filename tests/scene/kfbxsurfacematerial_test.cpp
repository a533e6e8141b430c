/*
 * Pins down the behaviour of three material classes that build on one another: a plain material, a
 * Lambert one that adds colours and factors, and a Phong one that adds highlights and reflection.
 * Each test creates objects through the fixture's mManager, changes properties through their
 * handles, then reads them back by handle, by name or by index. Cloning, copying and comparing are
 * checked against each other, since equality runs from one object towards another and may hold one
 * way only. The last tests cover lookup of connected materials and textures, creation without a
 * manager, and removal from the manager's list.
 */
#include "scene/surface/kfbxsurfacematerial.h"

#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "core/model/kzevudemanager.h"
#include "managertest.h"
#include "scene/surface/kfbxsurfacelambert.h"
#include "scene/surface/kfbxsurfacephong.h"
#include "scene/surface/kfbxtexture.h"

using namespace zevude_2006_11_1;

namespace {

// The alias serves as both fixture class and suite name in TEST_F. ClassIdentity counts the
// materials in mManager exactly, so the fixture must not hand over a manager that already has
// some.
typedef test::SceneManagerTest KFbxSurfaceMaterialTest;

// Compares exactly, with no tolerance: a component that went through float on its way would fail
// for values such as 0.2. The label pWhat goes into the failure message, because the reported line
// lies in this helper and not in the calling test.
void ExpectDouble3(const fbxDouble3& pValue, double pX, double pY, double pZ, const char* pWhat) {
  EXPECT_EQ(pValue[0], pX) << pWhat;
  EXPECT_EQ(pValue[1], pY) << pWhat;
  EXPECT_EQ(pValue[2], pZ) << pWhat;
}

// The Lambert defaults, read by handle and by property name.
void ExpectLambertDefaults(const KFbxSurfaceLambert& pMaterial) {
  ExpectDouble3(pMaterial.GetEmissiveColor().Get(), 0.0, 0.0, 0.0, "emissive");
  ExpectDouble3(pMaterial.GetAmbientColor().Get(), 0.2, 0.2, 0.2, "ambient");
  ExpectDouble3(pMaterial.GetDiffuseColor().Get(), 0.8, 0.8, 0.8, "diffuse");
  ExpectDouble3(pMaterial.GetTransparentColor().Get(), 0.0, 0.0, 0.0, "transparent");
  ExpectDouble3(pMaterial.FindProperty("Bump").GetDouble3(), 0.0, 0.0, 0.0, "bump");
  EXPECT_EQ(pMaterial.GetEmissiveFactor().Get(), 1.0);
  EXPECT_EQ(pMaterial.GetAmbientFactor().Get(), 1.0);
  EXPECT_EQ(pMaterial.GetDiffuseFactor().Get(), 1.0);
  EXPECT_EQ(pMaterial.GetTransparencyFactor().Get(), 0.0);
}

TEST_F(KFbxSurfaceMaterialTest, Defaults) {
  KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "plain");
  ASSERT_NE(lMaterial, nullptr);
  EXPECT_STREQ(lMaterial->GetName(), "plain");
  EXPECT_EQ(lMaterial->GetShadingModel().Get(), KString("unknown"));
  EXPECT_FALSE(lMaterial->GetMultiLayer().Get());
  // The two are ShadingModel and MultiLayer. Lambert adds nine to reach 11, and Phong five more to
  // reach 16, so a property added to a base class shifts the counts of the classes below it too.
  EXPECT_EQ(lMaterial->GetPropertyCount(), 2);
  EXPECT_EQ(lMaterial->GetShadingModel().GetPropertyDataType(), DTString);
  EXPECT_EQ(lMaterial->GetMultiLayer().GetPropertyDataType(), DTBool);
  // An assertion that stops the test, because the next line reads index 0. A new material already
  // has one take node, and it is the current one.
  ASSERT_EQ(lMaterial->GetTakeNodeCount(), 1);
  EXPECT_STREQ(lMaterial->GetTakeNodeName(0), "Default");
  EXPECT_EQ(lMaterial->GetCurrentTakeNodeIndex(), 0);

  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "lambert");
  ASSERT_NE(lLambert, nullptr);
  ExpectLambertDefaults(*lLambert);
  // The base class gives "unknown"; each derived class puts its own name for the model into the
  // same property.
  EXPECT_EQ(lLambert->GetShadingModel().Get(), KString("Lambert"));
  EXPECT_EQ(lLambert->GetPropertyCount(), 11);
  EXPECT_EQ(lLambert->GetDiffuseColor().GetPropertyDataType(), DTColor);
  EXPECT_EQ(lLambert->FindProperty("Bump").GetPropertyDataType(), DTVector);
  EXPECT_EQ(lLambert->GetDiffuseFactor().GetPropertyDataType(), DTNumber);
  EXPECT_EQ(lLambert->GetTakeNodeCount(), 1);

  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "phong");
  ASSERT_NE(lPhong, nullptr);
  // The Phong object is passed as a Lambert reference, which proves that the inherited values are
  // set up for it as well.
  ExpectLambertDefaults(*lPhong);
  ExpectDouble3(lPhong->GetSpecularColor().Get(), 0.2, 0.2, 0.2, "specular");
  ExpectDouble3(lPhong->GetReflectionColor().Get(), 0.0, 0.0, 0.0, "reflection");
  EXPECT_EQ(lPhong->GetSpecularFactor().Get(), 1.0);
  EXPECT_EQ(lPhong->GetShininessExponent().Get(), 20.0);
  EXPECT_EQ(lPhong->GetReflectionFactor().Get(), 1.0);
  EXPECT_EQ(lPhong->GetShadingModel().Get(), KString("Phong"));
  EXPECT_EQ(lPhong->GetPropertyCount(), 16);
  EXPECT_EQ(lPhong->GetTakeNodeCount(), 1);

  // Properties in creation order, the material's first.
  const char* const kOrder[] = {"ShadingModel",     "MultiLayer",        "EmissiveColor",
                                "EmissiveFactor",   "AmbientColor",      "AmbientFactor",
                                "DiffuseColor",     "DiffuseFactor",     "Bump",
                                "TransparentColor", "TransparencyFactor", "SpecularColor",
                                "SpecularFactor",   "ShininessExponent", "ReflectionColor",
                                "ReflectionFactor"};
  // The bound 16 must match both the length of kOrder and the property count checked above. Index
  // 0 is ShadingModel, and the first Phong property, SpecularColor, comes at index 11.
  for (int i = 0; i < 16; ++i) EXPECT_STREQ(lPhong->GetProperty(i).GetName(), kOrder[i]);

  // The three-double read of the loader: zeros for other value types.
  ExpectDouble3(GetPropertyDouble3(lPhong->GetAmbientColor()), 0.2, 0.2, 0.2, "by value");
  // The exponent holds the single double 20.0, yet the result is zeros: a scalar is not spread
  // over the three components.
  ExpectDouble3(GetPropertyDouble3(lPhong->GetShininessExponent()), 0.0, 0.0, 0.0, "double");
  // A default-constructed property belongs to no object; reading it must give zeros too.
  ExpectDouble3(GetPropertyDouble3(KFbxProperty()), 0.0, 0.0, 0.0, "invalid");

  // Values are not clamped.
  lPhong->GetDiffuseColor().Set(fbxDouble3(2.0, -1.0, 0.5));
  ExpectDouble3(lPhong->GetDiffuseColor().Get(), 2.0, -1.0, 0.5, "unclamped");
  lPhong->SetDefaultValues();  // the Phong defaults leave the Lambert values alone
  ExpectDouble3(lPhong->GetDiffuseColor().Get(), 2.0, -1.0, 0.5, "kept");
  lLambert->GetDiffuseColor().Set(fbxDouble3(2.0, -1.0, 0.5));
  // On a Lambert object the same call does write the Lambert values again, so the diffuse colour
  // returns from (2.0, -1.0, 0.5) to 0.8 in each component.
  lLambert->SetDefaultValues();
  ExpectDouble3(lLambert->GetDiffuseColor().Get(), 0.8, 0.8, 0.8, "reset");
}

TEST_F(KFbxSurfaceMaterialTest, ClassIdentity) {
  KFbxSurfaceMaterial* lMaterial = KFbxSurfaceMaterial::Create(mManager, "m");
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "l");
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
  const KFbxClassId lMaterialClass = GetFbxBuiltInClassId(eFbxClassSurfaceMaterial);
  const KFbxClassId lLambertClass = GetFbxBuiltInClassId(eFbxClassSurfaceLambert);
  const KFbxClassId lPhongClass = GetFbxBuiltInClassId(eFbxClassSurfacePhong);

  // A Phong material is a Lambert one for the class test, as in C++.
  EXPECT_TRUE(lPhong->Is(lLambertClass));
  EXPECT_TRUE(lPhong->Is(lPhongClass));
  EXPECT_TRUE(lPhong->Is(lMaterialClass));
  EXPECT_TRUE(lPhong->Is(GetFbxBuiltInClassId(eFbxClassTakeNodeContainer)));
  EXPECT_TRUE(lLambert->Is(lLambertClass));
  EXPECT_FALSE(lLambert->Is(lPhongClass));
  EXPECT_TRUE(lLambert->Is(lMaterialClass));
  EXPECT_FALSE(lMaterial->Is(lLambertClass));
  EXPECT_STREQ(lPhong->GetClassId().GetName(), "KFbxSurfacePhong");

  // The casts give the braced list a single element type; with three different pointer types the
  // loop would not compile.
  for (KFbxSurfaceMaterial* lEach : {lMaterial, static_cast<KFbxSurfaceMaterial*>(lLambert),
                                     static_cast<KFbxSurfaceMaterial*>(lPhong)}) {
    EXPECT_EQ(lEach->GetObjectTypeCode(), 3);
    EXPECT_STREQ(lEach->GetNameWithNameSpacePrefix().Buffer(),
                 (KString("Material::") + lEach->GetName()).Buffer());
    EXPECT_TRUE(lEach->GetTypeName().IsEmpty());
    EXPECT_EQ(lEach->GetTypeFlags().GetCount(), 0);
  }
  // The manager counts them among the materials, the Phong one among the
  // Lambert ones too.
  EXPECT_EQ(mManager->GetSrcObjectCount(lMaterialClass), 3);
  // The two are "l" and "p"; the plain "m" is not a Lambert material.
  EXPECT_EQ(mManager->GetSrcObjectCount(lLambertClass), 2);
}

TEST_F(KFbxSurfaceMaterialTest, CloneMakesAnEqualMaterialOfTheSameClass) {
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "shiny");
  lPhong->GetSpecularColor().Set(fbxDouble3(0.9, 0.1, 0.3));
  lPhong->GetShininessExponent().Set(64.0);
  lPhong->GetDiffuseColor().Set(fbxDouble3(0.5, 0.25, 0.125));
  lPhong->GetMultiLayer().Set(true);
  lPhong->AddTakeNode("Take 001");

  // Of the arguments 0, 1 and 2, only 2 yields an object here; the others return null, so a caller
  // has to check the result.
  EXPECT_EQ(lPhong->Clone(1), nullptr);
  EXPECT_EQ(lPhong->Clone(0), nullptr);
  KFbxObject* lObject = lPhong->Clone(2);
  ASSERT_NE(lObject, nullptr);
  ASSERT_NE(lObject, lPhong);
  EXPECT_EQ(lObject->GetClassId(), lPhong->GetClassId());
  EXPECT_STREQ(lObject->GetName(), "shiny");
  // static_cast makes no check at run time; the equal class id is what justifies treating the
  // clone as a Phong material.
  KFbxSurfacePhong* lClone = static_cast<KFbxSurfacePhong*>(lObject);
  EXPECT_EQ(lClone->GetShininessExponent().Get(), 64.0);
  ExpectDouble3(lClone->GetDiffuseColor().Get(), 0.5, 0.25, 0.125, "diffuse");
  EXPECT_TRUE(lClone->GetMultiLayer().Get());
  EXPECT_EQ(lClone->GetShadingModel().Get(), KString("Phong"));
  EXPECT_EQ(lClone->GetPropertyCount(), lPhong->GetPropertyCount());
  // Tested both ways, because one direction alone would miss a property that only the other object
  // has.
  EXPECT_TRUE(lClone->HasSamePropertyValues(*lPhong));
  EXPECT_TRUE(lPhong->HasSamePropertyValues(*lClone));
  // "Default" stays at index 0 and the added take follows at index 1, so the count has to be 2
  // before that index is read.
  ASSERT_EQ(lClone->GetTakeNodeCount(), 2);
  EXPECT_STREQ(lClone->GetTakeNodeName(1), "Take 001");

  // The clone is its own object: changing it leaves the source alone.
  lClone->GetSpecularColor().Set(fbxDouble3(0.0, 0.0, 0.0));
  ExpectDouble3(lPhong->GetSpecularColor().Get(), 0.9, 0.1, 0.3, "source");

  KFbxSurfaceMaterial* lBare = KFbxSurfaceMaterial::Create(mManager, "plain");
  KFbxObject* lBareClone = lBare->Clone(2);
  ASSERT_NE(lBareClone, nullptr);
  EXPECT_EQ(lBareClone->GetClassId(), GetFbxBuiltInClassId(eFbxClassSurfaceMaterial));
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "matte");
  KFbxObject* lLambertClone = lLambert->Clone(2);
  ASSERT_NE(lLambertClone, nullptr);
  EXPECT_EQ(lLambertClone->GetClassId(), GetFbxBuiltInClassId(eFbxClassSurfaceLambert));
}

TEST_F(KFbxSurfaceMaterialTest, CopyCreatesMissingProperties) {
  KFbxSurfaceLambert* lSource = KFbxSurfaceLambert::Create(mManager, "source");
  KFbxProperty lUser(lSource, "Glow", DTNumber, "glow label");
  // The value is written through a temporary typed handle, yet it lands in the property of
  // lSource: the copy below reads 3.5.
  KFbxTypedProperty<double>(lUser).Set(3.5);
  lSource->GetAmbientColor().Set(fbxDouble3(0.1, 0.2, 0.3));

  KFbxSurfaceLambert* lTarget = KFbxSurfaceLambert::Create(mManager, "target");
  // Without this precondition the test would not show that Copy creates the property instead of
  // just filling an existing one.
  ASSERT_FALSE(lTarget->FindProperty("Glow").IsValid());
  EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
  KFbxProperty lCopied = lTarget->FindProperty("Glow");
  ASSERT_TRUE(lCopied.IsValid());
  EXPECT_EQ(lCopied.GetPropertyDataType(), DTNumber);
  EXPECT_EQ(lCopied.GetDouble(), 3.5);
  EXPECT_STREQ(lCopied.GetLabel().Buffer(), "Glow");  // created with an empty label
  ExpectDouble3(lTarget->GetAmbientColor().Get(), 0.1, 0.2, 0.3, "ambient");
  EXPECT_STREQ(lTarget->GetName(), "source");  // the object part comes along

  // A plain material takes every property of a Lambert source.
  KFbxSurfaceMaterial* lBare = KFbxSurfaceMaterial::Create(mManager, "plain");
  lBare->Copy(*lSource);
  // Twelve on both sides: the 11 Lambert properties plus "Glow". The target began with two, so
  // Copy had to create ten.
  EXPECT_EQ(lBare->GetPropertyCount(), lSource->GetPropertyCount());
  EXPECT_EQ(lBare->GetShadingModel().Get(), KString("Lambert"));
  ExpectDouble3(lBare->FindProperty("AmbientColor").GetDouble3(), 0.1, 0.2, 0.3, "by name");
}

TEST_F(KFbxSurfaceMaterialTest, SamePropertyValuesLooksOneWay) {
  KFbxSurfaceLambert* lFirst = KFbxSurfaceLambert::Create(mManager, "first");
  KFbxSurfaceLambert* lSecond = KFbxSurfaceLambert::Create(mManager, "second");
  // The objects are named "first" and "second" and still match, so the name takes no part in the
  // comparison.
  EXPECT_TRUE(lFirst->HasSamePropertyValues(*lSecond));
  EXPECT_TRUE(lSecond->HasSamePropertyValues(*lFirst));

  // A difference of 0.0000001 in one component is enough to make the objects unequal.
  lSecond->GetDiffuseColor().Set(fbxDouble3(0.8, 0.8, 0.8000001));
  EXPECT_FALSE(lFirst->HasSamePropertyValues(*lSecond));
  EXPECT_FALSE(lSecond->HasSamePropertyValues(*lFirst));
  // Restores equality, so that the results below depend on the "Extra" property alone.
  lSecond->GetDiffuseColor().Set(fbxDouble3(0.8, 0.8, 0.8));

  // Only the second has the extra property: true from the first towards it.
  KFbxProperty lExtra(lSecond, "Extra", DTBool, "");
  EXPECT_TRUE(lFirst->HasSamePropertyValues(*lSecond));
  EXPECT_FALSE(lSecond->HasSamePropertyValues(*lFirst));

  // A property of the same name but another data type is missing.
  KFbxProperty lFirstExtra(lFirst, "Extra", DTNumber, "");
  EXPECT_FALSE(lSecond->HasSamePropertyValues(*lFirst));

  // A plain material is the same as a Lambert one as far as it looks.
  KFbxSurfaceMaterial* lBare = KFbxSurfaceMaterial::Create(mManager, "plain");
  // A plain material starts with "unknown" here, which would already differ from "Lambert". Once
  // set, both of its properties match, while the other direction fails on the colours and factors
  // it lacks.
  lBare->GetShadingModel().Set(KString("Lambert"));
  EXPECT_TRUE(lBare->HasSamePropertyValues(*lSecond));
  EXPECT_FALSE(lSecond->HasSamePropertyValues(*lBare));
}

TEST_F(KFbxSurfaceMaterialTest, ConnectedMaterialsAndTextures) {
  EXPECT_EQ(GetConnectedMaterial(nullptr, 0), nullptr);
  EXPECT_EQ(GetConnectedTexture(nullptr, 0), nullptr);
  KFbxObject* lHolder = KFbxObject::Create(mManager, "holder");
  KFbxSurfaceLambert* lLambert = KFbxSurfaceLambert::Create(mManager, "l");
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "p");
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  KFbxObject* lOther = KFbxObject::Create(mManager, "other");
  // The connection order is other, p, t, l. The index counts only objects of the wanted kind, so
  // material 0 is p and material 1 is l, although they sit at positions 1 and 3.
  lHolder->ConnectSrcObject(lOther);
  lHolder->ConnectSrcObject(lPhong);
  lHolder->ConnectSrcObject(lTexture);
  lHolder->ConnectSrcObject(lLambert);
  EXPECT_EQ(GetConnectedMaterial(lHolder, 0), lPhong);
  EXPECT_EQ(GetConnectedMaterial(lHolder, 1), lLambert);
  // An index past the last material and a negative one both give null.
  EXPECT_EQ(GetConnectedMaterial(lHolder, 2), nullptr);
  EXPECT_EQ(GetConnectedMaterial(lHolder, -1), nullptr);
  EXPECT_EQ(GetConnectedTexture(lHolder, 0), lTexture);
  EXPECT_EQ(GetConnectedTexture(lHolder, 1), nullptr);
}

TEST_F(KFbxSurfaceMaterialTest, CreateNeedsAManager) {
  EXPECT_EQ(KFbxSurfaceMaterial::Create(nullptr, "m"), nullptr);
  EXPECT_EQ(KFbxSurfaceLambert::Create(nullptr, "m"), nullptr);
  EXPECT_EQ(KFbxSurfacePhong::Create(nullptr, "m"), nullptr);
  // Destroying materials leaves the manager's list.
  KFbxSurfacePhong* lPhong = KFbxSurfacePhong::Create(mManager, "gone");
  // Taken after the creation, so it includes lPhong. The pointer must not be used once Destroy has
  // run; only the manager's count is read.
  const int lCount = mManager->GetSrcObjectCount();
  lPhong->Destroy();
  EXPECT_EQ(mManager->GetSrcObjectCount(), lCount - 1);
}

}  // namespace
