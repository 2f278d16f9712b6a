// SPDX-License-Identifier: MIT
// The file of a recorded game: the writer appends whole frames as they are played, the reader checks and decodes.
#include "platform/demo_file.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/system.h"

namespace sjoslag {

using demo::Op;

namespace {

// ================= The encoding, written and read in one place =================

void PutVarint(std::vector<uint8_t>& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<uint8_t>(value));
}

enum class VarintRead { Whole, Short, TooLong };

// Reads a varint of at most maxBytes from bytes[pos, end) and moves pos past it. Short: the bytes end before the
// number does; TooLong: its maxBytes-th byte says more follow.
VarintRead GetVarint(const std::vector<uint8_t>& bytes, size_t& pos, size_t end, int maxBytes, uint64_t& value) {
    value = 0;
    for (int i = 0; i < maxBytes; ++i) {
        if (pos >= end) return VarintRead::Short;
        const uint8_t b = bytes[pos++];
        value |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) return VarintRead::Whole;
    }
    return VarintRead::TooLong;
}

uint32_t ZigzagEncode(int32_t value) {
    return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}

int32_t ZigzagDecode(uint32_t value) { return static_cast<int32_t>((value >> 1) ^ (0u - (value & 1))); }

void PutFixed64(std::vector<uint8_t>& out, uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint64_t GetFixed64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<uint64_t>(bytes[i]) << (8 * i);
    return value;
}

int32_t WrappingDifference(int32_t to, int32_t from) {
    return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

int32_t WrappingSum(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr size_t HeaderFixedBytes = sizeof demo::Magic + 2 + 1;  // magic, format version, version's length

// The bounds in words, for messages.
std::string FileBound() { return std::to_string(demo::MaxFileBytes >> 20) + " MiB a recording may hold"; }
std::string FrameBound() { return std::to_string(demo::MaxFrameBytes) + " bytes a frame may hold"; }

// What a path is, when it is not a regular file: "a folder", "a FIFO". Empty for a regular file.
std::string NotAFile(os::FileKind kind) {
    switch (kind) {
        case os::FileKind::File: return "";
        case os::FileKind::Folder: return "a folder";
        case os::FileKind::Fifo: return "a FIFO";
        case os::FileKind::Socket: return "a socket";
        case os::FileKind::Device: return "a device";
        case os::FileKind::Other: break;
    }
    return "a special file";
}

// What the path names when it is there and not a regular file, in words; empty when it is a file or not there.
std::string NotAFile(const std::filesystem::path& path) {
    os::FileStatus status;
    return os::Status(path, status) ? NotAFile(status.kind) : "";
}

// Copies the first `bytes` of the open file into a new file in the temporary folder, named in `kept`. Returns
// the cause when it cannot, and then leaves no file behind.
std::string KeepCopy(int fd, uint64_t bytes, std::string& kept) {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error) return "there is no temporary folder (" + error.message() + ")";
    std::filesystem::path made;
    const int out = os::CreateUnique(folder / "sjoslag-recording-", ".sjdemo", true, made);
    if (out < 0) return "cannot create a file in " + os::Utf8(folder) + ": " + std::strerror(errno);
    const std::string name = os::Utf8(made);
    std::vector<uint8_t> buffer(64 * 1024);
    std::string cause;
    for (uint64_t at = 0; at < bytes && cause.empty();) {
        const int64_t got = os::ReadAt(fd, buffer.data(), std::min<uint64_t>(buffer.size(), bytes - at), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            cause = got == 0 ? "it ended early" : std::string(std::strerror(errno));
            break;
        }
        for (int64_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                cause = "cannot write " + name + ": " + std::strerror(errno);
                break;
            }
            done += n;
        }
        at += static_cast<uint64_t>(got);
    }
    if (::close(out) != 0 && cause.empty()) cause = "cannot write " + name + ": " + std::strerror(errno);
    if (!cause.empty()) {
        std::filesystem::remove(made, error);
        return cause;
    }
    kept = name;
    return "";
}

}  // namespace

