// The ECAD design information of the engine library: which pages form which
// design (schematic pages, the board page, the board's 3D page), the pages a
// net is drawn on, the placements of a component with their gates and the
// pages of its pins. Restored from the document's DESIGNINFO attribute.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "viewcore/attribtypes.h"

class CPanVUVDesignInfo {
 public:
  class Page {
   public:
    explicit Page(long number) : m_number(number) {}
    long GetNumber() const { return m_number; }

   private:
    long m_number;
  };
  class Gate {
   public:
    explicit Gate(std::string name) : m_name(std::move(name)) {}
    const std::string& GetName() const { return m_name; }

   private:
    std::string m_name;
  };
  class Placement {
   public:
    long GetPage() const { return m_page; }
    bool GetGates(std::vector<Gate>& gates) const;
    long m_page = 0;
    std::vector<Gate> m_gates;
  };
  class Net {
   public:
    const std::string& GetName() const { return m_name; }
    bool GetPages(std::vector<Page>& pages) const;
    std::string m_name;
    std::vector<Page> m_pages;
  };
  class Component {
   public:
    bool GetPlacements(std::vector<Placement>& placements) const;
    bool GetPinPages(const std::string& pin, std::vector<Page>& pages) const;
    std::vector<Placement> m_placements;
    std::vector<std::pair<std::string, std::vector<Page>>> m_pins;
  };
  class Design {
   public:
    const std::string& GetName() const { return m_name; }
    boost::shared_ptr<Component> GetComponent(const std::string& refdes) const;
    bool GetNets(std::vector<Net>& nets) const;
    boost::shared_ptr<Page> GetPcbPage() const;
    boost::shared_ptr<Page> GetPcb3DPage() const;
    bool GetSchematicPages(std::vector<Page>& pages) const;
    bool HasPage(long page) const;

    std::string m_name;
    std::vector<Page> m_schematic;
    long m_pcb = 0, m_pcb3d = 0;
    std::vector<Net> m_nets;
    std::vector<std::pair<std::string, boost::shared_ptr<Component>>> m_components;
    std::vector<std::pair<long, std::string>> m_pageNames;
  };

  // Restores from the list of (design name, its attribute list); false when
  // the list holds no design.
  bool RestoreFromAttrValueVector(const CPanAttribList& designs);
  std::string GetPageName(long page) const;
  boost::shared_ptr<Design> GetDesign(long page) const;
  boost::shared_ptr<Design> GetDesign(const std::string& name) const;
  bool IsEmpty() const { return m_designs.empty(); }
  const std::vector<boost::shared_ptr<Design>>& GetDesigns() const { return m_designs; }
  // The highest page number the designs name (0 for none): page names are
  // asked by number from 1 to it.
  long GetPageCount() const;

 private:
  std::vector<boost::shared_ptr<Design>> m_designs;
};
