// Dialog templates of the print option pages, registered once.
#pragma once

void NyxRegisterPrintTemplates();
