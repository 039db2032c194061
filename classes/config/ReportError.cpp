/*
 * Forwards a report to the observer held in an atomic pointer, or drops it while that pointer is
 * null.
 */
#include "classes/config/ReportError.h"

#include <atomic>

namespace {
std::atomic<ReportErrorObserver> s_observer{nullptr};
}

void ReportError(const char* text, int code, const char* location) {
  ReportErrorObserver observer = s_observer.load();
  if (observer != nullptr) observer(text, code, location);
}

void SetReportErrorObserverForTesting(ReportErrorObserver observer) { s_observer.store(observer); }
