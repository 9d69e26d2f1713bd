// The xscreensaver integration: the settings form is well-formed XML in the
// daemon's format, its defaults add nothing and agree with the program's own,
// every argument it can produce is accepted by the installed hack, and the
// hack started as the daemon starts it draws into the daemon's window and
// ends cleanly on SIGTERM.
#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>
#include <tuple>

#include <png.h>

#include "harness/build_paths.h"
#include "linux/install/install_support.h"
#include "support/audio_test_sounds.h"
#include "shell/run_options.h"
#include "shell/settings.h"
#include "shell/settings_store.h"

// Last: Xlib's macros (None, Bool, Status) clash with other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace installtest;

// One way a control of the form can be set, and the words it adds to the
// command line (none for the control's default).
struct Choice {
  std::string control;
  bool isDefault = false;
  std::vector<std::string> args;
};

struct Form {
  std::map<std::string, std::string> root;  // attributes of <screensaver>
  std::string command;                      // <command arg=...>
  std::vector<Choice> choices;
  std::map<std::string, std::string> numberDefaults;
  std::vector<std::string> problems;  // anything the daemon would not read as meant
};

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct ParseState {
  Form form;
  std::vector<std::string> open;  // element names from the root down
  std::string select;             // id of the <select> being read
};

void startElement(GMarkupParseContext*, const gchar* name, const gchar** names, const gchar** values,
                  gpointer data, GError**) {
  ParseState& st = *static_cast<ParseState*>(data);
  std::map<std::string, std::string> a;
  for (int i = 0; names[i]; ++i) a[names[i]] = values[i];
  const std::string element = name;
  Form& form = st.form;
  const std::string id = a["id"];
  if (st.open.empty() != (element == "screensaver")) form.problems.push_back("<screensaver> must be the root");
  if (element == "screensaver") {
    form.root = a;
  } else if (element == "command") {
    form.command = a["arg"];
  } else if (element == "boolean") {
    const bool set = a.count("arg-set") != 0, unset = a.count("arg-unset") != 0;
    if (set == unset) form.problems.push_back("boolean " + id + " needs exactly one of arg-set, arg-unset");
    form.choices.push_back({id, true, {}});
    form.choices.push_back({id, false, words(set ? a["arg-set"] : a["arg-unset"])});
  } else if (element == "select") {
    st.select = id;
  } else if (element == "option") {
    if (st.select.empty()) form.problems.push_back("<option> outside <select>");
    form.choices.push_back({st.select, a.count("arg-set") == 0, words(a["arg-set"])});
  } else if (element == "number") {
    const std::string arg = a["arg"];
    const std::size_t percent = arg.find('%');
    const int low = std::atoi(a["low"].c_str()), high = std::atoi(a["high"].c_str());
    const int def = std::atoi(a["default"].c_str());
    if (percent == std::string::npos || !(low <= def && def <= high)) form.problems.push_back("number " + id);
    form.numberDefaults[id] = a["default"];
    form.choices.push_back({id, true, {}});
    for (int v : {low, high}) {
      if (v == def || percent == std::string::npos) continue;
      std::string filled = arg;
      filled.replace(percent, 1, std::to_string(v));
      form.choices.push_back({id, false, words(filled)});
    }
  } else {
    static const std::set<std::string> layout = {"hgroup", "vgroup", "_description", "video", "xscreensaver-updater"};
    if (!layout.count(element)) form.problems.push_back("unknown element <" + element + ">");
  }
  st.open.push_back(element);
}

void endElement(GMarkupParseContext*, const gchar* name, gpointer data, GError**) {
  ParseState& st = *static_cast<ParseState*>(data);
  if (std::string(name) == "select") st.select.clear();
  st.open.pop_back();
}

// Reads the form with GLib's strict markup parser: mismatched or unclosed
// elements, bad attributes or entities fail the parse.
bool parseForm(const std::string& xml, Form& form, std::string& error) {
  ParseState state;
  GMarkupParser parser{};
  parser.start_element = startElement;
  parser.end_element = endElement;
  GMarkupParseContext* context =
      g_markup_parse_context_new(&parser, G_MARKUP_TREAT_CDATA_AS_TEXT, &state, nullptr);
  GError* gerror = nullptr;
  const bool ok = g_markup_parse_context_parse(context, xml.data(), static_cast<gssize>(xml.size()), &gerror) &&
                  g_markup_parse_context_end_parse(context, &gerror);
  if (gerror) error = gerror->message;
  if (gerror) g_error_free(gerror);
  g_markup_parse_context_free(context);
  form = state.form;
  return ok;
}

