// The violation collector of a design-rule check: the records it owns, the
// violation limit, the stop request, its observers, and the text and CSV
// reports written from its records.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "DesignError.h"

class CEntityAccess;

class IDesignErrorObserver {
 public:
  virtual ~IDesignErrorObserver() = default;
  // Called while the check runs (the dialog lets its messages through).
  virtual void OnIdle() = 0;
  // A record was accepted at this position of the collector's list.
  virtual void OnDesignError(IDesignError* record, int index) = 0;
};

class CDesignErrorRepository {
 public:
  explicit CDesignErrorRepository(CEntityAccess* access);
  ~CDesignErrorRepository();
  CDesignErrorRepository(const CDesignErrorRepository&) = delete;
  CDesignErrorRepository& operator=(const CDesignErrorRepository&) = delete;

  // Lets the observers run, then answers whether the check may go on: false
  // once it was stopped or the limit is used up.
  bool KeepGoing();
  // Takes the record. With dropIfNoEntities, a record whose entities cannot
  // be located is deleted and the answer is true. False (the record deleted)
  // when the check must end.
  bool AddError(IDesignError* record, bool dropIfNoEntities);
  // Deletes every record; the flag and the counters stay.
  void ClearErrors();

  void AddObserver(IDesignErrorObserver* observer) { m_observers.push_back(observer); }
  // An observer that ends before the collector leaves it first.
  void RemoveObserver(IDesignErrorObserver* observer) { std::erase(m_observers, observer); }
  // The Stop request, and the owner's restart after a reset.
  void Stop() { m_nRunning = 0; }
  void SetRunning(bool running) { m_nRunning = running ? 1 : 0; }
  bool IsRunning() const { return m_nRunning == 1; }
  void SetLimit(int n) { m_nRemaining = m_nMaximum = n; }
  int GetMaximum() const { return m_nMaximum; }
  int GetRemaining() const { return m_nRemaining; }
  // Violations found: the maximum less what remains.
  int GetFoundCount() const { return m_nMaximum - m_nRemaining; }
  // The records in the order they were found; only for the thread that
  // runs the check, or once it has ended.
  const std::vector<IDesignError*>& GetErrors() const { return m_errors; }
  // The record at index (null outside the list), from any thread while the
  // check adds records: a record stays until the collector is cleared.
  IDesignError* GetError(long long index) const;
  CEntityAccess* GetEntityAccess() const { return m_pAccess; }

  // The text report: the header, then a block per record. False, with the
  // reason in GetLastReportError, when it could not be written.
  bool WriteTextReport(const DRCReportContext* ctx, const std::string& path, const std::string& header);
  // The CSV report: the column line, then a line per record.
  bool WriteCsvReport(const DRCReportContext* ctx, const std::string& path);
  const std::string& GetLastReportError() const { return m_strReportError; }

 private:
  bool WriteReport(const std::string& path, const std::string& content);

  CEntityAccess* m_pAccess;
  int m_nRunning = 1;
  int m_nRemaining = 0;
  int m_nMaximum = 0;
  std::vector<IDesignError*> m_errors;
  mutable std::mutex m_errorsLock;  // m_errors while another thread reads it
  std::vector<IDesignErrorObserver*> m_observers;
  std::string m_strReportError;
};
