#ifndef ZEVUDE_CORE_KOBJECTNAME_H
#define ZEVUDE_CORE_KOBJECTNAME_H

#include "core/base/kitemarray.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The name of a toolkit object: the initial name it was created with, its
// current name and its name space. The name space is never carried over by
// copying or assignment: it is set explicitly.
class KObjectName {
 public:
  // Initial and current name pName (null reads as ""); empty name space.
  explicit KObjectName(const char* pName);
  // Copies the initial and the current name; the name space starts empty.
  KObjectName(const KObjectName& pOther);
  // Copies the initial and the current name; the name space is kept.
  KObjectName& operator=(const KObjectName& pOther);

  // Sets the initial and the current name.
  void SetName(const char* pName);
  const char* GetInitialName() const { return mInitialName.Buffer(); }
  const char* GetCurrentName() const { return mCurrentName.Buffer(); }
  // Sets only the current name.
  void SetCurrentName(const char* pName);
  const char* GetNameSpace() const { return mNameSpace.Buffer(); }
  void SetNameSpace(const char* pNameSpace);

  // The parts of the name space between pSeparator characters, the last part
  // first, as new heap strings that the caller owns (delete each with
  // KString::DestroyHeap). An empty name space gives an empty array; a name
  // space without the separator gives itself. Empty parts are kept. When a
  // string cannot be made the parts made so far are deleted and the array is
  // empty.
  KTypedArray<KString*> SplitByChar(char pSeparator) const;

 private:
  KString mInitialName;
  KString mCurrentName;
  KString mNameSpace;
};

}  // namespace zevude_2006_11_1

#endif
