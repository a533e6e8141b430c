/*
 * Tests how a 3DS database is created, read, written and searched by name. Input files are
 * composed as byte strings with Chunk and Bytes, and results are checked on the chunk tree, on the
 * written bytes and on the error list of mContext, which the fixture gives each test. Beside its
 * tree a database keeps three name lists, for objects, materials and keyframer nodes, and a change
 * made straight to the tree reaches them only once they are marked dirty. The last test puts
 * records through PutNamed and uses ExpectListsAsRebuilt to compare the lists grown that way with
 * lists built afresh from the tree.
 */
#include "ftk_record_cases.h"

using namespace ftktest;

namespace {

using FtkDatabases = FtkTest;

TEST_F(FtkDatabases, CreatedMeshFileIsStampedAndWrittenWhole) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  ASSERT_NE(lDatabase, nullptr);
  // Initialising gives a shell without a root, so its type reads as none until FtkCreateDatabase
  // builds the tree. The object list starts out dirty, which makes the first look-up build it.
  EXPECT_EQ(lDatabase->mRoot, nullptr);
  EXPECT_EQ(lDatabase->mObjectListDirty, 1);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_NONE);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_MESH_FILE);
  const std::string lBytes = WriteDatabaseTo("new.3ds", lDatabase);
  // Stops the test here if the write failed, so that an error is not reported as a mere difference
  // in bytes.
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  const std::string lExpected =
      Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                          Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str())) +
                          Chunk(KFDATA, Chunk(KFHDR, Bytes().U16(5).Str("").U32(30).str())));
  EXPECT_EQ(lBytes, lExpected);
  // A chunk's length covers its 6-byte header and all chunks nested in it: the version chunk
  // counts 6 + 4 = 10 bytes, and MDATA around its own version counts 6 + 10 = 16. The root's
  // length is therefore the size of the whole file.
  EXPECT_EQ(lDatabase->mRoot->mLength, lBytes.size());
  FtkReleaseDatabase(&lDatabase);
  EXPECT_EQ(lDatabase, nullptr);
  // Release takes the address of the caller's pointer in order to reset it, and has to accept a
  // null address too.
  FtkReleaseDatabase(nullptr);
}

TEST_F(FtkDatabases, KindsOfCreatedDatabases) {
  struct Case {
    int mType;
    uint32_t mRootId;
    // Compared as a vector, so the order of the children counts as well as their ids.
    std::vector<uint32_t> mChildren;
  };
  const Case lCases[] = {
      {FTK_DATABASE_PROJECT_FILE, CMAGIC, {MDATA, KFDATA}},
      {FTK_DATABASE_MATERIAL_LIBRARY, MLIBMAGIC, {}},
      {7, 0, {}},
  };
  for (const Case& lCase : lCases) {
    FtkDatabase* lDatabase = nullptr;
    FtkInitDatabase(mContext, &lDatabase);
    FtkCreateDatabase(mContext, lDatabase, lCase.mType);
    EXPECT_EQ(lDatabase->mRoot->mId, lCase.mRootId);
    // An unknown type such as 7 still gets a root, but one with id 0 and no children. The type is
    // read back from the tree, so 0 is expected there and not the 7 passed in.
    EXPECT_EQ(FtkGetDatabaseType(lDatabase), lCase.mRootId ? lCase.mType : 0);
    EXPECT_EQ(ChildIds(lDatabase->mRoot), lCase.mChildren);
    FtkReleaseDatabase(&lDatabase);
  }
  FtkCreateDatabase(mContext, nullptr, 1);
  // The list holds this one code and nothing else, which also shows that no case of the loop
  // raised an error, not even the unknown type.
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
}

