// The 3D interaction tool the view's 3D tool commands install: what the
// view's mouse rules ask of it.
#pragma once

#include <afxwin.h>

// The 3D interaction tool of the 3D tool commands, as the view's mouse
// rules use it.
class I3DInteractionTool {
 public:
  virtual ~I3DInteractionTool() = default;
  // 1: the tool also takes the button-down point.
  virtual int GetToolKind() const = 0;
  virtual void OnButtonDown(CPoint point, UINT flags) = 0;
  virtual void Begin() = 0;
  // True lets the event go on to the view's later rules.
  virtual bool PassOn() = 0;
  virtual void OnMove(CPoint point, UINT flags) = 0;
  virtual void OnTick() = 0;
  // False lets the engine follow the pointer as well (it turns the model
  // while the tool holds no press of its own).
  virtual bool OwnsMoves() const { return true; }
};
