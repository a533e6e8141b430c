/*
 * Runs mesh records through their whole life: they are sized by FtkInitMeshObject, filled by hand,
 * put into a chunk database, written to a file and fetched back for comparison. A record's counts
 * and its array pointers are separate state, and several cases check what happens when the two
 * disagree. Records and databases are released separately, each by the test that obtained it.
 * Errors collect in the fixture's mContext and stay pending until cleared, so the refusal cases
 * clear them before provoking the next one.
 */
#include "ftk_test_util.h"

using namespace ftktest;

namespace {

using FtkMeshObjects = FtkTest;

// A mesh with every array and setting, put into a database, written, read
// back and fetched again holds the same content.
TEST_F(FtkMeshObjects, EveryFieldRoundTripsThroughAFile) {
  FtkMeshObject* lMesh = nullptr;
  // The texture vertex and vertex flag counts both follow the vertex count of 4. Material groups
  // are the exception to FTK_ARRAY_ALL: they need a count of their own, which is set further down
  // before they are allocated.
  FtkInitMeshObject(mContext, &lMesh, 4, 2, FTK_ARRAY_ALL);
  ASSERT_NE(lMesh, nullptr);
  EXPECT_EQ(lMesh->mTexVertexCount, 4);
  EXPECT_EQ(lMesh->mVertexFlagCount, 4);
  ASSERT_NE(lMesh->mSmoothingGroups, nullptr);
  EXPECT_EQ(lMesh->mMaterialGroups, nullptr);  // never allocated by Init
  EXPECT_EQ(lMesh->mFaces[1].mC, 2);           // faces default to (0, 1, 2)
  EXPECT_EQ(lMesh->mMapMatrix[4], 1.0f);
  EXPECT_EQ(lMesh->mProcedural, 0);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "Box01");
  // Each element gets its own values, so a shifted or swapped one shows up after reading. Vertex 3
  // becomes (3, 6, -3), texture vertex 1 becomes (0.25, 0.75) and flag 3 is 3; these are the
  // elements checked below.
  for (int i = 0; i < 4; ++i) {
    lMesh->mVertices[i] = FtkPoint{float(i), float(i * 2), float(-i)};
    lMesh->mTexVertices[i] = FtkTexVert{i * 0.25f, 1 - i * 0.25f};
    lMesh->mVertexFlags[i] = static_cast<uint16_t>(i);
  }
  lMesh->mFaces[0] = FtkFace{0, 1, 2, 7};
  lMesh->mFaces[1] = FtkFace{2, 3, 0, 6};
  lMesh->mSmoothingGroups[0] = 1;
  lMesh->mSmoothingGroups[1] = 3;
  // The count has to be set before the allocation, because FtkAllocMeshArrays is told only which
  // arrays to allocate and takes their lengths from the record.
  lMesh->mMaterialGroupCount = 2;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_MATGROUPS);
  FtkCopyName(lMesh->mMaterialGroups[0].mName, 17, "Red");
  lMesh->mMaterialGroups[0].mFaceCount = 2;
  FtkInitMeshMaterialFaces(mContext, lMesh, 0, 2);
  lMesh->mMaterialGroups[0].mFaces[1] = 1;
  // The second group gets a name but no faces. It must come back with a face count of 0 and a null
  // face list, and must not be dropped.
  FtkCopyName(lMesh->mMaterialGroups[1].mName, 17, "Unused");
  lMesh->mUseMapping = 1;
  lMesh->mMapType = 2;
  lMesh->mTilingX = 3;
  lMesh->mCylinderIconHeight = 9;
  lMesh->mMeshMatrix[9] = 5;
  lMesh->mMeshColor = 4;
  lMesh->mUseBoxMap = 1;
  FtkCopyName(lMesh->mBoxMapMaterials[5], 17, "Bottom");
  lMesh->mHidden = lMesh->mFrozen = lMesh->mMatte = 1;
  // As with the groups, the size comes before the allocation. Three bytes make index 2 the last
  // one, which is the byte set and checked.
  lMesh->mProcDataSize = 3;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_PROCDATA);
  lMesh->mProcData[2] = 9;
  FtkCopyName(lMesh->mProcName, sizeof(lMesh->mProcName), "twist.pxp");
  lMesh->mProcedural = 1;
  ASSERT_FALSE(FtkIsErrorPending(mContext));

  FtkDatabase* lDatabase = NewDatabase(mContext);
  // This put copies, so lMesh keeps its arrays and still has to be released at the end of the
  // test.
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkDatabase* lRead = WrittenAndRead(lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, lRead), 1u);
  FtkMeshObject* lBack = nullptr;
  // lBack goes in as null, so the call creates the record; the later calls pass the same record in
  // again.
  FtkGetMeshObject(mContext, lRead, 0, &lBack);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  ASSERT_NE(lBack, nullptr);
  EXPECT_STREQ(lBack->mName, "Box01");
  // Counts that guard an index are asserted rather than expected, since a short array would
  // otherwise be read past its end by the next line.
  ASSERT_EQ(lBack->mVertexCount, 4);
  EXPECT_EQ(lBack->mVertices[3].mZ, -3.0f);
  ASSERT_EQ(lBack->mTexVertexCount, 4);
  EXPECT_EQ(lBack->mTexVertices[1].mV, 0.75f);
  ASSERT_EQ(lBack->mVertexFlagCount, 4);
  EXPECT_EQ(lBack->mVertexFlags[3], 3);
  ASSERT_EQ(lBack->mFaceCount, 2);
  EXPECT_EQ(lBack->mFaces[1].mFlags, 6);
  EXPECT_EQ(lBack->mSmoothingGroups[1], 3u);
  ASSERT_EQ(lBack->mMaterialGroupCount, 2);
  EXPECT_STREQ(lBack->mMaterialGroups[0].mName, "Red");
  EXPECT_EQ(lBack->mMaterialGroups[0].mFaces[1], 1);
  EXPECT_EQ(lBack->mMaterialGroups[1].mFaceCount, 0);
  EXPECT_EQ(lBack->mMaterialGroups[1].mFaces, nullptr);
  EXPECT_EQ(lBack->mUseMapping, 1);
  EXPECT_EQ(lBack->mMapType, 2);
  EXPECT_EQ(lBack->mTilingX, 3.0f);
  EXPECT_EQ(lBack->mCylinderIconHeight, 9.0f);
  EXPECT_EQ(lBack->mMeshMatrix[9], 5.0f);
  EXPECT_EQ(lBack->mMeshColor, 4);
  EXPECT_EQ(lBack->mUseBoxMap, 1);
  EXPECT_STREQ(lBack->mBoxMapMaterials[5], "Bottom");
  EXPECT_EQ(lBack->mHidden, 1);
  EXPECT_EQ(lBack->mFrozen, 1);
  EXPECT_EQ(lBack->mMatte, 1);
  // mFast was never set, while its neighbours mHidden, mFrozen and mMatte were. Reading 0 here
  // shows that the flags are kept apart.
  EXPECT_EQ(lBack->mFast, 0);
  EXPECT_EQ(lBack->mProcedural, 1);
  ASSERT_EQ(lBack->mProcDataSize, 3u);
  EXPECT_EQ(lBack->mProcData[2], 9);
  EXPECT_STREQ(lBack->mProcName, "twist.pxp");

  // An index past the end leaves the record as it was.
  FtkGetMeshObject(mContext, lRead, 1, &lBack);
  // The file holds one mesh, so index 1 is the first one past the end. It raises no error either,
  // as the check after the next read shows.
  EXPECT_STREQ(lBack->mName, "Box01");
  // Reading again into the same record frees what it held (no leak).
  FtkGetMeshObject(mContext, lRead, 0, &lBack);
  EXPECT_EQ(lBack->mVertexCount, 4);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseMeshObject(&lBack);
  FtkReleaseMeshObject(&lMesh);
  EXPECT_EQ(lMesh, nullptr);
  FtkReleaseDatabase(&lRead);
  FtkReleaseDatabase(&lDatabase);
}