TEST_F(FtkDatabases, ReadsKindsAndLeavesOtherFilesAlone) {
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("lib.mli",
                             Chunk(MLIBMAGIC, Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str("Red").str())) +
                                                  Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str("Blue").str()))),
                             &lDatabase),
            nullptr);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_MATERIAL_LIBRARY);
  FtkChunk* lBlue = nullptr;
  FtkFindMaterialByName(mContext, lDatabase, "Blue", &lBlue);
  // In a material library the entries hang directly under the root, so Blue, the second one, is
  // the root's second child. In a mesh file they lie inside MDATA.
  EXPECT_EQ(lBlue, lDatabase->mRoot->mChildren->mNext);
  EXPECT_EQ(FtkGetMaterialChunk(mContext, lDatabase, 0), lDatabase->mRoot->mChildren);
  // Two materials have the indices 0 and 1. Index 2 is past the end and gives null without an
  // error, as the pending check further down confirms.
  EXPECT_EQ(FtkGetMaterialChunk(mContext, lDatabase, 2), nullptr);
  FtkReleaseDatabase(&lDatabase);

  // Not a 3DS file: a root of its first id, nothing below it, no error.
  const std::string lText = "hello, this is no 3DS file";
  FtkFile* lFile = ReadDatabaseFrom("notes.txt", lText, &lDatabase);
  ASSERT_NE(lFile, nullptr);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  // Ids are stored low byte first: 'h' is 0x68 and 'e' is 0x65, which together read as 0x6568.
  EXPECT_EQ(lDatabase->mRoot->mId, 0x6568u);  // "he"
  EXPECT_EQ(lDatabase->mRoot->mChildren, nullptr);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_NONE);
  // Writing a database to a file opened for reading stamps nothing into the
  // file: it is unchanged.
  FtkDatabase* lCreated = nullptr;
  FtkInitDatabase(mContext, &lCreated);
  FtkCreateDatabase(mContext, lCreated, FTK_DATABASE_MESH_FILE);
  // Empties MDATA before the write, so a MESH_VERSION found there afterwards can only come from
  // FtkWriteDatabase. The tree in memory is stamped even though the file takes no bytes.
  FtkFreeChunkTree(&ChildOf(mContext, lCreated->mRoot, MDATA)->mChildren);
  FtkWriteDatabase(mContext, lFile, lCreated);
  EXPECT_NE(ChildOf(mContext, ChildOf(mContext, lCreated->mRoot, MDATA), MESH_VERSION), nullptr);  // stamped again
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  // The file is closed before its bytes are compared, so that anything still held in a buffer
  // would have reached the disk and shown up.
  FtkCloseFile(mContext, lFile);
  EXPECT_EQ(ReadFileBytes(mFolder / "notes.txt"), lText);
  FtkReleaseDatabase(&lCreated);
  FtkReleaseDatabase(&lDatabase);

  // A file not opened for reading is not read.
  lFile = FtkOpenFile(mContext, (mFolder / "w.3ds").c_str(), "wb");
  FtkInitDatabase(mContext, &lDatabase);
  FtkReadDatabase(mContext, lFile, lDatabase);
  // The refused read leaves the database without a root and reports nothing: the single code
  // expected below belongs to the call with a null file.
  EXPECT_EQ(lDatabase->mRoot, nullptr);
  FtkReadDatabase(mContext, nullptr, lDatabase);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, NamedObjectsAndMaterialsAreFoundByExactName) {
  FtkDatabase* lDatabase = nullptr;
  // The two objects named Box differ in their content: only the second has a child chunk, so an
  // empty mChildren tells which of them a look-up returned.
  const std::string lObjects = Chunk(NAMED_OBJECT, Bytes().Str("Box").str()) +
                               Chunk(NAMED_OBJECT, Bytes().Str("box").str()) +
                               Chunk(NAMED_OBJECT, Bytes().Str("Box").str() + Chunk(N_CAMERA, std::string(32, '\0')));
  const std::string lMaterials = Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str("Red").str())) +
                                 Chunk(MAT_ENTRY, Chunk(MAT_SHADING, Bytes().U16(1).str()));
  ASSERT_NE(ReadDatabaseFrom("a.3ds", MeshFile(lMaterials + lObjects), &lDatabase), nullptr);
  FtkChunk* lFound = nullptr;
  FtkFindNamedObject(mContext, lDatabase, "Box", &lFound);
  ASSERT_NE(lFound, nullptr);
  EXPECT_EQ(lFound->mChildren, nullptr);  // the first of the two named Box
  // Each object chunk has its own entry, so a repeated name is counted twice and the search simply
  // stops at the first match.
  EXPECT_EQ(lDatabase->mObjectList->mCount, 3u);
  FtkFindNamedObject(mContext, lDatabase, "BOX", &lFound);
  // A miss overwrites the output pointer with null, which still held the first Box from the
  // look-up before. It is not an error.
  EXPECT_EQ(lFound, nullptr);
  EXPECT_EQ(lDatabase->mMaterialList, nullptr);  // built on first use
  FtkFindMaterialByName(mContext, lDatabase, "Red", &lFound);
  EXPECT_NE(lFound, nullptr);
  // A material without a name keeps its place in the list with a null mName, so code that walks
  // the entries has to expect null names.
  EXPECT_EQ(lDatabase->mMaterialList->mCount, 2u);
  EXPECT_EQ(lDatabase->mMaterialList->mEntries[1].mName, nullptr);  // no MAT_NAME
  // A change marked dirty is seen by the next look-up.
  FtkChunk* lData = ChildOf(mContext, lDatabase->mRoot, MDATA);
  FtkChunk* lNew = nullptr;
  static_cast<FtkStringRecord*>(FtkNewChunkWithData(mContext, &lNew, NAMED_OBJECT))->mText = FtkStrDup("Late");
  FtkAddChildChunkSorted(mContext, lData, lNew);
  FtkFindNamedObject(mContext, lDatabase, "Late", &lFound);
  // FtkAddChildChunkSorted changes the tree alone. The list built earlier is still taken as
  // current, so the new object stays unseen until the list is marked dirty.
  EXPECT_EQ(lFound, nullptr);
  FtkMarkNameListDirty(mContext, lDatabase);
  FtkFindNamedObject(mContext, lDatabase, "Late", &lFound);
  EXPECT_EQ(lFound, lNew);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkFindNamedObject(mContext, lDatabase, nullptr, &lFound);
  // A null name is reported as a bad argument, unlike a name that merely matches nothing.
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, MaterialLookupsCheckTheDatabase) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(mContext, &lDatabase);
  FtkChunk* lFound = nullptr;
  FtkFindMaterialByName(mContext, lDatabase, "Red", &lFound);
  // Without a root there is nothing to search, and that is a different error from a root of a kind
  // that holds no materials, which the second half checks.
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_DATABASE}));
  // Errors pile up in the context, so the list is emptied to let the next comparison see one code
  // only.
  FtkClearErrors(mContext);
  FtkCreateDatabase(mContext, lDatabase, 0);
  EXPECT_EQ(FtkGetMaterialChunk(mContext, lDatabase, 0), nullptr);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, KeyframerNodesAreListedWithTheirInstanceNames) {
  // Builds one node chunk. A null pInstance leaves out the INSTANCE_NAME chunk altogether, which
  // is not the same as writing an empty one.
  auto lNode = [](uint32_t pTag, const char* pName, const char* pInstance) {
    std::string lBody = Chunk(NODE_ID, Bytes().U16(0).str()) +
                        Chunk(NODE_HDR, Bytes().Str(pName).U16(0).U16(0).U16(0xFFFF).str());
    if (pInstance) lBody += Chunk(INSTANCE_NAME, Bytes().Str(pInstance).str());
    return Chunk(pTag, lBody);
  };
  const std::string lNodes = lNode(OBJECT_NODE_TAG, "Box01", "A") + lNode(OBJECT_NODE_TAG, "Box01", nullptr) +
                             lNode(CAMERA_NODE_TAG, "Box01", nullptr) + Chunk(OBJECT_NODE_TAG, "") +
                             lNode(LIGHT_NODE_TAG, "Omni", "X");
  FtkDatabase* lDatabase = nullptr;
  ASSERT_NE(ReadDatabaseFrom("k.3ds", MeshFile("", lNodes), &lDatabase), nullptr);
  // An object node with an instance name is listed as name, dot, instance: Box01 with instance A
  // becomes "Box01.A".
  FtkNameEntry* lEntry = FtkFindKeyframerNode(mContext, lDatabase, "Box01.A", OBJECT_NODE_TAG);
  ASSERT_NE(lEntry, nullptr);
  FtkChunk* lKeyframer = ChildOf(mContext, lDatabase->mRoot, KFDATA);
  // The keyframer section begins with a child that is not a node, so the first node is the second
  // child.
  EXPECT_EQ(lEntry->mChunk, lKeyframer->mChildren->mNext);
  // The plain name finds the node without instance name.
  lEntry = FtkFindKeyframerNode(mContext, lDatabase, "Box01", OBJECT_NODE_TAG);
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(lEntry->mChunk, lKeyframer->mChildren->mNext->mNext);
  // The tag is part of the search: three nodes carry the name Box01, and asking for the camera tag
  // skips the two object nodes before it.
  EXPECT_EQ(FtkFindKeyframerNode(mContext, lDatabase, "Box01", CAMERA_NODE_TAG)->mChunk->mId, CAMERA_NODE_TAG);
  // Instance names belong to object nodes only.
  EXPECT_NE(FtkFindKeyframerNode(mContext, lDatabase, "Omni", LIGHT_NODE_TAG), nullptr);
  // The list has an entry for all five nodes, including the one without a header. The count by tag
  // passes over that one, so three object nodes in the file give 2.
  EXPECT_EQ(lDatabase->mNodeList->mCount, 5u);
  EXPECT_EQ(FtkCountNodesOfTag(mContext, lDatabase, OBJECT_NODE_TAG), 2u);  // the node without header is empty
  // The index counts within the tag and not over the whole list: 0 is "Box01.A", 1 is the plain
  // "Box01", and 2 is already past the end.
  EXPECT_EQ(FtkGetKeyframerNodeByIndex(mContext, lDatabase, 1, OBJECT_NODE_TAG)->mName, std::string("Box01"));
  EXPECT_EQ(FtkGetKeyframerNodeByIndex(mContext, lDatabase, 2, OBJECT_NODE_TAG), nullptr);
  FtkStringList* lNames = nullptr;
  FtkGetNodeNamesOfTag(mContext, lDatabase, OBJECT_NODE_TAG, &lNames);
  ASSERT_EQ(lNames->mCount, 2u);
  EXPECT_STREQ(lNames->mStrings[0], "Box01.A");
  FtkReleaseStringList(mContext, &lNames);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseDatabase(&lDatabase);
}

