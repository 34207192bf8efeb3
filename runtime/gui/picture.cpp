#include "runtime/gui/picture.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace rt::gui {
namespace {

// Template pictures are small; a header claiming more than this is damage,
// and must not make us allocate gigabytes.
constexpr std::uint64_t max_pixels = std::uint64_t{1} << 26;

std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (std::uint32_t{a} << 24) | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) |
         std::uint32_t{b};
}

bool is_png(const Picture& p) { return p.size >= 8 && png_sig_cmp(p.data, 0, 8) == 0; }

bool is_jpeg(const Picture& p) {
  return p.size >= 3 && p.data[0] == 0xFF && p.data[1] == 0xD8 && p.data[2] == 0xFF;
}

std::optional<Image> decode_png(const Picture& p) {
  // The simplified API keeps libpng's longjmp inside libpng and reports
  // damage as a zero result.
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, p.data, p.size))
    return std::nullopt;
  if (png.width == 0 || png.height == 0 || std::uint64_t{png.width} * png.height > max_pixels) {
    png_image_free(&png);
    return std::nullopt;
  }
  // 16-bit samples without gamma information are taken as sRGB, as every
  // other picture is, rather than as libpng's default of linear light.
  png.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  png.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  image.pixels.resize(std::size_t{png.width} * png.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const unsigned char* px = &rgba[i * 4];
    image.pixels[i] = argb(px[3], px[0], px[1], px[2]);
  }
  return image;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void jpeg_fail(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void jpeg_quiet(j_common_ptr) {}

// Kept apart from any object with a destructor: longjmp must not step over
// one. The result goes to an object of the caller's frame.
bool decode_jpeg_into(const Picture& p, Image& image) {
  jpeg_decompress_struct cinfo;
  JpegError error;
  cinfo.err = jpeg_std_error(&error.mgr);
  error.mgr.error_exit = jpeg_fail;
  error.mgr.output_message = jpeg_quiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, p.data, static_cast<unsigned long>(p.size));
  jpeg_read_header(&cinfo, TRUE);
  cinfo.out_color_space = JCS_RGB;
  jpeg_start_decompress(&cinfo);
  if (cinfo.output_width == 0 || cinfo.output_height == 0 || cinfo.output_components != 3 ||
      std::uint64_t{cinfo.output_width} * cinfo.output_height > max_pixels) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  image.width = static_cast<int>(cinfo.output_width);
  image.height = static_cast<int>(cinfo.output_height);
  image.pixels.resize(std::size_t{cinfo.output_width} * cinfo.output_height);
  // The row buffer comes from libjpeg's own pool, freed with the decoder.
  JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * 3, 1);
  while (cinfo.output_scanline < cinfo.output_height) {
    const std::size_t y = cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, row, 1);
    std::uint32_t* out = &image.pixels[y * cinfo.output_width];
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x)
      out[x] = argb(0xFF, row[0][x * 3], row[0][x * 3 + 1], row[0][x * 3 + 2]);
  }
  jpeg_finish_decompress(&cinfo);
  // libjpeg only warns about a truncated or corrupt stream and fills in grey;
  // such a picture counts as damaged.
  const bool clean = error.mgr.num_warnings == 0;
  jpeg_destroy_decompress(&cinfo);
  return clean;
}

} // namespace

std::optional<Image> decode_picture(const Picture& picture) {
  if (picture.data == nullptr || picture.size == 0)
    return std::nullopt;
  if (is_png(picture))
    return decode_png(picture);
  if (is_jpeg(picture)) {
    Image image;
    if (decode_jpeg_into(picture, image))
      return image;
  }
  return std::nullopt;
}

} // namespace rt::gui
