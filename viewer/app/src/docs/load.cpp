// The load step: once the engine has a file, the document and its engine
// control are set up for it.
#include <CrossProbeManager.h>
#include <CrossProbeTarget.h>
#include <EcadLogic.h>
#include <MetafileCache.h>
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <NyxViewControl.h>
#include <Overlays.h>
#include <baseio.h>
#include <uilang.h>
#include <viewcore/attribkeys.h>
#include <ctlbase/panattrib.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "docutil.h"

namespace {

// Fits the document, its frame and the engine control to a file the engine has just been given.
// OnFileLoaded reads the file information, asks for a password if needed, picks the page, then
// sets colours, mouse actions, modes and rotation by file type; 3D files also get the stored
// display settings and lights. After that come the browser folder, the automatic overlay, the
// title and the classification. The steps share m_nKind and the file information, which is read
// again whenever a password or page change may have altered it.
int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
}

CString ProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, key, fallback) : CString(fallback);
}

}  // namespace

// Turns the insertion angle, in radians, into a quarter turn: 1.5708 lies within 0.0001 of a
// quarter circle and gives 90. An angle that matches none of the four leaves *rotation as the
// caller set it, so the caller must initialise it. A zero scale on either axis means no usable
// insertion, and both results become 0.
void NyxInsertionRotation(const PAN_CtlFileInfo& info, WORD* rotation, WORD* flip) {
  if (info.Insert.Scale.x == 0 || info.Insert.Scale.y == 0) {
    *rotation = 0;
    *flip = 0;
    return;
  }
  const double r = info.Insert.Rotation;
  constexpr double kTolerance = 0.0001;
  if (std::fabs(r) < kTolerance) *rotation = 0;
  else if (std::fabs(r - 1.570796326794897) < kTolerance) *rotation = 90;
  else if (std::fabs(r - 3.141592653589794) < kTolerance) *rotation = 180;
  else if (std::fabs(r - 4.7123889803846915) < kTolerance) *rotation = 270;
  *flip = (WORD)info.Insert.nFlip;
}

// Starts from the file's own insertion page, or 0 for none, and replaces it only when a
// cross-probe waits for this document and its design has a page to offer. Each condition that is
// not met falls back to that first choice.
int CNyxDoc::FindCrossProbePage(const PAN_CtlFileInfo& info) {
  int page = info.Insert.nPage > 0 ? info.Insert.nPage : 0;
  CNyxApp* app = NyxGetApp();
  CCrossProbeManager* probes = app ? app->GetCrossProbeManager() : nullptr;
  if (!probes) return page;
  // Must be the name under which the document was registered as pending: the engine's file name
  // for a local file, the library reference otherwise.
  CString name = m_file.m_nLocal ? CString(info.szFile) : m_file.m_strDMSRef;
  if (!probes->IsPendingDocument(name)) return page;
  // A file opened for cross-probing opens on the representation that
  // answers the group's origin.
  CNyxView* view = FindNyxViewOfDoc(this);
  CEcadLogic* logic = view && view->EnsureEcadHelpers() ? view->GetEcadLogic() : nullptr;
  if (!logic || !app->GetProfileInt("ECAD", "ECAD_CROSSPROBE_AUTOMATIC", 1)) return page;
  CCrossProbeTarget target(static_cast<IPanConvertView*>(view));
  std::string design;
  int kind = 0;
  target.ChooseTarget(probes->m_strOriginDesign, probes->m_nOriginPageKind, design, kind);
  std::vector<int> pages;
  // A kind of 0 means no target was chosen; the first page listed for the design is taken.
  if (kind != 0 && logic->GetDesignPages(design, kind, pages) && !pages.empty()) return pages.front();
  return page;
}

