// SPDX-License-Identifier: MIT
// The file of a recorded game: its one writer and its one reader (the format is in docs/demo-format.md).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sjoslag {

namespace demo {
// The file begins with these eight bytes: "SJDEMO", then ^Z and a line feed, which a text-mode copy would spoil.
inline constexpr char Magic[8] = {'S', 'J', 'D', 'E', 'M', 'O', '\x1A', '\n'};
inline constexpr uint16_t FormatVersion = 1;
inline constexpr int DigestEveryFrames = 35;  // a digest of the game's state every so many frames

// The bounds of a recording. The reader checks every size against them, and against what is left of the file,
// before it reads or allocates anything; the writer never writes past them.
inline constexpr size_t MaxVersionBytes = 64;             // the game's version in the header
inline constexpr size_t MaxFrameBytes = 64 * 1024;        // one frame's records
inline constexpr int MaxFrameLengthBytes = 3;             // the varint that gives a frame's length
inline constexpr uint64_t MaxFileBytes = 256ull << 20;    // a whole recording: hundreds of hours of play
inline constexpr int MaxNumberBytes = 5;                  // a zigzag varint of a 32-bit number
inline constexpr int MaxCharacterBytes = 3;               // a zigzag varint of a 16-bit character code
inline constexpr int MaxClientSide = 32767;               // a client width or height: no window is larger
static_assert(MaxFrameBytes < (1u << (7 * MaxFrameLengthBytes)), "a frame's length must fit its varint");
static_assert(MaxFileBytes % (1u << 20) == 0, "messages give the file's bound in MiB");

// The first byte of each record.
enum class Op : uint8_t {
    KeyDown = 0x01,     // + vk (1 byte): KeyHeld answers true for this key from here on
    KeyUp = 0x02,       // + vk (1 byte): and false
    Ticks = 0x03,       // + zigzag varint: TickCount's answer, as the difference from its last answer
    TicksAgain = 0x04,  // TickCount's answer: the last one plus the same difference as last time
    YieldBegin = 0x05,  // DoEvents is called; the events it delivers follow
    YieldEnd = 0x06,    // DoEvents returns
    Yield = 0x07,       // DoEvents is called and delivers nothing
    Typed = 0x08,       // + zigzag varint: a typed character (KeyPress), a Windows-1252 code
    Deactivate = 0x09,  // the window lost the keyboard
    Close = 0x0A,       // a request to close the window (Unload)
    Reseed = 0x0B,      // + 8 bytes: Randomize; the generator's state after it
    Width = 0x0C,       // + zigzag varint: ClientWidth's answer from here on
    Height = 0x0D,      // + zigzag varint: ClientHeight's answer from here on
    Digest = 0x0E,      // + 8 bytes: the game record's digest at this frame's flip; last in its frame
    End = 0x0F,         // + 8 bytes: the program ended; the final game record's digest; last in the file
};
}  // namespace demo

// A recorded game that cannot be used or no longer matches the game. The message is one line naming the file.
class DemoError : public std::runtime_error {
public:
    enum class Kind {
        BadFile,   // missing, unreadable, not a recording, of a newer format, too large or corrupt
        Cut,       // ends before its end: the program died while recording; Frame is its last whole frame
        Mismatch,  // the game played back differs from the recording, first in Frame
    };
    DemoError(Kind kind, int frame, const std::string& message)
        : std::runtime_error(message), kind_(kind), frame_(frame) {}
    Kind kind() const { return kind_; }
    int Frame() const { return frame_; }

private:
    Kind kind_;
    int frame_;
};

// Writes a recording as it is played: each frame goes to the file, whole, when the game flips it, so a program
// that dies leaves every frame before its last one playable.
//
// The recording is the lesser thing. Before the game starts, a file that cannot be recorded into stops the program
// (the constructor throws); once it runs, a write that fails (a full disk, say) stops only the recording: the file
// keeps the whole frames written before, one line says at which frame and why, and the game plays on. A file
// that left its place while the game ran (its folder was removed) is kept in the temporary folder at the end,
// with one line saying where. Either way Complete() is false at the end.
class DemoWriter {
public:
    // Where the writer tells the player what became of the recording: one line, without the program's name.
    // Left empty, it goes to standard error after "sjoslag: ".
    using Reporter = std::function<void(const std::string& line)>;

    // Creates the file. It must not exist, or with `replace` it may be a regular file, which is replaced only at
    // Begin. Anything else (a folder, a FIFO, a device, a socket, a folder that is not there) throws PlatformError
    // naming the file, and nothing is touched.
    DemoWriter(std::filesystem::path file, bool replace, Reporter report = {});
    // A recording that never began is removed again; one whose file left its place is kept (see above).
    ~DemoWriter();
    DemoWriter(const DemoWriter&) = delete;
    DemoWriter& operator=(const DemoWriter&) = delete;

    const std::filesystem::path& File() const { return file_; }

    // The header: the generator's state when the game starts. Written at once.
    void Begin(uint64_t randomState);

