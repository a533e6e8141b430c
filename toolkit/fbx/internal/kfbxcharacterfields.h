#ifndef ZEVUDE_FBX_INTERNAL_KFBXCHARACTERFIELDS_H
#define ZEVUDE_FBX_INTERNAL_KFBXCHARACTERFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxCharacter;
class KFbxCharacterLink;
class KFbxScene;

// The "ROTATIONSPACE" block of pLink (the reader is ReadRotationSpace).
void WriteRotationSpace(KFbx& pFile, const KFbxCharacterLink& pLink);

// Whether the writers write the link of character node pNodeId of
// pCharacter: it is set and its node belongs to pScene or it has a
// template name. pLink receives the link when it is set.
bool IsCharacterLinkWritten(const KFbxCharacter& pCharacter, int pNodeId, const KFbxScene& pScene,
                            KFbxCharacterLink& pLink);

// The character node id of the "REFERENCE" link.
inline constexpr int kReferenceNodeId = 67;
// The character node group of "GAMEMODEPARENT", which only characters of
// the FBX 5 layout hold.
inline constexpr int kGameModeParentGroup = 8;

// A field of a character block and the character node (single links) or
// the character node group (groups) it holds.
struct CharacterLinkField {
  const char* mName;
  int mNumber;
};

// The single-link fields, in file order.
inline constexpr CharacterLinkField kCharacterSingleLinks[] = {
    {"REFERENCE", 67}, {"LEFT_FLOOR", 68}, {"RIGHT_FLOOR", 69},
    {"LEFT_HANDFLOOR", 88}, {"RIGHT_HANDFLOOR", 89}};

// The group fields, in file order (group 8 has no field).
inline constexpr CharacterLinkField kCharacterLinkGroups[] = {
    {"BASE", 0},      {"AUXILIARY", 1}, {"SPINE", 2},     {"NECK", 9},
    {"ROLL", 3},      {"SPECIAL", 4},   {"LEFTHAND", 5},  {"RIGHTHAND", 6},
    {"LEFTFOOT", 10}, {"RIGHTFOOT", 11}, {"PROPS", 7}};

// One of the two lists above, for range loops over either.
struct CharacterLinkFieldList {
  const CharacterLinkField* mFirst;
  int mCount;
  constexpr const CharacterLinkField* begin() const { return mFirst; }
  constexpr const CharacterLinkField* end() const { return mFirst + mCount; }
};
inline constexpr CharacterLinkFieldList kCharacterSingleLinkList{
    kCharacterSingleLinks, sizeof(kCharacterSingleLinks) / sizeof(kCharacterSingleLinks[0])};
inline constexpr CharacterLinkFieldList kCharacterLinkGroupList{
    kCharacterLinkGroups, sizeof(kCharacterLinkGroups) / sizeof(kCharacterLinkGroups[0])};

// The offset fields of a link: translation, rotation, scaling and parent
// rotation, x, y, z each.
inline constexpr const char* kCharacterOffsetFields[4][3] = {
    {"TOFFSETX", "TOFFSETY", "TOFFSETZ"},
    {"ROFFSETX", "ROFFSETY", "ROFFSETZ"},
    {"SOFFSETX", "SOFFSETY", "SOFFSETZ"},
    {"PARENTROFFSETX", "PARENTROFFSETY", "PARENTROFFSETZ"}};

}  // namespace zevude_2006_11_1

#endif
