// The entity access of ECAD views and dialogs: control requests the ECAD
// dialogs send through it, the document's design information (which pages
// form which design, where nets, pins and gates are drawn) and the ECAD form
// of attribute texts.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EntityAccess.h"
#include "viewcore/designinfo.h"
#include "viewcore/globalattrib.h"

struct PAN_LAYER;
struct tagPAN_Rect;
struct tagPAN_Point;

class CEcadLogic : public CEntityAccess {
 public:
  explicit CEcadLogic(HWND hwndControl) : CEntityAccess(hwndControl), m_pDesignInfo(new CPanVUVDesignInfo) {}
  ~CEcadLogic() override { delete m_pDesignInfo; }
  CEcadLogic(const CEcadLogic&) = delete;
  CEcadLogic& operator=(const CEcadLogic&) = delete;

  // A net, component or other entity named by the attribute's text shows as
  // that entity's display name; other texts as the base operation gives them.
  std::string GetAttributeText(const IVecEntityPtr& entity, const std::string& attribute) override;

  // ---- Control requests (one engine message each) ----
  virtual LRESULT ClientToWorld(tagPAN_Point& point);
  virtual LRESULT WorldToClient(tagPAN_Point& point);
  virtual LRESULT SetLayerState(PAN_LAYER* records, int count, int page);
  virtual LRESULT GetLayerState(PAN_LAYER* records, int count, int page);
  virtual LRESULT GetViewExtents(tagPAN_Rect& rect);
  virtual LRESULT SetViewExtents(const tagPAN_Rect& rect);
  virtual LRESULT GetBookmarks(int count, void* array);
  virtual LRESULT SetMode(int index, DWORD value);
  virtual DWORD GetMode(int index);

  // ---- Design information (loaded on first use; asked again while empty) ----
  CPanVUVDesignInfo& GetDesignInfo();
  // The design information is read from the engine again on its next use.
  void ForgetDesignInfo() { m_bDesignInfoLoaded = false; }
  bool GetPageDesignInfo(int page, std::string& pageName, std::string& designName, int& kind);
  bool GetCurrentDesignPages(std::vector<int>& pages);
  bool GetDesignPages(const std::string& design, int kind, std::vector<int>& pages);
  bool GetNetPages(const std::string& design, const std::string& net, std::vector<int>& pages);
  bool GetPinPages(const std::string& design, const std::string& refdes, const std::string& pin,
                   std::vector<int>& pages);
  bool GetComponentGatePages(const std::string& design, const std::string& refdes, const std::string& gate,
                             std::vector<std::pair<std::string, int>>& pages);

  // The receiver of one global attribute: keeps a copy of the engine's value
  // (the engine's own is valid only during the call).
  class CGetPanGlobalAttributeInfo : public IPanGlobalAttributeInfo {
   public:
    explicit CGetPanGlobalAttributeInfo(const char* name) : m_name(name) {}
    const char* GetName() const override { return m_name; }
    bool SetValue(const char* name, const boost::any& value) override {
      if (name && std::string(name) == m_name) m_value = value;
      return true;
    }
    const boost::any* GetValue() const { return m_value.empty() ? nullptr : &m_value; }

   private:
    const char* m_name;
    boost::any m_value;
  };

 private:
  bool m_bDesignInfoLoaded = false;
  CPanVUVDesignInfo* m_pDesignInfo;
};

// Page kinds of a design.
enum : int { ECAD_PAGEKIND_NONE = 0, ECAD_PAGEKIND_SCHEMATIC = 1, ECAD_PAGEKIND_PCB = 2, ECAD_PAGEKIND_PCB3D = 3 };

// The type names of the document's searchable drawn (MIXED) entity types, in
// definition order; with flags, only those whose entry is not 0 (a type past
// the end of the flags counts as ticked). The number of names.
int CollectSearchableEntityTypes(CEntityAccess* access, const std::vector<int>* flags, std::vector<std::string>& types);
