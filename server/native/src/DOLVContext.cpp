// The document context: creation and destruction, tasks, per-document state
// (3D data, glyph caches, resources, tree modifier) and page operations.
#include "quor/DOLVContext.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <boost/make_shared.hpp>
#include <boost/thread/lock_guard.hpp>

#include "DesignErrorRepository.h"
#include "EcadLogic.h"
#include "baseio.h"
#include "ctlbase/panmodel.h"
#include "fontsrv/glyphstate.h"
#include "quor/ComparisonManager.h"
#include "quor/ControlProfile.h"
#include "quor/DOLVControl.h"
#include "quor/QuorServerApp.h"
#include "quor/ResourceTracker.h"
#include "quor/TreeModifier.h"
#include "quor/ZEPHException.h"
#include "solidlib/pantreeinfo.h"
#include "textlib/charcache.h"

using quor::CDOLVControl;

// ---- Creation and destruction ------------------------------------------------

DOLVContext::DOLVContext(HWND hWnd) : m_hWnd(hWnd) {}

// The order matters. The repository and the 3D data go while the control still exists, since the
// repository's entity access was built on its window handle. The caches and the tracker do not
// need the window and follow after it.
DOLVContext::~DOLVContext() {
  ReleaseDesignErrorRepository();
  Delete3dData();
  if (m_hWnd) GetApplication()->DestroyDOLVControl(m_hWnd);
  ClearCMFStreamingState();
  ClearCMFCharacterGlyphCacheState();
  delete m_pResourceTracker;
  m_pResourceTracker = nullptr;
}

// Creates a control, or a clone of the given one, and wraps it in a context that owns it: the
// destructor destroys the control. The result is null on failure; otherwise the caller deletes it.
DOLVContext* CreateDOLVContext(CDOLVControl* source) {
  CQuorServerApp* app = GetApplication();
  HWND hWnd = source ? app->CreateClone(source->m_hWnd) : app->CreateDOLVControl();
  if (!hWnd) return nullptr;
  DOLVContext* context = new (std::nothrow) DOLVContext(hWnd);
  // No context exists to own the new control, so it is destroyed here.
  if (!context) app->DestroyDOLVControl(hWnd);
  return context;
}

DOLVContext* createControl(const MBString& profile) {
  DOLVContext* context = CreateDOLVContext(nullptr);
  if (context)
    if (CDOLVControl* control = context->GetControl()) control->SetProfileName(profile.c_str());
  return context;
}

namespace {

// A repository together with the entity access it refers to, which goes with it.
struct RepositoryWithAccess {
  // The access is declared before the repository and is therefore built first and destroyed last.
  // Swapping the members would hand the repository a pointer to an object not yet constructed.
  explicit RepositoryWithAccess(HWND hWnd) : access(hWnd), repository(&access) {}
  CEcadLogic access;
  CDesignErrorRepository repository;
};

}  // namespace

// Without recreate this returns the current repository, which may be null. With it, a new one is
// built before the lock is taken, so other threads wait just for the swap.
boost::shared_ptr<CDesignErrorRepository> DOLVContext::GetDesignErrorRepository(bool recreate) {
  boost::shared_ptr<CDesignErrorRepository> fresh;
  if (recreate) {
    auto both = boost::make_shared<RepositoryWithAccess>(m_hWnd);
    // This pointer shares ownership of the whole pair but points at the repository. A caller that
    // keeps it therefore keeps the entity access alive too.
    fresh = boost::shared_ptr<CDesignErrorRepository>(both, &both->repository);
  }
  boost::lock_guard<boost::mutex> lock(m_RepositoryLock);
  // After the swap, fresh holds the previous repository. It was declared before the lock, so it is
  // destroyed after the mutex has been released.
  if (recreate) m_pDesignErrorRepository.swap(fresh);
  return m_pDesignErrorRepository;
}

void DOLVContext::ReleaseDesignErrorRepository() {
  // Declared ahead of the lock for the same reason: the old repository is let go outside the
  // mutex. Callers still holding a pointer keep it alive.
  boost::shared_ptr<CDesignErrorRepository> old;
  boost::lock_guard<boost::mutex> lock(m_RepositoryLock);
  m_pDesignErrorRepository.swap(old);
}

// If the handle has no control object, GetControl gives null and the result is a new, empty
// control instead of a clone.
DOLVContext* DOLVContext::CloneControl() { return CreateDOLVContext(GetControl()); }

