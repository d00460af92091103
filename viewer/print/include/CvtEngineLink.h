// The converter's road to a document through its engine control, for a PDF
// that the PDF viewer's plug-in shows in a window of another process, and
// the range of a model as its view shows it.
#pragma once

#include <convcore.h>

#include <memory>

class CDOLVControl;

// Each request goes through the control's own call, which knows how to
// reach the window it shows; engine errors answer false.
class CControlConvertLink : public IConvertEngineLink {
 public:
  explicit CControlConvertLink(CDOLVControl* control) : m_pControl(control) {}
  bool GetFile(PAN_CtlFileInfo& info) override;
  bool GetNumPages(int32_t& count) override;
  bool GetPage(int32_t& page) override;
  bool SetPage(int page) override;
  bool GetPageSize(tagPAN_Rect& range, int page) override;
  bool Render(PAN_CtlRenderOptions& options) override;

 private:
  CDOLVControl* m_pControl;
};

// The link a converter of the engine window `engine` needs: one through the
// control when the window is a PDF window of the plug-in, else null (the
// converter then asks the engine window itself).
std::unique_ptr<IConvertEngineLink> MakeConvertLink(HWND engine);

// A model's range as its view shows it: the range of its corners carried
// through the engine's view transform. An engine that gives no transform,
// and a range that turns empty, leave it as it is.
tagPAN_Rect ViewedModelRange(HWND engine, const tagPAN_Rect& range);
