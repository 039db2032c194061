// Counts heap allocations made through operator new, so a benchmark can show
// that a per-frame step allocates nothing.
#pragma once

#include <cstdint>

namespace bench {
uint64_t AllocationCount();
}
