/*
 * Checks the option sets that readers and writers take: their keys, order, defaults and labels,
 * and what Reset, Clone, copying between sets and destruction do to them. Describe turns a set
 * into one text, so a single comparison covers the key, place and value of each option; what a set
 * holds outside its properties, such as takes, scene information and time mode, is checked apart.
 * The sets are made through the fixture's mManager, whose object counts also show whether owned
 * objects were destroyed. The later tests reach the defaults through the writer registry and end
 * at the core body and core properties behind a set.
 */
#include "io/options/kfbxstreamoptions.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/base/ktimemode.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxclassregistry.h"
#include "io/options/kfbxstreamoptionsfbx.h"
#include "io/options/kfbxstreamoptionsformats.h"
#include "io/plugins/kfbxexporter.h"
#include "io/plugins/kfbxioregistry.h"
#include "io/plugins/kfbxwriter.h"
#include "io_test_util.h"
#include "scene/document/kfbxsceneinfo.h"
#include "scene/document/kfbxtakeinfo.h"

namespace zevude_2006_11_1 {
namespace {

using test::IOTest;

// "KEY=value" for every option, in order (bools as 0/1, strings quoted).
std::string Describe(const KFbxStreamOptions& pSet) {
  std::string lText;
  // Goes by index, so the order of the options is part of each expected text. Moving an option
  // changes the result even if its value stays the same.
  for (int i = 0; i < pSet.GetPropertyCount(); ++i) {
    KFbxProperty lOption = pSet.GetProperty(i);
    lText += lOption.GetName();
    lText += "=";
    // The value is read with the getter for the option's own data type. An option that changes its
    // type usually changes its text too, as a double prints with decimals and a string with
    // quotes.
    switch (lOption.GetPropertyDataType().GetType()) {
      case eFbxBool:
        lText += GetPropertyBool(lOption) ? "1" : "0";
        break;
      case eFbxInt:
        lText += std::to_string(GetPropertyInt(lOption));
        break;
      case eFbxString:
        // The quotes keep an empty string visible, as in PASSWORD=''.
        lText += "'" + std::string(GetPropertyString(lOption).Buffer()) + "'";
        break;
      case eFbxDouble:
        // std::to_string writes a double with six decimals, so a rate of 30 reads 30.000000 in the
        // expected texts.
        lText += std::to_string(lOption.GetDouble());
        break;
      case eFbxTime:
        // A time is given as its raw count, not in seconds or frames; the START and FRAME COUNT
        // defaults read 0.
        lText += std::to_string(GetPropertyTime(lOption).Get());
        break;
      default:
        // A type not handled above still leaves its key in the text, and the mark makes the
        // comparison fail instead of passing over the option.
        lText += "?";
    }
    lText += ";";
  }
  return lText;
}

TEST_F(IOTest, FbxReaderOptionsHaveTheirKeysAndDefaults) {
  KFbxStreamOptionsFbxReader* lSet = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lSet, nullptr);
  // The order matters beyond this text, since CopyOptionProperty addresses its target option by
  // index.
  EXPECT_EQ(Describe(*lSet),
            "PASSWORD='';PASSWORD ENABLE=1;MODEL=1;TEXTURE=1;MATERIAL=1;MEDIA=1;LINK=1;"
            "SHAPE=1;GOBO=1;ANIMATION=1;CHARACTER=1;GLOBAL SETTINGS=1;PIVOT=1;TEMPLATE=0;"
            "MERGE LAYER AND TIMEWARP=0;CONSTRAINT=1;MODEL COUNT=0;DEVICE COUNT=0;"
            "CHARACTER COUNT=0;ACTOR COUNT=0;CONSTRAINT_COUNT=0;MEDIA COUNT=0;"
            "CURRENT TAKE NAME='';");
  EXPECT_STREQ(lSet->GetOption("MERGE LAYER AND TIMEWARP").GetLabel().Buffer(),
               "FBX Reader Merge Layer and Timewarp Option");
  EXPECT_STREQ(lSet->GetOption("MEDIA COUNT").GetLabel().Buffer(), "FBX Reader Constraint Count");
  // Keys are matched by case, and a key that is not found, like a null one, gives an invalid
  // property that the caller can test with IsValid().
  EXPECT_FALSE(lSet->GetOption("password").IsValid());
  EXPECT_FALSE(lSet->GetOption(nullptr).IsValid());
  // Is() also accepts an ancestor class, so code that knows only the base type can recognise the
  // set.
  EXPECT_TRUE(lSet->Is(KFbxStreamOptions::ClassId));
}

TEST_F(IOTest, FbxWriterOptionsHaveTheirKeysAndDefaults) {
  KFbxStreamOptionsFbxWriter* lSet = KFbxStreamOptionsFbxWriter::Create(mManager, "w");
  ASSERT_NE(lSet, nullptr);
  // The writer's list is not the reader's: EMBEDDED stands after PIVOT, TEMPLATE comes after
  // CONSTRAINT, and there is no MERGE LAYER AND TIMEWARP. From index 16, MODEL COUNT, the two
  // lists run alike again.
  EXPECT_EQ(Describe(*lSet),
            "PASSWORD='';PASSWORD ENABLE=1;MODEL=1;TEXTURE=1;MATERIAL=1;MEDIA=1;LINK=1;"
            "SHAPE=1;GOBO=1;ANIMATION=1;CHARACTER=1;GLOBAL SETTINGS=1;PIVOT=1;EMBEDDED=0;"
            "CONSTRAINT=1;TEMPLATE=0;MODEL COUNT=0;DEVICE COUNT=0;CHARACTER COUNT=0;"
            "ACTOR COUNT=0;CONSTRAINT_COUNT=0;MEDIA COUNT=0;CURRENT TAKE NAME='';");
  // The counts carry the reader's labels.
  EXPECT_STREQ(lSet->GetOption("MODEL COUNT").GetLabel().Buffer(), "FBX Reader Model Count");
  EXPECT_STREQ(lSet->GetOption("EMBEDDED").GetLabel().Buffer(), "FBX Writer Embedded Option");
}

TEST_F(IOTest, ResetGivesTheDefaultsBackAndDropsTheTakes) {
  KFbxStreamOptionsFbxReader* lSet = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lSet, nullptr);
  // Taken before any change, so the test compares Reset with what Create gave and not with a
  // second copy of the literal defaults.
  const std::string lDefaults = Describe(*lSet);
  const KString lPassword("secret");
  // Set() takes an untyped pointer and a type tag, which must agree: a KString for eFbxString, an
  // int32_t for eFbxInt.
  lSet->GetOption("PASSWORD").Set(&lPassword, eFbxString);
  EXPECT_TRUE(lSet->SetBoolOption("TEXTURE", false));
  const int32_t lCount = 7;
  lSet->GetOption("MODEL COUNT").Set(&lCount, eFbxInt);
  KFbxTakeInfo lTake;
  lTake.mName = "Take 001";
  ASSERT_TRUE(lSet->AddTakeInfo(lTake));
  // Shows that the changes above took hold; without this the comparison after Reset could pass
  // with nothing to undo.
  EXPECT_NE(Describe(*lSet), lDefaults);
  lSet->Reset();
  EXPECT_EQ(Describe(*lSet), lDefaults);
  // Takes and scene information are members, not properties, so Describe says nothing of them and
  // they need their own checks.
  EXPECT_EQ(lSet->mTakeInfo.GetCount(), 0);
  EXPECT_EQ(lSet->mSceneInfo, nullptr);
}

