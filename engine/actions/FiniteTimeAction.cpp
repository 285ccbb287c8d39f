/*
 * Arithmetic on update counts that saturates.
 */
#include "engine/actions/FiniteTimeAction.h"

#include <limits>

namespace engine {

size_t FiniteTimeAction::addWeights(size_t a, size_t b) {
    const size_t most = std::numeric_limits<size_t>::max();
    // Compares before adding, since a wrapped sum would look small.
    return a > most - b ? most : a + b;
}

size_t FiniteTimeAction::multiplyWeights(size_t a, size_t b) {
    const size_t most = std::numeric_limits<size_t>::max();
    // Testing b first keeps the division from a zero divisor.
    return b != 0 && a > most / b ? most : a * b;
}

} // namespace engine
