// SPDX-License-Identifier: MIT
// Tests of the picture maker: the sizes of the eleven GIFs, their colour keys, the mirrored plane, the explosion
// strips, readable counter and console backgrounds, and how the maker fails.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "display/pictures.h"
#include "platform/platform.h"

namespace sjoslag {
namespace {

namespace fs = std::filesystem;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

constexpr Rgb White{255, 255, 255};

struct Picture {
    int w = 0, h = 0;
    std::vector<Rgb> px;
    const Rgb& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

// The first image of a GIF file as plain colours, or nothing when giflib cannot read it whole.
std::optional<Picture> decode(const fs::path& path)
{
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return std::nullopt;
    std::optional<Picture> out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount >= 1) {
        const SavedImage& image = gif->SavedImages[0];
        const GifImageDesc& desc = image.ImageDesc;
        const ColorMapObject* map = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (map != nullptr && desc.Left == 0 && desc.Top == 0 && desc.Width == gif->SWidth &&
            desc.Height == gif->SHeight) {
            Picture pic{desc.Width, desc.Height, {}};
            bool inRange = true;
            for (long i = 0; i < static_cast<long>(desc.Width) * desc.Height; ++i) {
                const int index = image.RasterBits[i];
                if (index >= map->ColorCount) {
                    inRange = false;
                    break;
                }
                const GifColorType& c = map->Colors[index];
                pic.px.push_back({c.Red, c.Green, c.Blue});
            }
            if (inRange) out = std::move(pic);
        }
    }
    DGifCloseFile(gif, &error);
    return out;
}

fs::path builtPicture(int index) { return fs::path(SJOSLAG_PICTURES_DIR) / ("Pic" + std::to_string(index) + ".gif"); }

// The pictures the build made, each decoded once.
const Picture& built(int index)
{
    static std::map<int, Picture> cache;
    auto it = cache.find(index);
    if (it == cache.end()) {
        std::optional<Picture> pic = decode(builtPicture(index));
        it = cache.emplace(index, pic.value_or(Picture{})).first;
    }
    return it->second;
}

// The game keeps surfaces as RGB565 and keys on white there: a figure colour that becomes 0xFFFF by truncation
// or by rounding would be see-through in the game.
bool turnsIntoKey(Rgb c)
{
    auto truncated = [](Rgb p) { return (p.r >> 3) == 31 && (p.g >> 2) == 63 && (p.b >> 3) == 31; };
    auto rounded = [](Rgb p) {
        return (p.r * 31 + 127) / 255 == 31 && (p.g * 63 + 127) / 255 == 63 && (p.b * 31 + 127) / 255 == 31;
    };
    return truncated(c) || rounded(c);
}

// ------------------------------------------------------------------------------------------------------------
// Every picture: size, and for the keyed ones the white background.

struct Entry {
    int index, w, h;
    bool keyed;
};
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "Pic" << e.index << ", " << e.w << " x " << e.h << (e.keyed ? ", keyed" : "");
}

const Entry Table[] = {
    {0, 130, 38, true},  {1, 130, 38, true},   {2, 176, 25, false},  {3, 24, 35, true},
    {4, 38, 40, true},   {5, 1065, 100, true}, {6, 6401, 182, true}, {7, 800, 84, false},
    {8, 56, 59, true},   {9, 211, 29, false},  {10, 16, 16, false},
};

class EachPicture : public ::testing::TestWithParam<Entry> {};

TEST_P(EachPicture, DecodesAtItsTableSize)
{
    const Entry e = GetParam();
    const std::optional<Picture> pic = decode(builtPicture(e.index));
    ASSERT_TRUE(pic.has_value()) << builtPicture(e.index) << " is missing or not a readable GIF";
    EXPECT_EQ(pic->w, e.w);
    EXPECT_EQ(pic->h, e.h);
}

INSTANTIATE_TEST_SUITE_P(Pictures, EachPicture, ::testing::ValuesIn(Table),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             return "Pic" + std::to_string(info.param.index);
                         });

// The pictures the game draws with white as the see-through colour.
std::vector<Entry> keyedEntries()
{
    std::vector<Entry> keyed;
    for (const Entry& e : Table) {
        if (e.keyed) keyed.push_back(e);
    }
    return keyed;
}

