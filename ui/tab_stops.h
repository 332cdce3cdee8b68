#pragma once

#include <functional>
#include <optional>
#include <span>

#include "ui/control_id.h"

namespace board {

// Where Tab (forward) or Shift+Tab (backward) moves the focus from current:
// the next Tab stop of order, going round, that available accepts (shown and
// enabled, as the platform sees it). From a control outside order, Tab goes
// to the first available stop and Shift+Tab to the last. nullopt when no
// stop is available.
std::optional<ControlId> NextTabStop(
    std::span<const ControlId> order, std::optional<ControlId> current,
    bool forward, const std::function<bool(ControlId)>& available);

}  // namespace board
