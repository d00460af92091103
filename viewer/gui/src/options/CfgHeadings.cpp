// Binding the heading statics of an option page to separators.
#include "options/CfgHeadings.h"

void NyxBindHeadings(CWnd* page, std::initializer_list<int> ids, std::vector<std::unique_ptr<CSeparator>>& headings) {
  headings.clear();
  for (int id : ids) {
    if (!page->GetDlgItem(id)) continue;
    auto heading = std::make_unique<CSeparator>();
    if (heading->SubclassDlgItem(id, page)) headings.push_back(std::move(heading));
  }
}
