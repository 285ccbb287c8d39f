#include "player/book/BookManager.h"

#include "engine/platform/FileUtils.h"
#include "engine/platform/MessageBox.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/transitions/TransitionFade.h"
#include "jni/bridge/HostBridge.h"
#include "player/book/Book.h"
#include "player/book/BookFactory.h"
#include "player/book/BookStorage.h"
#include "player/book/LumekoPage.h"
#include "player/book/PageScene.h"
#include "player/document/BookDesignSize.h"
#include "player/document/BookParser.h"
#include "player/media/AndroidCommunicator.h"
#include "player/media/LumekoVideo.h"
#include "player/media/PageOrientationController.h"
#include "player/media/SoundManager.h"
#include "player/preview/PreviewProtocol.h"
#include "player/util/SharedInstance.h"

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

SharedInstance<BookManager> g_bookManager;

constexpr float kBookFadeSeconds = 0.3f;

// The book's first page replaces a running scene (the preview waiting page, an earlier book)
// through a fade; when no fade can start (the page is already on screen) it is shown as it is.
Scene* fadeTo(Scene* scene, float seconds) {
    if (scene == Director::getInstance()->getRunningScene()) return scene;
    if (Scene* fade = TransitionFade::create(seconds, scene)) return fade;
    return scene;
}

// BookFactory fills the book singleton from the record tree and builds its first page.
Book* buildBook(BookProperties* properties) {
    return BookFactory::bookWithProperties(properties);
}

// The scene of the book's current page, or null when the book has none.
Scene* currentPageScene(Book* book) {
    LumekoPage* page = book ? book->getCurrentPage() : nullptr;
    return page ? page->getScene() : nullptr;
}

// A page left by the app going away must not keep fingers on its objects.
void releaseCurrentPageTouches() {
    Book* book = Book::existingBook();
    LumekoPage* page = book ? book->getCurrentPage() : nullptr;
    if (!page) return;
    page->removeAllMouseJoint();
    page->removeAllTouchId();
}

} // namespace

BookManager* BookManager::sharedBookManager() {
    return g_bookManager.shared([] { return new BookManager(); });
}

BookManager* BookManager::existingBookManager() {
    return g_bookManager.existing();
}

void BookManager::destroyBookManager() {
    g_bookManager.destroy();
}

BookManager::BookManager() {
    // The reader hands the book's design size to the orientation controller, which fits every
    // page to the screen with it.
    BookDesignSize::setHandler(
        [](int width, int height) { PageOrientationController::setPageDesignResolutionSize(width, height); });
}

BookManager::~BookManager() = default;

ResourceType BookManager::resourceTypeFor(bool hasExpansionFile, bool usesZipFile) {
    if (hasExpansionFile) return ResourceTypeExpansionFile;
    return usesZipFile ? ResourceTypeZipFile : ResourceTypeFolder;
}

void BookManager::launchWithDefaultWaitingScreen(bool launchedToWaitingPage) {
    if (launchedToWaitingPage) {
        PreviewProtocol* preview = PreviewProtocol::sharedProtocol();
        Director::getInstance()->runWithScene(preview->createPreviewWaitingPage());
        // Nothing else would start the first listener: it starts with the waiting page.
        preview->startPreviewListen();
        return;
    }
    AndroidCommunicator host;
    const bool expansion = host.hasDownloadedExpansionFile();
    const bool zip = host.useZipFile();
    const std::string bookPath = host.getBookPath();
    setFilePath(bookPath.c_str());
    launchBookFromStorage(BookStorage(resourceTypeFor(expansion, zip), m_filePath));
}

void BookManager::launchBookFromStorage(const BookStorage& storage) {
    const ResourceType kind = storage.kind();
    Book::sharedBook()->setResourceType(kind);
    FileUtils::getInstance()->setResourceDirectory(storage.bookPath());

    const std::string documentPath = storage.documentPath();
    switch (kind) {
    case ResourceTypeFolder:
        launchBookWithBookFolderPath(documentPath);
        break;
    case ResourceTypeZipFile:
        launchBookWithBookZipPath(documentPath);
        break;
    case ResourceTypeExpansionFile:
        launchBookWithExpansionFilePath(documentPath);
        break;
    }
}

void BookManager::launchBookWithBookFolderPath(const std::string& path) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
    RefPtr<BookParser> parser = RefPtr<BookParser>::adopt(new BookParser());
    if (parser->parseXMLFileWithProperties(fullPath.c_str())) playBookWithBookParser(parser.get());
}

void BookManager::launchBookWithBookZipPath(const std::string& path) {
    launchBookFromArchive(path, ".zip", true);
}

void BookManager::launchBookWithExpansionFilePath(const std::string& path) {
    launchBookFromArchive(path, ".obb", false);
}

