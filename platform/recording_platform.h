// SPDX-License-Identifier: MIT
// A recording: a platform that wraps another one and writes down everything the game reads from it.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "platform/demo_file.h"
#include "platform/forwarding_platform.h"

namespace sjoslag {

// Every call goes to the wrapped platform; what the game reads back (keys, typed characters and where they
// arrive, ticks, reseeds, the client size, requests to close) is written, frame by frame, into the recording.
class RecordingPlatform : public ForwardingPlatform {
public:
    // Writes the recording's header: the wrapped platform's generator state as the game starts.
    RecordingPlatform(Platform& wrapped, DemoWriter& writer);

    // The digest of the game record that goes into the recording every few frames and at its end; to be given
    // before the first frame (the game is made after its platform), or the recording cannot be checked.
    void CheckWith(std::function<uint64_t()> digest) { digest_ = std::move(digest); }
    // The program ended (ProgramEnd reached main): the recording gets its end and is complete.
    void Finish();

    // ---- Passed to the wrapped platform, and what it answers is written down; every other call is passed on
    // and nothing it answers is played by (Rnd's draws follow from the generator's state, which is written) ----
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool KeyHeld(int virtualKey) override;
    void DoEvents(WindowEvents& events) override;
    int32_t TickCount() override;
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;
    void Randomize() override;

private:
    class Tap;

    DemoWriter& writer_;
    std::function<uint64_t()> digest_;
    std::bitset<256> held_;  // KeyHeld's last answers; a change is written where the game first sees it
    mutable int width_ = 0, height_ = 0;  // the client size as last answered
};

}  // namespace sjoslag
