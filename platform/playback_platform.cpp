// SPDX-License-Identifier: MIT
// A playback: the recording's records are handed to the game in the order it asks, and checked as they go.
#include "platform/playback_platform.h"

#include <cstdio>

namespace sjoslag {

namespace {
// This gives sixteen lowercase hex digits, zero-padded; 24 bytes holds them and the terminating
// NUL.
std::string Hex(uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
}  // namespace

// The wrapped platform's events during a playback: the viewer's keys and clicks play no part in the game, but
// Escape and closing the window stop it (Alt+Enter the wrapped platform keeps for itself).
class PlaybackPlatform::Viewer : public WindowEvents {
public:
    bool stop = false;
    // 27 is Escape's character code.
    void KeyPress(int16_t charCode) override { stop |= charCode == 27; }
    void Unload() override { stop = true; }
    void Deactivate() override {}
};

// The generator starts from the recording's start state, so Rnd repeats the recorded draws without
// reading any records.
PlaybackPlatform::PlaybackPlatform(Platform& wrapped, DemoReader& reader)
    : ForwardingPlatform(wrapped), reader_(reader), random_(reader_.StartState()) {}

// Expect only peeks: the caller takes the record with Next. This lets Present and Finish read its
// digest while it is still the current record.
const DemoRecord& PlaybackPlatform::Expect(DemoRecord::Kind kind, const char* asked) {
    const DemoRecord& next = reader_.Peek();
    if (next.kind != kind) {
        throw reader_.Error(DemoError::Kind::Mismatch,
                            std::string("the game ") + asked + " where the recording holds " + Describe(next.kind));
    }
    return next;
}

// Only a matching record is taken. For Key records the value must also be the virtual key asked
// for. Otherwise the last value read stays, so ClientWidth keeps returning width_ until the next
// Width record comes.
bool PlaybackPlatform::TakeIf(DemoRecord::Kind kind, int64_t value, DemoRecord& record) const {
    const DemoRecord& next = reader_.Peek();
    if (next.kind != kind || (kind == DemoRecord::Kind::Key && next.value != value)) return false;
    record = reader_.Next();
    return true;
}

void PlaybackPlatform::CheckDigest(uint64_t recorded, const char* where) {
    // With no digest function set, the checks are skipped.
    if (!digest_) return;
    const uint64_t now = digest_();
    if (now != recorded) {
        throw reader_.Error(DemoError::Kind::Mismatch, std::string("the game record's digest ") + where + " is " +
                                                           Hex(now) + ", the recording's is " + Hex(recorded));
    }
}

void PlaybackPlatform::Finish() {
    Expect(DemoRecord::Kind::End, "ends");
    CheckDigest(*reader_.Peek().digest, "at the end");
    reader_.Next();
}

int PlaybackPlatform::ClientWidth() const {
    DemoRecord record;
    if (TakeIf(DemoRecord::Kind::Width, 0, record)) width_ = static_cast<int>(record.value);
    return width_;
}

int PlaybackPlatform::ClientHeight() const {
    DemoRecord record;
    if (TakeIf(DemoRecord::Kind::Height, 0, record)) height_ = static_cast<int>(record.value);
    return height_;
}

bool PlaybackPlatform::KeyHeld(int virtualKey) {
    // An out-of-range key reads nothing from the recording.
    if (virtualKey < 0 || virtualKey >= static_cast<int>(held_.size())) return false;
    DemoRecord record;
    if (TakeIf(DemoRecord::Kind::Key, virtualKey, record)) held_[virtualKey] = record.down;
    return held_[virtualKey];
}

void PlaybackPlatform::DoEvents(WindowEvents& events) {
    Viewer viewer;
    Wrapped().DoEvents(viewer);
    // A stop is handled before any record of the yield is read, and the game gets Unload as if its
    // window were closing.
    if (viewer.stop) {
        stopped_ = true;
        events.Unload();
        return;
    }
    Expect(DemoRecord::Kind::YieldBegin, "yields");
    reader_.Next();
    // The recorded events are handed over in order until YieldEnd; any other record means the game
    // and the recording have gone apart.
    for (;;) {
        const DemoRecord& next = reader_.Peek();
        switch (next.kind) {
            case DemoRecord::Kind::Typed: {
                const auto code = static_cast<int16_t>(reader_.Next().value);
                events.KeyPress(code);
                break;
            }
            case DemoRecord::Kind::Deactivate:
                reader_.Next();
                events.Deactivate();
                break;
            case DemoRecord::Kind::Close:
                reader_.Next();
                events.Unload();
                break;
            case DemoRecord::Kind::YieldEnd:
                reader_.Next();
                return;
            default:
                throw reader_.Error(DemoError::Kind::Mismatch, "the game's yield ends where the recording holds " +
                                                                   Describe(next.kind));
        }
    }
}

int32_t PlaybackPlatform::TickCount() {
    Expect(DemoRecord::Kind::Ticks, "reads the tick count");
    return static_cast<int32_t>(reader_.Next().value);
}

void PlaybackPlatform::Present(const uint16_t* pixels, int pitchBytes, int width, int height) {
    // The digest is checked while the frame is still the one being played, so the message names it.
    const DemoRecord& flip = Expect(DemoRecord::Kind::Present, "flips a frame");
    // Only flips whose record holds a digest are checked.
    if (flip.digest) CheckDigest(*flip.digest, "at the flip");
    reader_.Next();
    Wrapped().Present(pixels, pitchBytes, width, height);
}

// Draws read no record; only a reseed does.
float PlaybackPlatform::Rnd() { return random_.Next(); }

void PlaybackPlatform::Randomize() {
    Expect(DemoRecord::Kind::Reseed, "reseeds");
    // The recorded seed replaces the time of day, so the new game draws the same numbers as the
    // recorded one.
    random_.Seed(static_cast<uint64_t>(reader_.Next().value));
}

uint64_t PlaybackPlatform::RandomState() const { return random_.State(); }

}  // namespace sjoslag
