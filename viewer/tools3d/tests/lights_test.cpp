// The light tools dialog over a real engine window: lights read from the
// profile and the engine, dragging onto the sphere's outline, the menus'
// add, place and remove, the colour dialog, presets, the lighting stored on
// closing, and the preview picture.
#include "model3d_fixture.h"

#include <Lights3D.h>
#include <afxcmn.h>
#include <afxresponder.h>
#include <gdi/gdiextra.h>
#include <profileutils.h>
#include <win32/menu.h>

namespace {

// Tests fill the "Options" profile keys and the engine's lights first and open the dialog
// afterwards, because it reads both as it opens. Lights are numbered from 1 while their keys count
// from 0: light 1 is kept under LIGHT0.
class LightsTest : public Model3DTest {
 protected:
  // The order matters. The responders go first, as they may hold references to locals of a test
  // body that has ended. The dialog is closed before the keys are removed, since closing writes
  // lights to the profile. The base class comes last because the loop still needs the app.
  void TearDown() override {
    NyxTest_SetMenuResponder({});
    AfxSetModalResponder({});
    Close();
    for (const char* key : {"DEFAULTLIGHT", "AMBIENTLIGHT", "LIGHTCOUNT", "LIGHT0", "LIGHT1", "LIGHT7"})
      app->WriteProfileString("Options", key, nullptr);
    Model3DTest::TearDown();
  }
  // A failed ASSERT here leaves only this helper, not the calling test.
  void OpenDialog() {
    dlg = new C3DLightToolsDlg(&view);
    ASSERT_TRUE(dlg->Create(&parent));
  }
  void Close() { DestroyTool(dlg); }
  // The default "(none)" tells a deleted key from one that is stored empty.
  std::string Profile(const char* key) { return std::string(CProfileUtils::GetProfileStringA("Options", key, "(none)")); }
  PAN_CtlLight EngineLight(int n) {
    PAN_CtlLight l{};
    control.GetLight(n, l);
    return l;
  }
  static double Length(const CPanPoint& p) { return std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z); }
  C3DLightToolsDlg* dlg = nullptr;
};

}  // namespace

TEST_F(LightsTest, StoredTextsAndTheEngineGiveTheLights) {
  // Light 1 from its text; light 2 has no key and is taken from the engine.
  app->WriteProfileString("Options", "LIGHT0", "0.5,0.5,0.7071,255,0,0,128,128,128,1,0.8,0.5");
  control.AddLight(PAN_CtlLight{0x00FF00, 0x404040, {1, 0, 0}, 1, 0});
  OpenDialog();
  const CAllLightSources& lights = dlg->GetLights();
  // Two lights make three entries, because entry 0 is not one of the numbered lights.
  ASSERT_EQ(lights.size(), 3u);
  EXPECT_EQ(lights[1].light.Color1, RGB(255, 0, 0));
  EXPECT_EQ(lights[1].light.Color2, RGB(128, 128, 128));
  EXPECT_DOUBLE_EQ(lights[1].brightness, 0.8);
  EXPECT_DOUBLE_EQ(lights[1].specularLevel, 0.5);
  // The stored direction is only about 0.999995 long, which times 110 would miss the sphere by
  // about 0.0005. The tight tolerance therefore needs the direction normalised first.
  EXPECT_NEAR(Length(lights.GetPosition(1)), 110, 1e-9) << "on the preview sphere";
  EXPECT_EQ(lights[2].light.Color1, 0x00FF00u);
  EXPECT_DOUBLE_EQ(lights[2].brightness, 1);
  // The engine's light carries no levels, so they come from its colours: the full green gives
  // brightness 1, the grey 0x40 gives 64 / 255, about 0.25.
  EXPECT_DOUBLE_EQ(lights[2].specularLevel, 0x40 / 255.0);
  EXPECT_NEAR(lights.GetPosition(2).x, 110, 1e-9);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_LIGHT_FAST), 1u);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_LIGHT_CUSTOM)->IsWindowEnabled());
}

