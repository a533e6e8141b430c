/*
 * Expands two property tables into a node body's type record, its property layout and its accessor
 * pairs. The order table fixes every property's index, in the enumeration and the layout alike,
 * while the typed table supplies the value types. The layout is built once, on first request, and
 * every constructor attaches that same layout to its body. Setters and getters then reach a value
 * by its index alone.
 */
#include "scene/nodes/kfbxnodeinternal.h"

#include "core/engine/kdatatype.h"
#include "core/engine/kproperty.h"
#include "scene/nodes/kfbxnode.h"

namespace zevude_2006_11_1 {

namespace {

int32_t gNodeInternalTypeId = 0;

// Registers the type during static initialization; the lambda's result only gives the initializer
// something to store.
const bool gKFbxNodeRegistered = [] {
  RegisterPlugType(&KFbxNode_internal::ClassTypeInfo());
  return true;
}();

// The second-flag-word bit the target lists carry.
const uint32_t kTargetListKFlag = 1;

// What a getter hands out for a stored value: vectors with w = 1.
template <typename T>
T ForGet(const T& pValue) {
  return pValue;
}
// An exact match prefers this overload to the template, so a vector stored as (1, 2, 3, 0) is read
// back as (1, 2, 3, 1).
KgeTVector ForGet(const KgeTVector& pValue) {
  return KgeTVector(pValue.x, pValue.y, pValue.z, 1.0);
}

// Adds a typed property (enumerations are ints named by a callback).
template <typename T>
int AddTyped(KPropertyLayoutBuilder& pBuilder, const char* pName) {
  return pBuilder.AddMember<T>(pName);
}
template <>
int AddTyped<ERotationOrder>(KPropertyLayoutBuilder& pBuilder, const char* pName) {
  return pBuilder.AddEnumMember(pName, &GetRotationOrderName);
}
template <>
int AddTyped<ETransformInheritType>(KPropertyLayoutBuilder& pBuilder, const char* pName) {
  return pBuilder.AddEnumMember(pName, &GetInheritTypeName);
}

// The target lists accept nodes' bodies only.
void SetUpTargetList(KPropertyObjectList* pList) {
  pList->SetFilter(-1, KFbxNode_internal::ClassTypeInfo().GetTypeId());
}

// The value type of each typed property, by name.
#define ZEVUDE_NODE_TYPE(TYPE, NAME) typedef TYPE NodeType##NAME;
// The order table carries names without types; these typedefs let its expansion recover the type
// from the name.
ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_NODE_TYPE)
#undef ZEVUDE_NODE_TYPE

const KPropertyLayout* BuildNodeLayout() {
  KPropertyLayoutBuilder lBuilder;
#define ZEVUDE_NODE_ADD_TYPED(NAME) AddTyped<NodeType##NAME>(lBuilder, #NAME);
#define ZEVUDE_NODE_ADD_NAMED(NAME, TEXT) lBuilder.AddNamed(TEXT, TEXT);
#define ZEVUDE_NODE_ADD_LIST(NAME) \
  lBuilder.AddObjectList(#NAME, &SetUpTargetList, 0, kTargetListKFlag);
  // This must expand the same table as EProperty, because the calls below and all accessors
  // address members by those indices. It also has to come before them, so that the members exist.
  ZEVUDE_NODE_PROPERTY_ORDER(ZEVUDE_NODE_ADD_TYPED, ZEVUDE_NODE_ADD_NAMED, ZEVUDE_NODE_ADD_LIST)
#undef ZEVUDE_NODE_ADD_LIST
#undef ZEVUDE_NODE_ADD_NAMED
#undef ZEVUDE_NODE_ADD_TYPED
  // The construction values the node's properties always had.
  lBuilder.SetDefaultValue(KFbxNode_internal::kVisibility, 1.0);
  // Scaling is a factor, so its neutral value is one, not zero.
  lBuilder.SetDefaultValue(KFbxNode_internal::kLclScaling, KgeTVector(1.0, 1.0, 1.0, 1.0));
  lBuilder.SetDefaultValue(KFbxNode_internal::kShow, true);
  lBuilder.SetDefaultValue(KFbxNode_internal::kNegativePercentShapeSupport, true);
  lBuilder.SetDefaultValue(KFbxNode_internal::kDefaultAttributeIndex, int32_t{-1});
  // The transform defaults KFbxNode::ResetTransformDefaults stores (the
  // others are zero and false): a new node starts with them and needs no
  // reset of its own.
  const KgeTVector lZero(0.0, 0.0, 0.0, 1.0);
  // Zero here means x, y and z only; w stays 1, as in the vectors the getters return.
  for (const int lIndex :
       {KFbxNode_internal::kRotationOffset, KFbxNode_internal::kRotationPivot,
        KFbxNode_internal::kScalingOffset, KFbxNode_internal::kScalingPivot,
        KFbxNode_internal::kTranslationMin, KFbxNode_internal::kTranslationMax,
        KFbxNode_internal::kPreRotation, KFbxNode_internal::kPostRotation,
        KFbxNode_internal::kRotationMin, KFbxNode_internal::kRotationMax,
        KFbxNode_internal::kScalingMin, KFbxNode_internal::kScalingMax,
        KFbxNode_internal::kGeometricTranslation, KFbxNode_internal::kGeometricRotation}) {
    lBuilder.SetDefaultValue(lIndex, lZero);
  }
  lBuilder.SetDefaultValue(KFbxNode_internal::kGeometricScaling, KgeTVector(1.0, 1.0, 1.0, 1.0));
  lBuilder.SetDefaultValue(KFbxNode_internal::kAxisLen, 10.0);
  // The members in their declaration order, then the two lists.
#define ZEVUDE_NODE_DECLARE(TYPE, NAME) lBuilder.DeclareMember(KFbxNode_internal::k##NAME);
  // This order differs from the index order: RotationStiffnessX precedes RotationMinX here but
  // follows RotationMaxZ in the layout.
  ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_NODE_DECLARE)
#undef ZEVUDE_NODE_DECLARE
  lBuilder.DeclareMember(KFbxNode_internal::kLookAtProperty);
  lBuilder.DeclareMember(KFbxNode_internal::kUpVectorProperty);
  return lBuilder.Build();
}

}  // namespace

