#pragma once

// Allocation operators that fail on demand, for the test programs that link the
// lumeko_failing_allocations object library (it replaces operator new and delete for the whole
// program): a test can make any one allocation of an operation the one that throws
// std::bad_alloc, and so walk every point where memory can run out.
namespace FailingAllocations {

// From now on, `allowed` allocations succeed and the next one fails; -1 never fails. After the
// failure later allocations succeed again (one large request refused), or, with `forGood`, fail
// too (memory gone).
void failAfter(long allowed, bool forGood = false);
// Allocations still allowed before the failure (counts down from failAfter's `allowed`).
long allowedLeft();

// The number of allocations `operation` makes (run twice: the first run also makes what is made
// only once, such as singletons).
template <class F> long countAllocations(F&& operation) {
    operation();
    const long start = 1L << 40;
    failAfter(start);
    operation();
    const long used = start - allowedLeft();
    failAfter(-1);
    return used;
}

} // namespace FailingAllocations
