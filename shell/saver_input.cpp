// The saver's input rules; see saver_input.h. The travel adds the size of
// each offset rather than its sign, so that moving the mouse left or up ends
// the saver as surely as moving it right or down.
#include "shell/saver_input.h"

#include <cmath>

namespace shell {

void handleSaverMessage(const platform::Message& message, const ClientArea& client, MouseState& mouse) {
  switch (message.type) {
    case platform::MessageType::KeyDown:
    case platform::MessageType::LeftButtonDown:
    case platform::MessageType::RightButtonDown:
    case platform::MessageType::Close:
      platform::postQuit();
      break;
    case platform::MessageType::MouseMove:
      if (!mouse.pointerStaysPut) {
        mouse.pendingDX = static_cast<float>(message.x - client.width / 2) * 0.5f;
        mouse.pendingDY = static_cast<float>(message.y - client.height / 2) * 0.5f;
      } else if (!mouse.anchored || message.window != mouse.anchorWindow) {
        mouse.anchored = true;
        mouse.anchorWindow = message.window;
        mouse.anchorX = mouse.lastX = message.x;
        mouse.anchorY = mouse.lastY = message.y;
        mouse.pendingDX = mouse.pendingDY = 0;
      } else {
        mouse.lastX = message.x;
        mouse.lastY = message.y;
        mouse.pendingDX = static_cast<float>(message.x - mouse.anchorX) * 0.5f;
        mouse.pendingDY = static_cast<float>(message.y - mouse.anchorY) * 0.5f;
      }
      break;
    default:
      break;
  }
}

bool consumeMouseMotion(MouseState& mouse, bool mouseExit, const std::function<void()>& centreCursor) {
  const bool centre = centreCursor && !mouse.pointerStaysPut;
  if (mouse.pointerStaysPut) {
    mouse.anchorX = mouse.lastX;
    mouse.anchorY = mouse.lastY;
  }
  if (mouse.pendingDX != 0) {
    mouse.mouseTravel += std::fabs(mouse.pendingDX);
    mouse.pendingDX = 0;
    if (centre) centreCursor();
  }
  if (mouse.pendingDY != 0) {
    mouse.mouseTravel += std::fabs(mouse.pendingDY);
    mouse.pendingDY = 0;
    if (centre) centreCursor();
  }
  return mouseExit && mouse.mouseTravel > kMouseTravelToExit;
}

}  // namespace shell
