// SPDX-License-Identifier: MIT
// The platform as the player shapes it: the options screen, its pause, its changes saved, and screenshots.
#include "platform/player_platform.h"

#include <SDL_gamecontroller.h>
#include <SDL_keyboard.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include "platform/screenshot.h"
#include "platform/system.h"

namespace sjoslag {

namespace {
// Prints a problem to stderr with the program's prefix; used for a settings file that could not be
// written and for a screenshot that could not be saved.
void Report(const std::string& line) { std::fprintf(stderr, "sjoslag: %s\n", line.c_str()); }
// Given to the options screen's rebinding so that it can turn a keycode into the scancode SDL maps
// it to on the current layout.
int ScancodeTyping(int keycode) { return SDL_GetScancodeFromKey(keycode); }
}  // namespace

// Stands between the window's events and the game: typed characters do not reach the game while the options
// screen is open (an Enter there would run the console's text and end the pause).
class PlayerPlatform::Typing : public WindowEvents {
public:
    // Lives only for one DoEvents call, built on the stack there, so the references it keeps never
    // outlive the game's events.
    Typing(const PlayerPlatform& owner, WindowEvents& game) : owner_(owner), game_(game) {}
    void KeyPress(int16_t charCode) override {
        // open_ is read for each character, so a character that comes after the screen opens in
        // the same pump is dropped too.
        if (!owner_.open_) game_.KeyPress(charCode);
    }
    void Unload() override { game_.Unload(); }
    void Deactivate() override { game_.Deactivate(); }

private:
    const PlayerPlatform& owner_;
    WindowEvents& game_;
};

// The window gets the effective settings at once. SetRawInput(this) routes keys and pad controls
// through KeyDown and PadDown before the game sees them.
PlayerPlatform::PlayerPlatform(SdlPlatform& window, Start start, Drawer drawer)
    : ForwardingPlatform(window),
      window_(window),
      file_(std::move(start.File)),
      drawer_(std::move(drawer)),
      effective_(start.Effective),
      screen_(start.Effective, start.Saved, start.Replaceable, std::move(start.WhyKept)) {
    window_.SetBindings(effective_.Controls);
    window_.SetSpeed(effective_.Speed);
    window_.SetRumble(effective_.Display.Rumble);
    window_.SetRawInput(this);
}

// The window must stop calling into this object before it is destroyed.
PlayerPlatform::~PlayerPlatform() { window_.SetRawInput(nullptr); }

// ---- The pause ----

bool PlayerPlatform::KeyHeld(int virtualKey) {
    // Checked before open_, so P still reaches the game while the screen is open. The answer
    // alternates while the game's pause differs from the wanted one: frame 1 gives true, frame 2
    // false, frame 3 true again. Once they match, P reads as up.
    if (virtualKey == vk::P && wantPaused_) {
        // A press of P, let go in the next frame so that the game's latch lets the press after it count.
        pulse_ = *wantPaused_ != gamePaused_ && !pulse_;
        return pulse_;
    }
    // While the screen is open, the game sees no key held.
    if (open_) return false;
    const bool held = window_.KeyHeld(virtualKey);
    // Only keys 0 to 255 are tracked; others are never held back.
    if (virtualKey >= 0 && virtualKey < static_cast<int>(heldAtClose_.size()) && heldAtClose_[virtualKey]) {
        // Escape or B that closed the screen is not the game's Escape or laser.
        if (held) return false;
        // Once the key is let go, it counts for the game again.
        heldAtClose_[virtualKey] = false;
    }
    return held;
}

void PlayerPlatform::GamePaused(bool paused) {
    // pausedAt_ changes only on the step from running to paused, so Start's hold can tell whether
    // its own press made the pause.
    if (paused && !gamePaused_) pausedAt_ = window_.TickCount();
    gamePaused_ = paused;
    // The wanted pause is done when the game reports it, or it is given up on the ninth report
    // without it (tries_ 1 to 8 pass). pulse_ is cleared so that P reads as up afterwards.
    if (wantPaused_ && (paused == *wantPaused_ || ++tries_ > 8)) {
        wantPaused_.reset();
        pulse_ = false;
    }
    window_.GamePaused(paused);
}

void PlayerPlatform::Open(bool pausedByTheOpening) {
    open_ = true;
    screen_.Opened(window_.FullScreen());
    // wantPaused_ holding false means a closed screen's resume is still under way; reopening takes
    // the pause over instead of treating it as the player's.
    const bool resuming = wantPaused_ == false;
    if (!gamePaused_ || resuming || pausedByTheOpening) {
        pausedByScreen_ = true;
        wantPaused_ = true;
        tries_ = 0;
        pulse_ = false;
    } else {
        pausedByScreen_ = false;  // paused by P, the console or a lost keyboard: it stays so
    }
}

// Only a pause the screen brought about is ended. justClosed_ makes the next pump record which
// keys are still held.
void PlayerPlatform::Close() {
    open_ = false;
    justClosed_ = true;
    if (pausedByScreen_) {
        pausedByScreen_ = false;
        wantPaused_ = false;
        tries_ = 0;
        pulse_ = false;
    }
}

// ---- Events ----

void PlayerPlatform::DoEvents(WindowEvents& events) {
    Typing typing(*this, events);
    window_.DoEvents(typing);
    // The exchange clears the flag, so the held keys are recorded once, after the pump that
    // follows the close.
    if (std::exchange(justClosed_, false)) {
        // Once the pump has read the keyboard and the pads: the key or button that closed the screen is held.
        for (size_t key = 0; key < heldAtClose_.size(); ++key) {
            heldAtClose_[key] = window_.KeyHeld(static_cast<int>(key));
        }
    }

    // Start's hold: let go resets it; first seen records the time; after 1000 ms it opens the
    // screen once per hold.
    const int32_t now = window_.TickCount();
    // Start held for a second opens the screen; the pause its press made is the screen's, and ends with it.
    if (!window_.PadButtonHeld(pad::Button(SDL_CONTROLLER_BUTTON_START))) {
        startHeldSince_.reset();
        startUsed_ = false;
    } else if (!startHeldSince_) {
        startHeldSince_ = now;
    } else if (!open_ && !startUsed_ && now - *startHeldSince_ >= StartHoldMilliseconds) {
        startUsed_ = true;
        // If the game paused at or after the hold began, the press of Start paused it, so that
        // pause becomes the screen's. Example: hold from 5000, paused at 5016, 16 >= 0 gives true.
        Open(gamePaused_ && pausedAt_ - *startHeldSince_ >= 0);
    }
    // A rebinding that waits 5000 ms for a pad is cancelled; this is checked only during event
    // pumps.
    if (open_ && waitingSince_ && screen_.WaitingForPad() && now - *waitingSince_ >= PadWaitMilliseconds) {
        screen_.CancelWaiting("Nothing changed.");
        waitingSince_.reset();
    }
}

// Returns false only for the full-screen action while open, and for every key but the options key
// while closed. Every other key stops here.
bool PlayerPlatform::KeyDown(const KeyWentDown& key) {
    if (key.Keycode == ScreenshotKey) {
        // Repeats are ignored, so each press saves one screenshot.
        if (!key.Repeat) screenshotDue_ = true;
        return true;
    }
    if (!open_) {
        if (key.Keycode != OptionsKey) return false;
        if (!key.Repeat) Open(false);
        return true;
    }
    if (screen_.Waiting()) {
        // While rebinding, the next key that is not a repeat becomes the binding.
        if (!key.Repeat) Follow(screen_.KeyForBinding(key.Scancode, key.Keycode, key.Alt, ScancodeTyping));
        return true;
    }
    // The full-screen switch goes on working over the screen.
    if (window_.CurrentBindings().Triggers(Action::FullScreen, key.Scancode, key.Keycode, key.Alt)) return false;
    if (const std::optional<MenuKey> menu = MenuKeyFor(key)) {
        const bool moves =
            *menu == MenuKey::Up || *menu == MenuKey::Down || *menu == MenuKey::Left || *menu == MenuKey::Right;
        // Only the four moves repeat; accepting, going back, clearing and closing act once per
        // press.
        if (!key.Repeat || moves) Follow(screen_.Press(*menu));
    }
    return true;
}

// The same order as KeyDown: screenshot, opening, rebinding, menu. There is no repeat to filter
// here.
void PlayerPlatform::PadDown(const PadControl& control) {
    if (control == ScreenshotButton) {
        screenshotDue_ = true;
        return;
    }
    if (!open_) {
        if (control == OptionsButton) Open(false);
        return;
    }
    if (screen_.Waiting()) {
        Follow(screen_.PadForBinding(control));
        return;
    }
    if (const std::optional<MenuKey> menu = MenuKeyFor(control)) Follow(screen_.Press(*menu));
}

// The player's own keys and pad controls for flying move about the options screen too.
constexpr std::pair<Action, MenuKey> FlyingMoves[] = {{Action::FlyUp, MenuKey::Up},
                                                      {Action::FlyDown, MenuKey::Down},
                                                      {Action::FlyLeft, MenuKey::Left},
                                                      {Action::FlyRight, MenuKey::Right}};

// The fixed keys are tried first, so the arrows, Enter, Escape and the delete keys keep their menu
// meaning even when bound to an action. The flying bindings are tried last.
std::optional<MenuKey> PlayerPlatform::MenuKeyFor(const KeyWentDown& key) const {
    switch (key.Keycode) {
        case SDLK_UP: return MenuKey::Up;
        case SDLK_DOWN: return MenuKey::Down;
        case SDLK_LEFT: return MenuKey::Left;
        case SDLK_RIGHT: return MenuKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return MenuKey::Accept;
        case SDLK_ESCAPE: return MenuKey::Back;
        case SDLK_BACKSPACE:
        case SDLK_DELETE: return MenuKey::Clear;
        default: break;
    }
    if (key.Keycode == OptionsKey) return MenuKey::Close;
    const Bindings& bindings = window_.CurrentBindings();
    for (const auto& [action, menu] : FlyingMoves) {
        if (bindings.Triggers(action, key.Scancode, key.Keycode, key.Alt)) return menu;
    }
    return std::nullopt;
}

std::optional<MenuKey> PlayerPlatform::MenuKeyFor(const PadControl& control) const {
    struct PadMenu {
        PadControl Control;
        MenuKey Key;
    };
    // Built once. Start and the options button both close the screen.
    static const PadMenu Fixed[] = {
        {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_UP), MenuKey::Up},
        {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), MenuKey::Down},
        {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), MenuKey::Left},
        {pad::Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), MenuKey::Right},
        {pad::Minus(SDL_CONTROLLER_AXIS_LEFTY), MenuKey::Up},
        {pad::Plus(SDL_CONTROLLER_AXIS_LEFTY), MenuKey::Down},
        {pad::Minus(SDL_CONTROLLER_AXIS_LEFTX), MenuKey::Left},
        {pad::Plus(SDL_CONTROLLER_AXIS_LEFTX), MenuKey::Right},
        {pad::Button(SDL_CONTROLLER_BUTTON_A), MenuKey::Accept},
        {pad::Button(SDL_CONTROLLER_BUTTON_B), MenuKey::Back},
        {pad::Button(SDL_CONTROLLER_BUTTON_X), MenuKey::Clear},
        {pad::Button(SDL_CONTROLLER_BUTTON_START), MenuKey::Close},
        {OptionsButton, MenuKey::Close},
    };
    for (const PadMenu& fixed : Fixed) {
        // The first match wins, so a control in this table never falls through to the flying
        // bindings.
        if (fixed.Control == control) return fixed.Key;
    }
    const Bindings& bindings = window_.CurrentBindings();
    for (const auto& [action, menu] : FlyingMoves) {
        if (bindings.Triggers(action, control)) return menu;
    }
    return std::nullopt;
}

