#ifndef ZEVUDE_ANIMATION_KFBXKFCURVEFILTERS_H
#define ZEVUDE_ANIMATION_KFBXKFCURVEFILTERS_H

#include "core/base/kerror.h"
#include "core/base/ktime.h"
#include "core/model/kfbxobject.h"

namespace zevude_2006_11_1 {

class KFCurve;
class KFCurveFilter;
class KFCurveNode;

// The public objects of the curve filters, made through the SDK manager.
// KFbxKFCurveFilters owns no filter: it answers null, a zero span, 0, false
// and -1, and an empty error state. Its four subclasses each own a filter of
// their kind (made by the constructor, deleted by the destruct step) and
// forward every operation to it, so its parameters and span persist between
// calls.
class KFbxKFCurveFilters : public KFbxObject {
 public:
  // The class's own id (its built-in class variable).
  static KFbxClassId& ClassId;
  static KFbxKFCurveFilters* Create(KZevUdeManager* pManager, const char* pName);
  static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);

  KFbxClassId GetClassId() const override;
  // Deletes the owned filter (when there is one), then the base behaviour.
  void Destruct(bool pRecursive, bool pDependents) override;

  virtual const char* GetFilterName() const;
  virtual KTime& GetStartTime();
  virtual void SetStartTime(KTime pTime);
  virtual KTime& GetStopTime();
  virtual void SetStopTime(KTime pTime);
  virtual int GetStartKeyIndex(KFCurve* pCurve);
  virtual int GetStopKeyIndex(KFCurve* pCurve);
  virtual bool NeedApply(KFCurve* pCurve);
  virtual bool NeedApply(KFCurve** pCurves, int pCount);
  virtual bool NeedApply(KFCurveNode* pNode, bool pRecursive = true);
  virtual bool Apply(KFCurve* pCurve);
  virtual bool Apply(KFCurve** pCurves, int pCount);
  virtual bool Apply(KFCurveNode* pNode, bool pRecursive = true);
  virtual void Reset();
  virtual KErrorState& GetError();
  virtual int GetLastErrorID() const;
  virtual const char* GetLastErrorString() const;

  // The owned filter; null for the plain class.
  KFCurveFilter* GetFilter() const { return mFilter; }

 protected:
  KFbxKFCurveFilters(KZevUdeManager* pManager, const char* pName, KFCurveFilter* pFilter = nullptr);
  ~KFbxKFCurveFilters() override;

 private:
  KFCurveFilter* mFilter;
  KTime mZero;
  KErrorState mNoError;
};

// The four wrappers: each makes and owns the filter of its name, and has its
// own class id.
#define ZEVUDE_CURVE_FILTER_OBJECT(CLASS)                                          \
  class CLASS : public KFbxKFCurveFilters {                                        \
   public:                                                                         \
    static KFbxClassId& ClassId;                                                   \
    static CLASS* Create(KZevUdeManager* pManager, const char* pName);             \
    static KFbxPlug* CreateInstance(KZevUdeManager* pManager, const char* pName);  \
    KFbxClassId GetClassId() const override;                                       \
                                                                                   \
   protected:                                                                      \
    CLASS(KZevUdeManager* pManager, const char* pName);                            \
  };
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterConstantKeyReducer)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterMatrixConverter)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterResample)
ZEVUDE_CURVE_FILTER_OBJECT(KFbxKFCurveFilterUnroll)
#undef ZEVUDE_CURVE_FILTER_OBJECT

}  // namespace zevude_2006_11_1

#endif
