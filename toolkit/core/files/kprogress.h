#ifndef ZEVUDE_CORE_KPROGRESS_H
#define ZEVUDE_CORE_KPROGRESS_H

#include "core/files/kcallbacklist.h"
#include "core/base/kinterfaces.h"
#include "core/base/kstring.h"

namespace zevude_2006_11_1 {

// The toolkit's progress object: keeps a main text, a detail text, a
// percentage and a cancel request; every other notification does nothing.
// Its IKObject part (ids 0 and 3) is its IRegister part; id 12 gives its
// IProgress part.
class KProgress : public IRegister, public IProgress {
 public:
  // A new progress object as its IProgress part; null when memory runs out.
  // The caller owns it and ends it with Destroy.
  static IProgress* Create();

  // Ids 0 and 3: the object (its IRegister part); id 12: its IProgress part;
  // null otherwise.
  void* GetInterface(uint32_t pId);
  // GetInterface, from either interface part.
  void* QueryInterface(uint32_t pId) override;
  // Destroys the object; when it is the global one, GetGlobalProgress makes a
  // new one next time.
  void Destroy(int pLocal = 0) override;
  // Nobody receives progress events: both answer true and change nothing.
  bool RegisterCallback(int pEventId, ICallback* pReceiver, KCallbackFunction pFunction,
                        int pValue) override;
  bool UnregisterCallback(int pEventId, ICallback* pReceiver,
                          KCallbackFunction pFunction) override;

  bool Attach(void* pOwner, void* pContext, int pFlags) override;
  bool SetMode(int pMode) override;
  bool SetMinimum(int pMinimum) override;
  bool SetMaximum(int pMaximum) override;
  const char* GetMainText() override;
  const char* GetDetailText() override;
  int GetPercent() override;
  void Update() override;
  void SetVisible(bool pVisible) override;
  const char* GetTitle() override;
  void SetTitle(const char* pTitle) override;
  void SetDelay(int pMilliseconds) override;
  void Reset() override;
  bool TakeCancelRequest() override;
  bool IsCancelSeen() override;
  void RequestCancel() override;
  void StartOperation() override;
  void FinishOperation() override;
  void SetText(const char* pText) override;
  void AdvanceStep() override;
  void SetText(const KString& pText) override;
  void ClearText() override;
  void SetStepCount(int pCount) override;
  void SetStepRange(int pFirst, int pLast) override;
  void EndOperation() override;

 private:
  friend IProgress* GetGlobalProgress();
  KProgress();
  ~KProgress() override;

  KString mMainText;
  KString mDetailText;
  int mPercent;
  bool mCancelRequested;
  bool mCancelSeen;
  // Lists for progress, text and cancel events; nothing registers with them.
  KCallbackList mCallbacks[3];
};

// The process-wide progress object as its IProgress part, created on the
// first call (and again after it was destroyed); null when memory runs out.
// While a host's object is installed (SetGlobalProgress), that object. The
// readers and writers do not report to the process's own object: each
// reports to its manager's (KZevUdeManager::GetProgress).
IProgress* GetGlobalProgress();

// Installs pProgress, a host application's own progress object (owned by the
// host), as the one GetGlobalProgress returns and, for every manager without
// a progress object of its own installed, the one KZevUdeManager::GetProgress
// returns, so the host sees the progress calls of the readers and writers of
// every manager, on whatever thread they run; null goes back to the
// toolkit's objects. The toolkit never destroys an installed object: the
// host installs null before it destroys its own.
void SetGlobalProgress(IProgress* pProgress);

// The object SetGlobalProgress installed; null when none.
IProgress* GetHostProgress();

}  // namespace zevude_2006_11_1

#endif
