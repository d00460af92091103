/*
 * Keeps one process-wide map from window handles to the CWnd objects attached to them; Attach,
 * Detach and the destructor change it and FromHandle looks it up, each under the same mutex.
 */
#include "quor/zephwnd.h"

#include <map>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

namespace zeph {
namespace {

struct Registry {
  boost::mutex lock;
  std::map<HWND, CWnd*> map;
};

// Never deleted, so a CWnd destroyed while the process shuts down still finds a live mutex and
// map.
Registry& Reg() {
  static auto* r = new Registry;
  return *r;
}

}  // namespace

CWnd::~CWnd() {
  if (!m_hWnd) return;
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  auto it = r.map.find(m_hWnd);
  if (it != r.map.end() && it->second == this) r.map.erase(it);
}

BOOL CWnd::Attach(HWND hWnd) {
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  if (m_hWnd) {
    // The old entry goes only if it still names this object, since another CWnd may have attached
    // the same handle later and taken the entry over.
    auto it = r.map.find(m_hWnd);
    if (it != r.map.end() && it->second == this) r.map.erase(it);
  }
  m_hWnd = hWnd;
  if (hWnd) r.map[hWnd] = this;
  return TRUE;
}

HWND CWnd::Detach() {
  HWND old = m_hWnd;
  if (old) {
    Registry& r = Reg();
    boost::lock_guard<boost::mutex> g(r.lock);
    auto it = r.map.find(old);
    if (it != r.map.end() && it->second == this) r.map.erase(it);
  }
  m_hWnd = nullptr;
  return old;
}

CWnd* CWnd::FromHandle(HWND hWnd) {
  if (!hWnd) return nullptr;
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  auto it = r.map.find(hWnd);
  return it == r.map.end() ? nullptr : it->second;
}

size_t CWnd::RegisteredCount() {
  Registry& r = Reg();
  boost::lock_guard<boost::mutex> g(r.lock);
  return r.map.size();
}

}  // namespace zeph
