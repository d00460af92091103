// The document context: one open document of the Java server, with its engine
// window (created and destroyed by the rendering thread), the state that
// outlives one native call and the slot of the current long-running task.
#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <boost/any.hpp>

#include <boost/shared_ptr.hpp>
#include <boost/thread/mutex.hpp>
#include <jni.h>
#include <windows.h>

#include "ctlbase/panrecords.h"
#include "quor/FairLock.h"
#include "quor/Task.h"
#include "viewcore/mbstring.h"

namespace quor {
class CDOLVControl;
class CTreeModifier;
}
namespace zeph {
class CPan2DCharCache;
class GlyphCacheState;
}
class CResourceTrackerImpl;
class CPanAttribCustomAttributes;
class IVec3DCollisionDetectionRequest;
struct PAN_CtlEntityHeader;
struct tagPAN_CtlMinDistance;
struct PAN_CtlImportFile;
class CPanTreeInfo;
class CDesignErrorRepository;
class CPanComparisonManager;
struct tagPAN_CtlEntityID {
  int32_t nID;
  int32_t nSecond;
};
class CPanStorage;
class CEntityAccess;
class IPanJetMeshServer;
// One request of a model-data call: the blocks wanted (low byte: 0x1 mesh,
// 0x2 topology, 0x4 mass properties, 0x8 PMI), the entity, the level of
// detail (-1: by budget), a second detail value and the budget (triangles).
struct _modelDataRequest {
  uint32_t nType;
  uint32_t nEntity;
  int32_t nLevel;
  int32_t nSecond;
  int32_t nBudget;
};
class CCvtOptions;
class CCvtOptions3D;
class CCvtCancel;
class DOLVContext;
namespace quor {
struct RenderOptions;
struct FileInfoEx;
}

// A counted use of a document's current task (see ITask::AddUse); empty when
// no task was current.
class CTaskUse {
 public:
  CTaskUse() = default;
  explicit CTaskUse(ITask* task) : m_pTask(task) {}
  CTaskUse(CTaskUse&& other) noexcept : m_pTask(other.m_pTask) { other.m_pTask = nullptr; }
  CTaskUse(const CTaskUse&) = delete;
  CTaskUse& operator=(const CTaskUse&) = delete;
  ~CTaskUse() {
    if (m_pTask) m_pTask->ReleaseUse();
  }
  ITask* get() const { return m_pTask; }

 private:
  ITask* m_pTask = nullptr;
};

class DOLVContext : public ITaskContainer {
 public:
  explicit DOLVContext(HWND hWnd);
  ~DOLVContext() override;
  DOLVContext(const DOLVContext&) = delete;
  DOLVContext& operator=(const DOLVContext&) = delete;

  // ---- Tasks (each takes the task lock for its whole duration)
  void SetCurrentTask(ITask* task) override;
  ITask* GetCurrentTask() override;
  int GetResourceResolvingTimeout() override;
  // The current task with a use held, so that it stays while it is used.
  CTaskUse UseCurrentTask();
  void CancelCurrentTask();
  // ---- Busy and destroyed. While an open runs (it reads the file and waits
  // for its resources on its own thread) the calls that need the document
  // are refused with the busy reason, kBusy. A context taken out of the
  // registry is marked destroyed: its current task is cancelled, so that
  // the waits of its calls end at once.
  static constexpr char kBusy[] = "another long operation runs on this document";
  bool IsOpening() const { return m_nOpening.load() > 0; }
  // Throws ZEPHException "DOLVContext::<operation> : " and kBusy while an
  // open runs.
  void RefuseWhileOpening(const char* operation) const;
  void MarkDestroyed();
  bool IsDestroyed() const { return m_bDestroyed.load(); }
  jobject GetPartialResults(JNIEnv* env);
  void AddResolvedResources(JNIEnv* env, jobjectArray resources);

  // ---- The 3D state (model tree, tree modifier, glyph caches, compare
  // manager) is used by one native at a time: each 3D native holds this
  // guard while it runs, and each render while it reads the context's state
  // and asks the engine (not while its pixels are made and encoded); the
  // threads waiting for it get it in the order they came. The thread that
  // holds it may take it again; polls, cancels and resource answers of tasks
  // never take it.
  using C3DLock = std::unique_lock<quor::CFairRecursiveMutex>;
  C3DLock Lock3D() { return C3DLock(m_3DLock); }
  // The guard when no other thread holds it; otherwise one that owns nothing.
  C3DLock TryLock3D() { return C3DLock(m_3DLock, std::try_to_lock); }

