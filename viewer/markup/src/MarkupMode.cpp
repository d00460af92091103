// Markup mode of the markup view: creating and configuring the markup
// control from the profile, entering and leaving markup mode, loading markup
// files (converting foreign ones) and saving them.
#include <DOLVControl.h>
#include <IPanApp.h>
#include <IPanDMS.h>
#include <MarkupAttachToDlg.h>
#include <MarkupDMS.h>
#include <MarkupEntityFlags.h>
#include <MarkupFileDlgs.h>
#include <NyxFileDialog.h>
#include <MarkupView.h>
#include <MrkUserData.h>
#include <NyxMarkupControl.h>
#include <NyxViewHooks.h>
#include <baseio.h>
#include <noteconv.h>
#include <notelib/replacefile.h>
#include <uilang.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <strings.h>

namespace fs = std::filesystem;

namespace {

// Runs a view's markup mode from entry to exit. EnterMarkupMode picks the markup files,
// CreateMarkupControl builds and configures the control when there is none, and LoadMarkups fills
// it with one markup per file. Saving goes straight to a file for a plain document, and through a
// local file and CheckInMarkup for one that belongs to a library. EndMarkupMode saves, writes the
// drawing defaults back to the profile and takes the control down. Many steps act on the control's
// active markup, so callers select the right one first, and the profile section named here is read
// on entry and written on exit.
constexpr char kSection[] = "Markup Options";

CString ProfileString(LPCSTR section, LPCSTR key, LPCSTR fallback) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, key, fallback) : CString(fallback);
}

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileInt(section, key, fallback) : fallback;
}

// Reads a real number kept as text. strtod stops at the first character that does not fit, so
// "2.5mm" gives 2.5, while a text that does not start with a number leaves end at its beginning
// and yields the fallback.
double ProfileReal(LPCSTR section, LPCSTR key, double fallback) {
  CString text = ProfileString(section, key, "");
  if (text.IsEmpty()) return fallback;
  char* end = nullptr;
  double value = std::strtod(text, &end);
  return end && end != (LPCSTR)text ? value : fallback;
}

void WriteInt(LPCSTR section, LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

void WriteReal(LPCSTR section, LPCSTR key, double value) {
  CString text;
  // %g keeps six significant digits, so 0.33333333 is stored as 0.333333 and ProfileReal reads
  // back the rounded value.
  text.Format("%g", value);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(section, key, text);
}

CString Translated(LPCSTR key, LPCSTR fallback) { return CTranslationUtils::sTranslate(key, fallback); }

// A translated format with one text put in.
CString Translated1(LPCSTR key, LPCSTR argument, LPCSTR fallbackFormat) {
  // The translated text is used as a format, so a translation must keep the single %s of its
  // fallback and add no other conversion. A null argument is put in as an empty text.
  CString format = Translated(key, fallbackFormat);
  CString text;
  text.Format(format, argument ? argument : "");
  return text;
}

// The drive and folder of a path, with its separator; empty without one.
CString FolderOf(const CString& path) {
  // Both separators are accepted and the later one wins: "/plans/a.dwg" gives "/plans/", and a
  // bare "a.dwg" gives an empty text.
  int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
  return slash < 0 ? CString() : path.Left(slash + 1);
}

// Whether two paths name the same file (when both exist), else the same text.
bool IsSameFile(const CString& a, const CString& b) {
  std::error_code error;
  // The file system is asked when both files exist, so two spellings of one path, or a link and
  // its target, count as the same file. If the comparison itself fails, equivalent returns false.
  if (fs::exists((LPCSTR)a, error) && fs::exists((LPCSTR)b, error))
    return fs::equivalent((LPCSTR)a, (LPCSTR)b, error);
  return a == b;
}

}  // namespace

// The converter is held in a static pointer, so it can be exchanged for all views at once.
// LoadForeignMarkup accepts a null pointer and then converts nothing.
CMarkupView::MarkupConverter CMarkupView::s_pfnConvert = XXXToMarkup;

CNyxMarkupControl* CMarkupView::GetNyxMarkupControl() const {
  return dynamic_cast<CNyxMarkupControl*>(GetMarkupControl());
}

int CMarkupView::SaveModifiedMarkups(CNyxView* view, int ask) {
  // A view of another type has no markups to save, so the answer is 1, which tells the caller to
  // go on.
  auto* markupView = dynamic_cast<CMarkupView*>(view);
  return markupView ? markupView->SaveModifiedMarkups((BOOL)ask) : 1;
}

int CMarkupView::LoadMarkupFile(CNyxMarkupFile* file, BOOL closeFirst) {
  if (!file) return 0;
  return LoadMarkups({file}, closeFirst);
}

// Finds the folder for a document's markups. With REDAUTOPATH on, its default, or with no user
// path set, "/plans/a.dwg" gives "/plans/nyxred", without a closing separator. Otherwise the
// user's path is taken as it is, except that "." stands for the document's own folder. A document
// path without a folder gives an empty text in the automatic case.
CString CMarkupView::MarkupFolderFor(LPCSTR documentPath) {
  CString user = ProfileString(kSection, "USERREDLINEPATH", "");
  CString folder = FolderOf(documentPath ? documentPath : "");
  if (ProfileInt(kSection, "REDAUTOPATH", 1) != 0 || user.IsEmpty()) return folder.IsEmpty() ? CString() : folder + "nyxred";
  return user == "." ? folder : user;
}

// ---- creating the control --------------------------------------------------------------------

namespace {

// The TRUECOLOR conditions: a raster of more than one colour bit, or a
// vector drawing on a coloured background.
bool ShowsTrueColours(const PAN_CtlFileInfo& info) {
  if (info.nType == PAN_KIND_RASTER) return info.nColorDepth != 1;
  if (info.nType == PAN_KIND_VECTOR) return (info.dwHints & 0x80) != 0;
  return false;
}

}  // namespace