// The return value tells whether the option was set: true for a bool option that exists, false for
// another type, an unknown key or a null key.
TEST_F(IOTest, SetBoolOptionOnlySetsBools) {
  KFbxStreamOptionsFbxReader* lSet = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lSet, nullptr);
  EXPECT_TRUE(lSet->SetBoolOption("GOBO", false));
  EXPECT_FALSE(GetPropertyBool(lSet->GetOption("GOBO")));
  EXPECT_FALSE(lSet->SetBoolOption("MODEL COUNT", true));
  // A refused call must leave the int as it was, not turn true into 1.
  EXPECT_EQ(GetPropertyInt(lSet->GetOption("MODEL COUNT")), 0);
  EXPECT_FALSE(lSet->SetBoolOption("NO SUCH KEY", true));
  EXPECT_FALSE(lSet->SetBoolOption(nullptr, true));
}

TEST_F(IOTest, CloneCopiesValuesAndOwnTakeRecords) {
  KFbxStreamOptionsFbxReader* lSet = KFbxStreamOptionsFbxReader::Create(mManager, "opts");
  ASSERT_NE(lSet, nullptr);
  lSet->SetBoolOption("ANIMATION", false);
  KFbxTakeInfo lTake;
  lTake.mName = "one";
  lSet->AddTakeInfo(lTake);
  lTake.mName = "two";
  lSet->AddTakeInfo(lTake);

  // Of the three arguments tried, only 2 yields a clone; 0 and 1 give null, so a caller has to
  // test the result.
  EXPECT_EQ(lSet->Clone(1), nullptr);
  EXPECT_EQ(lSet->Clone(0), nullptr);
  KFbxObject* lObject = lSet->Clone(2);
  ASSERT_NE(lObject, nullptr);
  // Clone returns a plain KFbxObject, and this check has to come before the static_cast, which
  // tests nothing itself.
  ASSERT_TRUE(lObject->Is(KFbxStreamOptionsFbxReader::ClassId));
  KFbxStreamOptionsFbxReader* lClone = static_cast<KFbxStreamOptionsFbxReader*>(lObject);
  EXPECT_STREQ(lClone->GetName(), "opts");
  EXPECT_EQ(Describe(*lClone), Describe(*lSet));
  ASSERT_EQ(lClone->mTakeInfo.GetCount(), 2);
  // The clone must have take records at addresses of its own, or the Reset below would take them
  // away from it.
  EXPECT_NE(lClone->mTakeInfo.GetAt(0), lSet->mTakeInfo.GetAt(0));

  // Empties the source and puts its options back; the two takes and ANIMATION=0 must still be
  // there in the clone.
  lSet->Reset();
  ASSERT_EQ(lClone->mTakeInfo.GetCount(), 2);
  EXPECT_STREQ(lClone->mTakeInfo.GetAt(1)->mName.Buffer(), "two");
  EXPECT_FALSE(GetPropertyBool(lClone->GetOption("ANIMATION")));

  // The base class can be created and cloned too; its clone has no options at all.
  KFbxStreamOptions* lBare = KFbxStreamOptions::Create(mManager, "plain");
  ASSERT_NE(lBare, nullptr);
  KFbxObject* lBareClone = lBare->Clone(2);
  ASSERT_NE(lBareClone, nullptr);
  EXPECT_EQ(lBareClone->GetPropertyCount(), 0);
}

