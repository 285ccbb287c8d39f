#pragma once

namespace engine {

// Reports a failed internal check: a message box titled "Assert error" whose text names the
// source file, function and line; execution goes on.
void assertFailed(const char* file, const char* function, int line, const char* message);

} // namespace engine

#define LUMEKO_ASSERT(cond, msg)                                                                             \
    do {                                                                                                     \
        if (!(cond)) ::engine::assertFailed(__FILE__, __func__, __LINE__, (msg));                            \
    } while (0)
