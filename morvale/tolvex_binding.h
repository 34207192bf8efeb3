#pragma once
// The entry points of libtolvex.so as the program calls them. Each is bound
// on its first call; a library or entry point that cannot be found ends the
// program with the fatal box. Any thread may call them.
#include <string>
#include <string_view>

// Seconds to clock time text.
std::string mirelo(double seconds);
// Seconds to stamp time text.
std::string tmie_mirelo(double seconds);
// Clock time text to seconds.
double texe_S(std::string_view clock_text);
// Duration text of a media file, probed with the converter in folder.
std::string time_seu(std::string_view path, std::string_view folder);

// Releases the library reference of every bound entry point; the runtime's
// end calls it after the exit routines.
void release_library_bindings();
