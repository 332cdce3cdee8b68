#include <malloc.h>

#include "text/allocation.h"

namespace board {

// Setting the bound also stops glibc from moving it (and the heap's trim
// bound with it) as blocks are freed.
void KeepLargeBlocksOutOfTheHeap() {
  ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockBytes));
}

}  // namespace board
