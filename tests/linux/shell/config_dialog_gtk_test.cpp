// The configuration dialog's GTK view under Xvfb: the settings file is read,
// controls are changed through the toolkit (clicks, key presses, wheel), OK
// writes the file and every other way out leaves it alone.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "harness/build_paths.h"
#include "shell/config_dialog.h"
#include "shell/config_dialog_model.h"
#include "shell/gtk/about_box.h"
#include "shell/gtk/config_dialog_window.h"
#include "shell/project_info.h"
#include "shell/resource_picture.h"
#include "shell/settings.h"
#include "shell/settings_store.h"
#include "support/file_text.h"

// After our headers: X11 defines macros such as None.
#include <gdk/gdkx.h>

extern char** environ;

namespace shell {
namespace {

namespace fs = std::filesystem;

const std::vector<platform::DisplayMode> kModes = {
    {640, 480, 8, 60}, {640, 480, 16, 60}, {800, 600, 32, 60}, {800, 600, 32, 75},
    {1024, 768, 32, 60}, {1280, 1024, 24, 60},
};
const platform::DisplayMode kDesktop{1280, 1024, 24, 60};

const char kStoredSettings[] =
    "ShowClock=1\nTimeFormat=0\nEnglish=1\nRandom=0\nEnableMusic=1\nEnableSFX=1\nUseDesktop=0\n"
    "ShowFlame=0\nDefGamma=0\nWidth=800\nHeight=600\nDepth=32\nVolume=60\nGamma=30\nDetail=9\n"
    "VSync=0\nMouseExit=0\nShowFPS=0\n";

// Runs GTK until nothing is pending.
void pump() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

// Runs GTK for a while, for drawing that follows mapping.
void pumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    pump();
    g_usleep(5000);
  }
}

// A key press and release as the keyboard sends them, to the focus of the
// widget's window.
void pressKey(GtkWidget* widget, guint keyval) {
  gtk_widget_grab_focus(widget);
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count);
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->key.window = GDK_WINDOW(g_object_ref(window));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    if (count > 0) {
      event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
      event->key.group = static_cast<guint8>(keys[0].group);
    }
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  g_free(keys);
  pump();
}

// One notch of the mouse wheel over the widget.
void turnWheel(GtkWidget* widget, GdkScrollDirection direction) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkEvent* event = gdk_event_new(GDK_SCROLL);
  event->scroll.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(widget)));
  event->scroll.send_event = TRUE;
  event->scroll.time = GDK_CURRENT_TIME;
  event->scroll.direction = direction;
  gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
  gtk_widget_event(widget, event);
  gdk_event_free(event);
  pump();
}

// The window of `widget` that receives its pointer events: GTK gives some
// widgets an input-only window of their own.
GdkWindow* inputWindowOf(GtkWidget* widget, GdkWindow* under) {
  GdkWindow* found = nullptr;
  GList* children = gdk_window_get_children(under);
  for (GList* c = children; c && !found; c = c->next) {
    gpointer owner = nullptr;
    gdk_window_get_user_data(GDK_WINDOW(c->data), &owner);
    found = owner == widget ? GDK_WINDOW(c->data) : inputWindowOf(widget, GDK_WINDOW(c->data));
  }
  g_list_free(children);
  return found;
}

// A press and release of the first mouse button at `fraction` of the
// widget's width, delivered as GDK delivers the pointer's events.
void clickAt(GtkWidget* widget, double fraction) {
  GdkWindow* window = inputWindowOf(widget, gtk_widget_get_window(gtk_widget_get_toplevel(widget)));
  if (!window) window = gtk_widget_get_window(widget);
  GtkAllocation area;
  gtk_widget_get_allocation(widget, &area);
  GdkDisplay* display = gtk_widget_get_display(widget);
  for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
    GdkEvent* event = gdk_event_new(type);
    event->button.window = GDK_WINDOW(g_object_ref(window));
    event->button.time = GDK_CURRENT_TIME;
    event->button.button = 1;
    event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    // Input-only windows of a widget cover its allocation.
    event->button.x = area.width * fraction;
    event->button.y = area.height / 2.0;
    gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
  }
  pump();
}

