#ifndef ZEVUDE_TOOLKIT_H
#define ZEVUDE_TOOLKIT_H

// Umbrella header of the scene-file toolkit: includes every public header.
// Headers in folders named "internal" are private to their subsystem.

// core
#include "core/kalloc.h"
#include "core/kcallbacklist.h"
#include "core/kcallbackregistry.h"
#include "core/kchainedfile.h"
#include "core/kcomputername.h"
#include "core/kconfigfile.h"
#include "core/kcrcfile.h"
#include "core/kdirectory.h"
#include "core/kencryptedfile.h"
#include "core/kerror.h"
#include "core/kfbxnodepivotset.h"
#include "core/kfile.h"
#include "core/kgecolor.h"
#include "core/kgematrix.h"
#include "core/kgematrixops.h"
#include "core/kgepivots.h"
#include "core/kgequaternion.h"
#include "core/kgevector.h"
#include "core/kinterfaces.h"
#include "core/kitemarray.h"
#include "core/kmemoryfile.h"
#include "core/kmemorypool.h"
#include "core/kobjectmanager.h"
#include "core/kobjectname.h"
#include "core/kpath.h"
#include "core/kprogress.h"
#include "core/krotation.h"
#include "core/ksortedmap.h"
#include "core/kstring.h"
#include "core/kstringlist.h"
#include "core/ktemporaryfilemanager.h"
#include "core/ktemporaryfolder.h"
#include "core/ktime.h"
#include "core/ktimemode.h"
#include "core/ktimestamp.h"

#endif
