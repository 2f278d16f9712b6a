// SPDX-License-Identifier: MIT
// Tests of the hidden console: typing, Backspace and Enter, every command, number reading and level jumps.
#include <gtest/gtest.h>

#include <cmath>

#include <cfloat>
#include <functional>
#include <string>

#include "console/number_reader.h"
#include "game_fixture.h"

namespace sjoslag::testing {
namespace {

constexpr int16_t Enter = 13, Backspace = 8;

class ConsoleTest : public GameTest {
protected:
    // Types the Windows-1252 text straight into the window's key-press handler.
    void Keys(const std::string& text) {
        for (char c : text) game.KeyPress(static_cast<int16_t>(static_cast<uint8_t>(c)));
    }
    // Types the text and presses Enter, the console open as the R and J keys leave it.
    void Run(const std::string& text) {
        game.ConsoleOpen = true;
        game.Paused = true;
        game.ConsoleText.clear();
        Keys(text);
        game.KeyPress(Enter);
    }
};

// Capitals, the accented ones too, as the command's lower-casing must undo them.
std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '\xE5') c = '\xC5';  // å → Å
    }
    return text;
}

struct CommandCase {
    const char* text;
    std::function<void(Game&)> before;      // the state the command meets
    std::function<void(const Game&)> after;  // what it must have done
};