TEST_F(IOTest, FbxSetsOwnTheirSceneInformation) {
  // Reset and destruction destroy the set's scene information; a clone
  // holds a copy of its own, which outlives the set it came from.
  KFbxStreamOptionsFbxReader* lSet = KFbxStreamOptionsFbxReader::Create(mManager, "");
  ASSERT_NE(lSet, nullptr);
  // Counted with lSet already made, so this number includes the set but no scene information.
  const int lBefore = mManager->GetSrcObjectCount();
  lSet->mSceneInfo = KFbxSceneInfo::Create(mManager, "summary");
  ASSERT_NE(lSet->mSceneInfo, nullptr);
  lSet->mSceneInfo->mTitle = "City";
  lSet->Reset();
  EXPECT_EQ(lSet->mSceneInfo, nullptr);
  // The count is back to that of the set alone, so the scene information was destroyed and not
  // merely let go.
  EXPECT_EQ(mManager->GetSrcObjectCount(), lBefore);

  lSet->mSceneInfo = KFbxSceneInfo::Create(mManager, "summary");
  lSet->mSceneInfo->mTitle = "City";
  auto* lClone = static_cast<KFbxStreamOptionsFbxReader*>(lSet->Clone(2));
  ASSERT_NE(lClone, nullptr);
  ASSERT_NE(lClone->mSceneInfo, nullptr);
  // Two sets holding one object would each destroy it, so the clone needs its own.
  EXPECT_NE(lClone->mSceneInfo, lSet->mSceneInfo);
  // The source goes first, on purpose: the clone's title and name are read only after the original
  // scene information is gone.
  lSet->Destroy();
  EXPECT_EQ(lClone->mSceneInfo->mTitle, "City");
  EXPECT_STREQ(lClone->mSceneInfo->GetName(), "summary");
  lClone->Destroy();
  // The set, its scene information, the clone and the clone's copy are all gone. lBefore had
  // counted the set itself, hence one less than before.
  EXPECT_EQ(mManager->GetSrcObjectCount(), lBefore - 1);
}

