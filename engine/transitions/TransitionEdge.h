#pragma once

namespace engine {

// The screen edge a moving transition comes from.
enum class TransitionEdge { Left, Right, Top, Bottom };

} // namespace engine
