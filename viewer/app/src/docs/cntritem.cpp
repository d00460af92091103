// The client item of objects embedded in a viewer document.
#include <NyxDocs.h>
#include <NyxOle.h>

IMPLEMENT_DYNCREATE(CNyxCntrItem, COleClientItem)

CNyxCntrItem::CNyxCntrItem(COleDocument* pContainer) : COleClientItem(pContainer) {}

void CNyxCntrItem::Serialize(CArchive& ar) { COleClientItem::Serialize(ar); }

void CNyxCntrItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
  COleClientItem::OnChange(nCode, dwParam);
  if (COleDocument* doc = GetDocument()) doc->UpdateAllViews(nullptr);
}

void CNyxCntrItem::OnGetItemPosition(CRect& rPosition) { rPosition.SetRect(10, 10, 210, 210); }

void CNyxCntrItem::OnDeactivateUI(BOOL bUndoable) {
  COleClientItem::OnDeactivateUI(bUndoable);
  Deactivate();
}

BOOL CNyxCntrItem::CanActivate() {
  auto* server = dynamic_cast<COleServerDoc*>(GetDocument());
  if (server && server->IsInPlaceActive()) return FALSE;
  return COleClientItem::CanActivate();
}

BOOL CNyxCntrItem::OnChangeItemPosition(const CRect& rectPos) {
  return COleClientItem::OnChangeItemPosition(rectPos) ? TRUE : FALSE;
}