// Builds the control in a fixed order: create the window, hand it to the document, pass on
// rotation, extents and settings, then show it. Returns 0 when the document, the engine, the
// markup library or the window is not available, and then nothing has been handed to the document.
// Callers run this only while GetNyxMarkupControl returns null.
int CMarkupView::CreateMarkupControl() {
  INyxViewDocument* doc = GetViewDocument();
  CDOLVControl* engine = GetViewControl();
  if (!doc || !engine) return 0;
  if (!LoadMarkupLibrary()) {
    AfxMessageBox("Cannot initialize Markup Library", MB_OK);
    return 0;
  }
  m_filterSettings.Clear();
  CString documentPath = doc->GetFilePath();
  auto* wrapper = new CNyxMarkupControl(documentPath, MarkupFolderFor(documentPath));
  // Points shown through the PDF viewer's window are converted both ways.
  if (IsPdfViewerMode()) wrapper->SetConversion(1);
  CRect client;
  GetClientRect(&client);
  if (!wrapper->Create(client, this, engine)) {
    // The document has not taken the control yet, so it must be deleted here.
    delete wrapper;
    return 0;
  }
  // This comes before the settings because ApplyMarkupSettings fetches the control through
  // GetMarkupControl and uses it without a null test.
  doc->AdoptMarkupControl(wrapper);
  BOOL is3D = Is3D();
  // EndMarkupMode sets the matching types 6 and 1 on the way out; the two pairs must be changed
  // together.
  doc->SetDocType(is3D ? 7 : 3);

  PAN_CtlFileInfo info = ReadFileInfo();
  // Switched back with FALSE in EndMarkupMode under the same raster test, as is SetCapsHigh below.
  // The wrapper around the call keeps an engine error from ending the creation half way.
  if (info.nType == PAN_KIND_RASTER) IgnoreDOLVError([&] { engine->EnableModes(0x4, TRUE); });
  // The PDF viewer's window leaves the cursor to the markup window meanwhile.
  if (IsPdfDriven()) IgnoreDOLVError([&] { engine->SetCapsHigh(FALSE); });
  if (is3D) {
    double none = 0.0;
    // An LPARAM cannot carry a double portably, so the rotation travels by address, here and in
    // the branch for drawings.
    wrapper->SendMsg(MRK_CTLM_SETROTATION, MRK_FRAME_MARKUP, reinterpret_cast<LPARAM>(&none));
    wrapper->SendMsg(MRK_CTLM_SETMIRROR, MRK_FRAME_MARKUP, 0);
  } else if (info.nType == PAN_KIND_RASTER || info.nType == PAN_KIND_VECTOR) {
    // Both start at 0, so if the engine throws before answering, the markups are shown unturned
    // and unmirrored.
    double rotation = 0;
    int flip = 0;
    IgnoreDOLVError([&] {
      rotation = engine->GetRotation();
      flip = engine->GetFlip();
    });
    wrapper->SendMsg(MRK_CTLM_SETROTATION, MRK_FRAME_DRAWING, reinterpret_cast<LPARAM>(&rotation));
    // Flip values 1 to 3 are passed on and anything else becomes 0. In PDF viewer mode no
    // mirroring is sent at all.
    if (!IsPdfViewerMode()) wrapper->SendMsg(MRK_CTLM_SETMIRROR, MRK_FRAME_DRAWING, flip >= 1 && flip <= 3 ? flip : 0);
  }
  SyncMarkupExtents();
  PositionMarkupWindow();
  SyncMarkupViewRect();
  SyncMarkupBackground();
  ApplyMarkupSettings(info);
  ::SetWindowPos(wrapper->GetHwnd(), nullptr, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  LoadEntityKindTable();
  if (is3D) Sync3DMarkupTransform();
  // The markups' user data: one manager per markup from here on.
  delete m_pUserDataSets;
  m_pUserDataSets = new CMrkUserDataSets(this, wrapper);
  CreateEntityTip();
  DestroyMarkupTree();
  GetMarkupTree();
  // 3D texts and notes are offered while the attach choices exist.
  if (Is3DMarkup()) GetAttachToDialog(TRUE);
  return 1;
}

// Sends the profile's settings to the control as properties and attributes. Plain integers travel
// in the LPARAM itself; doubles, arrays and structures go by address. The keys from MrkFont and
// most DEF_ and style keys are written back by WriteDrawingDefaults, so a key or the coding of its
// value has to change in both methods.
void CMarkupView::ApplyMarkupSettings(const PAN_CtlFileInfo& info) {
  CMarkupControl* markup = GetMarkupControl();
  auto setProperty = [&](int item, LPARAM value) { markup->SendMsg(MRK_CTLM_SETPROPERTY, item, value); };
  auto setAttribute = [&](int item, LPARAM value) { markup->SendMsg(MRK_CTLM_SETATTRIBUTE, item, value); };
  auto ptr = [](const void* p) { return reinterpret_cast<LPARAM>(p); };

  int trueColour = ProfileInt(kSection, "TRUECOLOR", -1);
  // -1, also the default, means that the drawing decides. With no profile entries a 24-bit raster
  // gets true colour 1 and true background 0, and a one-bit raster outside PDF viewer mode gets 0
  // and 1.
  if (trueColour == -1) trueColour = IsPdfViewerMode() || ShowsTrueColours(info) ? 1 : 0;
  bool conditions = IsPdfViewerMode() || ShowsTrueColours(info);
  // The background follows the drawing's conditions and not the TRUECOLOR entry: forcing TRUECOLOR
  // to 0 on a colour raster still leaves the true background off.
  int trueBackground = ProfileInt(kSection, "TRUEBACKGROUND", 1) != 0 && !conditions ? 1 : 0;
  setProperty(MRK_PROP_TRUECOLOR, trueColour);
  setProperty(MRK_PROP_TRUEBACKGROUND, trueBackground);

  // The calibration scale of the drawing's format.
  char format[69] = {};
  // The zeroed buffer supplies the closing zero for a description that fills its whole array, so
  // szDesc has to stay shorter than 69 bytes. The text then serves as the key in the Calibrate
  // section.
  std::memcpy(format, info.szDesc, sizeof info.szDesc);
  double scale = format[0] ? ProfileReal("Calibrate", format, 1.0) : 1.0;
  // Zero, negative and tiny entries are replaced by 1, so a bad profile value cannot collapse the
  // measured lengths. One scale serves all three axes.
  if (scale < 0.0001) scale = 1.0;
  double scales[3] = {scale, scale, scale};
  setProperty(MRK_PROP_CALIBRATION, ptr(scales));
  CDOLVControl* engine = GetViewControl();
  setProperty(MRK_PROP_ENGINEWINDOW, (LPARAM)(engine ? engine->GetSafeHwnd() : nullptr));

  // The font: the control's, with the MrkFont values written in.
  MRK_CtlFont& font = m_drawingFont;
  std::memset(&font, 0, sizeof font);
  // The control's font is fetched first so that fields not set below keep its values. Face, size,
  // width, weight and styles are then overwritten from the profile.
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, ptr(&font));
  CString face = ProfileString("MrkFont", "Face", "Arial");
  int size = ProfileInt("MrkFont", "Size", 10);
  std::memset(font.lf.lfFaceName, 0, sizeof font.lf.lfFaceName);
  // Copying one byte less than the array holds, into zeroed memory, keeps a long face name
  // terminated.
  std::strncpy(font.lf.lfFaceName, face, sizeof font.lf.lfFaceName - 1);
  font.lf.lfHeight = size;
  font.lf.lfWidth = 0;
  // WriteDrawingDefaults recognises bold by exactly 700 and italic by exactly 0xFF, so these two
  // values must stay the same in both places.
  font.lf.lfWeight = ProfileInt("MrkFont", "IsBold", 0) ? 700 : 400;
  font.lf.lfItalic = ProfileInt("MrkFont", "IsItalic", 0) ? 0xFF : 0;
  font.lf.lfUnderline = (BYTE)ProfileInt("MrkFont", "IsUnderLine", 0);
  font.lf.lfStrikeOut = (BYTE)ProfileInt("MrkFont", "IsStrikeOut", 0);
  font.dValues[0] = 0;
  font.dValues[1] = size;
  setAttribute(MRK_ATTR_FONT, ptr(&font));
  setProperty(MRK_PROP_USEUSERFONT, ProfileInt(kSection, "USEUSERFONT", 0));

  setAttribute(MRK_ATTR_COLOR, ProfileInt(kSection, "DEF_COLOR", -1));
  setAttribute(MRK_ATTR_FILLCOLOR, ProfileInt(kSection, "DEF_FILLCOLOR", -1));
  setAttribute(MRK_ATTR_FILLTYPE, ProfileInt(kSection, "DEF_FILLTYPE", 0));
  int width = ProfileInt(kSection, "DEF_LWIDTH", 1);
  // A positive profile width is handed over as a negative number: 3 becomes -3.0.
  // WriteDrawingDefaults undoes this, turning -3.0 back into 3, while 0 stays 0 both ways.
  double lineWidth = width > 0 ? -double(width) : double(width);
  setAttribute(MRK_ATTR_LINEWIDTH, ptr(&lineWidth));
  setAttribute(MRK_ATTR_LINESTYLE, ProfileInt(kSection, "DEF_LSTYLE", 0));
  MRK_CtlCloudStyle cloud{};
  cloud.nArcRadius = ProfileInt(kSection, "CLOUDSTYLE_XRADIUS", 6);
  cloud.dRatio = ProfileReal(kSection, "CLOUDSTYLE_RATIO", 1.0);
  // The key has to be spelled exactly as in WriteDrawingDefaults, or the saved value would no
  // longer be found.
  cloud.nTriangleBottom = ProfileInt(kSection, "TRINAGLESTYLE_BOTTOMEDGE", 12);
  cloud.nTriangleHeight = ProfileInt(kSection, "TRIANGLESTYLE_HEIGHT", 6);
  setAttribute(MRK_ATTR_CLOUDSTYLE, ptr(&cloud));
  setAttribute(MRK_ATTR_TEXTBOX, ProfileInt(kSection, "DEF_TEXTBOXVISIBLE", 1));
  setAttribute(MRK_ATTR_LEADERALIGN, ProfileInt(kSection, "DEF_LEADERALIGN", 7));

  setProperty(MRK_PROP_CHILDNORESIZE, ProfileInt(kSection, "CHILDNORESIZE", 0));
  CWinApp* app = AfxGetApp();
  CString profile = app && app->m_pszProfileName ? app->m_pszProfileName : "";
  setProperty(MRK_PROP_PROFILE, ptr((LPCSTR)profile));
  setProperty(MRK_PROP_DMS, reinterpret_cast<LPARAM>(dynamic_cast<IPanDMS*>(GetViewDocument())));
  double arrow = ProfileReal(kSection, "ARROW_SIZE", -7.2);
  setProperty(MRK_PROP_ARROWSIZE, ptr(&arrow));
  setProperty(MRK_PROP_LINEZOOM, ProfileInt(kSection, "LINETHICKNESS_ZOOMABLE", 0));
  setProperty(MRK_PROP_STYLEZOOM, ProfileInt(kSection, "LINESTYLE_ZOOMABLE", 0));
  setProperty(MRK_PROP_NOTENAMEAUTO, ProfileInt(kSection, "NOTENAME_AUTOGEN", 1));
}

