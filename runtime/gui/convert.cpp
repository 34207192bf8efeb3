// Texts and pictures at the boundary to Qt.
#include "runtime/gui/internal.h"
#include "runtime/gui/picture.h"
#include "runtime/text.h"

#include <QImage>

#include <cstring>

namespace rt::gui::detail {

QString qt_text(std::string_view cp936) { return QString::fromStdString(to_utf8(cp936)); }

std::string system_text(const QString& text) { return from_utf8(text.toStdString()); }

// Returns a null pixmap when the picture cannot be decoded or the image cannot be allocated, so
// callers test isNull.
QPixmap pixmap_of(const Picture& picture) {
  const std::optional<Image> image = decode_picture(picture);
  if (!image)
    return {};
  QImage qimage(image->width, image->height, QImage::Format_ARGB32);
  if (qimage.isNull())
    return {};
  // Bytes in one row at four per pixel, so 3 pixels take 12. Widening before multiplying keeps
  // large widths from overflowing int.
  const std::size_t row = std::size_t(image->width) * 4;
  for (int y = 0; y < image->height; ++y)
    std::memcpy(qimage.scanLine(y), &image->pixels[std::size_t(y) * image->width], row);
  return QPixmap::fromImage(qimage);
}

} // namespace rt::gui::detail
