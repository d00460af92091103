// The markup-control window's state: markups (one active), their layers and
// entities, the current attributes and properties, selection and undo.
#pragma once

#include <notelib.h>
#include <viewcore/pangeom.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace notelib {

// One entity: its record (owning its blocks) and its members (attached notes
// and links, or the entities of a group).
struct Entity {
  MRK_CtlEntity rec{};
  std::vector<std::unique_ptr<Entity>> members;
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  ~Entity();
  std::unique_ptr<Entity> Clone() const;
};

// A markup's own user data: one payload per (version tag, set name).
using UserDataMap = std::map<std::pair<std::string, std::string>, std::vector<unsigned char>>;

struct Snapshot {
  std::vector<std::unique_ptr<Entity>> entities;
  std::vector<MRK_CtlLayer> layers;
};

struct Markup {
  std::vector<std::unique_ptr<Entity>> entities;  // top level, in drawing order
  std::vector<MRK_CtlLayer> layers;
  UserDataMap userData;
  std::string information;
  int visible = 1;
  int locked = 0;
  int modified = 0;
  std::vector<Snapshot> undo, redo;
};

// What a markup file holds, read whole before anything changes.
struct MarkupContent {
  std::vector<std::unique_ptr<Entity>> entities;
  std::vector<MRK_CtlLayer> layers;
  UserDataMap userData;
  std::string information;
  bool hasExtents = false;
  tagPAN_Rect extents{};  // the drawing extents the markup was saved over
  // Plug-in entities whose points their plug-in already adjusted while reading.
  std::set<const Entity*> adjusted;
};

// The window a markup file is read into, and whether its points are mapped
// from the extents the file was saved over onto the window's current extents.
struct LoadTarget {
  HWND window = nullptr;
  bool rescale = false;
  tagPAN_Rect extents{};
};

// Maps a point from one rectangle onto another.
void RescalePoint(tagPAN_Point& p, const tagPAN_Rect& from, const tagPAN_Rect& to);
// What MrkAdjustPoints does: while a file is read into the window with
// rescaling, its points are mapped as the built-in entities' are.
void AdjustLoadedPoints(HWND window, tagPAN_Point* points, int count);

// Markup files: 0 and a message on failure.
bool WriteMarkupFile(const std::string& path, const Markup& markup, const tagPAN_Rect* extents, std::string& error);
bool ReadMarkupFile(const std::string& path, MarkupContent& content, std::string& error,
                    const LoadTarget* target = nullptr);
bool IsMarkupFile(const std::string& path);
// The version this build writes and the newest it reads. Version 1 files
// number their kinds the old way and are renumbered as they are read.
constexpr uint32_t kFileVersion = 2;
// The kind a version 1 file stores, as this build numbers it; fill type 2
// makes the old highlight kind a box with a transparent fill.
int KindOfVersion1(int kind, int32_t& fillType);
// Fill type of a transparent fill.
constexpr int32_t kFillTransparent = 2;
// The message of the last failed load or save of this thread.
const std::string& LastFileError();
void SetLastFileError(const std::string& text);

// How markups lie over the drawing when they are drawn: the markups' own
// turn (counter-clockwise degrees) and mirror on top of the drawing, about
// the drawing's centre; the drawing's turn (clockwise degrees, as the engine
// turns it) and mirror; the 3D view transform of 3D markups. Mirror states:
// 1 mirrors left and right (about the axis the engine flips with state 1), 2
// top and bottom, 3 both.
struct Orientation {
  double ownAngle = 0;
  int ownMirror = 0;
  double drawingAngle = 0;
  int drawingMirror = 0;
  bool hasCentre = false;
  tagPAN_Point centre{};
  bool hasModel = false;
  CPanTransform model;
  // The drawing is a raster: its y counts pixel rows down from the top.
  bool rowsDown = false;
};

// An edit of a text or a note in progress: its entity and the text typed so far.
struct TextEdit {
  int32_t id = 0;
  int markup = -1;
  std::string text;
  size_t caret = 0;
};

class Control {
 public:
  Control(HWND window, HWND parent);
  ~Control();
  LRESULT Request(UINT message, WPARAM w, LPARAM l);
  LRESULT Handle(UINT message, WPARAM w, LPARAM l);  // window messages other than requests
  static Control* Of(HWND window);

  // Drawing (draw.cpp).
  void Paint(HDC dc, const tagPAN_Rect& drawing, const RECT& device, bool printing);
  bool EntityBox(const Entity& e, tagPAN_Rect& box) const;
  bool HitEntity(Entity& e, const tagPAN_Rect& box) const;

  Markup* Active() { return active_ >= 0 && active_ < (int)markups_.size() ? markups_[active_].get() : nullptr; }
  Entity* Find(int32_t id, int* markupIndex = nullptr, Entity** parent = nullptr);

