#include "text/allocation.h"

namespace board {

// Nothing to set: the Windows heap takes blocks of this size straight from
// the system (its threshold is below a megabyte) and gives them back as soon
// as they are freed.
void KeepLargeBlocksOutOfTheHeap() {}

}  // namespace board
