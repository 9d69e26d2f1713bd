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
#include <thread>
#include <tuple>

#include "install/install_support.h"
#include "shell/linux_options.h"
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
  EXPECT_TRUE(parseForm(fileText(std::string(VELTRANO_SOURCE_DIR) + "/packaging/veltrano.xml"), form, error))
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
  for (const char* wanted : {"showfps", "clock", "sound", "music", "volume", "vsync"}) {
    EXPECT_EQ(defaults.count(wanted), 1u) << wanted;
  }
}

// What a run does with its command line: the settings it draws, sounds and
// presents with, and the run's own vsync choice.
using RunView = std::tuple<int, int, int, int, int, int, int, int>;

RunView viewOf(const std::vector<std::string>& args, std::string& error) {
  std::vector<std::string> argv = {"veltrano", "--root"};
  argv.insert(argv.end(), args.begin(), args.end());
  const shell::LinuxOptions options = shell::parseLinuxOptions(argv);
  error = options.error;
  shell::loadSettings();
  shell::Settings s = shell::settings();
  shell::applyOverrides(options, s);
  return {s.EnableMusic, s.EnableSFX, s.ShowClock, s.TimeFormat, s.ShowFPS, s.VSync, s.Volume, options.vsync};
}

TEST(XscreensaverForm, DefaultsAgreeWithTheProgramAndEveryOtherChoiceChangesTheRun) {
  const Form form = sourceForm();
  // The program's defaults: no settings file.
  const std::string config = makeTempFolder("veltrano-config");
  const char* before = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = before ? before : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  std::string error;
  const RunView plain = viewOf({}, error);
  for (const Choice& c : form.choices) {
    if (c.isDefault) continue;
    SCOPED_TRACE(c.control + ": " + ::testing::PrintToString(c.args));
    const RunView chosen = viewOf(c.args, error);
    EXPECT_EQ(error, "");
    EXPECT_NE(chosen, plain) << "the choice changes nothing";
  }
  // A control's default adds nothing, so it must mean what the program does
  // by itself: the same run as the explicit option.
  const std::vector<std::pair<std::string, std::vector<std::string>>> sameAsDefault = {
      {"clock", {"--clock=24"}},
      {"sound", {"--sound=on"}},
      {"music", {"--music=on"}},
      {"volume", {"--volume=" + form.numberDefaults.at("volume")}},
  };
  for (const auto& [control, args] : sameAsDefault) {
    SCOPED_TRACE(control);
    const RunView explicitDefault = viewOf(args, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(explicitDefault, plain);
  }

  if (before) setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(config);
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
