#ifndef ZEVUDE_3DS_FTK_KFUTILS_H
#define ZEVUDE_3DS_FTK_KFUTILS_H

#include "3ds/ftk/3dsprim.h"
#include "3ds/ftk/chunk3ds.h"
#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// Version stamps of a database and the builders of keyframer nodes and
// tracks that the motion records use. Keyframer node children all sort alike,
// so a node keeps its children in the order they are added.

// --- Version stamps (pVersion 0 to 3) ---

// By database kind: a mesh file gets M3D_VERSION, MESH_VERSION and the KFHDR
// revision, a project the last two, other kinds nothing.
void FtkSetDatabaseVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion);
// Mesh files only: M3D_VERSION under the root holds pVersion + 1.
// ERR_INVALID_ARG, ERR_INVALID_DATA without a root.
void FtkSetM3dVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion);
// Mesh files and projects: MESH_VERSION under MDATA (created when missing)
// holds pVersion + 1. ERR_INVALID_ARG, ERR_INVALID_DATA without a root.
void FtkSetMeshVersion(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion);
// Mesh files and projects: the KFHDR under KFDATA (both created when missing;
// a new KFHDR has an empty name and length 30) gets revision 1, 2, 5 or 6 for
// versions 0 to 3 (none above). ERR_INVALID_ARG, ERR_INVALID_DATABASE.
void FtkSetKeyframerRevision(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pVersion);

// --- Nodes ---

// The KFDATA among pRoot's direct children, or a new one added sorted, in
// *pKeyframer.
void FtkGetKeyframerChunk(FtkContext& pContext, FtkChunk* pRoot, FtkChunk** pKeyframer);
// A new chunk of pId added sorted under pParent; null when an error is
// pending.
FtkChunk* FtkAddChildOfType(FtkContext& pContext, uint32_t pId, FtkChunk* pParent);
// Adds NODE_ID with the value -1.
void FtkAddNodeIdChunk(FtkContext& pContext, FtkChunk* pNode);
// Adds NODE_HDR (a copy of pName, the flag words, parent id -1), then, when
// pParent is not null, a PARENT_NAME of pParent under it.
void FtkAddNodeHeader(FtkContext& pContext, const char* pName, uint16_t pFlags1, uint16_t pFlags2, const char* pParent,
                      FtkChunk* pNode);
// When pText is not null, adds a PARENT_NAME holding a copy of it under pChunk
// (an empty text still makes a chunk).
void FtkAddParentName(FtkContext& pContext, FtkChunk* pChunk, const char* pText);
// Empties pBuffer (pSize bytes), then copies into it (cut to fit) the text of
// the first PARENT_NAME found depth-first in pChunk.
void FtkReadParentName(FtkContext& pContext, FtkChunk* pChunk, char* pBuffer, uint32_t pSize);

// --- Tracks: copies of pCount key headers and values, added under pNode.
// Nothing for a count of 0 or a missing array. ---

void FtkAddPosTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkPoint* pPoints, FtkChunk* pNode);
void FtkAddColTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                    const FtkColor* pColors, FtkChunk* pNode);
void FtkAddRollTrack(FtkContext& pContext, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                     const float* pValues, FtkChunk* pNode);
// The same for any track id: pValues holds pCount values of the track's value
// type (FtkPoint, FtkRotKey, float, FtkColor, FtkMorphName; ignored for
// HIDE_TRACK_TAG, which needs only its key headers).
void FtkAddTrack(FtkContext& pContext, uint32_t pTrackId, uint32_t pCount, uint16_t pFlags, const FtkKeyHeader* pKeys,
                 const void* pValues, FtkChunk* pNode);

// Adds a target node under pKeyframer: TARGET_NODE_TAG for a camera target
// (pCameraTarget true), else L_TARGET_NODE_TAG, with NODE_ID -1, a NODE_HDR of
// pName, the flags and pParent, and a position track. Gives the node (null on
// failure).
FtkChunk* FtkAddTargetNode(FtkContext& pContext, const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                           const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName, uint16_t pFlags1,
                           uint16_t pFlags2, bool pCameraTarget, FtkChunk* pKeyframer);
// The children FtkAddTargetNode gives its node, added under the node pNode.
void FtkFillTargetNode(FtkContext& pContext, const char* pParent, uint32_t pCount, uint16_t pTrackFlags,
                       const FtkKeyHeader* pKeys, const FtkPoint* pPoints, const char* pName, uint16_t pFlags1,
                       uint16_t pFlags2, FtkChunk* pNode);
// The first node of pTagId under KFDATA whose NODE_HDR names pName, or null.
// ERR_INVALID_ARG for nulls.
void FtkFindNodeChunk(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                      FtkChunk** pNode);
// When a listed node of pTagId named pName exists, a copy of its first
// XDATA_SECTION goes to *pXData and the node is cleared (it is no longer
// written); else *pXData stays as it was.
void FtkClearExistingNode(FtkContext& pContext, FtkDatabase* pDatabase, const char* pName, uint32_t pTagId,
                          FtkChunk** pXData);
// The number of listed keyframer nodes of pTagId.
uint32_t FtkCountNodesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId);
// A new list in *pList of the names of the listed nodes of pTagId, in list
// order. ERR_INVALID_ARG for nulls.
void FtkGetNodeNamesOfTag(FtkContext& pContext, FtkDatabase* pDatabase, uint32_t pTagId, FtkStringList** pList);

}  // namespace zevude_2006_11_1

#endif