  // ---- Accessors
  quor::CDOLVControl* GetControl() const;
  HWND GetWnd() const { return m_hWnd; }
  int Get3dPage() const { return m_n3dPage; }
  void Set3dPage(int page) { m_n3dPage = page; }
  bool IsPasswordProtected() const { return m_bPasswordProtected; }
  void SetPasswordProtected(bool on) { m_bPasswordProtected = on; }
  void SetTestIdenticalParts(bool on) { m_bTestIdenticalParts = on; }
  bool GetTestIdenticalParts();
  std::vector<BYTE>* GetCMFStreamingState();
  void ClearCMFStreamingState();
  // The glyphs already sent with the current 3D page's blocks, and those of
  // the current page's metafile bands; each made empty on first request.
  zeph::GlyphCacheState* GetGlyphCacheState();
  void ClearGlyphCacheState();
  zeph::CPan2DCharCache* GetCharacterGlyphCacheState();
  void ClearCMFCharacterGlyphCacheState();
  CResourceTrackerImpl* GetResourseHandler();
  void DeleteResourseHandler();
  bool IsResourceResolvingEnabled();
  void SetResourceResolvingEnabled(bool on);
  void Delete3dData();
  // The tree modifier (made empty with create when there is none) and its end.
  quor::CTreeModifier* GetTreeModifier(bool create);
  void DeleteTreeModifier();
  // The 3D compare state; with create and none, a new one (mode 0).
  CPanComparisonManager* GetComparisonManager(bool create);
  void DeleteComparisonManager();
  // The model-tree field; with create and none, a new empty tree first.
  CPanTreeInfo* GetTree(bool create);
  // The design-rule errors of the last check, over an ECAD entity access of
  // the window that goes with them. With recreate: always a new, empty one
  // in place of the old; otherwise the current one or null. Whoever runs a
  // check or reads its errors holds the reference, so that a release by
  // another thread meanwhile does not take them away under it.
  boost::shared_ptr<CDesignErrorRepository> GetDesignErrorRepository(bool recreate);
  void ReleaseDesignErrorRepository();

  // ---- 3D model data (ModelData3D.cpp; MODELDATA.md gives the streams)
  // The model tree of the current 3D page, built on first use: the engine's
  // tree, each body with its local and world placements times its body
  // transform and the identity in its three node-information slots. A
  // document without a model gives an empty tree.
  CPanTreeInfo* Get3DTree();
  // Drops the model tree and the tree modifier and builds the tree anew.
  void Regen3DTree();
  // The group of the body node with the identifier; all ones when there is
  // no tree or no such body.
  uint32_t GetGroupID(uint32_t entity);
  // The engine's mesh server of a part or body (empty when none).
  boost::shared_ptr<IPanJetMeshServer> GetMeshServer(uint32_t entity);
  // The tree stream of a page (the 3D data dropped first): mark, entity
  // definitions, the engine's tree data of the entity (0: the whole model),
  // page attributes, extra entity attributes.
  void fileGet3DTreeStream(unsigned page, uint32_t entity, CPanStorage& storage);
  // The sheet and mesh logic bytes of the page's mass properties.
  void SavePageAttributes(CPanStorage& storage);
  // The attribute lists of the tree's entities that have a missing-xref
  // attribute: a count, then per entity its identifier and its list.
  void SaveExtraEntityAttributes(CPanStorage& storage);
  // The attributes of an entity by its type's definition, in order: values
  // of the plain value types as they are, others as text.
  void fileGet3DEntityAttributeData(std::vector<std::pair<std::string, boost::any>>& result, uint32_t entity,
                                    CEntityAccess& access);
  // The model-data stream of the requests on a page, in request order until
  // more than 262,144 bytes are written; the engine's cached data of the
  // entities reached (the one at which the budget stopped too) is released.
  // The number of requests served completely.
  int fileGet3DModelData(unsigned page, const _modelDataRequest* requests, int count, bool flag, bool secondFlag,
                         uint8_t byte, CPanStorage& storage);

  // ---- Clones
  DOLVContext* CloneControl();

  // ---- Page, block, strings and highlights
  void fileSetPage(unsigned page);
  unsigned fileGetPage();
  long fileGetNumDisplayLists();
  void fileSetBlock(unsigned block);
  void fileGetStrings(std::vector<MBString>& strings);
  void fileAddEntityHighlight(const std::vector<PAN_CtlShowEntity>& entities);
  void fileRemoveEntityHighlight(const std::vector<PAN_CtlShowEntity>& entities);

