// SPDX-License-Identifier: MIT
// A platform that passes every call to the platform it wraps; wrappers derive from it and override what they change.
#pragma once

#include "platform/platform.h"

namespace sjoslag {

// Each call of Platform has its one line here, so a wrapper (a recording, a playback) is complete as soon as it
// overrides what it changes: a new call cannot compile until it is forwarded.
class ForwardingPlatform : public Platform {
public:
    explicit ForwardingPlatform(Platform& wrapped) : wrapped_(wrapped) {}

    void OpenScreen(int width, int height) override { wrapped_.OpenScreen(width, height); }
    int ClientWidth() const override { return wrapped_.ClientWidth(); }
    int ClientHeight() const override { return wrapped_.ClientHeight(); }
    bool KeyHeld(int virtualKey) override { return wrapped_.KeyHeld(virtualKey); }
    void DoEvents(WindowEvents& events) override { wrapped_.DoEvents(events); }
    int32_t TickCount() override { return wrapped_.TickCount(); }
    void Sleep(int milliseconds) override { wrapped_.Sleep(milliseconds); }
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override {
        wrapped_.Present(pixels, pitchBytes, width, height);
    }
    std::filesystem::path ProgramFolder() const override { return wrapped_.ProgramFolder(); }
    void PlaneHit(bool crashed) override { wrapped_.PlaneHit(crashed); }
    void GamePaused(bool paused) override { wrapped_.GamePaused(paused); }
    float Rnd() override { return wrapped_.Rnd(); }
    void Randomize() override { wrapped_.Randomize(); }
    uint64_t RandomState() const override { return wrapped_.RandomState(); }

protected:
    Platform& Wrapped() const { return wrapped_; }

private:
    Platform& wrapped_;
};

}  // namespace sjoslag