// ================= Writing =================

DemoWriter::DemoWriter(std::filesystem::path file, bool replace, Reporter report)
    : file_(std::move(file)), report_(std::move(report)) {
    // Only a regular file is ever replaced: a device, a FIFO, a socket or a folder of that name is left alone.
    if (const std::string what = NotAFile(file_); !what.empty()) {
        Fail("it is " + what + ", and only a file can hold a recording");
    }
    if (replace) {
        // A file being replaced stays as it was until the game has started: the new recording grows under a
        // name of its own beside it and takes the file's place at Begin. That name is the file's own with six
        // characters added, cut to fit where the file's name is already near the longest a name may be. It gets
        // the permissions any new file gets.
        std::filesystem::path::string_type name = file_.filename().native();
        name += '.';
        const size_t fits = os::LongestName(file_.parent_path());
        if (fits > 7 && name.size() + 6 > fits) name.erase(fits - 7, name.size() + 6 - fits);
        fd_ = os::CreateUnique(file_.parent_path() / name, "", false, partial_);
        if (fd_ < 0) Fail(std::strerror(errno));
    } else {
        // Made exclusively: a file of that name, made by anyone at any moment, is never overwritten.
        fd_ = os::CreateExclusively(file_);
        if (fd_ < 0 && errno == EEXIST) Fail("it exists already (--force replaces it)");
        if (fd_ < 0) Fail(std::strerror(errno));
    }
    frame_.reserve(256);
}

DemoWriter::~DemoWriter() {
    if (fd_ < 0) return;
    if (begun_) {
        CloseFile(false);
        return;
    }
    // A recording that never began (the game failed to start) leaves nothing behind, and replaces nothing.
    ::close(fd_);
    std::error_code ignored;
    std::filesystem::remove(partial_.empty() ? file_ : partial_, ignored);
}

void DemoWriter::Report(const std::string& line) const {
    if (report_) {
        report_(line);
    } else {
        std::fprintf(stderr, "sjoslag: %s\n", line.c_str());
    }
}

void DemoWriter::Fail(const std::string& cause) {
    if (!begun_) throw PlatformError("cannot record into " + os::Utf8(file_) + ": " + cause);
    if (stopped_) return;
    stopped_ = true;
    const std::string where = "the recording into " + os::Utf8(file_) + " stopped";
    if (written_ == 0) {
        // Not even its header is there: nothing of it can be played, and a file it was to replace stays.
        ::close(fd_);
        fd_ = -1;
        std::error_code ignored;
        std::filesystem::remove(partial_.empty() ? file_ : partial_, ignored);
        Report(where + " before the game began: " + cause + "; nothing was kept");
        return;
    }
    // The part of a frame that did reach the file is cut off again. Should that fail as well, the reader still
    // plays to the last whole frame and takes the rest for a recording cut short.
    [[maybe_unused]] const bool cut = os::Truncate(fd_, written_);
    Report(where + " at frame " + std::to_string(frames_ + 1) + ": " + cause + "; " +
           (frames_ == 0 ? std::string("no frame was kept")
                         : "the " + std::to_string(frames_) + " frames before it play back"));
}

bool DemoWriter::WriteAll(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        done += static_cast<size_t>(n);
    }
    written_ += bytes.size();
    return true;
}

void DemoWriter::Begin(uint64_t randomState) {
    begun_ = true;
    std::vector<uint8_t> header(std::begin(demo::Magic), std::end(demo::Magic));
    header.push_back(static_cast<uint8_t>(demo::FormatVersion & 0xFF));
    header.push_back(static_cast<uint8_t>(demo::FormatVersion >> 8));
    const std::string_view version = std::string_view(SJOSLAG_VERSION).substr(0, demo::MaxVersionBytes);
    header.push_back(static_cast<uint8_t>(version.size()));
    header.insert(header.end(), version.begin(), version.end());
    PutFixed64(header, randomState);
    if (!WriteAll(header)) {
        const std::string cause = std::strerror(errno);
        written_ = 0;
        return Fail(cause);
    }
    if (!partial_.empty()) {
        // Checked once more: what took the file's place since the start is not replaced either.
        if (const std::string what = NotAFile(file_); !what.empty()) {
            written_ = 0;
            return Fail("it is " + what + " now, and only a file can hold a recording");
        }
        std::error_code error;
        std::filesystem::rename(partial_, file_, error);
        if (error) {
            written_ = 0;
            return Fail(error.message());
        }
        partial_.clear();
    }
}

