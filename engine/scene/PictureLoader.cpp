/*
 * Takes groups of pictures from source bytes to textures in the cache, with m_pending holding one
 * entry per key while a picture is on its way. An entry is made once the bytes are read and the
 * header gives a size, and its decode job is queued under the same key. Decoding and atlas
 * planning can finish in either order, but upload does nothing until the entry has a plan. The
 * entries of one group share that plan, which counts those still to come. Apart from cancel,
 * entries leave through drop, which keeps the count right.
 */
#include "engine/scene/PictureLoader.h"

#include "engine/platform/ImageDecodeQueue.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace engine {

PictureLoader::PictureLoader() = default;

PictureLoader::~PictureLoader() {
    cancel();
}

void PictureLoader::cancel() {
    // With nothing pending the shared queue is not touched.
    if (m_pending.empty()) return;
    ImageDecodeQueue::getInstance()->clear();
    m_pending.clear();
}

bool PictureLoader::isIdle() const {
    // An entry keeps the loader busy while it lacks its decode or has a plan, since a plan means
    // an upload is still due. An empty map counts as idle.
    return std::all_of(m_pending.begin(), m_pending.end(),
                       [](const auto& entry) { return entry.second.decoded && !entry.second.plan; });
}

void PictureLoader::keepOnly(const std::set<std::string>& keys) {
    // The queue stays null only when the map is empty, and then the loop that uses it never runs.
    ImageDecodeQueue* queue = m_pending.empty() ? nullptr : ImageDecodeQueue::getInstance();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (keys.count(it->first)) {
            ++it;
            continue;
        }
        queue->cancel(it->first);
        // Steps past the entry before it is erased: erasing from a map invalidates only the
        // iterator to the erased element.
        auto gone = it++;
        drop(gone);
    }
}

void PictureLoader::drop(std::map<std::string, Pending>::iterator it) {
    // Holds the plan across the erase, which destroys the entry and its own reference. An entry
    // dropped without an upload must be counted down too, or the plan would never reach zero.
    std::shared_ptr<Plan> plan = it->second.plan;
    m_pending.erase(it);
    if (plan && --plan->waiting == 0) plan->atlases.clear();
}

std::vector<PictureLoader::Read> PictureLoader::readNew(const std::vector<Picture>& group) const {
    TextureCache* cache = TextureCache::getInstance();
    std::vector<Read> reads;
    for (const Picture& picture : group) {
        if (picture.key.empty() || cache->textureForKey(picture.key) || isPending(picture.key)) continue;
        // The same key twice in one group is not pending yet at this point, so it has to be looked
        // for among the reads.
        if (std::any_of(reads.begin(), reads.end(),
                        [&](const Read& r) { return r.picture.key == picture.key; }))
            continue;
        Read read;
        read.picture = picture;
        std::string why;
        if (!picture.source.read(read.bytes, why)) continue;
        const Image::Format format = Image::detectFormat(read.bytes.data(), read.bytes.size());
        // The size is needed before decoding, for the budget and the packing, so a picture whose
        // header gives no positive size is skipped.
        if (!Image::readHeaderSize(read.bytes.data(), read.bytes.size(), format, read.size.width,
                                   read.size.height) ||
            read.size.width <= 0 || read.size.height <= 0)
            continue;
        reads.push_back(std::move(read));
    }
    return reads;
}

size_t PictureLoader::decodeAhead(const std::vector<Picture>& group, size_t budgetBytes) {
    const size_t before = bytesOnTheirWay(group);
    // What is already on its way uses up the budget first; the comparison keeps the unsigned
    // subtraction from wrapping when that alone exceeds it.
    start(readNew(group), budgetBytes > before ? budgetBytes - before : 0);
    return bytesOnTheirWay(group);
}

void PictureLoader::decodeFirst(const std::vector<Picture>& group) {
    start(readNew(group));
    std::vector<std::string> keys = notDecoded(group);
    if (!keys.empty()) ImageDecodeQueue::getInstance()->hurry(keys);
}

size_t PictureLoader::bytesOnTheirWay(const std::vector<Picture>& group) const {
    size_t bytes = 0;
    std::set<std::string> counted;
    for (const Picture& picture : group) {
        auto it = m_pending.find(picture.key);
        // A key repeated in the group counts once. Entries already decoded but not uploaded count
        // as well.
        if (it == m_pending.end() || !counted.insert(picture.key).second) continue;
        bytes += size_t(it->second.size.width) * size_t(it->second.size.height) * 4;
    }
    return bytes;
}

void PictureLoader::loadAhead(const std::vector<Picture>& group) {
    start(readNew(group));
    plan(group);
}

