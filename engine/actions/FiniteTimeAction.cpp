#include "engine/actions/FiniteTimeAction.h"

namespace engine {
// Everything of FiniteTimeAction is inline; this file keeps the one-pair-per-class layout.
} // namespace engine
