/*
 * Drives KFbxTexture through its public calls and checks that one setting reads the same by every
 * route it is kept on: the getter, the named property and, for the four animated channels, the
 * curve of a take. These routes can differ in code and precision, so the helpers read the property
 * and curve directly, past the getters. Equality is probed by changing one setting at a time on a
 * fresh clone, and copying by filling a source with values that differ from the defaults. The
 * final test connects two videos to a texture and follows file names in both directions, where the
 * order of connection matters.
 */
#include "scene/surface/kfbxtexture.h"

#include <gtest/gtest.h>

#include "animation/curvenodes/kfbxtakenode.h"
#include "animation/curves/kfcurve.h"
#include "core/model/kzevudemanager.h"
#include "managertest.h"
#include "scene/surface/kfbxvideo.h"

using namespace zevude_2006_11_1;

namespace {

// The helpers are static and look things up by name, so they show what the property or curve
// really holds, not what a texture getter makes of it. The manager that owns the created objects,
// mManager, comes from the base class.
class KFbxTextureTest : public test::SceneManagerTest {
 protected:

  // The default of curve pName/pAxis of take pTake of pTexture; -99 when
  // the curve is missing.
  static double CurveDefault(KFbxTexture* pTexture, int pTake, const char* pName,
                             const char* pAxis) {
    // No test expects -99, so a missing take or curve fails as a plain mismatch and not as a
    // crash.
    KFbxTakeNode* lTake = pTexture->GetTakeNode(pTake);
    // A null axis picks a channel that has no X, Y and Z parts; "Alpha" is read that way.
    KFCurve* lCurve = lTake ? lTake->GetKFCurve(pName, pAxis, nullptr) : nullptr;
    // The curve value is widened to double here. Numbers such as 2.0 or -0.5 survive exactly, but
    // 0.1 must be compared with the widened 0.1f.
    return lCurve ? lCurve->GetValue() : -99.0;
  }
  // The enumeration name of the current value of pTexture's property pName.
  static const char* EnumName(KFbxTexture* pTexture, const char* pName) {
    KFbxProperty lProperty = pTexture->FindProperty(pName);
    int32_t lValue = -1;
    // Reading as eFbxEnum yields the index, which then selects a name from the property's own
    // list, not from the static name functions of KFbxTexture.
    lProperty.Get(&lValue, eFbxEnum);
    return lProperty.GetEnumValue(lValue);
  }
  static int EnumValue(KFbxTexture* pTexture, const char* pName) {
    // No test expects -1, so a read that writes nothing cannot pass for a real code.
    int32_t lValue = -1;
    pTexture->FindProperty(pName).Get(&lValue, eFbxEnum);
    return lValue;
  }
};

// Pins the state straight after Create. The same facts are checked through getters, properties and
// curves, because a changed default has to change in all of them.
TEST_F(KFbxTextureTest, Defaults) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "wood");
  ASSERT_NE(lTexture, nullptr);
  EXPECT_EQ(lTexture->GetMappingType(), KFbxTexture::eUV);
  // The public type and the stored code are separate numberings. In MappingTypeCodes, public type
  // 6 is the one stored as 0, "UV".
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 0);
  EXPECT_STREQ(EnumName(lTexture, "CurrentMappingType"), "UV");
  EXPECT_EQ(lTexture->GetTextureUse(), 0);
  EXPECT_EQ(lTexture->GetBlendMode(), 1);
  EXPECT_STREQ(EnumName(lTexture, "CurrentTextureBlendMode"), "Additive");
  EXPECT_EQ(lTexture->GetWrapModeU(), 0);
  EXPECT_EQ(lTexture->GetWrapModeV(), 0);
  EXPECT_STREQ(EnumName(lTexture, "WrapModeV"), "Repeat");
  EXPECT_EQ(lTexture->GetMaterialUse(), 1);
  EXPECT_EQ(lTexture->GetAlphaSource(), 0);
  EXPECT_EQ(lTexture->GetPlanarMappingNormal(), 0);
  EXPECT_FALSE(lTexture->GetSwapUV());
  EXPECT_EQ(lTexture->GetUVScaling()[0], 1.0);
  EXPECT_EQ(lTexture->GetUVScaling()[1], 1.0);
  EXPECT_EQ(lTexture->GetUVTranslation()[0], 0.0);
  EXPECT_EQ(lTexture->GetUVTranslation()[1], 0.0);
  EXPECT_STREQ(lTexture->GetTypeName().Buffer(), "TextureVideoClip");
  EXPECT_STREQ(lTexture->GetFileName(), "");
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "");
  EXPECT_EQ(lTexture->GetObjectTypeCode(), 2);
  EXPECT_STREQ(lTexture->GetNameWithNameSpacePrefix().Buffer(), "Texture::wood");
  EXPECT_EQ(lTexture->GetDefaultAlpha(), 1.0);
  EXPECT_EQ(lTexture->GetDefaultSU(), 1.0);
  EXPECT_EQ(lTexture->GetDefaultSV(), 1.0);
  EXPECT_EQ(lTexture->GetDefaultTU(), 0.0);

  // One take, "Default", holding the four channels.
  ASSERT_EQ(lTexture->GetTakeNodeCount(), 1);
  // The count is asserted first, because index 0 is used from here on.
  EXPECT_STREQ(lTexture->GetTakeNodeName(0), "Default");
  for (const char* lAxis : {"X", "Y", "Z"}) {
    EXPECT_EQ(CurveDefault(lTexture, 0, "Scaling", lAxis), 1.0) << lAxis;
    EXPECT_EQ(CurveDefault(lTexture, 0, "Translation", lAxis), 0.0) << lAxis;
    EXPECT_EQ(CurveDefault(lTexture, 0, "Rotation", lAxis), 0.0) << lAxis;
  }
  // The same channel has two names: its curve is "Alpha", its property "Texture alpha".
  EXPECT_EQ(CurveDefault(lTexture, 0, "Alpha", nullptr), 1.0);
  KFbxTakeNode* lTake = lTexture->GetDefaultTakeNode();
  // The take's own accessors return the curves that were just found by name. Literals are floats
  // because the curves store floats.
  EXPECT_EQ(lTake->GetScalingY()->GetValue(), 1.0f);
  EXPECT_EQ(lTake->GetAlpha()->GetValue(), 1.0f);
  // Curve colours are part of the defaults: X has a full first component, Z a full third one, and
  // alpha starts with 0.75.
  EXPECT_EQ(lTake->GetTranslationX()->GetColor()[0], 1.0f);
  EXPECT_EQ(lTake->GetTranslationZ()->GetColor()[2], 1.0f);
  EXPECT_EQ(lTake->GetAlpha()->GetColor()[0], 0.75f);

  // The properties, in creation order, the channels animatable.
  const char* const kOrder[] = {"Translation", "Rotation", "Scaling", "Texture alpha",
                                "TextureTypeUse", "CurrentTextureBlendMode", "UseMaterial",
                                "UseMipMap", "CurrentMappingType", "UVSwap", "WrapModeU",
                                "WrapModeV", "TextureRotationPivot", "TextureScalingPivot",
                                "VideoProperty"};
  // The expected count equals the length of kOrder, so the loop below stays within the array.
  ASSERT_EQ(lTexture->GetPropertyCount(), 15);
  for (int i = 0; i < 15; ++i) {
    EXPECT_STREQ(lTexture->GetProperty(i).GetName(), kOrder[i]);
    // Indices 0 to 3 are Translation, Rotation, Scaling and Texture alpha, the same four channels
    // the default take holds. A property inserted before them would shift this test as well as the
    // names.
    EXPECT_EQ(lTexture->GetProperty(i).GetFlag(eFbxPropertyAnimatable), i < 4) << kOrder[i];
  }
  EXPECT_EQ(lTexture->FindProperty("Scaling").GetDouble3(), fbxDouble3(1.0, 1.0, 1.0));
  // The scaling pivot has four components and its last one defaults to 1, unlike the
  // three-component Scaling above.
  EXPECT_EQ(lTexture->FindProperty("TextureScalingPivot").GetDouble4(),
            fbxDouble4(0.0, 0.0, 0.0, 1.0));
  EXPECT_EQ(lTexture->FindProperty("Texture alpha").GetPropertyDataType(), DTNumber);
  EXPECT_EQ(lTexture->FindProperty("Rotation").GetPropertyDataType(), DTVector);

  // A later take starts as a copy of the default one.
  KFbxTakeNode* lSecond = lTexture->AddTakeNode("Take 001");
  ASSERT_NE(lSecond, nullptr);
  // "Take 001" gets index 1, after "Default" at 0. A result of 1.0 shows both that the curve
  // exists, since a missing one gives -99, and that it took the default's value.
  EXPECT_EQ(CurveDefault(lTexture, 1, "Scaling", "Z"), 1.0);
  // Clone answers null for argument 1; the tests that need a real clone pass 2.
  EXPECT_EQ(lTexture->Clone(1), nullptr);
}

