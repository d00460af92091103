// The entity lister's run: pick loop, hit request, reading of the hits and
// the report's way to its file or dialog.
#include "lister.h"

#include <afxctlmsg.h>
#include <baseio.h>
#include <ctlbase/panmsgs.h>
#include <dwgacc.h>

#include <cstring>
#include <new>
#include <vector>

#include "entlister.h"
#include "report.h"

namespace entlister {
namespace {

struct HitReference {
  uint32_t low = 0;
  uint32_t high = 0;
};

// Everything one listing needs; a new one for every call.
struct Lister : ReportDialogHooks {
  HWND engineWindow = nullptr;
  int drawing = 0;
  char drawingName[MAX_PATH] = {};
  int identCode = 0;
  BoxHitRequest request{};
  int outputFile = 0;
  HWND editWindow = nullptr;
  std::vector<HitReference> hitList;
  std::vector<ShowEntityEntry> highlights;  // valid while the engine shows them

  HWND View() const { return ::GetParent(engineWindow); }
  void Status(const char* text) const {
    if (HWND view = View()) ::SendMessageA(view, kSetStatusTextMessage, 0, reinterpret_cast<LPARAM>(text));
  }
  void Message(int id) const { ::MessageBoxA(engineWindow, ListerText(id), ListerText(256), MB_OK); }

