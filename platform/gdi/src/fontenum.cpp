// Font enumeration over fontconfig's list of installed fonts.
#include <fontconfig/fontconfig.h>

#include <cstring>
#include <strings.h>

#include "internal.h"

// Asks fontconfig for the installed fonts with an empty pattern and hands each one that passes the
// name filter to proc as a filled ENUMLOGFONTEXA and TEXTMETRICA. A zero from proc ends the walk
// and is returned; otherwise the result is proc's last answer. When proc is never called for lack
// of a match or a list, the result stays 1.
int EnumFontFamiliesExA(HDC, LPLOGFONTA lf, FONTENUMPROCA proc, LPARAM lParam, DWORD) {
  if (!proc) return 0;
  FcPattern* pattern = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
  int answer = 1;
  for (int i = 0; fonts && i < fonts->nfont && answer; ++i) {
    FcPattern* f = fonts->fonts[i];
    FcChar8 *family = nullptr, *full = nullptr, *style = nullptr;
    if (FcPatternGetString(f, FC_FAMILY, 0, &family) != FcResultMatch || !family) continue;
    // Without lf, or with an empty face name, every family passes. Otherwise the whole name must
    // match, ignoring case.
    if (lf && lf->lfFaceName[0] && strcasecmp(lf->lfFaceName, reinterpret_cast<char*>(family)) != 0) continue;
    ENUMLOGFONTEXA e{};
    snprintf(e.elfLogFont.lfFaceName, LF_FACESIZE, "%s", reinterpret_cast<char*>(family));
    // These defaults survive when the font lacks the property, since a failed get leaves the
    // variable untouched.
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(f, FC_SLANT, 0, &slant);
    // Weights collapse to two: demibold (180) lies below bold (200) and becomes FW_NORMAL, while
    // black (210) becomes FW_BOLD.
    e.elfLogFont.lfWeight = weight >= FC_WEIGHT_BOLD ? FW_BOLD : FW_NORMAL;
    e.elfLogFont.lfItalic = slant != FC_SLANT_ROMAN;
    e.elfLogFont.lfCharSet = lf ? lf->lfCharSet : DEFAULT_CHARSET;
    if (FcPatternGetString(f, FC_FULLNAME, 0, &full) != FcResultMatch || !full) full = family;
    snprintf(reinterpret_cast<char*>(e.elfFullName), LF_FULLFACESIZE, "%s", reinterpret_cast<char*>(full));
    if (FcPatternGetString(f, FC_STYLE, 0, &style) == FcResultMatch && style)
      snprintf(reinterpret_cast<char*>(e.elfStyle), LF_FACESIZE, "%s", reinterpret_cast<char*>(style));
    TEXTMETRICA tm{};
    tm.tmWeight = e.elfLogFont.lfWeight;
    tm.tmItalic = e.elfLogFont.lfItalic;
    answer = proc(&e.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
  }
  // The strings read in the loop belong to this set, so it must outlive the loop.
  if (fonts) FcFontSetDestroy(fonts);
  if (objects) FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  return answer;
}