// Good names are stored first and the refused calls come after, so the final reads prove that a
// refusal returns false and also leaves the earlier name in place.
TEST_F(KFbxTextureTest, FileNamesRefuseEmptyText) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  // The text is kept exactly as given: backslashes are not turned into slashes.
  EXPECT_TRUE(lTexture->SetFileName("C:\\maps\\wood.tga"));
  EXPECT_TRUE(lTexture->SetRelativeFileName("maps/wood.tga"));
  EXPECT_FALSE(lTexture->SetFileName(nullptr));
  EXPECT_FALSE(lTexture->SetFileName(""));
  EXPECT_FALSE(lTexture->SetRelativeFileName(""));
  EXPECT_FALSE(lTexture->SetRelativeFileName(nullptr));
  EXPECT_STREQ(lTexture->GetFileName(), "C:\\maps\\wood.tga");
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "maps/wood.tga");
  lTexture->SetMediaName("clip");
  // GetMediaName hands out a reference to the stored string, so appending changes the texture
  // itself: "clip" becomes "clip1".
  lTexture->GetMediaName() += "1";
  EXPECT_STREQ(lTexture->GetMediaName().Buffer(), "clip1");
  // This too is a writable reference, and GetTypeName follows it: the default "TextureVideoClip"
  // gives way to "Custom".
  lTexture->GetTextureTypeString() = "Custom";
  EXPECT_STREQ(lTexture->GetTypeName().Buffer(), "Custom");
}

