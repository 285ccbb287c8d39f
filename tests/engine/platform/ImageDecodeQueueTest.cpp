// Decoding pictures on the worker thread: what comes back is what the GL thread would have made,
// premultiplied; refusals come back with their reason; jobs can be waited for, dropped and
// cleared.
#include "engine/platform/ImageDecodeQueue.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace engine;

namespace {

// Four separate characters rather than a string, so no closing zero is stored and a search over
// the four bytes matches a chunk type wherever it stands in a PNG.
const unsigned char kIdat[] = {'I', 'D', 'A', 'T'};

// Picture `i` is 20 + i wide and 10 + 2i high, so a test can tell from the width alone which
// picture a key brought back: p3 is 23 wide, p7 is 27. The name is appended directly to `folder`,
// which therefore has to end in a separator. The checks here don't stop the caller when they fail.
std::vector<unsigned char> pngBytes(const std::string& folder, int i) {
    const std::string path = folder + "p" + std::to_string(i) + ".png";
    EXPECT_TRUE(
        writePng(path, 20 + i, 10 + 2 * i, uint8_t(10 * i), 200, uint8_t(255 - 9 * i), uint8_t(40 + 7 * i)));
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(FileUtils::getInstance()->getFileData(path, bytes));
    return bytes;
}

// Waits (a few seconds at most) until the queue has handed out `count` pictures.
std::vector<ImageDecodeQueue::Result> finished(ImageDecodeQueue& queue, size_t count) {
    // Results stay in the order the queue handed them over, which the ordering test below relies
    // on. The list may be shorter than `count` when time runs out, or longer, as a batch is taken
    // whole, so callers check the size.
    std::vector<ImageDecodeQueue::Result> out;
    // At most 500 rounds with a 10 ms pause, about five seconds, so a lost picture fails the test
    // instead of hanging it.
    for (int i = 0; i < 500 && out.size() < count; ++i) {
        for (auto& r : queue.takeFinished())
            out.push_back(std::move(r));
        if (out.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return out;
}

} // namespace

TEST(Premultiply, EveryColourAndAlphaComesOutAsTheTextureWouldRoundIt) {
    std::vector<uint8_t> px;
    // The colour picks the row and the alpha the column, which is why the pixel is read back below
    // as `getPixel(a, x)`.
    for (int x = 0; x < 256; ++x)
        for (int a = 0; a < 256; ++a)
            px.insert(px.end(), {uint8_t(x), uint8_t(255 - x), uint8_t(x), uint8_t(a)});
    Image image;
    ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), 256, 256));
    image.premultiplyAlpha();
    EXPECT_TRUE(image.isPremultipliedAlpha());
    // Mismatches are counted and checked once at the end, so a wrong rounding gives one failure
    // rather than up to 65536.
    int wrong = 0;
    for (int x = 0; x < 256; ++x)
        for (int a = 0; a < 256; ++a) {
            const Color4B c = image.getPixel(a, x);
            // Adding 127 before dividing by 255 rounds to the nearest value. Blue went in equal to
            // red, so it must come out equal too.
            wrong +=
                c.r != (x * a + 127) / 255 || c.g != ((255 - x) * a + 127) / 255 || c.b != c.r || c.a != a;
        }
    EXPECT_EQ(wrong, 0);
    // Once only.
    image.premultiplyAlpha();
    // 200 at alpha 128 gives 25727 / 255 = 100. Were the second call to multiply again, 100 would
    // become 12927 / 255 = 50.
    EXPECT_EQ(image.getPixel(128, 200).r, (200 * 128 + 127) / 255);
}

TEST(Premultiply, EveryWidthAndRunsOfOpaquePixelsComeOutAsThePixelsOneByOne) {
    // Widths on both sides of 4 and 8, so code that handles pixels in groups must also get the
    // leftover ones right.
    for (int width : {1, 3, 4, 5, 7, 8, 13}) {
        SCOPED_TRACE(width);
        const int height = 3;
        std::vector<uint8_t> px;
        for (int k = 0; k < width * height; ++k) {
            // Runs of opaque pixels among translucent and clear ones.
            const uint8_t a = (k / 4) % 2 ? 255 : uint8_t((k * 61) % 256);
            px.insert(px.end(), {uint8_t(k * 7), uint8_t(255 - k), uint8_t(k * 29), a});
        }
        Image image;
        ASSERT_TRUE(image.initWithRawData(px.data(), px.size(), width, height));
        image.premultiplyAlpha();
        for (int k = 0; k < width * height; ++k) {
            const uint8_t* in = px.data() + 4 * k;
            const Color4B c = image.getPixel(k % width, k / width);
            const uint8_t expected[4] = {uint8_t((in[0] * in[3] + 127) / 255),
                                         uint8_t((in[1] * in[3] + 127) / 255),
                                         uint8_t((in[2] * in[3] + 127) / 255), in[3]};
            EXPECT_EQ(std::vector<uint8_t>({c.r, c.g, c.b, c.a}),
                      std::vector<uint8_t>(expected, expected + 4))
                << "pixel " << k;
        }
    }
}

