// SPDX-License-Identifier: MIT
// Tests of the command line: each option's effect, values in both spellings, every way a line is refused, and the
// manual page's list of options against the table.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/options.h"

namespace sjoslag {
namespace {

// Hands the words to ParseCommandLine with no program name in front: the cases put the first
// option first, so {"--help"} alone must set Help, and an empty list is a start with no options.
Options Parse(std::vector<const char*> arguments) { return ParseCommandLine(arguments); }

// One line that must parse. The name becomes the test's suffix through the generator at the end of
// the instantiation, so GoogleTest requires it to be unique and made only of letters, digits and
// underscores.
struct Accepted {
    const char* name;
    std::vector<const char*> arguments;
    // True when the parsed options show the line's effect. Only the fields it names are checked.
    std::function<bool(const Options&)> holds;
};

class AcceptedLine : public ::testing::TestWithParam<Accepted> {};

// If Parse throws here, GoogleTest reports the exception as a failure of the case.
TEST_P(AcceptedLine, SetsWhatItSays) {
    const Options options = Parse(GetParam().arguments);
    EXPECT_TRUE(GetParam().holds(options));
}

// The cases fix the parser's rules. Of a flag or value given twice, the later wins (--window then
// --fullscreen, vsync then auto). A value after an option is taken whole even when it starts with
// dashes, so --playdemo --window plays a demo named --window. Spaces survive in both spellings,
// and 50 and 100 are the ends of --speed that are still accepted.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AcceptedLine,
    ::testing::Values(
        Accepted{"Nothing",
                 {},
                 [](const Options& o) {
                     // Nothing chosen: the settings file decides.
                     return !o.Help && !o.Version && !o.Chosen.FullScreen && !o.Chosen.Renderer && !o.Chosen.Scale &&
                            !o.Chosen.Pacing && !o.Chosen.Rumble && !o.Chosen.Speed && o.Config.empty() &&
                            o.Record.empty() && o.PlayDemo.empty() && o.TimeDemo.empty() && !o.Force && !o.Stats;
                 }},
        Accepted{"Help", {"--help"}, [](const Options& o) { return o.Help; }},
        Accepted{"HelpShort", {"-h"}, [](const Options& o) { return o.Help; }},
        Accepted{"Version", {"--version"}, [](const Options& o) { return o.Version; }},
        Accepted{"Window", {"--window"}, [](const Options& o) { return o.Chosen.FullScreen == false; }},
        Accepted{"LastOfWindowAndFullScreenWins",
                 {"--window", "--fullscreen"},
                 [](const Options& o) { return o.Chosen.FullScreen == true; }},
        Accepted{"RendererAsNextArgument",
                 {"--renderer", "software"},
                 [](const Options& o) { return o.Chosen.Renderer == "software"; }},
        Accepted{"RendererAfterEquals",
                 {"--renderer=opengl"},
                 [](const Options& o) { return o.Chosen.Renderer == "opengl"; }},
        Accepted{
            "ScalingSharp", {"--scaling", "sharp"}, [](const Options& o) { return o.Chosen.Scale == Scaling::Sharp; }},
        Accepted{
            "ScalingSmooth", {"--scaling=smooth"}, [](const Options& o) { return o.Chosen.Scale == Scaling::Smooth; }},
        Accepted{"ScalingNearest",
                 {"--scaling", "nearest"},
                 [](const Options& o) { return o.Chosen.Scale == Scaling::Nearest; }},
        Accepted{"PresentVsync",
                 {"--present", "vsync"},
                 [](const Options& o) { return o.Chosen.Pacing == PresentPacing::Vsync; }},
        Accepted{
            "PresentFree", {"--present=free"}, [](const Options& o) { return o.Chosen.Pacing == PresentPacing::Free; }},
        Accepted{"PresentAuto",
                 {"--present=vsync", "--present", "auto"},
                 [](const Options& o) { return o.Chosen.Pacing == PresentPacing::Auto; }},
        Accepted{"NoRumble", {"--no-rumble"}, [](const Options& o) { return o.Chosen.Rumble == false; }},
        Accepted{"Stats", {"--stats"}, [](const Options& o) { return o.Stats; }},
        Accepted{"RecordWithForce",
                 {"--record", "game.demo", "--force"},
                 [](const Options& o) { return o.Record == "game.demo" && o.Force; }},
        Accepted{"AFileNamedLikeAnOption",
                 {"--playdemo", "--window"},
                 [](const Options& o) { return o.PlayDemo == "--window" && !o.Chosen.FullScreen; }},
        Accepted{"TimeDemo", {"--timedemo=a b.demo"}, [](const Options& o) { return o.TimeDemo == "a b.demo"; }},
        Accepted{"SpeedSlowest", {"--speed", "50"}, [](const Options& o) { return o.Chosen.Speed == 50; }},
        Accepted{"SpeedFull", {"--speed=100"}, [](const Options& o) { return o.Chosen.Speed == 100; }},
        Accepted{"Config",
                 {"--config", "my settings.toml"},
                 [](const Options& o) { return o.Config == "my settings.toml"; }}),
    [](const ::testing::TestParamInfo<Accepted>& info) { return std::string(info.param.name); });

// One line that must be refused. EXPECT_STREQ compares the message byte for byte with what(), so
// rewording a message in the parser means rewording it here.
struct Refused {
    const char* name;
    std::vector<const char*> arguments;
    const char* message;  // the whole one-line message
};

class RefusedLine : public ::testing::TestWithParam<Refused> {};

// FAIL ends the test at once, so it is reached only when Parse returns. An exception other than
// UsageError is not caught here, and GoogleTest counts it as a failure.
TEST_P(RefusedLine, SaysWhatWasWrongInOneLine) {
    try {
        Parse(GetParam().arguments);
        FAIL() << "the line was accepted";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// Each refusal has its own message. A two-dash word no option has is unknown, and with =1 only the
// name is quoted. A single-dash word, -h with a value, a lone -- and a word after a flag are all
// unexpected arguments. An option with nothing after it needs its value, while --renderer= is
// refused as empty. The --speed messages quote the text as given, so 75% is not read as 75.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedLine,
    ::testing::Values(
        Refused{"UnknownOption", {"--bogus"}, "unknown option '--bogus'"},
        Refused{"UnknownOptionWithValue", {"--bogus=1"}, "unknown option '--bogus'"},
        Refused{"SingleDash", {"-v"}, "unexpected argument '-v'"},
        Refused{"ShortNameWithValue", {"-h=1"}, "unexpected argument '-h=1'"},
        Refused{"StrayArgument", {"--window", "level5"}, "unexpected argument 'level5'"},
        Refused{"LoneDoubleDash", {"--"}, "unexpected argument '--'"},
        Refused{"MissingValue", {"--record"}, "--record needs a FILE"},
        Refused{"EmptyValue", {"--renderer="}, "--renderer needs a NAME, not an empty one"},
        Refused{"ValueOnAFlag", {"--window=yes"}, "--window takes no value"},
        Refused{"BadScaling", {"--scaling", "blurry"}, "--scaling takes sharp, smooth or nearest, not 'blurry'"},
        Refused{"BadPresent", {"--present", "always"}, "--present takes auto, vsync or free, not 'always'"},
        Refused{"TwoDemoModes",
                {"--record", "a", "--timedemo", "b"},
                "--record, --playdemo and --timedemo go one at a time"},
        Refused{"ForceAlone", {"--force"}, "--force goes with --record"},
        Refused{"SpeedTooSlow", {"--speed", "49"}, "--speed takes a whole number from 50 to 100, not '49'"},
        Refused{"SpeedTooFast", {"--speed=101"}, "--speed takes a whole number from 50 to 100, not '101'"},
        Refused{"SpeedNotANumber", {"--speed", "75%"}, "--speed takes a whole number from 50 to 100, not '75%'"},
        Refused{"ConfigWithoutFile", {"--config"}, "--config needs a FILE"}),
    [](const ::testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });

// The usage text must begin with its usage line and list every option with its value word, with
// two spaces on each side, so an entry that is only part of a longer one is not counted.
TEST(CommandLine, TheUsageNamesEveryOption) {
    const std::string usage = UsageText();
    // rfind from position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(usage.rfind("Usage: sjoslag", 0), 0u);
    for (const char* option : {"-h, --help", "--version", "--window", "--fullscreen", "--renderer NAME",
                               "--scaling MODE", "--present WHEN", "--stats", "--no-rumble", "--record FILE", "--force",
                               "--playdemo FILE", "--timedemo FILE", "--speed N", "--config FILE"}) {
        EXPECT_NE(usage.find(std::string("  ") + option + "  "), std::string::npos) << option;
    }
}

// The text with every `from` in it replaced by `to`, built anew (GCC's optimiser sees overlapping copies in an
// in-place std::string::replace that cannot happen, and warns).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    size_t start = 0;
    // Each pass copies the text up to the match and then the replacement, and searches on from
    // past the match, so inserted text is never searched again. For example, "\-\-help" with "\-"
    // made "-" gives "--help".
    for (size_t at; (at = text.find(from, start)) != std::string_view::npos; start = at + from.size()) {
        out.append(text.substr(start, at - start));
        out.append(to);
    }
    // Whatever follows the last match, or the whole text when nothing matched.
    out.append(text.substr(start));
    return out;
}

// The options the manual page lists, in its order: each ".TP" of its OPTIONS section is followed by the option in
// bold (".B \-\-window"), with its value in italics (".BI \-\-record " FILE""), or after its short name
// (".BR \-h ", " \-\-help", read as "-h, --help").
std::vector<std::pair<std::string, std::string>> ManPageOptions(const std::string& page) {
    std::vector<std::pair<std::string, std::string>> options;
    std::istringstream lines(page);
    std::string line;
    // inOptions holds from ".SH OPTIONS" to the next .SH line. afterTp is true only for the line
    // directly after a .TP.
    bool inOptions = false, afterTp = false;
    while (std::getline(lines, line)) {
        // Every .SH line resets the section, so entries of later sections, such as KEYS in the
        // sample below, are left out.
        if (line.starts_with(".SH")) inOptions = line == ".SH OPTIONS";
        if (!inOptions) continue;
        // Only a bold line right after .TP is read as an option, so description lines are passed
        // over.
        if (afterTp && (line.starts_with(".B ") || line.starts_with(".BI ") || line.starts_with(".BR "))) {
            // Drops the macro word, turns escaped dashes into plain ones and the .BR separator
            // into a comma: ".BR \-h ", " \-\-help" becomes "-h, --help".
            const std::string words =
                ReplaceAll(ReplaceAll(line.substr(line.find(' ') + 1), "\\-", "-"), " \", \" ", ", ");
            // The first space and quote split the name from its italic value. "--record " FILE""
            // gives the name "--record" and, once the quotes and leading spaces are taken off, the
            // value "FILE". With no quote the value stays empty.
            const size_t quote = words.find(" \"");
            std::string name = words.substr(0, quote), value;
            if (quote != std::string::npos) {
                value = words.substr(quote + 2);
                value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
                value.erase(0, value.find_first_not_of(' '));
            }
            options.emplace_back(name, value);
        }
        // Set after the check above, so it applies to the next line only.
        afterTp = line == ".TP";
    }
    return options;
}

TEST(CommandLine, TheManualPageListsTheOptionsOfTheTable) {
    std::ifstream file(SJOSLAG_MAN_PAGE);
    // ASSERT stops the test here, so a page that cannot be opened is never compared as if it were
    // empty.
    ASSERT_TRUE(file) << "cannot read " << SJOSLAG_MAN_PAGE;
    const std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::pair<std::string, std::string>> table;
    // Builds each row the way ManPageOptions reads a page: the short and long names joined by a
    // comma and a space, then the value word.
    for (const OptionName& option : OptionNames()) {
        table.emplace_back(option.Short.empty() ? std::string(option.Name)
                                                : std::string(option.Short) + ", " + std::string(option.Name),
                           option.Value);
    }
    ASSERT_FALSE(table.empty());
    // The lists are compared in order, so the page must also give the options in the table's
    // order.
    EXPECT_EQ(ManPageOptions(page), table) << "dist/sjoslag.6 and the options table in app/options.cpp differ";

    // The reading itself: a page that leaves one out, or names a value otherwise, is caught.
    const std::string sample =
        ".SH OPTIONS\n.TP\n.BR \\-h \", \" \\-\\-help\nHelp.\n.TP\n.B \\-\\-window\nStart in a window.\n.TP\n"
        ".BI \\-\\-record \" FILE\"\nRecord.\n.SH KEYS\n.TP\n.B Left\nFly left.\n";
    const std::vector<std::pair<std::string, std::string>> expected{
        {"-h, --help", ""}, {"--window", ""}, {"--record", "FILE"}};
    EXPECT_EQ(ManPageOptions(sample), expected);
}

}  // namespace
}  // namespace sjoslag
