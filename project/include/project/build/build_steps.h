// The build of a container from the current script: the header records as small files in the
// working directory, the command chain that joins them with the packed files, the encryption
// step, and the removal of the small files.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dos/command_interpreter.h"
#include "project/script/project_description.h"

namespace project {

inline constexpr int kMaxBuildFiles = 999;
inline constexpr std::string_view kMainHeadFile = "MAINHead.001";

// i in decimal, at least three digits: 1 -> "001", 100 -> "100".
std::string TempNumber(int i);
std::string MainFollFile(int i);  // "MAINFoll." + TempNumber(i)
std::string SubHeadFile(int i);   // "SUBHead." + TempNumber(i)

int FileCount(const ProjectDescription& desc);
// TotalSize and Offset(i) (counted from 1) of the container the description lays out, in
// 32-bit arithmetic.
std::uint32_t ContainerSize(const ProjectDescription& desc);
std::uint32_t EntryOffset(const ProjectDescription& desc, int i);

// 0 when the description can be built; otherwise a code and, in message, the line that says
// why: a file that could not be measured, a name that is no valid DOS name (names go into
// commands), more than 999 files, a container past 32 bits, or, for an encrypted build, a
// project directory that cannot go into a command.
int CheckBuildable(const ProjectDescription& desc, std::string* message);
// 0 when the description's directory is the folder that holds the script (the same folder
// in any spelling); otherwise 3 and, in message, lines that name both folders and the mend.
int CheckProjectFolder(const ProjectDescription& desc, std::string_view scriptPath,
                       std::string* message);

// Each creates its files exclusively (a left-over or a link of that name is removed, never
// followed) and writes one 50-byte block. A failure ends the program at once with the I/O
// error, naming the file.
void WriteMainHead(const ProjectDescription& desc);
void WriteMainFoll(const ProjectDescription& desc);
void WriteSubHeads(const ProjectDescription& desc);
// A missing file counts as a failure, as for the writers.
void DeleteMainHead();
void DeleteMainFoll(int count);
void DeleteSubHeads(int count);

// Runs one argument string of the command interpreter; answers the launcher's outcome.
using CommandRunner = std::function<int(std::string_view arguments)>;

// The command chain, then, for an encrypted project, the rename, KeyEncryptFile and the DEL of
// the intermediate file. Answers 0, or the outcome of the first run that could not be
// started; no command runs after it. Since the interpreter's own success is not reported,
// the chain checks the effects it relies on: the old container must be gone after the DEL
// and the joined one must have exactly the size the headers promise; otherwise it says so
// through say and answers non-zero before anything is encrypted.
int ConcatContainer(const ProjectDescription& desc, const CommandRunner& run,
                    const dos::OutputSink& say);

// The chain of one build, ready to run: the refusal of a script that cannot be built, or
// ConcatContainer through the command interpreter. Whatever the interpreter, the programs
// it starts and the build itself print goes to say. Answers 0 or the failure's code.
using BuildChain = std::function<int(const dos::OutputSink& say)>;
// What shows a build while its chain runs (the editor's window, the command line's standard
// output): it runs chain once and answers its result.
using BuildPresenter = std::function<int(const ProjectDescription& desc, const BuildChain& chain)>;

// Answered by BuildScript for a script that cannot be read: nothing was written or shown.
inline constexpr int kScriptNotRead = -1;

// The whole build of the script at scriptPath: the checks, the header files, present with
// the chain, the removal of the header files. A script that cannot be read ends it before
// anything is written or shown (kScriptNotRead). Runs with the project directory as the
// working directory, so that the measured files, the copied ones and the temporary files are
// the same; the previous one is current again afterwards. Answers the chain's result.
int BuildScript(std::string_view scriptPath, const BuildPresenter& present);

// How a failure that ends the program during a build goes out, after the clean-up chain
// ran: line is the German message (code page 437) that names the file. Must not return.
using FatalEnd = void (*)(std::string_view line, int code);
// nullptr (the start): the editor's way, the line on the cleared console and the code as
// the exit status, as every report of the library ends.
void SetFatalEnd(FatalEnd end);

// Ends the program with a run-time I/O error: the message names the file, the exit status
// is the code.
[[noreturn]] void EndWithIoError(int code, std::string_view name);

}  // namespace project
