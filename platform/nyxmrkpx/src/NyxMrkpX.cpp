// The markup control stand-in: a control whose dispatch members drive a
// markup window of the markup library over the host's engine window. Every
// member call is logged, one line each, to the file the environment names.
#include <NyxMrkpXIds.h>
#include <afxctl.h>
#include <notelib.h>
#include <ole/register.h>
#include <ole/variant.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

class CNyxMrkpXApp : public COleControlModule {
 public:
  BOOL InitInstance() override { return COleControlModule::InitInstance() && LoadMarkupControl(); }
  int ExitInstance() override {
    FreeMarkupControl();
    return COleControlModule::ExitInstance();
  }
};

CNyxMrkpXApp theApp;
std::atomic<long> g_serverLocks{0};

std::string Describe(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL: return v.boolVal ? "true" : "false";
    case VT_I2: return std::to_string(v.iVal);
    case VT_I4: return std::to_string(v.lVal);
    case VT_I8: return std::to_string(v.llVal);
    case VT_BSTR: return "\"" + ole::Utf16ToUtf8(v.bstrVal ? v.bstrVal : u"") + "\"";
    default: return "?";
  }
}

class CNyxMrkpXCtrl;
CNyxMrkpXCtrl& Self(ole::DispCall& c);

class CNyxMrkpXCtrl : public COleControl {
 public:
  static const ole::DispatchTable& Table();
  static const ole::DispatchTable& Events() {
    static const ole::DispatchTable none;
    return none;
  }
  CNyxMrkpXCtrl();
  ~CNyxMrkpXCtrl() override {
    if (m_hMarkup && ::IsWindow(m_hMarkup)) ::DestroyWindow(m_hMarkup);
  }

  void Log(ole::DispCall& c, const std::string& name) {
    const char* file = std::getenv(NYXMRKPX_LOG_VARIABLE);
    if (!file || !*file) return;
    std::string line = name;
    for (size_t i = 0; i < c.count(); ++i) line += " " + Describe(c.arg(i));
    if (FILE* f = std::fopen(file, "a")) {
      std::fprintf(f, "%s\n", line.c_str());
      std::fclose(f);
    }
  }
  LRESULT Send(UINT message, WPARAM w = 0, LPARAM l = 0) {
    return m_hMarkup && ::IsWindow(m_hMarkup) ? ::SendMessageA(m_hMarkup, message, w, l) : 0;
  }
  // Attaches a markup window over the engine window; true when one is there.
  bool StartMarkup(HWND engine) {
    if (m_hMarkup && ::IsWindow(m_hMarkup)) return true;
    if (!engine || !::IsWindow(engine)) return false;
    RECT r{};
    ::GetClientRect(engine, &r);
    m_hMarkup = CreateMarkupCtl(engine, 0, 0, r.right - r.left, r.bottom - r.top);
    if (!m_hMarkup) return false;
    Send(MRK_CTLM_NEWMARKUP);
    return true;
  }

  // Entities of the active markup: how many of a kind (0 any) are there or
  // selected.
  int Count(WPARAM scope, int32_t kind) {
    MRK_CtlQuery query{0, kind, 0, nullptr};
    return int(Send(MRK_CTLM_QUERYENTITIES, scope, reinterpret_cast<LPARAM>(&query)));
  }
  // The record of an entity of the active markup while it is looked at;
  // false when there is none of that id.
  template <typename Visit>
  bool WithEntity(int32_t id, Visit visit) {
    struct Search {
      int32_t id;
      Visit* visit;
      bool found;
    } search{id, &visit, false};
    MRK_CtlEnum request{0, 0,
                        [](MRK_CtlEntity* e, void* context) {
                          auto* s = static_cast<Search*>(context);
                          if (e->nId == s->id && !s->found) {
                            s->found = true;
                            (*s->visit)(*e);
                          }
                          return MRK_ENUM_KEEP;
                        },
                        &search};
    Send(MRK_CTLM_ENUMENTITIES, MRK_SCOPE_LOADED, reinterpret_cast<LPARAM>(&request));
    return search.found;
  }
  // Asked before the host ends markup mode: changes not saved are given
  // up only when the user agrees.
  bool CanQuit() {
    if (!Send(MRK_CTLM_UNDO, 1)) return true;
    return ::MessageBoxA(m_hMarkup, "Discard the changes to the markup?", "Markup", MB_OKCANCEL | MB_ICONQUESTION) !=
           IDCANCEL;
  }

