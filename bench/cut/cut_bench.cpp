// The clip job's stream copy of most of a generated file of at least 500 MB,
// against the converter run directly with the same arguments, and against
// copying as many bytes as the clip holds (the floor), all in one run,
// interleaved, medians.
//   cmake --build build --target bench_cut && build/bin/bench_cut [runs] [folder]
// The folder (default /tmp) gets the generated file and the outputs.
// Goals: the clip job within 2 % of the converter alone, and at most 10 ms
// beyond it.
#include "morvale/cut_jobs.h"
#include "morvale/cut_names.h"
#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "morvale/windows.h"
#include "runtime/gui/gui.h"
#include "runtime/process.h"
#include "runtime/program.h"
#include "runtime/text.h"
#include "support/bench.h"

#include <fcntl.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QMetaObject>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::uintmax_t kLeastSource = 500ull * 1000 * 1000;
constexpr double kSourceSeconds = 400;  // MPEG-4 at this quality: about 1.4 MB a second
constexpr double kClipStart = 40, kClipEnd = 360;
constexpr double kGoalRatio = 1.02;
// What one job adds to its converter run: starting it, waiting for its end,
// the done box.
constexpr double kGoalFixedMs = 10;

// The floor: as many bytes read from the source and written to a new file.
void copy_bytes(const fs::path& from, const fs::path& to, std::uintmax_t count) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (in < 0 || out < 0)
    std::exit(1);
  std::vector<char> buffer(1 << 20);
  while (count > 0) {
    const long n = ::read(in, buffer.data(), std::min<std::uintmax_t>(count, buffer.size()));
    if (n <= 0 || ::write(out, buffer.data(), static_cast<std::size_t>(n)) != n)
      std::exit(1);
    count -= static_cast<std::uintmax_t>(n);
  }
  ::close(in);
  ::close(out);
}

// Takes the time when the done box has shown and closes it, as the user
// would. Asked at its show event, it looks once the show has returned to the
// event loop: the box is up by then and takes a click.
class DoneBoxWatch : public QObject {
public:
  explicit DoneBoxWatch(Clock::time_point start) : start_(start) {}
  double shown() const { return shown_; }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* box = qobject_cast<QMessageBox*>(watched);
    if (event->type() == QEvent::Show && box != nullptr)
      QMetaObject::invokeMethod(this, [this, box = QPointer<QMessageBox>(box)] { take(box); }, Qt::QueuedConnection);
    return false;
  }

private:
  void take(QMessageBox* box) {
    if (box == nullptr || !box->isVisible())
      return;
    if (shown_ < 0)
      shown_ = std::chrono::duration<double>(Clock::now() - start_).count();
    // Anything but the done text means the clip was not cut.
    if (box->text() != QString::fromStdString(rt::to_utf8("完成！                "))) {
      std::fprintf(stderr, "the clip job did not cut the clip: %s\n", box->text().toStdString().c_str());
      std::exit(1);
    }
    box->button(QMessageBox::Ok)->click();
  }

  Clock::time_point start_;
  double shown_ = -1;
};

