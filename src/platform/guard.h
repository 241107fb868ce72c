// The error boundary of calls that Qt makes into the program (signals, lambdas, timers).
#pragma once

#include <functional>

// Runs Call; an exception it raises is shown as the platform's error message instead of
// reaching Qt's event loop. Returns false when one was raised.
bool RunGuarded(const std::function<void()>& Call);
