// SPDX-License-Identifier: MIT
// Tests of the options screen as a model: its rows come from the tables, moving about, changing settings,
// rebinding with a key or a pad and giving up, resetting, and what is saved beside what only holds for this run.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/options_screen.h"

namespace sjoslag {
namespace {

// Maps each lowercase letter keycode to the scan code at its place on the US layout, and
// everything else to unknown; KeyForBinding takes it as the layout to look up where a typed key
// sits.
int UsLayout(int key) {
    if (key >= 'a' && key <= 'z') return SDL_SCANCODE_A + (key - 'a');
    return SDL_SCANCODE_UNKNOWN;
}

// French AZERTY, where the key at A's place types q and the one at Q's place types a.
int FrenchLayout(int key) {
    // Only q and a trade places; every other key falls back to the US mapping.
    if (key == 'q') return SDL_SCANCODE_A;
    if (key == 'a') return SDL_SCANCODE_Q;
    return UsLayout(key);
}

// Collects the row labels in order, so a whole page is checked with one vector comparison.
std::vector<std::string> Labels(const OptionsView& view) {
    std::vector<std::string> labels;
    for (const OptionsView::Row& row : view.Rows) labels.push_back(row.Label);
    return labels;
}

// The screen over the defaults, a file that may be replaced.
struct Screen {
    // Both the effective settings and those to save start as the defaults, the file may be
    // replaced, and no reason is given for keeping it, so the first page has no save row.
    OptionsScreen screen{Settings(), Settings(), true, ""};

