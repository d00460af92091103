// Snaps for view tests that record what a view asks of them instead of
// tracing the model: a measuring pick (the composite snap of the
// measurement pages) and any other snap, which may let a click through.
#pragma once

#include <Snap3D.h>
#include <SnapComposite3D.h>

// What a pick was asked to do, kept apart from the pick, which the view
// deletes.
struct PickLog {
  int traces = 0, accepts = 0, tips = 0, deleted = 0;
  POINT last{-1, -1};
};

// With passThrough a click on nothing goes on to the view.
class MeasuringPick : public CSnapComposite {
 public:
  MeasuringPick(CDOLVControl* control, IPanConvertView* view, PickLog& log, bool passThrough = false)
      : CSnapComposite(control, nullptr, view, {{0, 0}}, SNAP3D_FACE, 0, 0, passThrough), m_log(log) {}
  ~MeasuringPick() override { ++m_log.deleted; }
  bool HitTest(int x, int y, UINT) override {
    ++m_log.traces;
    m_log.last = {x, y};
    return false;
  }
  int Accept() override { return ++m_log.accepts, 0; }
  int ShowTip() override { return ++m_log.tips, 1; }

 private:
  PickLog& m_log;
};

class PlainPick : public CSnap {
 public:
  PlainPick(PickLog& log, bool passes) : m_log(log), m_bPasses(passes) {}
  ~PlainPick() override { ++m_log.deleted; }
  bool HitTest(int x, int y, UINT) override {
    ++m_log.traces;
    m_log.last = {x, y};
    return false;
  }
  int Accept() override { return ++m_log.accepts, 0; }
  bool PassesClick() override { return m_bPasses; }
  int ShowTip() override { return ++m_log.tips, 1; }

 private:
  PickLog& m_log;
  bool m_bPasses;
};
