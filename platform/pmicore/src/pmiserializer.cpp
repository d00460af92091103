// The PMI serialiser: annotations in the client's block, texts' glyphs to the
// font server.
#include "pmicore/pmiserializer.h"

#include "ctlbase/panpartdata.h"
#include "fontsrv/fontserver.h"
#include "viewcore/panstorage.h"

void CPanPMISerializer::Prepare(const IPanPMIObject& pmi) {
  for (const PAN_PMIAnnotation& a : pmi.GetAnnotations()) m_fonts.UseText(kFont, a.text);
}

long CPanPMISerializer::Save(const IPanPMIObject& pmi, CPanStorage& s) {
  const auto& list = pmi.GetAnnotations();
  long bytes = s.WriteLong(int32_t(list.size()));
  for (const PAN_PMIAnnotation& a : list) {
    bytes += s.WriteLong(int32_t(a.nID));
    bytes += s.WriteString(a.type);
    bytes += s.WriteString(a.text);
    bytes += s.WriteString(a.configuration);
    bytes += s.WriteString(kFont);
    bytes += s.Write(a.origin);
    bytes += s.Write(a.xDir);
    bytes += s.Write(a.yDir);
  }
  return bytes;
}