void DemoWriter::Op(demo::Op op) {
    frame_.push_back(static_cast<uint8_t>(op));
    lastWasYieldBegin_ = op == Op::YieldBegin;
}

void DemoWriter::Key(int virtualKey, bool down) {
    Op(down ? Op::KeyDown : Op::KeyUp);
    frame_.push_back(static_cast<uint8_t>(virtualKey));
}

void DemoWriter::Ticks(int32_t ticks) {
    // At a steady frame rate the clock mostly moves by the same step: one byte.
    const int32_t step = WrappingDifference(ticks, lastTicks_);
    if (step == lastTicksStep_) {
        Op(Op::TicksAgain);
    } else {
        Op(Op::Ticks);
        PutVarint(frame_, ZigzagEncode(step));
    }
    lastTicks_ = ticks;
    lastTicksStep_ = step;
}

void DemoWriter::YieldBegin() { Op(Op::YieldBegin); }

void DemoWriter::YieldEnd() {
    // A yield that delivered nothing, the usual one, takes one byte.
    if (lastWasYieldBegin_) {
        frame_.back() = static_cast<uint8_t>(Op::Yield);
        lastWasYieldBegin_ = false;
    } else {
        Op(Op::YieldEnd);
    }
}

void DemoWriter::Typed(int16_t code) {
    Op(Op::Typed);
    PutVarint(frame_, ZigzagEncode(code));
}

void DemoWriter::Deactivate() { Op(Op::Deactivate); }
void DemoWriter::Close() { Op(Op::Close); }

void DemoWriter::Reseed(uint64_t randomState) {
    Op(Op::Reseed);
    PutFixed64(frame_, randomState);
}

void DemoWriter::Width(int width) {
    if (width < 0 || width > demo::MaxClientSide) {
        return Fail("the window is " + std::to_string(width) + " pixels wide, beyond what a recording holds");
    }
    Op(Op::Width);
    PutVarint(frame_, ZigzagEncode(width));
}

void DemoWriter::Height(int height) {
    if (height < 0 || height > demo::MaxClientSide) {
        return Fail("the window is " + std::to_string(height) + " pixels high, beyond what a recording holds");
    }
    Op(Op::Height);
    PutVarint(frame_, ZigzagEncode(height));
}

void DemoWriter::WriteFrame() {
    std::vector<uint8_t> frame;
    frame.swap(frame_);
    frame_.reserve(256);
    lastWasYieldBegin_ = false;
    if (stopped_ || fd_ < 0) return;
    if (frame.size() > demo::MaxFrameBytes) {
        return Fail("the frame holds " + std::to_string(frame.size()) + " bytes, more than the " + FrameBound());
    }
    std::vector<uint8_t> bytes;
    bytes.reserve(demo::MaxFrameLengthBytes + frame.size());
    PutVarint(bytes, frame.size());
    bytes.insert(bytes.end(), frame.begin(), frame.end());
    if (written_ + bytes.size() > demo::MaxFileBytes) return Fail("it would grow past the " + FileBound());
    // Each frame reaches the operating system whole, in one write, so a program that dies keeps every frame
    // before; a write that fails part-way is cut off again by Fail.
    const uint64_t before = written_;
    if (!WriteAll(bytes)) {
        const std::string cause = std::strerror(errno);
        written_ = before;
        Fail(cause);
    }
}

