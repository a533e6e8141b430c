#ifndef ZEVUDE_FBX_KFBXREADERFBX7_H
#define ZEVUDE_FBX_KFBXREADERFBX7_H

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/base/kgematrix.h"
#include "core/base/kstring.h"
#include "core/base/ktime.h"
#include "fbx/fields/ifbxobject.h"
#include "fbx/reader/kfbxreaderfbxcommon.h"

namespace zevude_2006_11_1 {

class KFbxGeometry;
class KFbxMesh;
class KFbxNode;
class KFbxPose;

// Reads FBX field files of major version 7 (7.1 to 7.7, binary or ASCII)
// into a scene: objects named by 64-bit ids in "Objects", wired by the "OO"
// and "OP" records of "Connections", their "Properties70" blocks over the
// defaults of the property templates of "Definitions", and animation made
// of stacks, layers, curve nodes and curves, read into the takes of the
// scene.
//
// What the scene cannot hold (object classes it does not know, constraints,
// LOD groups, binormals and tangents, several animation layers kept apart,
// in-between shapes blended by weight) is kept as generic objects where it
// can be, and otherwise named by one line per kind in the reader's message.
// Connections that name no object, or that would make a cycle of models,
// are skipped with a line. Counts from the file size nothing before they
// are checked against the bytes the field file holds.
class KFbxReaderFbx7 : public KFbxReaderFbxCommon {
 public:
  KFbxReaderFbx7(KZevUdeManager& pManager, KFbxImporter& pImporter);
  ~KFbxReaderFbx7() override;

  // The read options of the file (see KFbxReaderFbxCommon::ReadOptionsFromFile);
  // the takes are named after the file's animation stacks.
  KFbxStreamOptions* GetReadOptionsFromFile(KFbx* pFbx, bool pParseFile = true) override;
  // Reads the open file (or pFbx, a field file someone else opened) into
  // pScene, which is emptied first. False with error 6 "Stream options not
  // set" for options that are not FBX reader options, 3 "File not opened"
  // without a file, or 0 "File is corrupted" with a detail; what was read
  // before a failure stays in the scene.
  bool ReadFromFile(KFbxScene& pScene, KFbxStreamOptions* pOptions, KFbx* pFbx) override;

  // What the read made of an object besides a scene object.
  enum EKind {
    eOther = 0,
    eShape,            // a "Shape" geometry (mData: mShapes)
    eBlendShape,       // a "BlendShape" deformer
    eChannel,          // a "BlendShapeChannel" (mData: mChannels)
    eStack,            // an "AnimationStack"
    eLayer,            // an "AnimationLayer"
    eCurveNode,        // an "AnimationCurveNode" (mData: mCurveNodes)
    eCurve,            // an "AnimationCurve" (mData: mCurves)
  };
  // One object of "Objects", as the read knows it.
  struct Object {
    kLongLong mId = 0;
    KString mCategory;  // the record name ("Model", "Geometry" ...)
    KString mName;      // the name after its class word
    KString mSubType;   // the third value ("Mesh", "Skin" ...)
    int mKind = 0;      // what the read made of it (an EKind)
    KFbxObject* mObject = nullptr;  // the scene object made, if any
    int mData = -1;     // index of the kind's own record (shapes, curves ...)
  };
  // One connection of "Connections", its ends as object indexes (-1: the
  // scene root).
  struct Connection {
    int mChild;
    int mParent;
    bool mToProperty;
    KString mProperty;
  };

 protected:
  void ApplyPropertyDefaults(KFbxObject& pObject) override;
  // FBX 7 takes are made from the animation stacks; the "Takes" section is
  // not read. True.
  bool ReadTakeContent(IFbxObject& pFbx, KFbxScene& pScene, KFbxTakeInfo& pTakeInfo) override;

 private:
  // Property templates -------------------------------------------------------