class KeyedPicture : public ::testing::TestWithParam<Entry> {};

TEST_P(KeyedPicture, StandsOnWhiteWithoutVanishingColours)
{
    const Entry e = GetParam();
    const Picture& pic = built(e.index);
    ASSERT_EQ(pic.w, e.w);
    ASSERT_EQ(pic.h, e.h);
    EXPECT_EQ(pic.at(0, 0), White);
    EXPECT_EQ(pic.at(pic.w - 1, 0), White);
    EXPECT_EQ(pic.at(0, pic.h - 1), White);
    EXPECT_EQ(pic.at(pic.w - 1, pic.h - 1), White);

    long figure = 0, vanishing = 0;
    for (const Rgb& c : pic.px) {
        if (c == White) continue;
        ++figure;
        if (turnsIntoKey(c)) ++vanishing;
    }
    // A figure worth the name covers a fair part of its picture.
    EXPECT_GT(figure, static_cast<long>(pic.px.size()) / 20);
    EXPECT_EQ(vanishing, 0) << "figure pixels that the game's 16-bit surfaces would turn into the key";
}

INSTANTIATE_TEST_SUITE_P(Pictures, KeyedPicture, ::testing::ValuesIn(keyedEntries()),
                         [](const ::testing::TestParamInfo<Entry>& info) {
                             return "Pic" + std::to_string(info.param.index);
                         });

TEST(Pictures, RightFacingPlaneIsTheExactMirrorOfTheLeftFacingOne)
{
    const Picture& left = built(0);
    const Picture& right = built(1);
    ASSERT_EQ(left.w, 130);
    ASSERT_EQ(right.w, 130);
    ASSERT_EQ(left.h, right.h);
    long mismatches = 0;
    for (int y = 0; y < left.h; ++y) {
        for (int x = 0; x < left.w; ++x) mismatches += !(right.at(x, y) == left.at(left.w - 1 - x, y));
    }
    EXPECT_EQ(mismatches, 0);
    // A plane that is its own mirror image would pass the above while facing both ways at once.
    EXPECT_FALSE(left.px == right.px);
}

// ------------------------------------------------------------------------------------------------------------
// The explosion strips.

struct Strip {
    int index, frameW, frames;
};
void PrintTo(const Strip& s, std::ostream* os)
{
    *os << "Pic" << s.index << ", " << s.frames << " frames " << s.frameW << " wide";
}

class ExplosionStrip : public ::testing::TestWithParam<Strip> {};

TEST_P(ExplosionStrip, EveryFrameShowsSomethingAndDiffersFromTheOneBefore)
{
    const Strip s = GetParam();
    const Picture& pic = built(s.index);
    ASSERT_GE(pic.w, s.frameW * s.frames);
    auto frameDiffers = [&](int f) {
        long changed = 0;
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < s.frameW; ++x) {
                changed += !(pic.at(f * s.frameW + x, y) == pic.at((f - 1) * s.frameW + x, y));
            }
        }
        return changed;
    };
    const long area = static_cast<long>(s.frameW) * pic.h;
    for (int f = 0; f < s.frames; ++f) {
        long figure = 0;
        for (int y = 0; y < pic.h; ++y) {
            for (int x = 0; x < s.frameW; ++x) figure += !(pic.at(f * s.frameW + x, y) == White);
        }
        EXPECT_GT(figure, 0) << "frame " << f << " is empty";
        if (f > 0) {
            EXPECT_GT(frameDiffers(f), area / 100) << "frame " << f << " hardly differs from frame " << f - 1;
        }
    }
}