TEST_F(LightsTest, ClosingOverTheEnginesDefaultLightRemovesTheStoredLights) {
  app->WriteProfileString("Options", "AMBIENTLIGHT", "0.5");
  app->WriteProfileString("Options", "LIGHT0", "0.0,0.0,1.0,1,2,3,4,5,6,1,1.0,1.0");
  app->WriteProfileInt("Options", "LIGHTCOUNT", 1);
  OpenDialog();
  // Storing happens during the close, so the profile can be checked only after this call. The
  // count is written as 0, while the ambient and light keys are deleted.
  dlg->DestroyWindow();
  EXPECT_EQ(Profile("LIGHTCOUNT"), "0");
  EXPECT_EQ(Profile("AMBIENTLIGHT"), "(none)");
  EXPECT_EQ(Profile("LIGHT0"), "(none)");
  EXPECT_EQ(Profile("DEFAULTLIGHT"), "0");
}

TEST_F(LightsTest, DraggingKeepsALightOnTheSphereAndChoosesCustomLighting) {
  OpenDialog();
  // The engine's light shines from the front: its ball sits at the centre.
  const CPoint centre = dlg->PreviewToClient({0, 0, 110});
  // The press has to land on the ball, as it picks the light that the following move drags.
  dlg->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
  // Far outside the outline, to the upper right.
  const CPoint far = dlg->PreviewToClient({300, 300, 0});
  // The point is about 424 from the centre, far beyond the radius of 110, so the light stops on
  // the outline at about (77.8, 77.8, 0).
  dlg->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(far.x, far.y));
  dlg->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(far.x, far.y));
  const CPanPoint p = dlg->GetLights().GetPosition(1);
  EXPECT_NEAR(Length(p), 110, 1e-6);
  EXPECT_EQ(p.z, 0);
  EXPECT_GT(p.x, 0);
  EXPECT_GT(p.y, 0);
  const PAN_CtlLight sent = EngineLight(1);
  EXPECT_NEAR(sent.Direction[0], p.x / 110, 1e-9) << "the engine has the unit direction";
  EXPECT_EQ(sent.Direction[2], 0);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_LIGHT_CUSTOM), 1u);
  EXPECT_TRUE(dlg->GetDlgItem(IDC_LIGHT_CUSTOM)->IsWindowEnabled());

  // A preset puts the engine's lights back and custom lighting aside.
  dlg->CheckDlgButton(IDC_LIGHT_CUSTOM, 0);
  // CheckDlgButton changes the state of a single button and notifies nobody, so the custom button
  // is cleared by hand and the click is sent as a WM_COMMAND.
  dlg->CheckDlgButton(IDC_LIGHT_NICE, 1);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIGHT_NICE, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_LIGHT_CUSTOM)->IsWindowEnabled());
  EXPECT_EQ(control.GetLightCount(), 2);
  EXPECT_EQ(dlg->GetLightCount(), 2);
  EXPECT_NEAR(Length(dlg->GetLights().GetPosition(2)), 110, 1e-9);
  dlg->DestroyWindow();
  // The closing test above, which chooses no preset, finds 0 under this key.
  EXPECT_EQ(Profile("DEFAULTLIGHT"), "1");
}

