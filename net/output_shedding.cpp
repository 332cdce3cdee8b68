/*
 * When adding cost bytes would push the budget past its limit, collects the connections other than
 * spared that still keep output. It passes them one by one to shed until held plus cost falls to
 * kShedDownToPercent of the limit or no holders are left.
 */
#include "net/output_shedding.h"

#include <algorithm>
#include <vector>

namespace board {

void MakeRoom(const OutputBudget& budget, std::size_t cost,
              const ConnectionSlots& connections, const Connection& spared,
              const std::function<void(Connection&)>& shed) {
  if (budget.Held() + cost <= budget.Limit()) return;
  std::vector<Connection*> holders;
  connections.ForEach([&](Connection& connection) {
    if (&connection != &spared && !connection.output.IsEmpty()) {
      holders.push_back(&connection);
    }
  });
  // The smallest outputMovedAt comes first; on a tie, the larger queue comes first.
  std::sort(holders.begin(), holders.end(),
            [](const Connection* a, const Connection* b) {
              if (a->outputMovedAt != b->outputMovedAt) {
                return a->outputMovedAt < b->outputMovedAt;
              }
              return a->output.Size() > b->output.Size();
            });
  // Nothing is logged: the log is for requests.
  const std::size_t target = budget.Limit() / 100 * kShedDownToPercent;
  for (Connection* holder : holders) {
    // This check needs shed to lower budget.Held(); if it releases nothing, every holder is shed.
    if (budget.Held() + cost <= target) break;
    shed(*holder);
  }
}

}  // namespace board
