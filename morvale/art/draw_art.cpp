// Draws the program's pictures and writes them as PNG and JPEG files into the
// folder named on the command line. Runs at build time on the offscreen
// platform; the files are embedded into the program afterwards.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QStringList>

#include <png.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// jpeglib.h expects FILE and size_t to be declared first.
#include <jpeglib.h>

using namespace Qt::StringLiterals;

namespace {

// ---- encoders ----------------------------------------------------------------

// Kept apart so that no local of the caller lives across the setjmp.
bool encode_png(png_structp png, png_infop info, FILE* file, const QImage& rgba, png_bytepp rows) {
  // When a libpng call below fails, libpng jumps back to this line with a nonzero value, so one
  // test turns every such failure into false. Nothing is released here: write_png still owns png,
  // info and the file.
  if (setjmp(png_jmpbuf(png)) != 0)
    return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(rgba.width()), static_cast<png_uint_32>(rgba.height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

bool write_png(const QImage& picture, const std::string& path) {
  // This format stores bytes as red, green, blue, alpha on every machine, which matches the 8-bit
  // RGBA header. The pictures come from blank with premultiplied colours, so the conversion also
  // turns them back into the plain colours PNG stores.
  const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
  std::vector<png_bytep> rows(static_cast<std::size_t>(rgba.height()));
  // The pointers lead into rgba's own pixels, so rgba has to stay alive and unchanged until
  // encoding ends. The cast only satisfies libpng's parameter type; writing does not change the
  // rows.
  for (int y = 0; y < rgba.height(); ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(rgba.constScanLine(y));
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // A null png leaves info null too, so testing info alone covers both failed creations and keeps
  // encode_png from getting a null.
  const bool written = info != nullptr && encode_png(png, info, file, rgba, rows.data());
  png_destroy_write_struct(&png, &info);
  // fclose comes first in the condition so that the file is closed even after a failed encoding.
  // Its result counts as well, because buffered bytes may fail to reach the disk only here.
  return std::fclose(file) == 0 && written;
}

bool write_jpeg(const QImage& picture, const std::string& path) {
  // Three bytes per pixel without alpha, matching input_components and JCS_RGB below. Transparency
  // is lost, so pictures meant for JPEG are drawn on an opaque fill.
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr)
    return false;
  // libjpeg's own error handler reports and ends the tool, which is what a
  // build step should do.
  jpeg_compress_struct jpeg{};
  jpeg_error_mgr errors{};
  // Set before jpeg_create_compress, since creation itself already reports its errors through this
  // handler.
  jpeg.err = jpeg_std_error(&errors);
  jpeg_create_compress(&jpeg);
  jpeg_stdio_dest(&jpeg, file);
  jpeg.image_width = static_cast<JDIMENSION>(rgb.width());
  jpeg.image_height = static_cast<JDIMENSION>(rgb.height());
  jpeg.input_components = 3;
  jpeg.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. The quality follows, because this
  // call would put its own quality back.
  jpeg_set_defaults(&jpeg);
  jpeg_set_quality(&jpeg, 95, TRUE);
  jpeg_start_compress(&jpeg, TRUE);
  // jpeg_write_scanlines moves next_scanline on, so the loop needs no counter of its own. Every
  // row must be handed over before jpeg_finish_compress.
  while (jpeg.next_scanline < jpeg.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(jpeg.next_scanline)));
    jpeg_write_scanlines(&jpeg, &row, 1);
  }
  // Writes out what libjpeg still buffers, so it must come before fclose.
  jpeg_finish_compress(&jpeg);
  jpeg_destroy_compress(&jpeg);
  return std::fclose(file) == 0;
}

// ---- drawing -----------------------------------------------------------------

enum class State { normal, hover, pressed };

QFont face(int pixel_size, bool bold = false) {
  QFont font;
  // Tried in this order. The captions are Chinese, so a family without those characters would not
  // do.
  font.setFamilies({u"WenQuanYi Micro Hei"_s, u"Noto Sans CJK SC"_s, u"Droid Sans Fallback"_s});
  // A size in pixels, not points, keeps the text fitting its fixed boxes whatever resolution the
  // platform reports.
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// The face every image button shares; hovering lightens it, pressing darkens
// it and moves what is on it one pixel down and right.
void button_face(QPainter& p, const QRectF& area, State state) {
  QColor top(0xF4, 0xF8, 0xF0), bottom(0xC4, 0xD6, 0xC0), edge(0x3C, 0x5C, 0x3C);
  if (state == State::hover) {
    top = QColor(0xFF, 0xFF, 0xF4);
    bottom = QColor(0xDC, 0xEC, 0xC8);
    edge = QColor(0x6A, 0x8A, 0x20);
  } else if (state == State::pressed) {
    top = QColor(0xA8, 0xBE, 0xA4);
    // Pressed turns the gradient round, dark above and light below, so that the face looks sunken.
    // The edge keeps its normal colour.
    bottom = QColor(0xD8, 0xE4, 0xD4);
  }
  QLinearGradient fill(area.topLeft(), area.bottomLeft());
  fill.setColorAt(0, top);
  fill.setColorAt(1, bottom);
  p.setPen(QPen(edge, 1));
  p.setBrush(fill);
  // The half-pixel inset centres the one-pixel outline on whole pixels. On a 64 wide button it
  // runs from 0.5 to 63.5 and so fills columns 0 and 63 instead of blurring over two.
  p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
  // The shift stays in the painter after the return. Callers therefore draw the face first, and
  // the icon and caption that follow move with it.
  if (state == State::pressed)
    p.translate(1, 1);
}

void caption(QPainter& p, const QRectF& area, const QString& text, int pixel_size, bool bold = false) {
  p.setFont(face(pixel_size, bold));
  p.setPen(QColor(0x1C, 0x30, 0x1C));
  p.drawText(area, Qt::AlignCenter, text);
}

void folder_icon(QPainter& p, const QRectF& box) {
  // All points are fractions of the box, so the icon scales with it. In folder_button the box is
  // 14 high from y = 5, so the tab's top edge lies at 5 + 2.8 = 7.8.
  const qreal x = box.left(), y = box.top(), w = box.width(), h = box.height();
  QPainterPath back;
  back.moveTo(x, y + h * 0.2);
  back.lineTo(x + w * 0.38, y + h * 0.2);
  back.lineTo(x + w * 0.48, y + h * 0.36);
  back.lineTo(x + w, y + h * 0.36);
  back.lineTo(x + w, y + h);
  back.lineTo(x, y + h);
  back.closeSubpath();
  p.setPen(QPen(QColor(0x9A, 0x6A, 0x10), 1));
  p.setBrush(QColor(0xE8, 0xB0, 0x30));
  p.drawPath(back);
  QPainterPath front;
  front.moveTo(x + w * 0.1, y + h * 0.5);
  front.lineTo(x + w, y + h * 0.5);
  front.lineTo(x + w * 0.9, y + h);
  front.lineTo(x, y + h);
  front.closeSubpath();
  p.setBrush(QColor(0xFF, 0xD8, 0x60));
  p.drawPath(front);
}

void question_icon(QPainter& p, const QRectF& box) {
  // The light centre sits a fifth of the box up and left, with the full width as radius. The
  // farthest rim point is about 0.78 of the way along, so the darkest blue is never quite reached.
  QRadialGradient ball(box.center() - QPointF(box.width() * 0.2, box.height() * 0.2), box.width());
  ball.setColorAt(0, QColor(0x70, 0xB0, 0xFF));
  ball.setColorAt(1, QColor(0x10, 0x50, 0xC0));
  p.setPen(QPen(QColor(0x08, 0x30, 0x80), 1));
  p.setBrush(ball);
  p.drawEllipse(box);
  // Truncated to whole pixels: a box 12 high gives 9.6 and so a 9 pixel character.
  p.setFont(face(static_cast<int>(box.height() * 0.8), true));
  p.setPen(Qt::white);
  p.drawText(box, Qt::AlignCenter, u"?"_s);
}

// Two blades crossing at the pivot, handles as rings to the left.
void scissors(QPainter& p, const QPointF& pivot, qreal size, const QColor& metal, const QColor& grip) {
  // Saved so that the caller gets its own coordinates back; cut_button draws its caption right
  // after this. A pressed button's shift was made earlier and survives the restore.
  p.save();
  p.translate(pivot);
  // The two passes mirror each other through side. A positive angle turns clockwise on the screen,
  // so for side 1 the blade points down right and its ring lies up left, which makes the halves
  // cross at the pivot.
  for (int side : {-1, 1}) {
    p.save();
    p.rotate(side * 18.0);
    QPainterPath blade;
    blade.moveTo(-size * 0.12, -side * size * 0.06);
    blade.quadTo(size * 0.45, -side * size * 0.1, size * 0.85, side * size * 0.02);
    blade.quadTo(size * 0.4, side * size * 0.06, -size * 0.12, side * size * 0.04);
    blade.closeSubpath();
    p.setPen(QPen(metal.darker(160), 1));
    p.setBrush(metal);
    p.drawPath(blade);
    p.setPen(QPen(grip, size * 0.09));
    // Without this the ring would be filled with the blade's metal colour.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(-size * 0.12, 0), QPointF(-size * 0.3, side * size * 0.02));
    p.drawEllipse(QPointF(-size * 0.45, side * size * 0.02), size * 0.16, size * 0.12);
    p.restore();
  }
  p.setPen(Qt::NoPen);
  p.setBrush(metal.darker(200));
  p.drawEllipse(QPointF(0, 0), size * 0.04, size * 0.04);
  p.restore();
}

// A strip of film with sprocket holes along both long edges.
void film_strip(QPainter& p, const QRectF& strip, qreal hole) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x18, 0x18, 0x18));
  p.drawRect(strip);
  p.setBrush(QColor(0xD8, 0xD8, 0xC8));
  // Holes repeat at twice their width, and one that would reach the right edge is left out. For a
  // strip 300 wide with hole 9 they start at 5.4 and step by 18, so the last of the 16 begins at
  // 275.4.
  for (qreal x = strip.left() + hole * 0.6; x + hole < strip.right(); x += hole * 2) {
    p.drawRoundedRect(QRectF(x, strip.top() + hole * 0.4, hole, hole * 0.8), 1, 1);
    p.drawRoundedRect(QRectF(x, strip.bottom() - hole * 1.2, hole, hole * 0.8), 1, 1);
  }
}