TEST_F(LightsTest, MenusAddPlaceAndRemoveLightsUpToEight) {
  OpenDialog();
  // A right click on the empty upper left adds a white light there.
  bool greyed = false;
  // The responder answers for the popup menu and notes the add item's state while the menu exists.
  // It returns the add command even when the item is greyed, so the later count also shows that a
  // greyed command adds nothing.
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    greyed = (::GetMenuState(menu, ID_LIGHT_ADD, MF_BYCOMMAND) & MF_GRAYED) != 0;
    return ID_LIGHT_ADD;
  });
  const CPoint empty = dlg->PreviewToClient({-50, 50, 0});
  dlg->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  EXPECT_FALSE(greyed);
  ASSERT_EQ(control.GetLightCount(), 2);
  const PAN_CtlLight added = EngineLight(2);
  EXPECT_EQ(added.Color1, 0xFFFFFFu);
  EXPECT_LT(added.Direction[0], 0);
  EXPECT_GT(added.Direction[1], 0);
  // For (-50, 50) the height on the sphere is sqrt(12100 - 2500 - 2500), about 84, so z is
  // positive.
  EXPECT_GT(added.Direction[2], 0) << "inside the outline: on the front of the sphere";
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_LIGHT_CUSTOM), 1u);
  const CPoint other = dlg->PreviewToClient({60, -60, 0}), last = dlg->PreviewToClient({-60, -60, 0});
  // The engine's own light and the one just added make two, and six more reach the limit of eight.
  // From the second click on, a light already lies under the pointer, and adding still works.
  for (int i = 0; i < 6; ++i) dlg->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(other.x, other.y));
  EXPECT_EQ(control.GetLightCount(), 8);
  dlg->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(last.x, last.y));
  EXPECT_TRUE(greyed) << "with eight lights the add item is greyed";
  EXPECT_EQ(control.GetLightCount(), 8);

  // Over the added light: to the top, then away.
  NyxTest_SetMenuResponder([](HMENU, UINT, int, int, HWND) -> UINT { return ID_LIGHT_TOP; });
  dlg->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  ASSERT_EQ(dlg->GetSelected(), 2);
  // The direction is now (0, 1, 0), which puts the ball at (0, 110, 0), where the next click looks
  // for it.
  EXPECT_DOUBLE_EQ(EngineLight(2).Direction[1], 1);
  const CPoint top = dlg->PreviewToClient({0, 110, 0});
  NyxTest_SetMenuResponder([](HMENU, UINT, int, int, HWND) -> UINT { return ID_LIGHT_REMOVE; });
  dlg->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(top.x, top.y));
  EXPECT_EQ(control.GetLightCount(), 7);
  EXPECT_EQ(dlg->GetLightCount(), 7);
}

TEST_F(LightsTest, TheColourDialogShowsAtOnceAndCancelPutsTheLightBack) {
  OpenDialog();
  const CPoint centre = dlg->PreviewToClient({0, 0, 110});
  // SetPos moves the thumb without notifying the parent, so the scroll message is sent by hand.
  auto brightness = [](CWnd* w, int position) {
    auto* slider = static_cast<CSliderCtrl*>(w->GetDlgItem(IDC_LIGHTPROP_BRIGHTNESS));
    slider->SetPos(position);
    w->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), LPARAM(slider->GetSafeHwnd()));
  };
  COLORREF during = 0;
  // The responder runs while the colour dialog is open, the only time the preview colour can be
  // seen before Cancel undoes it.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    brightness(w, 50);
    during = dlg->GetLights()[1].light.Color1;
    w->GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
  // Half of 255 is 127.5, which is cut down to 127.
  EXPECT_EQ(during, RGB(127, 127, 127)) << "the preview follows the slider";
  EXPECT_EQ(dlg->GetLights()[1].light.Color1, 0xFFFFFFu);
  EXPECT_EQ(EngineLight(1).Color1, 0xFFFFFFu) << "the engine was not told";

  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    brightness(w, 50);
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(EngineLight(1).Color1, RGB(127, 127, 127));
  EXPECT_DOUBLE_EQ(dlg->GetLights()[1].brightness, 0.5);
}

// The colour is a picker button: a colour chosen in its palette colours the
// light at once (at the slider's brightness); OK tells the engine.
TEST_F(LightsTest, AColourChosenInThePickerColoursTheLightAtOnce) {
  OpenDialog();
  const CPoint centre = dlg->PreviewToClient({0, 0, 110});
  COLORREF shown = 0, chosen = 0, during = 0;
  // Zeroed on purpose: if the responder returns early, the later check for white in the engine
  // fails instead of passing unnoticed.
  PAN_CtlLight engineDuring{};
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* picker = dynamic_cast<CColorPicker*>(w->GetDlgItem(IDC_LIGHTPROP_COLOR));
    if (!picker) return IDCANCEL;
    shown = picker->GetColor();
    auto* slider = static_cast<CSliderCtrl*>(w->GetDlgItem(IDC_LIGHTPROP_BRIGHTNESS));
    // The brightness is halved before a colour is chosen, so the checks also show that a new
    // colour keeps the slider's setting.
    slider->SetPos(50);
    w->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 50), LPARAM(slider->GetSafeHwnd()));
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LIGHTPROP_COLOR, BN_CLICKED), LPARAM(picker->GetSafeHwnd()));
    if (!picker->GetPopup()) return IDCANCEL;
    CColorBarNyx& palette = picker->GetPopup()->GetPalette();
    chosen = palette.GetColors()[7];
    palette.ClickAt(palette.GetCellRect(7).CenterPoint());
    // The queue is emptied before the light is read, so that messages posted by the palette click
    // have been handled.
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    during = dlg->GetLights()[1].light.Color1;
    engineDuring = EngineLight(1);
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  dlg->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
  EXPECT_EQ(shown, 0xFFFFFFu) << "the picker shows the light's colour at full brightness";
  // White would equal the starting colour, and the checks below could not tell a choice from none.
  ASSERT_NE(chosen, 0xFFFFFFu);
  EXPECT_EQ(during, ScaleColor(chosen, 0.5)) << "the preview follows the picker";
  EXPECT_EQ(engineDuring.Color1, 0xFFFFFFu) << "the engine is told on OK only";
  EXPECT_EQ(EngineLight(1).Color1, ScaleColor(chosen, 0.5));
}

