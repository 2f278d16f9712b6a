// SPDX-License-Identifier: MIT
// The frame pass: sky, sea, counters, console, plane, submarine, shield, panel, laser and banner, then the flip.
#include "game/game.h"
#include "base/numbers.h"

namespace sjoslag {

namespace {
constexpr int32_t DarkBlue = 0xC00000;  // the outline of the sea and the counters' text
constexpr int32_t Blue = 0xFF0000;
constexpr int32_t Black = 0;
constexpr int32_t Grey = 0x808080;
constexpr int32_t Red = 255;
}  // namespace

// The drawing state lives on the back buffer and is set at fixed points, never restored: a setting holds across
// steps until the next one (so the shield box is black while the console is shown, and the banner red while a
// laser beam flies).
void Game::Draw() {
    Surface& bb = *BackBuffer;

    bb.BltColorFill(SkyRect, SkyPixel);

    bb.SetForeColor(DarkBlue);
    bb.SetDrawStyle(0);
    bb.SetDrawWidth(2);
    bb.SetFillColor(Blue);
    bb.SetFillStyle(0);

    // The sea; the bottom strip covers its lowest rows.
    bb.DrawBox(0, ScreenH() - 200, ScreenW(), ScreenH() - SpriteH[7] + 4);
    bb.BltFast(0, ScreenH() - SpriteH[7], *Sprites[7], SpriteRect[7], BltWait);

    bb.SetFontTransparency(true);
    const int stripTop = ScreenH() - SpriteH[7];
    bb.DrawText(68, stripTop + 4, std::to_string(Lives), false);
    bb.DrawText(68, stripTop + 33, std::to_string(LasersLeft), false);
    bb.DrawText(68, stripTop + 61, std::to_string(static_cast<int64_t>(BombsLeft)), false);
    bb.SetFontTransparency(false);

    if (ConsoleOpen) {
        bb.SetForeColor(Black);
        bb.SetFontTransparency(true);
        bb.BltFast(0, 0, *Sprites[9], SpriteRect[9], BltWait);
        if (!ConsoleText.empty()) bb.DrawText(7, 6, ConsoleText, false);
        bb.SetFontTransparency(false);
    }

    DrawPlane();
    DrawSub();

    if (Shield) {
        bb.SetFillStyle(1);
        bb.DrawBox(ToInt32(PlaneX), PlaneY, ToInt32(PlaneX + SpriteRect[0].Right), PlaneY + SpriteRect[0].Bottom);
    }

    bb.SetForeColor(Black);
    bb.SetFillColor(Grey);
    bb.SetFillStyle(0);

    StepBombs();

    if (GameOver) {
        bb.BltFast(ToInt32(ScreenW() / 2.0 - 150), ToInt32(ScreenH() / 3.0 - 50), *GameOverPanel, PanelRect, BltWait);
    }

    StepUpwardShots(EnemyShots, EnemyMissileRules);
    StepUpwardShots(Homers, HomingMissileRules);

    if (LaserActive) DrawLaser();
    if (Banner.Visible) DrawBanner();

    StepBases();
    StepPacket();
    StepExplosions();

    Primary->Flip(bb, 1);
}

// A picture cut where it crosses the left or right edge of the screen. Returns whether anything is left to draw,
// with the source rect in SrcRect, the clip (0 or how far left of x = 0) in clip and the left edge in drawX.
bool Game::ClipAtSides(double x, int picture, int16_t& clip, int32_t& drawX) {
    clip = 0;
    SrcRect = Rect{0, 0, SpriteW[picture], SpriteH[picture]};
    if (x < 0) {
        SrcRect.Left = ToInt32(-x);
        clip = ToInt16(x);
    } else if (x > ScreenW() - SpriteW[picture]) {
        SrcRect.Right = ToInt32(SpriteW[picture] - (x - (ScreenW() - SpriteW[picture])));
    }
    drawX = ToInt32(x - clip);
    return clip >= -SpriteW[picture];
}

void Game::DrawPlane() {
    int32_t x = 0;
    if (ClipAtSides(PlaneX, 0, PlaneClip, x)) {
        BackBuffer->BltFast(x, PlaneY, *Sprites[PlaneDir == 1 ? 1 : 0], SrcRect, BltSrcColorKey);
    }
}

void Game::DrawSub() {
    int32_t x = 0;
    if (ClipAtSides(SubX, 2, SubClip, x)) BackBuffer->BltFast(x, SubY, *Sprites[2], SrcRect, BltWait);
}

void Game::DrawLaser() {
    Surface& bb = *BackBuffer;
    bb.SetForeColor(Red);
    bb.SetDrawWidth(3);
    // The beam moves on in every pass, also while paused or while the banner grows.
    LaserY = ToInt16(LaserY + 50.0);
    if (LaserY > ScreenH()) LaserActive = false;

    // The hit is judged at the plane's left edge, not where the beam is drawn.
    if (PlaneX > SubX && PlaneX < SubX + SpriteW[2] && LaserY > SubY) {
        BlowUpSub();
        LaserActive = false;
    }

    const int32_t beamX = ToInt32(PlaneX + SpriteW[1] / 2.0);
    bb.DrawLine(beamX, PlaneY + SpriteH[1], beamX, LaserY);

    // One beam can take the submarine and any number of bases in the same pass, even the pass it ended in.
    for (int j = 0; j < BaseSlotsSearched; ++j) {
        MissilBase& base = Bases[j];
        if (base.Active && base.X > PlaneX && base.X < PlaneX + SpriteW[8] && base.Y < LaserY) BlowUpBase(base);
    }
}

void Game::DrawBanner() {
    WindowFont.Size = Banner.FontSize;
    BackBuffer->SetFont(WindowFont);
    BackBuffer->DrawText(ToInt32(ScreenW() / 2.0 - Banner.FontSize * 2.0), ToInt32(ScreenH() / 2.0 - 20),
                         Banner.Text, false);
    WindowFont.Size = 8;
    BackBuffer->SetFont(WindowFont);
}

}  // namespace sjoslag
