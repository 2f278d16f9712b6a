// SPDX-License-Identifier: MIT
// The options screen as a model: pages, rows, changes and rebinding, and the view to draw.
#include "platform/options_screen.h"

#include <SDL_keyboard.h>

#include <algorithm>
#include <utility>

namespace sjoslag {

namespace {

// Shown in a slot that holds no key or pad control.
constexpr const char* Nothing = "-";  // an empty place of a binding

// A slot at or past the binding's Count shows Nothing; with one key bound, slot 1 shows "-".
std::string KeyCell(const ActionRow& row, const UpToTwo<KeyBinding>& keys, int slot) {
    return slot < keys.Count ? KeyLabel(row, keys.Items[slot]) : Nothing;
}

std::string PadCell(const UpToTwo<PadControl>& controls, int slot) {
    return slot < controls.Count ? PadLabel(controls.Items[slot]) : Nothing;
}

}  // namespace

OptionsScreen::OptionsScreen(const Settings& effective, const Settings& saved, bool replaceable, std::string whyKept)
    : effective_(effective), saved_(saved), replaceable_(replaceable), whyKept_(std::move(whyKept)) {}

// The rows are built anew on each call, and chosen_ is an index into this list, so Press and View
// must see the same order. Every page ends with Back, so the list is never empty and clamping to
// count - 1 stays in range.
std::vector<OptionsScreen::Item> OptionsScreen::Items() const {
    std::vector<Item> items;
    const auto settingsOn = [&](OptionsPage page) {
        for (const SettingRow& row : SettingRows()) {
            if (row.Page == page) items.push_back({Item::Setting, &row});
        }
    };
    switch (page_) {
        case Page::Main:
            items.push_back({Item::Link, nullptr, Page::Display});
            items.push_back({Item::Link, nullptr, Page::Controls});
            settingsOn(OptionsPage::Main);
            // The Replace row shows only while the file may not be written; once it is confirmed,
            // the row is gone from the next list.
            if (!replaceable_) items.push_back({Item::Replace});
            break;
        case Page::Display: settingsOn(OptionsPage::Display); break;
        case Page::Controls:
            for (const ActionRow& row : Actions) items.push_back({Item::Binding, nullptr, Page::Main, row.Id});
            items.push_back({Item::Reset});
            break;
    }
    items.push_back({Item::Back});
    return items;
}

// Moving to a page clears the chosen row, the cell and the note. On return to Main, the chosen row
// becomes the link to the page just left, e.g. row 1 after Controls.
void OptionsScreen::Go(Page page) {
    const Page from = page_;
    page_ = page;
    chosen_ = 0;
    cell_ = 0;
    note_.clear();
    if (page == Page::Main) {
        // Back on the row that led away.
        const std::vector<Item> items = Items();
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].Type == Item::Link && items[i].To == from) chosen_ = static_cast<int>(i);
        }
    }
}

// Each kind moves in its own way. A Flag flips whatever the step; a Choice wraps, e.g. value 0,
// step -1, three values gives ((0 - 1) % 3 + 3) % 3 = 2. A Number moves by step × Step and stops
// at Min or Max. A Text row is never changed. Both the effective and the saved copy take the new
// value.
void OptionsScreen::Change(const SettingRow& row, int step) {
    int value = row.Get(effective_);
    switch (row.Type) {
        case SettingRow::Flag: value = value ? 0 : 1; break;
        case SettingRow::Choice: {
            const int count = static_cast<int>(row.Values.size());
            value = ((value + step) % count + count) % count;
            break;
        }
        case SettingRow::Number: value = std::clamp(value + step * row.Step, row.Min, row.Max); break;
        case SettingRow::Text: return;
    }
    row.Set(effective_, value);
    row.Set(saved_, value);
}