// Does nothing unless the view is 3D and has a control, so callers must have updated the document
// kind and frame first.
void CNyxDoc::ApplyDisplaySettings3D() {
  CNyxView* view = FindNyxViewOfDoc(this);
  CDOLVControl* c = m_pViewControl;
  if (!view || !view->Is3D() || !c) return;
  c->SetCullBackFaces(ProfileInt("Options", "CULLBACKFACES", 0) != 0);
  c->SetPreciseHiddenLine(ProfileInt("Options", "PRECISEHIDDENLINE", 0) != 0);
  c->SetDynamicDisplay((DWORD)ProfileInt("Options", "DYNAMICDISPLAY", 0x200000));
  c->SetShowAxes(ProfileInt("Options", "SHOWAXES", 1) != 0);
  c->EnableModes(4096, ProfileInt("Options", "PERSPECTIVE", 0) != 0);
  {
    PAN_CtlAttribRequest mesh;
    mesh.target = PAN_AttribTarget(0, nullptr);
    mesh.key = DOLV_ATTRIB_MESH_RESOLUTION;
    mesh.flags = 1;
    mesh.value = (unsigned char)ProfileInt("Options", "MESHRESOLUTIONDEFAULT", 0);
    c->SendMessageA(PAN_CTLM_SETATTRIBUTE, 0, reinterpret_cast<LPARAM>(&mesh));
  }
  COLORREF edge = (COLORREF)ProfileInt("Options", "SECTIONEDGECOLOR", 255);
  COLORREF hatch = (COLORREF)ProfileInt("Options", "SECTIONHATCHBKCOLOR", 0);
  c->SetSectionEdgeColor(&edge);
  c->SetSectionHatchBkColor(&hatch);
  // Both style bits are cleared first, so a change from style 1 to 2 does not leave both set, and
  // a style other than 1 or 2 leaves neither.
  DWORD mode = c->GetMode(0) & ~0x300000u;
  int style = ProfileInt("Options", "PMITEXTRENDERINGSTYLE", 0);
  if (style == 1) mode |= 0x200000;
  else if (style == 2) mode |= 0x100000;
  c->SetMode(0, mode);
  int lights = ProfileInt("Options", "LIGHTCOUNT", 0);
  // With no stored lights the window's present lights stay untouched.
  if (lights <= 0) return;
  int defaultLight = ProfileInt("Options", "DEFAULTLIGHT", 0);
  if (defaultLight == 0 || defaultLight == 1) {
    c->SetDefaultLights(defaultLight);
    return;
  }
  // The window keeps its lights from file to file and the load step runs
  // more than once: the stored lights start again from the engine's one
  // light, which the first of them replaces.
  c->SetDefaultLights(0);
  c->SetAmbientLight(PAN_atof(ProfileString("Options", "AMBIENTLIGHT", "0.3")));
  for (int i = 1; i <= lights; ++i) {
    CString key;
    // The keys count from zero: the first light reads LIGHT0, the eighth LIGHT7, and further ones
    // read LIGHT7 again.
    key.Format("LIGHT%d", std::min(i - 1, 7));
    CString text = ProfileString("Options", key, "0.0,0.0,1.0,191,191,191,191,191,191,1");
    // sscanf leaves the fields it does not reach alone, so an entry that stops early keeps these
    // starting values for the rest.
    double d[3] = {0, 0, 0};
    int v[7] = {191, 191, 191, 191, 191, 191, 191};
    sscanf(text, "%lf,%lf,%lf,%d,%d,%d,%d,%d,%d,%d", &d[0], &d[1], &d[2], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
           &v[6]);
    PAN_CtlLight light{};
    light.Color1 = RGB(v[0], v[1], v[2]);
    light.Color2 = RGB(v[3], v[4], v[5]);
    light.Direction[0] = d[0];
    light.Direction[1] = d[1];
    light.Direction[2] = d[2];
    light.bOn = v[6];
    c->AddLight(light, i == 1);
  }
}

