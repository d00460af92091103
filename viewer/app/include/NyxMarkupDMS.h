// Installs the object through which markup mode asks the document-management
// layer (CNyxDMS) about documents and markup files; done once at start-up.
#pragma once

void InstallMarkupDMS();
// Makes the cross-probe dialog's Add File choose through CNyxDMS.
void InstallCrossProbeFileChooser();