const char* GetRotationOrderName(int pValue) {
  // The position is the enumeration value, so a new order needs both an entry here and a higher
  // bound below.
  static const char* const kNames[] = {"Euler XYZ", "Euler XZY", "Euler YZX", "Euler YXZ",
                                       "Euler ZXY", "Euler ZYX", "Spheric XYZ"};
  return pValue >= 0 && pValue < 7 ? kNames[pValue] : nullptr;
}

const char* GetInheritTypeName(int pValue) {
  static const char* const kNames[] = {"RrSs", "RrSs", "Rrs"};
  return pValue >= 0 && pValue < 3 ? kNames[pValue] : nullptr;
}

KPlugTypeInfo& KFbxNode_internal::ClassTypeInfo() {
  // A function-local static is built on first call, so registration during static initialization
  // can't meet an unbuilt record. The parent's record is obtained first.
  static KPlugTypeInfo sInfo(&gNodeInternalTypeId, "KFbxNode_internal",
                             &KFbxTakeNodeContainer_internal::ClassTypeInfo());
  return sInfo;
}

const KPlugTypeInfo* KFbxNode_internal::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

const KPropertyLayout& KFbxNode_internal::GetLayout() {
  // Only the pointer is static and nothing here deletes the layout, so destructors can still use
  // it late in program exit.
  static const KPropertyLayout* const sLayout = BuildNodeLayout();
  return *sLayout;
}

// The setter passes an untyped address, so TYPE has to be the type the member was added with; both
// come from the typed table.
#define ZEVUDE_NODE_ACCESSORS(TYPE, NAME)                                                  \
  void KFbxNode_internal::Set##NAME(const TYPE& pValue) { StoreStaticValue(k##NAME, &pValue); } \
  TYPE KFbxNode_internal::Get##NAME() { return ForGet(GetStaticValueAs<TYPE>(k##NAME)); }
ZEVUDE_NODE_TYPED_PROPERTIES(ZEVUDE_NODE_ACCESSORS)
#undef ZEVUDE_NODE_ACCESSORS

KFbxNode_internal::KFbxNode_internal(KFbxNode* pOwner)
    : KFbxTakeNodeContainer_internal(pOwner), mNode(pOwner) {
  (void)gKFbxNodeRegistered;
  SetPropertyLayout(&GetLayout());
}

KFbxNode_internal::~KFbxNode_internal() {
  // A body already disposed skips both steps, but its static properties are still destroyed below.
  if (!(GetFlags() & kPlugDisposed)) {
    UnselectIfTracked();
    Dispose();
  }
  DestroyStaticPropertiesOf(&GetLayout());
}

KPropertyObjectList* KFbxNode_internal::LookAtProperty() {
  // The cast relies on this index having been added with AddObjectList; a null plug stays null
  // through it.
  return static_cast<KPropertyObjectList*>(GetStaticProperty(kLookAtProperty));
}

KPropertyObjectList* KFbxNode_internal::UpVectorProperty() {
  return static_cast<KPropertyObjectList*>(GetStaticProperty(kUpVectorProperty));
}

}  // namespace zevude_2006_11_1
