// SPDX-License-Identifier: MIT
// The platform as the player shapes it: the settings in effect and in the file, the options screen over the game,
// screenshots, and the pause the options screen brings about as a press of P would.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/forwarding_platform.h"
#include "platform/options_screen.h"
#include "platform/raw_input.h"
#include "platform/sdl_platform.h"
#include "platform/settings.h"

namespace sjoslag {

// Wraps the window's platform, below a recording where there is one, so that whatever the game reads (its keys,
// the presses of P that pause it for the options screen) is recorded and plays back alike, with no options
// screen. F1, or a pad's Guide button, or its Start held for a second, opens the screen: the game is paused as P
// pauses it (unless it is paused already), sees none of its keys and gets no typed characters until the screen
// closes, and then goes on as P would let it. The screen is drawn over each frame the game shows. F12, or a pad's
// Share button, saves the frame shown as a screenshot.
class PlayerPlatform : public ForwardingPlatform, private RawInput {
public:
    // Draws the options screen over a frame of RGB565 pixels.
    using Drawer =
        std::function<void(const OptionsView& view, uint16_t* pixels, int pitchBytes, int width, int height)>;

    // What the player's settings are when the game starts.
    struct Start {
        std::filesystem::path File;  // where the options screen saves them; empty where there is no such place
        Settings Effective;          // the file's settings with the command line's choices for this run
        Settings Saved;              // the file's settings alone: what the options screen writes, with its changes
        bool Replaceable = true;     // the file may be replaced (see SettingsRead)
        std::string WhyKept;         // why it may not: said on the options screen
    };

    // Gives the window the effective settings.
    PlayerPlatform(SdlPlatform& window, Start start, Drawer drawer);
    ~PlayerPlatform() override;
    PlayerPlatform(const PlayerPlatform&) = delete;
    PlayerPlatform& operator=(const PlayerPlatform&) = delete;

    bool OptionsOpen() const { return open_; }
    const Settings& Effective() const { return effective_; }

    // How long a pad's Start is held to open the options screen, and how long a rebinding waits for a pad.
    static constexpr int32_t StartHoldMilliseconds = 1000;
    static constexpr int32_t PadWaitMilliseconds = 5000;

    // ---- Passed to the window, changed while the options screen is open; the rest is passed as it is ----
    bool KeyHeld(int virtualKey) override;
    void DoEvents(WindowEvents& events) override;
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    void GamePaused(bool paused) override;

private:
    class Typing;

    bool KeyDown(const KeyWentDown& key) override;
    void PadDown(const PadControl& control) override;

    void Open(bool pausedByTheOpening);
    void Close();
    void Follow(const OptionsScreen::Outcome& outcome);
    void ApplyToWindow(const Settings& before);
    std::optional<MenuKey> MenuKeyFor(const KeyWentDown& key) const;
    std::optional<MenuKey> MenuKeyFor(const PadControl& control) const;

    SdlPlatform& window_;
    std::filesystem::path file_;
    Drawer drawer_;
    Settings effective_;
    OptionsScreen screen_;
    bool open_ = false;
    std::optional<int32_t> waitingSince_;  // when the rebinding of a pad control began waiting

    // The pause: what the game last said, and the pause the screen brings about or ends by answering P.
    bool gamePaused_ = false;
    int32_t pausedAt_ = 0;            // when the game last became paused
    bool pausedByScreen_ = false;     // the screen paused the game, and lets it go on when it closes
    std::optional<bool> wantPaused_;  // the pause the screen is bringing about, while it is not there yet
    bool pulse_ = false;              // the last answer for P while bringing it about
    int tries_ = 0;                   // frames spent on it; a pause that never comes is given up
    std::bitset<256> heldAtClose_;    // the game's keys held as the screen closed: up for the game until let go
    bool justClosed_ = false;         // the screen closed in this event pump: what is held is known after it

    std::optional<int32_t> startHeldSince_;  // a pad's Start is held since
    bool startUsed_ = false;                 // and has opened the screen already: it must be let go first

    bool screenshotDue_ = false;
    std::vector<uint16_t> composed_;  // the frame with the screen drawn over it
};

}  // namespace sjoslag