std::map<std::string, std::string> readSettingsFile() {
  std::map<std::string, std::string> values;
  std::ifstream file(settingsFilePath());
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

using testsupport::fileText;

GtkWindow* findToplevel(const char* title) {
  GtkWindow* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    const char* t = gtk_window_get_title(GTK_WINDOW(w->data));
    if (t && std::string(t) == title && gtk_widget_get_visible(GTK_WIDGET(w->data))) found = GTK_WINDOW(w->data);
  }
  g_list_free(windows);
  return found;
}

// Once a top-level window titled `title` is shown (while the main loop
// runs, in a dialog's run or a box's), hands it to `look` and answers it with
// `response`.
void answerWhenShown(const char* title, int response, std::function<void(GtkWindow*)> look) {
  struct Answer {
    const char* title;
    int response;
    std::function<void(GtkWindow*)> look;
  };
  g_timeout_add(
      20,
      +[](gpointer data) -> gboolean {
        Answer* answer = static_cast<Answer*>(data);
        GtkWindow* window = findToplevel(answer->title);
        if (!window || !gtk_widget_get_mapped(GTK_WIDGET(window))) return G_SOURCE_CONTINUE;
        answer->look(window);
        gtk_dialog_response(GTK_DIALOG(window), answer->response);
        delete answer;
        return G_SOURCE_REMOVE;
      },
      new Answer{title, response, std::move(look)});
}

// Every label's text inside `widget`, joined by newlines.
void collectLabels(GtkWidget* widget, std::string& text) {
  if (GTK_IS_LABEL(widget)) text += std::string(gtk_label_get_text(GTK_LABEL(widget))) + "\n";
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c; c = c->next) collectLabels(GTK_WIDGET(c->data), text);
    g_list_free(children);
  }
}

std::string comboText(GtkComboBoxText* combo) {
  gchar* text = gtk_combo_box_text_get_active_text(combo);
  const std::string result = text ? text : "";
  g_free(text);
  return result;
}

std::string labelText(GtkLabel* label) { return gtk_label_get_text(label); }

bool sensitive(gpointer widget) { return gtk_widget_get_sensitive(GTK_WIDGET(widget)); }

// A settings file in a private configuration folder, loaded into settings().
class ConfigDialogGtk : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (run under Xvfb)";
    char folder[] = "/tmp/veltrano-dialog-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    const char* old = getenv("XDG_CONFIG_HOME");
    oldConfigHome_ = old ? std::make_unique<std::string>(old) : nullptr;
    setenv("XDG_CONFIG_HOME", folder, 1);
    fs::create_directories(folder_ + "/Korvessa");
    std::ofstream(settingsFilePath()) << kStoredSettings << "Path=" << dataFolder() << "\n";
    loadSettings();
  }

  void TearDown() override {
    window_.reset();
    model_.reset();
    pump();
    if (oldConfigHome_)
      setenv("XDG_CONFIG_HOME", oldConfigHome_->c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(folder_);
  }

  static std::string dataFolder() { return testsupport::binaryDir() + "/share/veltrano"; }

  // Opens the dialog on the loaded settings and the test's display modes.
  const ConfigDialogWindow::Controls& open(platform::DisplayControl control = {true, true}) {
    model_ = std::make_unique<ConfigDialogModel>(settings(), kModes, kDesktop, control);
    window_ = std::make_unique<ConfigDialogWindow>(*model_, 0);
    gtk_widget_show(GTK_WIDGET(window_->dialog()));
    pump();
    return window_->controls();
  }

  std::string folder_;
  std::unique_ptr<std::string> oldConfigHome_;
  std::unique_ptr<ConfigDialogModel> model_;
  std::unique_ptr<ConfigDialogWindow> window_;
};