// The public mapping type and the planar normal are two inputs that together decide one property,
// "CurrentMappingType". The test first walks the types with the normal left at its default 0, then
// varies the normal.
TEST_F(KFbxTextureTest, MappingTypeCodes) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  // Public type -> "CurrentMappingType", planar normal X.
  const int kUnified[] = {10, 2, 4, 5, 8, 9, 0, 6, 10, 10};
  // Examples from the table: type 1 (planar) with normal 0 is stored as 2, type 6 as 0, and types
  // 0, 8 and 9 all as 10.
  for (int lType = 0; lType <= 9; ++lType) {
    lTexture->SetMappingType(lType);
    // Types 0, 8 and 9 share code 10, so the property alone could not tell them apart; the public
    // type must be remembered separately for this to hold.
    EXPECT_EQ(lTexture->GetMappingType(), lType);
    EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), kUnified[lType]) << lType;
  }
  // A negative type is accepted and falls back to code 10, "None".
  lTexture->SetMappingType(-4);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 10);
  EXPECT_STREQ(EnumName(lTexture, "CurrentMappingType"), "None");

  // Planar: by the normal; the normal only acts while the type is planar.
  lTexture->SetPlanarMappingNormal(2);
  // Normal 2 was set while the type was not planar; it takes effect now. For a planar type,
  // normals 0, 1 and 2 give codes 2, 3 and 1.
  lTexture->SetMappingType(1);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 1);
  EXPECT_STREQ(EnumName(lTexture, "CurrentMappingType"), "Z");
  // The type is already planar, so setting the normal alone updates the property, with no second
  // call to SetMappingType.
  lTexture->SetPlanarMappingNormal(0);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 2);
  lTexture->SetPlanarMappingNormal(1);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 3);
  lTexture->SetPlanarMappingNormal(7);  // no such normal: the property stays
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 3);
  // The getter still reports the rejected 7, so after such a call the stored normal and the
  // property no longer describe the same thing.
  EXPECT_EQ(lTexture->GetPlanarMappingNormal(), 7);
  // Setting planar again with normal 7 still held finds no code either, and the property keeps 3.
  lTexture->SetMappingType(1);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 3);
  lTexture->SetMappingType(2);
  // If the normal acted here it would write code 2. The type is now spherical, so the property
  // stays at 4.
  lTexture->SetPlanarMappingNormal(0);
  EXPECT_EQ(EnumValue(lTexture, "CurrentMappingType"), 4);
  EXPECT_STREQ(EnumName(lTexture, "CurrentMappingType"), "Spherical");
}

