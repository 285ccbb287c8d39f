#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "player/document/BookProperties.h"
#include "player/document/PropertyTypes.h"

#include <memory>
#include <string>

namespace engine {
class Scene;
}
class BookParser;
class BookStorage;

// Finds the book the host names, reads its "book.xml", builds the book with its first page, shows
// the page's scene and tells the host that the book runs. Also relaunches a book the live preview
// downloaded and pauses / resumes the running book when the app leaves and returns.
class BookManager : public engine::Ref {
  public:
    // The instance, created on first use; the player keeps it to the end of the process.
    static BookManager* sharedBookManager();
    static BookManager* existingBookManager();
    static void destroyBookManager();

    // Entry of the launch. With `launchedToWaitingPage` the preview waiting page runs instead.
    void launchWithDefaultWaitingScreen(bool launchedToWaitingPage);
    // Each reads "book.xml" at `path` (its full path) from its kind of storage and plays it. The
    // archive launches end silently when the archive or its entry cannot be read.
    void launchBookWithBookFolderPath(const std::string& path);
    void launchBookWithBookZipPath(const std::string& path);
    void launchBookWithExpansionFilePath(const std::string& path);
    // Takes over the reader's record tree, builds the book and shows its first page.
    void playBookWithBookParser(BookParser* parser);
    // Relaunches the book the preview downloaded; nothing while the download has not finished.
    void replaceSceneToPreview();
    // Ends the book being played, in this order: the current page is left and let go of with the
    // book, all sound stops and the sound manager ends, the video view is removed, the book's
    // records and the orientation controller go. Leaving the book does this between pausing the
    // director and asking the host to exit; tests end with it. Safe without a book.
    void closeBook();

    void setIsFinishedBookLaunching(bool finished) { m_finishedBookLaunching = finished; }
    // false (and the flag reset) while the director runs no scene.
    bool getIsFinishedBookLaunching();

    // Two pairs of accessors of the one file path: setFilePath ignores null, setBookPath stores ""
    // for null.
    void setFilePath(const char* path);
    const std::string& getFilePath() const { return m_filePath; }
    void setBookPath(const char* path);
    const std::string& getBookPath() const { return m_filePath; }

    void setResourceType(ResourceType type) { m_resourceType = type; }
    ResourceType getResourceType() const { return m_resourceType; }

    // The record tree of the book being played (owned here), or null.
    BookProperties* getBookProperties() const { return m_bookProperties.get(); }

    void setScreenResolution(engine::Size resolution) { m_screenResolution = resolution; }
    // The stored resolution; 1024 x 768 when nothing was set.
    engine::Size getScreenResolution();
    // (longer of a / longer of b, shorter of a / shorter of b), so independent of orientation;
    // stored and returned.
    engine::Size convertScaleRatio(engine::Size a, engine::Size b);

    // Pause / resume of the running book; both do nothing before a book's first scene runs.
    void enterBackground();
    void enterForeground();

    // Storage kind from the host's answers: the expansion file wins over the zip file.
    static ResourceType resourceTypeFor(bool hasExpansionFile, bool usesZipFile);

  private:
    // Released through destroy…(), never deleted.
    ~BookManager() override;
    BookManager();

    // Records the storage kind on the book, makes the book path the resource directory and reads
    // "book.xml" from that kind of storage.
    void launchBookFromStorage(const BookStorage& storage);
    void launchBookFromArchive(const std::string& path, const char* extension, bool logSteps);
    // Leaves the current page (its actions stop before the records they read go) and lets go of
    // the book with its pages.
    void releaseBook();
    // The scene the player shows when the book has no page: a new preview waiting page in preview
    // mode, else null.
    engine::Scene* currentWaitingPage() const;
    void showScene(engine::Scene* scene);

    std::unique_ptr<BookProperties> m_bookProperties;
    std::string m_filePath = "book/";
    ResourceType m_resourceType = ResourceTypeFolder;
    bool m_finishedBookLaunching = false;
    engine::Size m_screenResolution;
    engine::Size m_scaleRatio;
};
