#pragma once
// The program's embedded resources: bitmaps by resource number, as encoded image files.

#include "platform/Types.h"

#include <cstddef>

namespace platform {

struct BitmapResource {
    UINT id;
    const unsigned char* data;
    std::size_t size;
};

// The resource layer registers its table once at start-up; later tables add to it.
void RegisterBitmapResources(const BitmapResource* table, std::size_t count);
const BitmapResource* FindBitmapResource(UINT id);

} // namespace platform
