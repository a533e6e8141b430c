#ifndef ZEVUDE_3DS_FTK_3DSKEY_H
#define ZEVUDE_3DS_FTK_3DSKEY_H

#include "3ds/ftk/dbase3ds.h"

#include <cstdint>

namespace zevude_2006_11_1 {

// The keyframer header of a mesh file or project: animation length (KFHDR),
// current frame (KFCURTIME) and the active segment (KFSEG).

struct FtkKeyframerSegment {
  uint8_t mUse;  // 1: KFSEG is written
  uint32_t mBegin;
  uint32_t mEnd;
};

struct FtkKeyframerHeader {
  uint32_t mAnimLength;
  uint32_t mCurrentFrame;
  FtkKeyframerSegment mSegment;
};

// Allocates *pHeader when null (ERR_NO_MEM) and sets the defaults: length 30,
// frame 0, no segment, segment 0 to 30. ERR_INVALID_ARG for a null pHeader.
void FtkInitKeyframerHeader(FtkContext& pContext, FtkKeyframerHeader** pHeader);
// Length 30, current frame 0.
void FtkInitKeyframerTimes(FtkContext& pContext, FtkKeyframerHeader* pHeader);
// Not used, 0 to 30.
void FtkInitKeyframerSegment(FtkContext& pContext, FtkKeyframerSegment* pSegment);
// Reads the keyframer header of a mesh file or project into *pHeader
// (allocated when null): the animation length of its KFHDR and its KFSEG,
// the defaults for those it lacks. False, *pHeader untouched, when the
// database has no keyframer or no KFHDR; ERR_INVALID_ARG for null arguments;
// the errors of reading the chunks' data.
bool FtkGetKeyframerHeader(FtkContext& pContext, FtkDatabase* pDatabase, FtkKeyframerHeader** pHeader);
// Frees *pHeader and nulls it; null does nothing.
void FtkReleaseKeyframerHeader(FtkKeyframerHeader** pHeader);
// Writes the header into a mesh file or project: ERR_INVALID_ARG,
// ERR_INVALID_DATABASE (no root), ERR_WRONG_DATABASE.
void FtkPutKeyframerHeader(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader);
// The animation length into KFHDR (a new KFHDR has revision 5 and an empty
// name) and the current frame into KFCURTIME.
void FtkPutKeyframerTimes(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerHeader* pHeader);
// KFSEG with begin and end when the segment is used, else an existing KFSEG is
// cleared (it is no longer written).
void FtkPutKeyframerSegment(FtkContext& pContext, FtkDatabase* pDatabase, const FtkKeyframerSegment* pSegment);

}  // namespace zevude_2006_11_1

#endif