// Scene information made before the set that owns it: the manager
// destroying all its objects reaches it first, and the set, destroyed after,
// must not destroy it a second time. A set whose scene information a caller
// destroyed neither destroys nor copies it again.
TEST_F(IOTest, FbxSetsDestroyTheirSceneInformationOnceInAnyOrder) {
  KFbxSceneInfo* lOlder = KFbxSceneInfo::Create(mManager, "older");
  KFbxStreamOptionsFbxReader* lReaderSet = KFbxStreamOptionsFbxReader::Create(mManager, "");
  KFbxStreamOptionsFbxWriter* lWriterSet = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  ASSERT_NE(lReaderSet, nullptr);
  ASSERT_NE(lWriterSet, nullptr);
  // The member is set directly here, which hands ownership to the set just as SetSceneInfo does.
  lReaderSet->mSceneInfo = lOlder;
  // Another in its place: the one held before goes.
  lWriterSet->SetSceneInfo(KFbxSceneInfo::Create(mManager, "first"));
  // Giving "second" destroys "first", so two scene informations are left below: "older" in the
  // reader's set and "second" in the writer's.
  lWriterSet->SetSceneInfo(KFbxSceneInfo::Create(mManager, "second"));
  EXPECT_STREQ(lWriterSet->mSceneInfo->GetName(), "second");
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 2);

  KFbxStreamOptionsFbxReader* lGone = KFbxStreamOptionsFbxReader::Create(mManager, "");
  lGone->mSceneInfo = KFbxSceneInfo::Create(mManager, "destroyed by the caller");
  // Destroyed behind the set's back, with no call to the set. Clone and Reset must notice this
  // rather than use the old pointer.
  lGone->mSceneInfo->Destroy();
  auto* lClone = static_cast<KFbxStreamOptionsFbxReader*>(lGone->Clone(2));
  ASSERT_NE(lClone, nullptr);
  EXPECT_EQ(lClone->mSceneInfo, nullptr);
  lGone->Reset();
  EXPECT_EQ(lGone->mSceneInfo, nullptr);
  // Still "older" and "second": the clone made no new scene information, and Reset destroyed
  // neither of the others.
  EXPECT_EQ(mManager->GetSrcObjectCount(KFbxSceneInfo::ClassId), 2);

  // This is the step the order of creation was set up for. No expectation follows, so a second
  // destruction would show only as a crash or a memory checker's report.
  mManager->Destroy();
  // The pointer belongs to the fixture and would dangle now that the manager is gone.
  mManager = nullptr;
}

// The target is a set and an index, the source a property. The call returns false and changes
// nothing if the types differ, the index is out of range or the set is null.
TEST_F(IOTest, CopyOptionPropertyNeedsTheSameTypeOnBothSides) {
  KFbxStreamOptionsFbxReader* lSource = KFbxStreamOptionsFbxReader::Create(mManager, "");
  KFbxStreamOptionsFbxWriter* lTarget = KFbxStreamOptionsFbxWriter::Create(mManager, "");
  ASSERT_NE(lSource, nullptr);
  ASSERT_NE(lTarget, nullptr);
  const int32_t lCount = 5;
  // Starts from 5 because the source holds the default 0; only with two different values can a
  // copy be told from a refusal.
  lTarget->GetOption("MODEL COUNT").Set(&lCount, eFbxInt);
  // The index of MODEL COUNT in the writer's set, counting PASSWORD as 0. An option added ahead of
  // it in the writer would move it.
  const int lModelCount = 16;
  // A bool onto an int: refused, the int stays.
  EXPECT_FALSE(KFbxStreamOptions::CopyOptionProperty(lTarget, lModelCount,
                                                     lSource->GetOption("TEXTURE")));
  EXPECT_EQ(GetPropertyInt(lTarget->GetOption("MODEL COUNT")), 5);
  // An int onto an int.
  EXPECT_TRUE(KFbxStreamOptions::CopyOptionProperty(lTarget, lModelCount,
                                                    lSource->GetOption("MODEL COUNT")));
  // The 5 has become the source's 0, so the value was really carried over.
  EXPECT_EQ(GetPropertyInt(lTarget->GetOption("MODEL COUNT")), 0);
  // A string across sets of different classes.
  const KString lPassword("pw");
  lSource->GetOption("PASSWORD").Set(&lPassword, eFbxString);
  // PASSWORD has index 0 in both sets, and the target's class does not matter as long as the types
  // agree.
  EXPECT_TRUE(KFbxStreamOptions::CopyOptionProperty(lTarget, 0, lSource->GetOption("PASSWORD")));
  EXPECT_STREQ(GetPropertyString(lTarget->GetOption("PASSWORD")).Buffer(), "pw");
  // No option at that index.
  EXPECT_FALSE(KFbxStreamOptions::CopyOptionProperty(lTarget, 23, lSource->GetOption("MODEL")));
  // The set has 23 options, so 22 is the last index. The call before this one tries the first
  // number past the end, this one the first below 0.
  EXPECT_FALSE(KFbxStreamOptions::CopyOptionProperty(lTarget, -1, lSource->GetOption("MODEL")));
  EXPECT_FALSE(KFbxStreamOptions::CopyOptionProperty(nullptr, 0, lSource->GetOption("MODEL")));
}

