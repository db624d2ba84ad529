/*
 * Keeps registered bitmap resources in one process-wide map by id; registering an id again
 * replaces its entry, and lookups return a pointer into the map.
 */
#include "platform/Resources.h"

#include <map>

namespace platform {
namespace {

std::map<UINT, BitmapResource>& Table() {
    static std::map<UINT, BitmapResource> table;
    return table;
}

} // namespace

void RegisterBitmapResources(const BitmapResource* table, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        Table()[table[i].id] = table[i];
    }
}

const BitmapResource* FindBitmapResource(UINT id) {
    const auto it = Table().find(id);
    return it == Table().end() ? nullptr : &it->second;
}

} // namespace platform