void BookManager::launchBookFromArchive(const std::string& path, const char* extension, bool logSteps) {
    AndroidCommunicator host;
    if (logSteps) host.printDebugLog("BOOKMANAGER", "ZIP");
    BookStorage::ArchiveEntry where;
    std::vector<unsigned char> bytes;
    bool read = false;
    if (BookStorage::splitArchivePath(path, extension, where)) {
        read = FileUtils::getInstance()->getFileDataFromZip(where.archive, where.entry, bytes);
    } else {
        host.printDebugLog("BOOKMANAGER", ("no " + std::string(extension) + " archive in " + path).c_str());
    }
    if (logSteps) {
        host.printDebugLog("filePath", path.c_str());
        host.printDebugLog("zipFilePath", where.archive.c_str());
        host.printDebugLog("filePathFromZip", where.entry.c_str());
    }
    // A missing archive or entry ends the launch here: no scene runs, the launch stays unfinished.
    if (!read || bytes.empty()) return;
    RefPtr<BookParser> parser = RefPtr<BookParser>::adopt(new BookParser());
    if (parser->parseXMLFileWithPropertiesData(bytes.data(), static_cast<unsigned long>(bytes.size()))) {
        playBookWithBookParser(parser.get());
    }
}

Scene* BookManager::currentWaitingPage() const {
    // A fresh page: the one shown last stopped its tick when it started this book, and a page
    // that does not tick would never see the next download.
    PreviewProtocol* preview = PreviewProtocol::existingProtocol();
    return preview ? preview->createPreviewWaitingPage() : nullptr;
}

void BookManager::showScene(Scene* scene) {
    Director* director = Director::getInstance();
    if (director->getRunningScene()) {
        director->replaceScene(fadeTo(scene, kBookFadeSeconds));
    } else {
        director->runWithScene(scene);
    }
}

void BookManager::playBookWithBookParser(BookParser* parser) {
    if (!parser) return;
    m_bookProperties = parser->takeBookProperties();
    Book* book = buildBook(m_bookProperties.get());

    Scene* scene = currentPageScene(book);
    if (!scene) {
        messageBox("Failed to create current page!", "Notification");
        scene = currentWaitingPage();
    }
    if (scene) showScene(scene);

    m_finishedBookLaunching = true;
    AndroidCommunicator().finishedBookLaunching();
}

void BookManager::replaceSceneToPreview() {
    PreviewProtocol* preview = PreviewProtocol::existingProtocol();
    if (!preview || !preview->isDownloadFinished()) return;
    Director* director = Director::getInstance();
    director->purgeCachedData();
    TextureCache::getInstance()->removeAllTextures();
    // The pages point into the record tree that goes next.
    releaseBook();
    m_bookProperties.reset();

    const std::string bookPath = preview->getPreviewBookPath();
    if (bookPath.empty()) return;
    setFilePath(bookPath.c_str());
    launchBookFromStorage(BookStorage(ResourceTypeFolder, bookPath));
}

void BookManager::releaseBook() {
    Book* book = Book::existingBook();
    if (!book) return;
    LumekoPage* page = book->getCurrentPage();
    // A page whose scene has left the stage (the preview's waiting page took its place) was left
    // then, and its nodes went with the scene.
    if (page && !(page->getScene() && page->getScene()->hasLeftStage())) {
        page->exitTransitionStarted();
        page->exitStage();
    }
    book->releasePages();
    Book::destroyBook();
}

void BookManager::closeBook() {
    releaseBook();
    SoundManager* sound = SoundManager::sharedManager();
    sound->pauseAllSounds();
    sound->stopBackgroundMusic();
    sound->unloadAllSoundEffects();
    sound->end();
    SoundManager::destroyManager();
    LumekoVideo::sharedManager()->clean();
    m_bookProperties.reset();
    PageOrientationController::destroyController();
}

bool BookManager::getIsFinishedBookLaunching() {
    if (!Director::getInstance()->getRunningScene()) m_finishedBookLaunching = false;
    return m_finishedBookLaunching;
}

void BookManager::setFilePath(const char* path) {
    if (path) m_filePath = path;
}

void BookManager::setBookPath(const char* path) {
    m_filePath = path ? path : "";
}

Size BookManager::getScreenResolution() {
    if (m_screenResolution.width == 0 && m_screenResolution.height == 0) m_screenResolution = Size(1024, 768);
    return m_screenResolution;
}

Size BookManager::convertScaleRatio(Size a, Size b) {
    const float aLong = std::max(a.width, a.height);
    const float aShort = std::min(a.width, a.height);
    const float bLong = std::max(b.width, b.height);
    const float bShort = std::min(b.width, b.height);
    m_scaleRatio = Size(aLong / bLong, aShort / bShort);
    return m_scaleRatio;
}

void BookManager::enterBackground() {
    if (!getIsFinishedBookLaunching()) return;
    Director* director = Director::getInstance();
    director->pause();
    director->stopAnimation();
    releaseCurrentPageTouches();
    SoundManager::sharedManager()->pauseAllSounds();
    pauseVideoViewJNI();
}

void BookManager::enterForeground() {
    if (!getIsFinishedBookLaunching()) return;
    Director* director = Director::getInstance();
    director->resume();
    director->startAnimation();
    SoundManager::sharedManager()->resumeAllSounds();
    resumeVideoViewJNI();
}