  // ---- Opening a document (the path, a metafile path, the mode, a
  // password, whether to show the page the document asks for)
  void fileOpen(const std::u16string& path, const std::u16string& metafile, int mode, const MBString& password,
                bool goToPage);
  // Shows the streaming metafile in place of the document it was made of,
  // when it passes the checks of the level for that document.
  bool fileSetMetafile(const std::u16string& metafile, const std::u16string& document, int level);

  // ---- Rendering and files (the converters write into the storage; a
  // failed render throws ZEPHException). With lock (the caller's hold of
  // the 3D guard), a bitmap render lets the guard go once the engine has
  // drawn: making the pixels and encoding them run beside other threads'
  // use of the document.
  void fileRender(quor::RenderOptions& options, CPanStorage& storage, C3DLock* lock = nullptr);
  // The extended file information; with drawFirst the page is drawn first
  // and the answers that need a drawn page are asked for.
  void fileGetInfo(bool drawFirst, quor::FileInfoEx& info);
  void fileExtractTo(PAN_ARCHIVE_EXTRACT_INFO info);
  // The engine drops its cached data of the entities a PAN_CtlReleaseData
  // names (ctlbase/panpartdata.h).
  void fileCleanupData(void* release);

  // ---- 3D queries of the current model (Query3D.cpp)
  // The 16 values of the window's view transform, row by row.
  void fileGet3DModelViewTransform(std::vector<double>& values);
  // The entity's user-defined attributes; left as they are when it has none.
  void fileGet3DCustomAttributes(CPanAttribCustomAttributes& attributes, uint32_t entity);
  void fileShow3DEntity(const tagPAN_CtlShow3DEntity& request);
  // Identical-part detection below the entity (0: the whole model).
  void fileDetectIdenticalParts(const tagPAN_CtlEntityID& entity);
  // The nearest pair between two sets of entities (identifier, sub-entity,
  // type): the headers of the nearest entities, their points and the
  // distance (-1 when none was measured) go into result.
  void fileGet3DMinimumDistance(const std::vector<PAN_CtlEntityHeader>& first,
                                const std::vector<PAN_CtlEntityHeader>& second, uint32_t options,
                                tagPAN_CtlMinDistance& result);
  // Runs the engine's collision search; the request hears of each pair.
  void fileGetVec3DCollision(IVec3DCollisionDetectionRequest* request);
  // Imports the model into the open one: the imported model's identifier,
  // or -1 when the engine refused it.
  int fileImport3DModel(PAN_CtlImportFile& record);

  // ---- Conversions into new temporary files (output: the file's name; a
  // failed conversion leaves no file); the streaming metafile into a
  // compound file inside the metafile folder (false when a valid one is
  // there already)
  bool Convert(CCvtOptions& options, MBString& output, CCvtCancel& cancel);
  bool Convert3D(CCvtOptions3D& options, MBString& output, CCvtCancel& cancel);
  bool ConvertMarkup(const MBString& name, const MBString& input, MBString& output, int target);
  bool fileCreateMetafile(const std::u16string& path);

  // ---- Text search: the caret moves to the occurrence found; boxes gets
  // four corners (lower left, lower right, upper right, upper left) per line
  // of it. A wrapped search that reaches the end goes on from the start.
  struct SearchOptions {
    uint8_t bDownward, bWrapped, bMatchCase, bWholeWord;
  };
  bool fileSearch(const std::u16string& text, SearchOptions options, PAN_CtlCaretPos& caret,
                  std::vector<std::array<tagPAN_Point, 4>>& boxes);

  // ---- Entity definitions and drawing information
  // The entity types of the document with their attribute schemas: the
  // count (32-bit), then per type its name, class byte, attribute count and
  // per attribute its name, number (16-bit), index byte, flags (16-bit),
  // display name and, with flag 0x20, its suffix.
  void SaveEntityDefinitions(CPanStorage& storage);
  // Runs a drawing-information command of the plug-in that serves it (a
  // library in the server library's folder) over the file; output is a new
  // file in the private temporary folder, the caller's to read and remove.
  // False for another command, a missing library or function.
  bool fileGetDrawingInfo(const MBString& command, const tagPAN_Rect& range, const MBString& file, MBString& output);