TEST_F(IOTest, OtherFormatsHaveTheirOptionsAndDefaults) {
  struct Case {
    KFbxStreamOptions* mSet;
    const char* mExpected;
  };
  // The sets are created while the table is filled, and the fixture's manager holds them. The two
  // 3ds sets differ in one key at the same place, SMOOTHGROUP for the reader and TEXUVBYPOLY for
  // the writer.
  const Case kCases[] = {
      {KFbxStreamOptions3dsReader::Create(mManager, ""),
       "REFERENCENODE=0;MATERIAL=1;TEXTURE=1;ANIMATION=1;MESH=1;LIGHT=1;CAMERA=1;"
       "AMBIENT LIGHT=1;RESCALING=1;FILTER=0;SMOOTHGROUP=1;MESH COUNT=0;LIGHT COUNT=0;"
       "CAMERA COUNT=0;TAKE NAME='';"},
      {KFbxStreamOptions3dsWriter::Create(mManager, ""),
       "REFERENCENODE=0;MATERIAL=1;TEXTURE=1;ANIMATION=1;MESH=1;LIGHT=1;CAMERA=1;"
       "AMBIENT LIGHT=1;RESCALING=1;FILTER=0;TEXUVBYPOLY=1;MESH COUNT=0;LIGHT COUNT=0;"
       "CAMERA COUNT=0;TAKE NAME='';"},
      {KFbxStreamOptionsObjReader::Create(mManager, ""), "REFERENCENODE=1;"},
      {KFbxStreamOptionsObjWriter::Create(mManager, ""), "TRIANGULATE=0;DEFORMATION=1;"},
      {KFbxStreamOptionsColladaWriter::Create(mManager, ""),
       "TRIANGULATE=0;SINGLE MATRIX=0;FRAME RATE=30.000000;"},
      {KFbxStreamOptionsColladaReader::Create(mManager, ""),
       "TAKE NAME='';START=0;FRAME COUNT=0;FRAME RATE=30.000000;"},
  };
  for (const Case& lCase : kCases) {
    // Has to precede Describe, which takes a reference and would otherwise be given a null object.
    ASSERT_NE(lCase.mSet, nullptr);
    EXPECT_EQ(Describe(*lCase.mSet), lCase.mExpected);
  }
  KFbxStreamOptions3dsReader* l3ds = KFbxStreamOptions3dsReader::Create(mManager, "");
  EXPECT_STREQ(l3ds->GetOption("AMBIENT LIGHT").GetLabel().Buffer(),
               "3ds Reader Ambiant Light Option");
}

// Every writer of the registry hands out its options with their documented
// defaults, the set the converter and an export without options write with.
TEST_F(IOTest, EveryWriterGivesItsOptionsWithTheirDefaults) {
  const std::string kFbx =
      "PASSWORD='';PASSWORD ENABLE=1;MODEL=1;TEXTURE=1;MATERIAL=1;MEDIA=1;LINK=1;SHAPE=1;GOBO=1;ANIMATION=1;"
      "CHARACTER=1;GLOBAL SETTINGS=1;PIVOT=1;EMBEDDED=0;CONSTRAINT=1;TEMPLATE=0;MODEL COUNT=0;DEVICE COUNT=0;"
      "CHARACTER COUNT=0;ACTOR COUNT=0;CONSTRAINT_COUNT=0;MEDIA COUNT=0;CURRENT TAKE NAME='';";
  // Keyed by file extension, so writers with the same extension must share their defaults. The
  // glTF entries start at a rate of 0, while the Collada writer starts at 30.
  const std::map<std::string, std::string> kDefaults = {
      {"fbx", kFbx},
      {"dxf", "TRIANGULATE=1;DEFORMATION=1;"},
      {"3ds",
       "REFERENCENODE=0;MATERIAL=1;TEXTURE=1;ANIMATION=1;MESH=1;LIGHT=1;CAMERA=1;AMBIENT LIGHT=1;RESCALING=1;"
       "FILTER=0;TEXUVBYPOLY=1;MESH COUNT=0;LIGHT COUNT=0;CAMERA COUNT=0;TAKE NAME='';"},
      {"obj", "TRIANGULATE=0;DEFORMATION=1;"},
      {"dae", "TRIANGULATE=0;SINGLE MATRIX=0;FRAME RATE=30.000000;"},
      {"gltf", "FRAME RATE=0.000000;"},
      {"glb", "FRAME RATE=0.000000;"},
  };
  KFbxIOPluginRegistry* lRegistry = GetIOPluginRegistry();
  KFbxExporter* lExporter = KFbxExporter::Create(mManager, "");
  // With no writers the loop would not run and the test would pass without checking anything.
  ASSERT_GT(lRegistry->GetWriterFormatCount(), 0);
  for (int i = 0; i < lRegistry->GetWriterFormatCount(); ++i) {
    const KFbxIOWriterEntry* lEntry = lRegistry->GetWriterEntry(i);
    ASSERT_NE(lEntry, nullptr);
    SCOPED_TRACE(lEntry->mDescription);
    const auto lExpected = kDefaults.find(lEntry->mExtension);
    // A newly registered writer with an unlisted extension stops the test here until it gets a row
    // above. A row whose writer has gone is not noticed.
    ASSERT_NE(lExpected, kDefaults.end()) << lEntry->mExtension;
    KFbxWriter* lWriter = lRegistry->CreateWriter(*mManager, *lExporter, i);
    ASSERT_NE(lWriter, nullptr);
    KFbxStreamOptions* lOptions = lWriter->GetWriteOptions();
    ASSERT_NE(lOptions, nullptr);
    EXPECT_EQ(Describe(*lOptions), lExpected->second);
    // The test gives back both objects in each round, but in different ways: the options through
    // Destroy(), the writer with delete.
    lOptions->Destroy();
    delete lWriter;
  }
  lExporter->Destroy();
  // The set of the Motion formats, which no writer hands out.
  EXPECT_EQ(Describe(*KFbxStreamOptionsMotionWriter::Create(mManager, "")),
            "TRANSLATION=0;ROTATION=0;SCALING=0;UNUSED SEGMENTS=0;GAPS AS VALID DATA=0;C3D REAL FORMAT=0;"
            "FROM GLOBAL POSITION=0;REQUIRE SINGLE ROOT NODE=0;FRAME RATE USED=0;FRAME RANGE=0;"
            "RENAME DUPLICATE NAMES=0;TAKE NAME='';START=0;FRAME COUNT=0;FRAME RATE=" +
                std::to_string(GetFrameRate(GetGlobalTimeMode())) + ";ASF SCENE OWNED=0;");
}

