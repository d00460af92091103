// Texts of the conversion windows by string id and key.
#include <CvtStrings.h>
#include <uilang.h>

#include <cstring>

namespace {

struct Text {
  UINT id;
  const char* key;
  const char* english;
};

const Text kTexts[] = {
    {20064, "IDS_AUTO", "Auto"},
    {10123, "IDS_STEPSPERINCH", "Steps per inch"},
    {10124, "IDS_STEPSPERMM", "Steps per mm"},
    {61242, "IDS_DPI", "DPI"},
    {10127, "IDS_TARGET_SAME_AS_SRC", "The output file is the document itself"},
    {10008, "IDS_CANCELED", "Canceled"},
    {10109, "IDS_OUTFILE_EXISTS", "%s exists. Do you want to replace it?"},
    {59394, "IDS_CVT_LOADINGFILE", "Loading file"},
    {59395, "IDS_CVT_CONVERSION", "Converting"},
    {0, "IDS_CVT_INVALID_PARAMETERS", "The conversion failed: the parameters are not valid."},
    {0, "IDS_CHOOSEASCALEMESSAGE", "Choose a scale."},
    {0, "IDS_PATH_NOT_EXISTS", "The folder of %s does not exist."},
    {0, "IDS_PDFPRINTERNOTINSTALLED", "You should install Sorvano Document Converter printer from "},
    {0, "IDS_INCHES", "Inches"},
    {0, "IDS_MMS", "Millimeters"},
    {0, "IDS_PIXELS", "Pixels"},
    {0, "IDS_ALLFILES_FILTER", "All Files (*.*)|*.*||"},
};

}  // namespace

CString NyxCvtString(UINT id) {
  for (const Text& t : kTexts)
    if (t.id == id && id) return CTranslationUtils::sTranslate(t.key, t.english);
  CString text;
  if (!text.LoadString(id)) text.Format("%u", id);
  return CTranslationUtils::sTranslate(text, text);
}

CString NyxCvtText(LPCSTR key) {
  for (const Text& t : kTexts)
    if (std::strcmp(t.key, key) == 0) return CTranslationUtils::sTranslate(t.key, t.english);
  return CTranslationUtils::sTranslate(key);
}
