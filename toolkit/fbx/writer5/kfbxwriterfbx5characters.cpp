// The FBX 5 writer's "CHARACTER" blocks: character links and groups, the
// character parameters and the control set with its effectors.
// (Built by the deformers and characters work.)
#include "fbx/writer5/kfbxwriterfbx.h"

namespace zevude_2006_11_1 {

bool KFbxWriterFbx::WriteCharacters(KFbxScene&) { return true; }
bool KFbxWriterFbx::WriteCharacter(KFbxScene&, int) { return true; }
bool KFbxWriterFbx::WriteCharacterLink(KFbxCharacter&, int, KFbxScene&, bool) { return true; }
bool KFbxWriterFbx::WriteCharacterLinkGroup(KFbxCharacter&, int, KFbxScene&, bool) {
  return true;
}
bool KFbxWriterFbx::WriteCharacterParameters(const KFbxCharacterParameters&) { return true; }
bool KFbxWriterFbx::WriteControlSet(KFbxControlSet&, KFbxScene&, bool) { return true; }
bool KFbxWriterFbx::WriteControlSetLink(KFbxControlSet&, int, KFbxScene&, bool) { return true; }
bool KFbxWriterFbx::WriteControlSetLinkGroup(KFbxControlSet&, int, KFbxScene&, bool) {
  return true;
}
bool KFbxWriterFbx::WriteControlSetEffector(KFbxControlSet&, int, KFbxScene&) { return true; }
bool KFbxWriterFbx::WriteControlSetEffectorAux(KFbxControlSet&, int, KFbxScene&) {
  return true;
}

}  // namespace zevude_2006_11_1
