// Output names and converter command lines of the cut pieces, byte for byte,
// with the stamps from the real library.
#include "morvale/cut_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Puts a cut piece together from the naming and command functions and compares the results with
// literal texts. make_piece takes the kind from the facts, splits the source path, stamps the
// times and feeds the tag into the output path, which in turn goes into the command. The first
// test fixes that path and the command as text; the second calls cut_command_line directly to fix
// the argument vector the child gets. No converter runs and no file is opened, so the paths need
// not exist.
enum class Command { copy, video_encode, segment_audio_encode, clip_audio_encode };

// One piece as a job makes it: the kind and the split of the source, the
// stamps and tag, then the output path and the command for it.
struct Piece {
  std::string output;
  ConverterCommand command;
};

// The times go two ways: start and end make the stamps, while the command takes start and length.
// Nothing here checks that length equals end - start; a case has to pass numbers that agree.
Piece make_piece(std::string_view facts, std::string_view folder, std::string_view source, double start,
                 double end, double length, std::optional<int> segment, Command command) {
  const CutKind kind = cut_kind(facts);
  const SourceName name = split_source_path(source);
  const std::string from = start_stamp(start);
  const std::string tag = file_name_tag(from, end_stamp(end));
  const bool copy = command == Command::copy;
  // A stream copy keeps the source's ending, a re-encoding takes the kind's: trip.mkv stays .mkv
  // when copied and becomes .mp4 when encoded as video. The segment number goes in only when there
  // is one.
  const std::string output = cut_output_path(folder, name.base, tag, segment, copy ? name.extension : kind.text);
  // The last branch catches whatever is not named above it, so a new Command value would silently
  // get the clip's audio options until it has a branch of its own.
  const std::string_view options = command == Command::copy               ? kStreamCopyOptions
                                   : command == Command::video_encode     ? kVideoEncodeOptions
                                   : command == Command::segment_audio_encode ? kSegmentAudioEncodeOptions
                                                                          : kClipAudioEncodeOptions;
  // Copies and re-encodings name different programs, so the expected line also shows which of the
  // two was meant.
  return {output, cut_command_line("/opt/tools", copy ? "vornex.exe" : "talvik.exe", start, source, length,
                                   options, output)};
}

// Only the marker on the first line decides the kind. The duration is not read for the cut; it
// merely fits the first cases, where 600 s in 4 segments gives 150 s each and segment 2 runs from
// 150 to 300.
const char* const kVideo = "视频文件\r\nDuration：00:10:00.00\r\n";
const char* const kAudio = "音频文件\r\nDuration：00:10:00.00\r\n";

} // namespace

