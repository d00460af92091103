// An in-process server for the tests: registers itself, hands out a counter
// object through DllGetClassObject and says when it may be unloaded.

#include <atomic>

#include <ole2.h>
#include <ole/dispatch.h>
#include <ole/register.h>

extern "C" const CLSID CLSID_TestCounter = {0x5E1F0001, 0x0A0B, 0x4C0D, {0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88}};

namespace {

std::atomic<long> g_locks{0};
std::atomic<long> g_objects{0};

class Counter : public ole::Dispatch<Counter> {
 public:
  Counter() : Dispatch(Table()) { ++g_objects; }
  ~Counter() override { --g_objects; }
  LONG count = 0;

  static const ole::DispatchTable& Table() {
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

const ole::ClassEntry kClasses[] = {{&CLSID_TestCounter, &CreateCounter}};

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
  return ole::GetClassObjectFrom(kClasses, 1, clsid, riid, ppv, &g_locks);
}

STDAPI DllCanUnloadNow() { return g_locks == 0 && g_objects == 0 ? S_OK : S_FALSE; }

STDAPI DllRegisterServer() {
  ole::ServerClass c;
  c.clsid = CLSID_TestCounter;
  c.progId = "OleTest.Counter.1";
  c.typeName = "Test Counter";
  c.path = ole::ModulePath(reinterpret_cast<const void*>(&DllRegisterServer));
  return ole::RegisterServerClass(c);
}

STDAPI DllUnregisterServer() { return ole::UnregisterServerClass(CLSID_TestCounter, "OleTest.Counter.1"); }
