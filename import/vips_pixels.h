// The pixels of a libvips image copied into a vector, libvips' buffer freed on the way.
#pragma once

#include <memory>
#include <vector>
#include <vips/vips8>

namespace import {

template <class T> std::vector<T> pixels_of(const vips::VImage& image) {
    size_t size = 0;
    std::unique_ptr<void, decltype(&g_free)> data(image.write_to_memory(&size), g_free);
    const T* p = static_cast<const T*>(data.get());
    return std::vector<T>(p, p + size / sizeof(T));
}

} // namespace import