TEST_F(ConsoleTest, EveryCommandRunsInAnyLetterCase) {
    const CommandCase cases[] = {
        {"no_missiles", [](Game&) {}, [](const Game& g) { EXPECT_TRUE(g.NoMissiles); }},
        {"no_missiles", [](Game& g) { g.NoMissiles = true; }, [](const Game& g) { EXPECT_FALSE(g.NoMissiles); }},
        {"no_bases", [](Game&) {}, [](const Game& g) { EXPECT_TRUE(g.NoBases); }},
        {"shieldup", [](Game&) {}, [](const Game& g) { EXPECT_TRUE(g.Shield); }},
        {"shieldup", [](Game& g) { g.Shield = true; }, [](const Game& g) { EXPECT_FALSE(g.Shield); }},
        {"lotsoflasers", [](Game& g) { g.LasersLeft = 3; }, [](const Game& g) { EXPECT_EQ(g.LasersLeft, 1003); }},
        // The stock stops at its 16-bit bound instead of failing.
        {"lotsoflasers", [](Game& g) { g.LasersLeft = 32000; }, [](const Game& g) { EXPECT_EQ(g.LasersLeft, 32767); }},
        {"lotsoflasers", [](Game& g) { g.LasersLeft = 32767; }, [](const Game& g) { EXPECT_EQ(g.LasersLeft, 32767); }},
        {"millionsofbombs", [](Game& g) { g.BombsLeft = 2; }, [](const Game& g) { EXPECT_EQ(g.BombsLeft, 1000000); }},
        {"refilllife", [](Game& g) { g.Lives = 0; }, [](const Game& g) { EXPECT_EQ(g.Lives, 10); }},
        {"refilllife", [](Game& g) { g.Lives = 57; }, [](const Game& g) { EXPECT_EQ(g.Lives, 10); }},
        {"killallbases",
         [](Game& g) {
             for (int i = 0; i < BaseSlotsSearched; ++i) g.Bases[i].Active = true;
         },
         [](const Game& g) {
             for (int i = 0; i < BaseSlotsSearched; ++i) EXPECT_FALSE(g.Bases[i].Active) << "base " << i;
         }},
        // Bombs and enemy missiles vanish; homing missiles stay.
        {"clear_all_missiles",
         [](Game& g) {
             g.Bombs[0].Active = g.Bombs[100].Active = true;
             g.EnemyShots[0].Active = g.EnemyShots[100].Active = true;
             g.Homers[0].Active = g.Homers[10].Active = true;
         },
         [](const Game& g) {
             EXPECT_FALSE(g.Bombs[0].Active || g.Bombs[100].Active);
             EXPECT_FALSE(g.EnemyShots[0].Active || g.EnemyShots[100].Active);
             EXPECT_TRUE(g.Homers[0].Active && g.Homers[10].Active);
         }},
        {"no_loadingtime", [](Game& g) { g.BombReload = 40; }, [](const Game& g) { EXPECT_EQ(g.BombReload, 5); }},
        {"no_loadingtime", [](Game& g) { g.BombReload = 5; }, [](const Game& g) { EXPECT_EQ(g.BombReload, 40); }},
        {"no_loadingtime", [](Game& g) { g.BombReload = 7; }, [](const Game& g) { EXPECT_EQ(g.BombReload, 7); }},
        {"setpos fly 250", [](Game&) {}, [](const Game& g) { EXPECT_EQ(g.PlaneX, 250); }},
        {"setpos fly-40", [](Game&) {}, [](const Game& g) { EXPECT_EQ(g.PlaneX, -40); }},
        // The number is read after the prefix, whatever follows it: nothing, or letters, read as 0.
        {"setpos fly", [](Game& g) { g.PlaneX = 123.5; }, [](const Game& g) { EXPECT_EQ(g.PlaneX, 0); }},
        {"setpos flyer", [](Game& g) { g.PlaneX = 123.5; }, [](const Game& g) { EXPECT_EQ(g.PlaneX, 0); }},
        {"setpos fly 12.75", [](Game&) {}, [](const Game& g) { EXPECT_EQ(g.PlaneX, 12.75); }},
        {"setpos ub\xE5t 333", [](Game&) {}, [](const Game& g) { EXPECT_EQ(g.SubX, 333); }},
        {"setpos ub\xE5t-1.5", [](Game&) {}, [](const Game& g) { EXPECT_EQ(g.SubX, -1.5); }},
        // A level jump lands on the number typed, with the speed and fire interval of that level.
        {"gotolevel 7", [](Game&) {},
         [](const Game& g) {
             EXPECT_EQ(g.Level, 7);
             EXPECT_EQ(g.SubSpeed, 4);
             EXPECT_EQ(g.SubFireInterval, 18.5);
         }},
    };
    for (const CommandCase& c : cases) {
        for (const std::string& text : {std::string(c.text), Upper(c.text)}) {
            SCOPED_TRACE(text);
            game.NewGame();
            game.NoMissiles = game.NoBases = false;
            c.before(game);
            Run(text);
            c.after(game);
            EXPECT_FALSE(game.Paused);
            EXPECT_FALSE(game.ConsoleOpen);
            EXPECT_EQ(game.ConsoleText, text + "\r");
        }
    }
}

TEST_F(ConsoleTest, ExitQuitAndEndUnloadTheWindow) {
    for (const char* text : {"exit", "EXIT", "quit", "Quit", "end", "END"}) {
        SCOPED_TRACE(text);
        game.StartUp();  // afresh after the last command unloaded it
        game.ConsoleOpen = game.Paused = true;
        game.ConsoleText.clear();
        Keys(text);
        EXPECT_TRUE(Ends([&] { game.KeyPress(Enter); }));
        // The program ends at once: the display objects are gone and nothing after the unload ran.
        EXPECT_EQ(game.Sprites[0], nullptr);
        EXPECT_EQ(game.Primary, nullptr);
        EXPECT_TRUE(game.ConsoleOpen);
        EXPECT_EQ(game.ConsoleText, text);
    }
}

TEST_F(ConsoleTest, AnythingExtraBreaksAnExactCommand) {
    for (const char* text : {"shieldup ", " shieldup", "shieldup!", "shield up", "shieldupshieldup", "shieldu"}) {
        SCOPED_TRACE(text);
        game.Shield = false;
        Run(text);
        EXPECT_FALSE(game.Shield);
        EXPECT_FALSE(game.Paused);
        EXPECT_FALSE(game.ConsoleOpen);
    }
    // Nor does "exit" with a blank end the program.
    EXPECT_FALSE(Ends([&] { Run("exit "); }));
    // A plain a is not the å of the submarine's command.
    game.SubX = 5;
    Run("setpos ubat 100");
    EXPECT_EQ(game.SubX, 5);
}