    // Only the last press's outcome comes back; with times at 0 it is a default Outcome.
    OptionsScreen::Outcome Press(MenuKey key, int times = 1) {
        OptionsScreen::Outcome last;
        for (int i = 0; i < times; ++i) last = screen.Press(key);
        return last;
    }
    std::string Chosen() const {
        const OptionsView view = screen.View();
        return view.Rows[static_cast<size_t>(view.Chosen)].Label;
    }
    // Gives the first cell of the row with that label, or empty for a row without cells; a missing
    // row returns a marker text, so a failed lookup shows in the comparison instead of failing on
    // an index.
    std::string Value(const std::string& label) const {
        for (const OptionsView::Row& row : screen.View().Rows) {
            if (row.Label == label) return row.Cells.empty() ? "" : row.Cells.front();
        }
        return "(no row " + label + ")";
    }
    // To the controls page, on the row of the action and the cell (0, 1 keys, 2, 3 pad controls).
    void ToCell(Action action, int cell) {
        // Opening starts on the first row of the first page; Down reaches Controls and Accept
        // enters it. The action's value is used as a count of Down presses, which works because
        // the action rows come in the order of Actions from row 0, and the cell index is the count
        // of Right presses.
        screen.Opened(true);
        Press(MenuKey::Down);
        Press(MenuKey::Accept);
        Press(MenuKey::Down, static_cast<int>(action));
        Press(MenuKey::Right, cell);
    }
};

TEST(OptionsScreenTest, ThePagesShowTheRowsOfTheTables) {
    Screen s;
    OptionsView view = s.screen.View();
    EXPECT_EQ(view.Title, "Options");
    EXPECT_EQ(Labels(view),
              (std::vector<std::string>{"Display", "Controls", "Rumble", "Game speed", "Back to the game"}));
    EXPECT_EQ(s.Value("Rumble"), "On");
    EXPECT_EQ(s.Value("Game speed"), "100 %");
    EXPECT_FALSE(view.Hint.empty());

    s.Press(MenuKey::Accept);
    view = s.screen.View();
    EXPECT_EQ(view.Title, "Display");
    EXPECT_EQ(Labels(view), (std::vector<std::string>{"Screen", "Scaling", "Back"}));
    EXPECT_EQ(s.Value("Screen"), "Full screen");
    EXPECT_EQ(s.Value("Scaling"), "Auto");

    s.Press(MenuKey::Back);
    s.Press(MenuKey::Down);
    s.Press(MenuKey::Accept);
    view = s.screen.View();
    EXPECT_EQ(view.Title, "Controls");
    // Two key places and two pad places per action; after the action rows come two more, the reset
    // row and Back.
    EXPECT_EQ(view.Columns.size(), 4u);
    ASSERT_EQ(view.Rows.size(), static_cast<size_t>(ActionCount) + 2);
    for (int i = 0; i < ActionCount; ++i) {
        EXPECT_EQ(view.Rows[static_cast<size_t>(i)].Label, Actions[i].Label);
        EXPECT_EQ(view.Rows[static_cast<size_t>(i)].Cells.size(), 4u);
    }
    // A "-" marks an empty place.
    EXPECT_EQ(view.Rows[0].Cells, (std::vector<std::string>{"Left", "-", "D-pad left", "Left stick left"}));
    EXPECT_EQ(view.Rows[4].Cells, (std::vector<std::string>{"Left Ctrl", "Right Ctrl", "A", "-"}));
    EXPECT_EQ(view.ChosenCell, 0);
}

TEST(OptionsScreenTest, UpAndDownGoRoundAndBackReturnsToTheRowThatLedAway) {
    Screen s;
    EXPECT_EQ(s.Chosen(), "Display");
    // Up on the first row goes round to the last; two Downs from there pass Display and reach
    // Controls.
    s.Press(MenuKey::Up);
    EXPECT_EQ(s.Chosen(), "Back to the game");
    s.Press(MenuKey::Down, 2);
    EXPECT_EQ(s.Chosen(), "Controls");
    s.Press(MenuKey::Accept);
    s.Press(MenuKey::Up);
    EXPECT_EQ(s.Chosen(), "Back");
    // Back on a page returns to the first page with the row that opened it chosen.
    EXPECT_FALSE(s.Press(MenuKey::Accept).Closed);  // a page's Back goes to the first page
    EXPECT_EQ(s.Chosen(), "Controls");
    EXPECT_TRUE(s.Press(MenuKey::Back).Closed);  // and the first page's closes the screen
    // Reopening starts again on the first row of the first page.
    s.screen.Opened(true);
    EXPECT_EQ(s.Chosen(), "Display");
    EXPECT_TRUE(s.Press(MenuKey::Close).Closed);
}

TEST(OptionsScreenTest, SettingsChangeWithLeftRightAndEnterAndStayInTheirRange) {
    Screen s;
    // Game speed moves in steps of 5 from 50 to 100: Right at 100 reports no change, and twenty
    // Lefts from 95 stop at 50 instead of going on to -5.
    s.Press(MenuKey::Down, 3);                      // Game speed
    EXPECT_FALSE(s.Press(MenuKey::Right).Changed);  // 100 is the most
    EXPECT_TRUE(s.Press(MenuKey::Left).Changed);
    EXPECT_EQ(s.screen.Effective().Speed, 95);
    s.Press(MenuKey::Left, 20);
    EXPECT_EQ(s.screen.Effective().Speed, 50);
    EXPECT_TRUE(s.Press(MenuKey::Accept).Changed);
    EXPECT_EQ(s.Value("Game speed"), "55 %");
    // Nine steps of 5 take 55 to 100, so the next Accept goes round to 50.
    s.Press(MenuKey::Right, 9);
    EXPECT_EQ(s.screen.Effective().Speed, 100);
    s.Press(MenuKey::Accept);  // Enter goes round
    EXPECT_EQ(s.screen.Effective().Speed, 50);

    s.Press(MenuKey::Up);  // Rumble
    EXPECT_TRUE(s.Press(MenuKey::Right).Changed);
    EXPECT_FALSE(s.screen.Effective().Display.Rumble);
    s.Press(MenuKey::Accept);
    EXPECT_TRUE(s.screen.Effective().Display.Rumble);

    // Two Ups from Rumble reach Display; the first Accept opens its page and the second switches
    // Screen.
    s.Press(MenuKey::Up, 2);
    s.Press(MenuKey::Accept);  // Display
    s.Press(MenuKey::Accept);
    EXPECT_FALSE(s.screen.Effective().Display.FullScreen);
    EXPECT_EQ(s.Value("Screen"), "Window");
    s.Press(MenuKey::Down);
    s.Press(MenuKey::Left);  // from Auto round to Nearest
    EXPECT_EQ(s.screen.Effective().Display.Scale, Scaling::Nearest);
    // Two Rights from Nearest pass Auto and land on Sharp.
    s.Press(MenuKey::Right, 2);
    EXPECT_EQ(s.screen.Effective().Display.Scale, Scaling::Sharp);
    // With the run and the file both at the defaults, every change the player makes is also what
    // is saved.
    EXPECT_EQ(s.screen.ToSave(), s.screen.Effective());
}

TEST(OptionsScreenTest, ChoicesOfTheCommandLineAreShownButOnlyThePlayersChangesAreSaved) {
    Settings file;
    file.Speed = 70;
    Settings run = file;
    run.Display.FullScreen = false;  // --window
    run.Speed = 50;                  // --speed 50
    // The run's settings are what the game uses, the file's what it would save; they differ where
    // the command line chose.
    OptionsScreen screen(run, file, true, "");
    screen.Press(MenuKey::Down);
    screen.Press(MenuKey::Down);
    screen.Press(MenuKey::Right);  // rumble off
    EXPECT_FALSE(screen.Effective().Display.Rumble);
    EXPECT_FALSE(screen.ToSave().Display.Rumble);
    EXPECT_FALSE(screen.Effective().Display.FullScreen);
    // The command line's window choice shows in Effective but leaves the saved full screen as the
    // file had it.
    EXPECT_TRUE(screen.ToSave().Display.FullScreen);
    EXPECT_EQ(screen.ToSave().Speed, 70);
    screen.Press(MenuKey::Down);
    screen.Press(MenuKey::Right);  // the speed the player sets is saved
    // The player's step starts from the run's 50, giving 55, which then replaces the file's 70 in
    // what is saved.
    EXPECT_EQ(screen.Effective().Speed, 55);
    EXPECT_EQ(screen.ToSave().Speed, 55);
}

TEST(OptionsScreenTest, AKeyIsBoundByItsPlaceOrByWhatItTypesAsTheActionWants) {
    Screen s;
    s.ToCell(Action::FlyLeft, 0);
    s.Press(MenuKey::Accept);
    OptionsView view = s.screen.View();
    EXPECT_TRUE(view.Waiting);
    EXPECT_EQ(view.Hint, "Press a key for Fly left. Escape cancels.");
    // While it waits, nothing else moves.
    EXPECT_FALSE(s.Press(MenuKey::Down).Changed);
    EXPECT_TRUE(s.screen.Waiting());
    // The arguments are the scan code, the keycode typed, whether Alt is down, and the layout; fly
    // left is bound by place, so the scan code of A is kept although the key types q.
    EXPECT_TRUE(s.screen.KeyForBinding(SDL_SCANCODE_A, 'q', false, FrenchLayout).Changed);
    EXPECT_FALSE(s.screen.Waiting());
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::FlyLeft), (UpToTwo<KeyBinding>{{SDL_SCANCODE_A}}));
    EXPECT_EQ(s.screen.ToSave().Controls.KeysOf(Action::FlyLeft), (UpToTwo<KeyBinding>{{SDL_SCANCODE_A}}));
    // The note starts with the action's label once a binding is made.
    EXPECT_EQ(s.screen.View().Note.rfind("Fly left: ", 0), 0u);

