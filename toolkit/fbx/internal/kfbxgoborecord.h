#ifndef ZEVUDE_FBX_INTERNAL_KFBXGOBORECORD_H
#define ZEVUDE_FBX_INTERNAL_KFBXGOBORECORD_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// One projected light image of a "GoboManager" block: its name, the image
// path and how the light draws it. New records have empty texts and the
// three flags clear.
struct KFbxGoboRecord {
  KString mName;
  KString mPath;
  bool mDrawGroundProjection = false;
  bool mDrawVolumetricLight = false;
  bool mDrawFrontFacingVolumetricLight = false;
};

}  // namespace zevude_2006_11_1

#endif
