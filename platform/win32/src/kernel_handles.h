// The process-wide table of kernel-object handles (files, searches, and any
// other object CloseHandle ends). Internal to the Windows stand-in: an object
// kind derives from KernelObject, and its destructor releases what it holds
// once the handle is closed and no call still uses it.
#pragma once

#include <windows.h>

#include <memory>

namespace nyx::win32 {

struct KernelObject {
  virtual ~KernelObject() = default;
};

// An object WaitForSingleObject waits for by itself (processes, mutexes).
struct WaitableObject : KernelObject {
  virtual DWORD Wait(DWORD ms) = 0;
};

// A fresh handle (never reused in the life of the process).
HANDLE addKernelObject(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> kernelObject(HANDLE h);
template <class T>
std::shared_ptr<T> kernelObjectAs(HANDLE h) {
  return std::dynamic_pointer_cast<T>(kernelObject(h));
}
// The descriptor of an open-file handle, -1 for any other handle.
int fileDescriptorOf(HANDLE h);
// Removes the handle; false when it is not one.
bool removeKernelObject(HANDLE h);

}  // namespace nyx::win32
