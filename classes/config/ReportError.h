// Diagnostic hook of the configuration client. Its failures of sends and
// receives come here and print nothing.
#pragma once

void ReportError(const char* text, int code, const char* location);

// Tests watch the hook through this observer; the device leaves it null.
using ReportErrorObserver = void (*)(const char* text, int code, const char* location);
void SetReportErrorObserverForTesting(ReportErrorObserver observer);