// ---- loading ----------------------------------------------------------------------------------

namespace {

// The information text of property 2: five blank fields, then user,
// department, company, location and telephone.
CString InformationText(const MarkupInfoFields& info) {
  CString text = " \n \n \n \n \n";
  for (int i = 0; i < 5; ++i) {
    const CString& value = info.field[i];
    if (i < 4) text += value.IsEmpty() ? CString(" \n") : value + "\n";
    else text += value;
  }
  return text;
}

MarkupInfoFields ProfileInformationFields() {
  static const char* keys[] = {"INFO_USER", "INFO_DEPT", "INFO_COMP", "INFO_LOC", "INFO_TEL"};
  MarkupInfoFields info;
  for (int i = 0; i < 5; ++i) info.field[i] = ProfileString(kSection, keys[i], "");
  return info;
}

CString InformationText() { return InformationText(ProfileInformationFields()); }

// The five fields of the active markup's information text (lines 6 to 10;
// a lone blank is an empty field).
MarkupInfoFields ReadInformationFields(CMarkupControl* markup) {
  char buffer[1024] = {};
  MarkupInfoFields info;
  // When the control gives no answer the profile's own fields are used, so a dialog opened on them
  // still starts with the user's data.
  if (!markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>(buffer)))
    return ProfileInformationFields();
  buffer[sizeof buffer - 1] = 0;
  CString text = buffer;
  for (int line = 0, at = 0; line < 10 && at <= text.GetLength(); ++line) {
    // Find returns -1 on the last line, which has no line end. The rest of the text is then the
    // value and the loop stops after storing it.
    int end = text.Find('\n', at);
    CString value = end < 0 ? text.Mid(at) : text.Mid(at, end - at);
    if (line >= 5) info.field[line - 5] = value == " " ? CString() : value;
    if (end < 0) break;
    at = end + 1;
  }
  return info;
}

}  // namespace

MarkupInfoFields ReadMarkupInfoFields(CMarkupControl* markup) { return ReadInformationFields(markup); }
CString MarkupInfoText(const MarkupInfoFields& info) { return InformationText(info); }

namespace {

// Conversion of a foreign markup file: the codes of the conversion library,
// tried in this order.
constexpr int kConversionCodes[] = {7, 5, 9, 6};

}  // namespace

// Second attempt for a file the control could not load. A file the control recognises as a markup
// is turned away, so a native file that failed is not sent through the converters. Otherwise the
// first conversion code that succeeds writes a temporary file, and that file is loaded in place of
// the original. If loading it fails, the remaining codes are not tried.
BOOL CMarkupView::LoadForeignMarkup(CMarkupControl* markup, const CString& path, int rescale) {
  INyxViewDocument* doc = GetViewDocument();
  if (!doc || markup->SendMsg(MRK_CTLM_ISMARKUPFILE, 0, reinterpret_cast<LPARAM>((LPCSTR)path))) return FALSE;
  char temporary[MAX_PATH + 32] = {};
  if (!PanMakeTmpName(temporary)) return FALSE;
  CString documentPath = doc->GetFilePath();
  BOOL converted = FALSE;
  for (int code : kConversionCodes)
    if (s_pfnConvert && s_pfnConvert(code, documentPath, path, temporary)) {
      converted = TRUE;
      break;
    }
  BOOL loaded = converted && markup->SendMsg(MRK_CTLM_LOADMARKUP, rescale, reinterpret_cast<LPARAM>(temporary));
  // The temporary file is removed whether or not the conversion or the load worked.
  PanUnlink(temporary);
  return loaded;
}

