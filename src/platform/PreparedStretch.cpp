#include "platform/PreparedStretch.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

struct Store {
    std::mutex lock;
    std::unordered_map<const void*, std::shared_ptr<const PreparedStretch>> byBits;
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

void StorePreparedStretch(std::shared_ptr<const PreparedStretch> prepared) {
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
    // Released outside the lock: the pixels of a large pane take a moment to free.
    std::shared_ptr<const PreparedStretch> released;
    Store& store = Prepared();
    const std::lock_guard<std::mutex> hold(store.lock);
    const auto found = store.byBits.find(bits);
    if (found != store.byBits.end()) {
        released = std::move(found->second);
        store.byBits.erase(found);
    }
}

} // namespace platform
