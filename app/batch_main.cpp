// qzc-batch: the calculator's engine without windows, for long unattended runs.
#include <csignal>
#include <cstdio>

#include "batch_options.h"
#include "batch_runner.h"

namespace {

std::atomic<bool> interrupted{false};

extern "C" void OnInterrupt(int) { interrupted.store(true); }

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // A second Ctrl+C ends the program at once.
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const qz::batch::Parsed parsed = qz::batch::ParseArguments(argc, argv);
  if (!parsed.run) {
    std::fputs(parsed.text.c_str(), parsed.exitCode == 0 ? stdout : stderr);
    return parsed.exitCode;
  }
  const qz::batch::Options& options = parsed.options;
  static_assert(std::atomic<bool>::is_always_lock_free);
  CatchInterrupts();

  bool progressShown = false;
  qz::batch::Hooks hooks;
  hooks.interrupt = &interrupted;
  hooks.output = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  hooks.warning = [](const std::string& line) { std::fprintf(stderr, "qzc-batch: %s\n", line.c_str()); };
  if (!options.quiet)
    hooks.progress = [&](const qz::batch::Totals& t) {
      std::fprintf(stderr, "\r%s ", qz::batch::ProgressLine(t).c_str());
      progressShown = true;
    };

  const qz::batch::Outcome outcome = qz::batch::Run(options, hooks);
  if (progressShown) std::fputc('\n', stderr);
  if (!outcome.error.empty()) std::fprintf(stderr, "qzc-batch: %s\n", outcome.error.c_str());
  const bool ran = !options.writeConfig && !options.variantsOnly;
  if (!options.quiet && ran && outcome.exitCode == 0)
    std::fprintf(stderr, "%s\n", qz::batch::SummaryLine(outcome.totals).c_str());
  return outcome.exitCode;
}
