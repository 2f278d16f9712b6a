// SPDX-License-Identifier: MIT
// Tests of the platform as the player shapes it, on SDL's dummy video driver with its virtual pads and keys sent
// as SDL's events: the options screen with a pad alone, its pause as P makes it, recorded and played back alike,
// the key that closed it kept from the game, the settings saved and found again, and screenshots.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/demo_run.h"
#include "display/fonts.h"
#include "display/options_view.h"
#include "game/digest.h"
#include "game/game.h"
#include "pad_fixture.h"
#include "platform/demo_file.h"
#include "platform/player_platform.h"
#include "platform/recording_platform.h"
#include "platform/screenshot.h"
#include "platform/scripted_platform.h"
#include "platform/settings.h"

namespace sjoslag {
namespace {

using namespace testing;

// A game on the player's platform over the SDL platform, with its settings in a file of the test's own.
class PlayerTest : public PadTest {
protected:
    PlayerTest() : pictures_("XDG_PICTURES_DIR", shots_.Path().c_str()) { platform_.reset(); }

    // Starts the platforms and, unless told otherwise, the game, with the settings as the file has them.
    void Start(bool withGame = true) {
        const SettingsRead read = ReadSettings(File());
        PlayerPlatform::Start start;
        start.File = File();
        start.Saved = read.Values;
        start.Effective = read.Values;
        start.Replaceable = read.Replaceable;
        game_.reset();
        player_.reset();
        platform_ = std::make_unique<SdlPlatform>(SJOSLAG_PICTURES_DIR, start.Effective.Display);
        player_ = std::make_unique<PlayerPlatform>(*platform_, std::move(start), OptionsDrawer());
        if (!withGame) return;
        game_ = std::make_unique<Game>(*player_);
        game_->StartUp();
        game_->NoMissiles = true;  // nothing to shoot the plane down while a test takes its time
    }
    void Stop() {
        game_.reset();
        player_.reset();
        platform_.reset();
    }
    std::filesystem::path File() const { return folder_ / "settings.toml"; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game_->Frame();
    }
    // A pad's button pressed for a frame and let go for a frame.
    void Tap(VirtualPad& pad, int button) {
        pad.Press(button, true);
        Frames(1);
        pad.Press(button, false);
        Frames(1);
    }
    void TapHat(VirtualPad& pad, Uint8 position) {
        pad.Hat(position);
        Frames(1);
        pad.Hat(SDL_HAT_CENTERED);
        Frames(1);
    }
    // A key going down as the keyboard sends it, and the keyboard's state with it; then a frame.
    static void KeyDown(SDL_Scancode scancode, SDL_Keycode keycode, bool held = false) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
        HoldOnKeyboard(scancode, held);
    }
    void Key(SDL_Scancode scancode, SDL_Keycode keycode) {
        KeyDown(scancode, keycode);
        Frames(1);
    }

