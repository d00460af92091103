// The 3D model tools from a script (INTERNAL TOOL3D ..., words below after
// TOOL3D): TOOL3D SECTION opens the section bar, SECTION PLANE n chooses a
// plane (0 XY, 1 YZ, 2 XZ), SECTION CUT n a cut option (0 none ... 4 face
// only), SECTION SLIDE n moves the plane (0 to 100), SECTION SET nx ny nz
// x y z sets a plane of that normal through that point, SECTION EXPORT file
// writes the section (DXF, or DWG for a .dwg name); TOOL3D EXPLODE opens
// the explode dialog, EXPLODE SLIDE n moves it (hundredths of a level),
// EXPLODE OUT steps one level out, EXPLODE OK and EXPLODE CANCEL close it;
// EXPLODE ALL and EXPLODE COLLAPSE open or close every level; TOOL3D
// TRANSPARENCY v sets the transparency (0 to 1) of the selection or the
// whole model; TOOL3D CLEARANCE opens the clearance bar, CLEARANCE SCOPE n
// chooses its scope (1 to 4), CLEARANCE RUN v checks with the clearance v,
// CLEARANCE SHOW n shows result n (from 0), CLEARANCE EXPORT file writes the
// results as CSV, CLEARANCE RESET resets the bar; TOOL3D TRANSFORM opens the
// transformation tool, TRANSFORM PAD n presses pad button n (10000 to
// 10015), TRANSFORM ABSOLUTE 0/1 switches absolute mode, TRANSFORM APPLY tx
// ty tz scale rx ry rz applies the form; TOOL3D LIGHTS opens the light
// tools, LIGHTS PRESET 0/1 chooses fast or nice, LIGHTS AMBIENT n sets the
// ambient level (0 to 100), LIGHTS CLOSE closes and stores them; TOOL3D HEAL
// opens the check and heal bar, HEAL REPORT file names its report, HEAL
// ANALYZE runs a check; TOOL3D PNG file writes the engine window's picture.
#include <DOLVControl.h>
#include <NyxScript.h>
#include <NyxView.h>
#include <Tool3DDialogs.h>
#include <afxcmn.h>
#include <gdi/gdiextra.h>

#include <strings.h>

#include "words.h"

namespace {

CNyxView* ModelView() {
  auto* view = dynamic_cast<CNyxView*>(GetScriptTargetView(1));
  return view && view->GetViewControl() && view->Is3DView() ? view : nullptr;
}

}  // namespace