TEST_F(ConfigDialogGtk, OpensWithTheStoredSettings) {
  const auto& c = open();
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(window_->dialog())), "Veltrano Configuration");
  EXPECT_EQ(comboText(c.modeList), "800 x 600 32 bits");
  EXPECT_EQ(gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(c.modeList)), nullptr), 4);
  EXPECT_TRUE(sensitive(c.modeList));
  EXPECT_FALSE(gtk_toggle_button_get_active(c.useDesktop));
  EXPECT_TRUE(gtk_toggle_button_get_active(c.showTime));
  EXPECT_TRUE(gtk_toggle_button_get_active(c.twentyFourHours));
  EXPECT_FALSE(gtk_toggle_button_get_active(c.twelveHours));
  EXPECT_TRUE(gtk_toggle_button_get_active(c.enableMusic));
  EXPECT_EQ(gtk_range_get_value(c.brightness), 30);
  EXPECT_EQ(gtk_range_get_value(c.volume), 60);
  EXPECT_EQ(labelText(c.brightnessLabel), "Brightness (80%)");
  EXPECT_EQ(labelText(c.volumeLabel), "Volume (60%)");
  EXPECT_EQ(labelText(c.productsText), "Visit our website for more great 3D screensavers");
  EXPECT_TRUE(sensitive(c.brightness));
  EXPECT_EQ(settings().Detail, 9) << "setting the sliders at opening is not a move";
}

// The view shows what the model says of a desktop that forbids mode and
// gamma changes: those controls grey, and the reason on a line of its own,
// which takes no room elsewhere.
TEST_F(ConfigDialogGtk, WhatTheDesktopForbidsIsGreyWithItsReason) {
  const auto& allowed = open();
  EXPECT_FALSE(gtk_widget_get_visible(GTK_WIDGET(allowed.displayLimits)));
  EXPECT_TRUE(sensitive(allowed.useDesktop));
  EXPECT_TRUE(sensitive(allowed.defaultGamma));

  const auto& c = open({false, false});
  EXPECT_FALSE(sensitive(c.modeList));
  EXPECT_FALSE(sensitive(c.useDesktop));
  EXPECT_FALSE(sensitive(c.brightness));
  EXPECT_FALSE(sensitive(c.brightnessLabel));
  EXPECT_FALSE(sensitive(c.defaultGamma));
  EXPECT_TRUE(sensitive(c.vsync)) << "the rest of the dialog works as before";
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(c.displayLimits)));
  EXPECT_EQ(labelText(c.displayLimits), model_->displayLimits());
}

// GTK's conventions: Cancel before OK, each control reachable with Alt and a
// letter of its own, and the buttons as far from the dialog's edges as the
// groups are.
TEST_F(ConfigDialogGtk, ButtonsKeepGtksOrderMarginAndMnemonics) {
  const auto& c = open();
  GtkWidget* dialog = GTK_WIDGET(window_->dialog());
  auto boxIn = [dialog](GtkWidget* widget) {
    GtkAllocation a;
    gtk_widget_get_allocation(widget, &a);
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(widget, dialog, 0, 0, &x, &y);
    return GdkRectangle{x, y, a.width, a.height};
  };
  const GdkRectangle ok = boxIn(GTK_WIDGET(c.ok)), cancel = boxIn(GTK_WIDGET(c.cancel));
  EXPECT_LT(cancel.x, ok.x) << "the affirmative button last";
  const int dialogHeight = gtk_widget_get_allocated_height(dialog);
  const int dialogWidth = gtk_widget_get_allocated_width(dialog);
  EXPECT_GE(dialogHeight - (ok.y + ok.height), 6) << "OK sits on the bottom edge";
  EXPECT_GE(dialogWidth - (ok.x + ok.width), 6) << "OK sits on the right edge";

  std::set<guint> keys;
  const std::vector<GtkWidget*> controls = {
      GTK_WIDGET(c.useDesktop), GTK_WIDGET(c.vsync), GTK_WIDGET(c.showFps), GTK_WIDGET(c.mouseExit),
      GTK_WIDGET(c.showTime), GTK_WIDGET(c.twelveHours), GTK_WIDGET(c.twentyFourHours), GTK_WIDGET(c.defaultGamma),
      GTK_WIDGET(c.enableMusic), GTK_WIDGET(c.enableSfx), GTK_WIDGET(c.visit), GTK_WIDGET(c.about),
      GTK_WIDGET(c.ok), GTK_WIDGET(c.cancel)};
  for (GtkWidget* control : controls) {
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(control));
    ASSERT_TRUE(GTK_IS_LABEL(label));
    const guint key = gtk_label_get_mnemonic_keyval(GTK_LABEL(label));
    SCOPED_TRACE(gtk_label_get_text(GTK_LABEL(label)));
    EXPECT_NE(key, static_cast<guint>(GDK_KEY_VoidSymbol)) << "no mnemonic";
    EXPECT_TRUE(keys.insert(gdk_keyval_to_lower(key)).second) << "a mnemonic used twice";
  }
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(c.ok)))), "OK");
}