Form sourceForm() {
  Form form;
  std::string error;
  EXPECT_TRUE(parseForm(fileText(testsupport::sourceDir() + "/packaging/veltrano.xml"), form, error))
      << error;
  return form;
}

TEST(XscreensaverForm, TheParserRefusesMalformedForms) {
  // The checks below rest on this parser; it must see these faults.
  for (const char* bad : {"<screensaver name=\"v\"><boolean id=\"a\" arg-set=\"--fps\"></screensaver>",
                          "<screensaver name=\"v\"><boolean id=\"a\" arg-set=--fps/></screensaver>",
                          "<screensaver name=\"v\">&nbsp;</screensaver>"}) {
    Form form;
    std::string error;
    EXPECT_FALSE(parseForm(bad, form, error)) << bad;
  }
}

TEST(XscreensaverForm, IsWellFormedAndDescribesTheInstalledHack) {
  const Form form = sourceForm();
  EXPECT_TRUE(form.problems.empty()) << ::testing::PrintToString(form.problems);
  // The daemon runs the hack by the form's name, with --root.
  std::string hack;
  for (const InstalledFile& f : installedFiles()) {
    if (std::string(f.path).rfind("libexec/xscreensaver/", 0) == 0) hack = fs::path(f.path).filename();
  }
  EXPECT_EQ(form.root.at("name"), hack);
  EXPECT_EQ(form.root.at("_label"), "Veltrano");
  EXPECT_EQ(form.root.at("gl"), "yes");
  EXPECT_EQ(form.command, "--root");

  // Each control has exactly one default, and the default adds nothing.
  std::map<std::string, int> defaults;
  for (const Choice& c : form.choices) {
    defaults[c.control] += c.isDefault;
    if (c.isDefault) {
      EXPECT_TRUE(c.args.empty()) << c.control;
    }
    if (!c.isDefault) {
      EXPECT_FALSE(c.args.empty()) << c.control;
    }
  }
  for (const auto& [control, count] : defaults) EXPECT_EQ(count, 1) << control;
  for (const char* wanted : {"showfps", "clock", "sound", "music", "volume", "vsync", "maxfps"}) {
    EXPECT_EQ(defaults.count(wanted), 1u) << wanted;
  }
}

// What a run under xscreensaver does with its command line: the settings it
// draws and sounds with, whether it waits for the vertical blank and its
// frame-rate limit. No settings file is read, so none is made here.
using RunView = std::tuple<int, int, int, int, int, int, int, int>;

RunView viewOf(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> argv = {"veltrano", "--root"};
  argv.insert(argv.end(), args.begin(), args.end());
  const shell::RunOptions options = shell::parseRunOptions(argv);
  error = options.error;
  shell::Settings s;
  shell::applyXScreenSaverDefaults(s);
  shell::applyOverrides(options, s);
  // Embedded in the daemon's window the hack waits for the vertical blank
  // unless told not to, and keeps to its frame-rate limit.
  const int waits = options.vsync < 0 || s.VSync ? 1 : 0;
  const int maxFps = options.maxFps < 0 ? shell::kHostedMaxFps : options.maxFps;
  return {s.EnableMusic, s.EnableSFX, s.ShowClock, s.TimeFormat, s.ShowFPS, s.Volume, waits, maxFps};
}

