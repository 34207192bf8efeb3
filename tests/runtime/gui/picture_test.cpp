/*
 * Checks decode_picture against pictures that are encoded in memory just before. The tests build
 * PNG or JPEG bytes, hand them over as a pointer and a length, and look at the optional image that
 * comes back: its size and one 32-bit value per pixel, row by row. PNG pixels have to match
 * exactly, JPEG pixels within a few levels. Damaged, cut, oversized or foreign data must give an
 * empty optional instead of a partial image.
 */
#include "runtime/gui/picture.h"

#include "support.h"

#include <gtest/gtest.h>
#include <png.h>

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace {

using gui_test::encode_jpeg;
using gui_test::encode_png;
using rt::gui::decode_picture;

struct PngCase {
  const char* name;
  int colour_type;
  int bit_depth;
  std::vector<unsigned char> rows;  // 2 x 2 pixels
  std::vector<std::uint32_t> expected;
};

TEST(DecodePicture, PngPixelsOfEveryColourType) {
  // Expected values are 0xAARRGGBB, with the colour not multiplied by alpha: 0, 255, 0, 128 gives
  // 0x8000FF00, and a pixel with alpha 0 keeps its blue. Types without alpha get 0xFF. Grey is
  // repeated in all three channels, so 100 gives 0xFF646464. Samples of 16 bits, high byte first,
  // come down to 8: 0x1200 gives 0x12.
  const PngCase cases[] = {
      {"rgba", PNG_COLOR_TYPE_RGBA, 8,
       {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40},
       {0xFFFF0000, 0x8000FF00, 0x000000FF, 0x280A141E}},
      {"rgb", PNG_COLOR_TYPE_RGB, 8,
       {1, 2, 3, 250, 251, 252, 0, 0, 0, 255, 255, 255},
       {0xFF010203, 0xFFFAFBFC, 0xFF000000, 0xFFFFFFFF}},
      {"grey", PNG_COLOR_TYPE_GRAY, 8, {0, 100, 200, 255},
       {0xFF000000, 0xFF646464, 0xFFC8C8C8, 0xFFFFFFFF}},
      {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, {50, 255, 50, 0, 200, 128, 255, 255},
       {0xFF323232, 0x00323232, 0x80C8C8C8, 0xFFFFFFFF}},
      {"rgb 16 bits", PNG_COLOR_TYPE_RGB, 16,
       {0x12, 0x00, 0x34, 0x00, 0x56, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       {0xFF123456, 0xFFFF0080, 0xFF000000, 0xFFFFFFFF}},
  };
  for (const PngCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto png = encode_png(2, 2, c.colour_type, c.bit_depth, c.rows);
    // Tells a failure of the encoder apart from one of the decoder.
    ASSERT_FALSE(png.bytes.empty());
    const auto image = decode_picture(png.picture());
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    EXPECT_EQ(image->pixels, c.expected);
  }
}

TEST(DecodePicture, JpegPixelsCloseToTheSource) {
  // JPEG is lossy: each half of the picture keeps its colour within a few
  // levels.
  struct Case {
    const char* name;
    int components;
    std::array<int, 3> left, right;
  };
  const Case cases[] = {
      {"rgb", 3, {230, 20, 20}, {20, 40, 220}},
      {"grey", 1, {30, 30, 30}, {210, 210, 210}},
  };
  // The halves meet at x = 16, on a border of JPEG's 8 and 16 pixel blocks, so no block mixes the
  // two colours.
  constexpr int width = 32, height = 16;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> rows;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < c.components; ++k)
          rows.push_back(static_cast<unsigned char>(x < width / 2 ? c.left[k] : c.right[k]));
    const auto jpeg = encode_jpeg(width, height, c.components, rows);
    const auto image = decode_picture(jpeg.picture());
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width, width);
    ASSERT_EQ(image->height, height);
    // Looks at x = 4 and x = 28 in row 8, well away from the border between the halves; the first
    // is pixel 8 * 32 + 4 = 260.
    for (auto [x, expected] : {std::pair{4, c.left}, std::pair{width - 4, c.right}}) {
      const std::uint32_t px = image->pixels[std::size_t(height / 2) * width + x];
      EXPECT_EQ(px >> 24, 0xFFu);
      EXPECT_NEAR(int((px >> 16) & 0xFF), expected[0], 6) << "x " << x;
      // A grey source has component 0 only, and green and blue must repeat it.
      EXPECT_NEAR(int((px >> 8) & 0xFF), expected[c.components == 3 ? 1 : 0], 6) << "x " << x;
      EXPECT_NEAR(int(px & 0xFF), expected[c.components == 3 ? 2 : 0], 6) << "x " << x;
    }
  }
}

TEST(DecodePicture, DamagedOrUnknownDataGivesNoPicture) {
  const auto png = encode_png(4, 4, PNG_COLOR_TYPE_RGB, 8, std::vector<unsigned char>(48, 7));
  std::vector<unsigned char> rgb(8 * 8 * 3, 90);
  const auto jpeg = encode_jpeg(8, 8, 3, rgb);

  // Takes the bytes by value, so the good picture stays intact for the other rows.
  auto with = [](std::vector<unsigned char> bytes, std::size_t at, unsigned char value) {
    bytes.at(at) = value;
    return bytes;
  };
  auto first = [](const std::vector<unsigned char>& bytes, std::size_t n) {
    return std::vector<unsigned char>(bytes.begin(), bytes.begin() + n);
  };
  // Within libpng's own limits, but far beyond any template picture; the
  // header's CRC is made right so that only the size is wrong.
  auto huge = [](std::vector<unsigned char> bytes) {
    // Width and height follow the 8 byte signature and the chunk's length and type, at 16 and 20,
    // high byte first: 0x000F4240 is 1,000,000.
    for (std::size_t at : {16u, 20u}) {
      const unsigned char million[] = {0x00, 0x0F, 0x42, 0x40};
      std::copy(million, million + 4, bytes.begin() + at);
    }
    // The CRC covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
    // right behind them at 29, high byte first.
    const uLong crc = crc32(0, bytes.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
      bytes[29 + i] = static_cast<unsigned char>(crc >> (24 - 8 * i));
    return bytes;
  };
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  // The cut of 20 bytes takes more than the 12 byte end chunk and so reaches into the image data.
  // The garbled JPEG keeps its first three bytes, so it is still recognised as JPEG and has to
  // fail in the header.
  const Case cases[] = {
      {"empty", {}},
      {"unknown signature", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}},
      {"png signature only", first(png.bytes, 8)},
      {"png cut in its image data", first(png.bytes, png.bytes.size() - 20)},
      {"png header crc broken", with(png.bytes, 29, png.bytes[29] ^ 0xFF)},
      {"png claiming a million by a million pixels", huge(png.bytes)},
      {"jpeg marker only", {0xFF, 0xD8, 0xFF}},
      {"jpeg cut short", first(jpeg.bytes, jpeg.bytes.size() / 2)},
      {"jpeg header garbled", with(with(jpeg.bytes, 3, 0x00), 4, 0x00)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(decode_picture({c.bytes.data(), c.bytes.size()}).has_value());
  }
  // The length alone must not lead to a read through the null pointer.
  EXPECT_FALSE(decode_picture({nullptr, 100}).has_value());
}

} // namespace