TEST_F(ConfigDialogGtk, OkSavesWhatTheControlsShow) {
  const auto& c = open();
  gtk_combo_box_set_active(GTK_COMBO_BOX(c.modeList), 2);  // 1024 x 768 32 bits
  gtk_button_clicked(GTK_BUTTON(c.showFps));
  gtk_button_clicked(GTK_BUTTON(c.vsync));
  gtk_button_clicked(GTK_BUTTON(c.mouseExit));
  gtk_button_clicked(GTK_BUTTON(c.twelveHours));
  gtk_range_set_value(c.volume, 37);
  EXPECT_EQ(labelText(c.volumeLabel), "Volume (37%)");
  gtk_button_clicked(c.ok);
  pump();

  EXPECT_EQ(window_->result(), kDialogOk);
  const auto saved = readSettingsFile();
  EXPECT_EQ(saved.at("Width"), "1024");
  EXPECT_EQ(saved.at("Height"), "768");
  EXPECT_EQ(saved.at("Depth"), "32");
  EXPECT_EQ(saved.at("ShowFPS"), "1");
  EXPECT_EQ(saved.at("VSync"), "1");
  EXPECT_EQ(saved.at("MouseExit"), "1");
  EXPECT_EQ(saved.at("TimeFormat"), "1");
  EXPECT_EQ(saved.at("Volume"), "37");
  EXPECT_EQ(saved.at("Gamma"), "30");
  EXPECT_EQ(saved.at("English"), "0");
  EXPECT_EQ(saved.at("Detail"), "0");
  EXPECT_EQ(saved.at("Path"), dataFolder());
}

TEST_F(ConfigDialogGtk, BoxesGreyTheirControlsAndOkSavesTheDesktopMode) {
  const auto& c = open();
  gtk_button_clicked(GTK_BUTTON(c.useDesktop));
  EXPECT_FALSE(sensitive(c.modeList));
  EXPECT_EQ(comboText(c.modeList), "1280 x 1024 24 bits");

  gtk_button_clicked(GTK_BUTTON(c.showTime));
  EXPECT_FALSE(sensitive(c.twelveHours));
  EXPECT_FALSE(sensitive(c.twentyFourHours));

  gtk_button_clicked(GTK_BUTTON(c.defaultGamma));
  EXPECT_FALSE(sensitive(c.brightness));
  EXPECT_FALSE(sensitive(c.brightnessLabel));
  EXPECT_EQ(gtk_range_get_value(c.brightness), 50);
  EXPECT_EQ(labelText(c.brightnessLabel), "Brightness (100%)");

  // Which boxes enable the volume is the model's rule (its own test); here
  // only that the slider and its label follow the model.
  gtk_button_clicked(GTK_BUTTON(c.enableMusic));
  gtk_button_clicked(GTK_BUTTON(c.enableSfx));
  EXPECT_FALSE(sensitive(c.volume));
  EXPECT_FALSE(sensitive(c.volumeLabel));

  gtk_button_clicked(c.ok);
  const auto saved = readSettingsFile();
  EXPECT_EQ(saved.at("UseDesktop"), "1");
  EXPECT_EQ(saved.at("Width"), "1280");
  EXPECT_EQ(saved.at("Height"), "1024");
  EXPECT_EQ(saved.at("Depth"), "24");
  EXPECT_EQ(saved.at("ShowClock"), "0");
  EXPECT_EQ(saved.at("DefGamma"), "1");
  EXPECT_EQ(saved.at("Gamma"), "50");
  EXPECT_EQ(saved.at("EnableMusic"), "0");
  EXPECT_EQ(saved.at("EnableSFX"), "0");
  EXPECT_EQ(saved.at("Detail"), "9") << "no slider was moved";
}

