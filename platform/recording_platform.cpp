// SPDX-License-Identifier: MIT
// A recording: each answer of the wrapped platform is passed on to the game and written down in the order asked.
#include "platform/recording_platform.h"

namespace sjoslag {

// Stands between the wrapped platform's events and the game: each event is written down, then delivered. An
// event's handler may run whole frames (a typed Enter runs a console command, whose level banner yields), and
// their records fall between this event and the next, as they happened.
class RecordingPlatform::Tap : public WindowEvents {
public:
    Tap(DemoWriter& writer, WindowEvents& game) : writer_(writer), game_(game) {}
    void KeyPress(int16_t charCode) override {
        writer_.Typed(charCode);
        game_.KeyPress(charCode);
    }
    void Unload() override {
        writer_.Close();
        game_.Unload();
    }
    void Deactivate() override {
        writer_.Deactivate();
        game_.Deactivate();
    }

private:
    DemoWriter& writer_;
    WindowEvents& game_;
};

RecordingPlatform::RecordingPlatform(Platform& wrapped, DemoWriter& writer)
    : ForwardingPlatform(wrapped), writer_(writer) {
    writer_.Begin(Wrapped().RandomState());
}

void RecordingPlatform::Finish() { writer_.End(digest_ ? digest_() : 0); }

int RecordingPlatform::ClientWidth() const {
    const int width = Wrapped().ClientWidth();
    if (width != width_) writer_.Width(width_ = width);
    return width;
}

int RecordingPlatform::ClientHeight() const {
    const int height = Wrapped().ClientHeight();
    if (height != height_) writer_.Height(height_ = height);
    return height;
}

bool RecordingPlatform::KeyHeld(int virtualKey) {
    // Virtual-key codes are bytes; any other number names no key.
    if (virtualKey < 0 || virtualKey >= static_cast<int>(held_.size())) return false;
    const bool held = Wrapped().KeyHeld(virtualKey);
    if (held != held_[virtualKey]) {
        held_[virtualKey] = held;
        writer_.Key(virtualKey, held);
    }
    return held;
}

void RecordingPlatform::DoEvents(WindowEvents& events) {
    // A handler that ends the program leaves without the yield's end: the recording's end follows instead.
    writer_.YieldBegin();
    Tap tap(writer_, events);
    Wrapped().DoEvents(tap);
    writer_.YieldEnd();
}

int32_t RecordingPlatform::TickCount() {
    const int32_t ticks = Wrapped().TickCount();
    writer_.Ticks(ticks);
    return ticks;
}

void RecordingPlatform::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    const bool due = digest_ && (writer_.Frames() + 1) % demo::DigestEveryFrames == 0;
    writer_.Present(due ? std::optional<uint64_t>(digest_()) : std::nullopt);
    Wrapped().Present(pixels, pitchBytes, width, height);
}

void RecordingPlatform::Randomize() {
    Wrapped().Randomize();
    writer_.Reseed(Wrapped().RandomState());
}

}  // namespace sjoslag
