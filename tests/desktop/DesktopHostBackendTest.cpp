#include "hosts/desktop/DesktopHostBackend.h"
#include "hosts/desktop/TraceWriter.h"

#include "engine/audio/AudioEngine.h"
#include "jni/bridge/HostBridge.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A 16-bit mono PCM WAV file of silence.
std::vector<unsigned char> wav(double seconds, int rate = 8000) {
    const uint32_t dataBytes = static_cast<uint32_t>(seconds * rate) * 2;
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                           ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0,   0,   0,   0,   0,   0,
                           0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            h[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put32(4, 36 + dataBytes);
    put32(24, static_cast<uint32_t>(rate));
    put32(28, static_cast<uint32_t>(rate * 2));
    put32(40, dataBytes);
    std::vector<unsigned char> out(sizeof h + dataBytes, 0);
    std::memcpy(out.data(), h, sizeof h);
    return out;
}

class DesktopHostBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_root = fs::temp_directory_path() / ("lumeko-host-" + std::to_string(getpid()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "book" / "sounds");
        std::ofstream(m_root / "book" / "book.xml") << "<document><book/></document>";
        writeBytes(m_root / "book" / "sounds" / "short.wav", wav(1));
        writeBytes(m_root / "book" / "sounds" / "long.wav", wav(7));
        trace.openInMemory();
    }
    void TearDown() override {
        installHostBackend(nullptr);
        engine::AudioEngine::end();
        fs::remove_all(m_root);
    }

    static void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::unique_ptr<DesktopHostBackend> make(const std::string& book, DesktopHostBackend::Hooks hooks = {}) {
        DesktopHostBackend::Settings settings;
        settings.book = BookStorage::locate(book);
        settings.storagePath = (m_root / "storage").string();
        settings.headless = true;
        return std::make_unique<DesktopHostBackend>(settings, &trace, std::move(hooks));
    }

    // The trace's lines without their time stamp, for comparing whole lines.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const std::string& line : trace.linesInMemory())
            out.push_back(line.substr(line.find("\"ev\"")));
        return out;
    }

    fs::path m_root;
    TraceWriter trace;
};

} // namespace

TEST_F(DesktopHostBackendTest, AnswersTheLaunchQuestionsFromTheBookAndTracesEachCall) {
    auto backend = make((m_root / "book").string());
    installHostBackend(backend.get());
    EXPECT_FALSE(isLaunchedToWaitingPageJNI());
    EXPECT_FALSE(hasDownloadedExpansionFileJNI());
    EXPECT_FALSE(useZipFileJNI());
    EXPECT_EQ(getBookPathJNI(), (m_root / "book").string() + "/");
    EXPECT_EQ(getExternalStoragePathJNI(), (m_root / "storage").string());
    printDebugLogJNI("BookParser", "tab\there \"quoted\"");
    finishedBookLaunchingJNI();
    const std::string book = (m_root / "book").string();
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "\"ev\":\"host\",\"name\":\"isLaunchedToWaitingPage\",\"args\":[],\"result\":false}",
                  "\"ev\":\"host\",\"name\":\"hasDownloadedExpansionFile\",\"args\":[],\"result\":false}",
                  "\"ev\":\"host\",\"name\":\"useZipFile\",\"args\":[],\"result\":false}",
                  "\"ev\":\"host\",\"name\":\"getBookPath\",\"args\":[],\"result\":\"" + book + "/\"}",
                  "\"ev\":\"host\",\"name\":\"getExternalStoragePath\",\"args\":[],\"result\":\"" +
                      (m_root / "storage").string() + "\"}",
                  "\"ev\":\"log\",\"tag\":\"BookParser\",\"message\":\"tab\\there \\\"quoted\\\"\"}",
                  "\"ev\":\"host\",\"name\":\"finishedBookLaunching\",\"args\":[]}"}));
}

TEST_F(DesktopHostBackendTest, ScreenTurnsByItsHooksAndOrientationFollowsTheSides) {
    int width = 1280, height = 800;
    DesktopHostBackend::Hooks hooks;
    hooks.screenSize = [&](int& w, int& h) { w = width, h = height; };
    std::vector<std::pair<int, int>> resized;
    hooks.resizeScreen = [&](int w, int h) {
        resized.push_back({w, h});
        width = w, height = h;
    };
    auto backend = make((m_root / "book").string(), hooks);
    EXPECT_EQ(backend->getScreenResolution(), "1280,800");
    EXPECT_EQ(backend->getScreenOrientation(), 3);
    backend->setScreenOrientation(true); // already lies that way
    EXPECT_TRUE(resized.empty());
    backend->setScreenOrientation(false);
    EXPECT_EQ(resized, (std::vector<std::pair<int, int>>{{800, 1280}}));
    EXPECT_EQ(backend->getScreenResolution(), "800,1280");
    EXPECT_EQ(backend->getScreenOrientation(), 1);
    backend->setScreenOrientationLock(true);
    EXPECT_TRUE(backend->isLocked());
}