void DemoWriter::Present(std::optional<uint64_t> digest) {
    if (digest) {
        Op(Op::Digest);
        PutFixed64(frame_, *digest);
    }
    WriteFrame();
    ++frames_;
}

void DemoWriter::End(uint64_t digest) {
    if (ended_) return;
    Op(Op::End);
    PutFixed64(frame_, digest);
    WriteFrame();
    ended_ = true;
    CloseFile(true);
}

void DemoWriter::CloseFile(bool atEnd) {
    if (fd_ < 0) return;
    // The open file is still the file at its path, unless it was removed, with its folder or alone, or another
    // took its place while the game ran. Then it lives on only through this descriptor: keep a copy.
    if (!os::IsFileAt(fd_, file_) && written_ > 0) {
        moved_ = true;
        std::error_code error;
        const bool folderGone =
            !std::filesystem::exists(file_.parent_path().empty() ? "." : file_.parent_path(), error);
        const std::string what = folderGone ? "the folder of " + os::Utf8(file_) + " was removed"
                                            : os::Utf8(file_) + " was removed or replaced";
        std::string kept;
        const std::string cause = KeepCopy(fd_, written_, kept);
        Report(what + " while the game was recorded; " +
               (cause.empty() ? "the recording is kept as " + kept : "it could not be kept: " + cause));
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 && atEnd && !moved_) Fail(std::strerror(errno));
}

// ================= Reading =================

std::string Describe(DemoRecord::Kind kind) {
    using K = DemoRecord::Kind;
    switch (kind) {
        case K::Key: return "a key";
        case K::Ticks: return "the tick count";
        case K::YieldBegin: return "a yield";
        case K::YieldEnd: return "the end of a yield";
        case K::Typed: return "a typed character";
        case K::Deactivate: return "a lost focus";
        case K::Close: return "a request to close";
        case K::Reseed: return "a reseeding";
        case K::Width: return "the client width";
        case K::Height: return "the client height";
        case K::Present: return "the end of the frame";
        case K::End: return "the end of the recording";
    }
    return "a record";
}

DemoReader DemoReader::Open(const std::filesystem::path& file) {
    DemoReader reader(os::Utf8(file));
    reader.ReadFile(file);
    reader.ReadHeader();
    return reader;
}

