// What the markup dialogs (symbols, layers, properties, filters, attach-to,
// markup tree) ask of the markup view they belong to.
#pragma once

#include <windows.h>

#include <string>

class CMarkupControl;
class CMrkTree;
class CWnd;
class INyxTree;

class IPanMrkView {
 public:
  // Sets the 3D attach mode of new entities and switches a running text or
  // note tool to its 3D form and back; 0 when the control is busy otherwise.
  virtual int SetAttachMode(int mode) = 0;                            // 0
  // The on flag of the active markup's current layer (true outside the list).
  virtual BOOL IsCurrentLayerOn() = 0;                                // 1
  virtual CWnd* GetViewWnd() = 0;                                     // 2
  virtual CMarkupControl* GetMarkupControl() = 0;                     // 3
  virtual std::string GetSymbolFolder() = 0;                          // 4
  // Removes the markup-tab rows of the selected entities of that markup and layer.
  virtual void RemoveLayerRows(int markup, int layer) = 0;            // 5
  virtual void RefreshEntityRows() = 0;                               // 6
  // Closes the view's modeless tool dialogs.
  virtual int CloseViewToolDialogs() = 0;                             // 7
  // The display name of open markup index; empty when there is none.
  virtual std::string GetMarkupName(int index) = 0;                   // 8
  // The tree panel holding the markup tab; null without one.
  virtual INyxTree* GetTree() = 0;                                    // 9
  virtual CMrkTree* GetMarkupTree() = 0;                              // 10
  virtual void FillMarkupTree() = 0;                                  // 11
  // Marks a column of the markup tab as filtered (b non-zero) or not.
  virtual void SetTreeFilterStatus(int a, int b) = 0;                 // 12

 protected:
  ~IPanMrkView() = default;
};
