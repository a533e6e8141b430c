#ifndef ZEVUDE_CORE_INTERNAL_KPLUGTYPETABLE_H
#define ZEVUDE_CORE_INTERNAL_KPLUGTYPETABLE_H

namespace zevude_2006_11_1 {

// Frees every record of the type table flagged dynamic and empties its slot,
// from the highest id down. Run by the last KObjectSystemRelease.
void ReleaseDynamicPlugTypes();

}  // namespace zevude_2006_11_1

#endif
