#include "UiHooks.h"

namespace tembrook {

namespace {
TUiHooks& Hooks()
{
    static TUiHooks hooks;
    return hooks;
}
} // namespace

void SetUiHooks(TUiHooks hooks) { Hooks() = std::move(hooks); }

void ProcessPendingEvents()
{
    if (Hooks().ProcessEvents) Hooks().ProcessEvents();
}

TWaitCursor::TWaitCursor()
{
    if (Hooks().SetBusyCursor) Hooks().SetBusyCursor(true);
}

TWaitCursor::~TWaitCursor()
{
    if (Hooks().SetBusyCursor) Hooks().SetBusyCursor(false);
}

} // namespace tembrook
