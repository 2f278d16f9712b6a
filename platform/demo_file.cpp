// SPDX-License-Identifier: MIT
// The file of a recorded game: the writer appends whole frames as they are played, the reader checks and decodes.
#include "platform/demo_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"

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

}  // namespace

// ================= Writing =================

DemoWriter::DemoWriter(std::filesystem::path file, bool replace) : file_(std::move(file)) {
    int fd = -1;
    if (replace) {
        // A file being replaced stays as it was until the game has started: the new recording grows under a
        // name of its own beside it and takes the file's place at Begin.
        std::error_code error;
        if (std::filesystem::is_directory(file_, error)) Fail("it is a folder");
        std::string pattern = file_.string() + ".XXXXXX";
        fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) Fail(std::strerror(errno));
        const mode_t mask = ::umask(0);  // the permissions a new file would get, which mkostemp does not give
        ::umask(mask);
        ::fchmod(fd, 0666 & ~mask);
        partial_ = pattern;
    } else {
        // Made exclusively: a file of that name, made by anyone at any moment, is never overwritten.
        fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) Fail("it exists already (--force replaces it)");
        if (fd < 0) Fail(std::strerror(errno));
    }
    out_ = ::fdopen(fd, "wb");
    if (!out_) {
        const std::string cause = std::strerror(errno);
        ::close(fd);
        std::filesystem::remove(partial_.empty() ? file_ : partial_);
        Fail(cause);
    }
    frame_.reserve(256);
}

DemoWriter::~DemoWriter() {
    if (out_) std::fclose(out_);
    // A recording that never began (the game failed to start) leaves nothing behind, and replaces nothing.
    std::error_code ignored;
    if (!begun_) std::filesystem::remove(partial_.empty() ? file_ : partial_, ignored);
}

void DemoWriter::Fail(const std::string& cause) const {
    throw PlatformError("cannot record into " + file_.string() + ": " + cause);
}

void DemoWriter::Write(const std::vector<uint8_t>& bytes) {
    if (!out_) Fail("the recording is closed");
    if (written_ + bytes.size() > demo::MaxFileBytes) Fail("it would grow past the " + FileBound());
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size()) Fail(std::strerror(errno));
    written_ += bytes.size();
}

void DemoWriter::Begin(uint64_t randomState) {
    std::vector<uint8_t> header(std::begin(demo::Magic), std::end(demo::Magic));
    header.push_back(static_cast<uint8_t>(demo::FormatVersion & 0xFF));
    header.push_back(static_cast<uint8_t>(demo::FormatVersion >> 8));
    const std::string_view version = std::string_view(SJOSLAG_VERSION).substr(0, demo::MaxVersionBytes);
    header.push_back(static_cast<uint8_t>(version.size()));
    header.insert(header.end(), version.begin(), version.end());
    PutFixed64(header, randomState);
    Write(header);
    if (std::fflush(out_) != 0) Fail(std::strerror(errno));
    if (!partial_.empty()) {
        std::error_code error;
        std::filesystem::rename(partial_, file_, error);
        if (error) Fail(error.message());
        partial_.clear();
    }
    begun_ = true;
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
    Op(Op::Width);
    PutVarint(frame_, ZigzagEncode(width));
}

void DemoWriter::Height(int height) {
    Op(Op::Height);
    PutVarint(frame_, ZigzagEncode(height));
}

void DemoWriter::WriteFrame() {
    if (!begun_) Fail("the recording has no header");
    if (frame_.size() > demo::MaxFrameBytes) {
        Fail("frame " + std::to_string(frames_ + 1) + " holds " + std::to_string(frame_.size()) +
             " bytes, more than the " + FrameBound());
    }
    std::vector<uint8_t> length;
    PutVarint(length, frame_.size());
    Write(length);
    Write(frame_);
    // Each frame reaches the operating system whole, so a program that dies keeps every frame before.
    if (std::fflush(out_) != 0) Fail(std::strerror(errno));
    frame_.clear();
    lastWasYieldBegin_ = false;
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
    Op(Op::End);
    PutFixed64(frame_, digest);
    WriteFrame();
    ended_ = true;
    const int closed = std::fclose(out_);
    out_ = nullptr;
    if (closed != 0) Fail(std::strerror(errno));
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
    DemoReader reader(file.string());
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
    return DemoError(kind, frames_ + 1, name_ + ": frame " + std::to_string(frames_ + 1) + ": " + cause);
}

void DemoReader::Corrupt(const std::string& cause) const { throw Error(DemoError::Kind::BadFile, "corrupt: " + cause); }

void DemoReader::ReadFile(const std::filesystem::path& file) {
    const auto fail = [&](const std::string& cause) { return Error(DemoError::Kind::BadFile, cause); };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw fail(std::string("cannot open it: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) throw fail(std::string("cannot read it: ") + std::strerror(errno));
    if (S_ISDIR(status.st_mode)) throw fail("cannot read it: it is a folder");
    if (!S_ISREG(status.st_mode)) throw fail("cannot read it: it is not a regular file");
    const uint64_t size = static_cast<uint64_t>(status.st_size);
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
