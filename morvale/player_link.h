#pragma once
// The preview: the external player drawing into 图片框1, driven through two
// pipes that every player of the run shares, and what it reports back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How the player is started for one file. command_line is the text the
// system writes for it; the player itself gets program and args.
struct PlayerCommand {
  std::string program;
  std::vector<std::string> args;
  std::string command_line;
};
PlayerCommand player_command(std::string_view path, std::uintptr_t window);

// PLAY: starts the player on the file in 编辑框1, then shows its facts and
// duration and clears the selection.
void play_file();
// Body of the player reader thread; returns only when its pipes cannot be made.
void player_reader();
// What the reader does with one read: buffer holds the bytes read followed by
// at least one zero byte.
void take_player_output(const char* buffer, std::size_t size);
// The seconds a status chunk reports, as the reader reads them.
double status_seconds(std::string_view chunk);

void slider_seek();
void pause_toggle();