    // The second key of the pause, by what it types.
    s.Press(MenuKey::Down, 6);
    s.Press(MenuKey::Right);
    s.Press(MenuKey::Accept);
    EXPECT_TRUE(s.screen.KeyForBinding(SDL_SCANCODE_A, 'q', false, FrenchLayout).Changed);
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::Pause), (UpToTwo<KeyBinding>{{'p'}, {'q'}}));
    // The place A was the fly-left key: on a layout where it types q, it is the same key, taken from flying left.
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::FlyLeft).Count, 0);
}

TEST(OptionsScreenTest, EscapeCancelsAndTheScreensOwnKeysAreNotBound) {
    Screen s;
    s.ToCell(Action::Bomb, 0);
    s.Press(MenuKey::Accept);
    // F1 and F12 are refused and the wait goes on, F1 with a note; Escape ends the wait with the
    // bindings untouched.
    EXPECT_FALSE(s.screen.KeyForBinding(SDL_SCANCODE_F1, SDLK_F1, false, UsLayout).Changed);
    EXPECT_TRUE(s.screen.Waiting());
    EXPECT_EQ(s.screen.View().Note, "F1 keeps its own use: press another key.");
    EXPECT_FALSE(s.screen.KeyForBinding(SDL_SCANCODE_F12, SDLK_F12, false, UsLayout).Changed);
    EXPECT_FALSE(s.screen.KeyForBinding(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, UsLayout).Changed);
    EXPECT_FALSE(s.screen.Waiting());
    EXPECT_EQ(s.screen.Effective().Controls, Bindings());
    // A pad's button while a key is awaited gives up too.
    s.Press(MenuKey::Accept);
    // Waiting for a key, a pad button ends the wait without binding anything.
    s.screen.PadForBinding(pad::Button(SDL_CONTROLLER_BUTTON_A));
    EXPECT_FALSE(s.screen.Waiting());
    EXPECT_EQ(s.screen.Effective().Controls, Bindings());
}