TEST(CutNamesTest, OutputPathsAndCommandLines) {
  struct Case {
    const char* what;
    const char* facts;
    const char* folder;
    const char* source;
    // Passed as a job would hand them over, rounding included: 150 - 83.45 is not exactly 66.55 in
    // binary, but 13 significant digits print it as 66.55.
    double start, end, length;
    // Empty for a clip, whose name then has no "_" and number after the stamps.
    std::optional<int> segment;
    Command command;
    std::string output;
    // Left empty where only the output path is of interest.
    std::string line;
  };
  // Stamps split the seconds while -ss keeps them whole: 83.45 is 00h01m23.45s in the name and
  // 83.45 in the command. Digits are counted after the split, so 83.45333333333333 leaves
  // 23.45333333333 in the stamp. Tiny numbers print with a three-digit exponent, and a start of
  // 0.00000005 is stamped as zero though -ss still gets 5e-008. Folder and name are simply joined,
  // so a folder without its "/" runs into the name.
  const Case cases[] = {
      {"segment 2 of 4, stream copy", kVideo, "/e/out/", "/d/video/trip.mkv", 150, 300, 150, 2, Command::copy,
       "/e/out/trip（00h02m30s-00h05m00s）_2.mkv",
       "\"/opt/tools/vornex.exe\" -ss 150 -i \"/d/video/trip.mkv\" -t 150 -vcodec copy -acodec copy "
       "\"/e/out/trip（00h02m30s-00h05m00s）_2.mkv\""},
      {"segment 2 of 4, video re-encoding", kVideo, "/e/out/", "/d/video/trip.mkv", 150, 300, 150, 2,
       Command::video_encode, "/e/out/trip（00h02m30s-00h05m00s）_2.mp4",
       "\"/opt/tools/talvik.exe\" -ss 150 -i \"/d/video/trip.mkv\" -t 150 -vcodec libxvid "
       "\"/e/out/trip（00h02m30s-00h05m00s）_2.mp4\""},
      {"segment 1, audio re-encoding", kAudio, "/e/out/", "/d/music/song.flac", 0, 150, 150, 1,
       Command::segment_audio_encode, "/e/out/song（00h00m00s-00h02m30s）_1.mp3",
       "\"/opt/tools/talvik.exe\" -ss 0 -i \"/d/music/song.flac\" -t 150 -b:a 192k -acodec mp3 -ar 44100 "
       "\"/e/out/song（00h00m00s-00h02m30s）_1.mp3\""},
      {"clip, stream copy", kAudio, "/e/out/", "/d/music/song.flac", 83.45, 150, 150 - 83.45, std::nullopt,
       Command::copy, "/e/out/song（00h01m23.45s-00h02m30s）.flac",
       "\"/opt/tools/vornex.exe\" -ss 83.45 -i \"/d/music/song.flac\" -t 66.55 -vcodec copy -acodec copy "
       "\"/e/out/song（00h01m23.45s-00h02m30s）.flac\""},
      {"clip, audio re-encoding", kAudio, "/e/out/", "/d/music/song.flac", 83.45, 150, 150 - 83.45, std::nullopt,
       Command::clip_audio_encode, "/e/out/song（00h01m23.45s-00h02m30s）.mp3",
       "\"/opt/tools/talvik.exe\" -ss 83.45 -i \"/d/music/song.flac\" -t 66.55 -acodec mp3 "
       "\"/e/out/song（00h01m23.45s-00h02m30s）.mp3\""},
      {"a name without a dot is all extension", kVideo, "/e/out/", "/d/v/trip", 0, 150, 150, 1, Command::copy,
       "/e/out/（00h00m00s-00h02m30s）_1.trip",
       "\"/opt/tools/vornex.exe\" -ss 0 -i \"/d/v/trip\" -t 150 -vcodec copy -acodec copy "
       "\"/e/out/（00h00m00s-00h02m30s）_1.trip\""},
      {"several dots split at the last", kVideo, "/e/out/", "/d/v/my.trip.mkv", 0, 150, 150, 1, Command::copy,
       "/e/out/my.trip（00h00m00s-00h02m30s）_1.mkv", ""},
      {"a name beginning with its only dot has no base", kVideo, "/e/out/", "/d/v/.mkv", 0, 150, 150, 1,
       Command::copy, "/e/out/（00h00m00s-00h02m30s）_1.mkv", ""},
      {"a name ending in a dot has no extension", kVideo, "/e/out/", "/d/v/trip.", 0, 150, 150, 1, Command::copy,
       "/e/out/trip（00h00m00s-00h02m30s）_1.", ""},
      {"a path ending in / has neither", kVideo, "/e/out/", "/d/v/", 0, 150, 150, 1, Command::copy,
       "/e/out/（00h00m00s-00h02m30s）_1.", ""},
      {"a path without / is its own file name", kVideo, "/e/out/", "trip.mkv", 0, 150, 150, 1, Command::copy,
       "/e/out/trip（00h00m00s-00h02m30s）_1.mkv", ""},
      {"the dot of a folder is not the name's", kVideo, "/e/out/", "/d/v.1/trip", 0, 150, 150, 1, Command::copy,
       "/e/out/（00h00m00s-00h02m30s）_1.trip", ""},
      {"Chinese names", kVideo, "/e/输出/", "/d/视频/旅行.片段.mkv", 0, 150, 150, 1, Command::copy,
       "/e/输出/旅行.片段（00h00m00s-00h02m30s）_1.mkv", ""},
      {"a folder without its / is used as it is", kVideo, "/e/out", "/d/v/trip.mkv", 0, 150, 150, 1,
       Command::copy, "/e/outtrip（00h00m00s-00h02m30s）_1.mkv", ""},
      {"an .mp4 source re-encodes under the stream copy's name", kVideo, "/e/out/", "/d/v/trip.mp4", 0, 150, 150,
       1, Command::video_encode, "/e/out/trip（00h00m00s-00h02m30s）_1.mp4", ""},
      {"no facts: audio", "", "/e/out/", "/d/v/trip.mkv", 0, 150, 150, 1, Command::segment_audio_encode,
       "/e/out/trip（00h00m00s-00h02m30s）_1.mp3", ""},
      {"video facts anywhere in the text", "Duration：1\r\n视频文件\r\n", "/e/out/", "/d/v/trip.mkv", 0, 150, 150,
       std::nullopt, Command::video_encode, "/e/out/trip（00h00m00s-00h02m30s）.mp4", ""},
      {"segment numbers have no leading zeros", kVideo, "/e/out/", "/d/v/trip.mkv", 540, 600, 60, 10,
       Command::copy, "/e/out/trip（00h09m00s-00h10m00s）_10.mkv", ""},
      {"a start within 1e-7 of zero: zero stamp, own number", kVideo, "/e/out/", "/d/v/trip.mkv", 0.00000005,
       150, 150, std::nullopt, Command::copy, "/e/out/trip（00h00m00s-00h02m30s）.mkv",
       "\"/opt/tools/vornex.exe\" -ss 5e-008 -i \"/d/v/trip.mkv\" -t 150 -vcodec copy -acodec copy "
       "\"/e/out/trip（00h00m00s-00h02m30s）.mkv\""},
      {"a start just past 1e-7 gets the library's stamp", kVideo, "/e/out/", "/d/v/trip.mkv", 0.0000002, 150,
       150, std::nullopt, Command::copy, "/e/out/trip（00h00m02e-007s-00h02m30s）.mkv", ""},
      {"an end of 0 and a length of 0", kVideo, "/e/out/", "/d/v/trip.mkv", 0, 0, 0, 1, Command::copy,
       "/e/out/trip（00h00m00s-00h00m00s）_1.mkv",
       "\"/opt/tools/vornex.exe\" -ss 0 -i \"/d/v/trip.mkv\" -t 0 -vcodec copy -acodec copy "
       "\"/e/out/trip（00h00m00s-00h00m00s）_1.mkv\""},
      {"lengths in 13 significant digits", kVideo, "/e/out/", "/d/v/trip.mkv", 41.72666666666667,
       83.45333333333333, 41.72666666666667, 2, Command::copy,
       "/e/out/trip（00h00m41.72666666667s-00h01m23.45333333333s）_2.mkv",
       "\"/opt/tools/vornex.exe\" -ss 41.72666666667 -i \"/d/v/trip.mkv\" -t 41.72666666667 -vcodec copy "
       "-acodec copy \"/e/out/trip（00h00m41.72666666667s-00h01m23.45333333333s）_2.mkv\""},
      {"nothing in a path is escaped", kVideo, "/e/o \"q\"/", "/d/a \"b\" -y.mkv", 0, 150, 150, std::nullopt,
       Command::copy, "/e/o \"q\"/a \"b\" -y（00h00m00s-00h02m30s）.mkv",
       "\"/opt/tools/vornex.exe\" -ss 0 -i \"/d/a \"b\" -y.mkv\" -t 150 -vcodec copy -acodec copy "
       "\"/e/o \"q\"/a \"b\" -y（00h00m00s-00h02m30s）.mkv\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Piece piece = make_piece(c.facts, c.folder, c.source, c.start, c.end, c.length, c.segment, c.command);
    EXPECT_EQ(piece.output, c.output);
    // An empty line means not checked, rather than that the command should be empty.
    if (!c.line.empty()) {
      EXPECT_EQ(piece.command.command_line, c.line);
    }
  }
}

// The child gets the same pieces as the text, one argument each; a relative
// output path is made to begin with "./" there, so that a folder typed as
// "-x/" still names a file.
TEST(CutNamesTest, TheChildGetsTheSamePiecesAsItsArgumentVector) {
  struct Case {
    const char* what;
    // One text with spaces that has to be taken apart for the child: the segment's audio options
    // become six arguments.
    std::string_view options;
    const char* output;
    std::vector<std::string> args;
  };
  // The source has a space and must stay one argument without quotes. "-x/a.mp4" would be read as
  // an option and "pipe:1/a.mp3" as ffmpeg's pipe protocol; "./" in front makes both plain files.
  // Absolute paths stay as they are.
  const Case cases[] = {
      {"stream copy", kStreamCopyOptions, "/e/out/a（00h00m00s-00h02m30s）.mkv",
       {"-ss", "0", "-i", "/d/a b.mkv", "-t", "150", "-vcodec", "copy", "-acodec", "copy",
        "/e/out/a（00h00m00s-00h02m30s）.mkv"}},
      {"segment audio", kSegmentAudioEncodeOptions, "/e/out/a.mp3",
       {"-ss", "0", "-i", "/d/a b.mkv", "-t", "150", "-b:a", "192k", "-acodec", "mp3", "-ar", "44100",
        "/e/out/a.mp3"}},
      {"a relative folder beginning with -", kVideoEncodeOptions, "-x/a.mp4",
       {"-ss", "0", "-i", "/d/a b.mkv", "-t", "150", "-vcodec", "libxvid", "./-x/a.mp4"}},
      {"a relative folder that looks like a protocol", kClipAudioEncodeOptions, "pipe:1/a.mp3",
       {"-ss", "0", "-i", "/d/a b.mkv", "-t", "150", "-acodec", "mp3", "./pipe:1/a.mp3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ConverterCommand command = cut_command_line("/opt/tools", "talvik.exe", 0, "/d/a b.mkv", 150, c.options,
                                                      c.output);
    // The program's path has no quotes here, unlike at the start of the text line.
    EXPECT_EQ(command.program, "/opt/tools/talvik.exe");
    EXPECT_EQ(command.args, c.args);
    // The text keeps the output as it was typed, without the "./" that the child's argument gets.
    // The options run straight into the opening quote, so each options constant must end in a
    // space, and that space must not turn into an empty argument above.
    EXPECT_TRUE(command.command_line.ends_with(std::string(c.options) + "\"" + c.output + "\""))
        << command.command_line;
  }
}