// A mesh of three vertices and two faces with UVs, smoothing and a material
// group.
FtkMeshObject* SmallMesh(FtkContext& pContext, const char* pName) {
  FtkMeshObject* lMesh = nullptr;
  // Only texture vertices and smoothing groups are asked for by bit; the vertex and face arrays
  // used below come with any nonzero count.
  FtkInitMeshObject(pContext, &lMesh, 3, 2, FTK_ARRAY_TEXVERTS | FTK_ARRAY_SMOOTHING);
  if (!lMesh) return nullptr;
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), pName);
  for (int i = 0; i < 3; ++i) {
    // Vertex 2 becomes (2, -2, 1), whose last value is checked after the round trip.
    lMesh->mVertices[i] = FtkPoint{float(i), float(-i), 0.5f * i};
    lMesh->mTexVertices[i] = FtkTexVert{0.25f * i, 1.0f - 0.25f * i};
  }
  lMesh->mFaces[0] = FtkFace{0, 1, 2, 7};
  lMesh->mFaces[1] = FtkFace{2, 1, 0, 3};
  lMesh->mSmoothingGroups[0] = 4;
  lMesh->mSmoothingGroups[1] = 16;
  lMesh->mMaterialGroupCount = 1;
  FtkAllocMeshArrays(pContext, lMesh, FTK_ARRAY_MATGROUPS);
  FtkCopyName(lMesh->mMaterialGroups[0].mName, 17, "Blue");
  lMesh->mMaterialGroups[0].mFaceCount = 1;
  FtkInitMeshMaterialFaces(pContext, lMesh, 0, 1);
  // The group's single entry names face 1, the last valid index in a mesh of two faces, so it
  // cannot be mistaken for a zeroed default.
  lMesh->mMaterialGroups[0].mFaces[0] = 1;
  return lMesh;
}