TEST(ImageDecodeQueue, DecodesOnItsThreadWhatTheGLThreadWouldHaveDecoded) {
    const std::string folder = scratchFolder("decode-queue");
    ImageDecodeQueue queue;
    std::vector<std::vector<unsigned char>> bytes;
    for (int i = 0; i < 12; ++i) {
        bytes.push_back(pngBytes(folder, i));
        queue.submit("p" + std::to_string(i), bytes.back(), "p" + std::to_string(i) + ".png");
    }
    const std::vector<unsigned char> broken = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    queue.submit("broken", broken, "images/broken.png");
    // Pixel data damaged past its header goes through every decoder, each failing on the worker.
    std::vector<unsigned char> damaged = bytes[11];
    // Eight bytes from the start of the chunk type is the fifth byte of its data, past the
    // two-byte zlib header. The picture's size can still be read, but the pixel data and its
    // checksum no longer agree.
    damaged[size_t(std::search(damaged.begin(), damaged.end(), kIdat, kIdat + 4) - damaged.begin()) + 8] ^=
        0xff;
    queue.submit("damaged", damaged, "images/damaged.png");
    // A key asked for twice is decoded once.
    queue.submit("p3", bytes[3], "p3.png");
    // Twelve pictures and two refusals; the second p3 adds nothing. Had it been queued as a job of
    // its own, it would show as an extra result or in the pending count.
    std::vector<ImageDecodeQueue::Result> results = finished(queue, 14);
    ASSERT_EQ(results.size(), 14u);
    EXPECT_EQ(queue.pendingCount(), 0u);
    for (const auto& r : results) {
        SCOPED_TRACE(r.key);
        if (r.key == "broken" || r.key == "damaged") {
            EXPECT_FALSE(r.image);
            // The name given to `submit`, not the key, is what the reason quotes.
            EXPECT_NE(r.why.find("picture images/" + r.key + ".png: "), std::string::npos) << r.why;
            continue;
        }
        ASSERT_TRUE(r.image);
        // "p11" gives 11. The refused keys have to be skipped before this, as they hold no number.
        const int i = std::stoi(r.key.substr(1));
        Image here;
        ASSERT_TRUE(here.initWithImageData(bytes[size_t(i)].data(), bytes[size_t(i)].size()));
        here.premultiplyAlpha();
        EXPECT_TRUE(r.image->isPremultipliedAlpha());
        // Must stop the test on a mismatch, because the next check reads this many bytes from both
        // pictures.
        ASSERT_EQ(r.image->getDataLen(), here.getDataLen());
        EXPECT_EQ(std::vector<uint8_t>(r.image->getData(), r.image->getData() + here.getDataLen()),
                  std::vector<uint8_t>(here.getData(), here.getData() + here.getDataLen()));
    }
}

TEST(ImageDecodeQueue, APictureWantedNowIsWaitedForAndDroppedOnesNeverComeBack) {
    const std::string folder = scratchFolder("decode-queue-wait");
    ImageDecodeQueue queue;
    for (int i = 0; i < 8; ++i)
        queue.submit("p" + std::to_string(i), pngBytes(folder, i), "");
    ImageDecodeQueue::Result wanted;
    // p7 was queued last, so this normally has to wait. Taking it also removes the key.
    ASSERT_TRUE(queue.take("p7", wanted));
    ASSERT_TRUE(wanted.image);
    EXPECT_EQ(wanted.image->getWidth(), 27);
    EXPECT_FALSE(queue.has("p7"));
    // An unknown key is answered with false at once instead of being waited for.
    EXPECT_FALSE(queue.take("never-asked", wanted));
    queue.cancel("p6");
    EXPECT_FALSE(queue.has("p6"));
    // Eight submitted, less p7 taken and p6 dropped, leaves p0 to p5.
    std::vector<ImageDecodeQueue::Result> rest = finished(queue, 6);
    EXPECT_EQ(rest.size(), 6u);
    for (const auto& r : rest)
        EXPECT_NE(r.key, "p6");

    for (int i = 0; i < 8; ++i)
        queue.submit("q" + std::to_string(i), pngBytes(folder, i), "");
    queue.clear();
    // Gives a job that was under way at the clear time to finish, so a late result would show up
    // here.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(queue.takeFinished().empty());
    EXPECT_EQ(queue.pendingCount(), 0u);
}

