#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class PreviewProtocol;

// Fetches a book from the authoring tool for live preview, on the listener thread, blocking it
// until done: first "files.list" (the book's files with their MD5 digests), then every listed file
// whose local copy is missing or differs, into "LumekoPreview/" under the host's storage path.
//
// A file is fetched under a temporary name and put in place of the old copy only when the whole
// transfer succeeded with HTTP 200 and its bytes have the listed digest; anything else leaves the
// old copy as it was. Every transfer has a connect time-out, a stall time-out, no redirects and a
// size cap (PreviewSettings). Files the list names that the folder does not keep are refused and
// logged, so nothing is ever written outside the preview folder. Files no longer listed stay.
class FileDownloader {
  public:
    // Not owned: the protocol outlives every download (it waits for the listener thread).
    FileDownloader(PreviewProtocol& protocol, std::string serverAddress);
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    void setServerAddress(std::string serverAddress) { m_serverAddress = std::move(serverAddress); }
    const std::string& getServerAddress() const { return m_serverAddress; }

    // The whole download. When files.list cannot be fetched or read, the protocol hears why
    // (downloadFailed) and nothing is launched; otherwise it hears downloadFinished with the
    // preview folder. Returns whether the book was handed over.
    bool startFileListDownload();
    // The file pass over a fetched list; false when the list cannot be read.
    bool startBookResourceDownload(const std::string& listPath);

    // The host's storage path followed by "/".
    std::string getInternalStoragePath() const;
    // getInternalStoragePath() followed by "LumekoPreview/".
    std::string previewFolder() const;
    // Makes the preview folder and its four subfolders (0755), first removing the folder if it is
    // empty; clears what an interrupted download left. false with a log line when a folder cannot
    // be made or is not a plain folder.
    bool makeDirectoryForPreview();

    // The HTTP client's write callback: `file` is the transfer in progress; the bytes go to its
    // temporary file and into its digest. Returns what was taken; less ends the transfer (a status
    // other than 200, the size cap reached, a failed write).
    static size_t write_data(char* bytes, size_t size, size_t count, void* file);

  private:
    struct Transfer;

    // GETs `path` from the server into `local`, replacing it only as the class comment says;
    // `hash` null for files.list (no digest to check). false with the reason.
    bool fetch(const std::string& path, const std::string& local, const std::string* hash, uint64_t maxBytes,
               std::string& why);
    std::string urlFor(const std::string& path) const;
    bool readList(const std::string& listPath, std::string& text) const;
    void log(const std::string& line) const;

    PreviewProtocol& m_protocol;
    std::string m_serverAddress;
    void* m_curl = nullptr; // the HTTP client's handle, kept for the whole download
    uint64_t m_bookBytes = 0;
};
