#pragma once

#include <cstddef>
#include <functional>

#include "net/connection.h"
#include "net/connection_slots.h"
#include "net/output_budget.h"

namespace board {

// When an answer would pass the output budget, shedding goes on until the
// budget is this full with the answer, so that the next answers find room
// without shedding again.
inline constexpr int kShedDownToPercent = 75;

// Makes room in budget for cost more bytes by shedding the connections whose
// output has waited longest without the kernel taking any of it (a reader
// that stopped reading before one that reads slowly), the larger first among
// equals, until the answer fits with room to spare. spared, the connection
// being answered, is never shed. shed must clear the output it is given.
void MakeRoom(const OutputBudget& budget, std::size_t cost,
              const ConnectionSlots& connections, const Connection& spared,
              const std::function<void(Connection&)>& shed);

}  // namespace board