DemoReader::DemoReader(std::string name, std::vector<uint8_t> bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {
    ReadHeader();
}

DemoError DemoReader::Error(DemoError::Kind kind, const std::string& cause) const {
    if (!headerRead_) return DemoError(kind, 0, name_ + ": " + cause);
    if (kind == DemoError::Kind::Cut) return DemoError(kind, frames_, name_ + ": " + cause);
    // A game that plays differently from its recording most likely has other rules: say so when it has.
    const std::string versions = OtherVersion();
    return DemoError(kind, frames_ + 1,
                     name_ + ": frame " + std::to_string(frames_ + 1) + ": " + cause +
                         (kind == DemoError::Kind::Mismatch && !versions.empty() ? " (" + versions + ")" : ""));
}

std::string DemoReader::OtherVersion() const {
    if (gameVersion_ == SJOSLAG_VERSION) return "";
    std::string shown = gameVersion_;
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    return "the recording was made by version " + (shown.empty() ? std::string("\"\"") : shown) +
           ", this is version " SJOSLAG_VERSION;
}

void DemoReader::Corrupt(const std::string& cause) const { throw Error(DemoError::Kind::BadFile, "corrupt: " + cause); }

void DemoReader::ReadFile(const std::filesystem::path& file) {
    const auto fail = [&](const std::string& cause) { return Error(DemoError::Kind::BadFile, cause); };
    // Only a regular file is read. What the path is gets asked before it is opened, and opening never waits: a
    // FIFO without a writer would hold the open for ever, and a device may act on being opened.
    os::FileStatus status;
    const auto notAFile = [&] { return fail("cannot read it: it is " + NotAFile(status.kind) + ", not a file"); };
    if (os::Status(file, status) && status.kind != os::FileKind::File) throw notAFile();
    const int fd = os::OpenForReading(file, false);
    if (fd < 0) throw fail(std::string("cannot open it: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (!os::Status(fd, status)) throw fail(std::string("cannot read it: ") + std::strerror(errno));
    if (status.kind != os::FileKind::File) throw notAFile();
    const uint64_t size = status.size;
    if (size > demo::MaxFileBytes) throw fail(std::to_string(size) + " bytes, more than the " + FileBound());
    bytes_.resize(size);
    size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, bytes_.data() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::string("cannot read it: ") + std::strerror(errno));
        if (n == 0) break;  // it shrank while being read: what was read is the recording
        got += static_cast<size_t>(n);
    }
    bytes_.resize(got);
}

void DemoReader::ReadHeader() {
    const auto fail = [&](const std::string& cause) { return Error(DemoError::Kind::BadFile, cause); };
    if (bytes_.empty()) throw fail("the file is empty");
    if (bytes_.size() > demo::MaxFileBytes) {
        throw fail(std::to_string(bytes_.size()) + " bytes, more than the " + FileBound());
    }
    const size_t compared = std::min(bytes_.size(), sizeof demo::Magic);
    if (std::memcmp(bytes_.data(), demo::Magic, compared) != 0) {
        throw fail("not a recorded game: it does not begin with SJDEMO");
    }
    if (bytes_.size() < HeaderFixedBytes) Corrupt("cut short in its header");
    const uint16_t format = static_cast<uint16_t>(bytes_[8] | (bytes_[9] << 8));
    if (format > demo::FormatVersion) {
        throw fail("recorded in format " + std::to_string(format) + ", newer than the format " +
                   std::to_string(demo::FormatVersion) + " this game reads");
    }
    if (format == 0) Corrupt("its header names format 0");
    const size_t versionBytes = bytes_[10];
    if (versionBytes > demo::MaxVersionBytes) {
        Corrupt("its header names a version of " + std::to_string(versionBytes) + " bytes, more than the " +
                std::to_string(demo::MaxVersionBytes) + " a version may have");
    }
    if (bytes_.size() < HeaderFixedBytes + versionBytes + 8) Corrupt("cut short in its header");
    gameVersion_.assign(bytes_.begin() + HeaderFixedBytes, bytes_.begin() + HeaderFixedBytes + versionBytes);
    pos_ = HeaderFixedBytes + versionBytes;
    startState_ = GetFixed64(bytes_.data() + pos_);
    pos_ += 8;
    headerRead_ = true;
}

void DemoReader::LoadFrame() {
    const auto cut = [&] {
        return Error(DemoError::Kind::Cut, "cut short after frame " + std::to_string(frames_) +
                                               ": the program ended while recording");
    };
    uint64_t length = 0;
    switch (GetVarint(bytes_, pos_, bytes_.size(), demo::MaxFrameLengthBytes, length)) {
        case VarintRead::Whole: break;
        case VarintRead::Short: throw cut();
        case VarintRead::TooLong:
            Corrupt("the frame's length runs past " + std::to_string(demo::MaxFrameLengthBytes) + " bytes");
    }
    if (length > demo::MaxFrameBytes) {
        Corrupt("the frame claims " + std::to_string(length) + " bytes, more than the " + FrameBound());
    }
    if (bytes_.size() - pos_ < length) throw cut();
    frameEnd_ = pos_ + length;
    inFrame_ = true;
}

uint8_t DemoReader::Byte() {
    if (pos_ >= frameEnd_) Corrupt("a record runs past the end of its frame");
    return bytes_[pos_++];
}

int32_t DemoReader::Zigzag(int maxBytes) {
    uint64_t value = 0;
    switch (GetVarint(bytes_, pos_, frameEnd_, maxBytes, value)) {
        case VarintRead::Whole: break;
        case VarintRead::Short: Corrupt("a record runs past the end of its frame");
        case VarintRead::TooLong: Corrupt("a number runs past " + std::to_string(maxBytes) + " bytes");
    }
    if (value > 0xFFFFFFFFull) Corrupt("a number is larger than 32 bits");
    return ZigzagDecode(static_cast<uint32_t>(value));
}

uint64_t DemoReader::Fixed64() {
    if (frameEnd_ - pos_ < 8) Corrupt("a record runs past the end of its frame");
    const uint64_t value = GetFixed64(bytes_.data() + pos_);
    pos_ += 8;
    return value;
}

DemoRecord DemoReader::Decode() {
    using K = DemoRecord::Kind;
    DemoRecord r;
    if (yieldEndNext_) {
        yieldEndNext_ = false;
        r.kind = K::YieldEnd;
        return r;
    }
    if (!inFrame_) LoadFrame();
    if (pos_ == frameEnd_) {
        r.kind = K::Present;
        return r;
    }
    const uint8_t op = Byte();
    switch (static_cast<Op>(op)) {
        case Op::KeyDown:
        case Op::KeyUp:
            r.kind = K::Key;
            r.down = static_cast<Op>(op) == Op::KeyDown;
            r.value = Byte();
            break;
        case Op::Ticks:
        case Op::TicksAgain:
            if (static_cast<Op>(op) == Op::Ticks) lastTicksStep_ = Zigzag(demo::MaxNumberBytes);
            lastTicks_ = WrappingSum(lastTicks_, lastTicksStep_);
            r.kind = K::Ticks;
            r.value = lastTicks_;
            break;
        case Op::YieldBegin: r.kind = K::YieldBegin; break;
        case Op::YieldEnd: r.kind = K::YieldEnd; break;
        case Op::Yield:
            r.kind = K::YieldBegin;
            yieldEndNext_ = true;
            break;
        case Op::Typed:
            r.kind = K::Typed;
            r.value = Zigzag(demo::MaxCharacterBytes);
            if (r.value < INT16_MIN || r.value > INT16_MAX) Corrupt("a typed character beyond 16 bits");
            break;
        case Op::Deactivate: r.kind = K::Deactivate; break;
        case Op::Close: r.kind = K::Close; break;
        case Op::Reseed:
            r.kind = K::Reseed;
            r.value = static_cast<int64_t>(Fixed64());
            break;
        case Op::Width:
        case Op::Height:
            r.kind = static_cast<Op>(op) == Op::Width ? K::Width : K::Height;
            r.value = Zigzag(demo::MaxNumberBytes);
            // Only sizes a window can have: the game does arithmetic with them.
            if (r.value < 0 || r.value > demo::MaxClientSide) {
                Corrupt(std::string(r.kind == K::Width ? "a client width" : "a client height") + " of " +
                        std::to_string(r.value) + ", beyond the 0 to " + std::to_string(demo::MaxClientSide) +
                        " a window can have");
            }
            break;
        case Op::Digest:
            r.kind = K::Present;
            r.digest = Fixed64();
            if (pos_ != frameEnd_) Corrupt("a digest before the end of its frame");
            break;
        case Op::End:
            r.kind = K::End;
            r.digest = Fixed64();
            if (pos_ != frameEnd_) Corrupt("the end of the recording before the end of its frame");
            if (pos_ != bytes_.size()) Corrupt("bytes follow the end of the recording");
            break;
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", op);
            Corrupt(std::string("an unknown record ") + hex);
        }
    }
    return r;
}

const DemoRecord& DemoReader::Peek() {
    if (!next_) {
        if (ended_) throw Error(DemoError::Kind::Mismatch, "the recording has ended, but the game goes on");
        next_ = Decode();
    }
    return *next_;
}

DemoRecord DemoReader::Next() {
    Peek();
    DemoRecord r = *next_;
    next_.reset();
    if (r.kind == DemoRecord::Kind::Present) {
        inFrame_ = false;
        ++frames_;
    } else if (r.kind == DemoRecord::Kind::End) {
        inFrame_ = false;
        ended_ = true;
    }
    return r;
}

}  // namespace sjoslag