// Settings whose public number, stored number or argument order may differ. The values are picked
// so that a swap or a missing conversion gives a different result.
TEST_F(KFbxTextureTest, UseBlendWrapAndCroppingCodes) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  // Public use -> "TextureTypeUse" and back.
  const int kStored[] = {0, 3, 4, 1, 2, 5};
  // Use 1 is stored as 3 and use 3 as 1. The table holds each of 0 to 5 once, so the stored code
  // can be turned back into the public one without loss, which the mapping types do not allow.
  for (int lUse = 0; lUse < 6; ++lUse) {
    lTexture->SetTextureUse(lUse);
    EXPECT_EQ(EnumValue(lTexture, "TextureTypeUse"), kStored[lUse]) << lUse;
    EXPECT_EQ(lTexture->GetTextureUse(), lUse);
  }
  lTexture->SetTextureUse(1);
  EXPECT_STREQ(EnumName(lTexture, "TextureTypeUse"), "Shadow Map");
  // An unknown use falls back to 0, and the getter reports 0, not 9. This differs from
  // SetMappingType and SetPlanarMappingNormal, whose getters return the number as given.
  lTexture->SetTextureUse(9);
  EXPECT_EQ(EnumValue(lTexture, "TextureTypeUse"), 0);
  EXPECT_EQ(lTexture->GetTextureUse(), 0);

  lTexture->SetMaterialUse(0);
  // Starts as false, so the true expected below can only come from the property.
  bool lUseMaterial = false;
  lTexture->FindProperty("UseMaterial").Get(&lUseMaterial, eFbxBool);
  // The flag runs opposite to the number: material use 0 stores true.
  EXPECT_TRUE(lUseMaterial);
  EXPECT_EQ(lTexture->GetMaterialUse(), 0);
  // A number other than 0, here 5, is not kept as it is but reads back as 1.
  lTexture->SetMaterialUse(5);
  EXPECT_EQ(lTexture->GetMaterialUse(), 1);

  lTexture->SetBlendMode(3);
  EXPECT_EQ(lTexture->GetBlendMode(), 3);
  EXPECT_STREQ(EnumName(lTexture, "CurrentTextureBlendMode"), "Modulate2");
  // U and V get different values, so a setter that mixed them up would fail.
  lTexture->SetWrapMode(1, 0);
  EXPECT_EQ(lTexture->GetWrapModeU(), 1);
  EXPECT_EQ(lTexture->GetWrapModeV(), 0);
  EXPECT_STREQ(EnumName(lTexture, "WrapModeU"), "Clamp");
  lTexture->SetSwapUV(true);
  EXPECT_TRUE(lTexture->GetSwapUV());

  // The middle two cropping values cross over.
  lTexture->SetCropping(1, 2, 3, 4);
  // With arguments 1, 2, 3, 4 the third argument comes back from GetCropping1 and the second from
  // GetCropping2. Passing the getters' results straight back to SetCropping would therefore swap
  // the two.
  EXPECT_EQ(lTexture->GetCropping0(), 1);
  EXPECT_EQ(lTexture->GetCropping1(), 3);
  EXPECT_EQ(lTexture->GetCropping2(), 2);
  EXPECT_EQ(lTexture->GetCropping3(), 4);
}