  LONG m_nColor = 0xFF, m_nLineStyle = 0, m_nLineThickness = 1, m_nFillType = 0, m_nArrowStyle = 0;
  // The tool chosen last, as the host names tools: kind and 2D sub-kind.
  LONG m_nToolKind = 0, m_nToolSubKind = -1;
  std::set<LONG> m_hiddenMarkups;
  std::string m_strFolder;
  HWND m_hMarkup = nullptr;
};

const COleControl::ClassInfo& MarkupClass() {
  static const COleControl::ClassInfo info{&CLSID_NyxMrkpXCtrl, &CNyxMrkpXCtrl::Table(), &DIID__DNyxMrkpXEvents,
                                           &CNyxMrkpXCtrl::Events(), 0x20191, &theApp};
  return info;
}

CNyxMrkpXCtrl::CNyxMrkpXCtrl() : COleControl(MarkupClass()) {}

CNyxMrkpXCtrl& Self(ole::DispCall& c) { return static_cast<CNyxMrkpXCtrl&>(*COleControl::FromCall(c)); }

// What a member does beyond being logged; null: nothing but its empty result.
using Action = void (*)(CNyxMrkpXCtrl&, ole::DispCall&);

struct Member {
  DISPID id;
  const char* name;
  VARTYPE result;
  std::vector<VARTYPE> params;
  Action action = nullptr;
};

// The markup library's kinds of the drawing tools, with the kind and 2D
// sub-kind the host knows the tool by.
template <int Kind, int HostKind, int SubKind = -1>
void Tool(CNyxMrkpXCtrl& s, ole::DispCall&) {
  s.Send(MRK_CTLM_SETTOOLKIND, Kind);
  s.m_nToolKind = HostKind;
  s.m_nToolSubKind = SubKind;
}

// The markup library's kind of an entity kind of the host; 0 for kinds it
// has no tool for.
int32_t LibraryKind(LONG hostKind) {
  switch (hostKind) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 11: return int32_t(hostKind);
    case 1026: return MRK_KIND_SYMBOL;
    case 1027: return MRK_KIND_LEADER;
    default: return 0;
  }
}

// A state the host sets and reads back.
template <LONG CNyxMrkpXCtrl::*Field>
void Store(CNyxMrkpXCtrl& s, ole::DispCall& c) {
  s.*Field = c.i4(0);
}
template <LONG CNyxMrkpXCtrl::*Field>
void Answer(CNyxMrkpXCtrl& s, ole::DispCall& c) {
  c.result() = ole::Variant(s.*Field, VT_I4);
}

