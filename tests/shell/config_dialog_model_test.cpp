// The configuration dialog's rules, without a toolkit: the mode list, what
// opening selects, the tick-box handlers, sliders, Restore Defaults and OK.
#include "shell/config_dialog_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace shell {
namespace {

using platform::DisplayMode;
using Modes = std::vector<DisplayMode>;

// These are eight raw modes, as a display might report them. After filtering, the list shows five
// entries in this order: 640 x 480 16 bits, 800 x 600 16 bits, 800 x 600 32 bits, 1024 x 768 32
// bits, 1280 x 1024 24 bits. The 8-bit mode is dropped, and the 60 and 75 Hz pairs each become one
// entry.
const Modes kDisplayModes = {
    {640, 480, 8, 60},    {640, 480, 16, 60},   {800, 600, 16, 60},   {800, 600, 16, 75},
    {800, 600, 32, 60},   {1024, 768, 32, 60},  {1024, 768, 32, 75},  {1280, 1024, 24, 60},
};
// The desktop mode matches the last listed entry, so cases that use the desktop mode can expect
// that entry to be selected.
const DisplayMode kDesktop{1280, 1024, 24, 60};

// Builds the entry texts straight from listedModes and formatModeEntry, with no model, so the
// filter can be checked on its own.
std::vector<std::string> entryTexts(const Modes& modes) {
  std::vector<std::string> texts;
  for (const DisplayMode& m : listedModes(modes)) texts.push_back(formatModeEntry(m.width, m.height, m.bitsPerPixel));
  return texts;
}

// Gives the selected entry's text, or "" when selectedEntry reports -1, so the tables can compare
// selections as plain strings.
std::string selectedText(const ConfigDialogModel& model) {
  return model.selectedEntry() < 0 ? "" : model.modeEntries()[model.selectedEntry()];
}

TEST(ConfigDialogModel, ModeListFiltersSmallModesAndRepeatedRefreshRates) {
  struct Case {
    const char* what;
    Modes modes;
    std::vector<std::string> entries;
  };
  // In the inclusive row, 639 wide, 479 high and 15 bits each fall one short of the 640, 480 and
  // 16 minimums, so those modes are dropped, while 640 x 480 16 stays. A refresh rate of 0 plays
  // no part in the filter.
  const Case cases[] = {
      {"8 bits dropped, two refresh rates listed once",
       {{640, 480, 8, 60}, {800, 600, 16, 60}, {800, 600, 16, 75}},
       {"800 x 600 16 bits"}},
      {"limits are inclusive",
       {{639, 480, 32, 0}, {640, 479, 32, 0}, {640, 480, 15, 0}, {640, 480, 16, 0}},
       {"640 x 480 16 bits"}},
      {"only a repeat of the entry just above is dropped",
       {{800, 600, 16, 60}, {800, 600, 32, 60}, {800, 600, 16, 75}},
       {"800 x 600 16 bits", "800 x 600 32 bits", "800 x 600 16 bits"}},
      {"a filtered mode between two equal ones does not split them",
       {{800, 600, 16, 60}, {320, 200, 16, 60}, {800, 600, 16, 75}},
       {"800 x 600 16 bits"}},
      {"display order is kept",
       {{1024, 768, 32, 60}, {800, 600, 32, 60}},
       {"1024 x 768 32 bits", "800 x 600 32 bits"}},
      {"no modes", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(entryTexts(c.modes), c.entries) << c.what;
}

TEST(ConfigDialogModel, ModeEntryTextRoundTrips) {
  EXPECT_EQ(formatModeEntry(800, 600, 32), "800 x 600 32 bits");
  // The outputs start at 1, 2 and 3 so the checks can tell whether a parse wrote to them.
  int w = 1, h = 2, b = 3;
  EXPECT_TRUE(parseModeEntry("1280 x 1024 24 bits", w, h, b));
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 1024);
  EXPECT_EQ(b, 24);
  // After this reset, the two failing parses below must leave all three outputs as they are.
  w = 1, h = 2, b = 3;
  EXPECT_FALSE(parseModeEntry("1280 x 1024", w, h, b));
  EXPECT_FALSE(parseModeEntry("", w, h, b));
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(b, 3);
}

TEST(ConfigDialogModel, OpeningSelectsTheStoredOrDesktopModeAndOkSavesIt) {
  struct Case {
    const char* what;
    bool useDesktop;
    int width, height, depth;
    std::optional<DisplayMode> desktop;
    std::string selected;  // "" = nothing selected
    bool listEnabled;
    int savedWidth, savedHeight, savedDepth;
  };
  // When the stored mode is not listed, or its 8-bit depth is filtered out, nothing is selected
  // and OK writes the stored values back unchanged. With UseDesktop set, OK saves the desktop mode
  // only when that mode is listed; otherwise the stored 800 x 600 16 stays.
  const Case cases[] = {
      {"stored mode listed", false, 1024, 768, 32, kDesktop, "1024 x 768 32 bits", true, 1024, 768, 32},
      {"stored mode not listed: no selection, OK keeps it", false, 1111, 777, 32, kDesktop, "", true, 1111,
       777, 32},
      {"stored depth filtered out", false, 640, 480, 8, kDesktop, "", true, 640, 480, 8},
      {"desktop mode used: selected, list greyed", true, 800, 600, 16, kDesktop, "1280 x 1024 24 bits", false,
       1280, 1024, 24},
      {"desktop mode unreadable", true, 800, 600, 16, std::nullopt, "", false, 800, 600, 16},
      {"desktop mode not listed", true, 800, 600, 16, DisplayMode{1600, 900, 32, 60}, "", false, 800, 600,
       16},
  };
  for (const Case& c : cases) {
    Settings s;
    s.UseDesktop = c.useDesktop;
    s.Width = c.width;
    s.Height = c.height;
    s.Depth = c.depth;
    // The third argument is the desktop mode. It is nullopt when that mode could not be read.
    ConfigDialogModel model(s, kDisplayModes, c.desktop);
    EXPECT_EQ(selectedText(model), c.selected) << c.what;
    EXPECT_EQ(model.isEnabled(DialogGroup::ModeList), c.listEnabled) << c.what;
    // The checks read s straight after accept, so the model must write its choices through to the
    // Settings object it was given.
    model.accept();
    EXPECT_EQ(s.Width, c.savedWidth) << c.what;
    EXPECT_EQ(s.Height, c.savedHeight) << c.what;
    EXPECT_EQ(s.Depth, c.savedDepth) << c.what;
  }
}

TEST(ConfigDialogModel, OkTakesThePickedEntryClockFormatAndClearsEnglish) {
  Settings s;
  s.UseDesktop = 0;
  // English starts at 1 so the test can see OK set it to 0.
  s.English = 1;
  s.TimeFormat = 0;
  ConfigDialogModel model(s, kDisplayModes, kDesktop);
  EXPECT_FALSE(model.twelveHours());
  model.selectEntry(1);  // 800 x 600 16 bits
  model.chooseTwelveHours(true);
  EXPECT_EQ(s.TimeFormat, 0) << "radios are read on OK only";
  model.accept();
  EXPECT_EQ(s.Width, 800);
  EXPECT_EQ(s.Height, 600);
  EXPECT_EQ(s.Depth, 16);
  EXPECT_EQ(s.TimeFormat, 1);
  EXPECT_EQ(s.English, 0);

  model.selectEntry(99);
  EXPECT_EQ(model.selectedEntry(), -1) << "an index past the list clears the selection";
}

TEST(ConfigDialogModel, EnabledStatesFollowTheirSettings) {
  struct Case {
    std::uint8_t useDesktop, music, sfx, defGamma, clock;
    bool list, volume, brightness, radios;
  };
  // How to read the rows: the mode list is on only when UseDesktop is off; volume is on when music
  // or sound effects are on; brightness is on only when DefGamma is off; the clock-format radios
  // follow ShowClock.
  const Case cases[] = {
      {0, 0, 0, 0, 0, true, false, true, false},
      {1, 1, 0, 1, 1, false, true, false, true},
      {0, 0, 1, 0, 1, true, true, true, true},
      {1, 1, 1, 1, 0, false, true, false, false},
  };
  for (const Case& c : cases) {
    Settings s;
    s.UseDesktop = c.useDesktop;
    s.EnableMusic = c.music;
    s.EnableSFX = c.sfx;
    s.DefGamma = c.defGamma;
    s.ShowClock = c.clock;
    const ConfigDialogModel model(s, kDisplayModes, kDesktop);
    // The row's index, found by pointer difference within the array, labels each failure.
    const std::string row = std::to_string(&c - cases);
    EXPECT_EQ(model.isEnabled(DialogGroup::ModeList), c.list) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::Volume), c.volume) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::Brightness), c.brightness) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::ClockFormat), c.radios) << row;
  }
}

