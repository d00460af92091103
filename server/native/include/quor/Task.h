// Tasks: the meeting point of a long native and the Java threads that poll
// its progress and partial results, answer its requests and cancel it.
//
// A task lives on the stack of the long native and is its document's current
// task from construction to destruction; a document has at most one (a second
// one is refused with ZEPHException). Locks are always taken in the order: the
// document's task lock, then the task's mutex.
#pragma once

#include <string>
#include <vector>

#include <boost/chrono.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <jni.h>

#include "viewcore/mbstring.h"

class ITask {
 public:
  virtual void SetCancelled(bool cancelled) = 0;
  // Converts the Java object and keeps it as an input for the operation.
  virtual void AddInput(JNIEnv* env, jobject object) = 0;
  // A new com/halvern/core/TaskResults with the progress and the results
  // gathered since the last call; waits up to 500 ms when there is nothing.
  virtual jobject GetPartialResults(JNIEnv* env) = 0;
  virtual ~ITask() = default;

  // Whoever reaches a task through its document (not its owner) holds a use
  // while working with it; the task does not go away before its uses end.
  virtual void AddUse() = 0;
  virtual void ReleaseUse() = 0;
};

class ITaskContainer {
 public:
  // Makes task the current one (null empties the slot). Throws ZEPHException
  // when another task is current.
  virtual void SetCurrentTask(ITask* task) = 0;
  virtual ITask* GetCurrentTask() = 0;
  virtual int GetResourceResolvingTimeout() = 0;
  virtual ~ITaskContainer() = default;
};

namespace quor {

// Creates the com/halvern/core/TaskResults of a poll; the results array is
// made by fill (null: no results). Throws when a class cannot be found or a
// Java call fails; the Java exception is then cleared.
jobject MakeTaskResults(JNIEnv* env, double progress, const char* resultClass, jsize count,
                        jobject (*element)(JNIEnv* env, jsize index, void* data), void* data);

}  // namespace quor

template <class T>
class CTask : public ITask {
 public:
  typedef jobject (*ToJava)(JNIEnv* env, const T* record);
  typedef T (*FromJava)(JNIEnv* env, jobject object);

  CTask(ITaskContainer* container, const MBString& resultClass, ToJava toJava, FromJava fromJava,
        const std::u16string& name = {}, bool accepting = true)
      : m_pContainer(container),
        m_strResultClass(resultClass),
        m_pToJava(toJava),
        m_pFromJava(fromJava),
        m_strName(name),
        m_bAccepting(accepting) {
    m_pContainer->SetCurrentTask(this);
  }
  explicit CTask(ITaskContainer* container) : CTask(container, MBString(), nullptr, nullptr) {}
  CTask(const CTask&) = delete;
  CTask& operator=(const CTask&) = delete;

  ~CTask() override {
    SetProgress(1.0);
    m_pContainer->SetCurrentTask(nullptr);
    // Nobody can reach the task any more; wait for those who already did.
    boost::unique_lock<boost::mutex> lock(m_mutex);
    m_bEnding = true;
    m_cond.notify_all();
    while (m_nUses > 0) m_cond.wait(lock);
  }

  void SetCancelled(bool cancelled) override {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_bCancelled = cancelled;
    m_cond.notify_one();
  }

  void AddInput(JNIEnv* env, jobject object) override {
    if (!m_pFromJava) return;
    T record = m_pFromJava(env, object);
    AddInputRecord(std::move(record));
  }

  // The operation's side of AddInput.
  void AddInputRecord(T record) {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_Inputs.push_back(std::move(record));
    m_cond.notify_one();
  }

  jobject GetPartialResults(JNIEnv* env) override {
    boost::unique_lock<boost::mutex> lock(m_mutex);
    if (m_Results.empty() && m_dProgress < 1.0)
      m_cond.wait_until(lock, boost::chrono::steady_clock::now() + boost::chrono::milliseconds(500));
    // The results leave the list only once Java has them all.
    jsize count = m_pToJava ? jsize(m_Results.size()) : 0;
    jobject results = quor::MakeTaskResults(env, m_dProgress, m_strResultClass.c_str(), count, &Element, this);
    if (count) m_Results.clear();
    return results;
  }

  void SetProgress(double progress) {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_dProgress = progress;
    m_cond.notify_one();
  }

  bool IsCancelled() {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_bCancelled;
  }

  void AddResult(T record) {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    m_Results.push_back(std::move(record));
    m_cond.notify_one();
  }

  bool IsAcceptingRequests() {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    return m_bAccepting;
  }

  // Hands the requests to Java (as results) and waits, in steps of 500 ms and
  // at most twice the resolving timeout steps, until as many answers as
  // requests arrived; the answers that came are appended to output. A wait
  // that runs out stops the task accepting requests. Cancelling, or the end
  // of the task, ends the wait and the answers are not used.
  void RequestAndWait(const std::vector<T>& requests, std::vector<T>& output) {
    const int steps = 2 * m_pContainer->GetResourceResolvingTimeout();
    boost::unique_lock<boost::mutex> lock(m_mutex);
    for (const T& r : requests) m_Results.push_back(r);
    m_cond.notify_one();
    int waits = 0;
    while (m_Inputs.size() < requests.size() && !m_bCancelled && !m_bEnding) {
      m_cond.wait_until(lock, boost::chrono::steady_clock::now() + boost::chrono::milliseconds(500));
      if (++waits >= steps) {
        m_bAccepting = false;
        break;
      }
    }
    if (!m_Inputs.empty() && !m_bCancelled && !m_bEnding) {
      for (T& input : m_Inputs) output.push_back(std::move(input));
      m_Inputs.clear();
    }
  }

  const std::u16string& GetName() const { return m_strName; }

  void AddUse() override {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    ++m_nUses;
  }
  void ReleaseUse() override {
    boost::lock_guard<boost::mutex> lock(m_mutex);
    if (--m_nUses == 0) m_cond.notify_all();
  }

 private:
  static jobject Element(JNIEnv* env, jsize index, void* data) {
    auto* self = static_cast<CTask*>(data);
    return self->m_pToJava(env, &self->m_Results[size_t(index)]);
  }

  ITaskContainer* m_pContainer;
  MBString m_strResultClass;
  ToJava m_pToJava;
  FromJava m_pFromJava;
  std::u16string m_strName;
  std::vector<T> m_Results;
  bool m_bCancelled = false;
  boost::mutex m_mutex;
  boost::condition_variable m_cond;
  double m_dProgress = 0.0;
  bool m_bAccepting;
  std::vector<T> m_Inputs;
  int m_nUses = 0;
  bool m_bEnding = false;
};
