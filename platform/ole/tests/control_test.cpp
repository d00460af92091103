// A host creates a control inside its window, sets and reads properties,
// calls methods and receives the control's events.

#include <windows.h>
#include <win32/testapi.h>

#include "registry_fixture.h"

#include <ole/typeinfo.h>

using ole::ComPtr;
using ole::Variant;
using oletest::kTestControl;

namespace {

// Each test creates the registered test control in a child window of a real frame and checks what
// the host sees of it. SetUp registers the class, makes the frame and hooks the host's event
// callback, so anything the control fires ends up as a text line in events, which the tests
// compare whole and in order. The later tests go around the host to the control's own interfaces:
// freezing events, property pages and type information, which Describe turns into comparable
// lines.
class Hosting : public oletest::Registry {
 protected:
  void SetUp() override {
    Registry::SetUp();
    ASSERT_EQ(S_OK, CallExport("DllRegisterServer"));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OleTestHost";
    // SetUp runs for each test, so in one process the class may already exist and this call fails.
    // The earlier registration then serves, and the window check below is what counts.
    RegisterClassA(&wc);
    // The frame must be visible, because IsWindowVisible on the child also looks at its parents.
    frame = CreateWindowExA(0, "OleTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    // A line is the event id followed by its arguments, separated by spaces: id 2 with 30 and 12
    // gives "2 30 12".
    host.onEvent([this](DISPID id, std::vector<Variant>& args) {
      std::string line = std::to_string(id);
      for (auto& a : args) line += " " + a.toString();
      events.push_back(line);
    });
  }
  void TearDown() override {
    // The control goes first, while the parent of its window still exists. A test may have called
    // destroy already, so a second call has to be harmless.
    host.destroy();
    DestroyWindow(frame);
    Registry::TearDown();
  }
  // Empties the message queue without waiting. Posted input reaches the control only when this
  // runs.
  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  std::string Get(DISPID id) {
    Variant v;
    EXPECT_EQ(S_OK, host.get(id, &v));
    return v.toString();
  }

  HWND frame = nullptr;
  ole::ControlHost host;
  std::vector<std::string> events;
};

TEST_F(Hosting, ControlLivesInTheHostWindow) {
  host.setAmbient(DISPID_AMBIENT_BACKCOLOR, Variant(LONG(0x00FF00), VT_I4));
  ComPtr<ole::PropertyBag> bag = ComPtr<ole::PropertyBag>::adopt(new ole::PropertyBag);
  // The name is lower case here and "Caption" when the saved bag is read, so bag lookups must
  // ignore case.
  bag->set("caption", Variant("Loaded"));
  // Left, top, right, bottom: 110 - 10 gives the width of 100 and 70 - 20 the height of 50 checked
  // below.
  const RECT rc{10, 20, 110, 70};
  ASSERT_EQ(S_OK, host.create(kTestControl, frame, rc, bag.get()));

  HWND child = host.window();
  ASSERT_TRUE(child);
  EXPECT_EQ(frame, GetParent(child));
  EXPECT_TRUE(IsWindowVisible(child));
  RECT client;
  GetClientRect(child, &client);
  EXPECT_EQ(100, client.right);
  EXPECT_EQ(50, client.bottom);

  // Properties: loaded from the bag, defaults for the rest, coerced puts.
  EXPECT_EQ("Loaded", Get(1));
  EXPECT_EQ("1", Get(2));
  // The property is a 16-bit integer, so the text "5" is converted on the way in. "five" cannot
  // be, and that put must leave neither a new value nor an event.
  EXPECT_EQ(S_OK, host.put(2, Variant("5")));
  EXPECT_EQ("5", Get(2));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, host.put(2, Variant("five")));

  // Methods, by id and by name; the control sees the host's ambient colour.
  Variant back;
  EXPECT_EQ(S_OK, host.call("ambientback", {}, &back));
  EXPECT_EQ(0x00FF00, back.lVal);
  // Both parameters are doubles: 1.5 passes as it is and "2" is converted. The second is optional
  // but the first is not, hence the failure with no arguments.
  EXPECT_EQ(S_OK, host.call(4, {Variant(1.5), Variant("2")}));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, host.call(4, {}));

  // Events from a property change, a method and mouse input, in order.
  POINT p{30, 12};
  // The mouse helper takes screen coordinates, while the event reports client ones, so 30, 12 must
  // come back unchanged.
  ClientToScreen(child, &p);
  EXPECT_EQ(child, NyxTest_PostMouse(WM_LBUTTONDOWN, p.x, p.y));
  Pump();
  EXPECT_EQ((std::vector<std::string>{"1 5", "2 1.5 2", "2 30 12"}), events);

  // Moving, saving and closing.
  EXPECT_EQ(S_OK, host.move(RECT{0, 0, 200, 100}));
  GetClientRect(child, &client);
  EXPECT_EQ(200, client.right);
  ComPtr<ole::PropertyBag> saved = ComPtr<ole::PropertyBag>::adopt(new ole::PropertyBag);
  ASSERT_EQ(S_OK, host.save(saved.get()));
  EXPECT_EQ("Loaded", saved->get("Caption")->toString());
  EXPECT_EQ("5", saved->get("Page")->toString());
  host.destroy();
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(OLE_E_BLANK, host.put(2, Variant(1)));
}

