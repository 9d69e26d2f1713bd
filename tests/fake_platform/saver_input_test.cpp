/*
 * Tests which saver messages post Quit and how pointer moves build up into travel across frames,
 * which ends the run once it passes 7. The fake queue shows whether Quit was posted, and a
 * counting callback records each time the pointer is put back at the centre. Moves are measured
 * from the centre of an 800×600 client, or, with pointerStaysPut, from the last position seen in
 * the same window.
 */
#include "shell/saver_input.h"

#include <gtest/gtest.h>

#include <vector>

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

// Looks for a Quit anywhere in the fake queue, where postQuit appends.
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
  // Each message is placed at the centre (400, 300), so only its type can decide whether the run
  // ends.
  const ClientArea client{800, 600};
  for (const auto& c : cases) {
    fake::reset();
    MouseState mouse;
    handleSaverMessage(message(c.type, 400, 300), client, mouse);
    EXPECT_EQ(quitPosted(), c.ends) << static_cast<int>(c.type);
  }
}

// Counts the calls consumeMouseMotion makes to recentre the pointer.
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
  // The offset is half the pixel move, and the two axes add. So 16 px gives 8, which is over 7,
  // while 8,8 gives 4 + 4 = 8 and also ends.
  for (const auto& c : cases) {
    MouseState mouse;
    EXPECT_EQ(frameAfterMove(mouse, c.dx, c.dy, true), c.ends) << c.dx << "," << c.dy;
  }
}

TEST(SaverInput, TravelAddsUpOverFramesAndOnlyTheLastMoveBetweenFramesCounts) {
  MouseState mouse;
  // 14 px leaves 7.0 of travel; one more pixel adds 0.5, which reaches 7.5.
  EXPECT_FALSE(frameAfterMove(mouse, 14, 0, true));
  EXPECT_FLOAT_EQ(mouse.mouseTravel, 7.0f);
  EXPECT_TRUE(frameAfterMove(mouse, 1, 0, true)) << "a further pixel tips it over";

  MouseState burst;
  const ClientArea client{800, 600};
  // Of three moves before one frame, only the last (+2 px) counts, giving 1.0 of travel.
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

// Where the pointer cannot be moved back (Wayland), the same travel rule
// holds for moves measured from where the pointer was at the last frame.
Message moveIn(platform::Window window, int x, int y) {
  // The window is set because the pointerStaysPut mode keeps a starting position per window.
  Message m = message(MessageType::MouseMove, x, y);
  m.window = window;
  return m;
}

TEST(SaverInput, WhereThePointerStaysPutMovesCountFromWhereItWas) {
  const ClientArea client{800, 600};
  const struct {
    const char* label;
    std::vector<Message> frame1, frame2;
    bool ends;
  } cases[] = {
      {"entering at a corner is no move", {moveIn(1, 5, 5)}, {}, false},
      {"16 px after entering", {moveIn(1, 5, 5), moveIn(1, 21, 5)}, {}, true},
      {"14 px is not enough", {moveIn(1, 5, 5), moveIn(1, 19, 5)}, {}, false},
      {"left and up count too", {moveIn(1, 500, 500), moveIn(1, 492, 492)}, {}, true},
      {"7 px then 7 px more, frame by frame", {moveIn(1, 5, 5), moveIn(1, 19, 5)}, {moveIn(1, 33, 5)}, true},
      {"7 px then back again: sizes add up", {moveIn(1, 5, 5), moveIn(1, 19, 5)}, {moveIn(1, 5, 5)}, true},
      {"only the last position between frames counts", {moveIn(1, 5, 5), moveIn(1, 105, 5), moveIn(1, 7, 5)}, {},
       false},
      {"another window's first position is no move", {moveIn(1, 5, 5), moveIn(2, 700, 500)}, {moveIn(2, 705, 500)},
       false},
  };
  for (const auto& c : cases) {
    MouseState mouse;
    // The thresholds match the centred cases. A move back adds its size, and the first position
    // seen in a window only sets the start.
    mouse.pointerStaysPut = true;
    g_centred = 0;
    for (const Message& m : c.frame1) handleSaverMessage(m, client, mouse);
    bool ended = consumeMouseMotion(mouse, true, &countCentre);
    for (const Message& m : c.frame2) handleSaverMessage(m, client, mouse);
    // The second consume is put first in the expression, so it runs even when the first frame
    // already ended the run.
    ended = consumeMouseMotion(mouse, true, &countCentre) || ended;
    EXPECT_EQ(ended, c.ends) << c.label;
    EXPECT_EQ(g_centred, 0) << c.label << ": the pointer is not moved where it cannot be";
  }
}

}  // namespace
}  // namespace shell
