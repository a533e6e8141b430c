#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBODY_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBODY_H

#include "core/engine/kplugtype.h"

namespace zevude_2006_11_1 {

// The type record of a constraint body class CLASS, named NAME, under
// KFbxConstraint_internal's, registered when the program starts. Goes in the
// class's source file, in the toolkit's namespace; CLASS declares
// ClassTypeInfo and GetPlugTypeInfo.
#define ZEVUDE_CONSTRAINT_BODY_TYPE(CLASS, NAME)                                          \
  namespace {                                                                           \
  int32_t g##CLASS##TypeId = 0;                                                         \
  const bool g##CLASS##Registered = [] {                                                \
    RegisterPlugType(&CLASS::ClassTypeInfo());                                          \
    return true;                                                                        \
  }();                                                                                  \
  }                                                                                     \
  KPlugTypeInfo& CLASS::ClassTypeInfo() {                                               \
    static KPlugTypeInfo sInfo(&g##CLASS##TypeId, NAME,                                 \
                               &KFbxConstraint_internal::ClassTypeInfo());              \
    (void)g##CLASS##Registered;                                                         \
    return sInfo;                                                                       \
  }                                                                                     \
  const KPlugTypeInfo* CLASS::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

}  // namespace zevude_2006_11_1

#endif
