// The file object: name map, interfaces and property blocks.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/base/ksortedmap.h"
#include "core/base/kstringlist.h"
#include "core/engine/kdatatype.h"
#include "core/engine/kobject.h"
#include "core/engine/kproperty.h"
#include "core/model/kfbxobject.h"
#include "core/model/kzevudemanager.h"
#include "fbx/fields/ifbxobject.h"
#include "fbxtesthelpers.h"

namespace zevude_2006_11_1 {
namespace testing_fbx {
namespace {

// A file object reading pBytes (a single section written by MemoryWriter)
// from an exact-size copy, with its top level open.
class FileObjectReader {
 public:
  // ASSERT macros return from the enclosing function and cannot be used in a constructor, so the
  // result of opening is kept in mOpened and each test checks Opened() before it reads. Because
  // the copy has exactly the size of the section, a read one byte past the end leaves the
  // allocation, where a memory checker can report it.
  explicit FileObjectReader(const Bytes& pBytes)
      : mCopy(new uint8_t[pBytes.size()]), mObject(IFbxObject::Create()) {
    // The bytes must be in place before OpenMemory is given the pointer, as the file is opened on
    // this buffer.
    std::memcpy(mCopy.get(), pBytes.data(), pBytes.size());
    mObject->GetBaseFile()->OpenMemory(mCopy.get(), pBytes.size(), false);
    mOpened = mObject->ProjectOpenFile(false, false, true, nullptr);
  }
  // The destructor body runs before the members are destroyed, so the file object is gone before
  // mCopy frees the bytes it was opened on.
  ~FileObjectReader() { mObject->Destroy(); }
  bool Opened() const { return mOpened; }
  IFbxObject* operator->() { return mObject; }
  IFbxObject& Get() { return *mObject; }