const ole::DispatchTable& CNyxMrkpXCtrl::Table() {
  static const ole::DispatchTable table = [] {
    ole::DispatchTable d;
    const std::pair<DISPID, const char*> props[] = {
        {NYXMRKPX_COLOR, "Color"}, {NYXMRKPX_LINESTYLE, "LineStyle"}, {NYXMRKPX_LINETHICKNESS, "LineThickness"}};
    for (const auto& [id, name] : props) {
      DISPID which = id;
      std::string n = name;
      auto field = [which](CNyxMrkpXCtrl& s) -> LONG& {
        return which == NYXMRKPX_COLOR ? s.m_nColor : which == NYXMRKPX_LINESTYLE ? s.m_nLineStyle : s.m_nLineThickness;
      };
      d.property(
          id, name, VT_I4,
          [field, n](ole::DispCall& c) {
            Self(c).Log(c, "get " + n);
            c.result() = ole::Variant(field(Self(c)), VT_I4);
            return S_OK;
          },
          [field, n](ole::DispCall& c) {
            Self(c).Log(c, "put " + n);
            field(Self(c)) = c.i4(c.count() - 1);
            return S_OK;
          });
    }
    const Member members[] = {
        {5, "OpenMarkupFile", VT_BOOL, {}},
        {6, "StartMarkup", VT_BOOL, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(s.StartMarkup(reinterpret_cast<HWND>(intptr_t(c.i4(0)))));
         }},
        // w and l are pointer-sized: some requests carry addresses.
        {7, "SendMarkupMessage", VT_I8, {VT_I4, VT_I8, VT_I8},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           LONGLONG w = c.arg(1).llVal, l = c.arg(2).llVal;
           c.result() = ole::Variant((long long)0);
           if (c.i4(0) == 3193 && w >= 1) s.Send(MRK_CTLM_SETPAGE, WPARAM(w - 1));
           // The circle and triangle line styles are always offered.
           if (c.i4(0) == 3194 && l) reinterpret_cast<CCmdUI*>(intptr_t(l))->Enable(TRUE);
         }},
        {8, "SaveMarkup", VT_EMPTY, {}},
        {10, "DrawLine", VT_EMPTY, {}, &Tool<2, 2>},
        {11, "DrawPolyline", VT_EMPTY, {}, &Tool<11, 11>},
        {12, "DrawArc", VT_EMPTY, {}, &Tool<6, 6>},
        {13, "DrawBox", VT_EMPTY, {}, &Tool<7, 7, 0>},
        {14, "DrawCircle", VT_EMPTY, {}, &Tool<5, 5, 0>},
        {15, "DrawFilledBox", VT_EMPTY, {}, &Tool<7, 7, 1>},
        {16, "DrawFilledCircle", VT_EMPTY, {}, &Tool<5, 5, 1>},
        {17, "DrawFilledPolyline", VT_EMPTY, {}, &Tool<4, 4, 1>},
        {18, "DrawLeader", VT_EMPTY, {}, &Tool<14, 1027>},
        {19, "DrawFreestyle", VT_EMPTY, {}, &Tool<8, 8>},
        {20, "DrawCloud", VT_EMPTY, {}},
        {21, "DrawText", VT_EMPTY, {}, &Tool<3, 3>},
        {22, "DrawHighlight", VT_EMPTY, {}, &Tool<7, 7, 2>},
        {23, "DrawNote", VT_EMPTY, {}, &Tool<9, 9>},
        {24, "DrawSymbol", VT_EMPTY, {}, &Tool<13, 1026>},
        {25, "DrawOleObject", VT_EMPTY, {}},
        {26, "IsCurrentTool", VT_BOOL, {VT_I4, VT_I4, VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           LONG sub = c.i4(2);
           c.result() = ole::Variant(s.m_nToolKind != 0 && c.i4(0) == s.m_nToolKind && c.i4(1) == -1 &&
                                     (sub == -1 || sub == s.m_nToolSubKind));
         }},
        {27, "ShowLayers", VT_EMPTY, {}},
        {28, "ShowFont", VT_EMPTY, {}},
        {29, "Undo", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_UNDO); }},
        {30, "Redo", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_REDO); }},
        {31, "CanUndo", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_UNDO, 1) != 0); }},
        {32, "CanRedo", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_REDO, 1) != 0); }},
        {33, "CanQuit", VT_BOOL, {}, [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.CanQuit()); }},
        {34, "GetMarkupWindow", VT_I4, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(LONG(intptr_t(s.m_hMarkup)), VT_I4); }},
        {35, "MeasureDistance", VT_EMPTY, {}},
        {36, "MeasureCumulativeDistance", VT_EMPTY, {}},
        {39, "ZoomFit", VT_EMPTY, {}},
        {40, "Rotate", VT_EMPTY, {VT_I2}},
        {41, "Flip", VT_EMPTY, {VT_I2}},
        {42, "CancelAction", VT_BOOL, {}},
        {43, "ShowProperties", VT_EMPTY, {}},
        {44, "NewMarkup", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_NEWMARKUP); }},
        {46, "SetMarkupFolder", VT_EMPTY, {VT_BSTR},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { s.m_strFolder = c.text(0); }},
        {47, "GetActiveMarkup", VT_I4, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(LONG(s.Send(MRK_CTLM_GETACTIVEMARKUP)), VT_I4);
         }},
        {48, "SetActiveMarkup", VT_EMPTY, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { s.Send(MRK_CTLM_SETACTIVEMARKUP, WPARAM(c.i4(0))); }},
        {50, "GetMarkupCount", VT_I4, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(LONG(s.Send(MRK_CTLM_GETMARKUPCOUNT)), VT_I4);
         }},
        {51, "GetMarkupName", VT_BSTR, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           LONG i = c.i4(0);
           bool exists = i >= 0 && i < LONG(s.Send(MRK_CTLM_GETMARKUPCOUNT));
           c.result() = ole::Variant(exists ? "Markup " + std::to_string(i + 1) : std::string());
         }},
        {52, "SetViewColor", VT_EMPTY, {VT_BOOL, VT_I4}},
        {53, "DeleteSelection", VT_EMPTY, {}},
        {54, "CopySelection", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_COPY) != 0); }},
        {55, "Paste", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_PASTE) != 0); }},
        // A pointer-sized value: the view's render request.
        {56, "SetViewValue", VT_EMPTY, {VT_I8}},
        {57, "GetFillType", VT_I4, {}, &Answer<&CNyxMrkpXCtrl::m_nFillType>},
        {58, "SetFillType", VT_EMPTY, {VT_I4}, &Store<&CNyxMrkpXCtrl::m_nFillType>},
        {59, "Consolidate", VT_EMPTY, {}},
        // The 3D pick kind is the markup window's attach mode; a pick is
        // answered with snaps while an entity is being made.
        {61, "GetPickKind", VT_I4, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           int32_t mode = 0;
           s.Send(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_ATTACHMODE, reinterpret_cast<LPARAM>(&mode));
           c.result() = ole::Variant(LONG(mode), VT_I4);
         }},
        {63, "GetPickState", VT_I2, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(short(s.Send(MRK_CTLM_GETMODE) == MRK_MODE_CREATE ? 1 : 0));
         }},
        {69, "EditText", VT_EMPTY, {}},
        {70, "EditNote", VT_EMPTY, {}},
        {71, "EditDimension", VT_EMPTY, {}},
        {72, "HideDimensions", VT_EMPTY, {}},
        {73, "DeleteDimensions", VT_EMPTY, {}},
        {74, "IsToolAvailable", VT_BOOL, {VT_I2},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(s.m_hMarkup && LibraryKind(c.arg(0).iVal) != 0);
         }},
        {75, "GetSelectionCount", VT_I4, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(LONG(s.Count(MRK_SCOPE_SELECTION, 0)), VT_I4);
         }},
        {76, "HasEntityOfKind", VT_BOOL, {VT_I2},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           int32_t kind = LibraryKind(c.arg(0).iVal);
           c.result() = ole::Variant(kind != 0 && s.Count(MRK_SCOPE_MARKUP, kind) > 0);
         }},
        {77, "SelectedIsKind", VT_BOOL, {VT_I2},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           int32_t kind = LibraryKind(c.arg(0).iVal);
           c.result() = ole::Variant(kind != 0 && s.Count(MRK_SCOPE_SELECTION, kind) > 0);
         }},
        {78, "KindIsHidden", VT_BOOL, {VT_I2}},
        {79, "GetEntityPage", VT_I4, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           LONG page = 0;
           s.WithEntity(c.i4(0), [&](const MRK_CtlEntity& e) { page = e.nPage; });
           c.result() = ole::Variant(page, VT_I4);
         }},
        // The address of four doubles: x1, y1, x2, y2.
        {80, "GetEntityExtents", VT_BOOL, {VT_I4, VT_I8},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           auto* out = reinterpret_cast<double*>(intptr_t(c.arg(1).llVal));
           tagPAN_Rect box{};
           bool found = out && s.m_hMarkup && MrkGetEntityBoundingBox(s.m_hMarkup, c.i4(0), &box);
           if (found) {
             out[0] = box.min.x, out[1] = box.min.y, out[2] = box.max.x, out[3] = box.max.y;
           }
           c.result() = ole::Variant(found);
         }},
        {81, "CanEditEntity", VT_BOOL, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           c.result() = ole::Variant(s.WithEntity(c.i4(0), [](const MRK_CtlEntity&) {}));
         }},
        {82, "EditEntity", VT_EMPTY, {VT_I4}},
        {86, "GetEntityMarkup", VT_I4, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           LONG markup = LONG(s.Send(MRK_CTLM_GETACTIVEMARKUP));
           s.WithEntity(c.i4(0), [&](const MRK_CtlEntity& e) { markup = e.nMarkup; });
           c.result() = ole::Variant(markup, VT_I4);
         }},
        {87, "GetEntityView", VT_I4, {VT_I4},
         [](CNyxMrkpXCtrl&, ole::DispCall& c) { c.result() = ole::Variant(LONG(-1), VT_I4); }},
        {88, "CanGroup", VT_BOOL, {}},
        {89, "CanUngroup", VT_BOOL, {}},
        {90, "Group", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_GROUP); }},
        {91, "Ungroup", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_UNGROUP); }},
        {92, "RotateFromCommand", VT_EMPTY, {VT_I2}},
        {93, "Refresh", VT_EMPTY, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall&) {
           if (s.m_hMarkup) ::InvalidateRect(s.m_hMarkup, nullptr, TRUE);
         }},
        {94, "ShowEntityProperties", VT_EMPTY, {}},
        {95, "GetArrowStyle", VT_I4, {}, &Answer<&CNyxMrkpXCtrl::m_nArrowStyle>},
        {96, "SetArrowStyle", VT_EMPTY, {VT_I4}, &Store<&CNyxMrkpXCtrl::m_nArrowStyle>},
        {97, "IsMarkupVisible", VT_BOOL, {VT_I4},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.m_hiddenMarkups.count(c.i4(0)) == 0); }},
        {98, "ShowMarkup", VT_EMPTY, {VT_I4, VT_BOOL},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) {
           if (c.boolean(1)) s.m_hiddenMarkups.erase(c.i4(0));
           else s.m_hiddenMarkups.insert(c.i4(0));
         }},
        {99, "SignOff", VT_EMPTY, {}},
        {100, "RunCommand40310", VT_EMPTY, {}},
    };
    for (const Member& m : members) {
      std::vector<ole::DispParam> params;
      for (VARTYPE t : m.params) params.push_back({t});
      std::string name = m.name;
      Action action = m.action;
      d.method(m.id, m.name, m.result, params, [name, action](ole::DispCall& c) {
        CNyxMrkpXCtrl& self = Self(c);
        self.Log(c, name);
        if (action) action(self, c);
        return S_OK;
      });
    }
    return d;
  }();
  return table;
}

