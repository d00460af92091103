// The outside markup control hosted in the view while markup mode is on:
// each of its dispatch members as a typed method. Errors of the control come
// back as failed calls and empty results.
#pragma once

#include <afxwin.h>
#include <ole/control.h>

#include <string>
#include <vector>

class CNyxMarkupX {
 public:
  using Variant = ole::Variant;
  CNyxMarkupX() = default;
  CNyxMarkupX(const CNyxMarkupX&) = delete;
  CNyxMarkupX& operator=(const CNyxMarkupX&) = delete;
  ~CNyxMarkupX() { Destroy(); }

  // Creates the markup control as a child window of the parent.
  BOOL Create(HWND parent, const RECT& rect, UINT id);
  void Destroy() { m_host.destroy(); }
  HWND GetSafeHwnd() const { return m_host.window(); }
  IDispatch* Dispatch() const { return m_host.dispatch(); }

  LONG GetColor() { return Long(Property(1)); }
  void SetColor(LONG c) { SetProperty(1, c); }
  LONG GetLineStyle() { return Long(Property(2)); }
  void SetLineStyle(LONG s) { SetProperty(2, s); }
  LONG GetLineThickness() { return Long(Property(3)); }
  void SetLineThickness(LONG t) { SetProperty(3, t); }

  BOOL OpenMarkupFile() { return Bool(Call(5, {})); }
  BOOL StartMarkup(HWND engine) { return Bool(Call(6, {Variant(LONG(intptr_t(engine)), VT_I4)})); }
  // w and l carry addresses of records for some requests: they go as
  // pointer-sized integers.
  LRESULT SendMarkupMessage(LONG message, LONG_PTR w, LONG_PTR l) {
    return LRESULT(Wide(Call(7, {Variant(message, VT_I4), Variant((long long)w), Variant((long long)l)})));
  }
  void SaveMarkup() { Call(8, {}); }
  void DrawLine() { Call(10, {}); }
  void DrawPolyline() { Call(11, {}); }
  void DrawArc() { Call(12, {}); }
  void DrawBox() { Call(13, {}); }
  void DrawCircle() { Call(14, {}); }
  void DrawFilledBox() { Call(15, {}); }
  void DrawFilledCircle() { Call(16, {}); }
  void DrawFilledPolyline() { Call(17, {}); }
  void DrawLeader() { Call(18, {}); }
  void DrawFreestyle() { Call(19, {}); }
  void DrawCloud() { Call(20, {}); }
  void DrawText() { Call(21, {}); }
  void DrawHighlight() { Call(22, {}); }
  void DrawNote() { Call(23, {}); }
  void DrawSymbol() { Call(24, {}); }
  void DrawOleObject() { Call(25, {}); }
  BOOL IsCurrentTool(LONG kind, LONG kind3D, LONG kind2D) { return Bool(Call(26, {Variant(kind, VT_I4), Variant(kind3D, VT_I4), Variant(kind2D, VT_I4)})); }
  void ShowLayers() { Call(27, {}); }
  void ShowFont() { Call(28, {}); }
  void Undo() { Call(29, {}); }
  void Redo() { Call(30, {}); }
  BOOL CanUndo() { return Bool(Call(31, {})); }
  BOOL CanRedo() { return Bool(Call(32, {})); }
  BOOL CanQuit() { return Bool(Call(33, {})); }
  LONG GetMarkupWindow() { return Long(Call(34, {})); }
  void MeasureDistance() { Call(35, {}); }
  void MeasureCumulativeDistance() { Call(36, {}); }
  void ZoomFit() { Call(39, {}); }
  void Rotate(short angle) { Call(40, {Variant(short(angle))}); }
  void Flip(short code) { Call(41, {Variant(short(code))}); }
  BOOL CancelAction() { return Bool(Call(42, {})); }
  void ShowProperties() { Call(43, {}); }
  void NewMarkup() { Call(44, {}); }
  void SetMarkupFolder(const std::string& folder) { Call(46, {Variant(folder)}); }
  LONG GetActiveMarkup() { return Long(Call(47, {})); }
  void SetActiveMarkup(LONG index) { Call(48, {Variant(index, VT_I4)}); }
  LONG GetMarkupCount() { return Long(Call(50, {})); }
  std::string GetMarkupName(LONG index) { return Text(Call(51, {Variant(index, VT_I4)})); }
  void SetViewColor(BOOL index, LONG colour) { Call(52, {Variant(index != FALSE), Variant(colour, VT_I4)}); }
  void DeleteSelection() { Call(53, {}); }
  BOOL CopySelection() { return Bool(Call(54, {})); }
  BOOL Paste() { return Bool(Call(55, {})); }
  // An address (the view's render request), carried at its full width.
  void SetViewValue(LONG_PTR value) { Call(56, {Variant(static_cast<long long>(value))}); }
  LONG GetFillType() { return Long(Call(57, {})); }
  void SetFillType(LONG type) { Call(58, {Variant(type, VT_I4)}); }
  void Consolidate() { Call(59, {}); }
  LONG GetPickKind() { return Long(Call(61, {})); }
  short GetPickState() { return Short(Call(63, {})); }
  void EditText() { Call(69, {}); }
  void EditNote() { Call(70, {}); }
  void EditDimension() { Call(71, {}); }
  void HideDimensions() { Call(72, {}); }
  void DeleteDimensions() { Call(73, {}); }
  BOOL IsToolAvailable(short kind) { return Bool(Call(74, {Variant(short(kind))})); }
  LONG GetSelectionCount() { return Long(Call(75, {})); }
  BOOL HasEntityOfKind(short kind) { return Bool(Call(76, {Variant(short(kind))})); }
  BOOL SelectedIsKind(short kind) { return Bool(Call(77, {Variant(short(kind))})); }
  BOOL KindIsHidden(short kind) { return Bool(Call(78, {Variant(short(kind))})); }
  LONG GetEntityPage(LONG entity) { return Long(Call(79, {Variant(entity, VT_I4)})); }
  // The entity's corners x1, y1, x2, y2 into box.
  BOOL GetEntityExtents(LONG entity, double box[4]) {
    return Bool(Call(80, {Variant(entity, VT_I4), Variant((long long)reinterpret_cast<intptr_t>(box))}));
  }
  BOOL CanEditEntity(LONG entity) { return Bool(Call(81, {Variant(entity, VT_I4)})); }
  void EditEntity(LONG entity) { Call(82, {Variant(entity, VT_I4)}); }
  LONG GetEntityMarkup(LONG entity) { return Long(Call(86, {Variant(entity, VT_I4)})); }
  LONG GetEntityView(LONG entity) { return Long(Call(87, {Variant(entity, VT_I4)})); }
  BOOL CanGroup() { return Bool(Call(88, {})); }
  BOOL CanUngroup() { return Bool(Call(89, {})); }
  void Group() { Call(90, {}); }
  void Ungroup() { Call(91, {}); }
  void RotateFromCommand(short angle) { Call(92, {Variant(short(angle))}); }
  void Refresh() { Call(93, {}); }
  void ShowEntityProperties() { Call(94, {}); }
  LONG GetArrowStyle() { return Long(Call(95, {})); }
  void SetArrowStyle(LONG style) { Call(96, {Variant(style, VT_I4)}); }
  BOOL IsMarkupVisible(LONG index) { return Bool(Call(97, {Variant(index, VT_I4)})); }
  void ShowMarkup(LONG index, BOOL show) { Call(98, {Variant(index, VT_I4), Variant(show != FALSE)}); }
  void SignOff() { Call(99, {}); }
  void RunCommand40310() { Call(100, {}); }

 private:
  Variant Call(DISPID id, std::vector<Variant> args);
  Variant Property(DISPID id);
  void SetProperty(DISPID id, LONG value);
  static BOOL Bool(const Variant& v) { return v.vt == VT_BOOL && v.boolVal ? TRUE : FALSE; }
  static LONG Long(const Variant& v) { return v.vt == VT_I4 ? v.lVal : v.vt == VT_I2 ? v.iVal : 0; }
  static short Short(const Variant& v) { return short(Long(v)); }
  static long long Wide(const Variant& v) { return v.vt == VT_I8 ? v.llVal : Long(v); }
  static std::string Text(const Variant& v) {
    return v.vt == VT_BSTR && v.bstrVal ? ole::Utf16ToUtf8(v.bstrVal) : std::string();
  }
  ole::ControlHost m_host;
};
