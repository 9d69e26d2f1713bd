#include "shell/saver_input.h"

#include <gtest/gtest.h>

#include "fake_platform.h"

namespace shell {
namespace {

using platform::Message;
using platform::MessageType;

Message message(MessageType type, int x = 0, int y = 0) {
  Message m;
  m.type = type;
  m.x = x;
  m.y = y;
  return m;
}

bool quitPosted() {
  for (const Message& m : fake::state().queue) {
    if (m.type == MessageType::Quit) return true;
  }
  return false;
}

TEST(SaverInput, WhichMessagesEndTheRun) {
  const struct {
    MessageType type;
    bool ends;
  } cases[] = {
      {MessageType::KeyDown, true},         {MessageType::LeftButtonDown, true},
      {MessageType::RightButtonDown, true}, {MessageType::Close, true},
      {MessageType::MiddleButtonDown, false}, {MessageType::Wheel, false},
      {MessageType::SystemKeyDown, false},  {MessageType::MouseMove, false},
  };
  const ClientArea client{800, 600};
  for (const auto& c : cases) {
    fake::reset();
    MouseState mouse;
    handleSaverMessage(message(c.type, 400, 300), client, mouse);
    EXPECT_EQ(quitPosted(), c.ends) << static_cast<int>(c.type);
  }
}

int g_centred = 0;
void countCentre() { ++g_centred; }

// Moves the pointer to (centre + dx, centre + dy) and consumes it as a frame would.
bool frameAfterMove(MouseState& mouse, int dx, int dy, bool mouseExit) {
  const ClientArea client{800, 600};
  handleSaverMessage(message(MessageType::MouseMove, 400 + dx, 300 + dy), client, mouse);
  return consumeMouseMotion(mouse, mouseExit, &countCentre);
}

TEST(SaverInput, MouseTravelThreshold) {
  const struct {
    int dx, dy;
    bool ends;
  } cases[] = {
      {16, 0, true},    // offset 8 > 7
      {14, 0, false},   // offset 7 is not above 7
      {-16, 0, true},   // left counts as much as right
      {0, -16, true},   // and up as much as down
      {5, 5, false},    // 2.5 + 2.5
      {8, 8, true},     // 4 + 4
  };
  for (const auto& c : cases) {
    MouseState mouse;
    EXPECT_EQ(frameAfterMove(mouse, c.dx, c.dy, true), c.ends) << c.dx << "," << c.dy;
  }
}

TEST(SaverInput, TravelAddsUpOverFramesAndOnlyTheLastMoveBetweenFramesCounts) {
  MouseState mouse;
  EXPECT_FALSE(frameAfterMove(mouse, 14, 0, true));
  EXPECT_FLOAT_EQ(mouse.mouseTravel, 7.0f);
  EXPECT_TRUE(frameAfterMove(mouse, 1, 0, true)) << "a further pixel tips it over";

  MouseState burst;
  const ClientArea client{800, 600};
  for (int dx : {100, 60, 2}) handleSaverMessage(message(MessageType::MouseMove, 400 + dx, 300), client, burst);
  EXPECT_FALSE(consumeMouseMotion(burst, true, &countCentre));
  EXPECT_FLOAT_EQ(burst.mouseTravel, 1.0f);
}

TEST(SaverInput, MouseExitOffLetsThePointerMoveAndCentresIt) {
  MouseState mouse;
  g_centred = 0;
  EXPECT_FALSE(frameAfterMove(mouse, 300, 200, false));
  EXPECT_EQ(g_centred, 2) << "the cursor goes back to the centre after each consumed offset";
  EXPECT_FALSE(frameAfterMove(mouse, 0, 0, false));
  EXPECT_EQ(g_centred, 2) << "nothing pending, nothing to centre";
}

}  // namespace
}  // namespace shell