HRESULT CreateMarkupControl(REFIID riid, void** ppv) {
  if (!theApp.EnsureInitialised()) return E_FAIL;
  return COleControl::CreateInstance<CNyxMrkpXCtrl>(riid, ppv);
}

const ole::ClassEntry kClasses[] = {{&CLSID_NyxMrkpXCtrl, &CreateMarkupControl}};

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ole::GetClassObjectFrom(kClasses, 1, clsid, riid, ppv, &g_serverLocks);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() {
  return g_serverLocks == 0 ? S_OK : S_FALSE;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllRegisterServer() {
  ole::ServerClass control;
  control.clsid = CLSID_NyxMrkpXCtrl;
  control.progId = NYXMRKPX_PROGID;
  control.typeName = "NyxMrkpX Control";
  control.path = ole::ModulePath(reinterpret_cast<const void*>(&CreateMarkupControl));
  control.threading = "Apartment";
  control.control = true;
  control.miscStatus = 0x20191;
  return FAILED(ole::RegisterServerClass(control)) ? SELFREG_E_CLASS : S_OK;
}

extern "C" __attribute__((visibility("default"))) HRESULT DllUnregisterServer() {
  return FAILED(ole::UnregisterServerClass(CLSID_NyxMrkpXCtrl, NYXMRKPX_PROGID)) ? SELFREG_E_CLASS : S_OK;
}