TEST_F(ConfigDialogGtk, SlidersFollowEveryWayOfMovingThem) {
  enum class By { Key, Wheel, Click };
  struct Way {
    const char* what;
    By by;
    guint keyval;
    GdkScrollDirection wheel;
    double where;  // fraction of the slider's width
  };
  const Way ways[] = {
      {"right arrow", By::Key, GDK_KEY_Right, GDK_SCROLL_UP, 0},
      {"left arrow", By::Key, GDK_KEY_Left, GDK_SCROLL_UP, 0},
      {"page up", By::Key, GDK_KEY_Page_Up, GDK_SCROLL_UP, 0},
      {"page down", By::Key, GDK_KEY_Page_Down, GDK_SCROLL_UP, 0},
      {"end", By::Key, GDK_KEY_End, GDK_SCROLL_UP, 0},
      {"home", By::Key, GDK_KEY_Home, GDK_SCROLL_UP, 0},
      {"wheel up", By::Wheel, 0, GDK_SCROLL_UP, 0},
      {"wheel down", By::Wheel, 0, GDK_SCROLL_DOWN, 0},
      {"click on the trough", By::Click, 0, GDK_SCROLL_UP, 0.8},
  };
  const auto& c = open();
  for (GtkRange* slider : {c.brightness, c.volume}) {
    const bool volume = slider == c.volume;
    for (const Way& way : ways) {
      settings().Detail = 9;
      const double before = gtk_range_get_value(slider);
      switch (way.by) {
        case By::Key: pressKey(GTK_WIDGET(slider), way.keyval); break;
        case By::Wheel: turnWheel(GTK_WIDGET(slider), way.wheel); break;
        case By::Click: clickAt(GTK_WIDGET(slider), way.where); break;
      }
      const int after = static_cast<int>(gtk_range_get_value(slider));
      ASSERT_NE(before, after) << way.what << ": the event did not reach the slider";
      if (way.by == By::Click) {
        EXPECT_NEAR(after, 100 * way.where, 10) << "the slider jumps to the click";
      }
      EXPECT_EQ(volume ? settings().Volume : settings().Gamma, after) << way.what;
      const std::string label =
          volume ? "Volume (" + std::to_string(after) + "%)" : "Brightness (" + std::to_string(after + 50) + "%)";
      EXPECT_EQ(labelText(volume ? c.volumeLabel : c.brightnessLabel), label) << way.what;
      EXPECT_EQ(settings().Detail, 0) << way.what;
    }
  }
  // The last keyboard and wheel choices are what OK saves.
  pressKey(GTK_WIDGET(c.brightness), GDK_KEY_Right);
  const int gamma = static_cast<int>(gtk_range_get_value(c.brightness));
  gtk_button_clicked(c.ok);
  EXPECT_EQ(readSettingsFile().at("Gamma"), std::to_string(gamma));
  EXPECT_EQ(readSettingsFile().at("Volume"), std::to_string(static_cast<int>(gtk_range_get_value(c.volume))));
}

TEST_F(ConfigDialogGtk, EveryWayOutButOkWritesNothing) {
  enum class Way { CancelButton, EscapeKey, CloseWindow };
  for (Way way : {Way::CancelButton, Way::EscapeKey, Way::CloseWindow}) {
    loadSettings();
    const std::string before = fileText(settingsFilePath());
    const auto& c = open();
    gtk_button_clicked(GTK_BUTTON(c.showFps));
    gtk_button_clicked(GTK_BUTTON(c.useDesktop));
    gtk_range_set_value(c.brightness, 70);
    switch (way) {
      case Way::CancelButton: gtk_button_clicked(c.cancel); break;
      case Way::EscapeKey: pressKey(GTK_WIDGET(c.ok), GDK_KEY_Escape); break;
      case Way::CloseWindow: gtk_window_close(GTK_WINDOW(window_->dialog())); break;
    }
    pump();
    EXPECT_EQ(window_->result(), kDialogCancel) << static_cast<int>(way);
    EXPECT_EQ(fileText(settingsFilePath()), before) << static_cast<int>(way);
    window_.reset();
  }
}