TEST(XscreensaverForm, DefaultsAreTheHacksAndEveryOtherChoiceChangesTheRun) {
  const Form form = sourceForm();
  std::string error;
  const RunView plain = viewOf({}, error);
  for (const Choice& c : form.choices) {
    if (c.isDefault) continue;
    SCOPED_TRACE(c.control + ": " + ::testing::PrintToString(c.args));
    const RunView chosen = viewOf(c.args, error);
    EXPECT_EQ(error, "");
    EXPECT_NE(chosen, plain) << "the choice changes nothing";
  }
  // A control's default adds nothing, so it must mean what the hack does by
  // itself: the same run as the explicit option.
  const std::vector<std::pair<std::string, std::vector<std::string>>> sameAsDefault = {
      {"clock", {"--clock=24"}},
      {"sound", {"--sound=off"}},
      {"music", {"--music=off"}},
      {"showfps", {}},
      {"vsync", {"--vsync=on"}},
      {"volume", {"--volume=" + form.numberDefaults.at("volume")}},
      {"maxfps", {"--max-fps=" + form.numberDefaults.at("maxfps")}},
  };
  for (const auto& [control, args] : sameAsDefault) {
    SCOPED_TRACE(control);
    const RunView explicitDefault = viewOf(args, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(explicitDefault, plain);
  }
}

class XscreensaverHack : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { tree_ = std::make_unique<InstalledTree>(); }
  static void TearDownTestSuite() { tree_.reset(); }
  void SetUp() override {
    ASSERT_TRUE(tree_->ok()) << tree_->result().out << tree_->result().err;
    hack_ = tree_->path("libexec/xscreensaver/veltrano");
    config_ = tree_->scratch() + "/config";
    fs::create_directories(config_);
  }

  static std::unique_ptr<InstalledTree> tree_;
  std::string hack_, config_;
};
std::unique_ptr<InstalledTree> XscreensaverHack::tree_;

TEST_F(XscreensaverHack, AcceptsEveryArgumentTheFormCanGive) {
  Form form;
  std::string error;
  ASSERT_TRUE(parseForm(fileText(tree_->path("share/xscreensaver/config/veltrano.xml")), form, error)) << error;
  for (const Choice& c : form.choices) {
    if (c.isDefault) continue;
    std::vector<std::string> argv = {hack_, form.command};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    argv.push_back("--help");  // parse the options, then stop before any window
    const Finished r = run(argv, tree_->scratch());
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(argv) << r.err;
    EXPECT_EQ(r.err, "");
  }
  // The same check refuses what the program does not take.
  EXPECT_EQ(run({hack_, "--root", "--volume=101", "--help"}, tree_->scratch()).status, 2);
}

int g_xErrors = 0;
int countXError(Display*, XErrorEvent*) {
  ++g_xErrors;
  return 0;
}

// Distinct colours in the window, and the share of its most common colour:
// the untouched window is all one colour, the loading screen mostly black,
// a frame of the race neither.
struct WindowPicture {
  std::size_t colours = 0;
  double dominantShare = 1;
  bool showsTheRace() const { return colours > 1000 && dominantShare < 0.3; }
};

WindowPicture look(Display* display, Window window, int width, int height) {
  WindowPicture p;
  XImage* image = XGetImage(display, window, 0, 0, width, height, AllPlanes, ZPixmap);
  if (!image) return p;
  std::map<unsigned long, std::size_t> counts;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) ++counts[XGetPixel(image, x, y) & 0xFFFFFF];
  }
  XDestroyImage(image);
  std::size_t most = 0;
  for (const auto& entry : counts) most = std::max(most, entry.second);
  p.colours = counts.size();
  p.dominantShare = static_cast<double>(most) / (width * height);
  return p;
}

TEST_F(XscreensaverHack, DrawsIntoTheDaemonsWindowAndEndsCleanlyOnSigterm) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "needs an X server (run under Xvfb)";
  auto previousHandler = XSetErrorHandler(countXError);
  constexpr int kWidth = 320, kHeight = 240;
  constexpr unsigned long kMagenta = 0xFF00FF;
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, 0, 0, kMagenta);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
  }
  XSync(display, False);

  // As the daemon does it: --root, the window in XSCREENSAVER_WINDOW as hex.
  char id[32];
  std::snprintf(id, sizeof id, "0x%lX", window);
  const Started hack = start({hack_, "--root"}, tree_->scratch(),
                             {std::string("XSCREENSAVER_WINDOW=") + id, "XDG_CONFIG_HOME=" + config_});
  ASSERT_GT(hack.pid, 0);

  WindowPicture seen;
  bool exitedEarly = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    int status = 0;
    if (waitpid(hack.pid, &status, WNOHANG) == hack.pid) {
      exitedEarly = true;
      break;
    }
    seen = look(display, window, kWidth, kHeight);
    if (seen.showsTheRace()) break;
  }
  if (!exitedEarly) kill(hack.pid, SIGTERM);
  const int status = exitedEarly ? -1 : waitFor(hack.pid);

  EXPECT_FALSE(exitedEarly) << fileText(hack.errPath);
  EXPECT_TRUE(seen.showsTheRace()) << seen.colours << " colours, the commonest covering " << seen.dominantShare;
  EXPECT_EQ(status, 0) << fileText(hack.errPath);
  // The window is the daemon's: the hack leaves it in place.
  XWindowAttributes attributes;
  g_xErrors = 0;
  const Status alive = XGetWindowAttributes(display, window, &attributes);
  XSync(display, False);
  EXPECT_TRUE(alive && g_xErrors == 0) << "the daemon's window was destroyed";
  EXPECT_EQ(attributes.width, kWidth);

  XDestroyWindow(display, window);
  XSync(display, False);
  XSetErrorHandler(previousHandler);
  XCloseDisplay(display);
}

}  // namespace