  HWND window_;
  HWND parent_;
  std::vector<std::unique_ptr<Markup>> markups_;
  int active_ = -1;
  int page_ = 0;
  int mode_ = MRK_MODE_IDLE;
  int toolKind_ = 0;
  int32_t nextId_ = 1;
  std::set<int32_t> selection_;
  // Current drawing attributes.
  MRK_CtlFont font_{};
  int32_t fillType_ = 0, color_ = 0x0000FF, fillColor_ = -1, layer_ = 0, lineStyle_ = 0;
  double lineWidth_ = -1.0;
  int32_t arrowEnd_ = 0, arrowStart_ = 0, attachMode_ = 0, textBox_ = 1, leaderAlign_ = 0;
  MRK_CtlCloudStyle cloud_{};
  // Properties of the control.
  MRK_CtlDrawingFrame frame_{};
  double calibration_[3] = {1, 1, 1};
  double arrowSize_ = 10;
  std::string profile_;
  std::map<int, LPARAM> values_;  // plain int-valued properties
  // View.
  tagPAN_Rect extents_{};
  bool hasExtents_ = false;
  tagPAN_Rect viewRect_{};
  bool hasViewRect_ = false;
  COLORREF background_ = 0xFFFFFF;
  double rotation_[2] = {0, 0};
  int mirror_[2] = {0, 0};
  unsigned char transform_[136] = {};
  // Interactive creation and editing.
  std::unique_ptr<Entity> creating_;
  bool dragging_ = false;
  tagPAN_Point dragFrom_{};
  std::vector<tagPAN_Point> measured_;
  // Note printing.
  std::vector<int32_t> notePrint_;
  int notesPerPage_ = 1;
  bool inNotePrint_ = false;

  // The orientation markups are drawn in, from the requests of both frames.
  Orientation Orient() const;
  // Lengths measured in the drawing, in the drawing frame's units and calibrated.
  double MeasureLength(const tagPAN_Point* points, int count) const;
  double MeasureArea(const tagPAN_Point* points, int count) const;

  // Text editing (the control's own editor of texts and notes).
  TextEdit edit_;
  bool editing_ = false;
  int BeginEdit(int32_t id);
  void EndEdit(bool keep);
  bool EditKey(UINT message, WPARAM key);

  // Coordinates between drawing and client pixels.
  tagPAN_Rect VisibleRect() const;
  void ToClient(tagPAN_Point& p) const;
  void ToDrawing(tagPAN_Point& p) const;

 private:
  Markup* MakeMarkup();
  void Notify(UINT code, WPARAM w, LPARAM l);
  // A notification whose answer counts: 0 without a parent.
  LRESULT Ask(UINT code, WPARAM w, LPARAM l);
  // The user's name for the author of new entities, asked of the parent.
  std::string UserName();
  // The markup's file name, asked of the parent (empty when it has none).
  std::string MarkupName(int index);
  // Where a click at client pixels lies in markup coordinates: over a 3D
  // model asked of the parent (snapped while creating, when an attach mode is set).
  tagPAN_Point PointAt(int x, int y, bool snap);
  // The entity of the active markup under a point, or 0; link is set when it
  // is a link or carries one.
  int32_t EntityAt(const tagPAN_Point& at, bool& link);
  int32_t hover_ = 0;
  int hoverLink_ = 0;
  HCURSOR hoverCursor_ = nullptr;
  void PushUndo(Markup& m);
  void Changed(Markup& m);
  void NotifyChanges(const std::vector<int32_t>& inserted, const std::vector<int32_t>& deleted,
                     const std::vector<int32_t>& recreated = {});
  int32_t AddRecord(MRK_CtlEntity* rec, bool notify);
  void AssignIds(Entity& e);
  void FillRecord(const Entity& e, int markup, MRK_CtlEntity& out);
  int Query(WPARAM scope, MRK_CtlQuery* q);
  int Enumerate(WPARAM scope, MRK_CtlEnum* e);
  int GetAttribute(WPARAM item, LPARAM l);
  int SetAttribute(WPARAM item, LPARAM l);
  int GetProperty(WPARAM prop, LPARAM l);
  int SetProperty(WPARAM prop, LPARAM l);
  int Load(WPARAM rescale, const char* path);
  int Save(const char* path);
  int Undo(Markup& m, bool redo);
  int HitTest(const tagPAN_Rect* box);
  int Merge(const MRK_CtlMerge* merge);
  int Group(int n, const int32_t* ids);
  int Ungroup(int n, const int32_t* ids);
  int UserDataOf(MRK_CtlEntity* rec);
  int BeginNotePrint(MRK_CtlNotePrint* print);
  int PrintNotePage(const MRK_CtlNotePage* page);
  // The notes printed as a job on the device context of the print dialog
  // the request points at: the pages printed, 0 when nothing could be.
  int PrintNotes(MRK_CtlNotePrint* print);
  void Mouse(UINT message, int x, int y);
  void Translate(Entity& e, const tagPAN_Point& delta);
  void TakeFromMarkup(Markup& m, int32_t id);
  void FinishCreation();
  // A plug-in entity the plug-in reports complete: the parent fills its
  // measured values (6146), then it is added, or dropped on -1.
  void CompletePlugInCreation();
  // Starts a plug-in entity of the tool kind; false without the plug-in.
  bool BeginPlugInCreation();
};

}  // namespace notelib
