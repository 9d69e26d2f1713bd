// The build's version; see project_info.h.
#include "shell/project_info.h"

namespace shell {

const char kProductVersion[] = VELTRANO_VERSION;

}  // namespace shell
