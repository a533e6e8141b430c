#ifndef ZEVUDE_IO_KFBXLAYERINDICES_H
#define ZEVUDE_IO_KFBXLAYERINDICES_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxLayerElementColor;
class KFbxLayerElementUV;
class KFbxMesh;

// The check every writer makes of the UV and vertex colour indices it
// writes: an entry of a set's index array that names no UV (colour) of the
// set (a set whose values were emptied after its indices were set, say) is
// left out of the file, or given the nearest the format holds, and named,
// so that every file written reads back.

// The entries of pUVs' index array outside pLowest .. (UV count - 1): pLowest
// -1 where a format holds corners without UV, 0 where it does not. 0 for a
// set that is not "IndexToDirect" (its index array names no UV).
int CountUVIndicesOutside(const KFbxLayerElementUV& pUVs, int pLowest);

// Whether pIndex names one of pCount UVs.
inline bool NamesUV(int pIndex, int pCount) { return pIndex >= 0 && pIndex < pCount; }

// The warning for pCount (above 0) entries of the index array of pUVs, the
// UV set of the mesh of node pNodeName (null reads as ""), that name no UV:
// "UV set "<set>" of "<node>" has indices that name no UV (<pCount> of
// <indices>, its UV count <UVs>): <pWritten>", without line end. pWritten
// says what the file holds in their place ("those corners are written
// without UV").
KString UVIndicesOutsideText(const char* pNodeName, const KFbxLayerElementUV& pUVs, int pCount,
                             const char* pWritten);

// The same for a vertex colour set: the entries of pColors' index array
// outside pLowest .. (colour count - 1); 0 for a set that is not
// "IndexToDirect".
int CountColorIndicesOutside(const KFbxLayerElementColor& pColors, int pLowest);

// The warning for pCount (above 0) entries of the index array of pColors,
// the vertex colour set of the mesh of node pNodeName (null reads as ""),
// that name no colour: "vertex colour set "<set>" of "<node>" has indices
// that name no colour (<pCount> of <indices>, its colour count <colours>):
// <pWritten>", without line end.
KString ColorIndicesOutsideText(const char* pNodeName, const KFbxLayerElementColor& pColors,
                                int pCount, const char* pWritten);

// The same check of the corners of a mesh's polygons: a polygon with a
// corner that names none of the mesh's control points is left out of the
// file with its layer entries (the meshes made for the file hold none,
// KFbxMeshesForFile; the FBX writers write such a copy), and named.

// The warning for pMesh, the mesh of node pNodeName (null reads as ""),
// pCount of whose corners name no control point (as
// KFbxGeometryConverter::CountCornersOutsidePoints counts them, or
// KFbxMeshesForFile::Get reports them): "mesh of "<node>" has corners that
// name no control point (<pCount> of <corners>, its control point count
// <points>): the polygons that hold them are not written", without line
// end. Empty when pCount is 0 or less.
KString CornersOutsideText(const char* pNodeName, const KFbxMesh& pMesh, int pCount);

}  // namespace zevude_2006_11_1

#endif