// A put that takes the mesh's arrays writes the bytes of a put that copies
// them, and leaves the mesh without those arrays, fit to be released.
TEST_F(FtkMeshObjects, TakingPutWritesTheBytesOfACopyingPut) {
  // Two meshes are built alike, name included, because the taking put empties the one it is given
  // and the byte comparison needs equal input on both sides.
  FtkMeshObject* lCopied = SmallMesh(mContext, "Tri01");
  FtkMeshObject* lTaken = SmallMesh(mContext, "Tri01");
  ASSERT_NE(lCopied, nullptr);
  ASSERT_NE(lTaken, nullptr);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  // Each mesh needs its own database: both carry the name "Tri01", and a second put of a name
  // replaces the first.
  FtkDatabase* lFirst = NewDatabase(mContext);
  FtkDatabase* lSecond = NewDatabase(mContext);
  FtkPutMeshObject(mContext, lFirst, lCopied);
  FtkPutMeshObjectTaking(mContext, lSecond, lTaken);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  EXPECT_NE(lCopied->mVertices, nullptr);
  EXPECT_EQ(lTaken->mVertices, nullptr);
  EXPECT_EQ(lTaken->mTexVertices, nullptr);
  EXPECT_EQ(lTaken->mFaces, nullptr);
  EXPECT_EQ(lTaken->mSmoothingGroups, nullptr);
  // The counts outlive the arrays. A taken mesh still claims 3 vertices and 2 faces over null
  // pointers, so its counts must not be used for indexing.
  EXPECT_EQ(lTaken->mVertexCount, 3);
  EXPECT_EQ(lTaken->mFaceCount, 2);
  // The records own what they took: the caller's mesh goes before them.
  FtkReleaseMeshObject(&lTaken);
  const std::string lCopiedBytes = WriteDatabaseTo("copied.3ds", lFirst);
  const std::string lTakenBytes = WriteDatabaseTo("taken.3ds", lSecond);
  // Without this check two failed writes would compare equal as empty strings.
  EXPECT_FALSE(lCopiedBytes.empty());
  EXPECT_EQ(lTakenBytes, lCopiedBytes);
  // The second database is written once more here, so writing must not use up the arrays it took.
  FtkDatabase* lRead = WrittenAndRead(lSecond);
  FtkMeshObject* lBack = nullptr;
  FtkGetMeshObject(mContext, lRead, 0, &lBack);
  ASSERT_NE(lBack, nullptr);
  ASSERT_EQ(lBack->mVertexCount, 3);
  EXPECT_EQ(lBack->mVertices[2].mZ, 1.0f);
  EXPECT_EQ(lBack->mTexVertices[1].mV, 0.75f);
  EXPECT_EQ(lBack->mSmoothingGroups[1], 16u);
  EXPECT_EQ(lBack->mMaterialGroups[0].mFaces[0], 1);
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkReleaseMeshObject(&lBack);
  FtkReleaseMeshObject(&lCopied);
  FtkReleaseDatabase(&lRead);
  FtkReleaseDatabase(&lFirst);
  FtkReleaseDatabase(&lSecond);
}

