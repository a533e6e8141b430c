#ifndef ZEVUDE_FBX_KFBXSCENEINFOFIELDS_H
#define ZEVUDE_FBX_KFBXSCENEINFOFIELDS_H

namespace zevude_2006_11_1 {

class KFbx;
class KFbxSceneInfo;
class KFbxThumbnail;
class KZevUdeManager;

// The "SceneInfo" and "Thumbnail" blocks both FBX readers share (in
// "Objects", "SceneGenericPersistence" and "Summary"), and their writers for
// the summary the readers keep. Every object read is created by pManager and
// owned by it.

// The "Thumbnail" field of the current block: "Format" is applied before
// "Size" (which allocates the pixels), and the pixels are read only when
// "ImageData" holds at least the bytes that format and size need (one value
// per byte, its low 8 bits). Null without the field, for a size of 0 or for
// an "ImageEncoding" other than 0. The thumbnail is owned by the records
// that will point to it (KFbxThumbnail::SetOwnedByReferences): the caller
// hands it to a take description or scene information at once.
KFbxThumbnail* ReadThumbnail(KFbx& pFbx, KZevUdeManager& pManager);

// A scene information read from the current block when pType is "UserData"
// (letter case aside): its thumbnail and the six texts of "MetaData" (empty
// when absent). Null for any other type.
KFbxSceneInfo* ReadSceneInfo(KFbx& pFbx, KZevUdeManager& pManager, const char* pType);

// ReadSceneInfo inside the current block's "SceneInfo" field, its type taken
// from "Type"; null when there is no such field with a block.
KFbxSceneInfo* ReadSceneInfoField(KFbx& pFbx, KZevUdeManager& pManager);

// "SceneInfo" with the one value "SceneInfo::GlobalInfo": "Type",
// "Version", the thumbnail and "MetaData". Nothing for null.
void WriteSceneInfo(KFbx& pFbx, const KFbxSceneInfo* pSceneInfo);

// "Thumbnail": "Version", "Format", "Size", "ImageEncoding" and one 'I' value
// per pixel byte in "ImageData". Nothing for null or a size giving no bytes.
void WriteThumbnail(KFbx& pFbx, const KFbxThumbnail* pThumbnail);

}  // namespace zevude_2006_11_1

#endif