TEST_F(ConsoleTest, BackspaceRemovesTheLastCharacterAndNothingFromAnEmptyText) {
    game.ConsoleOpen = game.Paused = true;
    game.KeyPress(Backspace);
    EXPECT_EQ(game.ConsoleText, "");
    EXPECT_TRUE(game.ConsoleOpen);
    EXPECT_TRUE(game.Paused);

    Keys("shieldupp");
    game.KeyPress(Backspace);
    EXPECT_EQ(game.ConsoleText, "shieldup");
    game.KeyPress(Enter);
    EXPECT_TRUE(game.Shield);
}

TEST_F(ConsoleTest, EnterOnAnEmptyTextClosesTheConsoleAndKeepsOneCarriageReturn) {
    game.ConsoleOpen = game.Paused = true;
    game.KeyPress(Enter);
    EXPECT_EQ(game.ConsoleText, "\r");
    EXPECT_FALSE(game.Paused);
    EXPECT_FALSE(game.ConsoleOpen);
}

TEST_F(ConsoleTest, SubmarineCommandMatchesCapitalAndSmallAWithRing) {
    for (const char* text : {"setpos ub\xC5t 140", "SETPOS UB\xC5T 140", "SeTpOs Ub\xE5T 140"}) {
        SCOPED_TRACE(text);
        game.SubX = 0;
        Run(text);
        EXPECT_EQ(game.SubX, 140);
    }
}

struct JumpCase {
    const char* text;
    int16_t level;
    double subSpeed, fireInterval;
    int16_t homerCountdown;
};

TEST_F(ConsoleTest, LevelJumpsFromANewGame) {
    // From level 1, level n has speed 1 + 0.5 (n - 1) and fire interval 20 - 0.25 (n - 1).
    const JumpCase cases[] = {
        {"gotolevel1 2", 12, 6.5, 17.25, 0},  // blanks inside the number are skipped
        {"gotolevel 2.5", 3, 2, 19.5, 0},     // 1.5 rounds to 2, then one step up
        {"gotolevel 3.5", 3, 2, 19.5, 0},     // 2.5 rounds to 2 as well
        {"gotolevel", 0, 0.5, 20.25, 0},      // no number is 0: target -1, then one step up
        {"gotolevel-3", -3, -1, 21, 0},
        {"gotolevel 10", 10, 5.5, 17.75, 2},  // arriving at 10 starts the homing missiles
        {"gotolevel 11", 11, 6, 17.5, 0},     // passing over 10 does not
        {"gotolevel 30", 30, 15.5, 12.75, 0},
        {"gotolevel 60", 60, 30.5, 5.25, 0},  // the last level still plays
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.text);
        game.NewGame();
        const int flips = platform.Flips;
        Run(c.text);
        EXPECT_EQ(game.Level, c.level);
        EXPECT_EQ(game.SubSpeed, c.subSpeed);
        EXPECT_EQ(game.SubFireInterval, c.fireInterval);
        EXPECT_EQ(game.HomerCountdown, c.homerCountdown);
        EXPECT_EQ(platform.Flips - flips, 22);  // the banner's passes
        EXPECT_FALSE(game.Banner.Visible);
    }
}

TEST_F(ConsoleTest, LevelJumpsCountFromTheCurrentValues) {
    // A lower level moves the speed and the fire interval back by the same steps; here from a slowed submarine.
    game.Level = 20;
    game.SubSpeed = 1;
    game.SubFireInterval = 20;
    Run("gotolevel 15");
    EXPECT_EQ(game.Level, 15);
    EXPECT_EQ(game.SubSpeed, 1 - 0.5 * 5);
    EXPECT_EQ(game.SubFireInterval, 20 + 0.25 * 5);
}