// A save that fails is said in a box over the dialog, which stays open with
// the user's choices; once the file can be written, OK saves them.
TEST_F(ConfigDialogGtk, AFailedSaveIsShownAndTheDialogStaysOpen) {
  const auto& c = open();
  gtk_button_clicked(GTK_BUTTON(c.showFps));
  // The save's temporary file cannot be made.
  fs::create_directories(settingsFilePath() + ".tmp");
  struct Seen {
    bool shown = false;
    std::string text;
    GtkWindow* owner = nullptr;
    bool transient = false;
  } seen;
  seen.owner = GTK_WINDOW(window_->dialog());
  answerWhenShown(kSaveFailureTitle, GTK_RESPONSE_OK, [&seen](GtkWindow* box) {
    seen.shown = true;
    seen.transient = gtk_window_get_transient_for(box) == seen.owner;
    collectLabels(GTK_WIDGET(box), seen.text);
  });
  testing::internal::CaptureStderr();
  gtk_button_clicked(c.ok);  // returns when the box is closed
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.transient);
  EXPECT_NE(seen.text.find("cannot save the settings to " + settingsFilePath()), std::string::npos) << seen.text;
  EXPECT_EQ(window_->result(), 0) << "the dialog stays open";
  EXPECT_TRUE(gtk_widget_get_visible(GTK_WIDGET(window_->dialog())));
  EXPECT_TRUE(gtk_toggle_button_get_active(c.showFps)) << "with the user's choices";
  EXPECT_NE(said.find("cannot save the settings"), std::string::npos) << said;

  fs::remove_all(settingsFilePath() + ".tmp");
  gtk_button_clicked(c.ok);
  EXPECT_EQ(window_->result(), kDialogOk);
  EXPECT_EQ(readSettingsFile().at("ShowFPS"), "1");
}

// SIGTERM or SIGINT while the dialog runs answers Cancel: nothing is saved.
TEST_F(ConfigDialogGtk, ATerminationRequestCancelsTheDialog) {
  for (int signalNumber : {SIGTERM, SIGINT}) {
    loadSettings();
    const std::string before = fileText(settingsFilePath());
    open();
    gtk_button_clicked(GTK_BUTTON(window_->controls().showFps));
    g_timeout_add(
        50,
        +[](gpointer data) -> gboolean {
          raise(*static_cast<int*>(data));
          return G_SOURCE_REMOVE;
        },
        &signalNumber);
    EXPECT_EQ(window_->run(), kDialogCancel) << signalNumber;
    EXPECT_EQ(fileText(settingsFilePath()), before) << signalNumber;
    window_.reset();
  }
}

// Outside a full desktop xdg-open runs the browser until it closes; the
// dialog does not wait for it.
TEST_F(ConfigDialogGtk, VisitReturnsAtOnceWhateverTheBrowserDoes) {
  const std::string bin = folder_ + "/bin";
  fs::create_directories(bin);
  const std::string marker = folder_ + "/opened.txt";
  {
    std::ofstream script(bin + "/xdg-open");
    script << "#!/bin/sh\necho $$ > " << marker << ".pid\necho \"$1\" > " << marker << "\nexec sleep 30\n";
  }
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  const auto& c = open();
  const auto begin = std::chrono::steady_clock::now();
  gtk_button_clicked(c.visit);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  setenv("PATH", oldPath.c_str(), 1);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!fs::exists(marker) && std::chrono::steady_clock::now() < end) pumpFor(std::chrono::milliseconds(20));
  EXPECT_EQ(fileText(marker), std::string(kProjectWebAddress) + "\n") << "the browser was started with our address";
  // The browser stand-in is ended by its own process id.
  const pid_t browser = static_cast<pid_t>(std::stol("0" + fileText(marker + ".pid")));
  if (browser > 0) kill(browser, SIGTERM);
}

// Without xdg-open no browser can be started: the dialog says so instead of
// doing nothing.
TEST_F(ConfigDialogGtk, VisitWithoutXdgOpenSaysSo) {
  const std::string empty = folder_ + "/no-programs";
  fs::create_directories(empty);
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", empty.c_str(), 1);
  const auto& c = open();
  std::string said;
  bool shown = false;
  answerWhenShown(kVisitFailureTitle, GTK_RESPONSE_OK, [&](GtkWindow* box) {
    shown = true;
    collectLabels(GTK_WIDGET(box), said);
  });
  gtk_button_clicked(c.visit);  // returns when the box is closed
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(shown);
  EXPECT_NE(said.find("xdg-open"), std::string::npos) << said;
  EXPECT_NE(said.find(kProjectWebAddress), std::string::npos) << said;
  EXPECT_EQ(window_->result(), 0) << "the configuration dialog stays open";
}