// Opens one markup per entry and leaves the last opened one active. The entries remain the
// caller's: each is copied, and the copy is what the control receives, so callers may delete
// theirs or keep them on the stack. A null entry stands for a new untitled markup. The result is 1
// even without a control or when files are refused, so a caller that needs to know counts the
// markups afterwards.
int CMarkupView::LoadMarkups(const std::vector<CNyxMarkupFile*>& files, BOOL closeFirst) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup) return 1;
  if (closeFirst) CloseAllMarkups();
  CString information = InformationText();
  int rescale = ProfileInt(kSection, "RESCALEMARKUP", 0);
  IMarkupDMS* dms = MarkupGetDMS();
  INyxViewDocument* doc = GetViewDocument();
  const CObject* docRecord = doc ? doc->GetDocumentFileRecord() : nullptr;
  BOOL plainDocument = IsPlainDocument();
  for (const CNyxMarkupFile* source : files) {
    auto* file = new CNyxMarkupFile;
    if (source) *file = *source;
    // A new markup takes the next untitled number of the run.
    if (!source || source->IsUntitled()) file->MakeUntitled();
    CString path = file->GetFullPath();
    NotifyMarkupEvent(1224, path, 1);
    if (!markup->SendMsg(MRK_CTLM_NEWMARKUP, 0, 0)) {
      // The copy has not been added to the control, so it is released here and the next entry is
      // tried.
      delete file;
      continue;
    }
    markup->AddMarkupFile(file);
    // The added markup is expected at the end of the list. Making it active lets the messages
    // below, which name no index, reach it.
    int index = markup->GetMarkupCount() - 1;
    markup->SetActiveMarkup(index);
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>((LPCSTR)information));
    // A markup its library does not let the user edit is locked.
    if (!file->m_nPlainFile && !dms->IsActionAllowed(docRecord, *file, "MP_ACTION_EDITMARKUP")) {
      // The lock is kept in the file record as well as in the control; SaveModifiedMarkups tests
      // both.
      file->m_bLocked = 1;
      int32_t locked = 1;
      markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
    }
    if (path.IsEmpty()) {
      // A new markup: its first layer in the profile's layer colour.
      markup->SendMsg(MRK_CTLM_SETATTRIBUTE, MRK_ATTR_LAYER, 0);
      MRK_CtlLayer first{};
      // Only the first layer is read, recoloured and written back, and only if the control could
      // supply it, so an unfilled structure is never sent.
      if (markup->SendMsg(MRK_CTLM_GETLAYER, 1, reinterpret_cast<LPARAM>(&first))) {
        first.crColor = ProfileInt(kSection, "DEF_LAYERCOLOR", 255);
        markup->SendMsg(MRK_CTLM_SETLAYER, 1, reinterpret_cast<LPARAM>(&first));
      }
      // The first markup starts with the view's user data, later ones empty.
      if (m_pUserDataSets && GetUserDataMngr() && m_pUserDataSets->AddNewMarkup(GetUserDataMngr()))
        m_pUserDataSets->RecordActive(index);
    } else {
      BOOL loaded = (BOOL)markup->SendMsg(MRK_CTLM_LOADMARKUP, rescale, reinterpret_cast<LPARAM>((LPCSTR)path));
      // Foreign formats are tried after the native load has failed, so ordinary markup files never
      // pay for a conversion.
      if (!loaded) loaded = LoadForeignMarkup(markup, path, rescale);
      if (loaded) {
        ClearHiddenFlags(markup);
        if (m_pUserDataSets) m_pUserDataSets->AddLoadedMarkup(index);
        // Records the present time and entity count as the baseline that CheckInMarkup later
        // compares with. ClearHiddenFlags has run by then.
        if (!plainDocument) CheckSignOff(file, TRUE);
      } else {
        // A file that cannot be read is refused whole: its markup closes
        // again, so a later save cannot replace the file with an empty one.
        CString reason = MrkGetLastFileError();
        markup->CloseMarkup(index);
        CString text = Translated1("IDS_MRKPERR_LOAD", path, "The markup file %s could not be loaded.");
        if (!reason.IsEmpty()) text += "\n" + reason;
        ::MessageBoxA(GetSafeHwnd(), text, Translated("IDS_MRKPERR_LOADTITLE", "Markup"), MB_OK | MB_ICONWARNING);
        // The rest of the loop would act on the active markup, which is no longer the one for this
        // file. The following entries are still loaded.
        continue;
      }
    }
    NameFirstLayer(markup);
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
    // Naming the layer and setting properties are not the user's edits. Clearing the mark last
    // keeps SaveModifiedMarkups from asking about an untouched markup.
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, 0);
  }
  markup->SendMsg(MRK_CTLM_SETMODE, MRK_MODE_IDLE, 0);
  SyncMarkupExtents();
  PositionMarkupWindow();
  SyncMarkupViewRect();
  return 1;
}

void CMarkupView::ClearHiddenFlags(CMarkupControl* markup) {
  // The callback changes the entity in place and tells the control so by its return value; visible
  // entities are passed over unchanged.
  markup->EnumEntities(MRK_SCOPE_MARKUP, 0, [](MRK_CtlEntity* entity, void*) -> int {
    if (!(entity->dwFlags & MRK_EF_HIDDEN)) return MRK_ENUM_KEEP;
    entity->dwFlags &= ~MRK_EF_HIDDEN;
    return MRK_ENUM_HIDDENCHANGED;
  }, nullptr);
}

void CMarkupView::NameFirstLayer(CMarkupControl* markup) {
  // With a count of 0 and no buffer the message returns the number of layers; the second call
  // fills that many. Only a first layer without a name is changed, to "0", and the whole array is
  // then written back.
  int count = (int)markup->SendMsg(MRK_CTLM_GETLAYER, 0, 0);
  if (count <= 0) return;
  std::vector<MRK_CtlLayer> layers((size_t)count);
  markup->SendMsg(MRK_CTLM_GETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(layers.data()));
  if (layers[0].szName[0]) return;
  std::strcpy(layers[0].szName, "0");
  markup->SendMsg(MRK_CTLM_SETLAYER, (WPARAM)count, reinterpret_cast<LPARAM>(layers.data()));
}

// ---- saving -----------------------------------------------------------------------------------

int CMarkupView::ReportSaveError(LPCSTR path, BOOL show) {
  int code = 0;
  if (path && *path) {
    std::error_code error;
    if (fs::exists(path, error)) {
      // Append mode opens the file for writing without emptying it, so the probe leaves the user's
      // last good markup intact.
      std::ofstream probe(path, std::ios::binary | std::ios::app);
      code = probe.is_open() ? 0 : 2;
    } else {
      std::ofstream probe(path, std::ios::binary);
      if (probe.is_open()) {
        // The stream is closed before the removal, since Windows refuses to delete a file that is
        // open this way. The empty file must not stay behind, or it would look like a saved
        // markup.
        probe.close();
        fs::remove(path, error);
      } else {
        code = 3;
      }
    }
  }
  if (show) {
    static const char* keys[] = {"IDS_MRKPERR_SAVE", "", "IDS_MRKPERR_SAVE_FILENOTOPENED",
                                 "IDS_MRKPERR_SAVE_FILENOTCREATED"};
    static const char* english[] = {"The markup %s could not be saved.", "",
                                    "The file of the markup %s could not be opened for writing.",
                                    "The file of the markup %s could not be created."};
    CNyxMarkupControl* markup = GetNyxMarkupControl();
    CNyxMarkupFile* active = markup ? markup->GetActiveMarkup() : nullptr;
    // The message names the active markup by its extension, and falls back to the path when no
    // markup is active.
    CString name = active ? active->GetExtension() : CString(path ? path : "");
    CString text = Translated1(keys[code], name, english[code]);
    ::MessageBoxA(GetSafeHwnd(), text, Translated("IDS_MRKPERR_SAVETITLE", "Markup"), MB_OK | MB_ICONWARNING);
  }
  return code;
}

// Saves the active markup and returns 1, or a code from ReportSaveError. For a library document
// the path argument is ignored and the file's own local path is used. There, 1 means that the
// local file was written: a failed check-in does not change the result but puts the modified mark
// back, so the markup is offered for saving again.
int CMarkupView::SaveMarkup(LPCSTR path, BOOL report) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  CNyxMarkupFile* file = markup ? markup->GetActiveMarkup() : nullptr;
  if (!file) return ReportSaveError(nullptr, report);
  int index = markup->GetActiveMarkupIndex();
  int32_t modifiedBefore = 0;
  // Read before the stamps and user data are touched, so that a failed check-in restores the state
  // the user left.
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&modifiedBefore));
  // Stamps are brought up to date and the markup's user data travels inside
  // its file.
  UpdateStampEntities(markup, index, 1);
  if (m_pUserDataSets) m_pUserDataSets->SaveMarkupSets(index);
  INyxViewDocument* doc = GetViewDocument();

  if (!IsPlainDocument()) {
    // The library's markup: a new one is written to a local file first,
    // then everything goes in through the library.
    if (file->IsUntitled()) {
      char temporary[MAX_PATH + 32] = {};
      if (!PanMakeTmpName(temporary)) return ReportSaveError(nullptr, report);
      const CObject* docRecord = doc ? doc->GetDocumentFileRecord() : nullptr;
      // The temporary name becomes the local path, and clearing the untitled state makes later
      // saves treat the markup as an existing one. From here GetFullPath must give the name to
      // write to.
      file->m_strLocalPath = temporary;
      file->m_strDMSLibrary = MarkupGetDMS()->GetLibraryName(docRecord);
      file->m_nKind = CNyxMarkupFile::kMarkupKind;
      file->m_pDocFile = docRecord;
      file->m_nPlainFile = 0;
      file->ClearUntitled();
    }
    CString local = file->GetFullPath();
    if (local.IsEmpty() || !markup->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>((LPCSTR)local)))
      return ReportSaveError(nullptr, report);
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, 0);
    int checkedIn = CheckInMarkup(file);
    // A result of 2 offers the user a copy of the local file in a place of his choice, and the
    // modified mark stays cleared. Any other result but 0 restores the mark.
    if (checkedIn == 2) KeepLocalCopy(local);
    else if (checkedIn != 0) markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, modifiedBefore);
    if (doc) doc->RefreshMarkupFileCount();
    return 1;
  }

  // A path from SaveMarkupAs comes first; a plain save has none and goes to the file's present
  // path.
  CString target = path && *path ? CString(path) : file->GetFullPath();
  if (target.IsEmpty()) return ReportSaveError(nullptr, report);
  CString folder = FolderOf(target);
  // The folder is made without its closing separator: "/plans/nyxred/a.001" asks for
  // "/plans/nyxred". A folder of one character, the root "/", is skipped.
  if (folder.GetLength() > 1) PANmakedir(folder.Left(folder.GetLength() - 1));
  if (!markup->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>((LPCSTR)target)))
    return ReportSaveError(target, report);
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, 0);
  NotifyMarkupEvent(1225, target, 0);
  if (doc) doc->RefreshMarkupFileCount();
  NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
  return 1;
}

