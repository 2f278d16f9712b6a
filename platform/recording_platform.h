// SPDX-License-Identifier: MIT
// A recording: a platform that wraps another one and writes down everything the game reads from it.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "platform/demo_file.h"
#include "platform/platform.h"

namespace sjoslag {

// Every call goes to the wrapped platform; what the game reads back (keys, typed characters and where they
// arrive, ticks, reseeds, the client size, requests to close) is written, frame by frame, into the recording.
class RecordingPlatform : public Platform {
public:
    // Writes the recording's header: the wrapped platform's generator state as the game starts.
    RecordingPlatform(Platform& wrapped, DemoWriter& writer);

    // The digest of the game record that goes into the recording every few frames and at its end; to be given
    // before the first frame (the game is made after its platform), or the recording cannot be checked.
    void CheckWith(std::function<uint64_t()> digest) { digest_ = std::move(digest); }
    // The program ended (ProgramEnd reached main): the recording gets its end and is complete.
    void Finish();

    // ---- Passed to the wrapped platform, and what it answers is written down ----
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool KeyHeld(int virtualKey) override;
    void DoEvents(WindowEvents& events) override;
    int32_t TickCount() override;
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    float Rnd() override;
    void Randomize() override;

    // ---- Passed to the wrapped platform; the game reads nothing back that it plays by ----
    void SetCooperativeLevel(std::intptr_t windowHandle, int32_t flags) override;
    void SetDisplayMode(int width, int height, int bitsPerPixel) override;
    std::intptr_t WindowHandle() const override;
    void Sleep(int milliseconds) override;
    std::filesystem::path ProgramFolder() const override;
    void PlaneHit(bool crashed) override;

private:
    class Tap;

    Platform& wrapped_;
    DemoWriter& writer_;
    std::function<uint64_t()> digest_;
    std::bitset<256> held_;  // KeyHeld's last answers; a change is written where the game first sees it
    mutable int width_ = 0, height_ = 0;  // the client size as last answered
};

}  // namespace sjoslag