TEST_F(Hosting, FrozenControlFiresNothing) {
  ASSERT_EQ(S_OK, host.create(kTestControl, frame, RECT{0, 0, 50, 50}));
  EXPECT_EQ("Untitled", Get(1));  // a fresh control starts from its defaults
  ComPtr<IOleControl> ctl = ComPtr<IUnknown>(host.object()).as<IOleControl>();
  ASSERT_TRUE(ctl);
  ctl->FreezeEvents(TRUE);
  // A change made while frozen is dropped, not queued: after the thaw only the put of 4 shows up,
  // as "1 4".
  host.put(2, Variant(short(3)));
  ctl->FreezeEvents(FALSE);
  host.put(2, Variant(short(4)));
  EXPECT_EQ((std::vector<std::string>{"1 4"}), events);
}

TEST_F(Hosting, UnknownClassFailsCleanly) {
  const CLSID none = {0x5E1F00FF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  // A failed create leaves no window behind, and the same host can try again with another class.
  EXPECT_EQ(REGDB_E_CLASSNOTREG, host.create(none, frame, RECT{0, 0, 10, 10}));
  EXPECT_EQ(nullptr, host.window());
  // A class that is no control.
  EXPECT_EQ(E_NOINTERFACE, host.create(oletest::kTestCounter, frame, RECT{0, 0, 10, 10}));
}

TEST_F(Hosting, AControlWithoutPagesHasNoPropertiesAndAFrameNeedsAPage) {
  ASSERT_EQ(S_OK, host.create(kTestControl, frame, RECT{0, 0, 50, 50}));
  ComPtr<ISpecifyPropertyPages> specify = ComPtr<IUnknown>(host.object()).as<ISpecifyPropertyPages>();
  ASSERT_TRUE(specify);
  // Starts with a count of 1, so the zero checked below must have been written by GetPages.
  CAUUID pages{1, nullptr};
  ASSERT_EQ(S_OK, specify->GetPages(&pages));
  EXPECT_EQ(pages.cElems, 0u);
  EXPECT_EQ(pages.pElems, nullptr);
  EXPECT_EQ(E_NOTIMPL, host.verb(OLEIVERB_PROPERTIES));
  // No page can be made: no frame, and the owner stays usable.
  bool asked = false;
  // Notes whether a frame ever got as far as being shown. The lambda holds a reference to a local,
  // so the responder is removed before the test ends.
  ole::SetPropertyFrameResponder([&](HWND, const std::vector<IPropertyPage*>&) { return asked = true; });
  const CLSID none = {0x5E1F00FE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  IUnknown* object = host.object();
  EXPECT_EQ(E_FAIL, OleCreatePropertyFrame(frame, 0, 0, nullptr, 1, &object, 1, &none, 0, 0, nullptr));
  ole::SetPropertyFrameResponder(nullptr);
  EXPECT_FALSE(asked);
  // A modal frame disables its owner while open, so a failed one must not leave it disabled.
  EXPECT_TRUE(IsWindowEnabled(frame));
}

// A host that knows nothing of the control but its class id: it lists the
// members through the type information and calls one by what it found.
std::string Text(BSTR b) {
  // Takes over the string and frees it on return, so a BSTR may be passed here only once.
  std::string t = ole::Bstr::adopt(b).utf8();
  return t;
}

// Lists properties first, then functions, in index order. The number after "vt" is the VARTYPE: 2
// short, 3 long, 5 double, 8 string, 24 void.
std::vector<std::string> Describe(ITypeInfo* info) {
  std::vector<std::string> lines;
  TYPEATTR* attr = nullptr;
  EXPECT_EQ(S_OK, info->GetTypeAttr(&attr));
  if (!attr) return lines;
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    EXPECT_EQ(S_OK, info->GetVarDesc(i, &v));
    BSTR name = nullptr;
    UINT n = 0;
    info->GetNames(v->memid, &name, 1, &n);
    lines.push_back("property " + std::to_string(v->memid) + " " + Text(name) + " vt" +
                    std::to_string(v->elemdescVar.tdesc.vt));
    info->ReleaseVarDesc(v);
  }
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    EXPECT_EQ(S_OK, info->GetFuncDesc(i, &f));
    BSTR names[8] = {};
    UINT n = 0;
    // The member's own name comes first and its parameters follow, so parameter p is names[p + 1].
    // For Pulse n is 3, with x at 1 and y at 2; a parameter without a name prints as "?".
    info->GetNames(f->memid, names, 8, &n);
    std::string line = "function " + std::to_string(f->memid) + " " + Text(names[0]) + " vt" +
                       std::to_string(f->elemdescFunc.tdesc.vt) + " (";
    for (SHORT p = 0; p < f->cParams; ++p) {
      const ELEMDESC& e = f->lprgelemdescParam[p];
      line += (p ? ", " : "") + std::string(p + 1 < SHORT(n) ? Text(names[p + 1]) : "?") + " vt" +
              std::to_string(e.tdesc.vt) + ((e.paramdesc.wParamFlags & PARAMFLAG_FOPT) ? " optional" : "");
    }
    lines.push_back(line + ")");
    // Descriptions belong to the type information and go back to it, after the last read of f and
    // its parameter array.
    info->ReleaseFuncDesc(f);
  }
  info->ReleaseTypeAttr(attr);
  return lines;
}