TEST(OptionsScreenTest, TheFullScreenSwitchTakesAKeyWithAlt) {
    Screen s;
    s.ToCell(Action::FullScreen, 0);
    s.Press(MenuKey::Accept);
    // Alt going down is the chord's beginning, not its key.
    EXPECT_FALSE(s.screen.KeyForBinding(SDL_SCANCODE_LALT, SDLK_LALT, true, UsLayout).Changed);
    EXPECT_TRUE(s.screen.KeyForBinding(SDL_SCANCODE_F, 'f', true, UsLayout).Changed);
    // The new key goes in the first place with its Alt; the second place keeps keypad Enter with
    // Alt.
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::FullScreen),
              (UpToTwo<KeyBinding>{{'f', true}, {SDLK_KP_ENTER, true}}));
    // The game's keys never keep an Alt.
    s.Press(MenuKey::Up);
    s.Press(MenuKey::Accept);
    EXPECT_TRUE(s.screen.KeyForBinding(SDL_SCANCODE_G, 'g', true, UsLayout).Changed);
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::Quit), (UpToTwo<KeyBinding>{{'g'}}));
}

TEST(OptionsScreenTest, APadControlIsBoundAndTheGuideButtonOrTimeGivesUp) {
    Screen s;
    // Cell 2 is the first pad place; the new control replaces it while the second place keeps the
    // right trigger.
    s.ToCell(Action::Laser, 2);
    s.Press(MenuKey::Accept);
    EXPECT_TRUE(s.screen.WaitingForPad());
    EXPECT_EQ(s.screen.View().Hint,
              "Press a button or push a stick for Laser. Escape or Guide cancels, and so do five seconds without one.");
    EXPECT_TRUE(s.screen.PadForBinding(pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT)).Changed);
    EXPECT_EQ(
        s.screen.Effective().Controls.PadOf(Action::Laser),
        (UpToTwo<PadControl>{pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERLEFT), pad::Plus(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)}));
    // Laser's row is row 5, and its first pad cell now names the left trigger.
    EXPECT_EQ(s.screen.View().Rows[5].Cells[2], "Left trigger");

    s.Press(MenuKey::Accept);
    // OptionsButton, pressed while a pad control is awaited, ends the wait instead of being bound.
    s.screen.PadForBinding(OptionsButton);
    EXPECT_FALSE(s.screen.Waiting());
    s.Press(MenuKey::Accept);
    // CancelWaiting ends the wait from outside, as when the time runs out, and its text becomes
    // the note.
    s.screen.CancelWaiting("Nothing changed.");
    EXPECT_FALSE(s.screen.Waiting());
    EXPECT_EQ(s.screen.View().Note, "Nothing changed.");
    // A key while a pad control is awaited: only Escape counts.
    s.Press(MenuKey::Accept);
    // While a pad control is awaited, any key but Escape is ignored and the wait goes on.
    EXPECT_FALSE(s.screen.KeyForBinding(SDL_SCANCODE_A, 'a', false, UsLayout).Changed);
    EXPECT_TRUE(s.screen.WaitingForPad());
    s.screen.KeyForBinding(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, UsLayout);
    EXPECT_FALSE(s.screen.Waiting());
}

