#include "platform/PreparedStretch.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Pane pixels of stretches forgotten, kept for the next ones: a pane is a few hundred
// kilobytes, which the allocator would otherwise map, fault in and zero for every picture.
constexpr std::size_t kSparePixelBuffers = 8;

struct Store {
    std::mutex lock;
    std::unordered_map<const void*, std::shared_ptr<PreparedStretch>> byBits;
    std::vector<std::vector<std::uint32_t>> spare;
};

Store& Prepared() {
    static Store store;
    return store;
}

} // namespace

bool DibRegion(const BITMAPINFOHEADER* pbih, const void* pBits, std::size_t cbBits, int xSrc,
               int ySrc, int dxSrc, int dySrc, PictureRegion& region) {
    if (pbih == nullptr || pBits == nullptr) {
        return false;
    }
    const int bytesPerPixel = pbih->biBitCount / 8;
    const int width = pbih->biWidth;
    const bool bottomUp = pbih->biHeight > 0;
    const int height = bottomUp ? pbih->biHeight : -pbih->biHeight;
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || width <= 0 || height <= 0) {
        return false;
    }
    // Neither the header's image size nor the buffer may be smaller than its rows.
    const std::size_t stride = DibRowBytes(width, pbih->biBitCount);
    const std::size_t needed = stride * static_cast<std::size_t>(height);
    if (cbBits < needed || (pbih->biSizeImage != 0 && pbih->biSizeImage < needed)) {
        return false;
    }
    // Keep the source rectangle inside the picture.
    if (xSrc < 0) {
        dxSrc += xSrc;
        xSrc = 0;
    }
    if (ySrc < 0) {
        dySrc += ySrc;
        ySrc = 0;
    }
    dxSrc = std::min(dxSrc, width - xSrc);
    dySrc = std::min(dySrc, height - ySrc);
    if (dxSrc <= 0 || dySrc <= 0) {
        return false;
    }
    region.bits = static_cast<const std::uint8_t*>(pBits);
    region.stride = stride;
    region.bytesPerPixel = bytesPerPixel;
    region.height = height;
    region.bottomUp = bottomUp;
    region.x = xSrc;
    region.y = ySrc;
    region.width = dxSrc;
    region.rows = dySrc;
    return true;
}

std::shared_ptr<PreparedStretch> NewPreparedStretch(CSize size) {
    auto prepared = std::make_shared<PreparedStretch>();
    const std::size_t count = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
    {
        Store& store = Prepared();
        const std::lock_guard<std::mutex> hold(store.lock);
        const auto same = std::find_if(store.spare.begin(), store.spare.end(),
                                       [count](const auto& v) { return v.size() == count; });
        if (same != store.spare.end()) {
            prepared->pixels = std::move(*same);
            store.spare.erase(same);
        }
    }
    prepared->size = size;
    prepared->pixels.resize(count);
    return prepared;
}

void StorePreparedStretch(std::shared_ptr<PreparedStretch> prepared) {
    Store& store = Prepared();
    const std::lock_guard<std::mutex> hold(store.lock);
    store.byBits[prepared->bits] = std::move(prepared);
}

std::shared_ptr<const PreparedStretch> FindPreparedStretch(const void* bits) {
    Store& store = Prepared();
    const std::lock_guard<std::mutex> hold(store.lock);
    const auto found = store.byBits.find(bits);
    return found != store.byBits.end() ? found->second : nullptr;
}

void ForgetPreparedStretch(const void* bits) {
    if (bits == nullptr) {
        return;
    }
    Store& store = Prepared();
    const std::lock_guard<std::mutex> hold(store.lock);
    const auto found = store.byBits.find(bits);
    if (found == store.byBits.end()) {
        return;
    }
    // Pixels a drawing still holds go with the drawing's reference; these stay ours. The
    // newest are kept: after a change of layout the old size is no longer asked for.
    if (found->second.use_count() == 1) {
        if (store.spare.size() >= kSparePixelBuffers) {
            store.spare.erase(store.spare.begin());
        }
        store.spare.push_back(std::move(found->second->pixels));
    }
    store.byBits.erase(found);
}

void MakePendingBits(const void* bits) {
    Store& store = Prepared();
    const std::lock_guard<std::mutex> hold(store.lock);
    const auto found = store.byBits.find(bits);
    if (found != store.byBits.end() && found->second->pendingBits != nullptr) {
        PreparedStretch& prepared = *found->second;
        YuvToDib(prepared.planes, prepared.pendingBits, prepared.pendingStride);
        prepared.pendingBits = nullptr;
    }
}

} // namespace platform
