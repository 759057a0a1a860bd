#pragma once
#include <functional>

namespace tembrook {

// Short operations on the window's thread show the hourglass cursor (long
// ones run as jobs). The program installs the Qt implementation; without it
// (tests, batch) the cursor is a no-op.
struct TUiHooks {
    std::function<void(bool busy)> SetBusyCursor;
};

void SetUiHooks(TUiHooks hooks);

// Shows the wait cursor for its lifetime; the cursor is restored on every exit path.
class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace tembrook