TEST(OptionsScreenTest, ClearingAndResettingTheBindings) {
    Screen s;
    // Cell 1 is bomb's second key, Right Ctrl; clearing it leaves Left Ctrl alone, and clearing
    // the empty place again reports no change.
    s.ToCell(Action::Bomb, 1);
    EXPECT_TRUE(s.Press(MenuKey::Clear).Changed);
    EXPECT_EQ(s.screen.Effective().Controls.KeysOf(Action::Bomb), (UpToTwo<KeyBinding>{{SDLK_LCTRL}}));
    EXPECT_FALSE(s.Press(MenuKey::Clear).Changed);  // nothing left in that place
    s.Press(MenuKey::Right);
    EXPECT_TRUE(s.Press(MenuKey::Clear).Changed);
    // Clearing the first pad place removes A, and with the second place already empty bomb has no
    // pad control left.
    EXPECT_EQ(s.screen.ToSave().Controls.PadOf(Action::Bomb).Count, 0);

    // From the bomb row, this many Downs land on row ActionCount, the row just after the actions.
    s.Press(MenuKey::Down, ActionCount - static_cast<int>(Action::Bomb));  // Reset
    EXPECT_EQ(s.Chosen(), "Reset every key and button");
    EXPECT_TRUE(s.Press(MenuKey::Accept).Changed);
    EXPECT_EQ(s.screen.Effective().Controls, Bindings());
    EXPECT_EQ(s.screen.ToSave().Controls, Bindings());
    // Resetting when every binding already equals the defaults reports no change.
    EXPECT_FALSE(s.Press(MenuKey::Accept).Changed);  // they are the defaults already
}

TEST(OptionsScreenTest, AFileKeptAsItWasIsReplacedOnlyWhenThePlayerSaysSo) {
    // False keeps the file as it was, and the text is the reason shown after "Changes are not
    // saved: "; a save row is added, giving six rows.
    OptionsScreen screen(Settings(), Settings(), false, "settings.toml has what the game could not use.");
    OptionsView view = screen.View();
    EXPECT_EQ(view.Note, "Changes are not saved: settings.toml has what the game could not use.");
    ASSERT_EQ(view.Rows.size(), 6u);
    EXPECT_EQ(view.Rows[4].Label, "Save, replacing the settings file");
    screen.Press(MenuKey::Down);
    screen.Press(MenuKey::Down);
    // A change still takes effect although it will not be saved.
    EXPECT_TRUE(screen.Press(MenuKey::Right).Changed);  // it takes effect
    EXPECT_FALSE(screen.Replaceable());
    // Two Downs from Rumble reach row 4, the save row.
    screen.Press(MenuKey::Down);
    screen.Press(MenuKey::Down);
    const OptionsScreen::Outcome outcome = screen.Press(MenuKey::Accept);
    // Accepting it confirms the replacement, makes the file replaceable and removes the save row,
    // leaving five.
    EXPECT_TRUE(outcome.ReplaceConfirmed);
    EXPECT_TRUE(outcome.Changed);
    EXPECT_TRUE(screen.Replaceable());
    EXPECT_EQ(screen.View().Rows.size(), 5u);
    // No error means success and the note names the path; with an error its text goes after "Not
    // saved: ".
    screen.Saved(std::nullopt, "/home/player/.config/sjoslag/settings.toml");
    EXPECT_EQ(screen.View().Note, "Saved in /home/player/.config/sjoslag/settings.toml.");
    screen.Saved(std::string("cannot save the settings in x: No space left on device"), "x");
    EXPECT_EQ(screen.View().Note, "Not saved: cannot save the settings in x: No space left on device.");
}

}  // namespace
}  // namespace sjoslag
