#ifndef ZEVUDE_GEOMETRY_DEFORMERS_KFBXDEFORMER_H
#define ZEVUDE_GEOMETRY_DEFORMERS_KFBXDEFORMER_H

#include "animation/curvenodes/kfbxtakenodecontainer.h"
#include "core/base/kerror.h"
#include "geometry/layers/kgeometrybodydecl.h"

namespace zevude_2006_11_1 {

ZEVUDE_GEOMETRY_BODY_CLASS(KFbxDeformer_internal, KFbxTakeNodeContainer_internal)
ZEVUDE_GEOMETRY_BODY_CLASS(KFbxSubDeformer_internal, KFbxTakeNodeContainer_internal)

// Something that changes a geometry's control points at evaluation time
// (stored only): an animatable object connected as a source of its geometry.
// Its error state has the one message "Error".
class KFbxDeformer : public KFbxTakeNodeContainer {
 public:
  // The deformer types GetDeformerType reports.
  enum EDeformerType { eUNIDENTIFIED = 0, eSKIN = 1, eVERTEX_CACHE = 2 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  // A new plain deformer made by pManager's class factory; null for a null
  // manager or while the class cannot be created.
  static KFbxDeformer* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // 18 ("Deformer::").
  int GetObjectTypeCode() const override;
  // 0 for a plain deformer.
  virtual int GetDeformerType() const;

  // Set by the file readers from "MultiLayer"; carried by copies only.
  void SetMultiLayer(bool pMultiLayer) { mMultiLayer = pMultiLayer; }
  bool GetMultiLayer() const { return mMultiLayer; }

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxDeformer(KZevUdeManager* pManager, const char* pName);
  ~KFbxDeformer() override;
  // The deformer part of a copy: the take-node container's assignment (takes
  // and curves), the error state and the multi-layer flag.
  void CopyDeformerPart(const KFbxDeformer& pOther);

 private:
  KErrorState mError;
  bool mMultiLayer;
};

// A part of a deformer (a cluster of a skin), connected as its source. The
// same error state and multi-layer flag as a deformer.
class KFbxSubDeformer : public KFbxTakeNodeContainer {
 public:
  // The sub-deformer types GetSubDeformerType reports.
  enum ESubDeformerType { eUNIDENTIFIED = 0, eCLUSTER = 1 };

  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxSubDeformer* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  void CreateKObject() override;
  // 19 ("SubDeformer::").
  int GetObjectTypeCode() const override;
  // 0 for a plain sub-deformer.
  virtual int GetSubDeformerType() const;

  void SetMultiLayer(bool pMultiLayer) { mMultiLayer = pMultiLayer; }
  bool GetMultiLayer() const { return mMultiLayer; }

  int GetLastErrorID() const { return mError.GetLastErrorID(); }
  const char* GetLastErrorString() const { return mError.GetLastErrorString(); }

 protected:
  KFbxSubDeformer(KZevUdeManager* pManager, const char* pName);
  ~KFbxSubDeformer() override;

 private:
  KErrorState mError;
  bool mMultiLayer;
};

// The default take channels of skins and clusters: a curve node in pTakeNode
// for every animatable property of pContainer's core body, made as for
// generic nodes. Nothing for a null take.
void AddBodyPropertyChannels(KFbxTakeNodeContainer& pContainer, KFbxTakeNode* pTakeNode);

}  // namespace zevude_2006_11_1

#endif
