#ifndef ZEVUDE_IO_KFBXLAYERINDICES_H
#define ZEVUDE_IO_KFBXLAYERINDICES_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxLayerElementUV;

// The check every writer makes of the UV indices it writes: an entry of a UV
// set's index array that names no UV of the set (a set whose UVs were
// emptied after its indices were set, say) is left out of the file, or
// given the nearest the format holds, and named, so that every file
// written reads back.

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

}  // namespace zevude_2006_11_1

#endif