OptionsScreen::Outcome OptionsScreen::Press(MenuKey key) {
    Outcome outcome;
    // While a rebinding waits, menu keys are ignored.
    if (waiting_) return outcome;  // a rebinding takes only its key or button, or gives up
    const std::vector<Item> items = Items();
    const int count = static_cast<int>(items.size());
    // The list can shrink between calls (the Replace row disappears once confirmed), so the old
    // index is pulled back inside it.
    chosen_ = std::clamp(chosen_, 0, count - 1);
    const Item& item = items[static_cast<size_t>(chosen_)];
    // Changed is set only when the value really moved; Right on a Number already at Max clamps to
    // the same value and reports no change.
    const auto changed = [&](const SettingRow& row, int step) {
        const int before = row.Get(effective_);
        Change(row, step);
        outcome.Changed = row.Get(effective_) != before;
        note_.clear();
    };

    switch (key) {
        case MenuKey::Up:
        // Adding count - 1 steps back one row with wrap-around: with 5 rows, Up from row 0 reaches
        // row 4.
        case MenuKey::Down: chosen_ = (chosen_ + (key == MenuKey::Up ? count - 1 : 1)) % count; break;
        case MenuKey::Left:
        case MenuKey::Right: {
            const int step = key == MenuKey::Left ? -1 : 1;
            if (item.Type == Item::Setting) changed(*item.Row, step);
            // The cell moves from 0 to 3 without wrapping: two key cells, then two pad cells.
            if (item.Type == Item::Binding) cell_ = std::clamp(cell_ + step, 0, 3);
            break;
        }
        case MenuKey::Accept:
            switch (item.Type) {
                case Item::Setting:
                    // At Max, Accept steps back by the whole range in steps. For Min 50, Max 200
                    // and Step 25 the step is -6, which lands on 50. For Max 210 the step is also
                    // -6, which lands on 60.
                    if (item.Row->Type == SettingRow::Number && item.Row->Get(effective_) == item.Row->Max) {
                        // Round again from the slowest.
                        changed(*item.Row, -(item.Row->Max - item.Row->Min) / item.Row->Step);
                    } else {
                        changed(*item.Row, 1);
                    }
                    break;
                case Item::Link: Go(item.To); break;
                case Item::Binding:
                    // The cell chooses what is awaited: cells 0 and 1 are key slots 0 and 1, and
                    // cells 2 and 3 are pad slots 0 and 1. Cell 3, for example, gives Pad true and
                    // Slot 1.
                    waiting_ = Await{item.For, cell_ >= 2, cell_ % 2};
                    note_.clear();
                    break;
                case Item::Reset:
                    // Changed is reported only if the controls differed from the defaults; both
                    // copies are reset.
                    outcome.Changed = !(effective_.Controls == Bindings());
                    effective_.Controls = Bindings();
                    saved_.Controls = Bindings();
                    note_ = "Every key and button is back to what it was at first.";
                    break;
                case Item::Replace:
                    // Confirming makes the file writable from now on and tells the caller to write
                    // it.
                    replaceable_ = true;
                    outcome.Changed = true;
                    outcome.ReplaceConfirmed = true;
                    break;
                case Item::Back:
                    if (page_ == Page::Main) {
                        outcome.Closed = true;
                    } else {
                        Go(Page::Main);
                    }
                    break;
            }
            break;
        case MenuKey::Back:
            if (page_ == Page::Main) {
                outcome.Closed = true;
            } else {
                Go(Page::Main);
            }
            break;
        case MenuKey::Clear:
            if (item.Type == Item::Binding) {
                // Clearing reports a change only when the slot held something. The saved copy then
                // takes the effective copy's whole list for that action.
                const int slot = cell_ % 2;
                if (cell_ < 2) {
                    outcome.Changed = slot < effective_.Controls.KeysOf(item.For).Count;
                    effective_.Controls.KeysOf(item.For).RemoveAt(slot);
                    saved_.Controls.KeysOf(item.For) = effective_.Controls.KeysOf(item.For);
                } else {
                    outcome.Changed = slot < effective_.Controls.PadOf(item.For).Count;
                    effective_.Controls.PadOf(item.For).RemoveAt(slot);
                    saved_.Controls.PadOf(item.For) = effective_.Controls.PadOf(item.For);
                }
                note_.clear();
            }
            break;
        // Close ends the screen from any page, unlike Back.
        case MenuKey::Close: outcome.Closed = true; break;
    }
    return outcome;
}

OptionsScreen::Outcome OptionsScreen::KeyForBinding(int scancode, int keycode, bool alt,
                                                    ScancodeFromKey scancodeFromKey) {
    Outcome outcome;
    if (!waiting_) return outcome;
    // Escape cancels a wait for a key and a wait for a pad control alike.
    if (keycode == SDLK_ESCAPE) {
        CancelWaiting("Nothing changed.");
        return outcome;
    }
    if (waiting_->Pad) return outcome;  // a pad control is awaited; only Escape counts from the keyboard
    const ActionRow& row = RowOf(waiting_->For);
    // A reserved key is refused with a note, and the wait goes on.
    if (IsReservedKey(keycode)) {
        note_ = std::string(SDL_GetKeyName(keycode)) + " keeps its own use: press another key.";
        return outcome;
    }
    // The full-screen switch may be a chord with Alt: the Alt key alone is the chord's beginning.
    if (row.VirtualKey == 0 && (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT)) return outcome;
    // Rows bound by place keep the scancode, others the keycode. The Alt flag is kept only for the
    // row with VirtualKey 0.
    const KeyBinding key{row.ByPlace ? scancode : keycode, alt && row.VirtualKey == 0};
    // A key without a name could not be written to the settings file by name, so it is refused and
    // the wait goes on.
    if (KeyName(row, key).empty()) {
        note_ = "That key has no name to keep it by: press another key.";
        return outcome;
    }
    // Both copies are bound, so the new key takes effect now and is saved; the wait ends.
    effective_.Controls.BindKey(waiting_->For, waiting_->Slot, key, scancodeFromKey);
    saved_.Controls.BindKey(waiting_->For, waiting_->Slot, key, scancodeFromKey);
    note_ = std::string(row.Label) + ": " + KeyLabel(row, key) + ".";
    waiting_.reset();
    outcome.Changed = true;
    return outcome;
}

