// The cross-probe dialog's Add File chooses through the document-management
// layer: the default library's documents, or the file dialog it is given.
#include <CrossProbe.h>
#include <NyxDMS.h>
#include <NyxMarkupDMS.h>

void InstallCrossProbeFileChooser() {
  SetCrossProbeFileChooser([](CFileDialog& dialog, std::vector<std::string>& paths) {
    CNyxDMS dms;
    if (dms.SelectFiles(&dialog, 1, nullptr, 0) != 0) return false;
    for (int i = 0; i < dms.GetFileCount(); ++i) {
      const CNyxFile* file = dms.GetFile(i);
      paths.push_back((LPCSTR)(file->m_strPath.IsEmpty() ? file->m_strDMSRef : file->m_strPath));
    }
    return true;
  });
}