 private:
  std::unique_ptr<uint8_t[]> mCopy;
  IFbxObject* mObject;
  bool mOpened = false;
};

// The written bytes of a section holding one "Model" block with the fields
// pWrite writes; binary sections end after the top level's null record.
template <typename F>
Bytes ModelBlock(bool pBinary, F pWrite) {
  // The calls must nest: the field begins, its name string is written, its block opens, pWrite
  // fills it, then block and field are closed in reverse order. Tests get back to the content with
  // FieldReadBegin("Model") and FieldReadBlockBegin().
  MemoryWriter lWriter(pBinary);
  lWriter->FieldWriteBegin("Model");
  lWriter->FieldWriteString("Model::Box");
  lWriter->FieldWriteBlockBegin();
  pWrite(lWriter.File());
  lWriter->FieldWriteBlockEnd();
  lWriter->FieldWriteEnd();
  lWriter->WriteNullRecord();
  return lWriter.Written();
}

// Writes one entry as name, type, flags, numbers and then the optional text, for example "Choice",
// "enum", "U", 1, "red~green~blue". What the numbers mean depends on the type: a "Number" can
// carry value, minimum and maximum, a "ColorRGB" its three components.
void Property(KFbx& pFile, const char* pName, const char* pType, const char* pFlags,
              std::initializer_list<double> pValues, const char* pText = nullptr) {
  pFile.FieldWriteBegin("Property");
  pFile.FieldWriteString(pName);
  pFile.FieldWriteString(pType);
  pFile.FieldWriteString(pFlags);
  for (double lValue : pValues) {
    // The numbers arrive as doubles whatever the type, so the three integer types are cast and
    // written as integer fields. Any other type name, "float" included, is written as doubles.
    if (std::string(pType) == "int" || std::string(pType) == "enum" || std::string(pType) == "bool") {
      pFile.FieldWriteInt(static_cast<int>(lValue));
    } else {
      pFile.FieldWriteDouble(lValue);
    }
  }
  if (pText) pFile.FieldWriteString(pText);
  pFile.FieldWriteEnd();
}

// The parameter goes to ModelBlock as pBinary: true writes the section in binary, false in ASCII.
class PropertyBlocks : public ::testing::TestWithParam<bool> {};

// Three of the nine properties, "Extent", "Choice" and "Keep", exist before the read and must be
// updated or left alone. The other six must be created by the reader from the type and flags in
// their entries.
TEST_P(PropertyBlocks, Properties60EntriesSetValuesFlagsLimitsAndEnumNames) {
  const Bytes lBytes = ModelBlock(GetParam(), [](KFbx& pFile) {
    pFile.FieldWriteBegin("Properties60");
    pFile.FieldWriteBlockBegin();
    // The value is 0.5 and the limits are 0 and 1. All three differ, so a mix-up of their order
    // would show.
    Property(pFile, "Weight", "Number", "A+U", {0.5, 0.0, 1.0});
    Property(pFile, "Extent", "double", "U", {3.0});
    Property(pFile, "Fixed", "Number", "AU", {4.0, 4.0, 4.0});
    Property(pFile, "Choice", "enum", "U", {1}, "red~green~blue");
    Property(pFile, "Keep", "float", "", {9.0});
    Property(pFile, "Tint", "ColorRGB", "", {0.25, 0.5, 0.75});
    // 5 is neither 0 nor 1, which shows below that a bool is brought to 1 when read.
    Property(pFile, "Visible", "bool", "", {5});
    Property(pFile, "Label", "KString", "", {}, "hello");
    Property(pFile, "Count", "int", "", {12});
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
  });
  FileObjectReader lReader(lBytes);
  ASSERT_TRUE(lReader.Opened()) << lReader->GetLastErrorString();

  KObject lObject;
  KProperty* lExtent = lObject.CreateProperty("Extent", eKTypeDouble, nullptr, false, true);
  // These limits differ from the entry's single number, 3, so the checks can tell kept limits from
  // ones taken from the file.
  lExtent->SetMinMax(-5.0, 5.0);
  KProperty* lChoice = lObject.CreateProperty("Choice", eKTypeEnum, nullptr, false, true);
  // Names that differ from those in the file, to prove that the entry replaces the list and does
  // not add to it.
  lChoice->GetEnumList(true)->SetText("old~names");
  KProperty* lKeep = lObject.CreateProperty("Keep", eKTypeDouble, nullptr, false, false);
  // 7 is neither the 9 in the file nor zero, so finding it afterwards means the read did not touch
  // the value.
  lKeep->SetDouble(7.0);

  // ReadProperties looks for the property block in the level that is open, so "Model" has to be
  // selected and entered first.
  ASSERT_TRUE(lReader->FieldReadBegin("Model"));
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  // The first argument receives the values; the second is the object on which properties that are
  // not found are created.
  EXPECT_TRUE(lReader->ReadProperties(&lObject, &lObject));

  KProperty* lWeight = lObject.FindPropertyByName("Weight");
  ASSERT_NE(lWeight, nullptr);
  EXPECT_EQ(lWeight->GetDouble(), 0.5);
  EXPECT_TRUE(lWeight->IsAnimatable());
  EXPECT_TRUE(lWeight->IsUserProperty());
  EXPECT_TRUE(lWeight->GetKFlag(8));
  EXPECT_EQ(lWeight->GetMin(), 0.0);
  EXPECT_EQ(lWeight->GetMax(), 1.0);
  // The type name in the entry must select the matching data type, not merely some type that holds
  // a double.
  EXPECT_EQ(lWeight->GetDataType(), FindDataTypeByName("Number"));

  // A user property written without limits keeps its own.
  EXPECT_EQ(lExtent->GetDouble(), 3.0);
  EXPECT_EQ(lExtent->GetMin(), -5.0);
  EXPECT_EQ(lExtent->GetMax(), 5.0);
  // Limits both equal to the value are how unset limits are written.
  KProperty* lFixed = lObject.FindPropertyByName("Fixed");
  ASSERT_NE(lFixed, nullptr);
  EXPECT_EQ(lFixed->GetDouble(), 4.0);
  // Had the entry 4, 4, 4 been taken literally, the property would be confined to the range from 4
  // to 4. It stays unbounded.
  EXPECT_EQ(lFixed->GetMin(), -HUGE_VAL);
  EXPECT_EQ(lFixed->GetMax(), HUGE_VAL);

  EXPECT_EQ(lChoice->GetInt(), 1);
  KString lNames;
  lChoice->GetEnumList(false)->GetText(lNames);
  EXPECT_STREQ(lNames.Buffer(), "red~green~blue");

  EXPECT_EQ(lKeep->GetDouble(), 7.0) << "float entries carry no value that is read";

  KProperty* lTint = lObject.FindPropertyByName("Tint");
  ASSERT_NE(lTint, nullptr);
  double lColor[3] = {};
  ASSERT_TRUE(lTint->GetAsDouble(lColor, 3));
  EXPECT_EQ(lColor[0], 0.25);
  EXPECT_EQ(lColor[2], 0.75);
  EXPECT_TRUE(lTint->GetData().mFlags & 0x80) << "created by the reader, not user-defined";
  EXPECT_FALSE(lTint->IsUserProperty());

  KProperty* lVisible = lObject.FindPropertyByName("Visible");
  ASSERT_NE(lVisible, nullptr);
  EXPECT_EQ(lVisible->GetInt(), 1);
  KProperty* lLabel = lObject.FindPropertyByName("Label");
  ASSERT_NE(lLabel, nullptr);
  EXPECT_STREQ(lLabel->GetValueAsString().Buffer(), "hello");
  KProperty* lCount = lObject.FindPropertyByName("Count");
  ASSERT_NE(lCount, nullptr);
  EXPECT_EQ(lCount->GetInt(), 12);
}

// With a null second argument an entry without a matching property is passed over, and the read
// still succeeds.
TEST_P(PropertyBlocks, MissingPropertiesAreSkippedWithoutAnObjectToCreateThemOn) {
  const Bytes lBytes = ModelBlock(GetParam(), [](KFbx& pFile) {
    pFile.FieldWriteBegin("Properties60");
    pFile.FieldWriteBlockBegin();
    // The unknown entry comes first on purpose: "Present" gets its 2 only if skipping leaves the
    // reader at the start of the next entry.
    Property(pFile, "Missing", "double", "", {1.0});
    Property(pFile, "Present", "double", "", {2.0});
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
  });
  FileObjectReader lReader(lBytes);
  ASSERT_TRUE(lReader.Opened());
  KObject lObject;
  KProperty* lPresent = lObject.CreateProperty("Present", eKTypeDouble, nullptr, false, false);
  ASSERT_TRUE(lReader->FieldReadBegin("Model"));
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  EXPECT_TRUE(lReader->ReadProperties(&lObject, nullptr));
  EXPECT_EQ(lObject.FindPropertyByName("Missing"), nullptr);
  EXPECT_EQ(lPresent->GetDouble(), 2.0);
  // Names compare exactly.
  EXPECT_EQ(lObject.FindPropertyByName("present"), nullptr);
}

TEST_P(PropertyBlocks, TheOlderFormNamesEntriesByTheirFields) {
  const Bytes lBytes = ModelBlock(GetParam(), [](KFbx& pFile) {
    pFile.FieldWriteBegin("Properties60");
    pFile.FieldWriteBlockBegin();
    // Here the field's own name is the property name, followed by type, flags and value. In the
    // other form each field is called "Property" and the name is its first string.
    pFile.FieldWriteBegin("Size");
    pFile.FieldWriteString("double");
    pFile.FieldWriteString("");
    pFile.FieldWriteDouble(6.25);
    pFile.FieldWriteEnd();
    pFile.FieldWriteBlockEnd();
    pFile.FieldWriteEnd();
  });
  FileObjectReader lReader(lBytes);
  ASSERT_TRUE(lReader.Opened());
  KObject lObject;
  ASSERT_TRUE(lReader->FieldReadBegin("Model"));
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  lReader->ReadProperties(&lObject, &lObject);
  KProperty* lSize = lObject.FindPropertyByName("Size");
  ASSERT_NE(lSize, nullptr);
  EXPECT_EQ(lSize->GetDouble(), 6.25);
}

// Tests both sides of the version limit: at 99 the properties keep the values they had, at 100 the
// entries are applied. ReadProperties returns true in both cases.
TEST_P(PropertyBlocks, TheFbx5BlockIsReadFromVersion100) {
  for (const int lVersion : {99, 100}) {
    SCOPED_TRACE(lVersion);
    const Bytes lBytes = ModelBlock(GetParam(), [lVersion](KFbx& pFile) {
      pFile.FieldWriteBegin("Properties");
      pFile.FieldWriteBlockBegin();
      pFile.FieldWriteBegin("Version");
      pFile.FieldWriteInt(lVersion);
      pFile.FieldWriteEnd();
      // These entries carry no type or flags, so the property already on the object decides how
      // the numbers are read. All three get the same 55.5, so any difference in the results comes
      // from the properties.
      for (const char* lName : {"Intensity", "Skipped", "User"}) {
        pFile.FieldWriteBegin(lName);
        pFile.FieldWriteDouble(55.5);
        pFile.FieldWriteEnd();
      }
      pFile.FieldWriteBegin("Color");
      pFile.FieldWriteDouble(0.1);
      pFile.FieldWriteDouble(0.2);
      pFile.FieldWriteDouble(0.3);
      pFile.FieldWriteEnd();
      pFile.FieldWriteBegin("Steps");
      pFile.FieldWriteInt(3);
      pFile.FieldWriteEnd();
      pFile.FieldWriteBlockEnd();
      pFile.FieldWriteEnd();
    });
    FileObjectReader lReader(lBytes);
    ASSERT_TRUE(lReader.Opened());
    // Must be set before ReadProperties, which is here to read the "Properties" block in place of
    // "Properties60".
    lReader->SetFbx5Layout(true);
    KObject lObject;
    KProperty* lIntensity = lObject.CreateProperty("Intensity", eKTypeDouble, nullptr, false, false);
    KProperty* lSkipped = lObject.CreateProperty("Skipped", eKTypeDouble, nullptr, false, false);
    // A property with flag 16 set is left out of the read even at version 100, although its entry
    // is like that of "Intensity".
    lSkipped->ModifyKFlag(16, true);
    // User properties are not filled from this block either, so the value stays 0 in both rounds.
    KProperty* lUser = lObject.CreateProperty("User", eKTypeDouble, nullptr, false, true);
    KProperty* lColor = lObject.CreateProperty("Color", eKTypeColorRGB, nullptr, false, false);
    KProperty* lSteps = lObject.CreateProperty("Steps", eKTypeInt, nullptr, false, false);
    KProperty* lAbsent = lObject.CreateProperty("Absent", eKTypeDouble, nullptr, false, false);
    // "Absent" has no entry in the block; its 8 must survive, so a missing entry does not reset a
    // property.
    lAbsent->SetDouble(8.0);
    ASSERT_TRUE(lReader->FieldReadBegin("Model"));
    ASSERT_TRUE(lReader->FieldReadBlockBegin());
    EXPECT_TRUE(lReader->ReadProperties(&lObject, &lObject));
    const bool lRead = lVersion >= 100;
    EXPECT_EQ(lIntensity->GetDouble(), lRead ? 55.5 : 0.0);
    EXPECT_EQ(lSkipped->GetDouble(), 0.0);
    EXPECT_EQ(lUser->GetDouble(), 0.0);
    EXPECT_EQ(lSteps->GetInt(), lRead ? 3 : 0);
    EXPECT_EQ(lAbsent->GetDouble(), 8.0);
    double lRgb[3] = {};
    lColor->GetAsDouble(lRgb, 3);
    EXPECT_EQ(lRgb[1], lRead ? 0.2 : 0.0);
  }
}

TEST_P(PropertyBlocks, AnUnsupportedFbx5TypeLeavesItsMessage) {
  // The field lies directly in the model's block because FieldReadProperty, called below without
  // ReadProperties, looks in the open level.
  const Bytes lBytes = ModelBlock(GetParam(), [](KFbx& pFile) {
    pFile.FieldWriteBegin("Placement");
    pFile.FieldWriteDouble(1.0);
    pFile.FieldWriteEnd();
  });
  FileObjectReader lReader(lBytes);
  ASSERT_TRUE(lReader.Opened());
  KObject lObject;
  KProperty* lMatrix = lObject.CreateProperty("Placement", eKTypeMatrix4x4, nullptr, false, false);
  ASSERT_NE(lMatrix, nullptr);
  ASSERT_TRUE(lReader->FieldReadBegin("Model"));
  ASSERT_TRUE(lReader->FieldReadBlockBegin());
  // The field exists, so it is the property's type that makes this fail. The message names the
  // property and the type's number, 18.
  EXPECT_FALSE(lReader->FieldReadProperty(lMatrix));
  EXPECT_STREQ(lReader->GetPropertyMessage().Buffer(),
               "FieldReadProperty(): (Placement) Unsupported property type: 18");
  // The other way to fail: the type is supported, but the level has no field of this name.
  KProperty* lMissing = lObject.CreateProperty("Nowhere", eKTypeDouble, nullptr, false, false);
  EXPECT_FALSE(lReader->FieldReadProperty(lMissing));
}

// Bool() supplies false and true, so each PropertyBlocks test runs once on ASCII and once on
// binary bytes.
INSTANTIATE_TEST_SUITE_P(BinaryAndAscii, PropertyBlocks, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& pInfo) {
                           return std::string(pInfo.param ? "Binary" : "Ascii");
                         });

class FileObjectNames : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the manager can still be
    // null here.
    if (mManager) mManager->Destroy();
  }
  KZevUdeManager* mManager = nullptr;
};