 private:
  void RestoreDefaults();
  void create3DTree();
  void GetExtraEntityAttributes(std::vector<std::pair<uint32_t, std::vector<std::pair<std::string, boost::any>>>>& result,
                                const CPanTreeInfo* node, CEntityAccess& access, const std::string& attribute);
  // The blocks of one request (MODELDATA.md); each gives the bytes written.
  long Get3DJetMeshArray(uint32_t entity, int32_t level, int32_t second, int32_t budget, bool flag, bool secondFlag,
                         uint8_t byte, CPanStorage& storage);
  long Get3DTopologicalMassPropertiesData(uint32_t entity, int kind, CPanStorage& storage);
  long Get3DPMIData(uint32_t entity, CPanStorage& storage);
  // Takes the nodes that design imports added out of the window's model
  // (the imports below a node that is not imported); group: whether each
  // group identifier seen is imported.
  void RemoveImports(const CPanTreeInfo* node, std::map<uint32_t, bool>& group, bool hide);
  void setBaseFontFromProfile();
  void Highlight(const std::vector<PAN_CtlShowEntity>& entities, uint32_t clear, uint32_t set);
  // A found text's contour where the document kind places it: one box from
  // the caret in text documents, the cell's rectangle in cell documents.
  // False when a cell document has no columns (no cell was found).
  bool AdjustFoundContours(const std::u16string& text, const PAN_CtlCaretPos& caret,
                           std::vector<std::array<tagPAN_Point, 4>>& boxes);

  HWND m_hWnd;
  int m_n3dPage = 0;
  bool m_bTestIdenticalParts = true;
  bool m_bPasswordProtected = false;
  ITask* m_pCurrentTask = nullptr;
  boost::mutex m_TaskLock;
  boost::shared_ptr<std::vector<BYTE>> m_pCMFStreamingState;
  boost::shared_ptr<zeph::CPan2DCharCache> m_pCharacterGlyphCache;
  boost::shared_ptr<zeph::GlyphCacheState> m_pGlyphCacheState;
  CResourceTrackerImpl* m_pResourceTracker = nullptr;
  boost::shared_ptr<CPanTreeInfo> m_pTree;
  boost::shared_ptr<quor::CTreeModifier> m_pTreeModifier;
  boost::shared_ptr<CPanComparisonManager> m_pComparisonManager;
  boost::shared_ptr<CDesignErrorRepository> m_pDesignErrorRepository;
  boost::mutex m_RepositoryLock;
  quor::CFairRecursiveMutex m_3DLock;
  int m_nResourceResolvingTimeout = -1;
  std::atomic<int> m_nOpening{0};
  std::atomic<bool> m_bDestroyed{false};
};

// A new context with a new engine window whose profile is set; null when the
// rendering thread gives no window.
DOLVContext* createControl(const MBString& profile);
// The common step: a clone of source's window, or a new window without one.
DOLVContext* CreateDOLVContext(quor::CDOLVControl* source);
// A new context that shows the file at once; null on failure.
DOLVContext* OpenTemporaryContext(const MBString& path);
// An entity as the engine's 3D requests take it: the identifier and the
// second word in the place of the engine's handle (null for none).
boost::any EntityReference(uint32_t id, uint32_t second = 0);
// Whether the file is a streaming metafile of this system that passes the
// checks of the level (METAFILE_VALID_*; 0: the mark alone) for the document.
bool IsValidMetafileStorage(const std::u16string& path, const std::u16string& document, int level);
// A new temporary file name.
MBString MakeTempFileName();
// Removes the file, if there is one; failures are ignored.
void RemoveTempFile(const MBString& path);

// A temporary file removed when the object goes.
class CTempFile {
 public:
  explicit CTempFile(const MBString& path) : m_path(path) {}
  ~CTempFile() { RemoveTempFile(m_path); }
  CTempFile(const CTempFile&) = delete;
  CTempFile& operator=(const CTempFile&) = delete;
  const MBString& Path() const { return m_path; }
  // Keeps the file: the caller takes it over.
  void Release() { m_path.clear(); }
  // Writes the bytes as the file's whole content; false when they cannot all
  // be written.
  bool Write(const std::vector<uint8_t>& bytes) const;

 private:
  MBString m_path;
};
// A memory Windows metafile of the document given as bytes (its first page);
// true with an empty output for no bytes.
bool ConvertBytesToWMF(const std::vector<uint8_t>& bytes, CPanStorage& output);
