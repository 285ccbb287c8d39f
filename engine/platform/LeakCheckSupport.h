#pragma once

namespace engine {

// Under the address sanitizer, keeps the software GL driver mapped until the process ends. The
// driver is unloaded when its display closes, and what it keeps for the life of the process would
// then be reported as leaks from an unknown place, hiding real ones. Does nothing in other builds.
void keepGLDriverForLeakCheck();

} // namespace engine