// With all counts 0 the put writes no empty array chunks. The lists are compared whole, so a
// surplus child or a changed order fails as well.
TEST_F(FtkMeshObjects, EmptyMeshWritesOnlyMatrixAndColour) {
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(mContext, &lMesh, 0, 0, 0);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "Empty");
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lObject = nullptr;
  FtkFindNamedObject(mContext, lDatabase, "Empty", &lObject);
  ASSERT_NE(lObject, nullptr);
  EXPECT_EQ(ChildIds(lObject), std::vector<uint32_t>{N_TRI_OBJECT});
  // The named object has exactly one child, as just checked, so mChildren is the N_TRI_OBJECT
  // itself.
  EXPECT_EQ(ChildIds(lObject->mChildren), (std::vector<uint32_t>{MESH_MATRIX, MESH_COLOR}));
  FtkReleaseMeshObject(&lMesh);
  FtkReleaseDatabase(&lDatabase);
}

// A Put of an existing name replaces that object in its place, whatever it
// was, and its extra data moves under the new N_TRI_OBJECT.
TEST_F(FtkMeshObjects, PutReplacesInPlaceAndKeepsExtraData) {
  FtkDatabase* lDatabase = NewDatabase(mContext);
  FtkCamera* lCamera = nullptr;
  FtkInitCamera(mContext, &lCamera);
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "Thing");
  FtkPutCamera(mContext, lDatabase, lCamera);
  // The same record is put again under a second name, which adds a second object. The one put
  // first must keep its place ahead of it when it is replaced.
  FtkCopyName(lCamera->mName, sizeof(lCamera->mName), "After");
  FtkPutCamera(mContext, lDatabase, lCamera);
  FtkChunk* lThing = nullptr;
  FtkFindNamedObject(mContext, lDatabase, "Thing", &lThing);
  ASSERT_NE(lThing, nullptr);
  // The extra data hangs under the camera's own data chunk, the first child of the named object,
  // and not under the named object itself.
  FtkChunk* lXData = FtkAddChildOfType(mContext, XDATA_SECTION, lThing->mChildren);
  FtkAddChildOfType(mContext, XDATA_ENTRY, lXData);

  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(mContext, &lMesh, 3, 1, 0);
  FtkCopyName(lMesh->mName, sizeof(lMesh->mName), "Thing");
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkChunk* lData = ChildOf(mContext, lDatabase->mRoot, MDATA);
  std::vector<uint32_t> lIds = ChildIds(lData);
  // Replacing leaves two named objects; a put that appended instead would give three.
  EXPECT_EQ(lIds, (std::vector<uint32_t>{MESH_VERSION, NAMED_OBJECT, NAMED_OBJECT}));
  FtkChunk* lReplaced = nullptr;
  FtkFindNamedObject(mContext, lDatabase, "Thing", &lReplaced);
  EXPECT_EQ(lReplaced, lThing);  // its place kept
  EXPECT_EQ(ChildIds(lReplaced->mChildren).back(), XDATA_SECTION);
  // Two cameras went in, and "Thing" is now a mesh, so one camera, "After", and one mesh remain.
  EXPECT_EQ(FtkGetCameraCount(mContext, lDatabase), 1u);
  EXPECT_EQ(FtkGetMeshObjectCount(mContext, lDatabase), 1u);
  FtkReleaseMeshObject(&lMesh);
  FtkReleaseCamera(&lCamera);
  FtkReleaseDatabase(&lDatabase);
}