// The static name functions and the lists on the properties must agree, because a stored code is
// used as an index into either.
TEST_F(KFbxTextureTest, ValueNames) {
  EXPECT_STREQ(KFbxTexture::GetTextureUseName(5), "Bump Map (NormalMap)");
  EXPECT_STREQ(KFbxTexture::GetBlendModeName(0), "Translucent");
  EXPECT_STREQ(KFbxTexture::GetMappingTypeName(7), "Projection");
  EXPECT_STREQ(KFbxTexture::GetWrapModeNameV(1), "Clamp");
  // Each list is asked for the first index past its end: 6 uses, 4 blend modes, 11 mapping types
  // and 2 wrap modes. Callers have to expect null for these and for negative indices.
  EXPECT_EQ(KFbxTexture::GetTextureUseName(6), nullptr);
  EXPECT_EQ(KFbxTexture::GetBlendModeName(4), nullptr);
  EXPECT_EQ(KFbxTexture::GetMappingTypeName(11), nullptr);
  EXPECT_EQ(KFbxTexture::GetWrapModeNameU(2), nullptr);
  EXPECT_EQ(KFbxTexture::GetWrapModeNameV(2), nullptr);
  EXPECT_EQ(KFbxTexture::GetTextureUseName(-1), nullptr);
  EXPECT_EQ(KFbxTexture::GetMappingTypeName(-1), nullptr);
  // The enumerated properties carry the same names.
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  KFbxProperty lMapping = lTexture->FindProperty("CurrentMappingType");
  // Eleven names cover the stored codes 0 to 10, not the public types. Index 9, "Face", is what
  // public type 5 is stored as.
  ASSERT_EQ(lMapping.GetEnumCount(), 11);
  EXPECT_STREQ(lMapping.GetEnumValue(9), "Face");
  EXPECT_EQ(lTexture->FindProperty("TextureTypeUse").GetEnumCount(), 6);
  EXPECT_EQ(lTexture->FindProperty("WrapModeU").GetEnumCount(), 2);
}

// Each setter has to write two places, the curves of the default take and the property, and both
// are read after the call.
TEST_F(KFbxTextureTest, DefaultChannelSettersWriteCurvesAndProperties) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  lTexture->SetDefaultS(2.0, 3.0);
  EXPECT_EQ(CurveDefault(lTexture, 0, "Scaling", "X"), 2.0);
  EXPECT_EQ(CurveDefault(lTexture, 0, "Scaling", "Y"), 3.0);
  // SetDefaultS takes only U and V; the third scaling component keeps its default 1 in the curve
  // and in the property.
  EXPECT_EQ(CurveDefault(lTexture, 0, "Scaling", "Z"), 1.0);
  EXPECT_EQ(lTexture->FindProperty("Scaling").GetDouble3(), fbxDouble3(2.0, 3.0, 1.0));
  EXPECT_EQ(lTexture->GetDefaultSU(), 2.0);
  EXPECT_EQ(lTexture->GetDefaultSV(), 3.0);

  lTexture->SetDefaultT(0.25, -0.5);
  EXPECT_EQ(CurveDefault(lTexture, 0, "Translation", "Y"), -0.5);
  EXPECT_EQ(CurveDefault(lTexture, 0, "Translation", "Z"), 0.0);
  EXPECT_EQ(lTexture->GetDefaultTU(), 0.25);
  EXPECT_EQ(lTexture->GetDefaultTV(), -0.5);
  lTexture->SetDefaultR(10.0, 20.0, 30.0);
  EXPECT_EQ(lTexture->GetDefaultRW(), 30.0);
  EXPECT_EQ(lTexture->FindProperty("Rotation").GetDouble3(), fbxDouble3(10.0, 20.0, 30.0));
  // The 7.0 is a marker: GetDefaultR fills the first three components and must not touch the
  // fourth.
  KgeTVector lRotation(0.0, 0.0, 0.0, 7.0);
  lTexture->GetDefaultR(lRotation);
  EXPECT_EQ(lRotation[0], 10.0);
  EXPECT_EQ(lRotation[3], 7.0);  // w is the caller's

  // The curves keep floats, the properties full doubles.
  lTexture->SetDefaultTVector(KgeTVector(0.1, 0.2, 0.3, 1.0));
  EXPECT_EQ(lTexture->FindProperty("Translation").GetDouble3(), fbxDouble3(0.1, 0.2, 0.3));
  // As a float, 0.1 becomes about 0.1000000015, so comparing the curve with plain 0.1 would fail.
  EXPECT_EQ(CurveDefault(lTexture, 0, "Translation", "X"), static_cast<double>(0.1f));

  lTexture->SetDefaultAlpha(0.3);
  EXPECT_EQ(CurveDefault(lTexture, 0, "Alpha", nullptr), static_cast<double>(0.3f));
  // The getter returns exactly 0.3, which the float curve could not supply, so it does not take
  // its value from there.
  EXPECT_EQ(lTexture->GetDefaultAlpha(), 0.3);
}