  // One "P" entry of a template, its values kept as read.
  struct TemplateValue {
    KString mName;
    KString mType;
    uint32_t mFlags = 0;
    int mCount = 0;            // numbers read (at most 16)
    double mNumbers[16] = {};  // the numbers, as doubles
    kLongLong mInteger = 0;    // the first number as read (64-bit times, ids)
    bool mText = false;        // a text value (mString)
    KString mString;
  };
  // A template: the entries of one "PropertyTemplate" and, once an object
  // of some class used it, each entry's property index in that class (-1:
  // not a static property of it), found once.
  struct Template {
    KString mCategory;
    KString mClass;
    std::vector<TemplateValue> mValues;
    const void* mResolvedFor = nullptr;  // the class the indexes are for
    std::vector<int> mIndexes;
  };
  // "Definitions": every "PropertyTemplate" of every "ObjectType", its
  // entries read once.
  void ReadDefinitions();
  // The template of an object of record name pCategory whose template class
  // is pClass (null: the only template of the record name); -1 when none.
  int FindTemplate(const char* pCategory, const char* pClass) const;

  // Objects ------------------------------------------------------------------
  void ReadGlobalSettings(KFbxScene& pScene);
  // "Documents": the name of the active animation stack.
  void ReadDocuments();
  bool ReadObjects(KFbxScene& pScene);
  // One object: its block is current.
  bool ReadObject(KFbxScene& pScene, Object& pObject);
  void ReadModel(KFbxScene& pScene, Object& pObject);
  void ReadNodeAttribute(KFbxScene& pScene, Object& pObject);
  bool ReadGeometry(KFbxScene& pScene, Object& pObject);
  bool ReadMesh(KFbxMesh& pMesh, const char* pName);
  // The layer-element blocks of a mesh and its "Layer" blocks.
  bool ReadLayerElements(KFbxMesh& pMesh, const char* pName);
  void ReadShapeGeometry(Object& pObject);
  void ReadNurbsCurve(KFbxScene& pScene, Object& pObject);
  void ReadNurbsSurface(KFbxScene& pScene, Object& pObject);
  bool ReadDeformer(KFbxScene& pScene, Object& pObject);
  void ReadPose(KFbxScene& pScene, Object& pObject);
  void ReadAnimationObject(Object& pObject);
  void ReadGenericObject(KFbxScene& pScene, Object& pObject);
  // Adds pObject to the scene.
  void Register(KFbxScene& pScene, KFbxObject& pObject);

  // Connections --------------------------------------------------------------
  bool ReadConnections();
  void ApplyConnections(KFbxScene& pScene);
  void ResolvePoses();
  void ResolveBlendShapes();
  void ResolveClusterLinks();

  // Animation ----------------------------------------------------------------
  void ReadAnimation(KFbxScene& pScene);

  // Messages -----------------------------------------------------------------
  // One line per kind: pText is added once to the message.
  void NoteOnce(const KString& pText);
  // Records error 0 "File is corrupted" naming the object and the field.
  bool Corrupt(const Object& pObject, const char* pField);

  // The array at the value cursor of the selected field into pValues
  // (resized to its count); false, with a line naming pObject and pField,
  // when there is no sound array there.
  template <typename T>
  bool ReadArray(std::vector<T>& pValues, const Object& pObject, const char* pField);
  // The array of field pField of the current block (false when absent or
  // damaged).
  template <typename T>
  bool ReadArrayField(const char* pField, std::vector<T>& pValues, const Object& pObject);

  // Runs pEntry(name) for each "P" entry of the current block's
  // "Properties70" that has a value, its four texts read (the value cursor
  // at the entry's first value).
  template <typename Entry>
  void EachPropertyEntry(Entry pEntry) {
    if (!mFbx->FieldReadBegin("Properties70")) return;
    if (mFbx->FieldReadBlockBegin()) {
      while (mFbx->FieldReadBegin("P")) {
        if (mFbx->FieldReadGetRemain() >= 5) {
          const KString lName(mFbx->FieldReadString());
          for (int t = 0; t < 3; ++t) mFbx->FieldReadString();
          pEntry(lName);
        }
        mFbx->FieldReadEnd();
      }
      mFbx->FieldReadBlockEnd();
    }
    mFbx->FieldReadEnd();
  }
  // The number at the value cursor, read by its type (integers exactly).
  double ReadNumber();