TEST_F(FileObjectNames, SuffixedNamesAreFoundUnderAnySuffixAndWithout) {
  IFbxObject* lFile = IFbxObject::Create();
  ASSERT_NE(lFile, nullptr);
  KFbxObject* lCube = KFbxObject::Create(mManager, "Cube");
  KFbxObject* lBare = KFbxObject::Create(mManager, "Plain");
  lCube->GetKObject()->SetName("Cube");
  // For a name with "::" the suffix is stripped before the object is registered, so the key is
  // "Model::Cube". FindObject strips the name it is asked for in the same way.
  lFile->AddObject("Model::Cube&abc&", lCube);
  EXPECT_EQ(lFile->FindObject("Model::Cube&xyz&"), lCube);
  EXPECT_EQ(lFile->FindObject("Model::Cube"), lCube);
  EXPECT_EQ(lFile->FindObject("Model::cube"), nullptr) << "names compare exactly";
  // Two characters between the ampersands do not make a suffix, so the whole text is looked up and
  // is not found.
  EXPECT_EQ(lFile->FindObject("Model::Cube&ab&"), nullptr);
  EXPECT_FALSE(lFile->RemoveObject("Model::Cube&abc&")) << "the suffixed name itself is not kept";
  // The object's own full name finds it too.
  const std::string lFullName = lCube->GetKObject()->GetFullName();
  ASSERT_FALSE(lFullName.empty());
  EXPECT_EQ(lFile->FindObject(lFullName.c_str()), lCube);

  // Without "::" a suffix is part of the name.
  lFile->AddObject("Sphere&abc&", lBare);
  EXPECT_EQ(lFile->FindObject("Sphere&abc&"), lBare);
  EXPECT_EQ(lFile->FindObject("Sphere"), nullptr);
  // Removal takes the name literally. It works here because this key kept its suffix, while the
  // same call for the cube failed above.
  EXPECT_TRUE(lFile->RemoveObject("Sphere&abc&"));
  EXPECT_EQ(lFile->FindObject("Sphere&abc&"), nullptr);
  EXPECT_TRUE(lFile->RemoveObject("Model::Cube"));
  lFile->Destroy();
}