// ---- Changes ----

void PlayerPlatform::Follow(const OptionsScreen::Outcome& outcome) {
    // The wait for a pad is timed from the first outcome that leaves the screen waiting. It is
    // kept across later outcomes and cleared once the screen stops waiting.
    if (!screen_.WaitingForPad()) {
        waitingSince_.reset();
    } else if (!waitingSince_) {
        waitingSince_ = window_.TickCount();
    }
    if (outcome.Changed) {
        // The old settings are kept so that ApplyToWindow changes the scale and speed only when
        // they differ.
        const Settings before = effective_;
        effective_ = screen_.Effective();
        ApplyToWindow(before);
        if (screen_.Replaceable()) {
            // Written only where the file may be replaced. The problem, or none, goes back to the
            // screen with the file's path for it to show.
            const std::optional<std::string> problem = WriteSettings(file_, screen_.ToSave());
            if (problem) Report(*problem);
            screen_.Saved(problem, os::Utf8(file_));
        }
    }
    // The changes are applied before the close, so the game resumes under them.
    if (outcome.Closed) Close();
}

void PlayerPlatform::ApplyToWindow(const Settings& before) {
    const SdlSettings& now = effective_.Display;
    // Full screen is compared with the window's own state, which the full-screen action can change
    // outside the settings.
    if (now.FullScreen != window_.FullScreen()) window_.SetFullScreen(now.FullScreen);
    if (now.Scale != before.Display.Scale) window_.SetScaling(now.Scale);
    // Rumble and bindings are set on every change, whether or not they differ.
    window_.SetRumble(now.Rumble);
    if (effective_.Speed != before.Speed) window_.SetSpeed(effective_.Speed);
    window_.SetBindings(effective_.Controls);
}