TEST_F(ConfigDialogGtk, AboutBoxShowsTheProductAndClosesWithOk) {
  const auto& c = open();
  struct Seen {
    bool shown = false;
    bool keptAbove = false;
    std::string text;
    GtkWindow* owner = nullptr;
  } seen;
  seen.owner = GTK_WINDOW(window_->dialog());
  answerWhenShown(kAboutBoxTitle, GTK_RESPONSE_OK, [&seen](GtkWindow* about) {
    seen.shown = true;
    seen.keptAbove = gtk_window_get_transient_for(about) == seen.owner && gtk_window_get_modal(about);
    collectLabels(GTK_WIDGET(about), seen.text);
  });
  gtk_button_clicked(c.about);  // returns when the box is closed
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(seen.keptAbove);
  EXPECT_EQ(seen.text.rfind("Veltrano\n", 0), 0u) << seen.text;
  // The version, the licence and where the project lives.
  EXPECT_NE(seen.text.find(std::string("Version ") + kProductVersion), std::string::npos) << seen.text;
  EXPECT_NE(seen.text.find(kLicenceName), std::string::npos) << seen.text;
  EXPECT_NE(seen.text.find(kProjectWebAddress), std::string::npos) << seen.text;
  EXPECT_NE(seen.text.find("OK"), std::string::npos) << seen.text;
  EXPECT_EQ(findToplevel(kAboutBoxTitle), nullptr);
  EXPECT_EQ(window_->result(), 0) << "the configuration dialog stays open";
}

TEST_F(ConfigDialogGtk, ShowsOurPictureAtTheTopRight) {
  RgbPicture picture;
  ASSERT_TRUE(loadResourcePicture(kDialogPictureFile, picture));
  ASSERT_EQ(picture.width, 280);
  ASSERT_EQ(picture.height, 140);

  const auto& c = open();
  GtkWidget* dialog = GTK_WIDGET(window_->dialog());
  GdkWindow* window = gtk_widget_get_window(dialog);
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(c.picture), &area);
  int x0 = 0, y0 = 0;
  gtk_widget_translate_coordinates(GTK_WIDGET(c.picture), dialog, (area.width - picture.width) / 2,
                                   (area.height - picture.height) / 2, &x0, &y0);
  const int width = gdk_window_get_width(window), height = gdk_window_get_height(window);
  EXPECT_GT(x0, width / 2) << "the picture sits at the right";
  EXPECT_LT(y0, height / 4) << "and at the top";
  ASSERT_LE(x0 + picture.width, width);
  ASSERT_LE(y0 + picture.height, height);

  // Screenshots of the window until it has been drawn (five seconds at most).
  const std::string path = testsupport::binaryDir() + "/config_dialog.png";
  int different = -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (different != 0 && std::chrono::steady_clock::now() < end) {
    pumpFor(std::chrono::milliseconds(50));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    ASSERT_NE(shot, nullptr);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    different = 0;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x)
        for (int k = 0; k < 3; ++k)
          if (pixels[(y0 + y) * stride + (x0 + x) * channels + k] != picture.rgb[(y * picture.width + x) * 3 + k])
            ++different;
    gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
  }
  EXPECT_EQ(different, 0) << "the picture is shown unscaled; screenshot in " << path;
}

// Where `picture` shows unchanged on the screen, found by its first row:
// its full height, and from its left edge at least `leastWidth` columns (a
// dialog at scale 2 may reach past the screen's right edge). False when it
// does not.
bool findOnScreen(const GdkPixbuf* screen, const RgbPicture& picture, int leastWidth, int& atX, int& atY) {
  const int width = gdk_pixbuf_get_width(screen), height = gdk_pixbuf_get_height(screen);
  const int stride = gdk_pixbuf_get_rowstride(screen), channels = gdk_pixbuf_get_n_channels(screen);
  const guchar* pixels = gdk_pixbuf_read_pixels(screen);
  auto matches = [&](int x0, int y0, int rows, int columns) {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        for (int k = 0; k < 3; ++k)
          if (pixels[(y0 + y) * stride + (x0 + x) * channels + k] != picture.rgb[(y * picture.width + x) * 3 + k])
            return false;
    return true;
  };
  for (int y = 0; y + picture.height <= height; ++y)
    for (int x = 0; x + leastWidth <= width; ++x) {
      const int columns = std::min(picture.width, width - x);
      if (matches(x, y, 1, columns) && matches(x, y, picture.height, columns)) {
        atX = x;
        atY = y;
        return true;
      }
    }
  return false;
}