TEST_F(FileObjectNames, HashedLookUpsAnswerAsTheMapAndFollowItsChanges) {
  IFbxObject* lFile = IFbxObject::Create();
  ASSERT_NE(lFile, nullptr);
  KFbxObject* lObjects[3] = {KFbxObject::Create(mManager, "A"), KFbxObject::Create(mManager, "B"),
                             KFbxObject::Create(mManager, "C")};
  // Enough names for the hash, of every length around a word, names that
  // share all but their end, and a name registered twice.
  std::vector<std::string> lNames;
  // Makes 240 names. The second of each pair repeats a letter 1 to 18 times before the number: i =
  // 0 gives "a0", i = 17 gives eighteen times "d" and then "17". The number keeps them distinct.
  for (int i = 0; i < 120; ++i) {
    lNames.push_back("Model::mesh" + std::to_string(i));
    lNames.push_back(std::string(static_cast<size_t>(1 + i % 18), static_cast<char>('a' + i % 7)) +
                     std::to_string(i));
  }
  // "Model::mesh" plus i stands at index 2i, so its object is number 2i % 3: mesh1 has object 2,
  // mesh2 has object 1 and mesh3 has object 0. The removals below rely on this.
  for (size_t i = 0; i < lNames.size(); ++i) lFile->AddObject(lNames[i].c_str(), lObjects[i % 3]);
  lFile->AddObject("Model::mesh7&abc&", lObjects[2]);
  lFile->AddObject("Twice", lObjects[0]);
  lFile->AddObject("Twice", lObjects[1]);

  std::vector<std::string> lAsked = lNames;
  for (const char* lOther :
       {"Twice", "twice", "Model::mesh7&xyz&", "Model::mesh7&xy&", "Model::mesh", "Model::mesh1200",
        "Model::Mesh1", "", "a", "aaaaaaaa", "Model::mesh0&abc&", "Nothing::here&abc&"}) {
    lAsked.push_back(lOther);
  }
  std::vector<KFbxObject*> lExpected;
  // The answers are collected before BeginNameLookups, so the plain map serves as the reference
  // for the hashed look-ups.
  for (const std::string& lName : lAsked) lExpected.push_back(lFile->FindObject(lName.c_str()));
  EXPECT_EQ(lExpected[0], lObjects[0]);
  EXPECT_EQ(lFile->FindObject("Twice"), lObjects[1]) << "the last registration of a name wins";

  lFile->BeginNameLookups();
  for (size_t i = 0; i < lAsked.size(); ++i) {
    EXPECT_EQ(lFile->FindObject(lAsked[i].c_str()), lExpected[i]) << lAsked[i];
  }
  EXPECT_EQ(lFile->FindObject(nullptr), nullptr);

  // Changes to the map during the look-ups are seen by the next one.
  lFile->AddObject("Late", lObjects[2]);
  EXPECT_EQ(lFile->FindObject("Late"), lObjects[2]);
  // Look-ups are begun again before the next change, so that adding, removing by name and both
  // ways of removing by object are each tried while they are under way.
  lFile->BeginNameLookups();
  EXPECT_TRUE(lFile->RemoveObject("Late"));
  EXPECT_EQ(lFile->FindObject("Late"), nullptr);
  lFile->BeginNameLookups();
  EXPECT_GT(lFile->RemoveObjectEntries(lObjects[2]), 0);
  EXPECT_EQ(lFile->FindObject("Model::mesh1"), nullptr);
  EXPECT_EQ(lFile->FindObject("Model::mesh3"), lObjects[0]);
  lFile->BeginNameLookups();
  EXPECT_GT(lFile->RemoveObjectEntries(std::unordered_set<const KFbxObject*>{lObjects[1]}), 0);
  EXPECT_EQ(lFile->FindObject("Model::mesh2"), nullptr);
  // Both registrations of "Twice" were kept: with the entries of object 1 gone, the earlier one
  // for object 0 answers again.
  EXPECT_EQ(lFile->FindObject("Twice"), lObjects[0]);
  lFile->BeginNameLookups();
  // A map that ignores letter case is searched as it is.
  std::unique_ptr<KSortedStringMap> lLoose(new KSortedStringMap(20));
  for (int i = 0; i < 100; ++i) {
    // The map stores integers, so the object's pointer goes in as uintptr_t.
    lLoose->Add(("Loose" + std::to_string(i)).c_str(), reinterpret_cast<uintptr_t>(lObjects[0]));
  }
  // The exchange hands back the map used so far, which is kept to be put back further down.
  std::unique_ptr<KSortedStringMap> lKept = lFile->ExchangeNameMap(std::move(lLoose));
  ASSERT_NE(lKept, nullptr);
  lFile->BeginNameLookups();
  // The name was added as "Loose42". A hash over the exact letters would miss it, so the answer
  // has to come from the map's own search.
  EXPECT_EQ(lFile->FindObject("LOOSE42"), lObjects[0]);
  EXPECT_EQ(lFile->FindObject("Model::mesh3"), nullptr);
  lFile->ExchangeNameMap(std::move(lKept));
  lFile->BeginNameLookups();
  EXPECT_EQ(lFile->FindObject("Model::mesh3"), lObjects[0]);
  lFile->EndNameLookups();
  // Ending look-ups that have already ended must be harmless, and names are still found
  // afterwards.
  lFile->EndNameLookups();
  EXPECT_EQ(lFile->FindObject("Model::mesh3"), lObjects[0]);
  // Destroyed while the hash lives.
  lFile->BeginNameLookups();
  lFile->Destroy();
}

