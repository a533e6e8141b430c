#ifndef ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBODY_H
#define ZEVUDE_CHARACTER_CONSTRAINTS_INTERNAL_KCONSTRAINTBODY_H

#include "core/engine/kplugtype.h"

namespace zevude_2006_11_1 {

// The type record of a constraint body class CLASS, named NAME, under
// KFbxConstraint_internal's, registered when the program starts. Goes in the
// class's source file, in the toolkit's namespace; CLASS declares
// ClassTypeInfo and GetPlugTypeInfo.
#define ZEVUDE_CONSTRAINT_BODY_TYPE(CLASS, NAME) \
  ZEVUDE_PLUG_BODY_TYPE(CLASS, NAME, KFbxConstraint_internal)

}  // namespace zevude_2006_11_1

#endif