// Both names reduce to "Wood": trailing digits and blanks are dropped before comparing. The test
// then separates the settings that count for equality from those that do not.
TEST_F(KFbxTextureTest, SameAsIgnoresTrailingDigitsOfNames) {
  KFbxTexture* lFirst = KFbxTexture::Create(mManager, "Wood 12");
  KFbxTexture* lSecond = KFbxTexture::Create(mManager, "Wood7");
  // Both textures get the same settings away from the defaults, so the match does not rest on
  // untouched values alone.
  for (KFbxTexture* lEach : {lFirst, lSecond}) {
    lEach->SetFileName("wood.tga");
    lEach->SetDefaultS(2.0, 2.0);
    lEach->SetCropping(1, 2, 3, 4);
  }
  EXPECT_TRUE(lFirst->IsSameAs(*lSecond));
  // Asked both ways round, since the result must not depend on which texture is the argument.
  EXPECT_TRUE(lSecond->IsSameAs(*lFirst));

  // Not compared: relative name, blend mode, wrap modes.
  lFirst->SetRelativeFileName("other.tga");
  lFirst->SetBlendMode(3);
  lFirst->SetWrapMode(1, 1);
  EXPECT_TRUE(lFirst->IsSameAs(*lSecond));

  // Each compared setting tells them apart.
  struct Change {
    const char* mWhat;
    // A plain function pointer is enough because no lambda in the table captures anything.
    void (*mApply)(KFbxTexture*);
  };
  // Each row must move its setting away from the value lSecond holds, or the row proves nothing:
  // scaling goes from 2, 2 to 2, 1 and cropping ends in 5 instead of 4. The "normal" row applies
  // while the type is not planar, so the stored normal itself is compared. A setting newly added
  // to IsSameAs needs a row here.
  const Change kChanges[] = {
      {"file", [](KFbxTexture* t) { t->SetFileName("stone.tga"); }},
      {"media", [](KFbxTexture* t) { t->SetMediaName("clip"); }},
      {"swap", [](KFbxTexture* t) { t->SetSwapUV(true); }},
      {"alpha source", [](KFbxTexture* t) { t->SetAlphaSource(2); }},
      {"cropping", [](KFbxTexture* t) { t->SetCropping(1, 2, 3, 5); }},
      {"mapping", [](KFbxTexture* t) { t->SetMappingType(2); }},
      {"normal", [](KFbxTexture* t) { t->SetPlanarMappingNormal(1); }},
      {"material use", [](KFbxTexture* t) { t->SetMaterialUse(0); }},
      {"use", [](KFbxTexture* t) { t->SetTextureUse(2); }},
      {"type", [](KFbxTexture* t) { t->GetTextureTypeString() = "Other"; }},
      {"uv scaling", [](KFbxTexture* t) { t->SetUVScaling(1.0, 2.0); }},
      {"uv translation", [](KFbxTexture* t) { t->SetUVTranslation(0.5, 0.0); }},
      {"translation", [](KFbxTexture* t) { t->SetDefaultT(0.0, 1.0); }},
      {"rotation", [](KFbxTexture* t) { t->SetDefaultR(0.0, 0.0, 5.0); }},
      {"scaling", [](KFbxTexture* t) { t->SetDefaultS(2.0, 1.0); }},
      {"alpha", [](KFbxTexture* t) { t->SetDefaultAlpha(0.5); }},
      {"name", [](KFbxTexture* t) { t->SetName("Wool"); }},
  };
  for (const Change& lChange : kChanges) {
    // Every row gets its own clone, so changes do not pile up and each difference has a single
    // cause.
    KFbxTexture* lChanged = static_cast<KFbxTexture*>(lSecond->Clone(2));
    ASSERT_NE(lChanged, nullptr);
    // Without this check, a clone that never matched its source would let the row pass.
    EXPECT_TRUE(lChanged->IsSameAs(*lSecond)) << lChange.mWhat;
    lChange.mApply(lChanged);
    EXPECT_FALSE(lChanged->IsSameAs(*lSecond)) << lChange.mWhat;
    lChanged->Destroy();
  }

  // Names made only of digits and blanks become empty and match.
  KFbxTexture* lTwelve = KFbxTexture::Create(mManager, "12");
  // Here the blanks before and after the digit go as well, so " 7 " and "12" both end up empty.
  KFbxTexture* lSeven = KFbxTexture::Create(mManager, " 7 ");
  EXPECT_TRUE(lTwelve->IsSameAs(*lSeven));
  // Digits inside the name count.
  KFbxTexture* lInner = KFbxTexture::Create(mManager, "W1ood");
  KFbxTexture* lBare = KFbxTexture::Create(mManager, "Wood");
  // "W1ood" ends in a letter, so nothing is stripped and the inner digit keeps the names apart.
  EXPECT_FALSE(lInner->IsSameAs(*lBare));
}

