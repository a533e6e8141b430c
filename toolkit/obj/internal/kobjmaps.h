#ifndef ZEVUDE_OBJ_INTERNAL_KOBJMAPS_H
#define ZEVUDE_OBJ_INTERNAL_KOBJMAPS_H

#include "core/model/kfbxlayerelement.h"

namespace zevude_2006_11_1 {

// The texture maps of an MTL material besides the diffuse one ("map_Kd"):
// the statement the writer uses and the texture channel of the mesh layer
// they are read into, in this order. The reader also takes "bump" and
// "map_Bump" for "map_bump"; the writer gives "refl" the option
// "-type sphere".
struct KObjMapChannel {
  const char* mKeyword;
  int mChannel;
};

constexpr int kObjMapCount = 7;

inline constexpr KObjMapChannel kObjMaps[kObjMapCount] = {
    {"map_Ks", KFbxLayerElement::eSPECULAR_TEXTURES},
    {"map_Ka", KFbxLayerElement::eAMBIENT_TEXTURES},
    {"map_d", KFbxLayerElement::eTRANSPARENT_TEXTURES},
    {"map_bump", KFbxLayerElement::eBUMP_TEXTURES},
    {"map_Ns", KFbxLayerElement::eSHININESS_TEXTURES},
    {"map_Ke", KFbxLayerElement::eEMISSIVE_TEXTURES},
    {"refl", KFbxLayerElement::eREFLECTION_TEXTURES},
};

}  // namespace zevude_2006_11_1

#endif