// Follows one mesh through growing, shrinking and freeing its arrays. The steps build on each
// other: the last two calls rely on the faces having been freed.
TEST_F(FtkMeshObjects, ArrayBitsAndCounts) {
  FtkMeshObject* lMesh = nullptr;
  FtkInitMeshObject(mContext, &lMesh, 3, 2, FTK_ARRAY_SMOOTHING);
  EXPECT_NE(lMesh->mVertices, nullptr);
  EXPECT_EQ(lMesh->mTexVertices, nullptr);
  EXPECT_NE(lMesh->mSmoothingGroups, nullptr);
  // Growing keeps the old elements and gives the new ones their defaults.
  lMesh->mVertices[2].mX = 7;
  // The new counts are stored first and the allocation then resizes to them. Vertex 4 is new and
  // starts at zero; face 3 is new and gets the default (0, 1, 2), hence the 1 in mB.
  lMesh->mVertexCount = 5;
  lMesh->mFaceCount = 4;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_VERTICES | FTK_ARRAY_FACES);
  EXPECT_EQ(lMesh->mVertices[2].mX, 7.0f);
  EXPECT_EQ(lMesh->mVertices[4].mY, 0.0f);
  EXPECT_EQ(lMesh->mFaces[3].mB, 1);
  // Fewer groups free the faces of the ones dropped; a count of 0 frees.
  lMesh->mMaterialGroupCount = 3;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_MATGROUPS);
  // All three groups own a face list before two of them are dropped, so the shrink has lists to
  // free and one, that of group 0, to keep.
  for (uint16_t i = 0; i < 3; ++i) FtkInitMeshMaterialFaces(mContext, lMesh, i, 2);
  lMesh->mMaterialGroupCount = 1;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_MATGROUPS);
  EXPECT_NE(lMesh->mMaterialGroups[0].mFaces, nullptr);
  lMesh->mVertexCount = 0;
  FtkAllocMeshArrays(mContext, lMesh, FTK_ARRAY_VERTICES);
  EXPECT_EQ(lMesh->mVertices, nullptr);
  // Freeing goes by array bit and leaves the count at 4. Code that tests mFaceCount alone would
  // take the faces to be still there.
  FtkFreeMeshArrays(lMesh, FTK_ARRAY_FACES);
  EXPECT_EQ(lMesh->mFaces, nullptr);
  EXPECT_EQ(lMesh->mFaceCount, 4);  // counts stay
  EXPECT_FALSE(FtkIsErrorPending(mContext));
  FtkInitMeshMaterialFaces(mContext, lMesh, 0, 2);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_DATA}));  // no faces any more
  FtkClearErrors(mContext);
  // The faces are still missing, yet the code is now ERR_INVALID_ARG: a face count of 0 is refused
  // before the state of the mesh is looked at.
  FtkInitMeshMaterialFaces(mContext, lMesh, 0, 0);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_ARG}));
  FtkReleaseMeshObject(&lMesh);
}

