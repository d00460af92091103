// Form settings kept in the profile.
#include <settingutils.h>

#include <profileutils.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

enum class Kind { Button, Combo, Other };

Kind KindOf(HWND control) {
  char name[64] = {};
  ::GetClassNameA(control, name, sizeof name);
  if (!strcasecmp(name, "Button")) return Kind::Button;
  if (!strcasecmp(name, "ComboBox")) return Kind::Combo;
  return Kind::Other;
}

}  // namespace

void CSettingUtils::RegisterIntValue(UINT id, int defaultValue) {
  for (auto& [known, value] : m_values)
    if (known == id) {
      value = defaultValue;
      return;
    }
  m_values.emplace_back(id, defaultValue);
}

void CSettingUtils::RegisterTextValue(UINT id, LPCSTR defaultText) {
  for (auto& [known, text] : m_texts)
    if (known == id) {
      text = defaultText ? defaultText : "";
      return;
    }
  m_texts.emplace_back(id, defaultText ? defaultText : "");
}

BOOL CSettingUtils::RestoreFormProfile(CWnd* form, LPCSTR section, LPCSTR key) {
  if (!form || !form->GetSafeHwnd()) return FALSE;
  std::map<UINT, int> stored;
  std::map<UINT, std::string> storedTexts;
  std::string text = LPCSTR(CProfileUtils::GetProfileStringA(section, key, ""));
  for (const char* p = text.c_str(); *p;) {
    char* end = nullptr;
    unsigned long id = std::strtoul(p, &end, 10);
    if (end == p) {
      ++p;
      continue;
    }
    p = end;
    if (*p != '=') continue;
    const char* word = ++p;
    const size_t length = std::strcspn(word, " ");
    storedTexts[UINT(id)] = std::string(word, length);
    long value = std::strtol(word, &end, 10);
    if (end == p) continue;
    stored[UINT(id)] = int(value);
    p = word + length;
  }
  for (const auto& [id, fallback] : m_texts) {
    if (!::GetDlgItem(form->GetSafeHwnd(), int(id))) continue;
    auto found = storedTexts.find(id);
    form->SetDlgItemText(int(id), found != storedTexts.end() ? CString(found->second.c_str()) : fallback);
  }
  for (const auto& [id, fallback] : m_values) {
    HWND control = ::GetDlgItem(form->GetSafeHwnd(), int(id));
    if (!control) continue;
    auto found = stored.find(id);
    int value = found != stored.end() ? found->second : fallback;
    switch (KindOf(control)) {
      case Kind::Button: ::SendMessage(control, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0); break;
      case Kind::Combo: ::SendMessage(control, CB_SETCURSEL, WPARAM(value), 0); break;
      case Kind::Other: form->SetDlgItemInt(int(id), UINT(value), TRUE); break;
    }
  }
  return TRUE;
}

BOOL CSettingUtils::SaveInProfile(CWnd* form, LPCSTR section, LPCSTR key) {
  if (!form || !form->GetSafeHwnd()) return FALSE;
  std::string text;
  for (const auto& [id, fallback] : m_values) {
    HWND control = ::GetDlgItem(form->GetSafeHwnd(), int(id));
    int value = fallback;
    if (control) {
      switch (KindOf(control)) {
        case Kind::Button: value = ::SendMessage(control, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; break;
        case Kind::Combo: value = int(::SendMessage(control, CB_GETCURSEL, 0, 0)); break;
        case Kind::Other: value = int(form->GetDlgItemInt(int(id), nullptr, TRUE)); break;
      }
    }
    if (!text.empty()) text += ' ';
    text += std::to_string(id) + "=" + std::to_string(value);
  }
  for (const auto& [id, fallback] : m_texts) {
    CString value = fallback;
    if (::GetDlgItem(form->GetSafeHwnd(), int(id))) form->GetDlgItemText(int(id), value);
    value.Remove(' ');
    if (!text.empty()) text += ' ';
    text += std::to_string(id) + "=" + LPCSTR(value);
  }
  return CProfileUtils::WriteProfileStringA(section, key, text.c_str());
}