// Where the window system forbids mode or gamma changes (Wayland), their
// controls are off whatever the settings say, and the dialog says why.
TEST(ConfigDialogModel, WhatTheDesktopForbidsIsOffWithItsReason) {
  struct Case {
    platform::DisplayControl control;
    bool list, desktopBox, brightness, gammaBox;
    const char* reasonNames;  // a word the reason holds, "" for no reason
  };
  // A DisplayControl's first flag allows mode changes and its second allows gamma changes. So
  // {false, true} greys the mode list and the desktop box but leaves brightness and the gamma box
  // on.
  const Case cases[] = {
      {{true, true}, true, true, true, true, ""},
      {{false, false}, false, false, false, false, "video mode or the brightness"},
      {{false, true}, false, false, true, true, "video mode"},
      {{true, false}, true, true, false, false, "brightness"},
  };
  for (const Case& c : cases) {
    Settings s;
    // UseDesktop and DefGamma are off here, so any greyed control comes from the DisplayControl
    // and not from the settings.
    s.UseDesktop = 0;
    s.DefGamma = 0;
    const ConfigDialogModel model(s, kDisplayModes, kDesktop, c.control);
    const std::string row = std::to_string(&c - cases);
    EXPECT_EQ(model.isEnabled(DialogGroup::ModeList), c.list) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::DesktopChoice), c.desktopBox) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::Brightness), c.brightness) << row;
    EXPECT_EQ(model.isEnabled(DialogGroup::GammaChoice), c.gammaBox) << row;
    // An empty reasonNames means the limits text must be empty. Otherwise the text only has to
    // contain the given phrase.
    if (*c.reasonNames) {
      EXPECT_NE(model.displayLimits().find(c.reasonNames), std::string::npos) << row << ": " << model.displayLimits();
    } else {
      EXPECT_EQ(model.displayLimits(), "") << row;
    }
  }
}

