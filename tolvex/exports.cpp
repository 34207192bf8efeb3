// The six entry points. Each copies its text arguments, computes on the
// copies, releases them, and only then replaces its previous result, so the
// previous result stays readable while the new one is made.
#include "tolvex/tolvex.h"

#include "runtime/program.h"
#include "tolvex/library_texts.h"
#include "tolvex/probe.h"
#include "tolvex/time_texts.h"

namespace {

using tolvex::ArgumentCopy;
using tolvex::heap_text;
using tolvex::ResultSlot;

ResultSlot mirelo_slot;
ResultSlot mirelo_shoi_slot;
ResultSlot time_bi_slot;
ResultSlot time_seu_slot;
ResultSlot tmie_mirelo_slot;

// The host's current directory becomes its own folder as soon as the library
// is loaded, on whichever thread loads it.
__attribute__((constructor)) void library_start() { rt::enter_program_folder(); }

__attribute__((destructor)) void library_cleanup() {
  mirelo_slot.release();
  mirelo_shoi_slot.release();
  time_bi_slot.release();
  time_seu_slot.release();
  tmie_mirelo_slot.release();
}

} // namespace

const char* mirelo(double seconds) {
  return mirelo_slot.store(heap_text(tolvex::clock_text(seconds)));
}

const char* mirelo_shoi(const char* text) {
  const char* result;
  {
    const ArgumentCopy copy(text);
    const tolvex::BeforeLastDot before = tolvex::text_before_last_dot(copy.view());
    result = before.absent ? nullptr : heap_text(before.text);
  }
  return mirelo_shoi_slot.store(result);
}

double texe_S(const char* text) {
  const ArgumentCopy copy(text);
  return tolvex::clock_seconds(copy.view());
}

namespace {

// Both probes: the same run of the converter, a different cut of its report.
template <typename Cut>
const char* probe_entry(ResultSlot& slot, const char* media_path, const char* converter_folder, Cut cut) {
  const char* result;
  {
    const ArgumentCopy path(media_path);
    const ArgumentCopy folder(converter_folder);
    result = heap_text(cut(tolvex::probe_run(path.view(), folder.view())));
  }
  return slot.store(result);
}

} // namespace

const char* time_bi(const char* media_path, const char* converter_folder) {
  return probe_entry(time_bi_slot, media_path, converter_folder, tolvex::media_summary);
}

const char* time_seu(const char* media_path, const char* converter_folder) {
  return probe_entry(time_seu_slot, media_path, converter_folder, tolvex::duration_text);
}

const char* tmie_mirelo(double seconds) {
  return tmie_mirelo_slot.store(heap_text(tolvex::stamp_text(seconds)));
}
