#include "UiHooks.h"

#include <thread>

namespace tembrook {

namespace {
TUiHooks& Hooks()
{
    static TUiHooks hooks;
    return hooks;
}

// The thread that installed the hooks (the window's): work running on another
// thread does not change its cursor.
std::thread::id& HookThread()
{
    static std::thread::id id;
    return id;
}

bool OnHookThread() { return std::this_thread::get_id() == HookThread(); }
} // namespace

void SetUiHooks(TUiHooks hooks)
{
    Hooks() = std::move(hooks);
    HookThread() = std::this_thread::get_id();
}

TWaitCursor::TWaitCursor()
{
    if (Hooks().SetBusyCursor && OnHookThread()) Hooks().SetBusyCursor(true);
}

TWaitCursor::~TWaitCursor()
{
    if (Hooks().SetBusyCursor && OnHookThread()) Hooks().SetBusyCursor(false);
}

} // namespace tembrook
