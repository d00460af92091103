// The report list control with a headings text and CSV export.
#include <fileutils.h>
#include <panlistctrl.h>

#include <cstdio>
#include <cstdlib>

BOOL CPanListCtrl::SetHeadings(LPCSTR headings) {
  while (GetColumnCount() > 0) DeleteColumn(0);
  m_headings.clear();
  std::string text = headings ? headings : "";
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    std::string item = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    if (item.empty()) continue;
    size_t comma = item.rfind(',');
    std::string name = comma == std::string::npos ? item : item.substr(0, comma);
    int width = comma == std::string::npos ? 80 : std::atoi(item.c_str() + comma + 1);
    InsertColumn(int(m_headings.size()), name.c_str(), LVCFMT_LEFT, width);
    m_headings.push_back(name);
  }
  return m_headings.empty() ? FALSE : TRUE;
}

void CPanListCtrl::ResetListCtrl() {
  DeleteAllItems();
  while (GetColumnCount() > 0) DeleteColumn(0);
  m_headings.clear();
}

int CPanListCtrl::AddItem(const std::vector<std::string>& cells) {
  int row = InsertItem(GetItemCount(), cells.empty() ? "" : cells.front().c_str());
  if (row < 0) return row;
  for (size_t i = 1; i < cells.size() && i < m_headings.size(); ++i) SetItemText(row, int(i), cells[i].c_str());
  return row;
}

std::string CPanListCtrl::GetHeadingText(int column) const {
  return column >= 0 && size_t(column) < m_headings.size() ? m_headings[size_t(column)] : std::string();
}

std::string CPanListCtrl::QuoteCsv(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

BOOL CPanListCtrl::Export(LPCSTR path, int type, int) {
  if (!path || !*path || type != 0) return FALSE;
  std::string text;
  for (size_t i = 0; i < m_headings.size(); ++i) text += (i ? "," : "") + QuoteCsv(m_headings[i]);
  text += "\r\n";
  for (int row = 0; row < GetItemCount(); ++row) {
    for (size_t i = 0; i < m_headings.size(); ++i)
      text += (i ? "," : "") + QuoteCsv(std::string((LPCSTR)GetItemText(row, int(i))));
    text += "\r\n";
  }
  return CFileUtils::WriteFileReplacing(path, text);
}