TEST(ConfigDialogModel, EachTickBoxFlipsItsOwnSettingOnly) {
  struct Case {
    DialogBox box;
    // A pointer to the Settings member that this box should flip. It lets one loop check every box
    // and compare all the other flags.
    std::uint8_t Settings::*flag;
  };
  const Case cases[] = {
      {DialogBox::UseDesktop, &Settings::UseDesktop}, {DialogBox::VSync, &Settings::VSync},
      {DialogBox::ShowFps, &Settings::ShowFPS},       {DialogBox::MouseExit, &Settings::MouseExit},
      {DialogBox::ShowTime, &Settings::ShowClock},    {DialogBox::DefaultGamma, &Settings::DefGamma},
      {DialogBox::EnableMusic, &Settings::EnableMusic}, {DialogBox::EnableSfx, &Settings::EnableSFX},
  };
  for (const Case& c : cases) {
    Settings s;
    s.Gamma = 50;
    // A copy taken before the model exists. Each flag left alone, and the flag restored by the
    // second toggle, are compared against it.
    const Settings before = s;
    ConfigDialogModel model(s, kDisplayModes, kDesktop);
    const bool was = model.isTicked(c.box);
    model.toggle(c.box);
    EXPECT_EQ(model.isTicked(c.box), !was);
    // Flags must be stored as exactly 0 or 1, not as any other nonzero value.
    EXPECT_EQ(s.*(c.flag), was ? 0 : 1);
    for (const Case& other : cases) {
      if (other.flag != c.flag) {
        EXPECT_EQ(s.*(other.flag), before.*(other.flag));
      }
    }
    // A second toggle must bring the flag back to its starting value.
    model.toggle(c.box);
    EXPECT_EQ(s.*(c.flag), before.*(c.flag));
  }
}

