/*
 * Holds the rules shared by each back end's showMessageBox: the unattended flag set through
 * setUnattended, the stderr line written first, and whether a box may be shown at all.
 */
#include "platform/message_box_rules.h"

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {
namespace {
bool g_unattended = false;
}  // namespace

void setUnattended(bool unattended) { g_unattended = unattended; }
bool unattended() { return g_unattended; }

void writeMessageToStderr(const std::string& text, const std::string& caption) {
  if (caption == "Veltrano") {
    std::fprintf(stderr, "veltrano: %s\n", text.c_str());
  } else {
    std::fprintf(stderr, "veltrano: %s: %s\n", caption.c_str(), text.c_str());
  }
  std::fflush(stderr);
}

bool messageBoxesAllowed() {
  const char* quiet = std::getenv("VELTRANO_NO_MESSAGE_BOXES");
  // An empty value or one starting with '0' still allows boxes, while "1" or "yes" forbids them.
  return !g_unattended && !(quiet && *quiet && *quiet != '0');
}

}  // namespace platform