// The entries of a list (chunk and name) as they stand.
using ListSnapshot = std::vector<std::pair<const FtkChunk*, std::string>>;
ListSnapshot Snapshot(const FtkNameList* pList) {
  ListSnapshot lEntries;
  // A list that was never built is null and gives an empty snapshot. Names are copied, because a
  // rebuild may replace the entries they belong to, while the chunk pointers stay comparable since
  // the tree is left alone.
  for (uint32_t i = 0; pList && i < pList->mCount; ++i) {
    const FtkNameEntry& lEntry = pList->mEntries[i];
    lEntries.emplace_back(lEntry.mChunk, lEntry.mName ? lEntry.mName : "<none>");
  }
  return lEntries;
}

// The three lists brought up to date, then rebuilt from the tree: both the
// same, and the look-ups of every listed name give the same entry.
void ExpectListsAsRebuilt(FtkContext& pContext, FtkDatabase* pDatabase, const std::vector<std::string>& pNames) {
  FtkUpdateMeshNameList(pContext, pDatabase);
  FtkUpdateMaterialNameList(pContext, pDatabase);
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  const ListSnapshot lObjects = Snapshot(pDatabase->mObjectList);
  const ListSnapshot lMaterials = Snapshot(pDatabase->mMaterialList);
  const ListSnapshot lNodes = Snapshot(pDatabase->mNodeList);
  std::vector<const void*> lFound;
  // Collects the answers in a fixed order, for each name and then for each tag, so that two runs
  // can be compared position by position.
  auto Look = [&](std::vector<const void*>& pOut) {
    pOut.clear();
    for (const std::string& lName : pNames) {
      FtkChunk* lChunk = nullptr;
      FtkFindNamedObject(pContext, pDatabase, lName.c_str(), &lChunk);
      pOut.push_back(lChunk);
      FtkFindMaterialByName(pContext, pDatabase, lName.c_str(), &lChunk);
      pOut.push_back(lChunk);
      for (uint32_t lTag = AMBIENT_NODE_TAG; lTag <= SPOTLIGHT_NODE_TAG; ++lTag) {
        // Entries move when a list is rebuilt: their chunks are compared.
        const FtkNameEntry* lEntry = FtkFindKeyframerNode(pContext, pDatabase, lName.c_str(), lTag);
        pOut.push_back(lEntry ? lEntry->mChunk : nullptr);
        // Each tag adds three values, so the index stays the same within one name and shifts with
        // the next: 0 for the first name, 2 for the second, 1 for the third, then 0 again. This
        // covers entries at the front, further on and past the end.
        lEntry = FtkGetKeyframerNodeByIndex(pContext, pDatabase, static_cast<uint32_t>(pOut.size() % 3), lTag);
        pOut.push_back(lEntry ? lEntry->mChunk : nullptr);
        // The count is stored as if it were a pointer so that one vector can hold every answer. It
        // is compared and never followed.
        pOut.push_back(reinterpret_cast<const void*>(uintptr_t{FtkCountNodesOfTag(pContext, pDatabase, lTag)}));
      }
    }
  };
  // Has to run before the lists are marked dirty, since these are the answers of the lists as the
  // puts left them.
  Look(lFound);
  // Without these marks the updates below would keep the present lists, and the comparison would
  // hold each list against itself.
  FtkMarkNameListDirty(pContext, pDatabase);
  FtkMarkMaterialListDirty(pContext, pDatabase);
  FtkMarkKeyframerNodeListDirty(pContext, pDatabase);
  FtkUpdateMeshNameList(pContext, pDatabase);
  FtkUpdateMaterialNameList(pContext, pDatabase);
  FtkUpdateKeyframerNodeList(pContext, pDatabase);
  EXPECT_EQ(lObjects, Snapshot(pDatabase->mObjectList));
  EXPECT_EQ(lMaterials, Snapshot(pDatabase->mMaterialList));
  EXPECT_EQ(lNodes, Snapshot(pDatabase->mNodeList));
  std::vector<const void*> lFoundAgain;
  Look(lFoundAgain);
  EXPECT_EQ(lFound, lFoundAgain);
}