// Opens a file in a control of its own. The caller owns the context and ends its use by deleting
// it.
DOLVContext* OpenTemporaryContext(const MBString& path) {
  DOLVContext* context = CreateDOLVContext(nullptr);
  if (!context) return nullptr;
  CDOLVControl* control = context->GetControl();
  if (!control) {
    delete context;
    return nullptr;
  }
  control->SetFile(path.c_str(), 0xFFFF);
  DWORD mode = 0;
  // The mode word is read first so that bit 0x4 is added without losing the others.
  control->SendMessageA(PAN_CTLM_GETMODE, 0, reinterpret_cast<LPARAM>(&mode));
  control->SendMessageA(PAN_CTLM_SETMODE, 0, LPARAM(mode | 0x4));
  return context;
}

MBString MakeTempFileName() {
  // The zeroed buffer yields an empty name if none is filled in, and both RemoveTempFile and
  // CTempFile::Write take an empty path as nothing to do.
  char buffer[MAX_PATH] = {};
  PanMakeTmpName(buffer);
  return MBString(buffer);
}

void RemoveTempFile(const MBString& path) {
  std::error_code ignored;
  // With an error code the call reports a missing or locked file there instead of throwing, which
  // suits clean-up code.
  if (!path.empty()) std::filesystem::remove(path.c_str(), ignored);
}

bool CTempFile::Write(const std::vector<uint8_t>& bytes) const {
  if (m_path.empty()) return false;
  std::FILE* f = std::fopen(m_path.c_str(), "wb");
  if (!f) return false;
  const size_t wrote = std::fwrite(bytes.data(), 1, bytes.size(), f);
  // Buffered bytes may reach the disk only on closing, so a full disk can show up here first. The
  // file is closed before the count is judged, so a short write leaves no open handle.
  const bool closed = std::fclose(f) == 0;
  return wrote == bytes.size() && closed;
}

// ---- Tasks ---------------------------------------------------------------------

void DOLVContext::SetCurrentTask(ITask* task) {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  // Two long operations of one document would share one slot: the second
  // would take the first one's polls and cancels.
  if (task && m_pCurrentTask && m_pCurrentTask != task)
    throw ZEPHException(std::string("DOLVContext::SetCurrentTask : ") + kBusy);
  // A null task frees the slot, and setting the same task again is allowed.
  m_pCurrentTask = task;
}

void DOLVContext::RefuseWhileOpening(const char* operation) const {
  if (IsOpening()) throw ZEPHException(std::string("DOLVContext::") + operation + " : " + kBusy);
}

// Raises the flag and asks the running task to stop. It neither waits for the task nor frees
// anything.
void DOLVContext::MarkDestroyed() {
  m_bDestroyed = true;
  CancelCurrentTask();
}

// The lock covers the reading of the slot alone, and no use is counted on the task. Code that goes
// on working with the task takes it through UseCurrentTask.
ITask* DOLVContext::GetCurrentTask() {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  return m_pCurrentTask;
}

CTaskUse DOLVContext::UseCurrentTask() {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  if (!m_pCurrentTask) return CTaskUse();
  // The use is counted under the lock that also guards the slot, so the task cannot be replaced
  // between being read and being counted.
  m_pCurrentTask->AddUse();
  return CTaskUse(m_pCurrentTask);
}

void DOLVContext::CancelCurrentTask() {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  // Cancelling is a request: the task stays in its slot until SetCurrentTask changes it.
  if (m_pCurrentTask) m_pCurrentTask->SetCancelled(true);
}

jobject DOLVContext::GetPartialResults(JNIEnv* env) {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  // The task is called with m_TaskLock held. That mutex is not recursive, so a task must not call
  // back into the methods here that take it.
  return m_pCurrentTask ? m_pCurrentTask->GetPartialResults(env) : nullptr;
}

void DOLVContext::AddResolvedResources(JNIEnv* env, jobjectArray resources) {
  boost::lock_guard<boost::mutex> lock(m_TaskLock);
  if (!m_pCurrentTask || !resources) return;
  jsize n = env->GetArrayLength(resources);
  for (jsize i = 0; i < n; ++i) {
    jobject element = env->GetObjectArrayElement(resources, i);
    // A Java exception is pending at this point, and few JNI calls are allowed until it is
    // handled, so the loop ends and leaves it to the caller.
    if (env->ExceptionCheck()) return;
    m_pCurrentTask->AddInput(env, element);
    // Local references normally last until the native call returns. Dropping each one keeps a long
    // array from filling the reference table.
    if (element) env->DeleteLocalRef(element);
  }
}

// ---- Accessors -------------------------------------------------------------------

