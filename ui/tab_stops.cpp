#include "ui/tab_stops.h"

#include <algorithm>

namespace board {

std::optional<ControlId> NextTabStop(
    std::span<const ControlId> order, std::optional<ControlId> current,
    bool forward, const std::function<bool(ControlId)>& available) {
  const int count = static_cast<int>(order.size());
  const auto found =
      current ? std::find(order.begin(), order.end(), *current) : order.end();
  // Outside the order, start just before the first stop (or just after the
  // last), so that the first step lands on it.
  int at = found != order.end() ? static_cast<int>(found - order.begin())
                                : (forward ? -1 : count);
  for (int step = 0; step < count; ++step) {
    at = ((forward ? at + 1 : at - 1) % count + count) % count;
    if (available(order[at])) return order[at];
  }
  return std::nullopt;
}

}  // namespace board
