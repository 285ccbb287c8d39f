#include "engine/scene/PictureLoader.h"

#include "engine/platform/ImageDecodeQueue.h"
#include "engine/render/TextureReloadRegistry.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <utility>

namespace engine {

PictureLoader::PictureLoader() = default;

PictureLoader::~PictureLoader() {
    cancel();
}

void PictureLoader::cancel() {
    if (m_pending.empty()) return;
    ImageDecodeQueue::getInstance()->clear();
    m_pending.clear();
}

void PictureLoader::keepOnly(const std::set<std::string>& keys) {
    ImageDecodeQueue* queue = m_pending.empty() ? nullptr : ImageDecodeQueue::getInstance();
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (keys.count(it->first)) {
            ++it;
            continue;
        }
        queue->cancel(it->first);
        auto gone = it++;
        drop(gone);
    }
}

void PictureLoader::drop(std::map<std::string, Pending>::iterator it) {
    std::shared_ptr<Plan> plan = it->second.plan;
    m_pending.erase(it);
    if (plan && --plan->waiting == 0) plan->atlases.clear();
}

std::vector<PictureLoader::Read> PictureLoader::readNew(const std::vector<Picture>& group) const {
    TextureCache* cache = TextureCache::getInstance();
    std::vector<Read> reads;
    for (const Picture& picture : group) {
        if (picture.key.empty() || cache->textureForKey(picture.key) || isPending(picture.key)) continue;
        if (std::any_of(reads.begin(), reads.end(),
                        [&](const Read& r) { return r.picture.key == picture.key; }))
            continue;
        Read read;
        read.picture = picture;
        std::string why;
        if (!picture.source.read(read.bytes, why)) continue;
        const Image::Format format = Image::detectFormat(read.bytes.data(), read.bytes.size());
        if (!Image::readHeaderSize(read.bytes.data(), read.bytes.size(), format, read.size.width,
                                   read.size.height) ||
            read.size.width <= 0 || read.size.height <= 0)
            continue;
        reads.push_back(std::move(read));
    }
    return reads;
}

std::shared_ptr<PictureLoader::Plan> PictureLoader::planFor(const std::vector<Read>& reads,
                                                            std::vector<TextureAtlas::Slot>& slots) const {
    std::vector<TextureAtlas::Extent> sizes;
    sizes.reserve(reads.size());
    for (const Read& read : reads)
        sizes.push_back(read.size);
    TextureAtlas::Layout layout = TextureAtlas::pack(sizes);
    auto plan = std::make_shared<Plan>();
    plan->sizes = layout.atlases;
    plan->atlases.resize(layout.atlases.size());
    plan->waiting = reads.size();
    slots = std::move(layout.slots);
    return plan;
}

void PictureLoader::loadAhead(const std::vector<Picture>& group) {
    start(readNew(group), 1.0);
}

std::vector<std::string> PictureLoader::start(std::vector<Read> reads, double workerShare) {
    std::vector<std::string> here;
    if (reads.empty()) return here;
    std::vector<TextureAtlas::Slot> slots;
    std::shared_ptr<Plan> plan = planFor(reads, slots);
    size_t total = 0;
    for (const Read& read : reads)
        total += read.bytes.size();
    // The largest first, so that the two shares come out even.
    std::vector<size_t> order(reads.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return reads[a].bytes.size() > reads[b].bytes.size(); });
    ImageDecodeQueue* queue = ImageDecodeQueue::getInstance();
    size_t toWorker = 0;
    for (size_t i : order) {
        Pending pending;
        pending.picture = reads[i].picture;
        pending.plan = plan;
        pending.slot = slots[i];
        pending.size = reads[i].size;
        pending.order = m_arrivals++;
        const std::string key = pending.picture.key;
        const bool worker = double(toWorker) < workerShare * double(total);
        if (worker) {
            toWorker += reads[i].bytes.size();
            queue->submit(key, std::move(reads[i].bytes), key);
        } else {
            pending.bytes = std::move(reads[i].bytes);
            here.push_back(key);
        }
        m_pending.emplace(key, std::move(pending));
    }
    return here;
}

void PictureLoader::collectFinished() {
    if (m_pending.empty()) return;
    for (ImageDecodeQueue::Result& result : ImageDecodeQueue::getInstance()->takeFinished()) {
        auto it = m_pending.find(result.key);
        if (it == m_pending.end()) continue;
        it->second.decoded = true;
        it->second.image = std::move(result.image);
    }
}

void PictureLoader::uploadSome(size_t budgetBytes) {
    collectFinished();
    std::vector<std::pair<size_t, std::string>> ready;
    for (const auto& [key, pending] : m_pending)
        if (pending.decoded) ready.emplace_back(pending.order, key);
    std::sort(ready.begin(), ready.end());
    size_t spent = 0;
    for (const auto& entry : ready) {
        if (spent > 0 && spent >= budgetBytes) break;
        spent += upload(entry.second);
    }
}

void PictureLoader::loadNow(const std::vector<Picture>& group) {
    // What was not on its way starts now: half of it on the worker while the other half is
    // decoded here.
    for (const std::string& key : start(readNew(group), kWorkerShareNow)) {
        Pending& pending = m_pending.at(key);
        ++m_decodedHere;
        auto image = makeRef<Image>();
        std::string why;
        if (image->decodeOffThread(pending.bytes.data(), pending.bytes.size(), key, Image::maxTextureSize(),
                                   true, why))
            pending.image = std::move(image);
        pending.bytes = {};
        pending.decoded = true;
    }
    collectFinished();
    ImageDecodeQueue* queue = ImageDecodeQueue::getInstance();
    for (const Picture& picture : group) {
        auto it = m_pending.find(picture.key);
        if (it == m_pending.end()) continue;
        if (!it->second.decoded) {
            ImageDecodeQueue::Result result;
            if (queue->take(picture.key, result)) it->second.image = std::move(result.image);
            it->second.decoded = true;
        }
        upload(picture.key);
    }
}

size_t PictureLoader::upload(const std::string& key) {
    auto it = m_pending.find(key);
    if (it == m_pending.end()) return 0;
    Pending& pending = it->second;
    size_t bytes = 1;
    if (Image* image = pending.image.get()) {
        TextureAtlas::Slot slot = pending.slot;
        // A picture whose header told another size than it has takes a texture of its own.
        if (image->getWidth() != pending.size.width || image->getHeight() != pending.size.height)
            slot.atlas = -1;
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
