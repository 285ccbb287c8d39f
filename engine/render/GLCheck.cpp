/*
 * Drains the GL error queue after a wrapped call, logging each code with its call site until none
 * is left.
 */
#include "engine/render/GLCheck.h"

#include "engine/base/Log.h"

#include <GLES2/gl2.h>

namespace engine {

#ifdef LUMEKO_GL_CHECK
void checkGLError(const char* call, const char* file, int line) {
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        logFormat("GL", "error 0x%04x after %s at %s:%d", error, call, file, line);
    }
}
#endif

} // namespace engine
