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

  LONG m_nColor = 0xFF, m_nLineStyle = 0, m_nLineThickness = 1;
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

// The markup library's kinds of the drawing tools.
template <int Kind>
void Tool(CNyxMrkpXCtrl& s, ole::DispCall&) {
  s.Send(MRK_CTLM_SETTOOLKIND, Kind);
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
        {7, "SendMarkupMessage", VT_I4, {VT_I4, VT_I4, VT_I4}},
        {8, "SaveMarkup", VT_EMPTY, {}},
        {10, "DrawLine", VT_EMPTY, {}, &Tool<2>},
        {11, "DrawPolyline", VT_EMPTY, {}, &Tool<11>},
        {12, "DrawArc", VT_EMPTY, {}, &Tool<6>},
        {13, "DrawBox", VT_EMPTY, {}, &Tool<7>},
        {14, "DrawCircle", VT_EMPTY, {}, &Tool<5>},
        {15, "DrawFilledBox", VT_EMPTY, {}, &Tool<7>},
        {16, "DrawFilledCircle", VT_EMPTY, {}, &Tool<5>},
        {17, "DrawFilledPolyline", VT_EMPTY, {}, &Tool<4>},
        {18, "DrawLeader", VT_EMPTY, {}, &Tool<14>},
        {19, "DrawFreestyle", VT_EMPTY, {}, &Tool<8>},
        {20, "DrawCloud", VT_EMPTY, {}},
        {21, "DrawText", VT_EMPTY, {}, &Tool<3>},
        {22, "DrawHighlight", VT_EMPTY, {}, &Tool<7>},
        {23, "DrawNote", VT_EMPTY, {}, &Tool<9>},
        {24, "DrawSymbol", VT_EMPTY, {}, &Tool<13>},
        {25, "DrawOleObject", VT_EMPTY, {}},
        {26, "IsCurrentTool", VT_BOOL, {VT_I4, VT_I4, VT_I4}},
        {27, "ShowLayers", VT_EMPTY, {}},
        {28, "ShowFont", VT_EMPTY, {}},
        {29, "Undo", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_UNDO); }},
        {30, "Redo", VT_EMPTY, {}, [](CNyxMrkpXCtrl& s, ole::DispCall&) { s.Send(MRK_CTLM_REDO); }},
        {31, "CanUndo", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_UNDO, 1) != 0); }},
        {32, "CanRedo", VT_BOOL, {},
         [](CNyxMrkpXCtrl& s, ole::DispCall& c) { c.result() = ole::Variant(s.Send(MRK_CTLM_REDO, 1) != 0); }},
        {33, "CanQuit", VT_BOOL, {}, [](CNyxMrkpXCtrl&, ole::DispCall& c) { c.result() = ole::Variant(true); }},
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
        {56, "SetViewValue", VT_EMPTY, {VT_I4}},
        {57, "GetFillType", VT_I4, {}},
        {58, "SetFillType", VT_EMPTY, {VT_I4}},
        {59, "Consolidate", VT_EMPTY, {}},
        {61, "GetPickKind", VT_I4, {}},
        {63, "GetPickState", VT_I2, {}},
        {69, "EditText", VT_EMPTY, {}},
        {70, "EditNote", VT_EMPTY, {}},
        {71, "EditDimension", VT_EMPTY, {}},
        {72, "HideDimensions", VT_EMPTY, {}},
        {73, "DeleteDimensions", VT_EMPTY, {}},
        {74, "IsToolAvailable", VT_BOOL, {VT_I2}},
        {75, "GetSelectionCount", VT_I4, {}},
        {76, "HasEntityOfKind", VT_BOOL, {VT_I2}},
        {77, "SelectedIsKind", VT_BOOL, {VT_I2}},
        {78, "KindIsHidden", VT_BOOL, {VT_I2}},
        {79, "GetEntityPage", VT_I4, {VT_I4}},
        {80, "GetEntityExtents", VT_BOOL, {VT_I4, VT_I4}},
        {81, "CanEditEntity", VT_BOOL, {VT_I4}},
        {82, "EditEntity", VT_EMPTY, {VT_I4}},
        {86, "GetEntityMarkup", VT_I4, {VT_I4}},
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
        {95, "GetArrowStyle", VT_I4, {}},
        {96, "SetArrowStyle", VT_EMPTY, {VT_I4}},
        {97, "IsMarkupVisible", VT_BOOL, {VT_I4}},
        {98, "ShowMarkup", VT_EMPTY, {VT_I4, VT_BOOL}},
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