TEST_P(ExplosionStrip, NothingSpillsAcrossFrameEdges)
{
    // The game cuts the strip into frames: anything on a frame's border would show as a cut-off sliver.
    const Strip s = GetParam();
    const Picture& pic = built(s.index);
    ASSERT_GE(pic.w, s.frameW * s.frames);
    for (int f = 0; f < s.frames; ++f) {
        for (int y = 0; y < pic.h; ++y) {
            ASSERT_EQ(pic.at(f * s.frameW, y), White) << "frame " << f << " left edge, y " << y;
            ASSERT_EQ(pic.at(f * s.frameW + s.frameW - 1, y), White) << "frame " << f << " right edge, y " << y;
        }
        for (int x = 0; x < s.frameW; ++x) {
            ASSERT_EQ(pic.at(f * s.frameW + x, 0), White) << "frame " << f << " top edge, x " << x;
            ASSERT_EQ(pic.at(f * s.frameW + x, pic.h - 1), White) << "frame " << f << " bottom edge, x " << x;
        }
    }
    // The big strip's spare last column is plain white.
    for (int x = s.frameW * s.frames; x < pic.w; ++x) {
        for (int y = 0; y < pic.h; ++y) ASSERT_EQ(pic.at(x, y), White) << "spare column " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, ExplosionStrip, ::testing::Values(Strip{5, 71, 15}, Strip{6, 256, 25}),
                         [](const ::testing::TestParamInfo<Strip>& info) {
                             return "Pic" + std::to_string(info.param.index);
                         });

// ------------------------------------------------------------------------------------------------------------
// The opaque pictures where the game writes text, and the submarine's sea.

struct Area {
    const char* what;
    int index, x0, y0, x1, y1;  // x1 and y1 excluded
};
void PrintTo(const Area& a, std::ostream* os)
{
    *os << a.what << " in Pic" << a.index;
}

class TextBackground : public ::testing::TestWithParam<Area> {};

TEST_P(TextBackground, IsLightEnoughForDarkText)
{
    const Area a = GetParam();
    const Picture& pic = built(a.index);
    ASSERT_GE(pic.w, a.x1);
    ASSERT_GE(pic.h, a.y1);
    for (int y = a.y0; y < a.y1; ++y) {
        for (int x = a.x0; x < a.x1; ++x) {
            const Rgb c = pic.at(x, y);
            const int luma = (c.r * 299 + c.g * 587 + c.b * 114) / 1000;
            ASSERT_GE(luma, 160) << a.what << " at (" << x << ", " << y << ")";
        }
    }
}

// Counters in dark blue at x 68, rows 4, 33 and 61 of the strip, about 11 pixels high; black text at (7, 6) in
// the console box.
INSTANTIATE_TEST_SUITE_P(Pictures, TextBackground,
                         ::testing::Values(Area{"lives counter", 7, 68, 4, 130, 16},
                                           Area{"lasers counter", 7, 68, 33, 130, 45},
                                           Area{"bombs counter", 7, 68, 61, 130, 73},
                                           Area{"console line", 9, 7, 6, 200, 21}),
                         [](const ::testing::TestParamInfo<Area>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

TEST(Pictures, SubmarineIsDrawnOnSeaBlue)
{
    // It is blitted as a rectangle over the sea, so its corners must be the sea's blue, not white.
    const Picture& pic = built(2);
    ASSERT_EQ(pic.w, 176);
    ASSERT_EQ(pic.h, 25);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{175, 0}, std::pair{0, 24}, std::pair{175, 24}}) {
        const Rgb c = pic.at(x, y);
        EXPECT_GE(c.b, 200) << "corner (" << x << ", " << y << ")";
        EXPECT_LE(c.r, 60) << "corner (" << x << ", " << y << ")";
        EXPECT_LE(c.g, 60) << "corner (" << x << ", " << y << ")";
    }
}

// ------------------------------------------------------------------------------------------------------------
// Running the maker.

// A folder of its own under the system's temporary folder, removed afterwards.
class Scratch {
public:
    Scratch()
    {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("sjoslag_pictures_test_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~Scratch()
    {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct MakerRun {
    int status = -1;
    std::string errors;
};

std::string quoted(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

MakerRun runMaker(const std::vector<std::string>& args, const fs::path& errorFile)
{
    std::string command = quoted(SJOSLAG_MAKE_PICTURES);
    for (const std::string& a : args) command += " " + quoted(a);
    command += " 2>" + quoted(errorFile.string());
    const int raw = std::system(command.c_str());
    MakerRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errorFile);
    run.errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return run;
}

std::string fileBytes(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureMaker, WritesTheSameElevenPicturesAsTheBuild)
{
    Scratch scratch;
    const fs::path out = scratch.path() / "out";
    fs::create_directory(out);
    const MakerRun run = runMaker({out.string()}, scratch.path() / "errors.txt");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    for (int i = 0; i <= 10; ++i) {
        const fs::path made = out / ("Pic" + std::to_string(i) + ".gif");
        ASSERT_TRUE(fs::exists(made)) << made;
        // The drawing is deterministic: a second run gives byte for byte what the build installed.
        EXPECT_EQ(fileBytes(made), fileBytes(builtPicture(i))) << made;
    }
}

// The icon in every size the desktop asks for: square, its corners see-through and its middle solid, so that it
// stands as a round badge on any panel.
TEST(PictureMaker, DrawsTheIconInEverySizeAsARoundBadge)
{
    for (const int size : {32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path file = fs::path(SJOSLAG_PICTURES_DIR) / "icons" / name / "apps" / "sjoslag.png";
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, file.c_str())) << file << ": " << image.message;
        image.format = PNG_FORMAT_RGBA;
        std::vector<png_byte> rgba(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) << image.message;
        ASSERT_EQ(image.width, static_cast<png_uint_32>(size));
        ASSERT_EQ(image.height, static_cast<png_uint_32>(size));
        const auto alpha = [&](int x, int y) { return rgba[(static_cast<size_t>(y) * size + x) * 4 + 3]; };
        for (const auto& [x, y] : {std::pair{0, 0}, {size - 1, 0}, {0, size - 1}, {size - 1, size - 1}}) {
            EXPECT_EQ(alpha(x, y), 0) << "corner " << x << "," << y;
        }
        EXPECT_EQ(alpha(size / 2, size / 2), 255);
        EXPECT_EQ(alpha(size / 2, size / 8), 255);
    }
    // The window's icon is the 64-pixel one.
    EXPECT_EQ(fileBytes(fs::path(SJOSLAG_PICTURES_DIR) / "Icon.png"),
              fileBytes(fs::path(SJOSLAG_PICTURES_DIR) / "icons" / "64x64" / "apps" / "sjoslag.png"));
}

// The game looks for its pictures in several folders and takes the first that holds all eleven.
TEST(PictureFolder, TheFirstFolderHoldingAllElevenWins)
{
    Scratch scratch;
    const fs::path beside = scratch.path() / "bin", data = scratch.path() / "share", built = scratch.path() / "usr";
    const auto fill = [](const fs::path& folder, int count) {
        fs::create_directories(folder);
        for (int i = 0; i < count; ++i) std::ofstream(folder / ("Pic" + std::to_string(i) + ".gif")) << "GIF89a";
    };
    fill(beside, 10);  // Pic10.gif is missing
    fill(data, 11);
    fill(built, 11);
    const std::vector<fs::path> folders{beside, data, built};
    EXPECT_EQ(sjoslag::FindPictureFolder(folders), data);
    fill(beside, 11);
    EXPECT_EQ(sjoslag::FindPictureFolder(folders), beside);
}

// When no folder holds all eleven, the message names what is missing where a player would look for it.
struct MissingPictures {
    const char* what;
    std::vector<int> held[3];  // the pictures in the folders a, b and c
    std::string message;       // with {a}, {b} and {c} standing for the folders' paths
};
void PrintTo(const MissingPictures& m, std::ostream* os) { *os << m.what; }

class PictureFolderMissing : public ::testing::TestWithParam<MissingPictures> {};

TEST_P(PictureFolderMissing, TheOneLineNamesWhatIsMissingAndWhere)
{
    Scratch scratch;
    const std::vector<fs::path> folders{scratch.path() / "a", scratch.path() / "b", scratch.path() / "c"};
    for (size_t f = 0; f < folders.size(); ++f) {
        fs::create_directories(folders[f]);
        for (int i : GetParam().held[f]) std::ofstream(folders[f] / ("Pic" + std::to_string(i) + ".gif")) << "GIF89a";
    }
    // A folder named like a picture is no picture.
    fs::create_directories(folders[2] / "Pic10.gif");
    std::string expected = GetParam().message;
    for (size_t f = 0; f < folders.size(); ++f) {
        const std::string name = std::string("{") + static_cast<char>('a' + f) + "}";
        for (size_t at = 0; (at = expected.find(name, at)) != std::string::npos; at += folders[f].string().size()) {
            expected.replace(at, name.size(), folders[f].string());
        }
    }
    try {
        sjoslag::FindPictureFolder(folders);
        FAIL() << "no folder holds the pictures, yet one was found";
    } catch (const sjoslag::PlatformError& error) {
        EXPECT_EQ(error.what(), expected);
    }
}

const std::vector<int> AllBut3{0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
INSTANTIATE_TEST_SUITE_P(
    PictureFolder, PictureFolderMissing,
    ::testing::Values(
        MissingPictures{"NoneAnywhere", {{}, {}, {}},
                        "cannot find the game's pictures (Pic0.gif to Pic10.gif) in {a}, {b} and {c}"},
        MissingPictures{"OneMissing", {{}, AllBut3, {}}, "Pic3.gif is missing in {b} (searched {a}, {b} and {c})"},
        MissingPictures{"SeveralMissing", {{0, 1, 2, 3, 4, 5, 6, 7, 8}, {}, {}},
                        "Pic9.gif and Pic10.gif are missing in {a} (searched {a}, {b} and {c})"},
        MissingPictures{"TheFolderHoldingMostIsNamed", {{0, 1}, {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                        "Pic10.gif is missing in {c} (searched {a}, {b} and {c})"},
        MissingPictures{"TheFirstOfEqualsIsNamed", {{}, {5, 6, 7}, {0, 1, 2}},
                        "Pic0.gif, Pic1.gif, Pic2.gif, Pic3.gif, Pic4.gif, Pic8.gif, Pic9.gif and Pic10.gif are "
                        "missing in {b} (searched {a}, {b} and {c})"}),
    [](const ::testing::TestParamInfo<MissingPictures>& info) { return std::string(info.param.what); });

TEST(PictureFolder, OneFolderSearchedIsNamedOnce)
{
    Scratch scratch;
    const fs::path only = scratch.path() / "only";
    fs::create_directories(only);
    for (int i = 1; i < 11; ++i) std::ofstream(only / ("Pic" + std::to_string(i) + ".gif")) << "GIF89a";
    const std::vector<fs::path> folders{only};
    try {
        sjoslag::FindPictureFolder(folders);
        FAIL() << "a folder without Pic0.gif was taken";
    } catch (const sjoslag::PlatformError& error) {
        EXPECT_EQ(error.what(), "Pic0.gif is missing in " + only.string());
    }
}

struct Failure {
    const char* what;
    // Prepares the scratch folder and gives the folder to write into; nullopt skips the case.
    std::function<std::optional<fs::path>(const fs::path&)> target;
};
void PrintTo(const Failure& f, std::ostream* os) { *os << f.what; }

class MakerFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(MakerFailure, ExitsWithOneAndOneLineNamingTheFile)
{
    Scratch scratch;
    const std::optional<fs::path> target = GetParam().target(scratch.path());
    if (!target) GTEST_SKIP() << "this user can write anywhere";
    const MakerRun run = runMaker({target->string()}, scratch.path() / "errors.txt");
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << "not exactly one line: " << run.errors;
    EXPECT_NE(run.errors.find((*target / "Pic0.gif").string()), std::string::npos) << run.errors;
    // After the file's name comes the cause.
    const std::size_t named = run.errors.find("Pic0.gif");
    EXPECT_GT(run.errors.size(), named + std::string("Pic0.gif").size() + 3) << run.errors;
}

INSTANTIATE_TEST_SUITE_P(
    PictureMaker, MakerFailure,
    ::testing::Values(
        Failure{"missing_folder", [](const fs::path& s) -> std::optional<fs::path> { return s / "no" / "such"; }},
        Failure{"folder_is_a_file",
                [](const fs::path& s) -> std::optional<fs::path> {
                    std::ofstream(s / "plain").put('x');
                    return s / "plain";
                }},
        Failure{"read_only_folder", [](const fs::path& s) -> std::optional<fs::path> {
                    const fs::path locked = s / "locked";
                    fs::create_directory(locked);
                    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
                    if (::access(locked.c_str(), W_OK) != 0) return locked;
                    // Permissions do not stop this user (root): the kernel's own /sys folder refuses new files.
                    if (fs::is_directory("/sys")) return fs::path("/sys");
                    return std::nullopt;
                }}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.what); });

TEST(PictureMaker, WithoutAFolderItPrintsUsageAndFails)
{
    Scratch scratch;
    const MakerRun run = runMaker({}, scratch.path() / "errors.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("usage"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace sjoslag