TEST_F(Hosting, TypeInformationListsTheMembersAndTheEventsAndCallsWhatItFound) {
  ASSERT_EQ(S_OK, host.create(kTestControl, frame, RECT{0, 0, 50, 50}));
  IDispatch* disp = host.dispatch();
  UINT count = 0;
  ASSERT_EQ(S_OK, disp->GetTypeInfoCount(&count));
  ASSERT_EQ(1u, count);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(S_OK, disp->GetTypeInfo(0, 0, info.put()));
  // Index 0 is the only valid one, as the count of 1 says.
  EXPECT_EQ(DISP_E_BADINDEX, disp->GetTypeInfo(1, 0, ComPtr<ITypeInfo>().put()));
  EXPECT_EQ((std::vector<std::string>{"property 1 Caption vt8", "property 2 Page vt2", "function 3 AmbientBack vt3 ()",
                                      "function 4 Pulse vt24 (x vt5, y vt5 optional)"}),
            Describe(info.get()));

  // The member found by name is called through the type information, with
  // its argument given as the type it declares.
  LPOLESTR name = const_cast<LPOLESTR>(u"pulse");
  MEMBERID id = MEMBERID_NIL;
  ASSERT_EQ(S_OK, info->GetIDsOfNames(&name, 1, &id));
  EXPECT_EQ(4, id);
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = 7.5;
  // One positional argument and no named ones. The optional y is left out and arrives as 0, which
  // gives the event "2 7.5 0".
  DISPPARAMS params{&x, nullptr, 1, 0};
  EXPECT_EQ(S_OK, info->Invoke(disp, id, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr));
  EXPECT_EQ((std::vector<std::string>{"2 7.5 0"}), events);

  // The class names its event interface as its default source.
  ComPtr<IProvideClassInfo> provide = ComPtr<IUnknown>(host.object()).as<IProvideClassInfo>();
  ASSERT_TRUE(provide);
  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(S_OK, provide->GetClassInfo(coclass.put()));
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(S_OK, coclass->GetTypeAttr(&attr));
  EXPECT_EQ(TKIND_COCLASS, attr->typekind);
  EXPECT_TRUE(attr->guid == kTestControl);
  EXPECT_EQ(TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, attr->wTypeFlags);
  // The two are the dispatch interface and the event interface.
  EXPECT_EQ(2, attr->cImplTypes);
  coclass->ReleaseTypeAttr(attr);
  ComPtr<ITypeInfo> source;
  ASSERT_EQ(S_OK, ole::GetEventInterfaceInfo(host.object(), source.put()));
  EXPECT_EQ((std::vector<std::string>{"function 1 PageChanged vt24 (nNewPage vt2)",
                                      "function 2 OnLMButtonDown vt24 (x vt5, y vt5)"}),
            Describe(source.get()));

  // The library: name, help string, help file, and the types it holds.
  ComPtr<ITypeLib> lib;
  // A value no index here can have, so the 1 below must come from the call.
  UINT at = 99;
  ASSERT_EQ(S_OK, source->GetContainingTypeLib(lib.put(), &at));
  EXPECT_EQ(1u, at);
  EXPECT_EQ(3u, lib->GetTypeInfoCount());
  BSTR libName = nullptr, doc = nullptr, help = nullptr;
  // Index -1 asks for the library's own texts instead of those of one of its types.
  ASSERT_EQ(S_OK, lib->GetDocumentation(-1, &libName, &doc, nullptr, &help));
  EXPECT_EQ("TESTCONTROLLib", Text(libName));
  EXPECT_EQ("Test control module", Text(doc));
  EXPECT_EQ("TestControl.hlp", Text(help));
  TLIBATTR* libAttr = nullptr;
  ASSERT_EQ(S_OK, lib->GetLibAttr(&libAttr));
  EXPECT_EQ(1, libAttr->wMajorVerNum);
  EXPECT_EQ(2, libAttr->wMinorVerNum);
  EXPECT_EQ(0x409u, libAttr->lcid);
  lib->ReleaseTLibAttr(libAttr);
  // MEMBERID_NIL asks about the interface itself, not a member. Text has already freed the earlier
  // strings, so the variables can be filled again.
  ASSERT_EQ(S_OK, info->GetDocumentation(MEMBERID_NIL, &libName, &doc, nullptr, nullptr));
  EXPECT_EQ("_DTestControl", Text(libName));
  EXPECT_EQ("Dispatch interface for the test control", Text(doc));
  // An instance made through the class's type information is a new control.
  ComPtr<IDispatch> made;
  EXPECT_EQ(S_OK, coclass->CreateInstance(nullptr, IID_IDispatch, made.put_void()));
  EXPECT_TRUE(made);
}

}  // namespace