// The source gets values unlike the defaults, so a setting that Copy or Clone forgets shows up as
// a default on the other side.
TEST_F(KFbxTextureTest, CopyAndClone) {
  KFbxTexture* lSource = KFbxTexture::Create(mManager, "source");
  lSource->SetFileName("C:/maps/brick.png");
  lSource->SetRelativeFileName("maps/brick.png");
  lSource->SetMediaName("brick clip");
  lSource->SetSwapUV(true);
  lSource->SetAlphaSource(1);
  lSource->SetCropping(5, 6, 7, 8);
  // The normal is set before the planar type; together they store code 1, which is read from the
  // target further down.
  lSource->SetPlanarMappingNormal(2);
  lSource->SetMappingType(1);
  lSource->SetMaterialUse(0);
  lSource->SetTextureUse(4);
  lSource->SetBlendMode(2);
  lSource->SetWrapMode(1, 1);
  lSource->GetTextureTypeString() = "Special";
  lSource->SetUVScaling(4.0, 5.0);
  lSource->SetUVTranslation(0.5, 0.25);
  lSource->SetDefaultS(3.0, 3.0);
  lSource->AddTakeNode("Take 001");

  KFbxTexture* lTarget = KFbxTexture::Create(mManager, "target");
  lTarget->SetRelativeFileName("kept.png");
  EXPECT_EQ(&lTarget->Copy(*lSource), lTarget);
  // IsSameAs also compares names, and "target" and "source" differ, so this can only hold if Copy
  // brings the name over too.
  EXPECT_TRUE(lTarget->IsSameAs(*lSource));
  EXPECT_STREQ(lTarget->GetFileName(), "C:/maps/brick.png");
  EXPECT_STREQ(lTarget->GetRelativeFileName(), "kept.png");  // not copied
  EXPECT_STREQ(lTarget->GetMediaName().Buffer(), "brick clip");
  // The source was given 5, 6, 7, 8. Expecting 7 and then 6 shows that the copy keeps the crossed
  // order and does not cross the values a second time.
  EXPECT_EQ(lTarget->GetCropping1(), 7);
  EXPECT_EQ(lTarget->GetCropping2(), 6);
  EXPECT_EQ(EnumValue(lTarget, "CurrentMappingType"), 1);
  EXPECT_EQ(lTarget->GetTextureUse(), 4);
  EXPECT_EQ(lTarget->GetBlendMode(), 2);
  EXPECT_EQ(lTarget->GetWrapModeV(), 1);
  EXPECT_EQ(lTarget->GetUVScaling()[1], 5.0);
  EXPECT_EQ(lTarget->GetDefaultSU(), 3.0);
  // The target had one take of its own. Two, not three, means that the source's takes replace it
  // and are not added to it.
  EXPECT_EQ(lTarget->GetTakeNodeCount(), 2);

  // A source without a file name leaves the target's.
  KFbxTexture* lBare = KFbxTexture::Create(mManager, "bare");
  // The empty name of the source does not erase the target's, in line with SetFileName refusing
  // empty text.
  lTarget->Copy(*lBare);
  EXPECT_STREQ(lTarget->GetFileName(), "C:/maps/brick.png");

  EXPECT_EQ(lSource->Clone(1), nullptr);
  KFbxTexture* lClone = static_cast<KFbxTexture*>(lSource->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_NE(lClone, lSource);
  // A clone keeps the full name, with nothing added to make it unique.
  EXPECT_STREQ(lClone->GetName(), "source");
  EXPECT_TRUE(lClone->IsSameAs(*lSource));
  EXPECT_EQ(lClone->GetClassId(), GetFbxBuiltInClassId(eFbxClassTexture));
}

// Follows a name from texture to video and back. Each side passes a new name on to the other, so
// the exchange has to stop by itself.
TEST_F(KFbxTextureTest, FileNamesFollowTheFirstVideo) {
  KFbxTexture* lTexture = KFbxTexture::Create(mManager, "t");
  KFbxVideo* lFirst = KFbxVideo::Create(mManager, "first");
  KFbxVideo* lSecond = KFbxVideo::Create(mManager, "second");
  ASSERT_TRUE(lTexture->ConnectSrcObject(lFirst));
  // Order matters: lFirst is connected first and is the one the texture writes to.
  ASSERT_TRUE(lTexture->ConnectSrcObject(lSecond));

  EXPECT_TRUE(lTexture->SetFileName("a.png"));
  EXPECT_STREQ(lFirst->GetFileName(), "a.png");
  EXPECT_EQ(lSecond->GetFileName(), nullptr);  // only the first video hears it
  EXPECT_TRUE(lTexture->SetRelativeFileName("rel/a.png"));
  EXPECT_STREQ(lFirst->GetRelativeFileName(), "rel/a.png");
  // A video that was never named answers null for its file name but an empty string for its
  // relative name, hence the two kinds of check.
  EXPECT_STREQ(lSecond->GetRelativeFileName(), "");

  // The video's new name comes back; the exchange ends once both agree.
  EXPECT_TRUE(lFirst->SetFileName("b.png"));
  EXPECT_STREQ(lTexture->GetFileName(), "b.png");
  // Repeating the name both sides already hold still returns true and changes nothing.
  EXPECT_TRUE(lTexture->SetFileName("b.png"));
  EXPECT_STREQ(lFirst->GetFileName(), "b.png");
  EXPECT_TRUE(lFirst->SetRelativeFileName("rel/b.png"));
  EXPECT_STREQ(lTexture->GetRelativeFileName(), "rel/b.png");
}

}  // namespace