namespace {

using namespace installtest;

struct Picture {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;
};

bool readPng(const std::string& file, Picture& picture) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
}

// A part of the picture, in fractions of its width and height from the top
// left corner.
struct Area {
  const char* name;
  double left, top, right, bottom;
};

// In the 4:3 window of these runs the overlay is the 800 x 600 layout
// scaled: the frame rate at the top left, the clock's eight digits (hh:mm:ss)
// at the bottom right, and the 12-hour clock's mark right of them, where the
// 24-hour clock draws nothing.
constexpr Area kFrameRate = {"the frame rate", 0.0, 0.0, 0.25, 0.075};
constexpr Area kClockDigits = {"the clock's digits", 0.64, 0.90, 0.955, 0.99};
constexpr Area kClockMark = {"the 12-hour mark", 0.955, 0.90, 1.0, 0.99};

bool inside(const Area& a, const Picture& p, int x, int y) {
  return x >= a.left * p.width && x < a.right * p.width && y >= a.top * p.height && y < a.bottom * p.height;
}

// Pixels that differ between two pictures of one size: inside `area`.
std::size_t differingPixels(const Picture& a, const Picture& b, const Area& area) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  std::size_t count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!inside(area, a, x, y)) continue;
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++count;
    }
  }
  return count;
}

// The same, everywhere outside the `areas`.
std::size_t differingPixelsOutside(const Picture& a, const Picture& b, const std::vector<Area>& areas) {
  if (a.width != b.width || a.height != b.height) return SIZE_MAX;
  std::size_t count = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (std::any_of(areas.begin(), areas.end(), [&](const Area& area) { return inside(area, a, x, y); })) continue;
      const std::size_t i = (static_cast<std::size_t>(y) * a.width + x) * 3;
      if (std::memcmp(&a.rgb[i], &b.rgb[i], 3) != 0) ++count;
    }
  }
  return count;
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// What one run of the hack showed and played.
struct HackRun {
  Finished finished;
  Picture picture;
  double soundLevel = 0;             // RMS of everything it played; 0 when it opened no device
  std::vector<double> frameSeconds;  // each frame's dt, from the trace
};

// The hack as the daemon starts it, with the form's arguments, into a
// window of the daemon's size, its sound rendered to a file by OpenAL
// Soft's wave driver, and a settings file that says the opposite of every
// default of the form.
class XscreensaverFormRuns : public XscreensaverHack {
 protected:
  static constexpr int kWidth = 400, kHeight = 300;

