#ifndef ZEVUDE_ANIMATION_INTERNAL_KFCURVEFILTERTYPE_H
#define ZEVUDE_ANIMATION_INTERNAL_KFCURVEFILTERTYPE_H

#include "core/engine/kplugtype.h"

// Defines the type record of filter class CLASS (named NAME, under PARENT's
// record), its registration at start-up and its type slot. Used once per
// filter source file.
#define ZEVUDE_DEFINE_CURVE_FILTER_TYPE(CLASS, NAME, PARENT)                      \
  namespace {                                                                   \
  int32_t g##CLASS##TypeId = 0;                                                 \
  const bool g##CLASS##Registered = [] {                                        \
    RegisterPlugType(&CLASS::ClassTypeInfo());                                  \
    return true;                                                                \
  }();                                                                          \
  }                                                                             \
  KPlugTypeInfo& CLASS::ClassTypeInfo() {                                       \
    static KPlugTypeInfo sInfo(&g##CLASS##TypeId, NAME, &PARENT::ClassTypeInfo()); \
    (void)g##CLASS##Registered;                                                 \
    return sInfo;                                                               \
  }                                                                             \
  const KPlugTypeInfo* CLASS::GetPlugTypeInfo() const { return &ClassTypeInfo(); }

#endif
