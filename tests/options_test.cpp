// SPDX-License-Identifier: MIT
// Tests of the command line: each option's effect, values in both spellings, and every way a line is refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/options.h"

namespace sjoslag {
namespace {

Options Parse(std::vector<const char*> arguments) { return ParseCommandLine(arguments); }

struct Accepted {
    const char* name;
    std::vector<const char*> arguments;
    std::function<bool(const Options&)> holds;
};

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

TEST_P(AcceptedLine, SetsWhatItSays) {
    const Options options = Parse(GetParam().arguments);
    EXPECT_TRUE(GetParam().holds(options));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedLine,
    ::testing::Values(
        Accepted{"Nothing", {}, [](const Options& o) {
                     return !o.Help && !o.Version && o.Display.FullScreen && o.Display.Renderer.empty() &&
                            !o.Display.Scale && o.Display.Rumble && o.Record.empty() &&
                            o.PlayDemo.empty() && o.TimeDemo.empty() && !o.Force && !o.Stats;
                 }},
        Accepted{"Help", {"--help"}, [](const Options& o) { return o.Help; }},
        Accepted{"Version", {"--version"}, [](const Options& o) { return o.Version; }},
        Accepted{"Window", {"--window"}, [](const Options& o) { return !o.Display.FullScreen; }},
        Accepted{"LastOfWindowAndFullScreenWins", {"--window", "--fullscreen"},
                 [](const Options& o) { return o.Display.FullScreen; }},
        Accepted{"RendererAsNextArgument", {"--renderer", "software"},
                 [](const Options& o) { return o.Display.Renderer == "software"; }},
        Accepted{"RendererAfterEquals", {"--renderer=opengl"},
                 [](const Options& o) { return o.Display.Renderer == "opengl"; }},
        Accepted{"ScalingSharp", {"--scaling", "sharp"},
                 [](const Options& o) { return o.Display.Scale == Scaling::Sharp; }},
        Accepted{"ScalingSmooth", {"--scaling=smooth"},
                 [](const Options& o) { return o.Display.Scale == Scaling::Smooth; }},
        Accepted{"ScalingNearest", {"--scaling", "nearest"},
                 [](const Options& o) { return o.Display.Scale == Scaling::Nearest; }},
        Accepted{"NoRumble", {"--no-rumble"}, [](const Options& o) { return !o.Display.Rumble; }},
        Accepted{"Stats", {"--stats"}, [](const Options& o) { return o.Stats; }},
        Accepted{"RecordWithForce", {"--record", "game.demo", "--force"},
                 [](const Options& o) { return o.Record == "game.demo" && o.Force; }},
        Accepted{"AFileNamedLikeAnOption", {"--playdemo", "--window"},
                 [](const Options& o) { return o.PlayDemo == "--window" && o.Display.FullScreen; }},
        Accepted{"TimeDemo", {"--timedemo=a b.demo"}, [](const Options& o) { return o.TimeDemo == "a b.demo"; }}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

struct Refused {
    const char* name;
    std::vector<const char*> arguments;
    const char* message;  // the whole one-line message
};

class RefusedLine : public ::testing::TestWithParam<Refused> {};

TEST_P(RefusedLine, SaysWhatWasWrongInOneLine) {
    try {
        Parse(GetParam().arguments);
        FAIL() << "the line was accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedLine,
    ::testing::Values(
        Refused{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        Refused{"UnknownOptionWithValue", {"--bogus=1"}, "unknown option '--bogus'"},
        Refused{"SingleDash", {"-h"}, "unexpected argument '-h'"},
        Refused{"StrayArgument", {"--window", "level5"}, "unexpected argument 'level5'"},
        Refused{"LoneDoubleDash", {"--"}, "unexpected argument '--'"},
        Refused{"MissingValue", {"--record"}, "--record needs a FILE"},
        Refused{"EmptyValue", {"--renderer="}, "--renderer needs a NAME, not an empty one"},
        Refused{"ValueOnAFlag", {"--window=yes"}, "--window takes no value"},
        Refused{"BadScaling", {"--scaling", "blurry"}, "--scaling takes sharp, smooth or nearest, not 'blurry'"},
        Refused{"TwoDemoModes", {"--record", "a", "--timedemo", "b"},
                "--record, --playdemo and --timedemo go one at a time"},
        Refused{"ForceAlone", {"--force"}, "--force goes with --record"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

TEST(CommandLine, TheUsageNamesEveryOption) {
    const std::string usage = UsageText();
    EXPECT_EQ(usage.rfind("Usage: sjoslag", 0), 0u);
    for (const char* option : {"--help", "--version", "--window", "--fullscreen", "--renderer NAME",
                               "--scaling MODE", "--stats", "--no-rumble", "--record FILE", "--force",
                               "--playdemo FILE", "--timedemo FILE"}) {
        EXPECT_NE(usage.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace sjoslag