  void SetUp() override {
    XscreensaverHack::SetUp();
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "needs an X server (run under Xvfb)";
    window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, kWidth, kHeight, 0, 0, 0);
    XMapWindow(display_, window_);
    XSync(display_, False);
    fs::create_directories(config_ + "/Korvessa");
    std::ofstream(config_ + "/Korvessa/Veltrano.conf")
        << "ShowClock=1\nTimeFormat=1\nShowFPS=1\nEnableSFX=1\nEnableMusic=1\nVolume=100\nVSync=0\n";
  }
  void TearDown() override {
    if (!display_) return;
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
  }

  // `fixedTime`: every frame 0.02 s, so that pictures of one seed are
  // alike; otherwise the frames keep the measured time, which the trace
  // shows.
  HackRun runHack(const std::vector<std::string>& formArgs, const std::string& name, bool fixedTime = true,
                  long frames = 40) {
    const std::string folder = tree_->scratch() + "/" + name;
    fs::create_directories(folder);
    std::ofstream(folder + "/alsoft.conf") << "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\n"
                                           << "frequency = 44100\nhrtf = false\n[wave]\nfile = " << folder
                                           << "/out.wav\n";
    std::vector<std::string> argv = {hack_, "--root"};
    argv.insert(argv.end(), formArgs.begin(), formArgs.end());
    for (const std::string& word : {std::string("--seed"), std::string("7"), std::string("--frames"),
                                    std::to_string(frames), std::string("--screenshot"), folder + "/shot.png",
                                    std::string("--trace"), folder + "/trace.jsonl"}) {
      argv.push_back(word);
    }
    if (fixedTime) argv.insert(argv.end(), {"--fixed-dt", "0.02"});
    char id[32];
    std::snprintf(id, sizeof id, "0x%lX", window_);
    HackRun r;
    r.finished = run(argv, folder,
                     {std::string("XSCREENSAVER_WINDOW=") + id, "XDG_CONFIG_HOME=" + config_,
                      "ALSOFT_CONF=" + folder + "/alsoft.conf", "ALSOFT_DRIVERS=wave", "ALSOFT_LOGLEVEL=0"});
    EXPECT_EQ(r.finished.status, 0) << name << ": " << r.finished.err;
    EXPECT_TRUE(readPng(folder + "/shot.png", r.picture)) << name;
    testsupport::Wave wave;
    std::string error;
    if (fs::exists(folder + "/out.wav") && testsupport::readWave(folder + "/out.wav", wave, error) &&
        !wave.samples.empty()) {
      r.soundLevel = testsupport::rms(wave, {0, wave.samples.size() / wave.channels});
    }
    std::istringstream trace(fileText(folder + "/trace.jsonl"));
    const std::regex dt(R"("dt":\s*([-0-9.eE+]+))");
    for (std::string line; std::getline(trace, line);) {
      std::smatch m;
      if (std::regex_search(line, m, dt)) r.frameSeconds.push_back(std::stod(m[1]));
    }
    return r;
  }

  Display* display_ = nullptr;
  Window window_ = 0;
};

TEST_F(XscreensaverFormRuns, EachControlChangesThePictureOrTheSoundAndTheSettingsFileNothing) {
  const HackRun plain = runHack({}, "plain");
  ASSERT_EQ(plain.picture.width, kWidth);

  // The form at its defaults shows what the hack shows with no settings file
  // at all: no frame rate, no 12-hour mark, and no sound; only the clock's
  // digits, the time of day, may differ.
  const std::string fileSaid = config_ + "/Korvessa/Veltrano.conf";
  fs::rename(fileSaid, fileSaid + ".away");
  const HackRun noFile = runHack({}, "no-file");
  fs::rename(fileSaid + ".away", fileSaid);
  EXPECT_EQ(differingPixelsOutside(plain.picture, noFile.picture, {kClockDigits}), 0u);
  EXPECT_EQ(plain.soundLevel, 0.0) << "stock hacks are silent";

  struct PictureCase {
    std::vector<std::string> args;
    const Area& changes;
  };
  const PictureCase pictureCases[] = {
      {{"--clock=12"}, kClockMark},
      {{"--clock=off"}, kClockDigits},
      {{"-fps"}, kFrameRate},
  };
  for (const PictureCase& c : pictureCases) {
    SCOPED_TRACE(c.args[0]);
    const HackRun chosen = runHack(c.args, "picture" + c.args[0]);
    EXPECT_GT(differingPixels(plain.picture, chosen.picture, c.changes), 20u) << c.changes.name;
    // Nothing else moves: the time of day aside, the rest is the same race.
    EXPECT_EQ(differingPixelsOutside(plain.picture, chosen.picture, {c.changes, kClockDigits}), 0u);
  }

  // Engine sounds and music each make sound; the volume at its lowest
  // silences them.
  const HackRun sound = runHack({"--sound=on"}, "sound");
  const HackRun music = runHack({"--music=on"}, "music");
  const HackRun silent = runHack({"--sound=on", "--music=on", "--volume=0"}, "volume0");
  EXPECT_GT(sound.soundLevel, 0.001);
  EXPECT_GT(music.soundLevel, 0.001);
  EXPECT_LT(silent.soundLevel, 0.0001);

  // The frame-rate limit: 30 frames a second by default, the form's lowest
  // (5) slows the frames down to it. The frames keep their measured time.
  const HackRun capped = runHack({}, "limit-default", false, 15);
  const HackRun slowest = runHack({"--max-fps=5"}, "limit-5", false, 12);
  EXPECT_GE(median(capped.frameSeconds), 0.9 / 30);
  EXPECT_LT(median(capped.frameSeconds), 0.9 / 5) << "a default of 30, not 5";
  EXPECT_GE(median(slowest.frameSeconds), 0.9 / 5);
}

}  // namespace