TEST_F(FtkMeshObjects, ReadRefusesWhatDoesNotFit) {
  // Wraps one object named "Box" in a minimal mesh file. The argument is appended behind the face
  // records, where the children of FACE_ARRAY belong.
  auto lMeshFile = [](const std::string& pFaceChildren) {
    // A count of 2 is followed by four 16-bit values for each face, three vertex indices and the
    // flags: (0, 1, 2) and (0, 2, 1), both with flags 0.
    std::string lFaces = Bytes().U16(2).U16(0).U16(1).U16(2).U16(0).U16(0).U16(2).U16(1).U16(0).str();
    std::string lObject = Bytes().Str("Box").str() +
                          Chunk(N_TRI_OBJECT, Chunk(FACE_ARRAY, lFaces + pFaceChildren));
    return Chunk(M3DMAGIC, Chunk(M3D_VERSION, Bytes().U32(3).str()) +
                               Chunk(MDATA, Chunk(MESH_VERSION, Bytes().U32(3).str()) + Chunk(NAMED_OBJECT, lObject)));
  };
  // Smoothing groups must count the faces.
  FtkDatabase* lDatabase = nullptr;
  // One group value is supplied for two faces. The file itself loads without error; the mismatch
  // is found only when the mesh is fetched.
  ReadDatabaseFrom("s.3ds", lMeshFile(Chunk(SMOOTH_GROUP, Bytes().U32(1).str())), &lDatabase);
  ASSERT_FALSE(FtkIsErrorPending(mContext));
  FtkMeshObject* lMesh = nullptr;
  FtkGetMeshObject(mContext, lDatabase, 0, &lMesh);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_INVALID_CHUNK}));
  FtkReleaseMeshObject(&lMesh);
  FtkReleaseDatabase(&lDatabase);
  FtkClearErrors(mContext);
  // A named object that is no mesh.
  FtkInitMeshObject(mContext, &lMesh, 0, 0, 0);
  // Nothing is added under this NAMED_OBJECT, so it has no N_TRI_OBJECT to read. It belongs to no
  // database and is therefore freed by hand.
  FtkChunk* lCamera = nullptr;
  FtkNewChunkOfType(mContext, &lCamera, NAMED_OBJECT);
  FtkReadMeshObject(mContext, lCamera, &lMesh);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_OBJECT}));
  FtkFreeChunkTree(&lCamera);
  FtkReleaseMeshObject(&lMesh);
  FtkClearErrors(mContext);
  // Put checks its database.
  FtkInitMeshObject(mContext, &lMesh, 0, 0, 0);
  // The database is initialised but not yet created as any type, which is what the first put
  // refuses.
  FtkInitDatabase(mContext, &lDatabase);
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  // The create meets the pending error and stops; so does the second Put.
  EXPECT_EQ(ErrorCodes(mContext),
            (std::vector<int32_t>{ERR_INVALID_DATABASE, ERR_CREATING_DATABASE, ERR_INVALID_DATABASE}));
  // The create has to be repeated on a cleared context, or it would stop again at the pending
  // error. Only then does the put get as far as the type of database.
  FtkClearErrors(mContext);
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MATERIAL_LIBRARY);
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  EXPECT_EQ(ErrorCodes(mContext), (std::vector<int32_t>{ERR_WRONG_DATABASE}));
  FtkClearErrors(mContext);
  // A count without its array is refused rather than read.
  lMesh->mTexVertexCount = 3;
  FtkCreateDatabase(mContext, lDatabase, FTK_DATABASE_MESH_FILE);
  FtkPutMeshObject(mContext, lDatabase, lMesh);
  // Only the first code is compared, so further errors reported on top of it do not matter here.
  EXPECT_EQ(ErrorCodes(mContext).front(), ERR_INVALID_DATA);
  FtkReleaseMeshObject(&lMesh);
  FtkReleaseDatabase(&lDatabase);
}

}  // namespace
