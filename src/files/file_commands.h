// The three commands of the script tag `file`, as plain operations: the engine's tag handler
// reads the parameters, calls one of these and words the warning with the script position.
#pragma once

#include <cstddef>
#include <string>

namespace velmora {

// The warnings of the file tag; the engine prefixes them with "%s(%d): " (script and line).
inline constexpr char kFileNotFoundMessage[] = "ファイルが見つかりません。";
inline constexpr char kDestinationNotCreatedMessage[] = "書き込み先ファイルが作成できません。";

enum class FileCommandResult { Done, SourceMissing, DestinationNotCreated };

// The warning text for a result, or nullptr when the command has nothing to report.
const char* fileCommandMessage(FileCommandResult result);

// Size of the blocks "copy" moves from the game file to the disk file.
inline constexpr std::size_t kCopyBlockSize = 0x100000;

// "copy": writes the game file `source` (found through the pack file layer) to the disk path
// `destination`, creating missing directories.
FileCommandResult copyGameFile(const std::string& source, const std::string& destination);

// "delete": removes the disk file `target`; a failure is not reported.
void deleteDiskFile(const std::string& target);

// "clear_cache": forgets every mounted archive and every known-missing name, so archives are
// read again on the next open (for example after they were replaced on disk).
void clearArchiveCache();

// Runs `command` ("copy", "delete" or "clear_cache") with the tag's parameters; any other
// command does nothing.
FileCommandResult runFileCommand(const std::string& command, const std::string& source,
                                 const std::string& destination, const std::string& target);

}  // namespace velmora