void CMarkupView::KeepLocalCopy(const CString& saved) {
  CNyxFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     "Markup Files (*.mrk)|*.mrk|All Files (*.*)|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  CString chosen = dlg.GetPathName();
  if (chosen.IsEmpty()) return;
  // The copy goes beside the chosen file and takes its place only when whole.
  std::ifstream in((LPCSTR)saved, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string error;
  // A source that could not be opened has its fail bit set and ends the method here, before an
  // empty text could replace the chosen file.
  if (!in.good() && !in.eof()) return;
  if (!notelib::ReplaceFile((LPCSTR)chosen, bytes.data(), bytes.size(), error))
    ::MessageBoxA(GetSafeHwnd(), Translated1("IDS_MRKPERR_SAVE", chosen, "The markup %s could not be saved."),
                  Translated("IDS_MRKPERR_SAVETITLE", "Markup"), MB_OK | MB_ICONWARNING);
}

void CMarkupView::NotifyMarkupEvent(int event, const CString& path, LPARAM data) {
  IPanApp* app = GetPanApp();
  CDOLVControl* engine = GetViewControl();
  // The listener gets a null window when there is no engine, so events are still reported then.
  if (app) app->CallNotifyProc(engine ? engine->GetSafeHwnd() : nullptr, event, path, data);
}

BOOL CMarkupView::IsPlainDocument() const {
  INyxViewDocument* doc = GetViewDocument();
  // No document counts as plain. Code that has seen FALSE here can therefore rely on the document
  // pointer, as EnterMarkupMode does.
  return !doc || MarkupGetDMS()->IsPlainDocument(doc->GetDocumentFileRecord());
}

BOOL CMarkupView::IsMarkupLockedByDocument() const { return DmsMarkupTest(); }

BOOL CMarkupView::CanSaveMarkup(const CNyxMarkupFile* file) const {
  if (IsPlainDocument()) return TRUE;
  if (!file) return FALSE;
  INyxViewDocument* doc = GetViewDocument();
  // An empty path marks a markup that was never saved, and the library may answer differently for
  // new and existing markups. For a plain document the library's permission is not asked.
  LPCSTR action = file->GetFullPath().IsEmpty() ? "MP_ACTION_SAVENEWMARKUP" : "MP_ACTION_SAVEEXISTINGMARKUP";
  return MarkupGetDMS()->IsActionAllowed(doc ? doc->GetDocumentFileRecord() : nullptr, *file, action);
}

// Hands the local file to the library and returns 0 on success, 2 when the caller should offer a
// local copy, and other values for failure. The local file must already be written. The kind is
// changed to 14 only for the duration of the call and put back whatever the outcome. SaveMarkupAs
// empties m_strPath beforehand, so a markup saved as a new document never takes kind 14 here.
int CMarkupView::CheckInMarkup(CNyxMarkupFile* file) {
  if (!file) return 1;
  IMarkupDMS* dms = MarkupGetDMS();
  CString answer;
  dms->GetMarkupInfoString(*file, 27, answer);
  int kind = file->m_nKind;
  // A signed-off markup goes in as such while its sign-offs still hold.
  if (!file->m_strPath.IsEmpty() && answer == "true" && CheckSignOff(file, FALSE)) file->m_nKind = 14;
  int result = dms->CheckInMarkupFile(*file);
  file->m_nKind = kind;
  // The checked-in state becomes the new baseline for the sign-offs. After a failure the old one
  // stays in force.
  if (result == 0) CheckSignOff(file, TRUE);
  return result;
}

// Saves the active markup under a new name or as a new library document. Besides the codes of
// SaveMarkup it returns 4 when the user cancels the dialog, and 1 also when there is nothing to
// save or the dialog has exported instead.
int CMarkupView::SaveMarkupAs(BOOL report) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  CNyxMarkupFile* file = markup ? markup->GetActiveMarkup() : nullptr;
  INyxViewDocument* doc = GetViewDocument();
  if (!file || !doc) return 1;
  if (!IsPlainDocument()) {
    int32_t modifiedBefore = 0;
    markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&modifiedBefore));
    if (file->IsUntitled() || file->GetFullPath().IsEmpty()) {
      int result = SaveMarkup(nullptr, report);
      if (result == 1) NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
      return result;
    }
    // The markup goes to the library as a new document, written from its
    // present local file.
    CString oldPath = file->m_strPath, oldLocal = file->m_strLocalPath;
    int index = markup->GetActiveMarkupIndex();
    file->m_strDMSLibrary = MarkupGetDMS()->GetLibraryName(doc->GetDocumentFileRecord());
    // The full path is taken while m_strPath is still set, because it may come from there.
    // Emptying m_strPath afterwards makes the library see a new document, with the local path
    // still naming the file to write.
    file->m_strLocalPath = file->GetFullPath();
    file->m_strPath.Empty();
    if (m_pUserDataSets) m_pUserDataSets->SaveMarkupSets(index);
    UpdateStampEntities(markup, index, 0);
    CString local = file->GetFullPath();
    if (!markup->SendMsg(MRK_CTLM_SAVEMARKUP, 0, reinterpret_cast<LPARAM>((LPCSTR)local))) {
      // Without these two lines a failed write would leave the markup detached from the library
      // document it came from.
      file->m_strPath = oldPath;
      file->m_strLocalPath = oldLocal;
      return ReportSaveError(nullptr, report);
    }
    markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, 0);
    int checkedIn = CheckInMarkup(file);
    if (checkedIn != 0) {
      file->m_strPath = oldPath;
      file->m_strLocalPath = oldLocal;
      if (checkedIn == 2) KeepLocalCopy(local);
      else markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_MODIFIED, modifiedBefore);
    } else {
      // The markup now belongs to another document, so a remembered display name would be out of
      // date.
      file->ForgetDisplayName();
    }
    NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
    doc->RefreshMarkupFileCount();
    return 1;
  }
  CMarkupSaveAsDlg dlg(this);
  dlg.m_strExtension = file->IsUntitled() || file->GetFullPath().IsEmpty() ? CString("001") : file->GetExtension();
  dlg.m_info = ReadInformationFields(markup);
  CString path;
  for (;;) {
    // The dialog keeps what was typed when it is shown again.
    INT_PTR answer = dlg.DoModal();
    // The markup was exported and not saved; its modified mark is left as it is, so
    // SaveModifiedMarkups can offer it again later.
    if (answer == kExportedInstead) return 1;
    if (answer != IDOK) return 4;
    path = MakeMarkupPath(doc->GetFilePath(), markup->GetMarkupFolder(), dlg.m_strExtension);
    std::error_code error;
    if (!fs::exists((LPCSTR)path, error)) break;
    CString question = Translated1("IDS_FILEEXIST_OVERWRT", path, "%s already exists. Replace it?");
    // Any answer but Yes goes back to the dialog, where another extension can be chosen.
    if (::MessageBoxA(GetSafeHwnd(), question, "", MB_YESNO | MB_ICONQUESTION) != IDYES) continue;
    // An open markup of that file other than this one closes first.
    int active = markup->GetActiveMarkupIndex();
    // Walking from the end keeps the indices still to be visited valid when a markup closes.
    // Closing one below the active markup moves that down by one: with 3 active, closing 1 makes
    // it 2.
    for (int i = markup->GetFileCount() - 1; i >= 0; --i) {
      CNyxMarkupFile* other = markup->GetMarkupAt(i);
      if (i != active && other && IsSameFile(other->GetFullPath(), path)) {
        markup->CloseMarkup(i);
        if (i < active) markup->SetActiveMarkup(--active);
      }
    }
    break;
  }
  CString information = InformationText(dlg.m_info);
  // The information goes into the control before the save, so that the written file contains what
  // was typed in the dialog.
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_INFORMATION, reinterpret_cast<LPARAM>((LPCSTR)information));
  int result = SaveMarkup(path, report);
  if (result != 1) return result;
  file = markup->GetActiveMarkup();
  // The new name is adopted only after a successful save; after a failure the markup keeps its old
  // path.
  file->SetSavedPath(path);
  file->m_nKind = CNyxMarkupFile::kMarkupKind;
  NyxGetViewHooks()->RefreshMarkupToolbar(this, markup->GetHwnd());
  return 1;
}

