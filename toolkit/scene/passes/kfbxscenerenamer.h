#ifndef ZEVUDE_SCENE_KFBXSCENERENAMER_H
#define ZEVUDE_SCENE_KFBXSCENERENAMER_H

#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

class KFbxFileNames;
class KFbxRenamingStrategy;
class KFbxScene;

// Renames the objects of a scene for a file target or back after reading:
// nodes, node attributes, poses, global settings, materials, textures,
// videos, deformers, sub-deformers and constraints, each class on its own.
// Built on the stack with the scene it renames (not owned). Given a table of
// file names, it reads and gives the objects' names through that table and
// leaves the scene untouched (a write's renaming); without one it renames
// the objects themselves.
//
// Modes (RenameFor):
//  1, 3  unique names (case clashes marked, then exact clashes numbered),
//        name-space clashes resolved
//  2, 6  unique names
//  4     unique names ignoring case-only clashes, characters kept,
//        name-space clashes resolved
//  7     restore, marks of name-space clashes stripped
//  10    "." in names becomes ":", case-only clashes ignored, marks stripped
//  11    restore with "." as the written separator, name-space clashes
//        resolved
//  12    unique names ignoring case-only clashes, characters kept
//  13    restore without cleaning characters, marks stripped
//  16    unique names ignoring case-only clashes
//  17    ":" becomes "_", a leading digit gets "_" in front, case-only
//        clashes ignored, marks stripped
// Every other mode does nothing.
class KFbxSceneRenamer {
 public:
  // pNames (not owned, may be null) must outlive the renamer.
  explicit KFbxSceneRenamer(KFbxScene* pScene, KFbxFileNames* pNames = nullptr);
  virtual ~KFbxSceneRenamer();

  KFbxSceneRenamer(const KFbxSceneRenamer&) = delete;
  KFbxSceneRenamer& operator=(const KFbxSceneRenamer&) = delete;

  // Renames the scene's objects for pMode (see above); nothing for a null
  // scene or a mode outside the list.
  void RenameFor(int pMode);
  // The same on pScene, for callers that hold no renamer.
  static void RenameFor(KFbxScene* pScene, int pMode);
  // The names pMode gives pScene's objects, into pNames (starting from the
  // names pNames already gives); the scene is not changed.
  static void NameFor(KFbxScene& pScene, int pMode, KFbxFileNames& pNames);

  // One renaming with a KFbxRenamingStrategy made for it: without
  // pRestore, two passes per class (case-only clashes marked, then exact
  // clashes numbered), with it one restoring pass; then, as asked, the
  // name-space clashes of the hierarchy resolved and their marks stripped.
  // pSpare is handed to the strategy, which ignores it.
  void ApplyRenaming(bool pRestore, bool pSpare, bool pSkipCaseClash, bool pCleanCharacters,
                     bool pPrefixLeadingDigit, KString pSourceSeparator,
                     KString pTargetSeparator, bool pResolveNameSpaceClashes,
                     bool pStripNameSpaceMarks);

 private:
  KFbxRenamingStrategy* mStrategy;
  KFbxScene* mScene;
  KFbxFileNames* mNames;
};

}  // namespace zevude_2006_11_1

#endif
