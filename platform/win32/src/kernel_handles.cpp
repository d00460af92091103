/*
 * Maps numeric handle values to shared objects behind one mutex. A lookup returns its own
 * shared_ptr, so an object taken out of the table lives on until the last caller drops it.
 */
#include "kernel_handles.h"

#include <mutex>
#include <unordered_map>

namespace nyx::win32 {
namespace {

struct HandleTable {
  std::mutex mu;
  uintptr_t next = 0x10000;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
};

HandleTable& table() {
  static auto* t = new HandleTable;
  return *t;
}

}  // namespace

HANDLE addKernelObject(std::shared_ptr<KernelObject> object) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  uintptr_t h = t.next;
  // Values step by 4 and are not handed out again: 0x10000, 0x10004, 0x10008.
  t.next += 4;
  t.objects.emplace(h, std::move(object));
  return reinterpret_cast<HANDLE>(h);
}

std::shared_ptr<KernelObject> kernelObject(HANDLE h) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  return it == t.objects.end() ? nullptr : it->second;
}

bool removeKernelObject(HANDLE h) {
  std::shared_ptr<KernelObject> doomed;  // released outside the lock
  HandleTable& t = table();
  // Taken after `doomed` is declared, so it unlocks first and an object's destructor may itself
  // use the table.
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(h));
  if (it == t.objects.end()) return false;
  doomed = std::move(it->second);
  t.objects.erase(it);
  return true;
}

}  // namespace nyx::win32