void PictureLoader::start(std::vector<Read> reads, size_t budgetBytes) {
    // The largest first: its decode is the longest, and this thread takes the small ones.
    std::vector<size_t> order(reads.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto pixels = [&](size_t i) { return size_t(reads[i].size.width) * size_t(reads[i].size.height); };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
    ImageDecodeQueue* queue = reads.empty() ? nullptr : ImageDecodeQueue::getInstance();
    size_t spent = 0;
    for (size_t i : order) {
        // Skips rather than stops, so a smaller picture may still fit. With 5,000,000 bytes, a
        // 1024x1024 picture takes 4,194,304, a 512x512 one (1,048,576) no longer fits, and a
        // 256x256 one (262,144) does. As spent never passes the budget, the subtraction cannot
        // wrap.
        if (pixels(i) * 4 > budgetBytes - spent) continue;
        spent += pixels(i) * 4;
        Pending pending;
        pending.picture = reads[i].picture;
        pending.size = reads[i].size;
        // Numbered in the sorted order, so within one call a lower number means a picture at least
        // as large; notDecoded relies on this.
        pending.order = m_arrivals++;
        const std::string key = pending.picture.key;
        m_pending.emplace(key, std::move(pending));
        queue->submit(key, std::move(reads[i].bytes), key);
    }
}

void PictureLoader::plan(const std::vector<Picture>& group) {
    // In the group's order, so that the packing is that of the group however it was started.
    std::vector<Pending*> unplanned;
    std::vector<TextureAtlas::Extent> sizes;
    TextureCache* cache = TextureCache::getInstance();
    for (const Picture& picture : group) {
        auto it = m_pending.find(picture.key);
        if (it == m_pending.end() || it->second.plan) continue;
        // Loaded on its own since it was started (a puzzle's picture, say): it stays as it is.
        if (cache->textureForKey(picture.key)) {
            ImageDecodeQueue::getInstance()->cancel(picture.key);
            // The entry has no plan here, so no atlas count changes.
            drop(it);
            continue;
        }
        if (std::find(unplanned.begin(), unplanned.end(), &it->second) != unplanned.end()) continue;
        // Pointers into the map stay valid while other entries are dropped. The sizes are pushed
        // in step, so slot i of the layout belongs to entry i.
        unplanned.push_back(&it->second);
        sizes.push_back(it->second.size);
    }
    if (unplanned.empty()) return;
    TextureAtlas::Layout layout = TextureAtlas::pack(sizes);
    auto atlases = std::make_shared<Plan>();
    atlases->sizes = layout.atlases;
    atlases->atlases.resize(layout.atlases.size());
    // One count for each entry given this plan; drop takes it down again.
    atlases->waiting = unplanned.size();
    for (size_t i = 0; i < unplanned.size(); ++i) {
        unplanned[i]->plan = atlases;
        unplanned[i]->slot = layout.slots[i];
    }
}

void PictureLoader::collectFinished() {
    if (m_pending.empty()) return;
    for (ImageDecodeQueue::Result& result : ImageDecodeQueue::getInstance()->takeFinished()) {
        auto it = m_pending.find(result.key);
        // A result whose entry has been forgotten meanwhile is discarded.
        if (it == m_pending.end()) continue;
        // Set even when the image is null, so that a refused picture is also passed to upload and
        // forgotten.
        it->second.decoded = true;
        it->second.image = std::move(result.image);
    }
}

void PictureLoader::uploadSome(size_t budgetBytes) {
    collectFinished();
    // Keys are copied out because upload erases entries from the map.
    std::vector<std::pair<size_t, std::string>> ready;
    for (const auto& [key, pending] : m_pending)
        if (pending.decoded && pending.plan) ready.emplace_back(pending.order, key);
    std::sort(ready.begin(), ready.end());
    size_t spent = 0;
    for (const auto& entry : ready) {
        // Checked before each upload, so the last one may overshoot: with a budget of 3,000,000
        // and pictures of 2,097,152 bytes, two go up.
        if (spent > 0 && spent >= budgetBytes) break;
        spent += upload(entry.second);
    }
}

std::vector<std::string> PictureLoader::notDecoded(const std::vector<Picture>& group) const {
    std::vector<std::pair<size_t, std::string>> waiting;
    for (const Picture& picture : group) {
        auto it = m_pending.find(picture.key);
        if (it != m_pending.end() && !it->second.decoded) waiting.emplace_back(it->second.order, picture.key);
    }
    // Order numbers are unique to an entry, so repeated keys end up side by side for unique to
    // remove.
    std::sort(waiting.begin(), waiting.end());
    waiting.erase(std::unique(waiting.begin(), waiting.end()), waiting.end());
    std::vector<std::string> keys;
    for (auto& entry : waiting)
        keys.push_back(std::move(entry.second));
    return keys;
}

bool PictureLoader::decodeOneHere(std::vector<std::string>& keys) {
    ImageDecodeQueue* queue = ImageDecodeQueue::getInstance();
    // From the smallest: the workers take the largest first.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
        std::vector<unsigned char> bytes;
        // Only a job this thread manages to claim is decoded here; otherwise the next larger one
        // is tried.
        if (!queue->claim(*key, bytes)) continue;
        Pending& pending = m_pending.at(*key);
        ++m_decodedHere;
        auto image = makeRef<Image>();
        std::string why;
        if (image->decodeOffThread(bytes.data(), bytes.size(), *key, Image::maxTextureSize(), true, why))
            pending.image = std::move(image);
        pending.decoded = true;
        // Copied because key points into the vector that the next line shortens.
        const std::string done = *key;
        // A reverse iterator's base is one element further on, so the base of the next one is the
        // element itself.
        keys.erase(std::next(key).base());
        upload(done);
        return true;
    }
    return false;
}

