// Writes the border tile sheets: bordertiles <folder> makes <folder>/single.png and colored.png.
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TileArt.h"

namespace {

// Splits each pixel into bytes with red from the low byte, matching the keys where 0x0000FF is
// red, and writes an 8-bit RGB file.
bool writePng(const ledshow::Picture& p, const std::string& path) {
    std::vector<uint8_t> rgb(p.pixels.size() * 3);
    for (size_t i = 0; i < p.pixels.size(); ++i) {
        rgb[3 * i] = uint8_t(p.pixels[i]);
        rgb[3 * i + 1] = uint8_t(p.pixels[i] >> 8);
        rgb[3 * i + 2] = uint8_t(p.pixels[i] >> 16);
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(p.width);
    image.height = png_uint_32(p.height);
    image.format = PNG_FORMAT_RGB;
    // Row stride is width * 3 bytes; the libpng call returns non-zero on success.
    return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), p.width * 3, nullptr) != 0;
}

}  // namespace

// Exits 2 on a wrong argument count and 1 if a sheet cannot be written; because of &&, the colored
// sheet is not tried once single.png fails.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bordertiles <output folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const bool ok = writePng(ledshow::tiles::drawTileSheet(ledshow::BorderTileSet::Single), dir + "/single.png") &&
                    writePng(ledshow::tiles::drawTileSheet(ledshow::BorderTileSet::Colored), dir + "/colored.png");
    if (!ok) std::fprintf(stderr, "bordertiles: cannot write the sheets into %s\n", dir.c_str());
    return ok ? 0 : 1;
}
