// PLAY's cost on a generated file, in one run:
// - the two probes of PLAY (media facts, then duration) against one run of
//   the converter on the file read to its end, interleaved, each first in
//   turn; goal: at most 2.1 times the converter alone;
// - the longest stall of the user-interface thread's event loop while the
//   facts probe runs, seen by a timer ticking every millisecond; goal: at
//   most 50 ms.
//   cmake --build build --target bench_play && build/bin/bench_play [runs]
// The runs default to 21; medians are shown, and the largest stall of all.
#include "morvale/globals.h"
#include "morvale/media_probe.h"
#include "runtime/gui/gui.h"
#include "support/bench.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kGoalRatio = 2.1;
constexpr double kGoalStallMs = 50.0;

// The largest gap between ticks of a 1 ms timer while the facts probe runs,
// counting from the probe's start to the first tick and from the last tick
// to its end.
double longest_stall_ms(const std::string& media) {
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  timer.start(1);
  clock.start();
  media_facts_probe(media);
  longest = std::max(longest, clock.nsecsElapsed() - last);
  timer.stop();
  return longest / 1e6;
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
  rt::gui::init(argc, argv);
  g_converter_copy_name = "vornex.exe";

  char dir_template[] = "/tmp/morvale-bench-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(dir_template);
  const std::string media = (dir / "clip.mp4").string();
  if (!bench::make_clip(MORVALE_FFMPEG, media))
    return 1;

  std::vector<double> alone, play, stalls;
  const auto converter_alone = [&] { bench::run_reading(MORVALE_FFMPEG, {"-i", media}); };
  const auto play_probes = [&] {
    media_facts_probe(media);
    duration_probe(media);
  };
  for (int i = 0; i < runs; ++i) {
    if (i % 2 == 0) {
      alone.push_back(bench::seconds_of(converter_alone));
      play.push_back(bench::seconds_of(play_probes));
    } else {
      play.push_back(bench::seconds_of(play_probes));
      alone.push_back(bench::seconds_of(converter_alone));
    }
    stalls.push_back(longest_stall_ms(media));
  }

  const double ratio = bench::median(play) / bench::median(alone);
  const double stall = *std::max_element(stalls.begin(), stalls.end());
  std::printf("runs: %d\n", runs);
  std::printf("converter alone   %8.2f ms (median)\n", bench::median(alone) * 1e3);
  std::printf("PLAY's probes     %8.2f ms (median)\n", bench::median(play) * 1e3);
  std::printf("ratio %.3f (goal <= %.1f): %s\n", ratio, kGoalRatio, ratio <= kGoalRatio ? "met" : "missed");
  std::printf("longest event-loop stall %.2f ms, median run %.2f ms (goal <= %.0f ms): %s\n", stall, bench::median(stalls),
              kGoalStallMs, stall <= kGoalStallMs ? "met" : "missed");
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  return 0;
}
