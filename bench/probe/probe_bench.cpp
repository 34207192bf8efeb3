// time_seu on a real file against running the converter on that file
// directly, wall and processor time side by side in one run.
//   cmake --build build --target bench_probe && build/bench/bench_probe [runs]
// Goal: wall within 5 % of the converter alone, processor time within 10 %.
#include "support/bench.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Cost {
  double wall = 0;
  double cpu = 0;  // this process and its children
};

double cpu_now() {
  auto seconds = [](const rusage& u) {
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  rusage self{}, children{};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &children);
  return seconds(self) + seconds(children);
}

template <typename F>
Cost measure(F&& run) {
  const double cpu0 = cpu_now();
  const double wall = bench::seconds_of(run);
  return {wall, cpu_now() - cpu0};
}

} // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 21;
  const std::string bin = MORVALE_BIN_DIR;
  char dir_template[] = "/tmp/morvale-bench-XXXXXX";
  const std::string dir = ::mkdtemp(dir_template);
  const std::string media = dir + "/clip.mp4";
  if (!bench::make_clip(MORVALE_FFMPEG, media))
    return 1;

  void* lib = ::dlopen((bin + "/libtolvex.so").c_str(), RTLD_NOW);
  auto time_seu = lib ? reinterpret_cast<const char* (*)(const char*, const char*)>(::dlsym(lib, "time_seu")) : nullptr;
  if (time_seu == nullptr) {
    std::fprintf(stderr, "cannot load libtolvex.so: %s\n", ::dlerror());
    return 1;
  }

  std::vector<double> probe_wall, probe_cpu, alone_wall, alone_cpu;
  const std::string converter = bin + "/vornex.exe";
  for (int i = 0; i < runs; ++i) {
    // Interleaved, each going first in turn, so both see the same machine.
    Cost a, p;
    if (i % 2 == 0) {
      a = measure([&] { bench::run_reading(converter, {"-i", media}); });
      p = measure([&] { time_seu(media.c_str(), bin.c_str()); });
    } else {
      p = measure([&] { time_seu(media.c_str(), bin.c_str()); });
      a = measure([&] { bench::run_reading(converter, {"-i", media}); });
    }
    alone_wall.push_back(a.wall);
    alone_cpu.push_back(a.cpu);
    probe_wall.push_back(p.wall);
    probe_cpu.push_back(p.cpu);
  }
  std::printf("runs: %d (medians)\n", runs);
  std::printf("                 wall ms    cpu ms\n");
  std::printf("converter alone  %8.2f  %8.2f\n", bench::median(alone_wall) * 1e3, bench::median(alone_cpu) * 1e3);
  std::printf("time_seu         %8.2f  %8.2f\n", bench::median(probe_wall) * 1e3, bench::median(probe_cpu) * 1e3);
  const double wall_ratio = bench::median(probe_wall) / bench::median(alone_wall);
  const double cpu_ratio = bench::median(probe_cpu) / bench::median(alone_cpu);
  std::printf("wall ratio %.3f (goal <= 1.05): %s\n", wall_ratio, wall_ratio <= 1.05 ? "met" : "missed");
  std::printf("cpu ratio  %.3f (goal <= 1.10): %s\n", cpu_ratio, cpu_ratio <= 1.10 ? "met" : "missed");
  std::system(("rm -rf " + dir).c_str());
  return 0;
}