void PictureLoader::loadNow(const std::vector<Picture>& group) {
    decodeFirst(group);
    // Must come before the uploads below, which skip entries without a plan.
    plan(group);
    collectFinished();
    for (const Picture& picture : group) {
        auto it = m_pending.find(picture.key);
        if (it != m_pending.end() && it->second.decoded) upload(picture.key);
    }
    // This thread decodes what no worker has started and uploads what the workers hand back, each
    // as soon as it is there.
    ImageDecodeQueue* queue = ImageDecodeQueue::getInstance();
    std::vector<std::string> waiting = notDecoded(group);
    while (!waiting.empty()) {
        // Waiting on the workers comes only when no job is left to claim.
        if (decodeOneHere(waiting)) continue;
        ImageDecodeQueue::Result result;
        if (!queue->takeAny(waiting, result)) break;
        // Taken off the list before its upload drops the entry, so each key still in waiting has
        // an entry in m_pending.
        waiting.erase(std::find(waiting.begin(), waiting.end(), result.key));
        Pending& pending = m_pending.at(result.key);
        pending.image = std::move(result.image);
        pending.decoded = true;
        upload(result.key);
    }
    // Lost on the way (dropped before it came out): left out, for the ordinary load to say why.
    for (const std::string& key : waiting)
        drop(m_pending.find(key));
}

size_t PictureLoader::upload(const std::string& key) {
    auto it = m_pending.find(key);
    if (it == m_pending.end()) return 0;
    Pending& pending = it->second;
    if (!pending.plan) return 0;
    // At least 1 for an entry that is used up, even without a texture, so uploadSome sees that
    // something was done.
    size_t bytes = 1;
    if (Image* image = pending.image.get()) {
        TextureAtlas::Slot slot = pending.slot;
        // A picture whose header told another size than it has takes a texture of its own.
        if (image->getWidth() != pending.size.width || image->getHeight() != pending.size.height)
            slot.atlas = -1;
        // On failure nothing is cached, yet the entry is still dropped below.
        if (RefPtr<Texture2D> texture = makeTexture(*pending.plan, slot, image)) {
            TextureReloadRegistry::getInstance()->setSource(texture.get(), pending.picture.source,
                                                            PixelFormat::RGBA8888);
            TextureCache::getInstance()->addTexture(key, texture.get());
            bytes = size_t(image->getWidth()) * size_t(image->getHeight()) * 4;
        }
    }
    // The regions hold their atlases; the plan lets go once its last picture is in.
    drop(it);
    return bytes;
}

RefPtr<Texture2D> PictureLoader::makeTexture(Plan& plan, const TextureAtlas::Slot& slot, Image* image) {
    // A slot of -1 goes straight to a separate texture, as does a picture whose atlas cannot be
    // made or does not take it.
    if (slot.atlas >= 0 && size_t(slot.atlas) < plan.atlases.size()) {
        RefPtr<Texture2D>& atlas = plan.atlases[size_t(slot.atlas)];
        if (!atlas) atlas = TextureAtlas::createAtlas(plan.sizes[size_t(slot.atlas)]);
        if (atlas)
            if (RefPtr<Texture2D> region = TextureAtlas::addPicture(atlas.get(), slot, image)) return region;
    }
    auto texture = makeRef<Texture2D>();
    if (!texture->initWithImage(image)) return nullptr;
    return texture;
}

} // namespace engine