// The DXF writer's set starts with its defaults, as every writer's does;
// the reader's starts unreset (its parser turns the drawing to Y up itself,
// where the reset's reference node would turn it again).
TEST_F(IOTest, DxfSetsAndTheirReset) {
  KFbxStreamOptionsDxfWriter* lWriter = KFbxStreamOptionsDxfWriter::Create(mManager, "");
  KFbxStreamOptionsDxfReader* lReader = KFbxStreamOptionsDxfReader::Create(mManager, "");
  ASSERT_NE(lWriter, nullptr);
  ASSERT_NE(lReader, nullptr);
  EXPECT_EQ(Describe(*lWriter), "TRIANGULATE=1;DEFORMATION=1;");
  // Moves the option off its default first, so that Reset has something to restore.
  lWriter->SetBoolOption("TRIANGULATE", false);
  lWriter->Reset();
  EXPECT_EQ(Describe(*lWriter), "TRIANGULATE=1;DEFORMATION=1;");
  EXPECT_EQ(Describe(*lReader),
            "REFERENCENODE=0;WELD VERTICES=0;OBJECT DERIVATION LABEL=0;OBJECT DERIVATION=0;");
  // Reset changes a fresh reader set: REFERENCENODE and WELD VERTICES go from 0 to 1, and the two
  // derivation options stay 0. For this class, calling Reset after Create is therefore not without
  // effect.
  lReader->Reset();
  EXPECT_EQ(Describe(*lReader),
            "REFERENCENODE=1;WELD VERTICES=1;OBJECT DERIVATION LABEL=0;OBJECT DERIVATION=0;");
  const int32_t lDerivation = 3;
  lReader->GetOption("OBJECT DERIVATION").Set(&lDerivation, eFbxInt);
  // The getter must follow the option's current value, not one remembered at creation.
  EXPECT_EQ(lReader->GetObjectDerivation(), 3);
}

