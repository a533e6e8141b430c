#ifndef ZEVUDE_TOOLKIT_H
#define ZEVUDE_TOOLKIT_H

// Umbrella header of the scene-file toolkit: includes every public header.
// Headers in folders named "internal" are private to their subsystem.

// core: foundation values
#include "core/base/kalloc.h"
#include "core/base/kerror.h"
#include "core/base/kfbxnodepivotset.h"
#include "core/base/kfbxnoderotation.h"
#include "core/base/kgecolor.h"
#include "core/base/kgematrix.h"
#include "core/base/kgematrixops.h"
#include "core/base/kgepivots.h"
#include "core/base/kgequaternion.h"
#include "core/base/kgevector.h"
#include "core/base/kinterfaces.h"
#include "core/base/kitemarray.h"
#include "core/base/kobjectname.h"
#include "core/base/krotation.h"
#include "core/base/ksortedmap.h"
#include "core/base/kstring.h"
#include "core/base/kstringlist.h"
#include "core/base/ktime.h"
#include "core/base/ktimemode.h"
#include "core/base/ktimestamp.h"

// core: platform services and files
#include "core/files/kcallbacklist.h"
#include "core/files/kcallbackregistry.h"
#include "core/files/kchainedfile.h"
#include "core/files/kcomputername.h"
#include "core/files/kconfigfile.h"
#include "core/files/kcrcfile.h"
#include "core/files/kdirectory.h"
#include "core/files/kencryptedfile.h"
#include "core/files/kfile.h"
#include "core/files/kmemoryfile.h"
#include "core/files/kmemorypool.h"
#include "core/files/kobjectmanager.h"
#include "core/files/kpath.h"
#include "core/files/kprogress.h"
#include "core/files/ktemporaryfilemanager.h"
#include "core/files/ktemporaryfolder.h"

// core: object engine
#include "core/engine/kdatatype.h"
#include "core/engine/knamespace.h"
#include "core/engine/kobject.h"
#include "core/engine/kobjectcopy.h"
#include "core/engine/kobjecteventtarget.h"
#include "core/engine/kobjectlist.h"
#include "core/engine/kpagedbitset.h"
#include "core/engine/kplug.h"
#include "core/engine/kplughandle.h"
#include "core/engine/kplugtype.h"
#include "core/engine/kproperty.h"
#include "core/engine/kpropertylist.h"
#include "core/engine/kpropertytemplate.h"
#include "core/engine/ktoolkitstartup.h"
#include "core/engine/kworld.h"

// core: public object model
#include "core/model/kfbxclassid.h"
#include "core/model/kfbxclassregistry.h"
#include "core/model/kfbxfieldinterface.h"
#include "core/model/kfbxlayerelement.h"
#include "core/model/kfbxobject.h"
#include "core/model/kfbxplug.h"
#include "core/model/kfbxproperty.h"
#include "core/model/kfbxstreamvalue.h"
#include "core/model/kfbxtypehandle.h"
#include "core/model/kfbxusernotification.h"
#include "core/model/kzevudemanager.h"

// animation
#include "animation/kanimationregistration.h"
#include "animation/kfbxtakenode.h"
#include "animation/kfbxtakenodecontainer.h"
#include "animation/kfcurve.h"
#include "animation/kfcurvekey.h"
#include "animation/kfcurvenode.h"
#include "animation/kfcurveutils.h"

// characters and constraints
#include "character/kcharacterregistration.h"
#include "character/kfbxcharacternodegroups.h"
#include "character/kfbxcharacterparameters.h"
#include "character/kfbxconstraint.h"
#include "character/kfbxconstraintaim.h"
#include "character/kfbxconstraintaxis.h"
#include "character/kfbxconstraintparent.h"
#include "character/kfbxconstraintsinglechainik.h"

// scene
#include "scene/kowningpointer.h"

// io
#include "io/kfbxfileheaderinfo.h"
#include "io/kfbximageconverter.h"
#include "io/kfbximagedata.h"

// fbx: field file
#include "fbx/ifbxobject.h"
#include "fbx/kfbxconstants.h"
#include "fbx/kfbxfieldfile.h"
#include "fbx/kfbxmemoryfieldwriter.h"

#endif