TEST_F(ConsoleTest, JumpPastTheLastLevelEndsTheProgramBeforeAnyBanner) {
    const int flips = platform.Flips;
    Keys("gotolevel 61");
    EXPECT_TRUE(Ends([&] { game.KeyPress(Enter); }));
    EXPECT_EQ(platform.Flips, flips);
    EXPECT_EQ(game.Sprites[10], nullptr);
}

TEST_F(ConsoleTest, OutOfRangeLevelsSaturate) {
    // Up: target 32767, difference 32766; the fire interval falls far below 5, so the program ends.
    Keys("gotolevel 99999");
    EXPECT_TRUE(Ends([&] { game.KeyPress(Enter); }));
    EXPECT_EQ(game.Level, 32767);
    EXPECT_EQ(game.SubSpeed, 1 + 0.5 * 32766 + 0.5);

    // Down: target -32768, and the difference -32769 stops at -32768.
    game.StartUp();
    Run("gotolevel -99999");
    EXPECT_EQ(game.Level, -32767);
    EXPECT_EQ(game.SubSpeed, 1 - 0.5 * 32768 + 0.5);
    EXPECT_EQ(game.SubFireInterval, 20 + 0.25 * 32768 - 0.25);
}

TEST_F(ConsoleTest, HugeNumbersMoveThePlaneAndSubmarineWithoutFailing) {
    const std::string nines(400, '9');
    Run("setpos fly " + nines);
    EXPECT_EQ(game.PlaneX, DBL_MAX);
    Run("setpos ub\xE5t -" + nines);
    EXPECT_EQ(game.SubX, -DBL_MAX) << "the largest number, never infinity";
    // The game plays on: the plane wraps and the submarine is drawn nowhere.
    Frames(2);
    EXPECT_TRUE(std::isfinite(game.SubX));
}

// Some characters have no width at all; the console shows them as nothing rather than failing to draw.
TEST_F(ConsoleTest, ZeroWidthCharactersInTheConsoleDrawNothing) {
    for (int16_t code : {173, 0}) {
        SCOPED_TRACE(code);
        game.ConsoleOpen = true;
        game.ConsoleText.clear();
        game.KeyPress(code);
        EXPECT_NO_THROW(game.Draw());
    }
}

TEST_F(ConsoleTest, ASecondEnterRunsOnlyAPrefixCommandAgain) {
    Run("shieldup");
    ASSERT_TRUE(game.Shield);
    game.KeyPress(Enter);  // "shieldup\r" matches nothing
    EXPECT_TRUE(game.Shield);
    EXPECT_EQ(game.ConsoleText, "shieldup\r\r");

    Run("setpos fly 250");
    game.PlaneX = 7;
    Keys("9");  // typed after the carriage return, which ends the number
    game.KeyPress(Enter);
    EXPECT_EQ(game.PlaneX, 250);
    EXPECT_EQ(game.ConsoleText, "setpos fly 250\r9\r");
}

TEST_F(ConsoleTest, ACommandTypedBeforeTheConsoleWasEverOpenedRuns) {
    ASSERT_FALSE(game.ConsoleOpen);
    game.Lives = 3;
    platform.Type("refilllife\r");
    Frames(1);
    EXPECT_EQ(game.Lives, 10);
    EXPECT_FALSE(game.ConsoleOpen);
    EXPECT_EQ(game.ConsoleText, "refilllife\r");
}

TEST_F(ConsoleTest, EnterWithTheConsoleClosedEndsAPause) {
    game.Paused = true;
    game.KeyPress(Enter);
    EXPECT_FALSE(game.Paused);
    EXPECT_FALSE(game.ConsoleOpen);
}

