// zevude-convert IN OUT: converts a scene file into another format through the
// toolkit's readers and writers. See UsageText (commandline.cpp) for the
// options and the exit codes.
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "program.h"
#include "stopsignals.h"

using namespace zevude_2006_11_1::convert;

int main(int argc, char** argv) {
  // A file-size limit makes a write fail with its reason ("File too large")
  // instead of ending the program: the failure is then reported, and the
  // file that was at OUT stays as it was.
  signal(SIGXFSZ, SIG_IGN);
  // So does a pipe whose reader went away (OUT a link to standard output
  // piped into "head"): the write fails with its reason ("Broken pipe")
  // and every file it staged is removed, rather than the program ending
  // in the middle of the write, or of putting the staged files in place.
  signal(SIGPIPE, SIG_IGN);
  // Ctrl-C, SIGTERM, SIGHUP or SIGQUIT during the write removes what it
  // staged and says so.
  InstallStopHandlers();
  // The progress line only on a terminal: in a file or a pipe it would be
  // noise between the messages.
  return RunCommandLine(argc, argv, stdout, stderr, isatty(STDERR_FILENO));
}
