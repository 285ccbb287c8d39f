#pragma once

#include "engine/base/Log.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"

#include <GLES2/gl2.h>
#include <cstdlib>

// The benchmarks' GL: a 1024 x 768 offscreen GLES2 context (SDL's offscreen driver, so no display
// is needed) handed to the director with the same design size, and the log silenced so that
// printing does not take part in the timings. Aborts without a context: nothing could be measured.
inline engine::GLView* openHeadlessView() {
    engine::setLogSink([](const char*, const char*) {});
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::GLView* view = engine::GLView::createOffscreen(engine::Size(1024, 768));
    if (!view) std::abort();
    view->retain();
    engine::Director::getInstance()->setOpenGLView(view);
    view->setDesignResolutionSize(1024, 768, engine::kResolutionShowAll);
    return view;
}

// One frame of the director, waited for until the GPU has drawn it.
inline void drawFrame() {
    engine::Director::getInstance()->mainLoop();
    glFinish();
}