TEST_F(LightsTest, AtMostEightLightsAreStoredAndColoursStayInRange) {
  // Light 3 is switched off: the dialog's list holds nothing for it.
  for (int i = 0; i < 8; ++i) control.AddLight(PAN_CtlLight{RGB(10 * i, 0, 0), 0, {0, 1, 0}, i == 1 ? 0 : 1, 0});
  // The engine's own light is number 1, so loop index i becomes light i + 2. Light 8, stored as
  // LIGHT7, has i = 6 and red 60; the ninth would have 70. The light switched off has i = 1, so it
  // is light 3, stored as LIGHT2 with red 10.
  ASSERT_EQ(control.GetLightCount(), 9);
  OpenDialog();
  dlg->DestroyWindow();
  EXPECT_EQ(Profile("LIGHTCOUNT"), "8");
  const LightText eighth = ParseLightText(Profile("LIGHT7").c_str());
  EXPECT_EQ(eighth.diffuse[0], 60) << "the eighth light, not the ninth";
  const LightText off = ParseLightText(Profile("LIGHT2").c_str());
  EXPECT_EQ(off.enabled, 0);
  EXPECT_EQ(off.specularLevel, -1) << "stored as the engine has it";
  EXPECT_EQ(off.diffuse[0], 10);

  // In the first case 200 x 1.5 = 300 is held at 255, while the other channels scale freely to 150
  // and 75. A factor of 0 gives black.
  struct Case {
    COLORREF colour;
    double f;
    COLORREF want;
  } cases[] = {{RGB(200, 100, 50), 1.5, RGB(255, 150, 75)}, {RGB(255, 255, 255), 0.5, RGB(127, 127, 127)},
               {RGB(10, 20, 30), 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(ScaleColor(c.colour, c.f), c.want) << std::hex << c.colour << " x " << c.f;
}

TEST_F(LightsTest, ThePreviewShowsTheBallOnItsBackground) {
  OpenDialog();
  dlg->ShowWindow(SW_SHOW);
  HBITMAP shot = GdiRenderWindow(dlg->GetSafeHwnd());
  ASSERT_TRUE(shot);
  HDC dc = ::CreateCompatibleDC(nullptr);
  // The previous bitmap is kept to be selected back, since a bitmap must not be deleted while a
  // device context holds it.
  HGDIOBJ old = ::SelectObject(dc, shot);
  // The picture is of the whole window: client points lie past its frame.
  CRect frame;
  dlg->GetWindowRect(&frame);
  CPoint origin(0, 0);
  dlg->ClientToScreen(&origin);
  const CSize border(origin.x - frame.left, origin.y - frame.top);
  // This point is about 170 from the centre, outside the radius of 110, and the next one about 57,
  // well inside it.
  const CPoint corner = dlg->PreviewToClient({-120, 120, 0}) + border;
  const CPoint ball = dlg->PreviewToClient({40, -40, 0}) + border;
  // Both pixels are read into variables before the bitmap is released, and the checks follow the
  // clean-up.
  const COLORREF background = ::GetPixel(dc, corner.x, corner.y), middle = ::GetPixel(dc, ball.x, ball.y);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(shot);
  EXPECT_GT(dlg->GetPaintCount(), 0);
  EXPECT_EQ(background, RGB(52, 206, 239)) << std::hex << background;
  EXPECT_GT(GetBValue(middle), 2 * GetRValue(middle)) << "a blue ball: " << std::hex << middle;
}
