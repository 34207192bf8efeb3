#pragma once
// Decoding of the pictures held in window templates. PNG goes through libpng
// and JPEG through libjpeg, never through Qt's image plugins, so what a
// button shows does not depend on which plugins a machine has installed.
#include "runtime/gui/gui.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rt::gui {

struct Image {
  int width = 0;
  int height = 0;
  // One 0xAARRGGBB word per pixel, not premultiplied, rows top to bottom:
  // the layout of QImage::Format_ARGB32.
  std::vector<std::uint32_t> pixels;
};

// Nothing for empty, damaged or unknown data.
std::optional<Image> decode_picture(const Picture& picture);

} // namespace rt::gui