    TemporaryFolder folder_{"player"};
    TemporaryFolder shots_{"shots"};
    ScopedEnvironment pictures_;
    std::unique_ptr<PlayerPlatform> player_;
    std::unique_ptr<Game> game_;
};

TEST_F(PlayerTest, APadAloneRebindsFlyingLeftAndTheBindingSurvivesARestart) {
    Start();
    VirtualPad pad;
    Frames(2);
    game_->PlaneDir = 1;
    EXPECT_FALSE(game_->Paused);

    // The Guide button opens the screen, and the game pauses as P pauses it.
    Tap(pad, VirtualPad::Guide);
    EXPECT_TRUE(player_->OptionsOpen());
    Frames(2);
    EXPECT_TRUE(game_->Paused);
    const double planeX = game_->PlaneX;
    Frames(3);
    EXPECT_EQ(game_->PlaneX, planeX);

    // Controls, then the first pad control of flying left: the D-pad down, A, the D-pad right twice, A.
    TapHat(pad, SDL_HAT_DOWN);
    Tap(pad, VirtualPad::A);
    TapHat(pad, SDL_HAT_RIGHT);
    TapHat(pad, SDL_HAT_RIGHT);
    Tap(pad, VirtualPad::A);
    Tap(pad, VirtualPad::X);
    EXPECT_EQ(player_->Effective().Controls.PadOf(Action::FlyLeft),
              (UpToTwo<PadControl>{pad::Button(SDL_CONTROLLER_BUTTON_X), pad::Minus(SDL_CONTROLLER_AXIS_LEFTX)}));
    // It is in the file at once.
    const SettingsRead saved = ReadSettings(File());
    EXPECT_TRUE(saved.Problems.empty());
    EXPECT_EQ(saved.Values.Controls.PadOf(Action::FlyLeft), player_->Effective().Controls.PadOf(Action::FlyLeft));

    // B goes back, B again closes the screen, and the game goes on; B held as it closed is no laser.
    Tap(pad, VirtualPad::B);
    pad.Press(VirtualPad::B, true);
    Frames(1);
    EXPECT_FALSE(player_->OptionsOpen());
    Frames(3);
    EXPECT_FALSE(game_->Paused);
    EXPECT_EQ(game_->LasersLeft, 10);
    pad.Press(VirtualPad::B, false);
    Frames(1);

    // X now flies left.
    EXPECT_EQ(game_->PlaneDir, 1);
    pad.Press(VirtualPad::X, true);
    Frames(2);
    EXPECT_EQ(game_->PlaneDir, 0);
    pad.Press(VirtualPad::X, false);
    Frames(1);

    // A new start finds the binding in the file.
    pad.Unplug();
    Stop();
    Start();
    VirtualPad again;
    Frames(2);
    game_->PlaneDir = 1;
    again.Press(VirtualPad::X, true);
    Frames(2);
    EXPECT_EQ(game_->PlaneDir, 0);
}

TEST_F(PlayerTest, StartHeldForASecondOpensTheScreenAndClosingItEndsThePauseItsPressMade) {
    Start();
    VirtualPad pad;
    Frames(2);
    pad.Press(VirtualPad::Start, true);
    Frames(3);
    EXPECT_TRUE(game_->Paused);  // Start pauses at once, as P
    EXPECT_FALSE(player_->OptionsOpen());
    const Uint64 held = SDL_GetTicks64();
    while (!player_->OptionsOpen() && SDL_GetTicks64() - held < 3000) Frames(1);
    EXPECT_TRUE(player_->OptionsOpen());
    EXPECT_GE(SDL_GetTicks64() - held, static_cast<Uint64>(PlayerPlatform::StartHoldMilliseconds) - 100);
    pad.Press(VirtualPad::Start, false);
    Frames(2);
    EXPECT_TRUE(player_->OptionsOpen());  // letting go of Start closes nothing
    Tap(pad, VirtualPad::B);
    EXPECT_FALSE(player_->OptionsOpen());
    Frames(3);
    EXPECT_FALSE(game_->Paused);
}

TEST_F(PlayerTest, AGamePausedBeforeTheScreenOpenedStaysPausedAfterItCloses) {
    Start();
    Frames(2);
    game_->Paused = true;  // by P, say
    Frames(1);
    Key(SDL_SCANCODE_F1, SDLK_F1);
    Frames(3);
    Key(SDL_SCANCODE_F1, SDLK_F1);
    EXPECT_FALSE(player_->OptionsOpen());
    Frames(4);
    EXPECT_TRUE(game_->Paused);
}

TEST_F(PlayerTest, TheEscapeThatClosesTheScreenDoesNotEndTheGame) {
    Start();
    Frames(2);
    Key(SDL_SCANCODE_F1, SDLK_F1);
    Frames(2);
    ASSERT_TRUE(player_->OptionsOpen());
    // Escape goes down, and is still held for a few frames after the screen has closed.
    KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    EXPECT_NO_THROW(Frames(4));
    EXPECT_FALSE(player_->OptionsOpen());
    HoldOnKeyboard(SDL_SCANCODE_ESCAPE, false);
    EXPECT_NO_THROW(Frames(2));
    // Pressed again, it is the game's Escape.
    HoldOnKeyboard(SDL_SCANCODE_ESCAPE, true);
    EXPECT_THROW(Frames(2), ProgramEnd);
    HoldOnKeyboard(SDL_SCANCODE_ESCAPE, false);
}

TEST_F(PlayerTest, TheScreensPauseIsRecordedAndPlaysBackTheSame) {
    const std::filesystem::path demo = folder_ / "options.sjdemo";
    int frames = 0;
    uint64_t last = 0;
    {
        Start(false);
        DemoWriter writer(demo, false);
        RecordingPlatform recording(*player_, writer);
        Game game(recording);
        recording.CheckWith([&] { return last = RecordDigest(game); });
        game.StartUp();
        const auto run = [&](int n) {
            for (int i = 0; i < n; ++i) game.Frame();
        };
        try {
            run(20);
            // The screen opens, a setting changes, typing reaches nothing, and the screen closes.
            KeyDown(SDL_SCANCODE_F1, SDLK_F1);
            run(3);
            EXPECT_TRUE(game.Paused);
            KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN);
            run(1);
            KeyDown(SDL_SCANCODE_DOWN, SDLK_DOWN);
            run(1);
            KeyDown(SDL_SCANCODE_LEFT, SDLK_LEFT);
            run(1);
            EXPECT_FALSE(player_->Effective().Display.Rumble);
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            std::strcpy(typed.text.text, "x");
            SDL_PushEvent(&typed);
            KeyDown(SDL_SCANCODE_RETURN, SDLK_RETURN);  // an Enter there would end the console's pause
            run(30);
            KeyDown(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
            run(40);
            EXPECT_TRUE(game.ConsoleText.empty());
            EXPECT_FALSE(game.Paused);
            // The window is closed, as its close button would: the recording's end.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            run(2);
            ADD_FAILURE() << "the game went on after its window was closed";
        } catch (const ProgramEnd&) {
            recording.Finish();
        }
        frames = writer.Frames();
        Stop();
    }
    // Played back headless, with no options screen at all: the same game, digest for digest.
    DemoReader reader = DemoReader::Open(demo);
    ScriptedPlatform headless(SJOSLAG_PICTURES_DIR);
    const DemoPlayed played = PlayDemo(reader, headless);
    EXPECT_EQ(played.Frames, frames);
    EXPECT_EQ(played.Digest, last);
}

// The pixels of a PNG file as 24-bit RGB.
std::vector<uint8_t> ReadPng(const std::filesystem::path& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return rgb;
}

TEST_F(PlayerTest, F12SavesTheFrameShownAsAPng) {
    Start();
    Frames(5);
    ::testing::internal::CaptureStdout();
    Key(SDL_SCANCODE_F12, SDLK_F12);
    Frames(1);  // the frame after the key is the one saved
    const std::string said = ::testing::internal::GetCapturedStdout();
    const std::vector<uint8_t> shown = ToRgb(game_->Primary->Pixels(), game_->Primary->PitchBytes(), 800, 600);
    const std::filesystem::path folder = shots_.Path() / "Sjøslag";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(said, "sjoslag: screenshot saved as " + files[0].string() + "\n");
    EXPECT_EQ(files[0].extension(), ".png");
    int width = 0, height = 0;
    const std::vector<uint8_t> saved = ReadPng(files[0], width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_TRUE(saved == shown) << "the screenshot's pixels differ from the frame's";

    // Two in the same second get names of their own.
    Key(SDL_SCANCODE_F12, SDLK_F12);
    Key(SDL_SCANCODE_F12, SDLK_F12);
    Frames(1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 3);
}

TEST_F(PlayerTest, AScreenshotThatCannotBeSavedIsOneLineAndTheGamePlaysOn) {
    WriteFile(shots_.Path() / "Sjøslag", "a file where the folder should be");
    Start();
    Frames(2);
    ::testing::internal::CaptureStderr();
    Key(SDL_SCANCODE_F12, SDLK_F12);
    EXPECT_NO_THROW(Frames(3));
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("sjoslag: cannot save a screenshot in " + (shots_.Path() / "Sjøslag").string() + ": ", 0), 0u)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
}

TEST_F(PlayerTest, TheScreenIsDrawnOverTheFrameAndTheGamesOwnPixelsStayAsTheyWere) {
    Start();
    Frames(3);
    Key(SDL_SCANCODE_F1, SDLK_F1);
    Frames(3);
    const std::vector<uint8_t> gameFrame = ToRgb(game_->Primary->Pixels(), game_->Primary->PitchBytes(), 800, 600);
    ::testing::internal::CaptureStdout();
    Key(SDL_SCANCODE_F12, SDLK_F12);
    Frames(1);
    ::testing::internal::GetCapturedStdout();
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(shots_.Path() / "Sjøslag"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    int width = 0, height = 0;
    const std::vector<uint8_t> shown = ReadPng(files[0], width, height);
    ASSERT_EQ(shown.size(), gameFrame.size());
    // The shown frame has the screen over it; the game's own frame is as the game drew it.
    EXPECT_FALSE(shown == gameFrame);
    const std::vector<uint8_t> now = ToRgb(game_->Primary->Pixels(), game_->Primary->PitchBytes(), 800, 600);
    EXPECT_TRUE(now == gameFrame);
}

// The game's 600 rows fill the 800 of a 1280 x 800 screen: a capital of the screen's smallest text must be at least
// 12 of them tall, so at least 9 of the game's.
TEST(OptionsDrawerTest, TheSmallestTextIsTwelvePixelsTallOnAScreenOf1280By800) {
    FontCache fonts;
    for (const double size : {OptionsDrawer::HintSize, OptionsDrawer::RowSize, OptionsDrawer::TitleSize}) {
        const TextMask& mask = fonts.Render({"Times New Roman", size}, "H");
        int top = -1, bottom = -1;
        for (int row = 0; row < mask.Ink.RowCount(); ++row) {
            if (mask.Ink.Row(row).empty()) continue;
            if (top < 0) top = row;
            bottom = row;
        }
        ASSERT_GE(top, 0);
        EXPECT_GE((bottom - top + 1) * 800 / 600, 12) << size << " points";
    }
}

}  // namespace
}  // namespace sjoslag
