/*
 * Starts the player once the engine has launched, and passes the app's pauses and resumes to the
 * shared book manager. The launch first settles the GL view, then the design size and frame
 * interval, and only then starts the book manager; without a view it stops before configuring the
 * director.
 */
#include "player/book/LumekoApplication.h"

#include "engine/platform/GLView.h"
#include "engine/scene/Director.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/BookManager.h"
#include "player/book/NativeEntryPoints.h"
#include "player/media/AndroidCommunicator.h"

using namespace engine;

bool LumekoApplication::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* view = NativeEntryPoints::sharedGLView();
    // The host's shared view has precedence; the director's own is used when there is none.
    if (!view) view = director->getOpenGLView();
    if (!view) {
        printDebugLogJNI("LumekoApplication", "no GL view to launch into");
        return false;
    }
    director->setOpenGLView(view);
    director->setProjection(Director::Projection::TwoD);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionShowAll);
    director->setContentScaleFactor(1.0f);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);

    const bool waiting = AndroidCommunicator().isLaunchedToWaitingPage();
    BookManager::sharedBookManager()->launchWithDefaultWaitingScreen(waiting);
    return true;
}

void LumekoApplication::applicationDidEnterBackground() {
    BookManager::sharedBookManager()->enterBackground();
}

void LumekoApplication::applicationWillEnterForeground() {
    BookManager::sharedBookManager()->enterForeground();
}