TEST(ConfigDialogModel, TurningDesktopModeOnSelectsItsEntryAndOffKeepsTheChoice) {
  Settings s;
  s.UseDesktop = 0;
  s.Width = 800;
  s.Height = 600;
  s.Depth = 32;
  ConfigDialogModel model(s, kDisplayModes, kDesktop);
  ASSERT_EQ(selectedText(model), "800 x 600 32 bits");
  // Ticking UseDesktop moves the selection to the desktop's entry, 1280 x 1024 24 bits, and greys
  // the list.
  model.toggle(DialogBox::UseDesktop);
  EXPECT_EQ(selectedText(model), "1280 x 1024 24 bits");
  EXPECT_FALSE(model.isEnabled(DialogGroup::ModeList));
  // Unticking turns the list back on but keeps the desktop entry; it does not return to 800 x 600
  // 32 bits.
  model.toggle(DialogBox::UseDesktop);
  EXPECT_EQ(selectedText(model), "1280 x 1024 24 bits");
  EXPECT_TRUE(model.isEnabled(DialogGroup::ModeList));

  // A desktop mode the list lacks leaves the selection where it was.
  Settings other;
  other.UseDesktop = 0;
  other.Width = 800;
  other.Height = 600;
  other.Depth = 32;
  // 1600 x 900 is not among kDisplayModes, so the model has no entry to move to.
  ConfigDialogModel unlisted(other, kDisplayModes, DisplayMode{1600, 900, 32, 60});
  unlisted.toggle(DialogBox::UseDesktop);
  EXPECT_EQ(selectedText(unlisted), "800 x 600 32 bits");
}

TEST(ConfigDialogModel, DefaultGammaBoxResetsBrightnessToNeutralEitherWay) {
  Settings s;
  s.DefGamma = 0;
  s.Gamma = 30;
  ConfigDialogModel model(s, kDisplayModes, kDesktop);
  // The brightness label shows 50 plus the stored gamma as a percentage, so gamma 30 reads 80%.
  EXPECT_EQ(model.brightnessLabel(), "Brightness (80%)");
  model.toggle(DialogBox::DefaultGamma);
  EXPECT_EQ(s.Gamma, 50);
  EXPECT_FALSE(model.isEnabled(DialogGroup::Brightness));
  model.toggle(DialogBox::DefaultGamma);
  EXPECT_EQ(s.DefGamma, 0);
  EXPECT_EQ(s.Gamma, 50) << "unticking does not bring back the earlier value";
  EXPECT_EQ(model.sliderPosition(DialogSlider::Brightness), 50);
  EXPECT_EQ(model.brightnessLabel(), "Brightness (100%)");
  EXPECT_TRUE(model.isEnabled(DialogGroup::Brightness));
}

TEST(ConfigDialogModel, SliderMovesSetTheirValueLabelAndDetail) {
  struct Case {
    DialogSlider slider;
    int position;
    int stored;
    std::string label;
  };
  // Brightness positions keep 0 and turn 140 into 100, which shows as 150%. Volume turns 0 into 1.
  // Every move also sets Detail to 0, while opening the dialog does not.
  const Case cases[] = {
      {DialogSlider::Brightness, 30, 30, "Brightness (80%)"},
      {DialogSlider::Brightness, 35, 35, "Brightness (85%)"},
      {DialogSlider::Brightness, 0, 0, "Brightness (50%)"},
      {DialogSlider::Brightness, 140, 100, "Brightness (150%)"},
      {DialogSlider::Volume, 37, 37, "Volume (37%)"},
      {DialogSlider::Volume, 0, 1, "Volume (1%)"},
  };
  for (const Case& c : cases) {
    Settings s;
    s.DefGamma = 0;
    s.Detail = 7;
    ConfigDialogModel model(s, kDisplayModes, kDesktop);
    model.moveSlider(c.slider, c.position);
    const bool volume = c.slider == DialogSlider::Volume;
    EXPECT_EQ(volume ? s.Volume : s.Gamma, c.stored) << c.label;
    EXPECT_EQ(model.sliderPosition(c.slider), c.stored) << c.label;
    EXPECT_EQ(volume ? model.volumeLabel() : model.brightnessLabel(), c.label);
    EXPECT_EQ(s.Detail, 0) << c.label;
  }
}