// The clip job on its own thread, as the cut button starts it; the time until
// its done box shows. Meanwhile the user-interface thread sleeps in its event
// loop as the program's does: one that spun instead would take a processor
// from the converter and hold the new thread back until the next tick.
double clip_job_seconds() {
  QEventLoop loop;
  const auto t0 = Clock::now();
  DoneBoxWatch watch(t0);
  qApp->installEventFilter(&watch);
  std::thread job([&] {
    clip_job(clip_inputs(rt::gui::get_text(编辑框1, rt::gui::prop::content)));
    QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
  });
  loop.exec();
  job.join();
  qApp->removeEventFilter(&watch);
  if (watch.shown() < 0) {
    std::fprintf(stderr, "the clip job ended without its done box\n");
    std::exit(1);
  }
  return watch.shown();
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  // The converter's time moves by tens of milliseconds from one round to the
  // next; fewer rounds leave the rounds' median of what the job adds no
  // steadier than its goal.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string parent = argc > 2 ? argv[2] : "/tmp";
  rt::gui::init(argc, argv);
  // As the program's start does: every child is reaped the moment it ends.
  rt::reap_children_as_they_end();

  std::string pattern = parent + "/morvale-cut-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(pattern.data());
  const fs::path source = dir / "source.mkv";
  const fs::path out = dir / "out";
  fs::create_directory(out);
  const std::string d = rt::number_text(kSourceSeconds);
  std::printf("making the source...\n");
  std::fflush(stdout);
  if (bench::run_reading(MORVALE_FFMPEG, {"-v", "error", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=" + d,
                                   "-f", "lavfi", "-i", "sine=duration=" + d, "-c:v", "mpeg4", "-q:v", "1", "-g", "25",
                                   "-bf", "0", "-c:a", "pcm_s16le", source.string()}) != 0 ||
      fs::file_size(source) < kLeastSource) {
    std::fprintf(stderr, "could not make a source of at least 500 MB\n");
    return 1;
  }

  if (!rt::gui::load_window(main_window_template()))
    return 1;
  const std::string source_text = rt::from_utf8(source.string());
  rt::gui::set_text(编辑框1, rt::gui::prop::content, source_text);
  rt::gui::set_text(编辑框6, rt::gui::prop::content, media_facts_probe(source_text));
  rt::gui::set_text(编辑框5, rt::gui::prop::content, rt::from_utf8(out.string()) + "/");
  rt::gui::set_text(编辑框_开始时间, rt::gui::prop::content, "00:00:40");
  rt::gui::set_text(编辑框_结束时间, rt::gui::prop::content, "00:06:00");
  g_duration = kSourceSeconds;

  // The same output name and arguments as the job's stream copy.
  const std::string tag = file_name_tag(start_stamp(kClipStart), end_stamp(kClipEnd));
  const std::string output = cut_output_path(rt::from_utf8(out.string()) + "/", "source", tag, std::nullopt, "mkv");
  const ConverterCommand command = cut_command_line(rt::program_folder(), g_converter_copy_name, kClipStart,
                                                    source_text, kClipEnd - kClipStart, kStreamCopyOptions, output);
  const fs::path output_file(rt::to_utf8(output));
  std::vector<std::string> args;
  for (const std::string& a : command.args)
    args.push_back(rt::to_utf8(a));

  // One stream copy first: its size is the floor's byte count, and the
  // source is read into the cache for everyone alike.
  if (bench::run_reading(rt::to_utf8(command.program), args) != 0) {
    std::fprintf(stderr, "the converter could not cut the source\n");
    return 1;
  }
  const std::uintmax_t clip_bytes = fs::file_size(output_file);
  const fs::path floor_file = out / "floor.bin";

  std::vector<double> job, alone, floor;
  const std::vector<std::function<void()>> measures = {
      [&] { alone.push_back(bench::seconds_of([&] { bench::run_reading(rt::to_utf8(command.program), args); })); },
      [&] { job.push_back(clip_job_seconds()); },
      [&] { floor.push_back(bench::seconds_of([&] { copy_bytes(source, floor_file, clip_bytes); })); },
  };
  for (int i = 0; i < runs; ++i) {
    // Each goes first in turn; written pages go to disk between them.
    for (std::size_t m = 0; m < measures.size(); ++m) {
      fs::remove(output_file);
      fs::remove(floor_file);
      ::sync();
      measures[(i + m) % measures.size()]();
    }
  }

  std::printf("source %.0f MB, clip %.0f..%.0f s: %.0f MB; runs: %d (medians)\n", fs::file_size(source) / 1e6,
              kClipStart, kClipEnd, clip_bytes / 1e6, runs);
  std::printf("                          wall ms\n");
  std::printf("byte copy (floor)        %8.1f\n", bench::median(floor) * 1e3);
  std::printf("converter alone          %8.1f\n", bench::median(alone) * 1e3);
  std::printf("clip job, stream copy    %8.1f\n", bench::median(job) * 1e3);
  const double ratio = bench::median(job) / bench::median(alone);
  // Each round's own pair: the converter's time varies more from round to
  // round than what the job adds to it.
  std::vector<double> added;
  for (std::size_t i = 0; i < job.size(); ++i)
    added.push_back(job[i] - alone[i]);
  const double fixed_ms = bench::median(added) * 1e3;
  std::printf("clip job / converter alone %.3f (goal <= %.2f): %s\n", ratio, kGoalRatio,
              ratio <= kGoalRatio ? "met" : "missed");
  std::printf("clip job - converter alone %.1f ms, median of the rounds (goal <= %.0f ms): %s\n", fixed_ms,
              kGoalFixedMs, fixed_ms <= kGoalFixedMs ? "met" : "missed");
  std::printf("converter alone / floor    %.3f\n", bench::median(alone) / bench::median(floor));
  std::printf("clip job / floor           %.3f\n", bench::median(job) / bench::median(floor));

  rt::gui::destroy_window(kMainWindow);
  fs::remove_all(dir);
  std::fflush(nullptr);
  ::_exit(0);
}