// Releases a record with a release function that takes the context or not.
template <typename Record>
void ReleaseRecord(FtkContext&, void (*pRelease)(Record**), Record** pRecord) {
  pRelease(pRecord);
}
// The type of pRelease selects the overload: FtkReleaseMeshObject, for one, takes no context and
// so goes to the version above.
template <typename Record>
void ReleaseRecord(FtkContext& pContext, void (*pRelease)(FtkContext&, Record**), Record** pRecord) {
  pRelease(pContext, pRecord);
}

// Puts a record made by pInit and named pName (copied into the field pField
// gives) with pPut, then releases it.
template <typename Record, typename Init, typename Field, typename Put, typename Release>
void PutNamed(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, Init pInit, Field pField, Put pPut,
              Release pRelease) {
  Record* lRecord = nullptr;
  pInit(pContext, &lRecord);
  // pField takes the record by reference and returns its name array as a pointer, so the copy
  // lands in the record itself.
  std::strcpy(pField(*lRecord), pName);
  pPut(pContext, pDatabase, lRecord);
  // The record still belongs to the caller after the put, so the database must not depend on it
  // once it is released here.
  ReleaseRecord(pContext, pRelease, &lRecord);
}

// Puts grow the lists rather than rebuilding them; whatever they put, in
// place or not, under names met before or not, the lists stay those a
// rebuild from the tree gives, and so does the written file.
TEST_F(FtkDatabases, ListsGrownByPutsAreThoseOfARebuild) {
  // "$$$DUMMY.i" is the name under which the dummy node with instance i is listed. The plain
  // "$$$DUMMY" is looked up as well, to compare the answer for a name without its instance.
  const std::vector<std::string> lNames = {"A", "B", "C", "Cam", "Omni", "Spot", "M1", "M2", "$$$DUMMY",
                                           "$$$DUMMY.i"};
  // The steps: a kind of record and the name it is put under.
  enum Kind { kMesh, kMaterial, kOmni, kSpot, kCamera, kObjectNode, kDummyNode, kOmniNode, kSpotNode, kCameraNode };
  const std::pair<Kind, const char*> kSteps[] = {
      {kMesh, "A"}, {kMesh, "B"}, {kMesh, "A"}, {kMesh, "C"}, {kMaterial, "M1"}, {kMaterial, "M2"},
      {kMaterial, "M1"}, {kOmni, "Omni"}, {kSpot, "Spot"}, {kCamera, "Cam"},
      // A camera under a mesh's name replaces the mesh, not in place.
      {kCamera, "B"},
      // Object nodes, one of them twice and one with an instance name; then
      // light nodes (which sort last), then object nodes again.
      {kObjectNode, "A"}, {kObjectNode, "C"}, {kObjectNode, "A"}, {kDummyNode, "$$$DUMMY"},
      {kOmniNode, "Omni"}, {kSpotNode, "Spot"}, {kCameraNode, "Cam"}, {kObjectNode, "B"},
      {kObjectNode, "C"}};
  auto Fill = [&](FtkDatabase* pDatabase, bool pCheck) {
    for (const auto& lStep : kSteps) {
      const char* lName = lStep.second;
      switch (lStep.first) {
        case kMesh:
          PutNamed<FtkMeshObject>(
              mContext, pDatabase, lName,
              [](FtkContext& pContext, FtkMeshObject** p) { FtkInitMeshObject(pContext, p, 3, 1, FTK_ARRAY_ALL); },
              [](FtkMeshObject& p) { return p.mName; }, FtkPutMeshObject, FtkReleaseMeshObject);
          break;
        case kMaterial:
          PutNamed<FtkMaterial>(
              mContext, pDatabase, lName, FtkInitMaterial, [](FtkMaterial& p) { return p.mName; }, FtkPutMaterial,
              FtkReleaseMaterial);
          break;
        case kOmni:
        case kSpot:
          // Both kinds of light share the record type, the put and the release. Only the init
          // function differs, and the name put tells them apart later.
          PutNamed<FtkLight>(
              mContext, pDatabase, lName, lStep.first == kOmni ? FtkInitLight : FtkInitSpotlight,
              [](FtkLight& p) { return p.mName; }, FtkPutLight, FtkReleaseLight);
          break;
        case kCamera:
          PutNamed<FtkCamera>(
              mContext, pDatabase, lName, FtkInitCamera, [](FtkCamera& p) { return p.mName; }, FtkPutCamera,
              FtkReleaseCamera);
          break;
        case kObjectNode:
        case kDummyNode:
          PutNamed<FtkObjectMotion>(
              mContext, pDatabase, lName,
              [](FtkContext& pContext, FtkObjectMotion** p) { FtkInitObjectMotion(pContext, p, 1, 1, 1, 0, 0); },
              [&](FtkObjectMotion& p) {
                // PutNamed calls this before the put, so the instance name is already in the
                // record when the node is stored. Setting it here spares PutNamed a parameter that
                // one kind alone would need.
                if (lStep.first == kDummyNode) std::strcpy(p.mInstance, "i");
                return p.mNode.mName;
              },
              FtkPutObjectMotion, FtkReleaseObjectMotion);
          break;
        case kOmniNode:
          PutNamed<FtkOmniMotion>(
              mContext, pDatabase, lName,
              [](FtkContext& pContext, FtkOmniMotion** p) { FtkInitOmniMotion(pContext, p, 1, 1); },
              [](FtkOmniMotion& p) { return p.mNode.mName; }, FtkPutOmniMotion, FtkReleaseOmniMotion);
          break;
        case kSpotNode:
          PutNamed<FtkSpotMotion>(
              mContext, pDatabase, lName,
              [](FtkContext& pContext, FtkSpotMotion** p) { FtkInitSpotMotion(pContext, p, 1, 1, 1, 1, 1, 1); },
              [](FtkSpotMotion& p) { return p.mNode.mName; }, FtkPutSpotMotion, FtkReleaseSpotMotion);
          break;
        case kCameraNode:
          PutNamed<FtkCameraMotion>(
              mContext, pDatabase, lName,
              [](FtkContext& pContext, FtkCameraMotion** p) { FtkInitCameraMotion(pContext, p, 1, 1, 1, 1); },
              [](FtkCameraMotion& p) { return p.mNode.mName; }, FtkPutCameraMotion, FtkReleaseCameraMotion);
          break;
      }
      // The check rebuilds the lists, so with it each put starts from fresh ones. Without it,
      // growth adds up over all twenty steps, and a slip in an early step can carry into later
      // ones.
      if (pCheck) ExpectListsAsRebuilt(mContext, pDatabase, lNames);
    }
  };
  // Filled with a check (a full rebuild) after every step, and filled in
  // one go: the same file.
  FtkDatabase* lChecked = NewDatabase(mContext);
  Fill(lChecked, true);
  FtkDatabase* lGrown = NewDatabase(mContext);
  Fill(lGrown, false);
  ASSERT_FALSE(FtkIsErrorPending(mContext)) << FtkErrorListText(mContext);
  // Compares the files as well as the lists, since a put that relied on a wrong list entry could
  // replace or add the wrong chunk in the tree.
  EXPECT_EQ(WriteDatabaseTo("grown.3ds", lGrown), WriteDatabaseTo("checked.3ds", lChecked));
  FtkReleaseDatabase(&lChecked);
  FtkReleaseDatabase(&lGrown);

  // A file whose chunks are not in sort order: a chunk that sorts last
  // before the named objects lets a new object land before them.
  FtkDatabase* lRead = nullptr;
  ASSERT_NE(ReadDatabaseFrom("unsorted.3ds",
                             MeshFile(Chunk(COLOR_F, Bytes().F32(1).F32(1).F32(1).str()) +
                                      Chunk(NAMED_OBJECT, Bytes().Str("Old").str())),
                             &lRead),
            nullptr);
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(mContext, &lMesh, 3, 1, FTK_ARRAY_ALL);
  std::strcpy(lMesh->mName, "New");
  FtkPutMeshObject(mContext, lRead, lMesh);
  FtkReleaseMeshObject(&lMesh);
  ExpectListsAsRebuilt(mContext, lRead, {"Old", "New"});
  ASSERT_EQ(lRead->mObjectList->mCount, 2u);
  // Entries follow the order of the tree and not that of the puts. New lands ahead of the COLOR_F
  // chunk and so ahead of Old, where a list that only appended would put Old first.
  EXPECT_STREQ(lRead->mObjectList->mEntries[0].mName, "New");
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseDatabase(&lRead);
}

}  // namespace
