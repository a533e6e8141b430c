#ifndef ZEVUDE_3DS_FTKOBJECTS_3DSIOBJ_H
#define ZEVUDE_3DS_FTKOBJECTS_3DSIOBJ_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/chunk3dsrecords.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zevude_2006_11_1 {

// What the object modules (meshes, materials, settings, background, cameras,
// lights, motions) share: turning between flat records and the named objects
// of a database's mesh data section. Every function follows the toolkit's
// error convention (3dsfile.h).

// Colours of 24 bits read as byte / 255; a component is written as itself
// times 255, truncated toward zero, low 8 bits.
FtkColor FtkColorFromBytes(const FtkColor24Record& pBytes);
FtkColor24Record FtkColorToBytes(const FtkColor& pColor);
uint8_t FtkColorComponentToByte(float pComponent);

// Copies pSource into the char array pDestination of pSize bytes, cut to fit
// and always terminated; null gives "".
void FtkCopyName(char* pDestination, size_t pSize, const char* pSource);

// The database checks of Put and Get-by-index: a null database (or null
// pRecord when pCheckRecord) records ERR_INVALID_ARG, no root
// ERR_INVALID_DATABASE, a root other than M3DMAGIC or CMAGIC (and MLIBMAGIC
// when pAllowLibrary) ERR_WRONG_DATABASE. False then.
bool FtkCheckObjectDatabase(FtkContext& pContext, FtkDatabase* pDatabase, bool pAllowLibrary);

// MDATA, found depth-first or added sorted under the root (null on failure).
FtkChunk* FtkGetMeshDataChunk(FtkContext& pContext, FtkDatabase* pDatabase);

// Prepares the NAMED_OBJECT of pName under MDATA for a Put: an existing object
// of that name has its first XDATA_SECTION copied to *pXData and is cleared;
// with pInPlace it keeps its place as an empty NAMED_OBJECT, otherwise it stays
// a null chunk (never written) and a new one is added sorted. The object's
// record holds a copy of the name; the named-object list is marked dirty.
// Null on failure.
FtkChunk* FtkPutNamedObject(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, bool pInPlace,
                            FtkChunk** pXData);

// A new chunk of pId with a fresh zero-filled record, added under pParent
// (sorted, or appended when pAppend). Gives the record (null on failure); the
// chunk in *pChunk when pChunk is not null.
void* FtkAddRecordChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, bool pAppend = false,
                        FtkChunk** pChunk = nullptr);
// A new chunk of pId without record, added sorted under pParent.
FtkChunk* FtkAddEmptyChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId);
// FtkAddRecordChunk for records of one float, one 16-bit value, one string.
void FtkAddFloatValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, float pValue);
void FtkAddShortValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, uint16_t pValue);
void FtkAddStringValueChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const char* pText,
                            bool pAppend = false);

// A new chunk of pId holding a copy of pSize bytes of pData as its raw
// record, added sorted under pParent.
void FtkAddRawChunk(FtkContext& pContext, FtkChunk* pParent, uint32_t pId, const void* pData, uint32_t pSize);

// The record of the direct child of pId of pParent, loaded when needed; null
// when there is none.
void* FtkReadChildData(FtkContext& pContext, FtkChunk* pParent, uint32_t pId);

// Kinds of named object, by what a depth-first search of the NAMED_OBJECT
// finds.
enum class FtkObjectKind { Mesh, Camera, OmniLight, Spotlight };
bool FtkIsObjectOfKind(FtkContext& pContext, FtkChunk* pObject, FtkObjectKind pKind);
// The number of named objects of pKind, in named-object list order.
uint32_t FtkCountObjectsOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind);
// The pIndex-th named object of pKind, or null.
FtkChunk* FtkGetObjectOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind, uint32_t pIndex);
// Every named object of pKind in list order (what FtkGetObjectOfKind gives
// for each index), found in one walk of the list; empty on error.
std::vector<FtkChunk*> FtkGetObjectsOfKind(FtkContext& pContext, FtkDatabase* pDatabase, FtkObjectKind pKind);

}  // namespace zevude_2006_11_1

#endif
