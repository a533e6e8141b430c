#ifndef ZEVUDE_IO_KFBXSTREAMOPTIONSFORMATS_H
#define ZEVUDE_IO_KFBXSTREAMOPTIONSFORMATS_H

#include "core/base/ktime.h"
#include "io/options/kfbxstreamoptions.h"

namespace zevude_2006_11_1 {

// The option sets of the Motion, 3DS, DXF, OBJ and Collada formats. Each
// creates its options in a fixed order (keys, labels and defaults in the
// source file); unless a class says otherwise it runs Reset once its options
// exist. Clone(2) gives a set of the same class and name with the same values
// (and the same extra fields).

// A set whose Reset turns a fixed list of bool options on after the base
// reset.
class KFbxStreamOptionsTable : public KFbxStreamOptions {
 public:
  void Reset() override;

 protected:
  KFbxStreamOptionsTable(KZevUdeManager* pManager, const char* pName,
                         const KFbxStreamOptionDef* pDefs, int pDefCount,
                         const char* const* pOnKeys, bool pResetAtConstruction);
  void Construct() override;

 private:
  const KFbxStreamOptionDef* mDefs;
  int mDefCount;
  const char* const* mOnKeys;  // null-terminated
  bool mResetAtConstruction;
};

// Declares one option set class of this file: its class id, Create, the
// class's create function and GetClassId.
#define ZEVUDE_DECLARE_STREAM_OPTIONS(Class)                                  \
 public:                                                                      \
  static KFbxClassId& ClassId;                                                \
  static Class* Create(KZevUdeManager* pManager, const char* pName);          \
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName); \
  KFbxClassId GetClassId() const override;                                    \
                                                                              \
 protected:                                                                   \
  Class(KZevUdeManager* pManager, const char* pName);                         \
  friend class KFbxStreamOptions;

// Motion sets: the ASF scene reference (null; nothing sets it) and a time
// mode. Reset also takes the global time mode and its frame rate as
// "FRAME RATE" and forgets the ASF scene.
class KFbxStreamOptionsMotion : public KFbxStreamOptionsTable {
 public:
  void Reset() override;
  void* mASFScene = nullptr;
  int mTimeMode = 0;

 protected:
  using KFbxStreamOptionsTable::KFbxStreamOptionsTable;
  void CopyExtraTo(KFbxStreamOptions& pClone) const override;
};

class KFbxStreamOptionsMotionReader : public KFbxStreamOptionsMotion {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsMotionReader)
};

class KFbxStreamOptionsMotionWriter : public KFbxStreamOptionsMotion {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsMotionWriter)
};

class KFbxStreamOptions3dsReader : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptions3dsReader)
};

class KFbxStreamOptions3dsWriter : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptions3dsWriter)
};

// Made without a Reset: a new set holds its data types' initial values.
class KFbxStreamOptionsDxfReader : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsDxfReader)
 public:
  // The value of "OBJECT DERIVATION".
  int GetObjectDerivation() const;
};

// Made with its Reset: both options on.
class KFbxStreamOptionsDxfWriter : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsDxfWriter)
};

class KFbxStreamOptionsObjReader : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsObjReader)
};

class KFbxStreamOptionsObjWriter : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsObjWriter)
};

// Collada sets: a time mode. Reset sets "FRAME RATE" 30.0 and the time mode
// matching 30 frames per second.
class KFbxStreamOptionsCollada : public KFbxStreamOptionsTable {
 public:
  void Reset() override;
  int mTimeMode = 0;

 protected:
  using KFbxStreamOptionsTable::KFbxStreamOptionsTable;
  void CopyExtraTo(KFbxStreamOptions& pClone) const override;
};

class KFbxStreamOptionsColladaReader : public KFbxStreamOptionsCollada {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsColladaReader)
 public:
  // pMode not 0: that mode and its frame rate. pMode 0 and pRate 0.0: the
  // global mode and its rate. Otherwise the mode of pRate (within 0.001; 0
  // when none) and pRate. The result of setting "FRAME RATE".
  bool SetTimeMode(int pMode, double pRate);
};

class KFbxStreamOptionsColladaWriter : public KFbxStreamOptionsCollada {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsColladaWriter)
 public:
  // One frame of the time mode; with mode 0, 1 / "FRAME RATE" seconds.
  KTime GetFramePeriod() const;
};

// glTF 2.0 writer set: "FRAME RATE" (frames per second at which the takes
// are sampled where their keys cannot be written as they are; 0, the
// default, takes the scene's time mode).
class KFbxStreamOptionsGltfWriter : public KFbxStreamOptionsTable {
  ZEVUDE_DECLARE_STREAM_OPTIONS(KFbxStreamOptionsGltfWriter)
};

#undef ZEVUDE_DECLARE_STREAM_OPTIONS

}  // namespace zevude_2006_11_1

#endif
