// Copies of markup entity records handed to the markup dialogs: any entity,
// a note (a note entity or a 3D leader that carries a note) and a link.
#pragma once

#include <afx.h>
#include <notelib.h>

#include <cstring>

class CEntityInfo : public CObject {
 public:
  // A zeroed record.
  CEntityInfo();
  // A copy of the record without its font block. Texts and data the record
  // points to stay the control's and are valid only while the entity is
  // read, so the copy keeps none of those pointers.
  explicit CEntityInfo(const MRK_CtlEntity& record);
  ~CEntityInfo() override = default;
  virtual int32_t GetEntityId() const { return m_entity.nId; }
  MRK_CtlEntity m_entity;
};

class CNoteInfo : public CEntityInfo {
 public:
  using CEntityInfo::CEntityInfo;
};

class CLinkInfo : public CEntityInfo {
 public:
  using CEntityInfo::CEntityInfo;
};

// One row of the note list.
class CNoteEntryInfo : public CObject {
 public:
  int32_t m_bSelected = 0;
  int32_t m_nEntityId = 0;
  int32_t m_bLayerShown = 0;  // the layer record's shown flag
  CString m_strMarkup;
  CString m_strLayer;
  CString m_strText;
  int32_t m_nPosition[6] = {0, 0, 0, 0, 0, 0};
  // The note's position, its three doubles kept whole in the six values.
  void SetPosition(const tagPAN_Point& p) { std::memcpy(m_nPosition, &p, sizeof m_nPosition); }
  tagPAN_Point GetPosition() const {
    tagPAN_Point p;
    std::memcpy(&p, m_nPosition, sizeof p);
    return p;
  }
  CString m_strText2;
  CString m_strText3;
};
static_assert(sizeof(tagPAN_Point) == sizeof(CNoteEntryInfo::m_nPosition));

// An entity's time (seconds since 1970) as month/day/year hour:minute:second
// AM/PM; empty when unknown.
CString FormatEntityTime(int32_t seconds);