// ---- The frame ----

void PlayerPlatform::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    const uint16_t* shown = pixels;
    int shownPitch = pitchBytes;
    // The overlay needs a frame whose pitch covers a row of 16-bit pixels. Otherwise the frame
    // passes through untouched.
    if (open_ && pixels && width > 0 && height > 0 && pitchBytes >= width * 2) {
        // The game's frame stays as it drew it; the screen is drawn over a copy.
        composed_.resize(static_cast<size_t>(width) * height);
        // Rows are copied without their padding. Example: width 320 with pitch 648 copies 640
        // bytes a row, and the copy's pitch is 640.
        for (int y = 0; y < height; ++y) {
            std::memcpy(composed_.data() + static_cast<size_t>(y) * width,
                        reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes,
                        static_cast<size_t>(width) * 2);
        }
        // The screen learns the window's full-screen state just before it is drawn.
        screen_.FullScreenIs(window_.FullScreen());
        if (drawer_) drawer_(screen_.View(), composed_.data(), width * 2, width, height);
        shown = composed_.data();
        shownPitch = width * 2;
    }
    // The exchange clears the request even when there is no frame, so that request is dropped. A
    // screenshot taken while the screen is open includes the screen.
    if (std::exchange(screenshotDue_, false) && shown) {
        const ScreenshotSaved saved =
            SaveScreenshot(os::PlayerPicturesFolder(), std::time(nullptr), shown, shownPitch, width, height);
        if (saved.Problem.empty()) {
            std::printf("sjoslag: screenshot saved as %s\n", os::Utf8(saved.File).c_str());
            std::fflush(stdout);
        } else {
            Report(saved.Problem);
        }
    }
    // The window shows the composed copy while the screen is open, and the game's frame otherwise.
    window_.Present(shown, shownPitch, width, height);
}

}  // namespace sjoslag
