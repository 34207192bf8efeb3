#pragma once
// Facts about the running program and the file system, in the system's texts.
#include <string>
#include <string_view>

namespace rt {

// Folder of the running executable without a trailing "/" (empty for "/").
std::string program_folder();
// Makes the program folder the current directory.
void enter_program_folder();
// Whether a file or folder exists at the path.
bool path_exists(std::string_view path);

} // namespace rt
