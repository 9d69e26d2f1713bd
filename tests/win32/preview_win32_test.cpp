// The preview under Wine: veltrano.scr /p HWND puts an "SSPreview" child
// over the host window's client area, shows its picture at the top left on
// black, and ends when the host's window goes; a window that does not exist
// gives the message and status 1.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "shell/preview.h"

#include "support/temp_folder.h"
#include "win32/saver_process.h"
#include "win32/scr_resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHostWidth = 220, kHostHeight = 160;  // larger than the picture

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

HWND makeHost() {
  WNDCLASSA host{};
  host.lpfnWndProc = DefWindowProcA;
  host.hInstance = GetModuleHandleA(nullptr);
  host.lpszClassName = "PreviewHost";
  host.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  RegisterClassA(&host);
  RECT frame{0, 0, kHostWidth, kHostHeight};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  const HWND window = CreateWindowExA(0, "PreviewHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                                      40, 40, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                      host.hInstance, nullptr);
  return window;
}

void pumpFor(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    Sleep(20);
  }
}

// The colour on screen at the child's client point (x, y).
COLORREF screenColour(HWND child, int x, int y) {
  POINT point{x, y};
  ClientToScreen(child, &point);
  const HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, point.x, point.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

class PreviewWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEnvironmentVariableA("VELTRANO_NO_MESSAGE_BOXES", "1");  // the message on stderr only
    folder_ = testsupport::makeTempFolder("veltrano-preview");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string output() const { return (fs::path(folder_) / "output.txt").string(); }
  std::string folder_;
};

// The picture drawn into the child, seen on the screen. Wine shows a child
// window's drawing only when it belongs to the host's process, so the
// platform's call runs here, on a thread of its own, as veltrano.scr runs it.
TEST_F(PreviewWin32, ThePictureFillsTheTopLeftOfAChildOverTheHostOnBlack) {
  const HWND host = makeHost();
  ASSERT_NE(host, nullptr);
  pumpFor(200);
  platform::Picture picture;
  picture.width = 120;
  picture.height = 90;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      picture.rgb.push_back(static_cast<std::uint8_t>(x * 2));
      picture.rgb.push_back(static_cast<std::uint8_t>(y * 2));
      picture.rgb.push_back(static_cast<std::uint8_t>(200 - x));
    }
  }
  std::atomic<bool> ended{false};
  std::thread preview([&] {
    EXPECT_TRUE(platform::showPictureInForeignWindow(reinterpret_cast<platform::Window>(host), picture, "Preview"));
    ended = true;
  });
  HWND child = nullptr;
  for (int i = 0; i < 200 && child == nullptr; ++i) {
    pumpFor(50);
    child = FindWindowExA(host, nullptr, "SSPreview", "Preview");
  }
  ASSERT_NE(child, nullptr);
  pumpFor(500);

  int matching = 0, samples = 0;
  for (int y = 1; y < picture.height; y += 11) {
    for (int x = 2; x < picture.width; x += 13) {
      const std::uint8_t* p = &picture.rgb[(static_cast<std::size_t>(y) * picture.width + x) * 3];
      ++samples;
      if (screenColour(child, x, y) == RGB(p[0], p[1], p[2])) ++matching;
    }
  }
  EXPECT_EQ(matching, samples);
  EXPECT_EQ(screenColour(child, kHostWidth - 3, kHostHeight - 3), RGB(0, 0, 0));
  EXPECT_EQ(screenColour(child, picture.width + 5, 2), RGB(0, 0, 0));

  DestroyWindow(host);
  for (int i = 0; i < 100 && !ended; ++i) pumpFor(50);
  EXPECT_TRUE(ended) << "the preview ends with its host";
  if (!ended) std::terminate();
  preview.join();
}

// The shell's preview, as veltrano.scr runs it, in this process (which
// carries veltrano.scr's resources): the child shows bitmap 112 of
// veltrano.scr, 155 × 115 at 24 bits, unscaled at its top left.
TEST_F(PreviewWin32, TheChildShowsBitmap112OfTheProgram) {
  int width = 0, height = 0, bits = 0;
  std::vector<std::uint32_t> bitmap;
  ASSERT_TRUE(win32test::scrBitmap(IDB_PREVIEW_PICTURE, width, height, bits, bitmap)) << "veltrano.scr carries bitmap 112";
  EXPECT_EQ(width, 155);
  EXPECT_EQ(height, 115);
  EXPECT_EQ(bits, 24);

  const HWND host = makeHost();
  ASSERT_NE(host, nullptr);
  pumpFor(200);
  std::atomic<int> result{-1};
  std::thread preview([&] { result = shell::runPreview(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(host))); });
  HWND child = nullptr;
  for (int i = 0; i < 200 && child == nullptr; ++i) {
    pumpFor(50);
    child = FindWindowExA(host, nullptr, "SSPreview", "PreviewWindow");
  }
  ASSERT_NE(child, nullptr);
  pumpFor(500);

  int matching = 0, samples = 0;
  for (int y = 1; y < height; y += 9) {
    for (int x = 2; x < width; x += 11) {
      const std::uint32_t pixel = bitmap[static_cast<std::size_t>(y) * width + x];
      ++samples;
      if (screenColour(child, x, y) == RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF)) ++matching;
    }
  }
  EXPECT_EQ(matching, samples);
  EXPECT_EQ(screenColour(child, width + 5, 2), RGB(0, 0, 0));
  EXPECT_EQ(screenColour(child, 2, height + 5), RGB(0, 0, 0));

  DestroyWindow(host);
  for (int i = 0; i < 100 && result < 0; ++i) pumpFor(50);
  EXPECT_EQ(result, 1) << "the preview ends with its host";
  if (result < 0) std::terminate();
  preview.join();
}

// Across processes Wine shows none of a child's drawing (the host's own
// surface covers it), so here the child's place, size and owner are checked.
TEST_F(PreviewWin32, VeltranoScrPutsItsChildOverTheHostAndEndsWithIt) {
  const HWND host = makeHost();
  ASSERT_NE(host, nullptr);
  pumpFor(200);
  const std::string handle = std::to_string(reinterpret_cast<std::uintptr_t>(host));
  HANDLE preview = win32test::startSaver("/p " + handle, output());
  ASSERT_NE(preview, nullptr);

  HWND child = nullptr;
  for (int i = 0; i < 600 && child == nullptr; ++i) {
    pumpFor(50);
    child = FindWindowExA(host, nullptr, "SSPreview", nullptr);
  }
  ASSERT_NE(child, nullptr) << "no SSPreview child: " << readText(output());
  RECT area{}, hostArea{};
  GetClientRect(child, &area);
  GetClientRect(host, &hostArea);
  EXPECT_EQ(area.right, hostArea.right);
  EXPECT_EQ(area.bottom, hostArea.bottom);
  DWORD owner = 0;
  GetWindowThreadProcessId(child, &owner);
  EXPECT_EQ(owner, GetProcessId(preview)) << "the child is the preview's own";


  DestroyWindow(host);
  EXPECT_EQ(win32test::waitForExit(preview, 20000), 0) << "the preview ends with its host: " << readText(output());
}

TEST_F(PreviewWin32, AWindowThatDoesNotExistGivesTheMessageAndStatusOne) {
  EXPECT_EQ(win32test::waitForExit(win32test::startSaver("/p 48879", output()), 60000), 1);
  EXPECT_NE(readText(output()).find("Cannot creat window!"), std::string::npos) << readText(output());
}

}  // namespace
