// teach-assist: a teach row proposed from a recording. Its options are read
// already; the proposal itself comes with the row proposals of evidence/.

#include "cli/commands.h"

Outcome TeachAssistCommand(const Options& /*options*/) {
  return Failure(ExitStatus::Usage, "teach-assist is not available in this build yet");
}