// Returns FALSE only without a control or after an exception. A control that holds no file, or
// another file, still runs through with type PAN_KIND_NONE, which resets the mouse actions and
// skips rotation, image settings, overlays and title.
BOOL CNyxDoc::OnFileLoaded(LPCSTR path, CNyxView* view) {
  CDOLVControl* c = m_pViewControl;
  if (!c) return FALSE;
  PAN_CtlFileInfo info;
  int type = PAN_KIND_NONE;
  WORD rotation = 0, flip = 0;
  bool autoOverlays = false;
  try {
    ReadFileInfo(c, info);
    // Files that come from a library are always excluded; only local ones are tested.
    m_nMetafileExcluded = m_file.m_nLocal ? IsExcludedFromMetafileCache(&info) : 1;
    // The name must match to show that the engine holds the requested file; one served from a
    // metafile is accepted whatever its name. After a password prompt the information is read
    // again, since a locked file reports no type.
    if ((path && strcmp(info.szFile, path) == 0) || info.bFromMetafile) {
      if (PromptDocumentPassword(c)) ReadFileInfo(c, info);
    } else {
      std::memset(&info, 0, sizeof info);  // the engine holds another file
    }
    type = info.nType;
    autoOverlays = type == PAN_KIND_RASTER && ProfileInt("Overlay Options", "Auto", 1) != 0;
    // The current rotation and flip are the values applied at the end unless a case below replaces
    // them, which is how they survive when ResetRotateAndFlip is off.
    rotation = c->GetRotation();
    flip = c->GetFlip();
    bool formatForDisplay =
        type == PAN_KIND_DOCUMENT && ProfileString("Options", "FORMATDEVICE", "").CompareNoCase("DISPLAY") == 0;
    int page = FindCrossProbePage(info);
    if (page > 0) {
      c->SetPage((UINT)page, FALSE);
      // The information describes the page shown, so the colour and insertion used below must come
      // from the new page.
      ReadFileInfo(c, info);
    }
    COLORREF background = GetBackgroundColorFor(info);
    m_crBackground = background;
    bool resetRotation = ProfileInt("Options", "ResetRotateAndFlip", 1) != 0;
    // Files that are never models turn a 3D document back into a 2D one.
    auto takeFlatFile = [&](WORD leftAction) {
      if (m_nKind == NYX_DOC_3D) {
        m_nKind = NYX_DOC_2D;
        if (view) view->UpdateFrameLayout(1);
      }
      SetBackgroundColor(background);
      c->SetLMBAction(leftAction);
      c->SetRMBAction(0);
    };
    switch (type) {
      case PAN_KIND_RASTER:
        takeFlatFile(2);
        c->EnableModes(4, FALSE);
        c->EnableCaps(256, FALSE);
        if (view) view->ZoomToFit(ProfileInt("Options", "RASTERFIT", 1) ? 3 : 4, 1.0);
        if (resetRotation) NyxInsertionRotation(info, &rotation, &flip);
        break;
      case PAN_KIND_VECTOR: {
        // The kind before the change is kept so that the frame is laid out again only if this file
        // really switched between 2D and 3D; the markup variants switch in pairs.
        int kind = m_nKind;
        if (info.dwHints & PAN_HINT_3DMODEL) {
          if (m_nKind == NYX_DOC_2D) m_nKind = NYX_DOC_3D;
          else if (m_nKind == NYX_DOC_2D_MARKUP) m_nKind = NYX_DOC_3D_MARKUP;
        } else if (m_nKind == NYX_DOC_3D) {
          m_nKind = NYX_DOC_2D;
        } else if (m_nKind == NYX_DOC_3D_MARKUP) {
          m_nKind = NYX_DOC_2D_MARKUP;
        }
        if (kind != m_nKind && view) view->UpdateFrameLayout(1);
        SetBackgroundColor(background);
        // Asked only after the kind and the frame layout are up to date.
        bool is3D = view && view->Is3D();
        // A PDF in the PDF viewer's window takes that window's pan tool.
        auto* pdf = dynamic_cast<CDOLVPDFControl*>(c);
        if (pdf && view && view->IsPdfViewerMode()) pdf->SetPDFPanTool();
        else c->SetLMBAction(2);
        c->SetRMBAction(0);
        c->EnableCaps(256, is3D);
        c->EnableCaps(4, TRUE);
        c->EnableModes(4, TRUE);
        c->EnableModes(256, ProfileInt("Options", "FORCETOBLACK", 0) != 0);
        if (resetRotation) NyxInsertionRotation(info, &rotation, &flip);
        if (is3D) {
          // Perspective is switched off here, and ApplyDisplaySettings3D turns it on again if the
          // PERSPECTIVE option asks for it. The left button action replaces the one set above.
          c->EnableModes(4096, FALSE);
          c->SetLMBAction(3);
          ApplyDisplaySettings3D();
        }
        break;
      }
      case PAN_KIND_DATABASE:
      case PAN_KIND_SPREADSHEET:
      case PAN_KIND_DOCUMENT:
      case PAN_KIND_ARCHIVE:
        takeFlatFile(1);
        c->EnableCaps(260, TRUE);
        c->EnableModes(260, FALSE);
        rotation = flip = 0;
        if (formatForDisplay) c->SetFormatDevice(1, 0);
        break;
      default:
        c->SetLMBAction(0);
        c->SetRMBAction(0);
        rotation = flip = 0;
        break;
    }
    if (type != PAN_KIND_NONE) {
      // Applied after the switch, when each case has settled the values.
      c->Rotate(rotation);
      c->Flip(flip);
      c->SetImageEx(1, ProfileInt("Options", "AntiAlias", 1));
      c->SetImageEx(2, ProfileInt("Options", "Invert", 0));
      c->SetImageEx(0, ProfileInt("Options", "Contrast", 0));
      if (CNyxApp* app = NyxGetApp()) app->CallNotifyProc(c->GetHwnd(), 1224, nullptr, (LPARAM)path);
    }
  } catch (CMemoryException* e) {
    e->Delete();
    Info("\nCNyxDoc::OnOpenDocument()\n\tGot memory exception\n");
    return FALSE;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    Info("\nCNyxDoc::OnOpenDocument()\n\tGot DOLV exception\n");
    return FALSE;
  }
  if (type != PAN_KIND_NONE) {
    if (auto* frame = dynamic_cast<CNyxMainFrame*>(AfxGetMainWnd()))
      if (CBrowseDlg* browser = frame->GetBrowseDlg()) browser->SetFolder(GetFileFolder(), GetFileName());
    // Needs a raster with a usable insertion scale.
    if (autoOverlays && info.Insert.Scale.x != 0 && info.Insert.Scale.y != 0 && m_pOverlays) {
      CString folder = GetFileFolder(), base = GetFileBaseName();
      CString list = ProfileString("Overlay Options", "OVERLAYTEXT", "drw,dwg,dxf");
      CString xrefs = ProfileString("Options", "XREFPATHS", "");
      // Tries the listed extensions in order and stops at the first file found: for plan.tif and
      // the default list, plan.drw, then plan.dwg, then plan.dxf. Each is looked for beside the
      // document first, then along XREFPATHS.
      for (int i = 0;; ++i) {
        CString ext;
        if (!AfxExtractSubString(ext, list, i, ',')) break;
        if (ext.IsEmpty()) continue;
        CString name = base + "." + ext;
        CString candidate = folder + name;
        if (direct_f(candidate) != 1) {
          char found[MAX_PATH] = {};
          candidate = !xrefs.IsEmpty() && PANsearchpaths(name, xrefs, found) ? CString(found) : CString();
        }
        if (candidate.IsEmpty()) continue;
        CWnd* main = AfxGetMainWnd();
        CString status = CTranslationUtils::sTranslateFormatString1("IDS_OVERLAYING_FILE", candidate);
        // SendMessage returns only after the text has been handled, so the local string may be
        // passed by pointer.
        if (main) main->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM)(LPCSTR)status);
        m_pOverlays->AddOverlays(candidate, 1, 0.0, 0.0, 1.0, 0);
        if (main) main->SendMessage(WM_NYX_SETSTATUSTEXT, 0, (LPARAM) "");
        break;
      }
    }
    SetTitle(m_strTitleOverride.IsEmpty() ? CString(path ? path : "") : m_strTitleOverride);
  }
  // Runs even when no file is shown, so that the flags of the previous file do not linger; the
  // layout then follows the new classification.
  if (ClassifyOpenFile() && view) view->UpdateFrameLayout(1);
  return TRUE;
}