TEST(ConfigDialogModel, StoredValuesOutsideTheSliderRangeShowAtItsEnds) {
  Settings s;
  s.Volume = 0;  // stored by an old version; the slider starts at 1
  s.Gamma = 100;
  s.Detail = 7;
  const ConfigDialogModel model(s, kDisplayModes, kDesktop);
  // The slider shows the lowest position it has, 1, while the label still shows the stored 0.
  EXPECT_EQ(model.sliderPosition(DialogSlider::Volume), 1);
  EXPECT_EQ(model.volumeLabel(), "Volume (0%)");
  // Gamma 100 is the top of the slider and reads 150%.
  EXPECT_EQ(model.brightnessLabel(), "Brightness (150%)");
  EXPECT_EQ(s.Volume, 0) << "opening changes nothing";
  EXPECT_EQ(s.Detail, 7) << "opening is not a slider move";
}

TEST(ConfigDialogModel, RestoreDefaultsSetsItsValuesAndLeavesTheOthers) {
  Settings s;
  // Every field starts away from its default so the test can tell which ones restoreDefaults
  // changes.
  s.UseDesktop = 0;
  s.Width = 800;
  s.Height = 600;
  s.Depth = 16;
  s.EnableMusic = 0;
  s.EnableSFX = 0;
  s.Volume = 20;
  s.DefGamma = 0;
  s.Gamma = 10;
  s.ShowClock = 0;
  s.ShowFPS = 1;
  s.VSync = 1;
  s.MouseExit = 1;
  s.Random = 1;
  s.TimeFormat = 1;
  s.English = 1;
  s.Detail = 5;
  s.ShowFlame = 1;
  ConfigDialogModel model(s, kDisplayModes, kDesktop);
  // ShowClock is 0 here, so the clock-format radios start greyed; restoring defaults must turn
  // them on.
  ASSERT_FALSE(model.isEnabled(DialogGroup::ClockFormat));
  model.restoreDefaults();

  EXPECT_EQ(selectedText(model), "1280 x 1024 24 bits");
  EXPECT_EQ(s.UseDesktop, 1);
  EXPECT_EQ(s.EnableMusic, 1);
  EXPECT_EQ(s.Volume, 100);
  EXPECT_EQ(s.Gamma, 50);
  EXPECT_EQ(s.ShowClock, 1);
  EXPECT_EQ(s.ShowFPS, 0);
  EXPECT_EQ(s.VSync, 0);
  EXPECT_EQ(s.MouseExit, 0);
  EXPECT_EQ(s.Random, 0);
  EXPECT_EQ(s.DefGamma, 1);
  // Not part of the set.
  EXPECT_EQ(s.EnableSFX, 0);
  EXPECT_EQ(s.TimeFormat, 1);
  EXPECT_EQ(s.English, 1);
  EXPECT_EQ(s.Detail, 5);
  EXPECT_EQ(s.ShowFlame, 1);
  EXPECT_EQ(s.Width, 800) << "the mode is taken from the list on OK only";

  EXPECT_EQ(model.volumeLabel(), "Volume (100%)");
  EXPECT_EQ(model.brightnessLabel(), "Brightness (100%)");
  EXPECT_FALSE(model.isEnabled(DialogGroup::ModeList));
  EXPECT_FALSE(model.isEnabled(DialogGroup::Brightness));
  // Volume is on through EnableMusic alone, because EnableSFX keeps its 0.
  EXPECT_TRUE(model.isEnabled(DialogGroup::Volume));
  EXPECT_TRUE(model.isEnabled(DialogGroup::ClockFormat));
  EXPECT_TRUE(model.isTicked(DialogBox::ShowTime));

  // Only at this point is the selected desktop entry copied into Width, Height and Depth.
  model.accept();
  EXPECT_EQ(s.Width, 1280);
  EXPECT_EQ(s.Height, 1024);
  EXPECT_EQ(s.Depth, 24);
}

}  // namespace
}  // namespace shell