// Offers every changed markup for saving and returns 0 if the caller must stop, else 1. With ask
// off it never returns 0: a cancelled prompt just moves on to the next markup. Errors are shown by
// one side only: with ask off SaveMarkup reports them itself, and with ask on the question below
// takes the place of that message.
int CMarkupView::SaveModifiedMarkups(BOOL ask) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (!markup || !markup->HasWindow()) return 1;
  CNyxMarkupFile* remembered = markup->GetActiveMarkup();
  // Saving as may close another markup of the same file: walk the files,
  // not their indices.
  std::vector<CNyxMarkupFile*> files;
  for (int i = 0; i < markup->GetFileCount(); ++i) files.push_back(markup->GetMarkupAt(i));
  int result = 1;
  BOOL lockedByDocument = IsMarkupLockedByDocument();
  for (CNyxMarkupFile* file : files) {
    int index = markup->IndexOf(file);
    // Gone from the list: an earlier Save As in this loop closed it. The pointer is only compared
    // here and must not be used before this test.
    if (index < 0) continue;
    // The property messages and both save methods work on the active markup, so each file is made
    // active in turn; the one remembered above is put back at the end.
    markup->SetActiveMarkup(index);
    int32_t locked = 0, modified = 0;
    markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_LOCKED, reinterpret_cast<LPARAM>(&locked));
    markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_MODIFIED, reinterpret_cast<LPARAM>(&modified));
    // Changed user data alone is enough for an offer, since SaveMarkup writes it into the markup
    // file.
    bool dataModified = m_pUserDataSets && m_pUserDataSets->IsMarkupModified(index);
    if (lockedByDocument || locked || file->m_bLocked || (!modified && !dataModified)) continue;
    // Only markups the library lets the user save are offered.
    if (!CanSaveMarkup(file)) continue;
    CMarkupSaveDlg prompt(this, !ask, file->GetFileName());
    INT_PTR answer = prompt.DoModal();
    if (answer == IDCANCEL || answer == -1) {
      // Cancelled, or no answer to be had: nothing more is saved.
      if (ask) {
        result = 0;
        break;
      }
      continue;
    }
    if (answer != IDOK) continue;  // declined: it stays modified
    int done = file->GetFullPath().IsEmpty() ? SaveMarkupAs(!ask) : SaveMarkup(nullptr, !ask);
    // 1 is saved or exported and 4 is a cancelled Save As. Neither is an error, so the walk goes
    // on, and a markup cancelled this way stays modified.
    if (done == 1 || done == 4 || !ask) continue;
    const char* key = done == 2   ? "IDP_MRKPERR_SAVE_FILENOTOPENED_ASK_NOSAVING"
                      : done == 3 ? "IDP_MRKPERR_SAVE_FILENOTCREATED_ASK_NOSAVING"
                                  : "IDP_MRKPERR_SAVE_ASK_NOSAVING";
    CString text = Translated1(key, file->GetFileName(), "The markup %s could not be saved. Go on without saving it?");
    if (::MessageBoxA(GetSafeHwnd(), text, Translated("IDS_MRKPERR_SAVETITLE", "Markup"), MB_YESNO | MB_ICONWARNING) !=
        IDYES) {
      result = 0;
      break;
    }
  }
  // A save clears the modified mark of its markup itself; declined, failed
  // and exported markups keep theirs, so the next prompt offers them again.
  int back = markup->IndexOf(remembered);
  if (back >= 0) markup->SetActiveMarkup(back);
  if (back >= 0 && m_pUserDataSets) m_pUserDataSets->RecordActive(back);
  return result;
}

// Takes the markups down from the outside in: first the library gets its files back while the
// records still exist, then the user data is released, and last the control drops the markups.
// Nothing is saved here, so callers run SaveModifiedMarkups first.
int CMarkupView::CloseAllMarkups() {
  // Each file goes back to its library.
  if (CNyxMarkupControl* markup = GetNyxMarkupControl())
    for (int i = 0; i < markup->GetFileCount(); ++i) MarkupGetDMS()->CloseMarkupFile(*markup->GetMarkupAt(i));
  if (m_pUserDataSets) m_pUserDataSets->ReleaseAll();
  if (CNyxMarkupControl* markup = GetNyxMarkupControl()) markup->CloseAllMarkups();
  return 1;
}

int CMarkupView::EndMarkupMode(BOOL ask) {
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  INyxViewDocument* doc = GetViewDocument();
  if (!markup || !doc) return 1;
  // Read once at the start, before the control and the document type change, because the steps
  // further down still need to know it.
  BOOL is3D = Is3D();
  // The focus is taken away while the window still exists, so it does not stay with a window about
  // to be destroyed.
  if (::GetFocus() && (::GetFocus() == markup->GetHwnd() || ::IsChild(markup->GetHwnd(), ::GetFocus()))) ::SetFocus(nullptr);
  if (!SaveModifiedMarkups(ask) && ask) return 0;
  // The user data goes before the markups. With the pointer null, CloseAllMarkups leaves out its
  // own release.
  delete m_pUserDataSets;
  m_pUserDataSets = nullptr;
  SaveTreeTabPositions();
  // Needs the live control, as it asks for the present colours, font and line settings; it must
  // come before the delete.
  WriteDrawingDefaults(markup);
  CloseAllMarkups();
  // The document drops its pointer first, so nothing called during or after the delete can reach
  // the old control through it.
  doc->ForgetMarkupControl();
  delete markup;
  doc->SetDocType(is3D ? 6 : 1);
  NyxGetViewHooks()->RefreshMarkupToolbar(this, nullptr);
  m_entityKinds.clear();
  m_nToolSubKind = 0;
  if (m_pAttachTo && m_pAttachTo->GetSafeHwnd()) {
    m_pAttachTo->WriteMode();
    m_pAttachTo->DestroyWindow();
  }
  CDOLVControl* engine = GetViewControl();
  if (engine && ReadFileInfo().nType == PAN_KIND_RASTER) IgnoreDOLVError([&] { engine->EnableModes(0x4, FALSE); });
  if (engine && IsPdfDriven()) IgnoreDOLVError([&] { engine->SetCapsHigh(TRUE); });
  if (is3D) Restore3DMarkupTransform();
  DestroyMarkupTree();
  // The document's own view, layer set and coordinate systems of the page.
  RefreshAfterMarkupChange(FALSE);
  return 1;
}