TEST_F(ConsoleTest, RAndJOpenTheConsolePauseAndEmptyTheText) {
    game.ConsoleText = "left over";
    platform.Held = {vk::R, vk::J};
    Frames(1);
    EXPECT_TRUE(game.ConsoleOpen);
    EXPECT_TRUE(game.Paused);
    EXPECT_EQ(game.ConsoleText, "");

    // Held on while paused, they empty nothing: what the keys type is collected.
    platform.Type("rj");
    Frames(2);
    EXPECT_EQ(game.ConsoleText, "rj");

    // R alone or J alone opens nothing.
    for (int key : {vk::R, vk::J}) {
        game.ConsoleOpen = game.Paused = false;
        game.ConsoleText = "kept";
        platform.Held = {key};
        Frames(1);
        EXPECT_FALSE(game.ConsoleOpen);
        EXPECT_EQ(game.ConsoleText, "kept");
    }
}

TEST_F(ConsoleTest, KeysTypedDuringAJumpsBannerRunInsideTheCommand) {
    // During the first banner step of "gotolevel 5", a 0 and an Enter arrive. The text still lacks the first
    // Enter's carriage return, so the inner Enter reads "gotolevel 50" and runs a whole jump, banner and all,
    // before the outer one finishes its own banner.
    int yields = 0;
    bool shownDuringBanner = false, pausedDuringBanner = false;
    std::string textDuringBanner;
    platform.OnYield = [&] {
        if (++yields != 1) return;
        shownDuringBanner = game.ConsoleOpen;
        pausedDuringBanner = game.Paused;
        textDuringBanner = game.ConsoleText;
        platform.Type("0\r");
    };
    const int flips = platform.Flips;
    Run("gotolevel 5");

    EXPECT_TRUE(shownDuringBanner);
    EXPECT_TRUE(pausedDuringBanner);
    EXPECT_EQ(textDuringBanner, "gotolevel 5");
    // Outer: level 5, speed 3, interval 19. Inner, from there: to 50, speed 3 + 0.5 * 45, interval 19 - 0.25 * 45.
    EXPECT_EQ(game.Level, 50);
    EXPECT_EQ(game.SubSpeed, 25.5);
    EXPECT_EQ(game.SubFireInterval, 7.75);
    EXPECT_EQ(game.BasesToDeploy, 1);
    EXPECT_EQ(platform.Flips - flips, 44);
    EXPECT_EQ(yields, 44);
    EXPECT_EQ(game.ConsoleText, "gotolevel 50\r\r");
    EXPECT_FALSE(game.ConsoleOpen);
    EXPECT_FALSE(game.Paused);
    EXPECT_FALSE(game.Banner.Visible);
    EXPECT_EQ(game.Banner.FontSize, 10);
}

struct NumberCase {
    std::string text;
    double value;
};

TEST(ConsoleNumber, ReadsBlanksSignDigitsAndOnePoint) {
    const NumberCase cases[] = {
        {" 12", 12},       {"1 2", 12},        {"+5", 5},     {"-.5", -0.5},   {".5", 0.5},    {"3.", 3},
        {"1.2.3", 1.2},    {"1e5", 1},         {"0x10", 0},   {"010", 10},     {"\t7\n", 7},   {"", 0},
        {"-", 0},          {".", 0},           {"+-5", 0},    {"- 5", -5},     {"1-2", 1},     {"12\r99", 12},
        {"\r12", 0},       {"1\n2 .\t5", 12.5}, {"abc", 0},   {"250abc", 250}, {"  -40", -40},
        {std::string(400, '0') + "5", 5},  // leading zeros are no weight
        {"0." + std::string(400, '0') + "1", 0},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ReadNumber(c.text), c.value) << "reading \"" << c.text << "\"";
    }
}

TEST(ConsoleNumber, TooManyDigitsSaturate) {
    const std::string digits = "1" + std::string(399, '7');
    EXPECT_GE(ReadNumber(digits), DBL_MAX);
    EXPECT_LE(ReadNumber("-" + digits), -DBL_MAX);
    EXPECT_GE(ReadNumber(digits + ".25"), DBL_MAX);
}

}  // namespace
}  // namespace sjoslag::testing