TEST_F(FileObjectNames, InterfacesAndTheLayoutFlag) {
  IFbxObject* lFile = IFbxObject::Create();
  // Identifiers 0 and 1002 both give the file object itself, 51 gives its holder part, and an
  // identifier it does not know, such as 2, gives null.
  EXPECT_EQ(lFile->QueryInterface(0), static_cast<void*>(lFile));
  EXPECT_EQ(lFile->QueryInterface(1002), static_cast<void*>(lFile));
  // A cast from void* adjusts no address, so QueryInterface must return the address of the holder
  // part itself and not that of the whole object.
  IFBObjectHolder* lHolder = static_cast<IFBObjectHolder*>(lFile->QueryInterface(51));
  ASSERT_NE(lHolder, nullptr);
  // Comparing addresses shows that both routes reach one and the same pointer, not two that happen
  // to be equal.
  EXPECT_EQ(&lHolder->GetOwningPointer(), &lFile->GetOwningPointer());
  EXPECT_EQ(lFile->GetOwningPointer().Get(), nullptr);
  EXPECT_EQ(lFile->QueryInterface(2), nullptr);
  EXPECT_FALSE(lFile->IsFbx5Layout());
  lFile->SetFbx5Layout(true);
  EXPECT_TRUE(lFile->IsFbx5Layout());
  // Destroyed through its holder part.
  lHolder->Destroy();
}

}  // namespace
}  // namespace testing_fbx
}  // namespace zevude_2006_11_1
