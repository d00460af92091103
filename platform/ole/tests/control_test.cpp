// A host creates a control inside its window, sets and reads properties,
// calls methods and receives the control's events.

#include <windows.h>
#include <win32/testapi.h>

#include "registry_fixture.h"

using ole::ComPtr;
using ole::Variant;
using oletest::kTestControl;

namespace {

class Hosting : public oletest::Registry {
 protected:
  void SetUp() override {
    Registry::SetUp();
    ASSERT_EQ(S_OK, CallExport("DllRegisterServer"));
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "OleTestHost";
    RegisterClassA(&wc);
    frame = CreateWindowExA(0, "OleTestHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                            nullptr, nullptr, nullptr);
    ASSERT_TRUE(frame);
    host.onEvent([this](DISPID id, std::vector<Variant>& args) {
      std::string line = std::to_string(id);
      for (auto& a : args) line += " " + a.toString();
      events.push_back(line);
    });
  }
  void TearDown() override {
    host.destroy();
    DestroyWindow(frame);
    Registry::TearDown();
  }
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
  bag->set("caption", Variant("Loaded"));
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
  EXPECT_EQ(S_OK, host.put(2, Variant("5")));
  EXPECT_EQ("5", Get(2));
  EXPECT_EQ(DISP_E_TYPEMISMATCH, host.put(2, Variant("five")));

  // Methods, by id and by name; the control sees the host's ambient colour.
  Variant back;
  EXPECT_EQ(S_OK, host.call("ambientback", {}, &back));
  EXPECT_EQ(0x00FF00, back.lVal);
  EXPECT_EQ(S_OK, host.call(4, {Variant(1.5), Variant("2")}));
  EXPECT_EQ(DISP_E_BADPARAMCOUNT, host.call(4, {Variant(1.5)}));

  // Events from a property change, a method and mouse input, in order.
  POINT p{30, 12};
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
  host.put(2, Variant(short(3)));
  ctl->FreezeEvents(FALSE);
  host.put(2, Variant(short(4)));
  EXPECT_EQ((std::vector<std::string>{"1 4"}), events);
}

TEST_F(Hosting, UnknownClassFailsCleanly) {
  const CLSID none = {0x5E1F00FF, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(REGDB_E_CLASSNOTREG, host.create(none, frame, RECT{0, 0, 10, 10}));
  EXPECT_EQ(nullptr, host.window());
  // A class that is no control.
  EXPECT_EQ(E_NOINTERFACE, host.create(oletest::kTestCounter, frame, RECT{0, 0, 10, 10}));
}

TEST_F(Hosting, AControlWithoutPagesHasNoPropertiesAndAFrameNeedsAPage) {
  ASSERT_EQ(S_OK, host.create(kTestControl, frame, RECT{0, 0, 50, 50}));
  ComPtr<ISpecifyPropertyPages> specify = ComPtr<IUnknown>(host.object()).as<ISpecifyPropertyPages>();
  ASSERT_TRUE(specify);
  CAUUID pages{1, nullptr};
  ASSERT_EQ(S_OK, specify->GetPages(&pages));
  EXPECT_EQ(pages.cElems, 0u);
  EXPECT_EQ(pages.pElems, nullptr);
  EXPECT_EQ(E_NOTIMPL, host.verb(OLEIVERB_PROPERTIES));
  // No page can be made: no frame, and the owner stays usable.
  bool asked = false;
  ole::SetPropertyFrameResponder([&](HWND, const std::vector<IPropertyPage*>&) { return asked = true; });
  const CLSID none = {0x5E1F00FE, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
  IUnknown* object = host.object();
  EXPECT_EQ(E_FAIL, OleCreatePropertyFrame(frame, 0, 0, nullptr, 1, &object, 1, &none, 0, 0, nullptr));
  ole::SetPropertyFrameResponder(nullptr);
  EXPECT_FALSE(asked);
  EXPECT_TRUE(IsWindowEnabled(frame));
}

}  // namespace