// args.words[first] is TOOL3D.
int RunInternalTool3D(CNyxScript& script, ScriptArgs& args, int first) {
  const int count = args.count - first;
  char* const* words = args.words + first;
  if (count < 2)
    return script.Refuse("TOOL3D takes SECTION, EXPLODE, CLEARANCE, TRANSPARENCY, TRANSFORM, LIGHTS, HEAL or PNG");
  CNyxView* view = ModelView();
  if (!view) return 0;
  const char* tool = words[1];
  const char* word = count >= 3 ? words[2] : nullptr;
  int n = 0;
  const bool number = count >= 4 && ScriptInt(words[3], &n);
  if (Is(tool, "PNG")) {
    if (count != 3) return script.Refuse("TOOL3D PNG takes a file");
    if (GdiRenderWindowToPng(view->GetViewControl()->GetSafeHwnd(), words[2])) return 1;
    return script.Refuse("the picture was not written to \"%.200s\"", words[2]);
  }
  if (Is(tool, "SECTION")) {
    if (!word) return view->IsSectionBarVisible() ? 1 : view->CreateSectionDlgBar();
    CNyxSecDlgBar* bar = view->GetSectionDlgBar();
    if (!bar || !bar->GetSafeHwnd()) return script.Refuse("TOOL3D SECTION %s needs the open bar", word);
    if (Is(word, "PLANE") && number) return bar->ChoosePlane(n), 1;
    if (Is(word, "CUT") && number) return bar->ChooseCut(n), 1;
    if (Is(word, "SLIDE") && number) return bar->Slide(SB_THUMBPOSITION, n), 1;
    if (Is(word, "SET") && count == 9) {
      double v[6];
      for (int i = 0; i < 6; ++i)
        if (!ScriptReal(words[3 + i], &v[i])) return script.Refuse("TOOL3D SECTION SET takes six numbers");
      return bar->SetPlane({v[0], v[1], v[2]}, {v[3], v[4], v[5]}, TRUE) ? 1 : 0;
    }
    if (Is(word, "EXPORT") && count == 4) {
      CString why;
      if (view->ExportSectionCurves(words[3], &why)) return 1;
      return script.Refuse("the section was not written to \"%.200s\": %s", words[3], (LPCSTR)why);
    }
    return script.Refuse("unknown TOOL3D SECTION words");
  }
  if (Is(tool, "EXPLODE")) {
    if (!word) return view->Create3DExplodeDlg();
    C3DExplodeDlg* dlg = view->m_p3DExplodeDlg;
    if (!dlg || !dlg->GetSafeHwnd()) return script.Refuse("TOOL3D EXPLODE %s needs the open dialog", word);
    if (Is(word, "SLIDE") && number) return dlg->Slide(SB_THUMBPOSITION, n), 1;
    if (Is(word, "OUT")) return dlg->OnStepLevel(true), 1;
    if (Is(word, "OK")) return dlg->OnOK(), 1;
    if (Is(word, "CANCEL")) return dlg->OnCancel(), 1;
    if (Is(word, "ALL")) return dlg->StepAll(true), 1;
    if (Is(word, "COLLAPSE")) return dlg->StepAll(false), 1;
    return script.Refuse("unknown TOOL3D EXPLODE words");
  }
  if (Is(tool, "CLEARANCE")) {
    if (!word) return view->Create3DClearanceDlg() ? view->Show3DClearanceDlg(SW_SHOW), 1 : 0;
    C3DClearanceDlg* bar = view->m_p3DClearanceDlg;
    if (!bar || !bar->GetSafeHwnd()) return script.Refuse("TOOL3D CLEARANCE %s needs the open bar", word);
    if (Is(word, "SCOPE") && number) return bar->SetScope(n), 1;
    if (Is(word, "RUN") && count == 4) {
      bar->SetDlgItemText(IDC_CLEARANCE_VALUE, words[3]);
      bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_RUN, BN_CLICKED), 0);
      return 1;
    }
    if (Is(word, "SHOW") && number) {
      if (n < 0 || size_t(n) >= bar->GetResults().size()) return script.Refuse("no clearance result %d", n);
      bar->ResetShownPair();
      return bar->ShowResultPair(n), 1;
    }
    if (Is(word, "EXPORT") && count == 4) {
      if (bar->ExportResults(words[3])) return 1;
      return script.Refuse("the clearance results were not written to \"%.200s\"", words[3]);
    }
    if (Is(word, "RESET")) return bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CLEARANCE_RESET, BN_CLICKED), 0), 1;
    return script.Refuse("unknown TOOL3D CLEARANCE words");
  }
  if (Is(tool, "TRANSFORM")) {
    if (!word) return view->Create3DViewToolsDlg();
    C3DViewToolsDlg2* dlg = view->m_p3DViewToolsDlg;
    if (!dlg || !dlg->GetSafeHwnd()) return script.Refuse("TOOL3D TRANSFORM %s needs the open tool", word);
    if (Is(word, "PAD") && number && n >= IDC_3DTOOL_PAD_FIRST && n <= IDC_3DTOOL_PAD_LAST)
      return dlg->SendMessage(WM_COMMAND, MAKEWPARAM(n, BN_CLICKED), 0), 1;
    if (Is(word, "ABSOLUTE") && number) {
      dlg->CheckDlgButton(IDC_3DTOOL_ABSOLUTE, n ? 1 : 0);
      return dlg->OnAbsolute(), 1;
    }
    if (Is(word, "APPLY") && count == 10) {
      const UINT fields[7] = {IDC_3DTOOL_TRANSLATE_X, IDC_3DTOOL_TRANSLATE_Y, IDC_3DTOOL_TRANSLATE_Z, IDC_3DTOOL_SCALE,
                              IDC_3DTOOL_ROTATE_X,    IDC_3DTOOL_ROTATE_Y,    IDC_3DTOOL_ROTATE_Z};
      for (int i = 0; i < 7; ++i) dlg->SetDlgItemText(fields[i], words[3 + i]);
      return dlg->OnApply(), 1;
    }
    return script.Refuse("unknown TOOL3D TRANSFORM words");
  }
  if (Is(tool, "LIGHTS")) {
    if (!word) return view->Create3DLightToolsDlg();
    C3DLightToolsDlg* dlg = view->m_p3DLightToolsDlg;
    if (!dlg || !dlg->GetSafeHwnd()) return script.Refuse("TOOL3D LIGHTS %s needs the open dialog", word);
    if (Is(word, "PRESET") && number) {
      dlg->CheckDlgButton(IDC_LIGHT_FAST, n == 0);
      dlg->CheckDlgButton(IDC_LIGHT_NICE, n == 1);
      return dlg->OnPreset(), 1;
    }
    if (Is(word, "AMBIENT") && number) {
      auto* slider = static_cast<CSliderCtrl*>(dlg->GetDlgItem(IDC_LIGHT_AMBIENT));
      if (!slider) return 0;
      slider->SetPos(n);
      return dlg->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, n), LPARAM(slider->GetSafeHwnd())), 1;
    }
    if (Is(word, "CLOSE")) return dlg->DestroyWindow(), 1;
    return script.Refuse("unknown TOOL3D LIGHTS words");
  }
  if (Is(tool, "HEAL")) {
    if (!word) return view->CreateHealDlg();
    CNyxHealDlg* bar = view->m_pHealDlg;
    if (!bar || !bar->GetSafeHwnd()) return script.Refuse("TOOL3D HEAL %s needs the open bar", word);
    if (Is(word, "REPORT") && count == 4) return bar->TakeOutputPath(words[3]) ? 1 : 0;
    if (Is(word, "ANALYZE")) return bar->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HEAL_ANALYZE, BN_CLICKED), 0), 1;
    return script.Refuse("unknown TOOL3D HEAL words");
  }
  if (Is(tool, "TRANSPARENCY") && word) {
    if (!view->Create3DTransparencyDlg()) return 0;
    C3DViewTranpDlg* dlg = view->GetTransparencyDlg();
    if (!dlg || !dlg->GetSafeHwnd()) return 0;
    dlg->SetDlgItemText(IDC_TRANSPARENCY_VALUE, word);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 1;
  }
  return script.Refuse("unknown TOOL3D word \"%s\"", tool);
}