TEST(ImageDecodeQueue, APictureDroppedWhileItIsDecodedIsGoneAndCanBeAskedForAgain) {
    // Big enough that the worker is still decoding it when it is dropped, most rounds.
    const std::string path = scratchFolder("decode-queue-busy") + "big.png";
    ASSERT_TRUE(writePng(path, 3000, 3000, 90, 120, 200, 255));
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(FileUtils::getInstance()->getFileData(path, bytes));
    ImageDecodeQueue queue;
    // Where the worker stands when the picture is dropped varies with timing, hence several
    // rounds.
    for (int round = 0; round < 4; ++round) {
        queue.submit("big", bytes, "");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        queue.cancel("big");
        EXPECT_FALSE(queue.has("big"));
        ImageDecodeQueue::Result dropped;
        // Not waited for: the dropped picture never comes out.
        EXPECT_FALSE(queue.take("big", dropped));
        // The same key is queued again while the dropped decode may still be running, and that
        // older job must not swallow the new request.
        queue.submit("big", bytes, "");
        ImageDecodeQueue::Result again;
        ASSERT_TRUE(queue.take("big", again));
        ASSERT_TRUE(again.image);
        EXPECT_EQ(again.image->getWidth(), 3000);
        EXPECT_FALSE(queue.has("big"));
    }
}

TEST(ImageDecodeQueue, AJobNoWorkerStartedIsTakenBackAndTheFirstOfSeveralWantedComesOutFirst) {
    const std::string folder = scratchFolder("decode-queue-claim");
    ASSERT_TRUE(writePng(folder + "big.png", 3000, 3000, 90, 120, 200, 255));
    std::vector<unsigned char> big;
    ASSERT_TRUE(FileUtils::getInstance()->getFileData(folder + "big.png", big));
    // The one worker is busy with the big picture while the others wait their turn.
    ImageDecodeQueue queue(1);
    queue.submit("big", big, "");
    std::vector<std::vector<unsigned char>> bytes;
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(pngBytes(folder, i));
        queue.submit("p" + std::to_string(i), bytes.back(), "");
    }
    std::vector<unsigned char> claimed;
    // Claiming hands back the undecoded bytes and forgets the job, so the caller can decode the
    // picture itself.
    ASSERT_TRUE(queue.claim("p2", claimed));
    EXPECT_EQ(claimed, bytes[2]);
    EXPECT_FALSE(queue.has("p2"));
    EXPECT_FALSE(queue.claim("p2", claimed));
    EXPECT_FALSE(queue.claim("never-asked", claimed));

    ImageDecodeQueue::Result first, second, none;
    // p1 was queued before p3, so p3 coming out first shows that the order of the list decides.
    ASSERT_TRUE(queue.takeAny({"p3", "p1"}, first));
    EXPECT_EQ(first.key, "p3") << "wanted first, decoded first";
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->getWidth(), 23);
    ASSERT_TRUE(queue.takeAny({"p3", "p1", "never-asked"}, second));
    EXPECT_EQ(second.key, "p1");
    // p3 and p1 were taken and p2 was claimed, so waiting would never end.
    EXPECT_FALSE(queue.takeAny({"p3", "p1", "p2"}, none)) << "none of them is coming";
    // What remains is the big picture and p0.
    EXPECT_EQ(finished(queue, 2).size(), 2u) << "the others still come out";

    // Wanted next without waiting: they go before what was queued, in the order given.
    queue.submit("big", big, "");
    for (int i = 0; i < 4; ++i)
        queue.submit("q" + std::to_string(i), bytes[size_t(i)], "");
    // Turns the waiting q0, q1, q2, q3 into q3, q1, q0, q2: those not named keep their order, and
    // an unknown key is passed over.
    queue.hurry({"q3", "q1", "never-asked"});
    std::vector<std::string> order;
    for (const auto& r : finished(queue, 5))
        if (r.key != "big") order.push_back(r.key);
    EXPECT_EQ(order, (std::vector<std::string>{"q3", "q1", "q0", "q2"}));
}