// The program's emblem: scissors over a film strip on a green tile.
void emblem(QPainter& p, const QRectF& tile) {
  // Everything is measured from the width, so the tile is expected to be square.
  const qreal s = tile.width();
  QLinearGradient green(tile.topLeft(), tile.bottomRight());
  green.setColorAt(0, QColor(0x9C, 0xC8, 0x9C));
  green.setColorAt(1, QColor(0x40, 0x78, 0x48));
  // The border grows with the tile but never falls below one pixel: a tile of 32 would give 0.5
  // and gets 1, one of 152 gets 2.375.
  p.setPen(QPen(QColor(0x24, 0x48, 0x2C), qMax<qreal>(1, s / 64)));
  p.setBrush(green);
  p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), s * 0.16, s * 0.16);
  film_strip(p, QRectF(tile.left() + s * 0.08, tile.top() + s * 0.56, s * 0.84, s * 0.3), s * 0.06);
  scissors(p, QPointF(tile.left() + s * 0.46, tile.top() + s * 0.34), s * 0.58, QColor(0xE8, 0xEC, 0xF0),
           QColor(0xD0, 0x30, 0x20));
}

QImage blank(int width, int height, const QColor& fill = Qt::transparent) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels, so the fill is needed even for a transparent background.
  image.fill(fill);
  return image;
}

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// Each picture gets a fresh painter, so pens, fonts and shifts left behind by one drawing cannot
// reach the next. Coordinates are pixels from the top left corner.
QImage draw(int width, int height, const Drawing& drawing, const QColor& fill = Qt::transparent) {
  QImage image = blank(width, height, fill);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  drawing(p, QRectF(0, 0, width, height));
  return image;
}