  // Sends one piece of report text to the output file, else to the dialog's
  // edit control at its end, else nowhere.
  void ReportPrint(const std::string& text) {
    if (text.empty()) return;
    if (outputFile) {
      PanWriteFile(text.data(), static_cast<int>(text.size()), outputFile);
    } else if (editWindow) {
      const int end = ::GetWindowTextLengthA(editWindow);
      ::SendMessageA(editWindow, EM_SETSEL, end, end);
      ::SendMessageA(editWindow, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
      const int after = ::GetWindowTextLengthA(editWindow);
      ::SendMessageA(editWindow, EM_SETSEL, after, after);
    }
  }

  void Format(const CE_Entity& entity) {
    ReportContext context;
    context.identCode = CE_Identify(drawingName);
    context.blockName = [this](int index, std::string& name) {
      CE_TableEntry entry;
      std::memset(&entry, 0, sizeof entry);
      if (!CE_GetTableEntryByIndex(drawing, CE_TABLE_BLOCK, index, &entry)) return false;
      name.assign(entry.u.named.name, strnlen(entry.u.named.name, sizeof entry.u.named.name));
      return true;
    };
    std::string text;
    FormatEntity(entity, context, text);
    ReportPrint(text);
  }

  // One entity, and for a polyline its vertices up to the SEQEND.
  void List(bool byPosition, const HitReference& ref) {
    CE_Entity entity;
    std::memset(&entity, 0, sizeof entity);
    const int ok = byPosition ? CE_GetEntityByPosition(drawing, static_cast<int32_t>(ref.low), &entity)
                              : CE_GetEntityByHandle(drawing, ref.low, ref.high, &entity);
    if (!ok) return;
    Format(entity);
    if (entity.type != CE_ENT_POLYLINE) return;
    while (CE_GetNextEntity(drawing, &entity) && entity.type != CE_ENT_SEQEND) {
      ReportPrint("Vertex:\r\n");
      Format(entity);
    }
  }

  void FreeHits() {
    if (request.hits) ::GlobalFree(request.hits);
    request.hits = nullptr;
  }

  void WriteReport() {
    if (request.count == 0) return;
    if (!request.hits) {
      std::string text;
      AppendF(text, "%s\r\n", ListerText(258));
      ReportPrint(text);
      return;
    }
    const auto* data = static_cast<const unsigned char*>(::GlobalLock(request.hits));
    if (!data) {
      FreeHits();
      ReportPrint("Could not lock memory\r\n");
      return;
    }
    const size_t size = ::GlobalSize(request.hits);
    std::string head = Separator();
    AppendF(head, "| ENTITIES FOUND =   %d\r\n", request.count);
    ReportPrint(head);

    hitList.clear();
    try {
      hitList.reserve(request.count > 0 ? static_cast<size_t>(request.count) : 0);
    } catch (const std::bad_alloc&) {
      // Listed all the same; only the highlight is lost.
    }
    const int kind = identCode & 0xFFFF;
    const int versionHigh = (static_cast<uint32_t>(identCode) >> 24) & 0xFF;
    // DWG from release 13 on is read by handle whatever the reference says;
    // older DWG (release 12 and before, which carry no handle stream) as DXF
    // and DGN are, by the sign of the reference's high word.
    const bool alwaysByHandle = kind == CE_IDENTIFY_DWG && versionHigh >= 0x0D;
    // Every read is checked against the block: a short or damaged hit list
    // ends the listing where its data ends.
    size_t at = 0;
    for (int64_t group = 0; group < request.count; ++group) {
      uint32_t header;
      if (size - at < 4) break;
      std::memcpy(&header, data + at, 4);
      at += 4;
      const size_t references = (header & 0xFFFF) + 1u;
      if ((size - at) / 8 < references) break;
      HitReference ref;
      std::memcpy(&ref.low, data + at, 4);
      std::memcpy(&ref.high, data + at + 4, 4);
      at += 8 * references;
      if (hitList.size() < hitList.capacity()) hitList.push_back(ref);
      const bool byPosition = !alwaysByHandle && static_cast<int32_t>(ref.high) < 0;
      List(byPosition, ref);
    }
    ::GlobalUnlock(request.hits);
    FreeHits();
  }

  void OnReportDialogOpen(HWND edit) override {
    editWindow = edit;
    ::SetWindowTextA(edit, "");
    WriteReport();
    highlights.clear();
    for (const HitReference& ref : hitList) highlights.push_back({ref.low, ref.high, 2, 255});
    if (!highlights.empty())
      ::SendMessageA(engineWindow, PAN_CTLM_SHOWENTITY, static_cast<WPARAM>(-static_cast<INT_PTR>(highlights.size())),
                     reinterpret_cast<LPARAM>(highlights.data()));
    Status("");
  }

  void OnReportDialogClosed() override {
    if (!editWindow) return;  // closed already
    editWindow = nullptr;
    ::SendMessageA(engineWindow, PAN_CTLM_SHOWENTITY, 0, 0);
    highlights.clear();
    hitList.clear();
  }

  void IndexDrawing(char* tempName) {
    int32_t handling[2] = {0, 0};
    if (!CE_GetHeaderVar(drawing, "HANDLING", handling) || handling[0] == 0) return;
    if (!PanMakeTmpName(tempName)) {
      tempName[0] = 0;
      return;
    }
    CE_IndexDrawing(drawing, tempName);
  }

  // Converts a pixel of the view to drawing coordinates through the engine.
  void ToWorld(LONG x, LONG y, double& wx, double& wy) const {
    double point[3] = {static_cast<double>(x), static_cast<double>(y), 0};
    ::SendMessageA(engineWindow, PAN_CTLM_CLIENTTOWORLD, 0, reinterpret_cast<LPARAM>(point));
    wx = point[0];
    wy = point[1];
  }

  void PickAndList(const double* pickBox, const char* outputPath) {
    for (;;) {
      if (pickBox) {
        std::memcpy(request.box, pickBox, sizeof request.box);
      } else {
        Status("Please Select Entity (RMB To Exit)");
        RECT picked{};
        if (!::SendMessageA(View(), kPickRectMessage, 0, reinterpret_cast<LPARAM>(&picked))) return;
        Status("Please wait...");
        double x1, y1, x2, y2;
        ToWorld(picked.left, picked.top, x1, y1);
        ToWorld(picked.right, picked.bottom, x2, y2);
        const double box[6] = {x1, y2, 0, x2, y1, 0};
        std::memcpy(request.box, box, sizeof box);
      }
      request.mode = 3;
      request.count = 0;
      request.hits = nullptr;
      if (::SendMessageA(engineWindow, PAN_CTLM_GETHITS, 0, reinterpret_cast<LPARAM>(&request)) != 0) {
        request.hits = nullptr;
        if (!outputPath) Message(263);
        return;
      }
      if (outputPath) {
        if (PanOpenFile(outputPath, &outputFile, PAN_OPEN_CREATE_WRITE)) {
          WriteReport();
          PanCloseFile(outputFile);
          outputFile = 0;
        }
        FreeHits();
        return;
      }
      if (request.count == 0) {
        FreeHits();
        Message(264);
        // A given box gives the same answer again: the run ends here.
        if (pickBox) return;
        continue;
      }
      RunReportDialog(engineWindow, *this);
      OnReportDialogClosed();
      FreeHits();
      return;
    }
  }
};

}  // namespace

const char* ListerText(int id) {
  switch (id) {
    case 256: return "DWGACC";
    case 258: return "Bad Handle!";
    case 260: return "Could not load DWGACC!";
    case 261: return "Could not open drawing file!";
    case 262: return "Unknown file type!";
    case 263: return "GET ENTITY Failed!";
    case 264: return "No entities found. Please select again.";
    default: return "";
  }
}

void ListEntities(const char* path, HWND window, const double* pickBox, const char* outputPath) {
  if (!path || !*path) return;
  Lister lister;
  lister.engineWindow = window;
  const bool silent = outputPath != nullptr;

  // A library that another part of this process already runs (the engine
  // reads its drawings through it) is used as it is: starting it again would
  // close that part's drawings, and stopping it would leave that part with a
  // library that opens nothing.
  const bool running = CE_Identify(path) != 0;
  if (!running && !CE_LoadLibrary(nullptr, nullptr, 0)) {
    if (!silent) lister.Message(260);
    return;
  }
  char tempName[MAX_PATH] = {};
  lister.identCode = CE_Identify(path);
  if (!lister.identCode) {
    if (!silent) lister.Message(262);
  } else if (!(lister.drawing = CE_Open(path, CE_OPEN_READ))) {
    if (!silent) lister.Message(261);
  } else {
    CE_GetFilename(lister.drawing, lister.drawingName);
    lister.IndexDrawing(tempName);
    lister.PickAndList(pickBox, outputPath);
  }

  char indexName[MAX_PATH] = {};
  if (lister.drawing && CE_GetIndexFilename(lister.drawing, indexName) && indexName[0]) PanUnlink(indexName);
  // The temporary name is a file of its own even when no index went into it.
  if (tempName[0]) PanUnlink(tempName);
  if (lister.drawing) CE_Close(lister.drawing);
  lister.drawing = 0;
  if (!running) CE_UnloadLibrary();
  lister.Status("");
}

}  // namespace entlister