  // The array of field pField of the current block, read by pRead(count)
  // (which sizes its destination and reads the count elements with
  // FieldReadArray; false when it refuses the count or the read fails):
  // the count, or -1 when the field is absent; -2, with a line naming
  // pObject and pField, when the array is damaged or refused.
  template <typename Read>
  int ReadArrayWith(const char* pField, const Object& pObject, Read pRead) {
    if (!mFbx->FieldReadBegin(pField)) return -1;
    const int lCount = mFbx->FieldReadArrayCount();
    const bool lRead = lCount >= 0 && pRead(lCount);
    mFbx->FieldReadEnd();
    if (lRead) return lCount;
    NoteDamagedArray(pObject, pField);
    return -2;
  }
  void NoteDamagedArray(const Object& pObject, const char* pField);

  // The object of id pId; null when none.
  Object* Find(kLongLong pId);
  int IndexOf(kLongLong pId) const;

  std::vector<Object> mObjects;
  std::unordered_map<kLongLong, int> mIds;
  std::vector<Connection> mConnections;
  std::vector<Template> mTemplates;
  // The template to apply by ApplyPropertyDefaults (-1: none).
  int mCurrentTemplate = -1;
  std::vector<KString> mNotes;
  // What some kinds keep until the connections are known.
  struct ShapeData {  // a "Shape" geometry: offsets of some control points
    std::vector<int> mIndexes;
    std::vector<double> mVertices;
    std::vector<double> mNormals;
  };
  struct ChannelData {  // a "BlendShapeChannel"
    std::vector<double> mFullWeights;
    double mDeformPercent = 0.0;
    KFbxGeometry* mGeometry = nullptr;  // where its shapes went
    int mFirstShape = -1;               // the index of its first shape there
    int mShapeCount = 0;
  };
  struct PoseData {  // a "Pose": node ids and matrices
    bool mBindPose = true;
    std::vector<kLongLong> mNodes;
    std::vector<double> mMatrices;  // 16 per node
    KFbxPose* mPose = nullptr;
  };
  struct CurveData {  // an "AnimationCurve"
    double mDefault = 0.0;
    std::vector<kLongLong> mTimes;
    std::vector<float> mValues;
    std::vector<int> mFlags;
    std::vector<float> mData;
    std::vector<int> mRefCounts;
  };
  struct CurveNodeData {  // an "AnimationCurveNode": its "d|" channel values
    std::vector<KString> mChannels;
    std::vector<double> mValues;
  };
  std::vector<ShapeData> mShapes;
  std::vector<ChannelData> mChannels;
  std::vector<PoseData> mPoses;
  std::vector<CurveData> mCurves;
  std::vector<CurveNodeData> mCurveNodes;
  const Object* mReading = nullptr;
  // The stack "Documents" names as the one played first ("" when none).
  KString mActiveStack;
};

template <typename T>
bool KFbxReaderFbx7::ReadArray(std::vector<T>& pValues, const Object& pObject,
                               const char* pField) {
  pValues.clear();
  const int lCount = mFbx->FieldReadArrayCount();
  // The count is checked against the bytes the array holds before it sizes
  // anything.
  if (lCount >= 0) {
    pValues.resize(static_cast<size_t>(lCount));
    if (lCount == 0 || mFbx->FieldReadArray(pValues.data(), lCount)) return true;
    pValues.clear();
  }
  NoteDamagedArray(pObject, pField);
  return false;
}

template <typename T>
bool KFbxReaderFbx7::ReadArrayField(const char* pField, std::vector<T>& pValues,
                                    const Object& pObject) {
  pValues.clear();
  if (!mFbx->FieldReadBegin(pField)) return false;
  const bool lRead = ReadArray(pValues, pObject, pField);
  mFbx->FieldReadEnd();
  return lRead;
}

}  // namespace zevude_2006_11_1

#endif
