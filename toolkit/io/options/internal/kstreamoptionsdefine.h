// What the option-set source files share: the count of a definition table and
// the members every option-set class defines alike.
#ifndef ZEVUDE_IO_INTERNAL_KSTREAMOPTIONSDEFINE_H
#define ZEVUDE_IO_INTERNAL_KSTREAMOPTIONSDEFINE_H

#include "core/model/kfbxclassregistry.h"
#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {

// The number of entries of a definition table.
template <typename T, int N>
constexpr int CountOf(const T (&)[N]) {
  return N;
}

}  // namespace zevude_2006_11_1

// The class id (the built-in class variable of ClassEnum), Create, the class's
// create function and GetClassId of one option-set class.
#define ZEVUDE_DEFINE_STREAM_OPTIONS_CLASS(Class, ClassEnum)                                \
  ZEVUDE_DEFINE_CLASS_ID(Class, ClassEnum);                                               \
  Class* Class::Create(KZevUdeManager* pManager, const char* pName) {                     \
    return pManager ? static_cast<Class*>(pManager->CreateClass(ClassId, pName)) : nullptr; \
  }                                                                                        \
  KFbxPlug* Class::CreateInstance(KZevUdeManager* pManager, const char* pName) {          \
    return MakeInstance<Class>(pManager, pName);                                           \
  }                                                                                        \
  KFbxClassId Class::GetClassId() const { return ClassId; }

#endif
