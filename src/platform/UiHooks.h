#pragma once
#include <functional>

namespace tembrook {

// Long operations let the window process pending events and show the
// hourglass cursor. The program installs Qt implementations; without them
// (tests, batch) both are no-ops.
struct TUiHooks {
    std::function<void()> ProcessEvents;
    std::function<void(bool busy)> SetBusyCursor;
};

void SetUiHooks(TUiHooks hooks);
void ProcessPendingEvents();

// Shows the wait cursor for its lifetime; the cursor is restored on every exit path.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace tembrook
