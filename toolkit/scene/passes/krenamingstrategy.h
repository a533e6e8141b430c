#ifndef ZEVUDE_SCENE_KRENAMINGSTRATEGY_H
#define ZEVUDE_SCENE_KRENAMINGSTRATEGY_H

#include <string>
#include <unordered_map>
#include <vector>

#include "core/base/kitemarray.h"
#include "core/base/kobjectname.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxFileNames;
class KFbxNode;

// Rewrites one object name at a time and remembers the names it has seen, so
// that names clashing with earlier ones can be told apart.
class KRenamingStrategy {
 public:
  virtual ~KRenamingStrategy() = default;
  // Forgets every name seen.
  virtual void Clear() = 0;
  // Rewrites pName's current name (and name space); true when it changed it.
  virtual bool Rename(KObjectName& pName) = 0;
  // A new strategy of the same kind with nothing recorded (the caller owns
  // it); null when the kind cannot be copied.
  virtual KRenamingStrategy* Clone() = 0;
};

// One name seen by a strategy and the number of clashes met for it so far.
struct KFbxRenamingRecord {
  KString mName;
  int mCount = 0;
};

// Numbers repeated names: the second object named Box becomes Box1, the
// third Box2. Only the names as given are recorded, so an object that already
// bears a generated name (Box1) is not detected.
class KNumberRenamingStrategy : public KRenamingStrategy {
 public:
  KNumberRenamingStrategy();
  ~KNumberRenamingStrategy() override;
  // Deletes every record.
  void Clear() override;
  // A name seen before gets the record's count (raised by one) appended
  // (true); a new name is recorded with count 0 and kept (false).
  bool Rename(KObjectName& pName) override;
  // A new empty number strategy.
  KRenamingStrategy* Clone() override;

 private:
  KTypedArray<KFbxRenamingRecord*> mRecords;
  // Each recorded name's place in mRecords, so that a name is found without
  // walking every record.
  std::unordered_map<std::string, int> mRecordOfName;
};

// The strategy of the scene renamer. Direction 0 makes names unique and fit
// for a target (MakeNameUnique); any other direction takes the marks off
// again (RestoreName). The marks: "_ncl1_" and a count for an exact clash,
// "_ncl2_" with the upper ("ul") and lower ("lu") case masks for a name that
// differs from an earlier one only in letter case, "_NSclash" and a count
// for a name space repeating one met in another hierarchy.
class KFbxRenamingStrategy : public KRenamingStrategy {
 public:
  // pSpare is stored; nothing depends on it.
  KFbxRenamingStrategy(int pDirection, bool pSpare);
  // Deletes the records.
  ~KFbxRenamingStrategy() override;

  // Does nothing: the records live until SetMode changes the mode.
  void Clear() override;
  // RestoreName when the direction is not 0, else MakeNameUnique.
  bool Rename(KObjectName& pName) override;
  // Null: this strategy is not copied.
  KRenamingStrategy* Clone() override;

  // The name space split off by the last CleanNameCharacters that split one.
  virtual const char* GetNameSpacePrefix();
  // The separator expected in incoming names (":" at first).
  virtual void SetSourceSeparator(KString pSeparator);
  // The separator written into names (":" at first); its first character is
  // used wherever a single character is needed.
  virtual void SetTargetSeparator(KString pSeparator);
  // True turns the case-only clash step off (false at first).
  virtual void SetSkipCaseClash(bool pSkip);
  // Replace characters that are not letters, digits or the target separator
  // (true at first).
  virtual void SetCleanCharacters(bool pClean);
  // Put "_" before a name starting with a digit (false at first).
  virtual void SetPrefixLeadingDigit(bool pPrefix);

  // Renames the name-space components of pNode's subtree that repeat a
  // component met before in another branch (and not among the node's
  // ancestors' components) to the component followed by "_NSclash" and a
  // count, in the node's name and in its descendants' names. With pClear the
  // name-space records are emptied before and after. Always false.
  virtual bool ResolveNameSpaceClashes(KFbxNode* pNode, bool pClear);
  // Takes every "_NSclash" mark, up to the next target separator or the end
  // of the name, out of the names of pNode's subtree.
  virtual void StripNameSpaceClashMarks(KFbxNode* pNode);
  // Appends to pList (new strings the caller owns) the name-space components
  // of pNode's ancestors, parent first, each text once.
  virtual void CollectAncestorNameSpaces(KFbxNode* pNode, KTypedArray<KString*>& pList);
  // Replaces the first pFind in the name of pNode and of each descendant by
  // pReplacement; each name space follows its name.
  virtual void ReplaceInNodeNames(KFbxNode* pNode, KString pFind, KString pReplacement);
  // Cleans and renames pName so that it clashes with no recorded name and
  // records the result; true when a clash mark was added.
  virtual bool MakeNameUnique(KObjectName& pName);
  // Takes the clash marks off pName and cleans it; true when a mark went.
  virtual bool RestoreName(KObjectName& pName);
  // Replaces every character of pText that is not an ASCII letter or digit
  // nor the target separator by pReplacement's first character ("_" for a
  // null or empty pReplacement). Without pKeepNameSpace, the part before the
  // last target separator is first split off (cleaned) into the name-space
  // prefix, which becomes empty when there is no separator. Returns pText.
  virtual KString& CleanNameCharacters(KString& pText, const char* pReplacement,
                                       bool pKeepNameSpace);

  // With pNames, the node functions above read and give the nodes' names
  // and name spaces through that table (not owned) and the nodes keep
  // their own; with null (at first) they rename the nodes themselves.
  void SetFileNames(KFbxFileNames* pNames);

  // Mode 1 turns the case-only clash step off, mode 2 the exact clash step.
  // A change of mode deletes every recorded name.
  void SetMode(int pMode);

 private:
  char TargetChar() const;
  // pText with every source separator replaced by the target separator.
  KString ConvertSeparators(const KString& pText) const;
  // The records of the names equal to pText ignoring case, in the order
  // recorded; null when none. Leaves pText folded in mFolded.
  std::vector<KFbxRenamingRecord*>* FindAlike(const char* pText);
  // The latest of pAlike named pText byte for byte; null when none.
  static KFbxRenamingRecord* FindExact(const std::vector<KFbxRenamingRecord*>& pAlike,
                                       const char* pText);
  // pText (null counts as "") with its ASCII letters in lower case.
  static void FoldName(const char* pText, std::string& pFolded);
  bool IsRecorded(const char* pText);
  void DeleteNameTable();
  void DeleteNameSpaceRecords();
  // Sets pNode's name to pName and its name space to the part before the
  // last target separator (empty without one), in the table when one is set.
  void SetNodeName(KFbxNode* pNode, const KString& pName);
  // pNode's name and name space, from the table when one is set.
  const char* NodeName(const KFbxNode* pNode) const;
  const char* NodeNameSpace(const KFbxNode* pNode) const;

  int mDirection;
  int mMode;
  // The recorded names by their text folded to lower case (ASCII), each
  // list in the order recorded: the last is the one a look-up without
  // regard to case finds.
  std::unordered_map<std::string, std::vector<KFbxRenamingRecord*>> mNameTable;
  std::string mFolded;  // FindAlike's working room
  KTypedArray<KFbxRenamingRecord*> mNameSpaceRecords;
  [[maybe_unused]] bool mSpare;
  bool mSkipCaseClash;
  bool mCleanCharacters;
  bool mPrefixLeadingDigit;
  KString mNameSpacePrefix;
  KString mSourceSeparator;
  KString mTargetSeparator;
  KFbxFileNames* mNames = nullptr;
};

}  // namespace zevude_2006_11_1

#endif
