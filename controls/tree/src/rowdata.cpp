// The record hosts attach to rows.
#include <nyxtree.h>

CRowData::CRowData() = default;
CRowData::CRowData(const CRowData& other) = default;
CRowData& CRowData::operator=(const CRowData& other) = default;
CRowData::~CRowData() = default;

void CRowData::SetTarget(CString target) { m_strTarget = target; }
CString CRowData::GetTarget() const { return m_strTarget; }
void CRowData::SetRowID(CString rowId) { m_strRowID = rowId; }
CString CRowData::GetRowID() const { return m_strRowID; }
void CRowData::SetItemName(CString name) { m_strItemName = name; }
CString CRowData::GetItemName() const { return m_strItemName; }