CDOLVControl* DOLVContext::GetControl() const { return CDOLVControl::FromHandle(m_hWnd); }

bool DOLVContext::GetTestIdenticalParts() {
  CDOLVControl* control = GetControl();
  std::string profile = control ? control->GetProfileName() : std::string();
  return m_bTestIdenticalParts &&
         PanGetPrivateProfileInt("Options", "EnableIdenticalPartDetection", 1, profile.c_str()) != 0;
}

int DOLVContext::GetResourceResolvingTimeout() {
  // The value -1 means not read yet. Once another value has been read it is kept, so later changes
  // to the profile have no effect on this context.
  if (m_nResourceResolvingTimeout == -1) {
    CDOLVControl* control = GetControl();
    std::string profile = control ? control->GetProfileName() : std::string();
    m_nResourceResolvingTimeout = quor::ReadResolvingSettings(profile).timeout;
  }
  return m_nResourceResolvingTimeout;
}

// Made on first use and still owned by the context: the pointer is good only until
// ClearCMFStreamingState, which fileSetPage calls on a page change.
std::vector<BYTE>* DOLVContext::GetCMFStreamingState() {
  if (!m_pCMFStreamingState) m_pCMFStreamingState.reset(new std::vector<BYTE>);
  return m_pCMFStreamingState.get();
}

void DOLVContext::ClearCMFStreamingState() { m_pCMFStreamingState.reset(); }

zeph::GlyphCacheState* DOLVContext::GetGlyphCacheState() {
  if (!m_pGlyphCacheState) m_pGlyphCacheState.reset(new zeph::GlyphCacheState);
  return m_pGlyphCacheState.get();
}

void DOLVContext::ClearGlyphCacheState() {
  // Delete3dData calls this while holding the same lock, so Lock3D must allow one thread to take
  // it repeatedly.
  const C3DLock lock = Lock3D();
  m_pGlyphCacheState.reset();
}

zeph::CPan2DCharCache* DOLVContext::GetCharacterGlyphCacheState() {
  if (!m_pCharacterGlyphCache) m_pCharacterGlyphCache.reset(new zeph::CPan2DCharCache);
  return m_pCharacterGlyphCache.get();
}

void DOLVContext::ClearCMFCharacterGlyphCacheState() {
  const C3DLock lock = Lock3D();
  m_pCharacterGlyphCache.reset();
}

// The tracker is created when first asked for. Even IsResourceResolvingEnabled creates it, since
// it asks through here.
CResourceTrackerImpl* DOLVContext::GetResourseHandler() {
  if (!m_pResourceTracker) m_pResourceTracker = new CResourceTrackerImpl(this, 0);
  return m_pResourceTracker;
}

void DOLVContext::DeleteResourseHandler() {
  delete m_pResourceTracker;
  m_pResourceTracker = nullptr;
}

bool DOLVContext::IsResourceResolvingEnabled() { return GetResourseHandler()->IsEnabled(); }

void DOLVContext::SetResourceResolvingEnabled(bool on) { GetResourseHandler()->SetEnabled(on); }

// Drops what was built for the current 3D page: the tree, its modifier and the glyph cache. The
// comparison manager is kept and has its own delete method.
void DOLVContext::Delete3dData() {
  const C3DLock lock = Lock3D();
  m_n3dPage = 0;
  m_pTree.reset();
  m_pTreeModifier.reset();
  ClearGlyphCacheState();
}

// With create false this is a plain lookup, and callers must expect null.
quor::CTreeModifier* DOLVContext::GetTreeModifier(bool create) {
  if (!m_pTreeModifier && create) m_pTreeModifier.reset(new quor::CTreeModifier);
  return m_pTreeModifier.get();
}

void DOLVContext::DeleteTreeModifier() {
  const C3DLock lock = Lock3D();
  m_pTreeModifier.reset();
}

CPanComparisonManager* DOLVContext::GetComparisonManager(bool create) {
  if (!m_pComparisonManager && create) m_pComparisonManager.reset(new CPanComparisonManager);
  return m_pComparisonManager.get();
}

void DOLVContext::DeleteComparisonManager() {
  const C3DLock lock = Lock3D();
  m_pComparisonManager.reset();
}

// ---- Page, block, strings, highlights ---------------------------------------------------