QImage folder_button(State state) {
  return draw(64, 24, [state](QPainter& p, const QRectF& area) {
    button_face(p, area, state);
    folder_icon(p, QRectF(4, 5, 17, 14));
    caption(p, QRectF(22, 0, 40, 24), u"文件夹"_s, 12);
  });
}

QImage location_button(State state) {
  return draw(64, 24, [state](QPainter& p, const QRectF& area) {
    button_face(p, area, state);
    caption(p, area, u"文件位置"_s, 12);
  });
}

QImage about_button(State state) {
  return draw(40, 24, [state](QPainter& p, const QRectF& area) {
    button_face(p, area, state);
    question_icon(p, QRectF(2.5, 5.5, 12, 12));
    caption(p, QRectF(15, 0, 24, 24), u"关于"_s, 11);
  });
}

QImage cut_button(State state) {
  return draw(280, 48, [state](QPainter& p, const QRectF& area) {
    button_face(p, area, state);
    // The blade tips reach about x = 87, past the left edge of the caption's box at 84. The
    // centred text is about 104 wide in a box of 180, so it starts near 122 and stays clear.
    scissors(p, QPointF(50, 24), 46, QColor(0xD8, 0xDC, 0xE4), QColor(0xC0, 0x28, 0x18));
    caption(p, QRectF(84, 0, 180, 48), u"分割处理"_s, 26, true);
  });
}

