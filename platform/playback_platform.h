// SPDX-License-Identifier: MIT
// A playback: a platform that answers the game from a recording and shows the frames through another platform.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>

#include "platform/demo_file.h"
#include "platform/forwarding_platform.h"
#include "platform/random.h"

namespace sjoslag {

// Keys, typed characters, ticks, reseeds, the client size and requests to close come from the recording, in the
// order the game asks for them; a game that asks for something else than was recorded, or whose digest differs
// from the recorded one, stops the playback with a DemoError (Mismatch). The wrapped platform shows the frames
// (a window, or nothing at all headless) and paces them; of its events only a request to stop is taken:
// Escape or closing the window.
class PlaybackPlatform : public ForwardingPlatform {
public:
    PlaybackPlatform(Platform& wrapped, DemoReader& reader);

    // The digest of the game record, compared with each one the recording holds.
    void CheckWith(std::function<uint64_t()> digest) { digest_ = std::move(digest); }
    // The program ended (ProgramEnd): the recording must end here too, with the same final digest.
    // Throws DemoError.
    void Finish();
    // Escape or a request to close, from the viewer of the playback, ended the game.
    bool StoppedByViewer() const { return stopped_; }
    int Frames() const { return reader_.Frames(); }

    // ---- Answered from the recording ----
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool KeyHeld(int virtualKey) override;
    void DoEvents(WindowEvents& events) override;  // the wrapped platform's events too, for Escape
    int32_t TickCount() override;
    void Present(const uint16_t* pixels, int pitchBytes, int width, int height) override;  // the wrapped one's too
    float Rnd() override;  // from the recording's generator state
    void Randomize() override;
    uint64_t RandomState() const override;

    // Every other call is passed to the wrapped platform.

private:
    class Viewer;

    // The next record, which must be of this kind (still to be taken); `asked` says in words what the game did.
    const DemoRecord& Expect(DemoRecord::Kind kind, const char* asked);
    // Takes the next record if it is of this kind (and for this key), for the answers written only on change.
    bool TakeIf(DemoRecord::Kind kind, int64_t value, DemoRecord& record) const;
    void CheckDigest(uint64_t recorded, const char* where);

    DemoReader& reader_;
    Random random_;
    std::function<uint64_t()> digest_;
    bool stopped_ = false;
    std::bitset<256> held_;
    mutable int width_ = 0, height_ = 0;  // the client size as last recorded
};

}  // namespace sjoslag
