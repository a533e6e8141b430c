#include "ftk_record_cases.h"

using namespace ftktest;

namespace {

using FtkDatabases = FtkTest;

TEST_F(FtkDatabases, CreatedMeshFileIsStampedAndWrittenWhole) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(&lDatabase);
  ASSERT_NE(lDatabase, nullptr);
  EXPECT_EQ(lDatabase->mRoot, nullptr);
  EXPECT_EQ(lDatabase->mObjectListDirty, 1);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_NONE);
  FtkCreateDatabase(lDatabase, FTK_DATABASE_MESH_FILE);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_MESH_FILE);
  const std::string lBytes = WriteDatabaseTo("new.3ds", lDatabase);
  ASSERT_FALSE(FtkIsErrorPending());
  const std::string lExpected =
      Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                          Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str())) +
                          Chunk(KFDATA, Chunk(KFHDR, Bytes().U16(5).Str("").U32(30).str())));
  EXPECT_EQ(lBytes, lExpected);
  EXPECT_EQ(lDatabase->mRoot->mLength, lBytes.size());
  FtkReleaseDatabase(&lDatabase);
  EXPECT_EQ(lDatabase, nullptr);
  FtkReleaseDatabase(nullptr);
}

TEST_F(FtkDatabases, KindsOfCreatedDatabases) {
  struct Case {
    int mType;
    uint32_t mRootId;
    std::vector<uint32_t> mChildren;
  };
  const Case lCases[] = {
      {FTK_DATABASE_PROJECT_FILE, CMAGIC, {MDATA, KFDATA}},
      {FTK_DATABASE_MATERIAL_LIBRARY, MLIBMAGIC, {}},
      {7, 0, {}},
  };
  for (const Case& lCase : lCases) {
    FtkDatabase* lDatabase = nullptr;
    FtkInitDatabase(&lDatabase);
    FtkCreateDatabase(lDatabase, lCase.mType);
    EXPECT_EQ(lDatabase->mRoot->mId, lCase.mRootId);
    EXPECT_EQ(FtkGetDatabaseType(lDatabase), lCase.mRootId ? lCase.mType : 0);
    EXPECT_EQ(ChildIds(lDatabase->mRoot), lCase.mChildren);
    FtkReleaseDatabase(&lDatabase);
  }
  FtkCreateDatabase(nullptr, 1);
  EXPECT_EQ(ErrorCodes(), (std::vector<int32_t>{ERR_INVALID_ARG}));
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
  FtkFindMaterialByName(lDatabase, "Blue", &lBlue);
  EXPECT_EQ(lBlue, lDatabase->mRoot->mChildren->mNext);
  EXPECT_EQ(FtkGetMaterialChunk(lDatabase, 0), lDatabase->mRoot->mChildren);
  EXPECT_EQ(FtkGetMaterialChunk(lDatabase, 2), nullptr);
  FtkReleaseDatabase(&lDatabase);

  // Not a 3DS file: a root of its first id, nothing below it, no error.
  const std::string lText = "hello, this is no 3DS file";
  FtkFile* lFile = ReadDatabaseFrom("notes.txt", lText, &lDatabase);
  ASSERT_NE(lFile, nullptr);
  EXPECT_FALSE(FtkIsErrorPending());
  EXPECT_EQ(lDatabase->mRoot->mId, 0x6568u);  // "he"
  EXPECT_EQ(lDatabase->mRoot->mChildren, nullptr);
  EXPECT_EQ(FtkGetDatabaseType(lDatabase), FTK_DATABASE_NONE);
  // Writing a database to a file opened for reading stamps nothing into the
  // file: it is unchanged.
  FtkDatabase* lCreated = nullptr;
  FtkInitDatabase(&lCreated);
  FtkCreateDatabase(lCreated, FTK_DATABASE_MESH_FILE);
  FtkFreeChunkTree(&ChildOf(lCreated->mRoot, MDATA)->mChildren);
  FtkWriteDatabase(lFile, lCreated);
  EXPECT_NE(ChildOf(ChildOf(lCreated->mRoot, MDATA), MESH_VERSION), nullptr);  // stamped again
  EXPECT_FALSE(FtkIsErrorPending());
  FtkCloseFile(lFile);
  EXPECT_EQ(ReadFileBytes(mFolder / "notes.txt"), lText);
  FtkReleaseDatabase(&lCreated);
  FtkReleaseDatabase(&lDatabase);

  // A file not opened for reading is not read.
  lFile = FtkOpenFile((mFolder / "w.3ds").c_str(), "wb");
  FtkInitDatabase(&lDatabase);
  FtkReadDatabase(lFile, lDatabase);
  EXPECT_EQ(lDatabase->mRoot, nullptr);
  FtkReadDatabase(nullptr, lDatabase);
  EXPECT_EQ(ErrorCodes(), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, NamedObjectsAndMaterialsAreFoundByExactName) {
  FtkDatabase* lDatabase = nullptr;
  const std::string lObjects = Chunk(NAMED_OBJECT, Bytes().Str("Box").str()) +
                               Chunk(NAMED_OBJECT, Bytes().Str("box").str()) +
                               Chunk(NAMED_OBJECT, Bytes().Str("Box").str() + Chunk(N_CAMERA, std::string(32, '\0')));
  const std::string lMaterials = Chunk(MAT_ENTRY, Chunk(MAT_NAME, Bytes().Str("Red").str())) +
                                 Chunk(MAT_ENTRY, Chunk(MAT_SHADING, Bytes().U16(1).str()));
  ASSERT_NE(ReadDatabaseFrom("a.3ds", MeshFile(lMaterials + lObjects), &lDatabase), nullptr);
  FtkChunk* lFound = nullptr;
  FtkFindNamedObject(lDatabase, "Box", &lFound);
  ASSERT_NE(lFound, nullptr);
  EXPECT_EQ(lFound->mChildren, nullptr);  // the first of the two named Box
  EXPECT_EQ(lDatabase->mObjectList->mCount, 3u);
  FtkFindNamedObject(lDatabase, "BOX", &lFound);
  EXPECT_EQ(lFound, nullptr);
  EXPECT_EQ(lDatabase->mMaterialList, nullptr);  // built on first use
  FtkFindMaterialByName(lDatabase, "Red", &lFound);
  EXPECT_NE(lFound, nullptr);
  EXPECT_EQ(lDatabase->mMaterialList->mCount, 2u);
  EXPECT_EQ(lDatabase->mMaterialList->mEntries[1].mName, nullptr);  // no MAT_NAME
  // A change marked dirty is seen by the next look-up.
  FtkChunk* lData = ChildOf(lDatabase->mRoot, MDATA);
  FtkChunk* lNew = nullptr;
  static_cast<FtkStringRecord*>(FtkNewChunkWithData(&lNew, NAMED_OBJECT))->mText = FtkStrDup("Late");
  FtkAddChildChunkSorted(lData, lNew);
  FtkFindNamedObject(lDatabase, "Late", &lFound);
  EXPECT_EQ(lFound, nullptr);
  FtkMarkNameListDirty(lDatabase);
  FtkFindNamedObject(lDatabase, "Late", &lFound);
  EXPECT_EQ(lFound, lNew);
  EXPECT_FALSE(FtkIsErrorPending());
  FtkFindNamedObject(lDatabase, nullptr, &lFound);
  EXPECT_EQ(ErrorCodes(), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, MaterialLookupsCheckTheDatabase) {
  FtkDatabase* lDatabase = nullptr;
  FtkInitDatabase(&lDatabase);
  FtkChunk* lFound = nullptr;
  FtkFindMaterialByName(lDatabase, "Red", &lFound);
  EXPECT_EQ(ErrorCodes(), (std::vector<int32_t>{ERR_INVALID_DATABASE}));
  FtkClearErrors();
  FtkCreateDatabase(lDatabase, 0);
  EXPECT_EQ(FtkGetMaterialChunk(lDatabase, 0), nullptr);
  EXPECT_EQ(ErrorCodes(), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkReleaseDatabase(&lDatabase);
}

TEST_F(FtkDatabases, KeyframerNodesAreListedWithTheirInstanceNames) {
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
  FtkNameEntry* lEntry = FtkFindKeyframerNode(lDatabase, "Box01.A", OBJECT_NODE_TAG);
  ASSERT_NE(lEntry, nullptr);
  FtkChunk* lKeyframer = ChildOf(lDatabase->mRoot, KFDATA);
  EXPECT_EQ(lEntry->mChunk, lKeyframer->mChildren->mNext);
  // The plain name finds the node without instance name.
  lEntry = FtkFindKeyframerNode(lDatabase, "Box01", OBJECT_NODE_TAG);
  ASSERT_NE(lEntry, nullptr);
  EXPECT_EQ(lEntry->mChunk, lKeyframer->mChildren->mNext->mNext);
  EXPECT_EQ(FtkFindKeyframerNode(lDatabase, "Box01", CAMERA_NODE_TAG)->mChunk->mId, CAMERA_NODE_TAG);
  // Instance names belong to object nodes only.
  EXPECT_NE(FtkFindKeyframerNode(lDatabase, "Omni", LIGHT_NODE_TAG), nullptr);
  EXPECT_EQ(lDatabase->mNodeList->mCount, 5u);
  EXPECT_EQ(FtkCountNodesOfTag(lDatabase, OBJECT_NODE_TAG), 2u);  // the node without header is empty
  EXPECT_EQ(FtkGetKeyframerNodeByIndex(lDatabase, 1, OBJECT_NODE_TAG)->mName, std::string("Box01"));
  EXPECT_EQ(FtkGetKeyframerNodeByIndex(lDatabase, 2, OBJECT_NODE_TAG), nullptr);
  FtkStringList* lNames = nullptr;
  FtkGetNodeNamesOfTag(lDatabase, OBJECT_NODE_TAG, &lNames);
  ASSERT_EQ(lNames->mCount, 2u);
  EXPECT_STREQ(lNames->mStrings[0], "Box01.A");
  FtkReleaseStringList(&lNames);
  EXPECT_FALSE(FtkIsErrorPending());
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
