/*
 * Checks lights on their own, attached to a node with two takes, and cloned. A light keeps its
 * values in properties; attaching it gives the takes of the node curve channels that start from
 * those values. The curves of the default take are then bound to the properties, so a write on one
 * side shows on the other, while the second take goes its own way. Detaching removes the channels
 * and leaves the last values in the properties.
 */
#include "scene/attributes/kfbxlight.h"

#include "attributetesthelpers.h"
#include "scene/surface/kfbxvideo.h"

using namespace zevude_2006_11_1;

namespace {

typedef test::AttributeTest KFbxLightTest;

TEST_F(KFbxLightTest, Defaults) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "sun");
  ASSERT_NE(lLight, nullptr);
  EXPECT_EQ(lLight->GetAttributeType(), KFbxNodeAttribute::eLIGHT);
  EXPECT_STREQ(lLight->GetTypeName().Buffer(), "Light");
  KStringList lFlags = lLight->GetTypeFlags();
  ASSERT_EQ(lFlags.GetCount(), 1);
  EXPECT_STREQ(lFlags.GetStringAt(0), "Light");
  EXPECT_EQ(lLight->GetLightType(), KFbxLight::ePOINT);
  EXPECT_EQ(lLight->GetDefaultIntensity(), 100.0);
  EXPECT_EQ(lLight->GetDefaultConeAngle(), 45.0);
  EXPECT_EQ(lLight->GetDefaultFog(), 50.0);
  KgeTVector lColor;
  lLight->GetDefaultColor(lColor);
  EXPECT_EQ(lColor.x, 1.0);
  EXPECT_EQ(lColor.y, 1.0);
  EXPECT_EQ(lColor.z, 1.0);
  EXPECT_TRUE(lLight->GetCastLightOnObject());
  EXPECT_TRUE(lLight->GetDrawGroundProjection());
  EXPECT_TRUE(lLight->GetDrawVolumetricLight());
  EXPECT_FALSE(lLight->GetDrawFrontFacingVolumetricLight());
  // Without a file name or a connected video the getter gives null, not an empty string.
  EXPECT_EQ(lLight->GetGoboFileName(), nullptr);
  EXPECT_EQ(lLight->FindProperty("DecayStart").GetDouble(), 1.0);
  const fbxDouble4 lShadow = lLight->FindProperty("ShadowColor").GetDouble4();
  EXPECT_EQ(lShadow, fbxDouble4(0.0, 0.0, 0.0, 1.0));
  // The name is streamed into the message, since the line number alone would not tell which
  // property of the loop is missing.
  for (const char* lName : {"Intensity", "Cone angle", "Fog", "LightType", "CastLightOnObject",
                            "DrawGroundProjection", "DrawFrontFacingVolumetricLight",
                            "DrawVolumetricLight", "GoboProperty", "DecayType",
                            "EnableNearAttenuation", "NearAttenuationStart",
                            "NearAttenuationEnd", "EnableFarAttenuation",
                            "FarAttenuationStart", "FarAttenuationEnd", "CastShadows"}) {
    EXPECT_TRUE(lLight->FindProperty(lName).IsValid()) << lName;
  }
  EXPECT_STREQ(KFbxLight::GetLightTypeName(2), "Spot Light");
  // 3 is the first index past the last name; indices outside the table give null.
  EXPECT_EQ(KFbxLight::GetLightTypeName(3), nullptr);
  EXPECT_EQ(KFbxLight::GetLightTypeName(-1), nullptr);
}

