// SPDX-License-Identifier: GPL-3.0-or-later
// qzc-batch: the calculator's engine without windows, for long unattended runs.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "batch_options.h"
#include "batch_runner.h"
#include "platform.h"

namespace {

std::atomic<bool> interrupted{false};
// Standard output or standard error could not be written (a closed pipe: the
// reader is gone); the run stops as on Ctrl+C and ends with a failure status.
bool outputLost = false;
// An import or a merge is work on the database, whose result stands whoever
// reads what is printed: a lost output neither stops it nor fails it, and the
// exit status says what the database holds (as for "qzc-batch ... | head -1").
bool outputMayGo = false;

void OnStopRequest() { interrupted.store(true); }

void LoseOutput() {
  outputLost = true;
  if (!outputMayGo) interrupted.store(true);
}

// Whether what was just printed to `stream` reached it. The C runtime of
// Windows reports a failed write to an unbuffered stream (standard error) in
// the stream's error flag only, not in what printf returns.
bool Reached(std::FILE* stream, int printed) {
  return printed >= 0 && std::fflush(stream) == 0 && std::ferror(stream) == 0;
}

// Ctrl+C, SIGTERM, a closed terminal or console: the logs complete and the
// placements removed; a second Ctrl+C ends the program at once.
void CatchInterrupts() { qz::sys::CatchStopRequests(OnStopRequest); }

}  // namespace

int main(int argc, char** argv) {
  // Before any file is opened: none may take the number of a closed stream.
  qz::sys::PrepareStandardStreams();
  const std::vector<std::string> args = qz::sys::ProgramArguments(argc, argv);
  std::vector<const char*> pointers;
  pointers.reserve(args.size());
  for (const std::string& arg : args) pointers.push_back(arg.c_str());
  const qz::batch::Parsed parsed = qz::batch::ParseArguments(int(pointers.size()), pointers.data());
  if (!parsed.run) {
    std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const qz::batch::Options& options = parsed.options;
  static_assert(std::atomic<bool>::is_always_lock_free);
  CatchInterrupts();
  outputMayGo = options.importLog || !options.merge.empty();

  bool progressShown = false;
  qz::batch::Hooks hooks;
  hooks.interrupt = &interrupted;
  hooks.output = [](const std::string& line) {
    if (!Reached(stdout, std::printf("%s\n", line.c_str()))) LoseOutput();
  };
  hooks.warning = [](const std::string& line) {
    if (!Reached(stderr, std::fprintf(stderr, "qzc-batch: %s\n", line.c_str()))) LoseOutput();
  };
  // The line that rewrites itself is for a terminal; a file or a pipe (nohup,
  // "2> file") gets it only when asked for, each as a line of its own.
  const bool terminal = qz::sys::IsTerminal(2);
  if (!options.quiet && (terminal || options.progress))
    hooks.progress = [&](const qz::batch::Totals& t) {
      const std::string line = qz::batch::ProgressLine(t);
      const int printed = terminal ? std::fprintf(stderr, "\r%s ", line.c_str())
                                   : std::fprintf(stderr, "qzc-batch: %s\n", line.c_str());
      if (!Reached(stderr, printed)) LoseOutput();
      progressShown = terminal;
    };

  const qz::batch::Outcome outcome = qz::batch::Run(options, hooks);
  if (progressShown) std::fputc('\n', stderr);
  const bool ran = !options.writeConfig && !options.variantsOnly && !options.importLog && options.merge.empty();
  const bool stoppedEarly = ran && outcome.exitCode == qz::batch::kExitInterrupted;
  if (!outcome.error.empty() && !stoppedEarly) std::fprintf(stderr, "qzc-batch: %s\n", outcome.error.c_str());
  if (!options.quiet && ran && (outcome.exitCode == 0 || stoppedEarly))
    std::fprintf(stderr, "%s\n", qz::batch::SummaryLine(outcome.totals).c_str());
  // After the summary, which says what the run did.
  if (stoppedEarly) std::fprintf(stderr, "qzc-batch: %s\n", outcome.error.c_str());
  if ((outputLost || std::fflush(stdout) != 0) && !outputMayGo) return qz::batch::kExitFailed;
  return outcome.exitCode;
}