// SetTimeMode takes a mode and a rate and keeps mTimeMode and the FRAME RATE option in step. A
// mode other than 0 decides; with mode 0 the rate is looked up, and with both 0 the global time
// mode is used.
TEST_F(IOTest, ColladaTimeModesFollowTheFrameRate) {
  KFbxStreamOptionsColladaReader* lReader = KFbxStreamOptionsColladaReader::Create(mManager, "");
  ASSERT_NE(lReader, nullptr);
  EXPECT_EQ(lReader->mTimeMode, TimeModeFromFrameRate(30.0, 0.001));
  // 0 means that no mode fits the rate, so without this line the comparison above could pass on
  // two failed lookups.
  EXPECT_NE(lReader->mTimeMode, 0);

  EXPECT_TRUE(lReader->SetTimeMode(0, 25.0));
  EXPECT_EQ(lReader->mTimeMode, TimeModeFromFrameRate(25.0, 0.001));
  EXPECT_DOUBLE_EQ(lReader->GetOption("FRAME RATE").GetDouble(), 25.0);

  EXPECT_TRUE(lReader->SetTimeMode(0, 0.0));
  EXPECT_EQ(lReader->mTimeMode, GetGlobalTimeMode());
  EXPECT_DOUBLE_EQ(lReader->GetOption("FRAME RATE").GetDouble(), GetFrameRate(GetGlobalTimeMode()));

  const int lMode60 = TimeModeFromFrameRate(60.0, 0.001);
  // The two arguments disagree on purpose: the mode wins, the 12 is ignored, and FRAME RATE
  // becomes the mode's 60.
  EXPECT_TRUE(lReader->SetTimeMode(lMode60, 12.0));
  EXPECT_EQ(lReader->mTimeMode, lMode60);
  EXPECT_DOUBLE_EQ(lReader->GetOption("FRAME RATE").GetDouble(), 60.0);

  // No mode has this rate, so the mode becomes 0 and the exact 17.3 is kept in the option, the
  // only place it can still be read from.
  EXPECT_TRUE(lReader->SetTimeMode(0, 17.3));
  EXPECT_EQ(lReader->mTimeMode, 0);
  EXPECT_DOUBLE_EQ(lReader->GetOption("FRAME RATE").GetDouble(), 17.3);
}

TEST_F(IOTest, ColladaWriterFramePeriod) {
  KFbxStreamOptionsColladaWriter* lWriter = KFbxStreamOptionsColladaWriter::Create(mManager, "");
  ASSERT_NE(lWriter, nullptr);
  KTime lThirtieth;
  // One frame in the writer's own mode, the length GetFramePeriod must give while a mode is set.
  // The raw counts are compared, so no rounding is allowed for.
  lThirtieth.SetTime(0, 0, 0, 1, 0, lWriter->mTimeMode);
  EXPECT_EQ(lWriter->GetFramePeriod().Get(), lThirtieth.Get());

  // With mode 0 the period comes from the FRAME RATE option instead, here 1/24 of a second.
  lWriter->mTimeMode = 0;
  const double lRate = 24.0;
  lWriter->GetOption("FRAME RATE").Set(&lRate, eFbxDouble);
  KTime lTwentyFourth;
  lTwentyFourth.SetSecondDouble(1.0 / 24.0);
  EXPECT_EQ(lWriter->GetFramePeriod().Get(), lTwentyFourth.Get());

  // A rate of 0 has no frame length: 0, not an infinite time.
  const double lZero = 0.0;
  lWriter->GetOption("FRAME RATE").Set(&lZero, eFbxDouble);
  EXPECT_EQ(lWriter->GetFramePeriod().Get(), 0);
}

TEST_F(IOTest, MotionSetsTakeTheGlobalTimeMode) {
  KFbxStreamOptionsMotionReader* lReader = KFbxStreamOptionsMotionReader::Create(mManager, "");
  KFbxStreamOptionsMotionWriter* lWriter = KFbxStreamOptionsMotionWriter::Create(mManager, "");
  ASSERT_NE(lReader, nullptr);
  ASSERT_NE(lWriter, nullptr);
  // The number of options is compared here, not their keys; adding or removing one means changing
  // these numbers.
  EXPECT_EQ(lReader->GetPropertyCount(), 19);
  EXPECT_EQ(lWriter->GetPropertyCount(), 16);
  // The expected mode and rate are asked for at run time, so the test holds whatever the global
  // time mode is.
  EXPECT_EQ(lReader->mTimeMode, GetGlobalTimeMode());
  EXPECT_DOUBLE_EQ(lWriter->GetOption("FRAME RATE").GetDouble(),
                   GetFrameRate(GetGlobalTimeMode()));
  EXPECT_EQ(lReader->mASFScene, nullptr);
  EXPECT_STREQ(lReader->GetOption("SET OCCLUDED TO LAST VALID POSITION").GetLabel().Buffer(),
               "Motion Reader Set Occluded to Last Valid Position Option");
}

