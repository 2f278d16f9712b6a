// SPDX-License-Identifier: MIT
// The options screen as a model: its pages and rows, moving among them, changing settings, rebinding keys and pad
// controls, and the view the drawing is made from. It knows no window, no keyboard and no font.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/bindings.h"
#include "platform/settings.h"

namespace sjoslag {

// What the player asks of the screen, from the keyboard or a pad.
enum class MenuKey { Up, Down, Left, Right, Accept, Back, Clear, Close };

// What the screen shows: a title, rows of cells, one of them chosen, and two lines below.
struct OptionsView {
    struct Row {
        std::string Label;
        std::vector<std::string> Cells;  // the values; on the controls page the two keys and the two pad controls
    };
    std::string Title;
    std::vector<std::string> Columns;  // the cells' headings, on the controls page
    std::vector<Row> Rows;
    int Chosen = 0;        // the chosen row
    int ChosenCell = -1;   // the chosen cell of that row on the controls page; -1: the row as a whole
    bool Waiting = false;  // the chosen cell waits for a key or a button
    std::string Note;      // what happened last: saved, not saved, a key that cannot be bound
    std::string Hint;      // how to go on from here
};

class OptionsScreen {
public:
    // `effective` is what the game runs with now, `saved` what the file is to hold: the two differ where the
    // command line chose for this run only. `replaceable` says the file may be written; where it may not,
    // `whyKept` says why, and the screen offers to replace the file.
    OptionsScreen(const Settings& effective, const Settings& saved, bool replaceable, std::string whyKept);

    // What a key or a press did.
    struct Outcome {
        bool Changed = false;           // a setting changed: it takes effect, and is saved where that is allowed
        bool Closed = false;            // the screen is done
        bool ReplaceConfirmed = false;  // the player chose to replace the file that was kept
    };

    Outcome Press(MenuKey key);

    // A rebinding waits for its key or its button.
    bool Waiting() const { return waiting_.has_value(); }
    bool WaitingForPad() const { return waiting_ && waiting_->Pad; }
    // The key that went down while a key was awaited (Escape cancels; F1 and F12 keep their own use).
    Outcome KeyForBinding(int scancode, int keycode, bool alt, ScancodeFromKey scancodeFromKey);
    // The pad control pressed while a control was awaited (the Guide button cancels).
    Outcome PadForBinding(const PadControl& control);
    // Gives up waiting, as after five seconds with nothing pressed.
    void CancelWaiting(const std::string& why);

    // The screen opens anew on its first page; the window is full screen or not (Alt+Enter may have switched).
    void Opened(bool fullScreen);
    // The full-screen switch was used with Alt+Enter while the screen was open.
    void FullScreenIs(bool fullScreen);
    // Says what became of the last save.
    void Saved(const std::optional<std::string>& problem, const std::string& fileName);

    const Settings& Effective() const { return effective_; }
    const Settings& ToSave() const { return saved_; }
    bool Replaceable() const { return replaceable_; }

    OptionsView View() const;

private:
    enum class Page { Main, Display, Controls };
    struct Await {
        Action For;
        bool Pad;  // a pad control for place Slot of the action's pad controls, else a key
        int Slot;
    };
    // What a row of a page is.
    struct Item {
        enum Kind { Setting, Link, Binding, Reset, Replace, Back } Type;
        const SettingRow* Row = nullptr;
        Page To = Page::Main;
        Action For = Action::FlyLeft;
    };

    std::vector<Item> Items() const;
    void Change(const SettingRow& row, int step);
    void Go(Page page);

    Settings effective_;
    Settings saved_;
    bool replaceable_;
    std::string whyKept_;
    Page page_ = Page::Main;
    int chosen_ = 0;
    int cell_ = 0;  // on the controls page: 0 and 1 the keys, 2 and 3 the pad controls
    std::optional<Await> waiting_;
    std::string note_;
};

}  // namespace sjoslag
