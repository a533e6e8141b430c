#ifndef ZEVUDE_3DS_FTK_DBASE3DS_H
#define ZEVUDE_3DS_FTK_DBASE3DS_H

#include "3ds/ftk/3dsfile.h"
#include "3ds/ftk/chunk3ds.h"

#include <cstdint>
#include <string>

namespace zevude_2006_11_1 {

// A 3DS database: one whole 3D Studio file (mesh file, project file or
// material library) held as a chunk tree, with three lookup lists rebuilt
// lazily from the tree: the named objects, the materials and the keyframer
// nodes. The list entries point into the tree. A database read from a file
// needs that file to stay open until every record it will use is loaded.
//
// Beside each list the database keeps a name index, and the chunks the
// toolkit's own Put operations added since the list was built: a list marked
// dirty only by such additions grows by them instead of being rebuilt, so
// that putting many objects stays linear (internal/dblists.h).

struct FtkDatabaseIndex;

struct FtkDatabase {
  FtkChunk* mRoot;  // owned, null before the database is created or read
  uint8_t mObjectListDirty;
  uint8_t mMaterialListDirty;
  uint8_t mNodeListDirty;
  FtkNameList* mObjectList;    // NAMED_OBJECT chunks and their names
  FtkNameList* mMaterialList;  // MAT_ENTRY chunks and their material names
  FtkNameList* mNodeList;      // keyframer node chunks and their names
  FtkDatabaseIndex* mIndex;    // owned; null until a list is first built
};

// Database kinds, by the root chunk's id.
enum FtkDatabaseType : int {
  FTK_DATABASE_NONE = 0,
  FTK_DATABASE_MESH_FILE = 1,         // M3DMAGIC
  FTK_DATABASE_PROJECT_FILE = 2,      // CMAGIC
  FTK_DATABASE_MATERIAL_LIBRARY = 3   // MLIBMAGIC
};

// Allocates *pDatabase when null (ERR_NO_MEM); no root, every list dirty and
// absent.
void FtkInitDatabase(FtkContext& pContext, FtkDatabase** pDatabase);
// Frees the tree, the lists and the database; *pDatabase becomes null. Null is
// ignored.
void FtkReleaseDatabase(FtkDatabase** pDatabase);
// Gives the database a new root of pType (any other type leaves the root's id
// 0), then stamps it (M3D_VERSION 3, MESH_VERSION 3, KFHDR revision 5 where
// the type has them). ERR_INVALID_ARG, ERR_CREATING_DATABASE.
void FtkCreateDatabase(FtkContext& pContext, FtkDatabase* pDatabase, int pType);
// The kind of the database (0 for null or no root).
int FtkGetDatabaseType(const FtkDatabase* pDatabase);
// Where the first error of a read through pContext was met, for a reason
// given to the user: "chunk NAME (0xID) at offset N" of the chunk noted with
// FtkNoteFailedChunk, followed by " of object \"name\"" (or material, or
// keyframer node) for the innermost named object, material entry or keyframer
// node of pDatabase's tree (may be null) whose chunk holds it. Names are read
// from the file as needed and given as UTF-8 (a name of another encoding as
// Latin-1). Empty when no chunk was noted. The errors recorded and the
// current file are left as they were.
std::string FtkDescribeFailedChunk(FtkContext& pContext, FtkDatabase* pDatabase);
// When the first error of a read through pContext was met because its file
// ends before a chunk does (the file was cut short), that in the user's
// words: "the file ends at offset S, before chunk NAME (0xID) at offset N
// does (at offset E)" for the innermost chunk that reaches past the end
// (the noted chunk, or the chunk whose children were being read when the
// file ended inside a header), followed by the named object as
// FtkDescribeFailedChunk says it; "the file ends at offset S, inside the
// header of its first chunk" for a file too short for one, "the file is
// empty" for an empty one. Empty when the error has another cause. The
// errors recorded and the current file are left as they were.
std::string FtkDescribeCutFile(FtkContext& pContext, FtkDatabase* pDatabase);
// Reads pFile's chunk tree into the database (headers only). A file not open
// for reading does nothing; a file that is no 3DS file leaves a root of its
// first id (type 0) and no error. Errors end with ERR_CREATING_DATABASE.
void FtkReadDatabase(FtkContext& pContext, FtkFile* pFile, FtkDatabase* pDatabase);
// Stamps the database, then writes it to pFile (which must be open for writing
// only, else nothing is written), fixing every length. Errors end with
// ERR_WRITING_DATABASE.
void FtkWriteDatabase(FtkContext& pContext, FtkFile* pFile, FtkDatabase* pDatabase);

// Named objects.
void FtkUpdateMeshNameList(FtkContext& pContext, FtkDatabase* pDatabase);
// The first NAMED_OBJECT named pName (exact), or null in *pChunk.
void FtkFindNamedObject(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk);
void FtkMarkNameListDirty(FtkContext& pContext, FtkDatabase* pDatabase);

// Materials.
void FtkUpdateMaterialNameList(FtkContext& pContext, FtkDatabase* pDatabase);
// The MAT_ENTRY of material pName, or null in *pChunk. ERR_INVALID_ARG,
// ERR_INVALID_DATABASE (no root), ERR_WRONG_DATABASE.
void FtkFindMaterialByName(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, FtkChunk** pChunk);
// The pIndex-th MAT_ENTRY (0-based), null past the end; errors as
// FtkFindMaterialByName.
FtkChunk* FtkGetMaterialChunk(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex);
void FtkMarkMaterialListDirty(FtkContext& pContext, FtkDatabase* pDatabase);

// Keyframer nodes: an object node with an instance name is listed as
// "name.instance".
void FtkUpdateKeyframerNodeList(FtkContext& pContext, FtkDatabase* pDatabase);
void FtkMarkKeyframerNodeListDirty(FtkContext& pContext, FtkDatabase* pDatabase);
// The first listed node of pTagId named pName, or null.
FtkNameEntry* FtkFindKeyframerNode(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId);
// The pIndex-th (0-based) listed node of pTagId, or null.
FtkNameEntry* FtkGetKeyframerNodeByIndex(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pIndex,
                                         uint32_t pTagId);

}  // namespace zevude_2006_11_1

#endif