TEST_F(IOTest, ManagerCreatesEveryFrameworkClass) {
  const EFbxBuiltInClass kClasses[] = {
      eFbxClassIO,
      eFbxClassImporter,
      eFbxClassExporter,
      eFbxClassStreamOptions,
      eFbxClassStreamOptionsFbxReader,
      eFbxClassStreamOptionsFbxWriter,
      eFbxClassStreamOptionsMotionReader,
      eFbxClassStreamOptionsMotionWriter,
      eFbxClassStreamOptions3dsReader,
      eFbxClassStreamOptions3dsWriter,
      eFbxClassStreamOptionsDxfReader,
      eFbxClassStreamOptionsDxfWriter,
      eFbxClassStreamOptionsObjReader,
      eFbxClassStreamOptionsObjWriter,
      eFbxClassStreamOptionsColladaReader,
      eFbxClassStreamOptionsColladaWriter,
  };
  for (EFbxBuiltInClass lClass : kClasses) {
    // Creates each class from its id alone, without naming the C++ type, so a class the manager
    // cannot make gives null and the test stops with that class's name.
    KFbxObject* lObject = mManager->CreateClass(GetFbxBuiltInClassId(lClass), "made");
    ASSERT_NE(lObject, nullptr) << GetFbxBuiltInClassName(lClass);
    // The ids must be equal. Is() would not do here, since it would also accept an object of a
    // derived class.
    EXPECT_TRUE(lObject->GetClassId() == GetFbxBuiltInClassId(lClass))
        << GetFbxBuiltInClassName(lClass);
    EXPECT_STREQ(lObject->GetName(), "made");
  }
}

// Every option set, of whatever format, has a "KFbxStreamOptions_internal"
// body that carries its options as core properties; the type answers for
// itself and its ancestors only.
TEST_F(IOTest, OptionSetsHaveTheirOwnCoreBody) {
  const KPlugTypeInfo& lType = KFbxStreamOptions_internal::ClassTypeInfo();
  EXPECT_STREQ(lType.GetName(), "KFbxStreamOptions_internal");
  // Compared by address: looking the type up by its id must lead to the very same object, not to
  // an equal one.
  EXPECT_EQ(GetPlugTypeInfo(lType.GetTypeId()), &lType);
  EXPECT_EQ(lType.GetParent(), &KFbxObject_internal::ClassTypeInfo());
  // The type itself, then its ancestors; IsTypeOf must say yes to each.
  for (int32_t lId : {lType.GetTypeId(), KFbxObject_internal::ClassTypeInfo().GetTypeId(),
                      GetKObjectTypeInfo().GetTypeId(), GetKPlugTypeInfo().GetTypeId()}) {
    EXPECT_TRUE(lType.IsTypeOf(lId)) << lId;
  }
  // The relation goes one way only: the parent is not of the child's type.
  EXPECT_FALSE(KFbxObject_internal::ClassTypeInfo().IsTypeOf(lType.GetTypeId()));

  // A choice of sets, with the plain base class and both readers and writers among them. Each
  // entry must be an option set, as the cast below relies on it.
  const EFbxBuiltInClass kSets[] = {
      eFbxClassStreamOptions,          eFbxClassStreamOptionsFbxReader,
      eFbxClassStreamOptionsFbxWriter, eFbxClassStreamOptionsMotionReader,
      eFbxClassStreamOptions3dsWriter, eFbxClassStreamOptionsDxfReader,
      eFbxClassStreamOptionsObjWriter, eFbxClassStreamOptionsColladaReader,
  };
  for (EFbxBuiltInClass lClass : kSets) {
    SCOPED_TRACE(GetFbxBuiltInClassName(lClass));
    auto* lSet = static_cast<KFbxStreamOptions*>(
        mManager->CreateClass(GetFbxBuiltInClassId(lClass), "set"));
    ASSERT_NE(lSet, nullptr);
    KFbxObject_internal* lBody = lSet->GetKObject();
    ASSERT_NE(lBody, nullptr);
    EXPECT_STREQ(lBody->GetPlugTypeName(), "KFbxStreamOptions_internal");
    EXPECT_TRUE(lBody->IsPlugTypeOf(lType.GetTypeId()));
    EXPECT_TRUE(lBody->IsPlugTypeOf(KFbxObject_internal::ClassTypeInfo().GetTypeId()));
    // The link runs both ways: the set gives its body, and the body leads back to the same set.
    EXPECT_EQ(lBody->GetFbxObject(), lSet);
    for (int i = 0; i < lSet->GetPropertyCount(); ++i) {
      KProperty* lCore = lSet->GetProperty(i).GetKProperty();
      ASSERT_NE(lCore, nullptr) << lSet->GetProperty(i).GetName();
      // Finding the option by name in the body must give the same core property that the set's own
      // handle points to, so a value changed on one side is seen on the other. This needs names
      // that are unique within a set.
      EXPECT_EQ(lBody->FindPropertyByName(lSet->GetProperty(i).GetName()), lCore);
    }
    lSet->Destroy();
  }
}

}  // namespace
}  // namespace zevude_2006_11_1
