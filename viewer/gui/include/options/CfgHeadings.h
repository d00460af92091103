// Group headings of the option pages: heading statics drawn as separators.
#pragma once

#include <afxwin.h>
#include <separator.h>

#include <initializer_list>
#include <memory>
#include <vector>

// Subclasses each heading static of the page that exists as a separator;
// the separators live in headings.
void NyxBindHeadings(CWnd* page, std::initializer_list<int> ids, std::vector<std::unique_ptr<CSeparator>>& headings);
