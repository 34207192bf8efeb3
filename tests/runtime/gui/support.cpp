/*
 * Makes PNG and JPEG pictures in memory with libpng and libjpeg and drives widgets through Qt's
 * event loop. The encoders take tightly packed rows and return the finished file as bytes that the
 * caller owns. Waiting comes in two forms: wait_for holds its caller while events run, whereas
 * when_modal returns at once and acts later from a timer, so it is called before whatever opens
 * the modal widget and blocks.
 */
#include "support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <png.h>

#include <cstdio>
#include <jpeglib.h>

namespace gui_test {

Encoded encode_png(int width, int height, int colour_type, int bit_depth,
                   const std::vector<unsigned char>& rows) {
  Encoded out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, and the caller then gets an Encoded with no
  // bytes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out.bytes,
      [](png_structp p, png_bytep data, png_size_t n) {
        // The output arrives in pieces, each appended to the vector handed over as the io pointer.
        auto* bytes = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(p));
        bytes->insert(bytes->end(), data, data + n);
      },
      nullptr);
  png_set_IHDR(png, info, width, height, bit_depth, colour_type, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // For 20 pixels of 8-bit RGB this is 60 bytes, so row 3 starts at byte 180.
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, rows.data() + row_bytes * y);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Encoded encode_jpeg(int width, int height, int components, const std::vector<unsigned char>& rows) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr error;
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = components;
  cinfo.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 95, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row =
        const_cast<JSAMPROW>(rows.data() + std::size_t(cinfo.next_scanline) * width * components);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // jpeg_mem_dest allocates with malloc and jpeg_destroy_compress leaves that buffer alone, so it
  // is copied and then freed here.
  Encoded out{{buffer, buffer + size}};
  std::free(buffer);
  return out;
}

Encoded solid_png(int width, int height, QColor colour) {
  std::vector<unsigned char> rows;
  for (int i = 0; i < width * height; ++i)
    rows.insert(rows.end(), {static_cast<unsigned char>(colour.red()),
                             static_cast<unsigned char>(colour.green()),
                             static_cast<unsigned char>(colour.blue())});
  return encode_png(width, height, PNG_COLOR_TYPE_RGB, 8, rows);
}


bool wait_for(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }

void when_modal(std::function<bool(QWidget*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible())
      return;
    if (act(modal)) {
      timer->stop();
      // Deleted later, not here, because the running lambda belongs to this timer's connection.
      timer->deleteLater();
    }
  });
  timer->start();
}

QColor painted(QWidget* widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

} // namespace gui_test