void CMarkupView::WriteDrawingDefaults(CMarkupControl* markup) {
  auto attribute = [&](int item) {
    // Starts at 0, so an attribute the control does not answer is written to the profile as 0.
    int32_t value = 0;
    markup->SendMsg(MRK_CTLM_GETATTRIBUTE, item, reinterpret_cast<LPARAM>(&value));
    return value;
  };
  int32_t useUserFont = 0;
  markup->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_USEUSERFONT, reinterpret_cast<LPARAM>(&useUserFont));
  // The MrkFont entries are left alone while the user font is in use; otherwise that font would
  // replace them.
  if (!useUserFont) {
    MRK_CtlFont font{};
    markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_FONT, reinterpret_cast<LPARAM>(&font));
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString("MrkFont", "Face", font.lf.lfFaceName);
    WriteInt("MrkFont", "Size", font.lf.lfHeight);
    WriteInt("MrkFont", "IsBold", font.lf.lfWeight == 700 ? 1 : 0);
    WriteInt("MrkFont", "IsStrikeOut", font.lf.lfStrikeOut);
    WriteInt("MrkFont", "IsUnderLine", font.lf.lfUnderline);
    WriteInt("MrkFont", "IsItalic", font.lf.lfItalic == 0xFF ? 1 : 0);
  }
  WriteInt(kSection, "DEF_COLOR", attribute(MRK_ATTR_COLOR));
  WriteInt(kSection, "DEF_FILLCOLOR", attribute(MRK_ATTR_FILLCOLOR));
  WriteInt(kSection, "DEF_FILLTYPE", attribute(MRK_ATTR_FILLTYPE));
  double width = 0;
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_LINEWIDTH, reinterpret_cast<LPARAM>(&width));
  // Negative widths are rounded to the nearest whole number: -2.6 gives 3. Zero and positive
  // widths are stored as 0.
  WriteInt(kSection, "DEF_LWIDTH", width < 0 ? (int)(-width + 0.5) : 0);
  WriteInt(kSection, "DEF_LSTYLE", attribute(MRK_ATTR_LINESTYLE));
  MRK_CtlCloudStyle cloud{};
  markup->SendMsg(MRK_CTLM_GETATTRIBUTE, MRK_ATTR_CLOUDSTYLE, reinterpret_cast<LPARAM>(&cloud));
  WriteInt(kSection, "CLOUDSTYLE_XRADIUS", cloud.nArcRadius);
  WriteReal(kSection, "CLOUDSTYLE_RATIO", cloud.dRatio);
  WriteInt(kSection, "TRINAGLESTYLE_BOTTOMEDGE", cloud.nTriangleBottom);
  WriteInt(kSection, "TRIANGLESTYLE_HEIGHT", cloud.nTriangleHeight);
  WriteInt(kSection, "DEF_TEXTBOXVISIBLE", attribute(MRK_ATTR_TEXTBOX));
  WriteInt(kSection, "DEF_LEADERALIGN", attribute(MRK_ATTR_LEADERALIGN));
}

// ---- entering ---------------------------------------------------------------------------------

int CMarkupView::EnterMarkupMode(BOOL interactive) {
  if (!SaveModifiedMarkups(TRUE)) return 0;
  INyxViewDocument* doc = GetViewDocument();
  std::vector<CNyxMarkupFile*> chosen;
  int active = 0;
  if (IsPlainDocument()) {
    if (interactive) {
      // The markup files of the document's markup folder, through the control
      // when it exists, else through a windowless one that only names the folder.
      if (!doc) return 0;
      CNyxMarkupControl* control = GetNyxMarkupControl();
      std::unique_ptr<CNyxMarkupControl> folderOnly;
      if (!control) {
        CString documentPath = doc->GetFilePath();
        folderOnly = std::make_unique<CNyxMarkupControl>(documentPath, MarkupFolderFor(documentPath));
        control = folderOnly.get();
      }
      CRedFilesDlg dlg(this, control, doc->GetDocumentFileRecord(), "");
      if (dlg.DoModal() != IDOK) return 0;
      chosen = dlg.TakeChosenFiles();
      active = dlg.m_nActive;
    } else {
      // Without interaction a plain document simply gets one new untitled markup.
      auto* fresh = new CNyxMarkupFile;
      fresh->MakeUntitled();
      chosen.push_back(fresh);
    }
  } else {
    // The library decides: a new markup, its own selection, or the user.
    IMarkupDMS* dms = MarkupGetDMS();
    const CObject* docRecord = doc->GetDocumentFileRecord();
    // The text goes in as the request and comes back as the answer. If the library leaves it alone
    // it is neither "new" nor "select": an interactive call then asks the user, any other starts a
    // new markup.
    CString answer = "ENTER_MARKUP";
    dms->GetDocInfoString(docRecord, 11, answer);
    bool select = answer == "select";
    if (answer != "new" && !select && interactive) {
      CRedNewOrOldDlg dlg(this);
      // A locked document takes no new markup, so that choice is switched off before the dialog
      // opens.
      if (IsMarkupLockedByDocument()) dlg.DisableNew();
      INT_PTR choice = dlg.DoModal();
      if (choice == IDCANCEL || choice == -1) return 0;
      select = choice != IDC_MARKUP_NEWMARKUP;
    }
    if (!select) {
      if (!StartNewMarkup()) return 0;
      RefreshAfterMarkupChange(FALSE);
      return 1;
    }
    std::vector<CNyxMarkupFile*> selected;
    int how = dms->SelectMarkupFiles(docRecord, selected);
    // 2 leaves the choice to a file dialog and 0 means that the library filled the selection. Any
    // other result adds nothing to chosen, and the method ends with 0.
    if (how == 2) {
      CNyxFileDialog dlg(TRUE, nullptr, "*.*", OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                         Translated("IDS_ALLFILES_FILTER", "All Files (*.*)|*.*||"), this);
      if (dlg.DoModal() == IDOK)
        for (POSITION pos = dlg.GetStartPosition(); pos;) {
          auto* file = new CNyxMarkupFile;
          file->m_strPath = dlg.GetNextPathName(pos);
          file->m_nKind = CNyxMarkupFile::kMarkupKind;
          file->m_pDocFile = docRecord;
          file->m_nPlainFile = 0;
          chosen.push_back(file);
        }
    } else if (how == 0) {
      // Only the files the library could fetch are opened.
      for (CNyxMarkupFile* file : selected) {
        if (dms->OpenMarkupFile(*file) == 0) chosen.push_back(file);
        else delete file;
      }
      // The records have been moved to chosen or deleted, so the list is emptied to keep the loop
      // below from deleting them again.
      selected.clear();
    }
    for (CNyxMarkupFile* file : selected) delete file;
  }
  int result = 0;
  if (!chosen.empty() && (GetNyxMarkupControl() || CreateMarkupControl())) {
    LoadMarkups(chosen, TRUE);
    CNyxMarkupControl* markup = GetNyxMarkupControl();
    // Files that could not be loaded have been closed again, so there may be fewer markups than
    // chosen files, or none. An active index outside the range falls back to the first.
    if (markup->GetMarkupCount() > 0) {
      markup->SetActiveMarkup(active >= 0 && active < markup->GetMarkupCount() ? active : 0);
      markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
    }
    result = 1;
  }
  for (CNyxMarkupFile* file : chosen) delete file;
  if (result) RefreshAfterMarkupChange(FALSE);
  return result;
}