// What 图片框1 shows until a player draws into it.
QImage preview_placeholder() {
  return draw(300, 200, [](QPainter& p, const QRectF& area) {
    QLinearGradient dark(area.topLeft(), area.bottomLeft());
    dark.setColorAt(0, QColor(0x30, 0x34, 0x30));
    dark.setColorAt(1, QColor(0x10, 0x12, 0x10));
    p.fillRect(area, dark);
    film_strip(p, QRectF(0, 0, 300, 22), 9);
    film_strip(p, QRectF(0, 178, 300, 22), 9);
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 0x90), 3));
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0x28));
    p.drawEllipse(QPointF(150, 100), 34, 34);
    QPainterPath play;
    // The triangle's box lies 3 pixels right of the disc's centre at 150, which puts its centre of
    // mass near 148, so it looks centred.
    play.moveTo(139, 82);
    play.lineTo(167, 100);
    play.lineTo(139, 118);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xC0));
    p.drawPath(play);
  });
}

// An opaque background for the two faces saved as JPEG, which cannot hold transparency.
const QColor kSuperButtonFace(0xEC, 0xEC, 0xE8);

QImage play_face() {
  return draw(16, 16, [](QPainter& p, const QRectF&) {
    QPainterPath play;
    play.moveTo(4, 2.5);
    play.lineTo(13.5, 8);
    play.lineTo(4, 13.5);
    play.closeSubpath();
    p.setPen(QPen(QColor(0x10, 0x60, 0x18), 1));
    p.setBrush(QColor(0x30, 0xA8, 0x38));
    p.drawPath(play);
  }, kSuperButtonFace);
}

QImage pause_face() {
  return draw(16, 16, [](QPainter& p, const QRectF&) {
    p.setPen(QPen(QColor(0x10, 0x30, 0x70), 1));
    p.setBrush(QColor(0x30, 0x68, 0xC8));
    // The bars span 3.5 to 7 and 9 to 12.5, leaving the same 3.5 margin on both sides of the 16
    // pixel picture.
    p.drawRect(QRectF(3.5, 2.5, 3.5, 11));
    p.drawRect(QRectF(9, 2.5, 3.5, 11));
  }, kSuperButtonFace);
}

QImage about_picture() {
  return draw(160, 160, [](QPainter& p, const QRectF& area) { emblem(p, area.adjusted(4, 4, -4, -4)); });
}

QImage window_icon() {
  return draw(32, 32, [](QPainter& p, const QRectF& area) { emblem(p, area); });
}

// Holds a function rather than a picture, so each image is drawn only when its turn to be written
// comes.
struct Output {
  const char* file;
  std::function<QImage()> make;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: draw_art OUTPUT_FOLDER\n");
    return 2;
  }
  // Qt needs the application object before any text can be drawn, so it is created before the
  // first picture is made.
  QGuiApplication app(argc, argv);
  const std::string folder = argv[1];

  const std::vector<Output> outputs = {
      {"folder_normal.png", [] { return folder_button(State::normal); }},
      {"folder_hover.png", [] { return folder_button(State::hover); }},
      {"folder_pressed.png", [] { return folder_button(State::pressed); }},
      {"location_normal.png", [] { return location_button(State::normal); }},
      {"location_hover.png", [] { return location_button(State::hover); }},
      {"location_pressed.png", [] { return location_button(State::pressed); }},
      {"about_normal.png", [] { return about_button(State::normal); }},
      {"about_hover.png", [] { return about_button(State::hover); }},
      {"about_pressed.png", [] { return about_button(State::pressed); }},
      {"cut_normal.png", [] { return cut_button(State::normal); }},
      {"cut_hover.png", [] { return cut_button(State::hover); }},
      {"cut_pressed.png", [] { return cut_button(State::pressed); }},
      {"preview.png", preview_placeholder},
      {"play.jpg", play_face},
      {"pause.jpg", pause_face},
      {"about_picture.png", about_picture},
      {"icon.png", window_icon},
  };
  // The first file that cannot be written ends the tool with 1, which lets the build stop; files
  // written before it stay in the folder.
  for (const Output& output : outputs) {
    const std::string path = folder + "/" + output.file;
    const QImage image = output.make();
    // The file name's ending alone picks the encoder, so anything but ".jpg" is written as PNG.
    const bool jpeg = path.ends_with(".jpg");
    if (!(jpeg ? write_jpeg(image, path) : write_png(image, path))) {
      std::fprintf(stderr, "draw_art: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
