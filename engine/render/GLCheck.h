#pragma once

// GL error checking for debug builds: with LUMEKO_GL_CHECK every wrapped call is followed by a
// glGetError() poll that logs the call site; otherwise the macro is the bare call.
#ifdef LUMEKO_GL_CHECK
namespace engine {
void checkGLError(const char* call, const char* file, int line);
}
#define GL_CHECK(call)                                                                                       \
    do {                                                                                                     \
        call;                                                                                                \
        ::engine::checkGLError(#call, __FILE__, __LINE__);                                                   \
    } while (0)
#else
#define GL_CHECK(call)                                                                                       \
    do {                                                                                                     \
        call;                                                                                                \
    } while (0)
#endif
