// PNG snapshots of surfaces, for tests to keep and for people to look at.
#include <png.h>

#include <vector>

#include "platform/present/headless/headless.h"

namespace headless {

// Returns false for an empty surface, before any file is touched, and when libpng cannot write.
bool SaveSurfacePng(const platform::Surface& surface, const std::string& path)
{
    if (surface.width <= 0 || surface.height <= 0) return false;
    // The cast comes first so the product is computed in size_t, not int.
    std::vector<uint8_t> rgb(static_cast<size_t>(surface.width) * surface.height * 3);
    size_t i = 0;
    for (int y = 0; y < surface.height; ++y)
        for (int x = 0; x < surface.width; ++x) {
            const uint32_t p = surface.Row(y)[x];
            // Pixels are 0x00RRGGBB; the top byte is left out, so 0x00FF8000 becomes FF, 80, 00.
            rgb[i++] = static_cast<uint8_t>(p >> 16);
            rgb[i++] = static_cast<uint8_t>(p >> 8);
            rgb[i++] = static_cast<uint8_t>(p);
        }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(surface.width);
    image.height = static_cast<png_uint_32>(surface.height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are packed.
    const bool ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

}  // namespace headless
