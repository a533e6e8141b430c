#ifndef ZEVUDE_SCENE_KFBXVIDEO_H
#define ZEVUDE_SCENE_KFBXVIDEO_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/model/kfbxproperty.h"

namespace zevude_2006_11_1 {

class KFbxVideo;

// The core body of a video; its plug type "KFbxVideo_internal" sits under
// the take-node container's. It keeps the members of a video that are not
// properties: the mip-map and original-format flags, the original file
// name, the relative file name and the path buffer (the text of "Path",
// allocated with KMalloc on first use, grown with KRealloc only when a
// longer path arrives, freed with KFree when the body goes).
class KFbxVideo_internal : public KFbxTakeNodeContainer_internal {
 public:
  explicit KFbxVideo_internal(KFbxVideo* pVideo);
  // Frees the path buffer first.
  ~KFbxVideo_internal() override;

  static KPlugTypeInfo& ClassTypeInfo();
  const KPlugTypeInfo* GetPlugTypeInfo() const override;

  KFbxVideo* GetVideo() const { return mVideo; }
  // The path buffer; null until a path is stored.
  const char* GetPath() const { return mPath; }
  // Copies pPath (not null) into the path buffer; false, buffer unchanged,
  // when memory runs out.
  bool StorePath(const char* pPath);

  bool mUseMipMap;
  bool mOriginalFormat;
  KString mOriginalFilename;
  KString mRelativeFileName;

 private:
  KFbxVideo* mVideo;
  char* mPath;
  size_t mPathCapacity;
};

// A video clip: the media file behind a texture (or a light's projected
// image) with its frame range, frame rate, play speed, offset, interlacing
// and access mode, reached through the named properties "FrameRate",
// "LastFrame", "Width", "Height", "Path", "StartFrame", "StopFrame",
// "PlaySpeed", "Offset", "InterlaceMode", "FreeRunning", "Loop" and
// "AccessMode". Its object type code is 5 ("Video::" in files), its type name
// and only type flag "Clip".
//
// Connected as a source of a texture, the video hands its file names and its
// name to the texture, and keeps handing new file names over (the texture
// hands its own back, KFbxTexture::SetFileName); each side passes a name on
// only while the other holds a different one, so the exchange ends.
class KFbxVideo : public KFbxTakeNodeContainer {
 public:
  // The values of "InterlaceMode".
  enum EInterlaceMode {
    eNONE = 0,
    eFIELDS = 1,
    eHALF_EVEN = 2,
    eHALF_ODD = 3,
    eFULL_EVEN = 4,
    eFULL_ODD = 5,
    eFULL_EVEN_ODD = 6,
    eFULL_ODD_EVEN = 7,
  };
  // The values of "AccessMode".
  enum EAccessMode { eDISK = 0, eMEMORY = 1, eDISK_ASYNC = 2 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new video made by pManager's class factory; null for a null manager
  // or while the class cannot be created.
  static KFbxVideo* Create(KZevUdeManager* pManager, const char* pName);
  // The create function of the class: a new video with its core body,
  // properties, the take "Default" and the Reset values; null when memory
  // runs out.
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Makes the video's core body, then (once) its properties, the take
  // "Default" (current) and Reset.
  void CreateKObject() override;
  // On "connect done" as the source (type 5) of a texture: the texture's
  // file name and relative file name from the video's (each passed over
  // only when not empty) and its media name from the video's name. Then the
  // base behaviour, whose result is the result.
  bool ConnectNotify(const KFbxConnectEvent& pEvent) override;
  // 5.
  int GetObjectTypeCode() const override;
  // Clone type 2: a new video made by the same manager under this one's
  // current name, with copies of the takes, the property values, the path,
  // the relative name and the flags, and its own core body; null for any
  // other type or when it cannot be made.
  KFbxObject* Clone(int pCloneType) override;
  // "Clip".
  KString GetTypeName() const override;
  // A list holding "Clip".
  KStringList GetTypeFlags() const override;
  // Gives a curve node in pTakeNode to every animatable property (none of
  // the video's own properties is animatable).
  void AddDefaultTakeChannels(KFbxTakeNode* pTakeNode) override;
  // Keeps the path buffer in step with "Path" when the property is written
  // by name, then the take-node container's behaviour.
  void ForwardPropertyToTakeNodes(KFbxProperty& pProperty) override;

  // The names of the values of "InterlaceMode" and "AccessMode"; null
  // outside each list.
  static const char* GetInterlaceModeName(int pValue);
  static const char* GetAccessModeName(int pValue);

  // The path (null when none was stored) and the relative file name (never
  // null: empty when unset).
  const char* GetFileName() const;
  const char* GetRelativeFileName() const;
  // False, nothing changed, for a null or empty path. A path equal to the
  // stored one: true and nothing else. Otherwise stores it ("Path" too) and
  // hands it to the first texture the video is a source of; true.
  bool SetFileName(const char* pName);
  // The same for the relative file name.
  bool SetRelativeFileName(const char* pName);

  // Members kept with the video ("UseMipMap", "OriginalFormat",
  // "OriginalFilename" in files).
  void SetUseMipMap(bool pUseMipMap);
  bool GetUseMipMap() const;
  void SetOriginalFormat(bool pOriginalFormat);
  bool GetOriginalFormat() const;
  // Null reads as "".
  void SetOriginalFilename(const char* pName);
  const char* GetOriginalFilename() const;

  // "UseMipMap" false, "OriginalFormat" true, "OriginalFilename" empty.
  void Reset();

 protected:
  KFbxVideo(KZevUdeManager* pManager, const char* pName);
  ~KFbxVideo() override;

 private:
  KFbxVideo_internal* GetVideoBody() const;

  // The video's take errors ("Error").
  KErrorState mError;
  KFbxProperty mPath;
};

}  // namespace zevude_2006_11_1

#endif
