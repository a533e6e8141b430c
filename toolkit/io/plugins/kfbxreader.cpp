/*
 * Supplies the defaults a file reader starts from: version 0.0.0, no options, no companion files,
 * no camera resolution and a read that fails, so a concrete reader overrides what its format
 * offers. The duplicate name check is the one working routine here.
 */
#include "io/plugins/kfbxreader.h"

#include "core/base/kitemarray.h"
#include "core/base/ksortedmap.h"
#include "scene/nodes/kfbxnode.h"
#include "scene/passes/kfbxnodefinder.h"

namespace zevude_2006_11_1 {

namespace {

// Handed to mError with eErrorCount as its length, so the table and that count have to change
// together.
const char* const kReaderErrors[] = {
    "File is corrupted",
    "File version is not supported yet",
    "File version is not supported anymore",
    "File not opened",
    "File not created",
    "Wrong password",
    "Stream options not set",
    "Unidentified error",
};

}  // namespace

KFbxReader::KFbxReader(KZevUdeManager& pManager)
    : mManager(pManager), mError(kReaderErrors, eErrorCount) {}

KFbxReader::~KFbxReader() = default;

void KFbxReader::GetVersion(int& pMajor, int& pMinor, int& pRevision) {
  pMajor = 0;
  pMinor = 0;
  pRevision = 0;
}

KFbxStreamOptions* KFbxReader::GetReadOptionsFromFile(KFbx*, bool) { return nullptr; }

bool KFbxReader::ReadFromFile(KFbxScene&, KFbxStreamOptions*, KFbx*) { return false; }

KFbxCompanionFiles KFbxReader::GetCompanionFiles(const char*) const { return {}; }

bool KFbxReader::GetCurrentCameraResolution(KString&, KString&, double&, double&) {
  return false;
}

bool KFbxReader::CheckDuplicateNodeNames(KFbxNode* pRootNode, KString& pMessage) {
  KFbxNodeFinderDuplicateName lFinder(nullptr);
  lFinder.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_NODE_NAME, true);
  lFinder.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_MATERIAL_NAME, false);
  lFinder.SetCheckFlag(KFbxNodeFinderDuplicateName::eCHECK_TEXTURE_NAME, false);
  lFinder.Find(pRootNode);
  const KTypedArray<KFbxNode*>& lResults = lFinder.GetResults();
  // True means no clash, and pMessage is then left as it was.
  if (lResults.GetCount() == 0) return true;
  // Each clashing name once, at its first place among the results.
  KSortedStringMap lListed(16);
  lListed.SetCaseSensitive(true);
  for (int i = 0; i < lResults.GetCount(); ++i) {
    const char* lName = lResults.GetAt(i)->GetName();
    if (lListed.Find(lName) != 0) continue;
    // The value must not be 0, since Find's 0 is read as "not listed yet". Results named "a", "b",
    // "a" append "a" and "b" once each, while "Arm" and "arm" count as two names.
    lListed.Add(lName, 1);
    pMessage += "\n    ";
    pMessage += lName;
  }
  return false;
}

}  // namespace zevude_2006_11_1
