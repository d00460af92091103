// An in-process server for the tests: registers itself, hands out a counter
// object and a control through DllGetClassObject and says when it may be
// unloaded.

#include <atomic>

#include <ole2.h>
#include <ole/dispatch.h>
#include <ole/register.h>
#include <ole/typeinfo.h>
#include <windows.h>

// Serves two classes from a library loaded into the caller's process. DllRegisterServer records
// them; DllGetClassObject then finds the class id in kClasses and hands out a factory that calls
// CreateCounter or CreateControl. Client calls go through a dispatch table per class, whose
// lambdas take the object and its arguments from the DispCall and leave the result there.
// Constructors and destructors keep g_objects, g_locks is handed to the factory code, and
// DllCanUnloadNow reads both.
extern "C" const CLSID CLSID_TestCounter = {0x5E1F0001, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
extern "C" const CLSID CLSID_TestControl = {0x5E1F0011, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
extern "C" const IID DIID_TestControlEvents = {0x5E1F0012, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
extern "C" const IID DIID_TestControl = {0x5E1F0013, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};
extern "C" const GUID LIBID_TestControlLib = {0x5E1F0014, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};

namespace {

std::atomic<long> g_locks{0};
std::atomic<long> g_objects{0};

class Counter : public ole::Dispatch<Counter> {
 public:
  Counter() : Dispatch(Table()) { ++g_objects; }
  ~Counter() override { --g_objects; }
  LONG count = 0;

  static const ole::DispatchTable& Table() {
    // Built once on first use and shared by all counters, so the lambda holds no object and takes
    // it from the call.
    static const ole::DispatchTable t = [] {
      ole::DispatchTable d;
      d.method(1, "Next", VT_I4, {}, [](ole::DispCall& c) {
        c.result() = ole::Variant(++c.self<Counter>().count);
        return S_OK;
      });
      return d;
    }();
    return t;
  }
};

HRESULT CreateCounter(REFIID riid, void** ppv) { return ole::CreateObject<Counter>(riid, ppv); }

// A control with two persistent properties, a method that reads an ambient
// property, and events fired from a property change and from mouse input.
class TestControl : public ole::ControlBase {
 public:
  enum { kCaption = 1, kPage = 2, kAmbientBack = 3, kPulse = 4 };
  // Events have ids of their own: 1 is Caption among the members and PageChanged among the events.
  enum { kPageChanged = 1, kMouseDown = 2 };

  TestControl()
      : ControlBase(CLSID_TestControl, Table(), DIID_TestControlEvents, &Events(),
                    OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT, &Library()) {
    ++g_objects;
  }
  ~TestControl() override { --g_objects; }

  std::string caption;
  short page = 0;

  // The table works with ControlBase, so self is asked for that type and cast down. The cast holds
  // because Table() is given to TestControl alone.
  static TestControl& Of(ole::DispCall& c) { return static_cast<TestControl&>(c.self<ole::ControlBase>()); }

  static const ole::DispatchTable& Table() {
    static const ole::DispatchTable t = [] {
      ole::DispatchTable d;
      d.property(kCaption, "Caption", VT_BSTR, [](ole::DispCall& c) {
        c.result() = ole::Variant(Of(c).caption);
        return S_OK;
      }, [](ole::DispCall& c) {
        Of(c).caption = c.text(0);
        return S_OK;
      });
      d.property(kPage, "Page", VT_I2, [](ole::DispCall& c) {
        c.result() = ole::Variant(Of(c).page);
        return S_OK;
      }, [](ole::DispCall& c) {
        // Stored before the event fires, so a listener that reads Page back gets the new value.
        // Old and new are not compared: setting the same page fires again.
        Of(c).page = c.i2(0);
        Of(c).FireEvent(kPageChanged, {ole::Variant(Of(c).page)});
        return S_OK;
      });
      d.method(kAmbientBack, "AmbientBack", VT_I4, {}, [](ole::DispCall& c) {
        c.result() = Of(c).Ambient(DISPID_AMBIENT_BACKCOLOR);
        return S_OK;
      });
      d.method(kPulse, "Pulse", VT_EMPTY, {{VT_R8, "x"}, {VT_R8, "y", true}}, [](ole::DispCall& c) {
        // y is optional, so given(1) is asked before it is read: Pulse(3) fires with 3 and 0.
        Of(c).FireEvent(kMouseDown, {ole::Variant(c.r8(0)), ole::Variant(c.given(1) ? c.r8(1) : 0.0)});
        return S_OK;
      });
      return d;
    }();
    return t;
  }
  static const ole::DispatchTable& Events() {
    static const ole::DispatchTable t = [] {
      ole::DispatchTable d;
      d.event(kPageChanged, "PageChanged", {{VT_I2, "nNewPage"}});
      d.event(kMouseDown, "OnLMButtonDown", {{VT_R8, "x"}, {VT_R8, "y"}});
      return d;
    }();
    return t;
  }
  static const ole::TypeLibDesc& Library() {
    static const ole::TypeLibDesc lib = ole::ControlTypeLib(
        LIBID_TestControlLib, 1, 2, 0x409, "TESTCONTROLLib", "Test control module", "TestControl.hlp",
        {DIID_TestControl, "_DTestControl", "Dispatch interface for the test control", &Table()},
        {DIID_TestControlEvents, "_DTestControlEvents", "Event interface for the test control", &Events()},
        {CLSID_TestControl, "TestControl", "The test control"});
    return lib;
  }

 protected:
  // The last argument is the default for a property without a stored value. Until the exchange
  // runs, caption is empty and page is 0.
  void DoPropExchange(ole::PropExchange& px) override {
    px.exchange("Caption", caption, "Untitled");
    px.exchange("Page", page, short(1));
  }
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_LBUTTONDOWN) {
      // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the window stay
      // negative; double matches the VT_R8 declared for the event.
      FireEvent(kMouseDown, {ole::Variant(double(GET_X_LPARAM(l))), ole::Variant(double(GET_Y_LPARAM(l)))});
      return 0;
    }
    return ControlBase::WindowProc(msg, w, l);
  }
};

HRESULT CreateControl(REFIID riid, void** ppv) { return ole::CreateObject<TestControl>(riid, ppv); }

// DllGetClassObject passes the number of entries as a literal 2, so a new class must raise it too.
const ole::ClassEntry kClasses[] = {{&CLSID_TestCounter, &CreateCounter}, {&CLSID_TestControl, &CreateControl}};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ole::GetClassObjectFrom(kClasses, 2, clsid, riid, ppv, &g_locks);
}

STDAPI DllCanUnloadNow() { return g_locks == 0 && g_objects == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  ole::ServerClass c;
  c.clsid = CLSID_TestCounter;
  c.progId = "OleTest.Counter.1";
  c.typeName = "Test Counter";
  // An address inside this library leads to its own path, wherever it was loaded from.
  c.path = ole::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
  HRESULT hr = ole::RegisterServerClass(c);
  if (FAILED(hr)) return hr;
  c.clsid = CLSID_TestControl;
  c.progId = "OleTest.Control.1";
  c.typeName = "Test Control";
  c.control = true;
  // The flags repeat those in TestControl's constructor, so a change has to be made in both
  // places.
  c.miscStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT;
  return ole::RegisterServerClass(c);
}

STDAPI DllUnregisterServer() {
  HRESULT hr = ole::UnregisterServerClass(CLSID_TestCounter, "OleTest.Counter.1");
  // Tried even if the first removal failed, so one error does not leave the other class behind;
  // the first error is the one returned.
  HRESULT hr2 = ole::UnregisterServerClass(CLSID_TestControl, "OleTest.Control.1");
  return FAILED(hr) ? hr : hr2;
}