TEST_F(KFbxLightTest, ChannelsInEveryTakeBoundOnlyInDefault) {
  KFbxNode* lNode = NodeWithTwoTakes();
  KFbxLight* lLight = KFbxLight::Create(mManager, "lamp");
  lLight->SetDefaultIntensity(80.0);  // unattached: the property only
  EXPECT_EQ(lLight->GetDefaultIntensity(), 80.0);
  lNode->SetNodeAttribute(lLight);
  // The attach keeps it: the curves of every take start from it.
  EXPECT_EQ(lLight->GetDefaultIntensity(), 80.0);
  ASSERT_EQ(lNode->GetLight(), lLight);
  EXPECT_EQ(lNode->GetCamera(), nullptr);
  for (int lTake = 0; lTake < 2; ++lTake) {
    for (const char* lAxis : {"X", "Y", "Z"}) {
      // Colour has a curve for each of X, Y and Z, whereas cone angle, fog and intensity have a
      // single curve found by the channel name alone.
      KFCurve* lCurve = Curve(lNode, lTake, "Color", lAxis);
      ASSERT_NE(lCurve, nullptr);
      EXPECT_EQ(lCurve->GetValue(), 1.0f);
    }
    ASSERT_NE(Curve(lNode, lTake, "Cone angle"), nullptr);
    EXPECT_EQ(Curve(lNode, lTake, "Cone angle")->GetValue(), 45.0f);
    EXPECT_EQ(Curve(lNode, lTake, "Fog")->GetValue(), 50.0f);
  }
  // 80 and not the built-in 100, which shows that the curves were filled from the property as it
  // stood at the attach.
  EXPECT_EQ(Curve(lNode, 0, "Intensity")->GetValue(), 80.0f);
  EXPECT_EQ(Curve(lNode, 1, "Intensity")->GetValue(), 80.0f);

  // Once attached, the setter reaches the default take: take 0 goes to 70 and take 1 keeps its 80.
  lLight->SetDefaultIntensity(70.0);
  EXPECT_EQ(Curve(lNode, 0, "Intensity")->GetValue(), 70.0f);
  EXPECT_EQ(Curve(lNode, 1, "Intensity")->GetValue(), 80.0f);
  EXPECT_EQ(lLight->GetDefaultIntensity(), 70.0);
  EXPECT_EQ(lLight->FindProperty("Intensity").GetDouble(), 70.0);
  // The property follows the bound curve of the default take only.
  Curve(lNode, 1, "Fog")->SetValue(5.0f);
  // The 5 written to the second take stays there, while the 7 written next to take 0 comes back
  // through the getter.
  EXPECT_EQ(lLight->FindProperty("Fog").GetDouble(), 50.0);
  Curve(lNode, 0, "Fog")->SetValue(7.0f);
  EXPECT_EQ(lLight->GetDefaultFog(), 7.0);

  // Detaching takes the channels away; the light reads its properties again.
  lNode->SetNodeAttribute(nullptr);
  EXPECT_FALSE(HasChannel(lNode, 0, "Intensity"));
  EXPECT_FALSE(HasChannel(lNode, 1, "Color"));
  // The 70 was set while the curve was bound, so it must have reached the property before the
  // channels went.
  EXPECT_EQ(lLight->GetDefaultIntensity(), 70.0);
}

TEST_F(KFbxLightTest, AddedPropertySettersAndCloneKeepEveryValue) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "spot");
  // The type, the cone angle and the volumetric flag differ from the defaults checked above, so a
  // clone that was merely a new light would fail.
  lLight->SetLightType(KFbxLight::eSPOT);
  lLight->SetDrawVolumetricLight(false);
  lLight->SetGoboFileName("gobo.tif");
  lLight->SetDefaultConeAngle(30.0);
  // These fractions are exact in binary, so the equality check on the clone holds even after a
  // trip through float.
  lLight->SetDefaultColor(KgeTVector(0.5, 0.25, 0.125, 1.0));
  lLight->SetCastShadows(true);
  lLight->SetDecayType(2);
  lLight->SetShadowColor(fbxDouble4(0.1, 0.2, 0.3, 1.0));

  // The argument picks the kind of copy: 2 gives a new light with an empty name, while 1 gives
  // null.
  KFbxLight* lClone = static_cast<KFbxLight*>(lLight->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_STREQ(lClone->GetName(), "");
  EXPECT_EQ(lClone->GetLightType(), KFbxLight::eSPOT);
  EXPECT_FALSE(lClone->GetDrawVolumetricLight());
  EXPECT_STREQ(lClone->GetGoboFileName(), "gobo.tif");
  EXPECT_EQ(lClone->GetDefaultConeAngle(), 30.0);
  KgeTVector lColor;
  lClone->GetDefaultColor(lColor);
  EXPECT_EQ(lColor.y, 0.25);
  EXPECT_TRUE(KFbxTypedProperty<bool>(lClone->FindProperty("CastShadows")).Get());
  EXPECT_EQ(lClone->FindProperty("ShadowColor").GetDouble4(), fbxDouble4(0.1, 0.2, 0.3, 1.0));
  EXPECT_EQ(lLight->Clone(1), nullptr);

  // A removed added property is simply not set.
  KFbxProperty lShadows = lLight->FindProperty("CastShadows");
  // Taking the property off the light comes first, then the property itself is destroyed. The
  // setter that follows must cope with finding nothing and must not create the property again.
  lLight->RemoveProperty(lShadows);
  lShadows.Destroy();
  lLight->SetCastShadows(false);
  EXPECT_FALSE(lLight->FindProperty("CastShadows").IsValid());
}

TEST_F(KFbxLightTest, ConnectedVideoNamesTheGobo) {
  KFbxLight* lLight = KFbxLight::Create(mManager, "projector");
  KFbxVideo* lVideo = KFbxVideo::Create(mManager, "clip");
  ASSERT_TRUE(lVideo->SetFileName("/media/slide.png"));
  // No gobo file name was set on the light, so the path that comes back can only be the video's.
  ASSERT_TRUE(lLight->ConnectSrcObject(lVideo));
  EXPECT_STREQ(lLight->GetGoboFileName(), "/media/slide.png");
}

}  // namespace
