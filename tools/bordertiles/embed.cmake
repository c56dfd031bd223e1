# Turns the two tile sheets into a C++ source: cmake -DSINGLE=.. -DCOLORED=.. -DOUT=.. -P embed.cmake
function(bytes_of file var)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()
bytes_of(${SINGLE} single)
bytes_of(${COLORED} colored)
file(WRITE ${OUT}.tmp "// Made by tools/bordertiles/embed.cmake from data/border; do not edit.
#include \"effects/BorderTiles.h\"
namespace ledshow {
namespace {
const uint8_t kSingle[] = {${single}};
const uint8_t kColored[] = {${colored}};
}  // namespace
std::span<const uint8_t> borderTileSheetPng(BorderTileSet set) {
    if (set == BorderTileSet::Single) return kSingle;
    return kColored;
}
}  // namespace ledshow
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