// On a display at scale 2 (GDK_SCALE=2) the program's own dialog shows the
// picture drawn with twice the pixels, pixel for pixel: not the small one
// enlarged, which is what blurred it.
TEST_F(ConfigDialogGtk, AtScaleTwoThePictureHasTwiceItsPixels) {
  RgbPicture small, twice;
  ASSERT_TRUE(loadResourcePicture(kDialogPictureFile, small));
  ASSERT_TRUE(loadResourcePicture(kDialogPicture2xFile, twice));
  ASSERT_EQ(twice.width, 2 * small.width);
  ASSERT_EQ(twice.height, 2 * small.height);

  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("GDK_SCALE=", 0) != 0) environment.push_back(*e);
  }
  environment.push_back("GDK_SCALE=2");
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string program = testsupport::binaryDir() + "/bin/veltrano", mode = "/c";
  char* argv[] = {program.data(), mode.data(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv, envp.data()), 0);

  // Screenshots of the whole screen until the picture shows (twenty seconds at most).
  GdkWindow* root = gdk_get_default_root_window();
  const std::string path = testsupport::binaryDir() + "/config_dialog_scale2.png";
  bool shown = false;
  int x = 0, y = 0;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!shown && std::chrono::steady_clock::now() < end) {
    pumpFor(std::chrono::milliseconds(200));
    GdkPixbuf* shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    ASSERT_NE(shot, nullptr);
    shown = findOnScreen(shot, twice, twice.width * 3 / 4, x, y);
    gdk_pixbuf_save(shot, path.c_str(), "png", nullptr, nullptr);
    g_object_unref(shot);
  }
  kill(pid, SIGTERM);  // the dialog ends as Cancel
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(shown) << "the 560 x 280 picture, pixel for pixel; screenshot in " << path;
  EXPECT_GT(x, gdk_window_get_width(root) / 2) << "at the dialog's right";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  // And it is a picture of its own: the small one enlarged (each pixel
  // doubled) differs from it along every edge (in a tenth of its pixels
  // when this was written).
  int differing = 0;
  for (int py = 0; py < twice.height; ++py)
    for (int px = 0; px < twice.width; ++px)
      for (int k = 0; k < 3; ++k)
        if (std::abs(int(twice.rgb[(py * twice.width + px) * 3 + k]) -
                     int(small.rgb[((py / 2) * small.width + px / 2) * 3 + k])) > 8) {
          ++differing;
          break;
        }
  EXPECT_GT(differing, twice.width * twice.height / 20);
}

// The entry the program calls: modes from the display, a host window to stay
// above, OK or Cancel pressed while it runs.
TEST_F(ConfigDialogGtk, RunConfigDialogStaysAboveItsParentAndSavesOnlyOnOk) {
  for (int response : {kDialogCancel, kDialogOk}) {
    loadSettings();
    settings().English = 1;
    const std::string before = fileText(settingsFilePath());
    GtkWidget* host = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(host), "host");
    gtk_widget_show(host);
    pump();
    const Window hostId = GDK_WINDOW_XID(gtk_widget_get_window(host));

    struct Run {
      bool shown = false;
      Window transientFor = 0;
    } run;
    answerWhenShown("Veltrano Configuration", response, [&run](GtkWindow* dialog) {
      run.shown = true;
      GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(dialog));
      XGetTransientForHint(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &run.transientFor);
    });
    runConfigDialog(static_cast<std::uint32_t>(hostId));
    gtk_widget_destroy(host);
    pump();

    EXPECT_TRUE(run.shown);
    EXPECT_EQ(run.transientFor, hostId);
    if (response == kDialogOk)
      EXPECT_EQ(readSettingsFile().at("English"), "0");
    else
      EXPECT_EQ(fileText(settingsFilePath()), before);
  }
}

}  // namespace
}  // namespace shell