OptionsScreen::Outcome OptionsScreen::PadForBinding(const PadControl& control) {
    Outcome outcome;
    if (!waiting_) return outcome;
    // A pad press while a key is awaited cancels the wait, as does the OptionsButton while a pad
    // control is awaited.
    if (!waiting_->Pad || control == OptionsButton) {
        CancelWaiting("Nothing changed.");
        return outcome;
    }
    // A reserved control is refused with a note, and the wait goes on.
    if (IsReservedPad(control)) {
        note_ = PadLabel(control) + " keeps its own use: press another button.";
        return outcome;
    }
    effective_.Controls.BindPad(waiting_->For, waiting_->Slot, control);
    saved_.Controls.BindPad(waiting_->For, waiting_->Slot, control);
    note_ = std::string(RowOf(waiting_->For).Label) + ": " + PadLabel(control) + ".";
    waiting_.reset();
    outcome.Changed = true;
    return outcome;
}

void OptionsScreen::CancelWaiting(const std::string& why) {
    waiting_.reset();
    note_ = why;
}

// Each opening starts on the first row of Main with no wait and no note, and takes the window's
// current full-screen state.
void OptionsScreen::Opened(bool fullScreen) {
    page_ = Page::Main;
    chosen_ = 0;
    cell_ = 0;
    waiting_.reset();
    note_.clear();
    FullScreenIs(fullScreen);
}

void OptionsScreen::FullScreenIs(bool fullScreen) { effective_.Display.FullScreen = fullScreen; }

// A problem always replaces the note. A success message is shown only when no note is set, so a
// note from the last action, such as a new binding, stays.
void OptionsScreen::Saved(const std::optional<std::string>& problem, const std::string& fileName) {
    if (problem) {
        note_ = "Not saved: " + *problem + ".";
    } else if (note_.empty()) {
        note_ = "Saved in " + fileName + ".";
    }
}

// One view row is made per item in the same order, so Chosen indexes both lists.
OptionsView OptionsScreen::View() const {
    OptionsView view;
    const std::vector<Item> items = Items();
    for (const Item& item : items) {
        OptionsView::Row row;
        switch (item.Type) {
            case Item::Setting:
                row.Label = std::string(item.Row->Label);
                row.Cells.push_back(ShownValue(*item.Row, effective_));
                break;
            case Item::Link: row.Label = item.To == Page::Display ? "Display" : "Controls"; break;
            case Item::Binding: {
                const ActionRow& action = RowOf(item.For);
                row.Label = std::string(action.Label);
                const Bindings& bindings = effective_.Controls;
                row.Cells = {KeyCell(action, bindings.KeysOf(item.For), 0),
                             KeyCell(action, bindings.KeysOf(item.For), 1), PadCell(bindings.PadOf(item.For), 0),
                             PadCell(bindings.PadOf(item.For), 1)};
                break;
            }
            case Item::Reset: row.Label = "Reset every key and button"; break;
            case Item::Replace: row.Label = "Save, replacing the settings file"; break;
            case Item::Back: row.Label = page_ == Page::Main ? "Back to the game" : "Back"; break;
        }
        view.Rows.push_back(std::move(row));
    }
    view.Chosen = std::clamp(chosen_, 0, static_cast<int>(items.size()) - 1);
    // Only binding rows have cells to choose; elsewhere ChosenCell is -1.
    const bool onBinding = items[static_cast<size_t>(view.Chosen)].Type == Item::Binding;
    view.ChosenCell = onBinding ? cell_ : -1;
    view.Waiting = waiting_.has_value();
    view.Note = note_;
    // The reason the file is kept shows only when no other note is set.
    if (view.Note.empty() && !replaceable_) view.Note = "Changes are not saved: " + whyKept_;

    switch (page_) {
        case Page::Main:
            view.Title = "Options";
            view.Hint = "Up and Down choose, Left and Right change; Enter or A takes it, Escape or B goes back.";
            break;
        case Page::Display:
            view.Title = "Display";
            view.Hint = "Left and Right change; Escape or B goes back.";
            break;
        case Page::Controls:
            view.Title = "Controls";
            view.Columns = {"Key", "Key", "Pad", "Pad"};
            view.Hint = "Enter or A: press a key or button for it; Delete or X clears it; Escape or B goes back.";
            break;
    }
    // While a rebinding waits, its hint replaces the page's hint.
    if (waiting_) {
        const std::string label(RowOf(waiting_->For).Label);
        view.Hint = waiting_->Pad ? "Press a button or push a stick for " + label +
                                        ". Escape or Guide cancels, and so do five seconds without one."
                                  : "Press a key for " + label + ". Escape cancels.";
    }
    return view;
}

}  // namespace sjoslag