int CMarkupView::StartNewMarkup() {
  if (!GetNyxMarkupControl() && !CreateMarkupControl()) return 0;
  // A record on the stack is enough, because LoadMarkups gives the control a copy of its own.
  CNyxMarkupFile fresh;
  fresh.MakeUntitled();
  LoadMarkups({&fresh}, TRUE);
  return 1;
}

// Fetches the files from the library and opens them in place of the present markups. The records
// remain the caller's. The result is 1 in every case, so it does not tell whether the control
// could be made; OpenListedMarkups looks at the control instead.
int CMarkupView::OpenDMSMarkups(const std::vector<CNyxMarkupFile*>& files) {
  IMarkupDMS* dms = MarkupGetDMS();
  for (CNyxMarkupFile* file : files)
    if (file) dms->OpenMarkupFile(*file);
  if (!GetNyxMarkupControl() && !CreateMarkupControl()) return 1;
  LoadMarkups(files, TRUE);
  CNyxMarkupControl* markup = GetNyxMarkupControl();
  if (markup->GetMarkupCount() > 0) markup->SetActiveMarkup(0);
  markup->SendMsg(MRK_CTLM_SETPROPERTY, MRK_PROP_VISIBLE, 1);
  return 1;
}

// ---- sign-off ---------------------------------------------------------------------------------

namespace {

bool IsSignOffEntity(const MRK_CtlEntity* entity) {
  // The kind is tested before the plug-in's file name is read. Only the last part of the path is
  // compared, without regard to case, so the plug-in's folder does not matter.
  if (entity->nKind < 25 || !entity->plugin.pszFile) return false;
  std::string file = fs::path(entity->plugin.pszFile).filename().string();
  return strcasecmp(file.c_str(), "rir_signoff.dll") == 0 || strcasecmp(file.c_str(), "rir_signoff.so") == 0;
}

// A property the main window answers in place (message 1807); the logon
// name stands in when the window leaves "UserName" as it was.
CString UserProperty(LPCSTR name, bool logonFallback) {
  char buffer[1024] = {};
  std::strncpy(buffer, name, sizeof buffer - 1);
  // One buffer carries the name in and the answer out, with its size as the other argument. A
  // buffer that still holds the name means no answer; without the logon fallback that name is then
  // returned as it is.
  if (CWnd* main = AfxGetMainWnd()) main->SendMessage(1807, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  buffer[sizeof buffer - 1] = 0;
  if (logonFallback && std::strcmp(buffer, name) == 0) {
    const char* user = std::getenv("USER");
    return user ? CString(user) : CString();
  }
  return buffer;
}

// State passed through the untyped context pointer of EnumEntities, since a callback without
// captures cannot reach local variables. In an update only count is used.
struct SignOffScan {
  int count = 0;
  bool found = false;
  int32_t since = 0;
  CString user, osUser;
  bool checking = false;
};

}  // namespace

// Does two jobs around a time and a count kept in the file record. With update set it stores the
// present time and the number of entities that are not sign-offs. Without it, it returns 1 if that
// state still holds. For a baseline of time 1000 and 12 entities, an entity changed at 1000 or
// later breaks it, and so does a deletion that leaves 11. A newer sign-off by the same user does
// not.
int CMarkupView::CheckSignOff(CNyxMarkupFile* file, BOOL update) {
  CMarkupControl* markup = GetMarkupControl();
  if (!file || !markup || !markup->HasWindow()) return 0;
  SignOffScan scan;
  scan.checking = !update;
  if (scan.checking) {
    scan.user = UserProperty("UserName", true);
    scan.osUser = UserProperty("UserOSName", false);
    scan.since = file->GetSignOffTime();
  }
  markup->EnumEntities(MRK_SCOPE_MARKUP, 0, [](MRK_CtlEntity* entity, void* context) -> int {
    auto* s = static_cast<SignOffScan*>(context);
    bool signOff = IsSignOffEntity(entity);
    if (!signOff) ++s->count;
    if (!s->checking || entity->tModified < s->since) return MRK_ENUM_KEEP;
    // A newer entity counts unless it is this user's own sign-off.
    bool own = signOff && (s->user.CompareNoCase(entity->szAuthor) == 0 || s->osUser.CompareNoCase(entity->szAuthor) == 0);
    if (own) return MRK_ENUM_KEEP;
    s->found = true;
    // Ends the enumeration early, which leaves count incomplete. That is why found is tested
    // before the counts are compared below.
    return MRK_ENUM_FOUND;
  }, &scan);
  if (update) {
    file->SetSignOff((int32_t)std::time(nullptr), scan.count);
    return 1;
  }
  return scan.found || scan.count != file->GetSignOffCount() ? 0 : 1;
}

BOOL CMarkupView::GetLinkMarkups(CLinkMarkups& markups) {
  CNyxMarkupControl* control = GetNyxMarkupControl();
  if (!control || control->GetFileCount() == 0) return FALSE;
  markups = CLinkMarkups{};
  int active = control->GetActiveMarkupIndex();
  for (int i = 0; i < control->GetFileCount(); ++i) {
    CNyxMarkupFile* file = control->GetMarkupAt(i);
    // A markup without a path cannot be named in a link and is left out.
    if (!file || file->m_strPath.IsEmpty()) continue;
    // The visible property can only be asked of the active markup, so each one is made active for
    // a moment. The message after the loop puts the user's active markup back.
    control->SendMsg(MRK_CTLM_SETACTIVEMARKUP, WPARAM(i), 0);
    int visible = 1;
    control->SendMsg(MRK_CTLM_GETPROPERTY, MRK_PROP_VISIBLE, reinterpret_cast<LPARAM>(&visible));
    markups.files.push_back(file->m_strPath);
    markups.words.push_back(visible);
  }
  control->SendMsg(MRK_CTLM_SETACTIVEMARKUP, WPARAM(active), 0);
  markups.active = active;
  int property = 0;
  control->SendMsg(MRK_CTLM_GETATTRIBUTE, 5, reinterpret_cast<LPARAM>(&property));
  markups.property = property;
  return !markups.files.empty();
}

// Opens markups from a list of paths, replacing those already open. For a library document each
// record also gets the document and library it belongs to, and OpenDMSMarkups fetches the files
// first. The records are temporary and deleted here. TRUE means that a control exists afterwards,
// not that every file could be loaded.
BOOL CMarkupView::OpenListedMarkups(const std::vector<CString>& paths) {
  if (paths.empty()) return FALSE;
  INyxViewDocument* doc = GetViewDocument();
  const bool plain = IsPlainDocument();
  std::vector<CNyxMarkupFile*> files;
  for (const CString& path : paths) {
    auto* file = new CNyxMarkupFile;
    file->m_strPath = path;
    file->m_nKind = CNyxMarkupFile::kMarkupKind;
    if (!plain && doc) {
      file->m_pDocFile = doc->GetDocumentFileRecord();
      file->m_strDMSLibrary = MarkupGetDMS()->GetLibraryName(file->m_pDocFile);
      file->m_nPlainFile = 0;
    }
    files.push_back(file);
  }
  if (plain) {
    if (GetNyxMarkupControl() || CreateMarkupControl()) LoadMarkups(files, TRUE);
  } else {
    OpenDMSMarkups(files);
  }
  for (CNyxMarkupFile* file : files) delete file;
  return GetNyxMarkupControl() != nullptr;
}