    // Records of the frame being played, in the order the game asks.
    void Key(int virtualKey, bool down);
    void Ticks(int32_t ticks);
    void YieldBegin();
    void YieldEnd();
    void Typed(int16_t code);
    void Deactivate();
    void Close();
    void Reseed(uint64_t randomState);
    void Width(int width);
    void Height(int height);

    // The flip ends the frame: with its digest, when one is due, it goes to the file.
    void Present(std::optional<uint64_t> digest);
    // The program ended: the last frame and the final digest go to the file, and it is closed.
    void End(uint64_t digest);

    int Frames() const { return frames_; }  // frames played since Begin, written or not
    // The whole game, to its end, is in the file named at the start.
    bool Complete() const { return ended_ && !stopped_ && !moved_; }

private:
    void Op(demo::Op op);
    void WriteFrame();
    bool WriteAll(const std::vector<uint8_t>& bytes);
    // The one way the writer fails. Before Begin it throws PlatformError naming the file; from Begin on it stops
    // the recording, keeps what was written whole and says so in one line.
    void Fail(const std::string& cause);
    // Closes the file; when it is no longer the file at its path, keeps a copy in the temporary folder.
    void CloseFile(bool atEnd);
    void Report(const std::string& line) const;

    std::filesystem::path file_;
    std::filesystem::path partial_;  // the new recording's own name until Begin, when it replaces a file
    Reporter report_;
    int fd_ = -1;
    bool begun_ = false;    // Begin was called: failing no longer throws
    bool ended_ = false;    // End was called
    bool stopped_ = false;  // a write failed: nothing more is written
    bool moved_ = false;    // the file left its place while recording
    int frames_ = 0;
    uint64_t written_ = 0;        // bytes in the file, always whole frames after the header
    std::vector<uint8_t> frame_;  // the records of the frame being played
    bool lastWasYieldBegin_ = false;
    int32_t lastTicks_ = 0, lastTicksStep_ = 0;
};

// One record as the reader hands it out. Yield comes as YieldBegin and YieldEnd; the end of a frame is Present.
struct DemoRecord {
    enum class Kind { Key, Ticks, YieldBegin, YieldEnd, Typed, Deactivate, Close, Reseed, Width, Height, Present, End };
    Kind kind = Kind::End;
    int64_t value = 0;              // the key, the ticks, the character, the state or the size
    bool down = false;              // Key: held or not
    std::optional<uint64_t> digest; // Present: the digest due at it; End: always
};

// What a record is, in words for messages: "a typed character", "the end of the frame".
std::string Describe(DemoRecord::Kind kind);

// Reads a recording record by record, frame by frame. The header is checked when the reader is made; each frame
// is checked whole before its first record is handed out, so a file cut short is found before the frame starts.
class DemoReader {
public:
    // Reads the whole file (its size checked first). Throws DemoError (BadFile).
    static DemoReader Open(const std::filesystem::path& file);
    // Reads a recording from memory; `name` stands for the file in messages. Throws DemoError (BadFile).
    DemoReader(std::string name, std::vector<uint8_t> bytes);

    const std::string& Name() const { return name_; }
    const std::string& GameVersion() const { return gameVersion_; }
    // Empty when this version of the game made the recording; else the two versions in words, "the recording was
    // made by version 0.9, this is version 1.0", the recording's with each unprintable byte as '?'. A mismatch
    // found in playing such a recording says it too.
    std::string OtherVersion() const;
    uint64_t StartState() const { return startState_; }

    // The record the game is to meet next, and taking it. Throw DemoError: Cut at a frame the file does not
    // hold whole, BadFile for a corrupt frame, Mismatch once the recording has ended.
    const DemoRecord& Peek();
    DemoRecord Next();

    int Frames() const { return frames_; }  // frames handed out whole (their Present taken)
    bool Ended() const { return ended_; }   // End has been taken

    // The one way the reader and the playback fail: an error naming the file and, past the header, the frame
    // being played (a Cut names the last whole one).
    DemoError Error(DemoError::Kind kind, const std::string& cause) const;

private:
    explicit DemoReader(std::string name) : name_(std::move(name)) {}
    void ReadFile(const std::filesystem::path& file);
    void ReadHeader();
    void LoadFrame();
    DemoRecord Decode();
    uint8_t Byte();
    int32_t Zigzag(int maxBytes);
    uint64_t Fixed64();
    [[noreturn]] void Corrupt(const std::string& cause) const;  // Error(BadFile, "corrupt: " + cause)

    std::string name_;
    std::vector<uint8_t> bytes_;
    bool headerRead_ = false;
    size_t pos_ = 0;               // next unread byte of the file
    size_t frameEnd_ = 0;          // end of the frame being read; pos_ == frameEnd_ at its Present
    bool inFrame_ = false;
    std::string gameVersion_;
    uint64_t startState_ = 0;
    int frames_ = 0;
    bool ended_ = false;
    std::optional<DemoRecord> next_;
    bool yieldEndNext_ = false;    // an empty Yield was taken as YieldBegin
    int32_t lastTicks_ = 0, lastTicksStep_ = 0;
};

}  // namespace sjoslag
