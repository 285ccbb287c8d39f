#pragma once

#include "engine/base/RefPtr.h"
#include "engine/platform/Image.h"
#include "engine/platform/PictureSource.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureAtlas.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

// Brings pictures into the texture cache a group at a time (the pictures of one page, say), each
// group packed into atlases of its own (TextureAtlas). The bytes are read here and decoded on the
// engine's decode workers (ImageDecodeQueue), the largest pictures first. Ahead of need, the
// decoded pictures are uploaded a few at a time, as frames allow; when the pictures are needed at
// once, this thread decodes the smallest of those no worker has started while the workers go on
// with the others, and uploads each as soon as it is decoded. Every texture it makes is read again from its
// file or archive entry after a lost GL context; no decoded copy is kept. It logs nothing: a picture it
// cannot read or decode is left out of the cache, for the ordinary load to try and say why.
// GL thread only.
class PictureLoader {
  public:
    struct Picture {
        // What the texture cache keeps it under.
        std::string key;
        PictureSource source;
    };

    PictureLoader();
    // Drops what it has not uploaded yet.
    ~PictureLoader();
    PictureLoader(const PictureLoader&) = delete;
    PictureLoader& operator=(const PictureLoader&) = delete;

    // Starts decoding the group's pictures that are neither cached nor on their way: bytes read,
    // decoding handed to the workers, behind what they have already. Their atlases are planned
    // later, by loadAhead or loadNow. With a budget, only the largest of them that fit, with what
    // of the group is on its way already, in about `budgetBytes` of pixels decoded. Returns the bytes
    // of pixels of the group's pictures on their way.
    size_t decodeAhead(const std::vector<Picture>& group, size_t budgetBytes = SIZE_MAX);
    // The same, but before everything else the workers have to do: for pictures needed next.
    void decodeFirst(const std::vector<Picture>& group);
    // The same, and the group's pictures on their way without atlases yet are planned into atlases
    // of their own, from the sizes their headers give: they are uploaded as they are decoded.
    void loadAhead(const std::vector<Picture>& group);
    // Uploads pictures the worker has decoded, up to about `budgetBytes` of pixels a call (at least
    // one picture when one is ready).
    void uploadSome(size_t budgetBytes);
    // Puts every picture of the group that can be read and decoded into the cache now: decoded
    // ahead, it is uploaded; being decoded, it is waited for; still queued, it is decoded by the
    // workers or here, whichever comes to it first.
    void loadNow(const std::vector<Picture>& group);
    // Forgets every picture not uploaded yet (the worker drops its jobs).
    void cancel();
    // Forgets the pictures on their way whose key is not in `keys`.
    void keepOnly(const std::set<std::string>& keys);
    // Whether nothing is waiting to be decoded or uploaded: what is on its way is decoded and waits
    // for its atlases (decoded ahead of its group's loadAhead or loadNow).
    bool isIdle() const;
    size_t pendingCount() const { return m_pending.size(); }
    // How many pictures it has decoded on the GL thread, because they were wanted before the
    // worker had them.
    size_t decodedHere() const { return m_decodedHere; }
    // Whether the key is on its way (decoding or waiting for its upload).
    bool isPending(const std::string& key) const { return m_pending.count(key) != 0; }

  private:
    // The atlases of one group, made when the first picture goes into each.
    struct Plan {
        std::vector<TextureAtlas::Extent> sizes;
        std::vector<RefPtr<Texture2D>> atlases;
        size_t waiting = 0;
    };
    struct Pending {
        Picture picture;
        // Null until its atlases are planned: it is not uploaded before.
        std::shared_ptr<Plan> plan;
        TextureAtlas::Slot slot;
        TextureAtlas::Extent size;
        // Set once decoded (null when it was refused).
        RefPtr<Image> image;
        bool decoded = false;
        // Order of arrival, so that uploads follow the order the pictures were asked for.
        size_t order = 0;
    };
    struct Read {
        Picture picture;
        std::vector<unsigned char> bytes;
        TextureAtlas::Extent size;
    };

    // The group's pictures that are neither cached nor pending, with their bytes and sizes.
    std::vector<Read> readNew(const std::vector<Picture>& group) const;
    // Makes the pictures read pending and hands them to the workers, the largest first, as many as
    // fit in about `budgetBytes` of pixels.
    void start(std::vector<Read> reads, size_t budgetBytes = SIZE_MAX);
    // The bytes of pixels of the group's pictures on their way.
    size_t bytesOnTheirWay(const std::vector<Picture>& group) const;
    // Plans the atlases of the group's pictures on their way that have none yet.
    void plan(const std::vector<Picture>& group);
    // The group's pictures on their way and not decoded yet, the largest first.
    std::vector<std::string> notDecoded(const std::vector<Picture>& group) const;
    // Decodes a picture here whose job no worker has started; false when every one has.
    bool decodeOneHere(std::vector<std::string>& keys);

    void collectFinished();
    // Uploads one decoded picture and forgets it; the bytes of pixels it took.
    size_t upload(const std::string& key);
    // Forgets a picture on its way (its plan lets go of its atlases once nothing waits for them).
    void drop(std::map<std::string, Pending>::iterator it);
    static RefPtr<Texture2D> makeTexture(Plan& plan, const TextureAtlas::Slot& slot, Image* image);

    std::map<std::string, Pending> m_pending;
    size_t m_arrivals = 0;
    size_t m_decodedHere = 0;
};

} // namespace engine
