#pragma once

#include "engine/base/RefPtr.h"

#include <memory>

namespace engine {
class GLView;
}
class LumekoApplication;

// What the host's native calls do, as plain functions: the JNI natives (jni/entry/) forward here,
// and the desktop player calls them directly for its keys and script. All run on the GL thread.
class NativeEntryPoints {
  public:
    // A view the host made before its surface initialisation (the desktop player's window, a test's
    // offscreen context). Without one, the first initialisation makes a view over the host's own
    // surface, whose context is current already.
    static void provideGLView(engine::GLView* view);
    // The view the application hands to the director (null before the first initialisation).
    static engine::GLView* sharedGLView();

    // The GL surface exists (width x height pixels). The first call sizes the view, creates the
    // application and runs it; a later call means the GL context was re-created after the app
    // returned to the foreground: shaders and textures are rebuilt and "event_come_to_foreground"
    // is posted. A second application is never made.
    static void initSurface(int width, int height);
    // The device turned: unless the orientation is locked, the current page drops its finger joints
    // and touches.
    static void orientationChanged();
    // Accepted and ignored: the book's size comes from its document.
    static void setBookSize(int width, int height);
    // Back to the first page through a 0.5 s page turn; nothing while no scene runs or the first
    // page already shows.
    static void goFirstPage();
    // The host heard a blow; the current page reacts to it. Nothing without a page.
    static void detectedBlow();
    // Leaves the book and asks the host to close the app.
    static void exitBook();

    // The engine's own renderer natives: one frame, and the app leaving / returning. Leaving
    // pauses the book, then posts "event_come_to_background" while the GL context still exists;
    // a context that the host re-creates comes back through initSurface().
    static void drawFrame();
    static void enterBackground();
    static void enterForeground();

    // The application object, or null before the first surface initialisation.
    static LumekoApplication* application();
    // How many times a surface initialisation created the application (tests check that a
    // re-created context never makes a second one).
    static int applicationsCreated();
};