void DOLVContext::fileSetPage(unsigned page) {
  const C3DLock lock = Lock3D();
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileSetPage : Control is NULL ");
  // A page the document lacks is refused, not cut to 16 bits or ignored.
  const WORD pages = control->GetNumPages();
  // A count of 0 means that there is nothing to check against, so the page is passed on. Without
  // the check, page 65537 would be cut to 1 by the WORD conversion below.
  if (pages > 0 && (page < 1 || page > pages))
    throw ZEPHException("DOLVContext::fileSetPage : page " + std::to_string(int32_t(page)) +
                        " is not a page of the document (1 to " + std::to_string(pages) + ")");
  WORD before = control->GetPage();
  control->SetPage(WORD(page));
  // The page is read back because the engine may not have moved; what follows depends on where it
  // really is.
  WORD now = control->GetPage();
  // Going from 3D page 1 to drawing page 2 drops the data and sets the number to 0. In a document
  // without 3D the number stays 0 and nothing is dropped.
  if (int(now) != m_n3dPage) {
    PAN_CtlFileInfo info = control->GetFile();
    const bool model = (info.dwHints & PAN_HINT_3DMODEL) != 0;
    // The 3D data belong to their page: leaving it for a page the engine
    // does not mark as 3D (the drawing pages beside a model) drops them too.
    if (model || m_n3dPage != 0) {
      Delete3dData();
      // Assigned after Delete3dData, which resets the number to 0.
      m_n3dPage = model ? now : 0;
    }
  }
  // These caches belong to the page shown, so staying on the same page keeps them.
  if (now != before) {
    ClearCMFStreamingState();
    ClearCMFCharacterGlyphCacheState();
  }
}

unsigned DOLVContext::fileGetPage() {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileGetPage : Control is NULL ");
  return control->GetPage();
}

long DOLVContext::fileGetNumDisplayLists() {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileGetNumDisplayLists : Control is NULL ");
  // Starting at -1 tells a request that went unanswered from a document with no lists yet. Only 0
  // leads to the extra drawing below.
  int32_t word = -1;
  control->SendMessageA(PAN_CTLM_GETNUMDISPLAYLISTS, 0, reinterpret_cast<LPARAM>(&word));
  if (word != 0) return word;
  // Not drawn yet: draw once and ask again.
  control->Paint();
  word = -1;
  control->SendMessageA(PAN_CTLM_GETNUMDISPLAYLISTS, 0, reinterpret_cast<LPARAM>(&word));
  return word;
}

void DOLVContext::fileSetBlock(unsigned block) {
  CDOLVControl* control = GetControl();
  if (!control) throw ZEPHException("DOLVContext::fileSetBlock : Control is NULL ");
  control->SetBlock(WORD(block));
  control->Regen(0);
}

void DOLVContext::RestoreDefaults() {
  CDOLVControl* control = GetControl();
  if (!control) return;
  // Without a selected block there is nothing to undo, and the costly regeneration is saved.
  if (control->GetBlock() > 0) {
    control->SetBlock(0xFFFF);
    control->Regen(31);
  }
}

void DOLVContext::fileGetStrings(std::vector<MBString>& strings) {
  CDOLVControl* control = GetControl();
  int32_t count = 0;
  // The index -1 asks for the number of strings. Without a control the count stays 0, so the loop
  // that uses the control does not run.
  if (control) control->SendMessageA(PAN_CTLM_GETSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(&count));
  strings.clear();
  for (int32_t i = 0; i < count; ++i) {
    char buffer[MAX_PATH + 1] = {};
    control->SendMessageA(PAN_CTLM_GETSTRING, WPARAM(i), reinterpret_cast<LPARAM>(buffer));
    strings.emplace_back(buffer);
  }
}

// Each entity is copied, so the caller's flags stay as they were. Bits are cleared before others
// are set, and an empty list is passed on as a null entity.
void DOLVContext::Highlight(const std::vector<PAN_CtlShowEntity>& entities, uint32_t clear, uint32_t set) {
  CDOLVControl* control = GetControl();
  if (!control) return;
  if (entities.empty()) {
    control->ShowEntity(nullptr);
    return;
  }
  for (PAN_CtlShowEntity e : entities) {
    e.dwFlags = (e.dwFlags & ~clear) | set;
    control->ShowEntity(&e);
  }
}

void DOLVContext::fileAddEntityHighlight(const std::vector<PAN_CtlShowEntity>& entities) {
  // An entity with flags 0x5 is sent as 0x6: bit 0x1 goes, 0x2 comes and 0x4 stays.
  Highlight(entities, 0x1, 0x2);
}

void DOLVContext::fileRemoveEntityHighlight(const std::vector<PAN_CtlShowEntity>& entities) {
  // Undoes both 0x2 and 0x4, so flags of 0x6 are sent as 0x1.
  Highlight(entities, 0x2 | 0x4, 0x1);
}