TEST_F(DesktopHostBackendTest, MeasuresSoundsInFoldersAndArchivesAndPlaysTheLongOnes) {
    // The same sounds inside a zipped book.
    fs::path archive = m_root / "title.zip";
    const std::vector<unsigned char> longSound = wav(7);
    ASSERT_TRUE(writeZip(archive.string(),
                         {{"book/book.xml", "<document><book/></document>"},
                          {"book/sounds/long.wav", std::string(longSound.begin(), longSound.end())}}));

    auto folder = make((m_root / "book").string());
    const std::string sounds = (m_root / "book" / "sounds").string();
    EXPECT_NEAR(folder->getSoundFileDuration(sounds + "/short.wav"), 1.0f, 0.01f);
    EXPECT_FALSE(folder->isLongSoundEffect(sounds + "/short.wav"));
    EXPECT_TRUE(folder->isLongSoundEffect(sounds + "/long.wav"));
    EXPECT_EQ(folder->getSoundFileDuration(sounds + "/missing.wav"), 0.0f);
    EXPECT_EQ(folder->getSoundFileDuration((m_root / "book" / "book.xml").string()), 0.0f);

    auto zipped = make((m_root / "title.zip").string());
    const std::string inside = archive.string() + "/book/sounds/long.wav";
    EXPECT_NEAR(zipped->getSoundFileDuration(inside), 7.0f, 0.01f);
    zipped->playLongSoundEffectLoop(inside);
    EXPECT_EQ(zipped->longSounds().playingPaths(), std::vector<std::string>{inside});
    zipped->pauseAllLongSoundEffects();
    zipped->resumeAllLongSoundEffects();
    zipped->stopLongSoundEffect(inside);
    EXPECT_TRUE(zipped->longSounds().playingPaths().empty());
    zipped->playLongSoundEffect(inside);
    zipped->unloadAllLongSoundEffects();
    EXPECT_TRUE(zipped->longSounds().playingPaths().empty());
    zipped->playLongSoundEffect(archive.string() + "/book/sounds/none.wav"); // logged, not a crash
}

TEST_F(DesktopHostBackendTest, DesktopStandInsForTheHostsOtherDuties) {
    int exits = 0, shown = 0, hidden = 0, paused = 0, resumed = 0;
    VideoRequest video;
    DesktopHostBackend::Hooks hooks;
    hooks.exitRequested = [&] { ++exits; };
    hooks.showVideo = [&](VideoRequest request) {
        ++shown;
        video = std::move(request);
    };
    hooks.hideVideo = [&] { ++hidden; };
    hooks.pauseVideo = [&] { ++paused; };
    hooks.resumeVideo = [&] { ++resumed; };
    auto backend = make((m_root / "book").string(), hooks);

    fs::create_directories(m_root / "pictures" / "sub");
    std::ofstream(m_root / "pictures" / "image_0.png") << "x";
    std::ofstream(m_root / "pictures" / "image_1.png") << "x";
    EXPECT_EQ(backend->numberOfFilesInDirectory((m_root / "pictures").string()), 2);
    EXPECT_LT(backend->numberOfFilesInDirectory((m_root / "nowhere").string()), 0);
    // The canvas's picture folder under the storage is made when it is missing.
    const fs::path gallery = m_root / "storage" / "LumekoBooksImages";
    fs::remove_all(gallery);
    EXPECT_EQ(backend->numberOfFilesInDirectory(gallery.string()), 0);
    EXPECT_TRUE(fs::is_directory(gallery));

    backend->openURL("https://example.org/?a=1&b=$(touch /tmp/x)"); // headless: only traced
    backend->saveToGallery((m_root / "pictures" / "image_0.png").string(), "My picture");
    backend->addVideoView(); // nothing prepared: nothing shown
    EXPECT_EQ(shown, 0);
    // The view gets the frame, the two switches and the clip's bytes, read by the host.
    const std::string clip = (m_root / "book" / "a.mp4").string();
    writeBytes(clip, {'c', 'l', 'i', 'p'});
    backend->readyForPlayVideo(clip, 10, 20, 300, 200, true, false);
    backend->addVideoView();
    EXPECT_EQ((std::vector<int>{video.x, video.y, video.width, video.height}),
              (std::vector<int>{10, 20, 300, 200}));
    EXPECT_TRUE(video.autoplay);
    EXPECT_FALSE(video.showControls);
    EXPECT_EQ(video.path, clip);
    EXPECT_EQ(video.bytes, (std::vector<unsigned char>{'c', 'l', 'i', 'p'}));
    backend->pauseVideoView();
    backend->resumeVideoView();
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(resumed, 1);
    backend->cleanVideoView();
    EXPECT_EQ(hidden, 1);
    backend->addVideoView(); // cleaned: nothing prepared any more
    EXPECT_EQ(shown, 1);
    backend->startBlowListening(); // headless: blows come from the script only
    EXPECT_FALSE(backend->isListeningForBlows());
    EXPECT_FALSE(backend->pollBlow());
    backend->cleanAudio();
    backend->exit();
    EXPECT_EQ(exits, 1);

    std::vector<std::string> names;
    for (const std::string& line : lines()) {
        size_t at = line.find("\"name\":\"");
        if (line.rfind("\"ev\":\"host\"", 0) == 0 && at != std::string::npos)
            names.push_back(line.substr(at + 8, line.find('"', at + 8) - at - 8));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"numberOfFilesInDirectory", "numberOfFilesInDirectory",
                                               "numberOfFilesInDirectory", "openURL", "saveToGallery",
                                               "addVideoView", "readyForPlayVideo", "addVideoView",
                                               "pauseVideoView", "resumeVideoView", "cleanVideoView",
                                               "addVideoView", "startBlowListening", "cleanAudio", "exit"}));
    bool urlTraced = false;
    for (const std::string& line : lines())
        urlTraced = urlTraced || line ==
                                     "\"ev\":\"host\",\"name\":\"openURL\",\"args\":[\"https://example.org/"
                                     "?a=1&b=$(touch /tmp/x)\"]}";
    EXPECT_TRUE(urlTraced);
    bool videoTraced = false;
    for (const std::string& line : lines())
        videoTraced = videoTraced || line == "\"ev\":\"host\",\"name\":\"readyForPlayVideo\",\"args\":[\"" +
                                                 clip + "\",10,20,300,200,true,false]}";
    EXPECT_TRUE(videoTraced);
}
