#pragma once

#include "BookServer.h"
#include "jni/bridge/RecordingHostBackend.h"
#include "player/preview/PreviewProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// A recording host whose storage is a scratch folder, the authoring tool's HTTP side on a free
// port, and preview settings with short time-outs; the protocol is made by each test that needs
// it and destroyed after every test.
class PreviewTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    PreviewProtocol* protocol();
    // The preview folder ("…/LumekoPreview/").
    std::string previewFolder() const { return storage + "LumekoPreview/"; }
    // The host's log lines so far (the protocol's queue passed on first).
    std::vector<std::string> logLines();
    bool logged(const std::string& part);

    RecordingHostBackend host;
    BookServer server;
    std::string storage; // with a trailing '/'
    PreviewSettings settings;

  private:
    PreviewSettings m_saved;
};

// The file's bytes, or "(missing)".
std::string fileText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
// Every file below `folder`, relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& folder);
// Waits up to `seconds` for `condition`, calling `step` (a frame, say) between looks.
bool waitFor(const std::function<bool()>& condition, double seconds = 10,
             const std::function<void()>& step = {});
