// SPDX-License-Identifier: MIT
// The picture maker: draws the game's eleven pictures as our own art and writes them as Pic0.gif ... Pic10.gif.
//
// Usage: make_pictures OUTDIR. Every picture is drawn procedurally (shapes with soft edges, gradients, shading,
// outlines), reduced to at most 256 colours and written with giflib. The drawing is deterministic, so every build
// writes the same files. It also draws the game's icon, the plane over the sea, as PNG files with an alpha
// channel: OUTDIR/Icon.png for the window, OUTDIR/icons/NxN/apps/sjoslag.png for the desktop's icon theme and
// OUTDIR/sjoslag.ico for the executable on Windows.
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/picture_sizes.h"

namespace sjoslag {
namespace {

constexpr float Pi = 3.14159265f;

// ---------------------------------------------------------------------------------------------------------------
// Colours and points

struct Color {
    float R = 0, G = 0, B = 0;
};

constexpr Color Rgb(float r, float g, float b) { return {r, g, b}; }
Color operator*(Color c, float k) { return {c.R * k, c.G * k, c.B * k}; }
Color operator+(Color a, Color b) { return {a.R + b.R, a.G + b.G, a.B + b.B}; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Color Mix(Color a, Color b, float t) { return a * (1 - t) + b * t; }

float SmoothStep(float edge0, float edge1, float x) {
    const float t = Clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// A colour that runs through several stops as t goes from 0 to 1.
Color Ramp(const std::vector<std::pair<float, Color>>& stops, float t) {
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const float f = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            return Mix(stops[i - 1].second, stops[i].second, f);
        }
    }
    return stops.back().second;
}

// Light falls from above: t runs from -1 on the lit edge of a round body to +1 on its shadowed edge.
Color RoundShade(Color base, float t) {
    const float u = std::clamp(t, -1.0f, 1.0f);
    Color c = base * (1.18f - 0.5f * (u + 1) / 2);
    const float gloss = std::exp(-((u + 0.5f) / 0.2f) * ((u + 0.5f) / 0.2f));
    return Mix(c, Rgb(245, 245, 240), 0.45f * gloss);
}

struct Vec {
    float X = 0, Y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.X + b.X, a.Y + b.Y}; }
Vec operator-(Vec a, Vec b) { return {a.X - b.X, a.Y - b.Y}; }
Vec operator*(Vec a, float k) { return {a.X * k, a.Y * k}; }
float Dot(Vec a, Vec b) { return a.X * b.X + a.Y * b.Y; }
float Length(Vec a) { return std::sqrt(Dot(a, a)); }

// ---------------------------------------------------------------------------------------------------------------
// Noise: a hashed lattice, so the same picture comes out of every run.

float Hash(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

float ValueNoise(float x, float y, std::uint32_t seed) {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Three octaves of value noise, 0..1.
float Fbm(float x, float y, std::uint32_t seed) {
    return (ValueNoise(x, y, seed) * 4 + ValueNoise(x * 2.1f, y * 2.1f, seed + 1) * 2 +
            ValueNoise(x * 4.3f, y * 4.3f, seed + 2)) /
           7;
}

// A small deterministic random source for scattering puffs, sparks, rocks and weeds.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

private:
    std::uint32_t state_;
};

// The 4 x 4 ordered dither: translucent parts of keyed pictures (smoke, glow, a spinning blade) become a pattern
// of solid pixels, because the game knows only "drawn" and "see-through".
float Bayer(int x, int y) {
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(m[y & 3][x & 3]) + 0.5f) / 16;
}

// ---------------------------------------------------------------------------------------------------------------
// Shapes: signed distance fields (negative inside) with a bounding box that limits the work.

struct Extent {
    float X0, Y0, X1, Y1;
};

struct Shape {
    std::function<float(Vec)> Distance;
    Extent Bounds;
};

Shape Circle(Vec c, float r) {
    return {[=](Vec p) { return Length(p - c) - r; }, {c.X - r, c.Y - r, c.X + r, c.Y + r}};
}

Shape Ellipse(Vec c, float rx, float ry) {
    return {[=](Vec p) {
                const Vec q = p - c;
                const float k0 = Length({q.X / rx, q.Y / ry});
                const float k1 = Length({q.X / (rx * rx), q.Y / (ry * ry)});
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {c.X - rx, c.Y - ry, c.X + rx, c.Y + ry}};
}

Shape Box(float x0, float y0, float x1, float y1, float round = 0) {
    const Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec half{(x1 - x0) / 2 - round, (y1 - y0) / 2 - round};
    return {[=](Vec p) {
                const Vec q{std::abs(p.X - c.X) - half.X, std::abs(p.Y - c.Y) - half.Y};
                const Vec outside{std::max(q.X, 0.0f), std::max(q.Y, 0.0f)};
                return Length(outside) + std::min(std::max(q.X, q.Y), 0.0f) - round;
            },
            {x0, y0, x1, y1}};
}

Shape Polygon(std::vector<Vec> v) {
    Extent b{v[0].X, v[0].Y, v[0].X, v[0].Y};
    for (const Vec& p : v) {
        b = {std::min(b.X0, p.X), std::min(b.Y0, p.Y), std::max(b.X1, p.X), std::max(b.Y1, p.Y)};
    }
    return {[v = std::move(v)](Vec p) {
                float d = Dot(p - v[0], p - v[0]);
                float s = 1;
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    const Vec e = v[j] - v[i];
                    const Vec w = p - v[i];
                    const Vec q = w - e * Clamp01(Dot(w, e) / Dot(e, e));
                    d = std::min(d, Dot(q, q));
                    const bool c1 = p.Y >= v[i].Y, c2 = p.Y<v[j].Y, c3 = e.X * w.Y> e.Y * w.X;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

// A stroke from a to b with round ends.
Shape Capsule(Vec a, Vec b, float r) {
    return {[=](Vec p) {
                const Vec pa = p - a, ba = b - a;
                const float h = Clamp01(Dot(pa, ba) / std::max(Dot(ba, ba), 1e-6f));
                return Length(pa - ba * h) - r;
            },
            {std::min(a.X, b.X) - r, std::min(a.Y, b.Y) - r, std::max(a.X, b.X) + r, std::max(a.Y, b.Y) + r}};
}

Shape operator|(const Shape& a, const Shape& b) {
    return {[=](Vec p) { return std::min(a.Distance(p), b.Distance(p)); },
            {std::min(a.Bounds.X0, b.Bounds.X0), std::min(a.Bounds.Y0, b.Bounds.Y0), std::max(a.Bounds.X1, b.Bounds.X1),
             std::max(a.Bounds.Y1, b.Bounds.Y1)}};
}

Shape operator&(const Shape& a, const Shape& b) {
    return {[=](Vec p) { return std::max(a.Distance(p), b.Distance(p)); },
            {std::max(a.Bounds.X0, b.Bounds.X0), std::max(a.Bounds.Y0, b.Bounds.Y0), std::min(a.Bounds.X1, b.Bounds.X1),
             std::min(a.Bounds.Y1, b.Bounds.Y1)}};
}

Shape operator-(const Shape& a, const Shape& b) {
    return {[=](Vec p) { return std::max(a.Distance(p), -b.Distance(p)); }, a.Bounds};
}

// The band of width 2w along a shape's edge.
Shape Hollow(const Shape& s, float w) {
    return {[=](Vec p) { return std::abs(s.Distance(p)) - w; },
            {s.Bounds.X0 - w, s.Bounds.Y0 - w, s.Bounds.X1 + w, s.Bounds.Y1 + w}};
}

Shape Grow(const Shape& s, float r) {
    return {[=](Vec p) { return s.Distance(p) - r; },
            {s.Bounds.X0 - r, s.Bounds.Y0 - r, s.Bounds.X1 + r, s.Bounds.Y1 + r}};
}

// ---------------------------------------------------------------------------------------------------------------
// The canvas: straight colour plus coverage per pixel, painted back to front.

struct Pixel {
    std::uint8_t R = 255, G = 255, B = 255;
    bool operator==(const Pixel&) const = default;
};

constexpr Pixel KeyWhite{255, 255, 255};

// The game keeps its surfaces as 16-bit pixels and white is the colour key there, so a near-white figure colour
// that the 16-bit form rounds to white would vanish. Such colours are pulled down to a light grey.
Pixel OffWhite(Pixel p) {
    if (p.R >= 238 && p.G >= 238 && p.B >= 238)
        p = {std::min<std::uint8_t>(p.R, 238), std::min<std::uint8_t>(p.G, 238), std::min<std::uint8_t>(p.B, 238)};
    return p;
}

struct Image {
    int W = 0, H = 0;
    std::vector<Pixel> Px;

    Image(int width, int height) : W(width), H(height), Px(static_cast<std::size_t>(width) * height) {}
    Pixel& At(int x, int y) { return Px[static_cast<std::size_t>(y) * W + x]; }
    const Pixel& At(int x, int y) const { return Px[static_cast<std::size_t>(y) * W + x]; }
};

using Paint = std::function<Color(Vec)>;

class Canvas {
public:
    Canvas(int width, int height)
        : w_(width),
          h_(height),
          colour_(static_cast<std::size_t>(width) * height),
          alpha_(static_cast<std::size_t>(width) * height, 0.0f) {}

    // From now on figures are drawn enlarged by SCALE with their origin at ORIGIN, in pixels: the same art
    // painted at another size (the icon). The default, 1 at (0, 0), paints the pictures as they are.
    void Place(Vec origin, float scale) {
        origin_ = origin;
        scale_ = scale;
    }

    int Width() const { return w_; }
    int Height() const { return h_; }

    // Covers a shape with a paint; its edge is smoothed over one pixel.
    void Fill(const Shape& s, const Paint& paint, float opacity = 1) {
        Visit(s, [&](int x, int y, Vec p, float cover) { Blend(x, y, paint(p), cover * opacity); });
    }
    void Fill(const Shape& s, Color c, float opacity = 1) {
        Fill(
            s, [c](Vec) { return c; }, opacity);
    }

    // A translucent layer as an ordered dither of solid pixels, for the keyed pictures.
    void Stipple(const Shape& s, const Paint& paint, float density) {
        Visit(s, [&](int x, int y, Vec p, float cover) {
            if (cover >= 0.5f && Bayer(x, y) < density) Blend(x, y, paint(p), 1);
        });
    }
    void Stipple(const Shape& s, Color c, float density) {
        Stipple(
            s, [c](Vec) { return c; }, density);
    }

    // The outline of a figure: the figure grown by a width, painted before the figure itself.
    void Outline(const Shape& s, Color c, float width = 1.2f) { Fill(Grow(s, width), c); }

    void Blend(int x, int y, Color c, float a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        a = std::min(a, 1.0f);
        const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
        const float under = alpha_[i] * (1 - a);
        const float total = a + under;
        colour_[i] = (c * a + colour_[i] * under) * (1 / total);
        alpha_[i] = total;
    }

    // A keyed picture: a pixel is the figure where it is at least half covered, pure white elsewhere.
    Image Keyed() const {
        Image img(w_, h_);
        for (std::size_t i = 0; i < img.Px.size(); ++i) {
            img.Px[i] = alpha_[i] >= 0.5f ? OffWhite(ToPixel(colour_[i])) : KeyWhite;
        }
        return img;
    }

    // Straight colour with its coverage as alpha, four bytes a pixel: the icon.
    std::vector<std::uint8_t> Rgba() const {
        std::vector<std::uint8_t> out;
        out.reserve(colour_.size() * 4);
        for (std::size_t i = 0; i < colour_.size(); ++i) {
            const Pixel p = ToPixel(colour_[i]);
            out.insert(out.end(), {p.R, p.G, p.B, static_cast<std::uint8_t>(std::lround(Clamp01(alpha_[i]) * 255))});
        }
        return out;
    }

    // An opaque picture: everything over a background colour.
    Image Opaque(Color background) const {
        Image img(w_, h_);
        for (std::size_t i = 0; i < img.Px.size(); ++i) {
            img.Px[i] = OffWhite(ToPixel(Mix(background, colour_[i], alpha_[i])));
        }
        return img;
    }

private:
    template <typename Fn>
    void Visit(const Shape& s, Fn&& fn) {
        const float k = scale_;
        const int x0 = std::max(0, static_cast<int>(std::floor(origin_.X + s.Bounds.X0 * k)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(origin_.Y + s.Bounds.Y0 * k)) - 1);
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(origin_.X + s.Bounds.X1 * k)) + 1);
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(origin_.Y + s.Bounds.Y1 * k)) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // At scale 1 from (0, 0) this is exactly the pixel's centre.
                const Vec p{(x + 0.5f - origin_.X) / k, (y + 0.5f - origin_.Y) / k};
                const float cover = Clamp01(0.5f - s.Distance(p) * k);
                if (cover > 0) fn(x, y, p, cover);
            }
        }
    }

    static Pixel ToPixel(Color c) {
        auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
        return {channel(c.R), channel(c.G), channel(c.B)};
    }

    int w_, h_;
    Vec origin_{0, 0};
    float scale_ = 1;
    std::vector<Color> colour_;
    std::vector<float> alpha_;
};

// Paints that vary over a figure.
Paint Vertical(float y0, float y1, std::vector<std::pair<float, Color>> stops) {
    return [=](Vec p) { return Ramp(stops, (p.Y - y0) / (y1 - y0)); };
}

Paint Horizontal(float x0, float x1, std::vector<std::pair<float, Color>> stops) {
    return [=](Vec p) { return Ramp(stops, (p.X - x0) / (x1 - x0)); };
}

// A round body lit from above (or, across a vertical body, from the left).
Paint RoundAcrossY(Color base, float y0, float y1) {
    return [=](Vec p) { return RoundShade(base, 2 * (p.Y - y0) / (y1 - y0) - 1); };
}

Paint RoundAcrossX(Color base, float x0, float x1) {
    return [=](Vec p) { return RoundShade(base, 2 * (p.X - x0) / (x1 - x0) - 1); };
}

Paint Ball(Color base, Vec centre, float radius) {
    return [=](Vec p) {
        const Vec q = (p - centre) * (1 / radius);
        const float light = Dot(q, Vec{-0.55f, -0.7f});
        Color c = base * (0.95f + 0.45f * light);
        const float gloss = std::exp(-Length(q - Vec{-0.35f, -0.45f}) * Length(q - Vec{-0.35f, -0.45f}) * 18);
        return Mix(c, Rgb(240, 240, 236), 0.7f * gloss);
    };
}

// ---------------------------------------------------------------------------------------------------------------
// The palette shared by the figures

constexpr Color Ink = Rgb(24, 28, 48);
constexpr Color Steel = Rgb(176, 188, 204);
constexpr Color Signal = Rgb(214, 42, 36);
constexpr Color Flame = Rgb(255, 150, 40);
constexpr Color FlameCore = Rgb(255, 236, 130);
constexpr Color Sea = Rgb(0, 0, 255);

void DrawFlame(Canvas& c, Vec base, Vec dir, float len, float width) {
    const Vec side{-dir.Y, dir.X};
    auto tongue = [&](float l, float w) {
        return Polygon({base + side * w, base + dir * (l * 0.45f) + side * (w * 0.8f), base + dir * l,
                        base + dir * (l * 0.45f) - side * (w * 0.8f), base - side * w});
    };
    c.Stipple(Grow(tongue(len * 1.15f, width * 1.1f), 0.8f), Rgb(255, 190, 70), 0.5f);
    c.Fill(tongue(len, width), Flame);
    c.Fill(tongue(len * 0.6f, width * 0.55f), FlameCore);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 0: the plane, nose to the left. Picture 1 is its mirror image.

// Paints the plane's figure in its own 130 x 38 frame; the canvas may place it at another size.
void PaintPlane(Canvas& c) {
    // The fuselage: a pointed nose, a straight back and a belly that tapers into the jet pipe.
    std::vector<Vec> outlinePts;
    for (float x = 3; x <= 118; x += 1.5f) {
        const float s = Clamp01((x - 3) / 32);
        const float top = 14 + 8 * std::pow(1 - s, 1.7f) + 1.5f * SmoothStep(93, 118, x);
        outlinePts.push_back({x, top});
    }
    for (float x = 118; x >= 3; x -= 1.5f) {
        const float s = Clamp01((x - 3) / 38);
        const float bottom = 22 + 6 * (1 - (1 - s) * (1 - s)) - 3 * std::pow(Clamp01((x - 91) / 27), 1.3f);
        outlinePts.push_back({x, bottom});
    }
    const Shape fuselage = Polygon(outlinePts);
    const Shape canopy = Ellipse({37, 15}, 13, 7.5f) & Box(20, 0, 60, 15);
    const Shape fin = Polygon({{83, 15}, {103, 2.5f}, {115, 2.5f}, {118, 16}});
    const Shape stabilizer = Polygon({{91, 21.5f}, {110, 19.2f}, {119, 19.6f}, {121, 21.2f}, {101, 23.6f}});
    const Shape wing = Polygon({{44, 25}, {64, 24}, {84, 26}, {87, 28.2f}, {52, 29.6f}, {45, 27.6f}});
    const Shape pylon = Box(62, 27, 70, 31.5f, 1);
    const Shape tank = Ellipse({67, 33}, 14, 2.9f);
    const Shape nozzle = Box(114, 16, 120.5f, 25.5f, 1);

    DrawFlame(c, {119.5f, 20.8f}, {1, 0}, 9, 3.6f);
    c.Outline(pylon | tank, Ink);
    c.Fill(pylon, Rgb(90, 100, 115));
    c.Fill(tank, RoundAcrossY(Rgb(120, 132, 96), 30, 36));
    c.Fill(Capsule({55, 33}, {55, 33}, 0.1f) | Box(78, 31, 79, 35), Rgb(60, 68, 50), 0.6f);

    c.Outline(fuselage | canopy | fin | stabilizer | wing | nozzle, Ink, 1.3f);
    c.Fill(fin, Horizontal(83, 118, {{0, Rgb(160, 172, 190)}, {1, Rgb(120, 132, 152)}}));
    c.Fill(fin & Box(80, 0, 130, 6.5f), Vertical(2, 7, {{0, Rgb(235, 80, 70)}, {1, Signal}}));
    c.Fill(Capsule({110, 5}, {112.6f, 15}, 0.35f), Ink, 0.5f);
    c.Fill(nozzle, RoundAcrossY(Rgb(80, 84, 92), 16, 25.5f));
    c.Fill(Box(118.5f, 17.5f, 120.5f, 24), Rgb(60, 40, 30));
    c.Fill(fuselage, RoundAcrossY(Steel, 13.5f, 28.5f));
    c.Fill(fuselage & Box(0, 0, 13, 40), RoundAcrossY(Signal, 13.5f, 28.5f));
    c.Fill(Capsule({13, 19.6f}, {113, 19.6f}, 0.8f), Signal);
    c.Fill(Capsule({13, 21.1f}, {113, 21.1f}, 0.35f), Rgb(240, 236, 226), 0.8f);

    // The cockpit glass with its frame and a glint.
    c.Fill(canopy, Vertical(7.5f, 15, {{0, Rgb(200, 235, 250)}, {0.35f, Rgb(110, 180, 230)}, {1, Rgb(30, 60, 120)}}));
    c.Fill(Capsule({29, 9.8f}, {34, 8}, 0.7f), Rgb(236, 246, 250), 0.9f);
    c.Fill(Capsule({41.5f, 8}, {43.5f, 15}, 0.55f) | Capsule({30, 9.5f}, {28, 15}, 0.55f), Ink, 0.8f);

    // The air intake, the wing and the tail plane.
    c.Fill(Ellipse({55, 21.5f}, 5.5f, 3.2f) & Box(50, 17, 70, 26), Rgb(35, 40, 55));
    c.Fill(Ellipse({56.5f, 21.5f}, 3, 1.8f), Rgb(15, 18, 28));
    c.Fill(wing, Vertical(24, 29.6f, {{0, Rgb(205, 214, 226)}, {0.4f, Rgb(150, 162, 180)}, {1, Rgb(95, 106, 126)}}));
    c.Fill(Capsule({46, 25.4f}, {64, 24.6f}, 0.5f), Rgb(230, 234, 238), 0.8f);
    c.Fill(stabilizer, Vertical(19, 24, {{0, Rgb(200, 208, 222)}, {1, Rgb(110, 122, 142)}}));

    // Panel lines, rivets and the roundel.
    for (float x : {24.0f, 48.0f, 76.0f, 90.0f}) {
        c.Fill(Capsule({x, 15.5f}, {x - 0.5f, 27}, 0.3f) - Grow(wing, 0.5f), Ink, 0.35f);
    }
    for (float x = 64; x <= 106; x += 6) c.Fill(Circle({x, 16.6f}, 0.45f), Ink, 0.4f);
    c.Fill(Circle({94, 23.6f}, 3.6f), Rgb(30, 60, 170));
    c.Fill(Circle({94, 23.6f}, 2.4f), Rgb(236, 234, 228));
    c.Fill(Circle({94, 23.6f}, 1.2f), Signal);
}

Image DrawPlane() {
    Canvas c(PictureWidths[0], PictureHeights[0]);
    PaintPlane(c);
    return c.Keyed();
}

Image Mirrored(const Image& src) {
    Image out(src.W, src.H);
    for (int y = 0; y < src.H; ++y) {
        for (int x = 0; x < src.W; ++x) out.At(x, y) = src.At(src.W - 1 - x, y);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 2: the submarine, bow to the right (it travels from left to right), on the sea's own blue.

Image DrawSubmarine() {
    Canvas c(PictureWidths[2], PictureHeights[2]);

    // A few bubbles from the screw.
    for (auto [x, y, r] : std::array<std::array<float, 3>, 5>{
             {{3, 6, 1.3f}, {8, 3, 1}, {12, 5.5f, 0.8f}, {5, 1.8f, 0.8f}, {16, 2.5f, 0.6f}}}) {
        c.Fill(Circle({x, y}, r), Rgb(110, 150, 255));
        c.Fill(Circle({x - r * 0.3f, y - r * 0.3f}, r * 0.4f), Rgb(200, 220, 255));
    }

    const Shape hull = Polygon({{10, 12},
                                {30, 8.8f},
                                {150, 8.8f},
                                {163, 10},
                                {170, 13},
                                {171.5f, 16},
                                {170, 19},
                                {163, 22},
                                {150, 23.2f},
                                {30, 23.2f},
                                {10, 20}});
    const Shape hullRound = Grow(hull, 0.5f);
    const Shape sail = Polygon({{96, 9}, {99, 3}, {120, 3}, {126, 5.5f}, {127, 9}});
    const Shape planes = Polygon({{100, 6.5f}, {91, 7.2f}, {91, 8.2f}, {100, 8.2f}}) |
                         Polygon({{150, 18}, {160, 19.2f}, {160, 20.4f}, {150, 20.2f}});
    const Shape rudder = Polygon({{12, 13}, {5, 6}, {2.5f, 6}, {4, 16}, {2.5f, 24}, {5, 24}, {12, 19}});
    const Shape mast = Box(108, 0.5f, 109.6f, 4) | Box(115, 1, 116.2f, 4) | Box(106.5f, 0.5f, 110, 1.8f, 0.5f);

    c.Outline(hullRound | sail | planes | rudder | mast, Rgb(8, 10, 40), 1.1f);
    c.Fill(rudder, Horizontal(2, 12, {{0, Rgb(60, 66, 80)}, {1, Rgb(96, 104, 118)}}));
    c.Fill(Ellipse({3.2f, 15}, 1.6f, 6.5f), Vertical(8, 22, {{0, Rgb(210, 170, 90)}, {1, Rgb(130, 90, 40)}}));
    c.Fill(mast, Rgb(70, 76, 90));
    c.Fill(planes, Rgb(60, 66, 80));
    c.Fill(hullRound, RoundAcrossY(Rgb(88, 98, 116), 8.3f, 23.7f));
    // Red anti-fouling paint below the waterline, with a thin light boot stripe.
    c.Fill(hullRound & Box(0, 18.6f, 176, 25), Vertical(18.5f, 23.7f, {{0, Rgb(190, 50, 40)}, {1, Rgb(120, 28, 26)}}));
    c.Fill(Capsule({14, 18.5f}, {166, 18.5f}, 0.45f) & hullRound, Rgb(220, 210, 190));
    c.Fill(sail, Horizontal(96, 127, {{0, Rgb(110, 120, 138)}, {0.5f, Rgb(130, 140, 156)}, {1, Rgb(82, 92, 108)}}));
    c.Fill(Box(99, 4.5f, 121, 5.3f), Rgb(200, 206, 214), 0.7f);
    c.Fill(Box(104, 6.4f, 118, 7.2f), Ink, 0.35f);

    // Lit portholes, hatches, rivets and the torpedo doors at the bow.
    for (float x = 38; x <= 146; x += 16) {
        if (x > 90 && x < 130) continue;
        c.Fill(Circle({x, 14.6f}, 2.1f), Ink);
        c.Fill(Circle({x, 14.6f}, 1.4f), Ball(Rgb(250, 214, 90), {x, 14.6f}, 1.4f));
    }
    for (float x = 24; x <= 160; x += 5) c.Fill(Circle({x, 11.3f}, 0.4f), Ink, 0.45f);
    c.Fill(Box(60, 9.2f, 70, 10.4f, 0.5f) | Box(136, 9.2f, 144, 10.4f, 0.5f), Rgb(50, 56, 70));
    c.Fill(Circle({164, 15}, 1.3f) | Circle({164, 18.6f}, 1.1f), Rgb(30, 34, 46));
    c.Fill(Capsule({30, 10}, {30, 22}, 0.3f) | Capsule({90, 10}, {90, 18}, 0.3f), Ink, 0.35f);
    return c.Opaque(Sea);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 3: the submarine's missile, flying up.

Image DrawEnemyMissile() {
    Canvas c(PictureWidths[3], PictureHeights[3]);
    const float cx = 12, half = 3.8f;
    const Shape body = Box(cx - half, 9, cx + half, 26.5f);
    const Shape nose = Ellipse({cx, 10}, half, 9) & Box(0, 0, 24, 10);
    const Shape fins = Polygon({{cx - half, 16.5f}, {cx - 10, 24.5f}, {cx - 10, 28.5f}, {cx - half, 26}}) |
                       Polygon({{cx + half, 16.5f}, {cx + 10, 24.5f}, {cx + 10, 28.5f}, {cx + half, 26}});
    const Shape nozzle = Box(cx - 2.6f, 26, cx + 2.6f, 28.5f, 0.5f);

    DrawFlame(c, {cx, 27.5f}, {0, 1}, 7, 3);
    c.Outline(body | nose | fins | nozzle, Ink);
    c.Fill(nozzle, RoundAcrossX(Rgb(80, 84, 92), cx - 2.6f, cx + 2.6f));
    c.Fill(body, RoundAcrossX(Rgb(200, 206, 214), cx - half, cx + half));
    c.Fill(nose, RoundAcrossX(Signal, cx - half, cx + half));
    c.Fill(fins, Horizontal(cx - 10, cx + 10, {{0, Rgb(226, 70, 56)}, {1, Rgb(150, 30, 30)}}));
    c.Fill(Box(cx - 0.7f, 18, cx + 0.7f, 28.5f), Rgb(150, 36, 34));
    c.Fill(Box(cx - half, 12.5f, cx + half, 13.8f) | Box(cx - half, 22, cx + half, 23.3f), Rgb(40, 44, 56), 0.9f);
    return c.Keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 4: the homing missile, flying up with a glowing seeker eye in its nose.

Image DrawHomingMissile() {
    Canvas c(PictureWidths[4], PictureHeights[4]);
    const float cx = 19, half = 4.5f;
    const Shape body = Box(cx - half, 11, cx + half, 29.5f, 1);
    const Shape nose = Ellipse({cx, 12}, half, 10.5f) & Box(0, 0, 38, 12);
    const Shape canards = Polygon({{cx - 4, 12.5f}, {cx - 9.5f, 16.5f}, {cx - 9.5f, 18.5f}, {cx - 4, 17.5f}}) |
                          Polygon({{cx + 4, 12.5f}, {cx + 9.5f, 16.5f}, {cx + 9.5f, 18.5f}, {cx + 4, 17.5f}});
    const Shape fins = Polygon({{cx - 4, 18.5f}, {cx - 16, 28}, {cx - 16, 32}, {cx - 4, 29}}) |
                       Polygon({{cx + 4, 18.5f}, {cx + 16, 28}, {cx + 16, 32}, {cx + 4, 29}});
    const Shape nozzle = Box(cx - 3.2f, 28.5f, cx + 3.2f, 31.5f, 0.5f);

    DrawFlame(c, {cx, 30.5f}, {0, 1}, 8.6f, 3.6f);
    c.Outline(body | nose | canards | fins | nozzle, Ink, 1.3f);
    c.Fill(fins, Vertical(18.5f, 32, {{0, Rgb(250, 204, 64)}, {1, Rgb(210, 134, 30)}}));
    c.Fill(Capsule({cx - 5, 20.5f}, {cx - 14.5f, 28.6f}, 0.5f) | Capsule({cx + 5, 20.5f}, {cx + 14.5f, 28.6f}, 0.5f),
           Rgb(255, 232, 150), 0.8f);
    c.Fill(canards, Rgb(235, 170, 50));
    c.Fill(nozzle, RoundAcrossX(Rgb(80, 80, 88), cx - 3.2f, cx + 3.2f));
    c.Fill(body | nose, RoundAcrossX(Rgb(84, 96, 110), cx - half, cx + half));
    // A black and yellow warning band.
    const Shape band = Box(cx - half, 21, cx + half, 25);
    c.Fill(band, RoundAcrossX(Rgb(240, 196, 40), cx - half, cx + half));
    for (float k = -9; k <= 6; k += 3.4f) {
        c.Fill(band & Polygon({{cx + k, 25}, {cx + k + 1.6f, 25}, {cx + k + 4.4f, 21}, {cx + k + 2.8f, 21}}),
               Rgb(30, 30, 36));
    }
    // The seeker: a red glass eye with a glint.
    c.Fill(Ellipse({cx, 7}, 2.8f, 3.9f), Ink);
    c.Fill(Ellipse({cx, 7.3f}, 2.1f, 3.1f), Ball(Rgb(240, 40, 30), {cx, 7.3f}, 2.7f));
    c.Fill(Circle({cx - 0.8f, 5.9f}, 0.7f), Rgb(250, 220, 210));
    return c.Keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures 5 and 6: the explosions, strips of frames that run from a spark through a fireball to fading smoke.

struct Puff {
    Vec Dir;       // where it is thrown
    float Reach;   // how far, in fireball radii
    float Radius;  // its final size, in fireball radii
    float Rise;    // how far the smoke climbs by the end, in fireball radii
    float Heat;    // how hot it starts
};

struct Spark {
    Vec Dir;
    float Speed, Size;
    bool Debris;  // a dark chunk of wreckage rather than a glowing spark
};

struct Blast {
    ExplosionStrip Strip;  // the frames' size and number (game/picture_sizes.h)
    Vec Centre;            // where in a frame the blast starts
    float Size;            // the fireball's radius when fully grown
    std::uint32_t Seed;
    int Puffs, Sparks;  // how many of each are thrown
    float Climb;        // how high the smoke rises, in fireball radii
    bool Big;           // the submarine's end: a shock wave over the water and flying wreckage
};

Color FireColour(float heat) {
    return Ramp({{0.0f, Rgb(70, 62, 62)},
                 {0.12f, Rgb(96, 84, 78)},
                 {0.24f, Rgb(140, 50, 30)},
                 {0.4f, Rgb(215, 70, 25)},
                 {0.58f, Rgb(250, 140, 30)},
                 {0.76f, Rgb(255, 210, 60)},
                 {1.0f, Rgb(255, 248, 200)}},
                heat);
}

// Sparks and bits of wreckage flying out on arcs; the sparks burn out, the wreckage trails smoke.
void DrawSparks(Canvas& c, const Blast& b, const std::vector<Spark>& sparks, float t, bool debris) {
    const float s = b.Size;
    for (const Spark& k : sparks) {
        const float life = k.Debris ? 0.8f : 0.45f;
        if (k.Debris != debris || t <= 0.02f || t > life) continue;
        const float u = t - 0.02f;
        const float reach = k.Speed * s * (k.Debris ? 3.0f : 2.2f);
        auto where = [&](float v) {
            return b.Centre + k.Dir * (reach * (1 - std::exp(-4 * v))) + Vec{0, s * 1.5f * v * v};
        };
        // Whatever would reach a frame's edge is left out: the game cuts the strip into frames.
        auto clear = [&](Vec p, float r) {
            return std::min({p.X, p.Y, b.Strip.FrameWidth - p.X, b.Strip.FrameHeight - p.Y}) > r + 3;
        };
        const Vec head = where(u);
        const Vec tail = where(std::max(0.0f, u - 0.07f));
        if (!clear(head, k.Size * 1.5f) || !clear(tail, k.Size)) continue;
        if (k.Debris) {
            for (int i = 1; i <= 3; ++i) {
                const float back = static_cast<float>(i);
                const Vec puff = where(std::max(0.0f, u - 0.05f * back));
                const float r = k.Size * (0.5f + 0.3f * back);
                if (clear(puff, r)) c.Stipple(Circle(puff, r), Rgb(110, 104, 100), 0.8f - 0.2f * back);
            }
            const float a = u * 20 * k.Speed;
            const Vec ax{std::cos(a) * k.Size, std::sin(a) * k.Size};
            const Vec ay{-ax.Y * 0.6f, ax.X * 0.6f};
            const Shape chunk = Polygon({head + ax, head + ay, head - ax * 0.7f, head - ay * 1.2f});
            c.Outline(chunk, Ink, 0.8f);
            c.Fill(chunk, Rgb(96, 104, 118));
            c.Fill(Circle(head + ax * 0.3f, k.Size * 0.3f), FireColour(0.7f), Clamp01(1 - u * 2));
        } else {
            const float heat = 1 - u / life;
            c.Fill(Capsule(tail, head, k.Size * (0.5f + 0.5f * heat)), FireColour(0.5f + 0.5f * heat));
            c.Fill(Circle(head, k.Size * 0.6f), FireColour(0.7f + 0.3f * heat));
        }
    }
}

Image DrawBlastFrame(const Blast& b, const std::vector<Puff>& puffs, const std::vector<Spark>& sparks, int frame) {
    Canvas c(b.Strip.FrameWidth, b.Strip.FrameHeight);
    const float t = static_cast<float>(frame) / static_cast<float>(b.Strip.Frames - 1);
    const float s = b.Size;

    // The first instant: a star-shaped spark.
    const float flash = 1 - SmoothStep(0.0f, 0.16f, t);
    if (flash > 0) {
        const float room =
            std::min({b.Centre.X, b.Centre.Y, b.Strip.FrameWidth - b.Centre.X, b.Strip.FrameHeight - b.Centre.Y}) - 6;
        const float len = std::min(room, s * (0.35f + 0.55f * (1 - flash)));
        std::vector<Vec> star;
        for (int i = 0; i < 16; ++i) {
            const float a = Pi * 2 * static_cast<float>(i) / 16 + 0.2f;
            const float r = (i % 2 == 0) ? len * ((i % 4 == 0) ? 1.0f : 0.6f) : len * 0.16f;
            star.push_back(b.Centre + Vec{std::cos(a), std::sin(a)} * r);
        }
        c.Stipple(Grow(Polygon(star), s * 0.05f), Rgb(255, 200, 80), 0.5f);
        c.Fill(Polygon(star), Rgb(255, 220, 90));
        c.Fill(Circle(b.Centre, len * 0.25f), FlameCore);
        c.Fill(Circle(b.Centre, len * 0.14f), Rgb(255, 250, 225));
    }

    // A flat ring racing out over the water.
    if (b.Big && t > 0.02f && t < 0.3f) {
        const float k = (t - 0.02f) / 0.28f;
        const float r = std::min(s * (0.4f + 1.4f * k), b.Strip.FrameWidth / 2.0f - 8);
        const Shape ring = Hollow(Ellipse(b.Centre + Vec{0, s * 0.25f}, r, r * 0.3f), 1.2f + 2 * (1 - k));
        c.Stipple(ring, Rgb(230, 238, 236), 1 - 0.7f * k);
    }

    DrawSparks(c, b, sparks, t, true);

    // The fireball: puffs thrown outward that swell, cool to smoke, climb and thin away. Each puff is a lumpy ball
    // lit from the upper left with a dark rim; the hottest are painted last, so the glowing heart sits in front.
    if (t > 0.03f) {
        const float grow = 1 - std::exp(-6 * t);
        const float erode = 0.55f * SmoothStep(0.55f, 1.0f, t);
        const float fade = 1 - 0.35f * SmoothStep(0.8f, 1.0f, t);
        struct Placed {
            Vec C;
            float R, Heat;
        };
        std::vector<Placed> placed;
        for (const Puff& p : puffs) {
            const Vec at = b.Centre + p.Dir * (p.Reach * s * grow) - Vec{0, p.Rise * s * std::pow(t, 1.5f)};
            const float r = p.Radius * s * (0.35f + 0.65f * grow + 0.3f * t) * (1 - erode);
            const float heat = p.Heat * std::clamp(1.2f - 1.5f * t - 0.3f * p.Reach, 0.0f, 1.0f);
            placed.push_back({at, r, heat});
        }
        std::sort(placed.begin(), placed.end(),
                  [](const Placed& a, const Placed& b) { return a.Heat + a.C.Y * 1e-3f < b.Heat + b.C.Y * 1e-3f; });
        std::vector<float> noise(static_cast<std::size_t>(b.Strip.FrameWidth) * b.Strip.FrameHeight);
        for (int y = 0; y < b.Strip.FrameHeight; ++y) {
            for (int x = 0; x < b.Strip.FrameWidth; ++x) {
                noise[static_cast<std::size_t>(y) * b.Strip.FrameWidth + x] =
                    Fbm((x + 0.5f) / s * 4, (y + 0.5f) / s * 4 + t * 2.5f, b.Seed) - 0.5f;
            }
        }
        const float lumpiness = 0.5f + 0.5f * t;
        const float margin = 3;
        for (const Placed& q : placed) {
            const int x0 = std::max(0, static_cast<int>(q.C.X - q.R * 1.3f));
            const int x1 = std::min(b.Strip.FrameWidth - 1, static_cast<int>(q.C.X + q.R * 1.3f));
            const int y0 = std::max(0, static_cast<int>(q.C.Y - q.R * 1.3f));
            const int y1 = std::min(b.Strip.FrameHeight - 1, static_cast<int>(q.C.Y + q.R * 1.3f));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const Vec p{x + 0.5f, y + 0.5f};
                    const Vec d = (p - q.C) * (1 / q.R);
                    const float edge = std::min({p.X, p.Y, b.Strip.FrameWidth - p.X, b.Strip.FrameHeight - p.Y});
                    const float n = noise[static_cast<std::size_t>(y) * b.Strip.FrameWidth + x];
                    const float inside =
                        (1 - Length(d)) * q.R + lumpiness * q.R * n - 12 * SmoothStep(margin + 6, margin, edge);
                    if (inside <= 0 || Bayer(x, y) >= fade) continue;
                    const float light = Dot(d, Vec{-0.55f, -0.8f});
                    const float core =
                        std::exp(-Dot(p - b.Centre, p - b.Centre) / (s * s * 0.3f)) * Clamp01(1.1f - 2.2f * t);
                    const float h = Clamp01(q.Heat * (0.85f + 0.25f * light) + 0.5f * core);
                    const float smokiness = 1 - SmoothStep(0.14f, 0.3f, h);
                    const Color smoke = Ramp({{-1, Rgb(62, 58, 62)}, {0, Rgb(108, 102, 104)}, {1, Rgb(178, 174, 172)}},
                                             light + 0.6f * t - 0.3f);
                    Color col = Mix(FireColour(h), smoke, smokiness);
                    if (inside < 1.1f) col = col * (0.72f + 0.2f * (1 - smokiness));  // the rim
                    c.Blend(x, y, col, 1);
                }
            }
        }
    }

    DrawSparks(c, b, sparks, t, false);
    return c.Keyed();
}

Image DrawExplosion(const Blast& b) {
    Dice dice(b.Seed);
    std::vector<Puff> puffs;
    for (int i = 0; i < b.Puffs; ++i) {
        const float a = dice.Range(0, 2 * Pi);
        const float reach = dice.Range(0.05f, 0.6f) * (i == 0 ? 0 : 1);
        Vec dir{std::cos(a), std::sin(a) * 0.8f};
        if (dir.Y > 0) dir.Y *= 0.5f;  // the blast throws more upward than down into the water
        puffs.push_back({dir, reach, dice.Range(0.3f, 0.5f), b.Climb * (dice.Range(0.5f, 1.2f) + 0.8f * (1 - reach)),
                         dice.Range(0.85f, 1.05f)});
    }
    std::vector<Spark> sparks;
    for (int i = 0; i < b.Sparks; ++i) {
        const float a = dice.Range(Pi * 1.05f, Pi * 1.95f);
        const bool debris = b.Big && i % 3 == 0;
        const float size = (debris ? dice.Range(2.5f, 4) : dice.Range(0.8f, 1.4f)) * std::max(1.0f, b.Size / 50);
        sparks.push_back({{std::cos(a), std::sin(a)}, dice.Range(0.5f, 1.0f), size, debris});
    }

    // The strip is the frames side by side; anything right of the last frame stays white.
    Image strip(b.Strip.FrameWidth * b.Strip.Frames + b.Strip.SpareColumns, b.Strip.FrameHeight);
    for (int f = 0; f < b.Strip.Frames; ++f) {
        const Image frame = DrawBlastFrame(b, puffs, sparks, f);
        for (int y = 0; y < b.Strip.FrameHeight; ++y) {
            for (int x = 0; x < b.Strip.FrameWidth; ++x) strip.At(f * b.Strip.FrameWidth + x, y) = frame.At(x, y);
        }
    }
    return strip;
}

// A bomb hit: 15 frames of 71 x 100. The game places the frame so that the hit lies near (24, 50).
Image DrawSmallExplosion() {
    return DrawExplosion({.Strip = ExplosionStrips[0],
                          .Centre = {35, 70},
                          .Size = 27,
                          .Seed = 5,
                          .Puffs = 18,
                          .Sparks = 12,
                          .Climb = 1.7f,
                          .Big = false});
}

// The submarine's end: 25 frames of 256 x 182 and one spare white column.
Image DrawBigExplosion() {
    return DrawExplosion({.Strip = ExplosionStrips[1],
                          .Centre = {128, 124},
                          .Size = 76,
                          .Seed = 77,
                          .Puffs = 44,
                          .Sparks = 30,
                          .Climb = 0.5f,
                          .Big = true});
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 7: the strip under the sea, the sea floor with the panel that holds the three counters.

void DrawRock(Canvas& c, Vec at, float w, float h, std::uint32_t seed) {
    Dice dice(seed);
    std::vector<Vec> pts;
    for (int i = 0; i <= 10; ++i) {
        const float a = Pi + Pi * static_cast<float>(i) / 10;
        const float k = dice.Range(0.82f, 1.0f);
        pts.push_back(at + Vec{std::cos(a) * w * k, std::sin(a) * h * k});
    }
    pts.push_back(at + Vec{w * 0.9f, 3});
    pts.push_back(at + Vec{-w * 0.9f, 3});
    const Shape rock = Grow(Polygon(pts), 1);
    const Color base = dice.Next() < 0.5f ? Rgb(120, 112, 104) : Rgb(104, 112, 118);
    c.Outline(rock, Rgb(30, 30, 50), 1);
    c.Fill(rock, [=](Vec p) {
        const float n = Fbm(p.X * 0.3f, p.Y * 0.3f, seed);
        const float light = (at.Y - p.Y) / h - (p.X - at.X) / w * 0.4f;
        return base * (0.75f + 0.35f * light + 0.35f * n);
    });
}

void DrawWeed(Canvas& c, Vec root, float height, float sway, std::uint32_t seed) {
    Dice dice(seed);
    Vec p = root;
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
        const float k = static_cast<float>(i) / steps;
        const Vec next = root + Vec{sway * std::sin(k * 5 + dice.Range(0, 0.6f)) * k, -height * (k + 1.0f / steps)};
        const float r = 1.8f * (1 - k) + 0.6f;
        c.Outline(Capsule(p, next, r), Rgb(10, 40, 30), 0.9f);
        c.Fill(Capsule(p, next, r), Mix(Rgb(30, 120, 50), Rgb(90, 190, 80), k));
        p = next;
    }
}

void DrawStarfish(Canvas& c, Vec at, float r, float turn) {
    std::vector<Vec> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = turn + Pi * 2 * static_cast<float>(i) / 10 - Pi / 2;
        const float d = (i % 2 == 0) ? r : r * 0.42f;
        pts.push_back(at + Vec{std::cos(a) * d, std::sin(a) * d * 0.8f});
    }
    const Shape star = Polygon(pts);
    c.Outline(star, Rgb(90, 30, 20), 0.8f);
    c.Fill(star, Ball(Rgb(240, 120, 60), at, r));
}

void DrawShell(Canvas& c, Vec at, float r) {
    const Shape shell = Ellipse(at, r, r * 0.75f) & Box(at.X - r - 1, at.Y - r, at.X + r + 1, at.Y + r * 0.45f);
    c.Outline(shell, Rgb(90, 60, 50), 0.8f);
    c.Fill(shell, Ball(Rgb(236, 190, 190), at, r));
    for (float k = -0.6f; k <= 0.61f; k += 0.3f) {
        c.Fill(Capsule(at + Vec{0, r * 0.4f}, at + Vec{k * r, -r * 0.6f}, 0.25f), Rgb(170, 110, 110), 0.8f);
    }
}

// The three counter icons, each centred on its row of text.
void DrawLivesIcon(Canvas& c, Vec at) {
    const Shape body = Ellipse(at, 11, 2.8f);
    const Shape fin = Polygon({at + Vec{-11, -1}, at + Vec{-12, -6}, at + Vec{-8.5f, -6}, at + Vec{-5, -1}});
    const Shape wing = Polygon({at + Vec{-3, 0.5f}, at + Vec{4, 0.5f}, at + Vec{1, 5}, at + Vec{-3, 5}});
    const Shape canopy = Ellipse(at + Vec{5, -2}, 3.6f, 2.4f) & Box(at.X, at.Y - 6, at.X + 10, at.Y - 1.2f);
    c.Outline(body | fin | wing | canopy, Ink, 1);
    c.Fill(fin, Signal);
    c.Fill(body, RoundAcrossY(Steel, at.Y - 3, at.Y + 3));
    c.Fill(body & Box(at.X + 7, at.Y - 4, at.X + 12, at.Y + 4), Signal);
    c.Fill(canopy, Rgb(110, 180, 230));
    c.Fill(wing, Rgb(130, 142, 160));
}

void DrawLaserIcon(Canvas& c, Vec at) {
    const Shape gun = Box(at.X - 13, at.Y - 3.5f, at.X - 4, at.Y + 3.5f, 1.5f);
    c.Fill(Capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 3.4f), Rgb(255, 90, 80), 0.35f);
    c.Fill(Capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 1.9f), Rgb(230, 30, 30));
    c.Fill(Capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 0.7f), Rgb(255, 200, 190));
    c.Outline(gun, Ink, 1);
    c.Fill(gun, RoundAcrossY(Rgb(110, 120, 140), at.Y - 3.5f, at.Y + 3.5f));
    c.Fill(Circle(at + Vec{-6.5f, 0}, 1.4f), Rgb(250, 80, 60));
}

void DrawBombIcon(Canvas& c, Vec at) {
    const Vec centre = at + Vec{-3, 1};
    const Shape cap = Box(centre.X - 1.8f, centre.Y - 7.2f, centre.X + 1.8f, centre.Y - 4, 0.5f);
    const Shape bomb = Circle(centre, 5.2f) | cap;
    c.Outline(bomb, Ink, 1);
    c.Fill(bomb, Ball(Rgb(70, 74, 86), centre, 5.2f));
    c.Fill(Capsule(centre + Vec{0, -7.2f}, centre + Vec{3.5f, -8.8f}, 0.6f), Rgb(150, 110, 60));
    const Vec spark = centre + Vec{4.8f, -8.8f};
    std::vector<Vec> star;
    for (int i = 0; i < 12; ++i) {
        const float a = Pi * 2 * static_cast<float>(i) / 12;
        const float r = i % 2 == 0 ? 3.2f : 1.2f;
        star.push_back(spark + Vec{std::cos(a) * r, std::sin(a) * r});
    }
    c.Fill(Polygon(star), Rgb(255, 170, 40));
    c.Fill(Circle(spark, 1), Rgb(255, 240, 150));
}

Image DrawBottomStrip() {
    Canvas c(PictureWidths[7], PictureHeights[7]);
    auto floorAt = [](float x) {
        return 57 + 3.5f * std::sin(x / 41) + 2.2f * std::sin(x / 17 + 1.3f) + 3 * (Fbm(x / 30, 0.5f, 71) - 0.5f);
    };

    // Deep water, darkening a little toward the bottom; the top row is the sea's own blue.
    c.Fill(Box(0, 0, 800, 84), Vertical(0, 84, {{0, Sea}, {1, Rgb(0, 0, 170)}}));
    // Light falling through the water.
    for (float x = 230; x < 800; x += 97) {
        c.Stipple(Polygon({{x, 0}, {x + 18, 0}, {x - 12, 60}, {x - 34, 60}}), Rgb(60, 90, 255), 0.35f);
    }

    Dice dice(7);
    for (int i = 0; i < 26; ++i) {
        const float x = dice.Range(190, 790);
        DrawWeed(c, {x, floorAt(x) + 2}, dice.Range(18, 42), dice.Range(-6, 6), 100 + i);
    }
    // The sand, with ripples and pebbles.
    std::vector<Vec> sandPts{{-2, 90}};
    for (float x = -2; x <= 802; x += 2) sandPts.push_back({x, floorAt(x)});
    sandPts.push_back({802, 90});
    const Shape sand = Polygon(sandPts);
    c.Outline(sand, Rgb(120, 90, 50), 1);
    c.Fill(sand, [&](Vec p) {
        const float depth = p.Y - floorAt(p.X);
        const float grain = Hash(static_cast<int>(p.X), static_cast<int>(p.Y), 5);
        const float ripple = std::sin(p.X * 0.35f + std::sin(p.Y * 0.7f) * 2 + p.Y * 0.9f);
        Color col = Ramp({{0, Rgb(236, 212, 150)}, {6, Rgb(214, 186, 124)}, {30, Rgb(176, 146, 94)}}, depth);
        col = col * (0.94f + 0.1f * grain + 0.05f * ripple);
        return col;
    });
    for (int i = 0; i < 160; ++i) {
        const float x = dice.Range(180, 800);
        const float y = dice.Range(floorAt(x) + 3, 83);
        c.Fill(Circle({x, y}, dice.Range(0.5f, 1.3f)), Mix(Rgb(150, 120, 80), Rgb(120, 110, 100), dice.Next()));
    }
    for (int i = 0; i < 7; ++i) {
        const float x = 220 + static_cast<float>(i) * 86 + dice.Range(0, 40);
        DrawRock(c, {x, floorAt(x) + 3}, dice.Range(8, 17), dice.Range(6, 13), 300 + i);
    }
    for (int i = 0; i < 5; ++i) {
        const float x = 250 + static_cast<float>(i) * 120 + dice.Range(0, 50);
        DrawStarfish(c, {x, floorAt(x) + dice.Range(8, 18)}, dice.Range(4, 5.5f), dice.Range(0, 1));
        const float xs = 300 + static_cast<float>(i) * 110 + dice.Range(0, 40);
        DrawShell(c, {xs, floorAt(xs) + dice.Range(10, 20)}, dice.Range(3, 4));
    }

    // The counter panel: a brass-framed plate with a light face, one row per counter.
    const Shape plate = Box(2, 0.5f, 178, 83.5f, 5);
    c.Fill(Grow(plate, 2), Rgb(20, 20, 50), 0.5f);
    c.Outline(plate, Rgb(40, 30, 20), 1);
    c.Fill(plate, Vertical(2, 82, {{0, Rgb(236, 200, 110)}, {0.5f, Rgb(196, 150, 70)}, {1, Rgb(150, 104, 48)}}));
    const Shape face = Box(5, 2.5f, 175, 81.5f, 3);
    c.Fill(Grow(face, 1), Rgb(110, 76, 36));
    c.Fill(face, Vertical(2.5f, 81.5f, {{0, Rgb(238, 234, 218)}, {1, Rgb(224, 218, 196)}}));
    for (float y : {24.5f, 52.5f}) {
        c.Fill(Box(12, y - 0.5f, 168, y + 0.5f), Rgb(196, 182, 146));
        c.Fill(Box(12, y + 0.5f, 168, y + 1.5f), Rgb(246, 244, 236));
    }
    for (Vec r : {Vec{10, 7}, Vec{170, 7}, Vec{10, 77}, Vec{170, 77}}) {
        c.Fill(Circle(r, 1.6f), Ball(Rgb(200, 170, 110), r, 1.6f));
    }
    // Counter rows: lives at y 4, lasers at y 33, bombs at y 61, each about 11 pixels high.
    DrawLivesIcon(c, {50, 11});
    DrawLaserIcon(c, {50, 38.5f});
    DrawBombIcon(c, {52, 66.5f});
    return c.Opaque(Sea);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 8: the missile base that the submarine lays on the sea floor.

Image DrawMissileBase() {
    Canvas c(PictureWidths[8], PictureHeights[8]);
    const float cx = 28;
    const Shape footing = Polygon({{4, 57}, {9, 47}, {47, 47}, {52, 57}});
    const Shape dome = Ellipse({cx, 48}, 20, 17) & Box(0, 0, 56, 48);
    const Shape tube = Box(cx - 5, 12, cx + 5, 36, 1);
    const Shape missileNose = Ellipse({cx, 12}, 3.4f, 9) & Box(0, 0, 56, 12);
    const Shape arms = Polygon({{cx - 5, 22}, {cx - 11, 34}, {cx - 8, 34}, {cx - 5, 28}}) |
                       Polygon({{cx + 5, 22}, {cx + 11, 34}, {cx + 8, 34}, {cx + 5, 28}});
    const Shape mast = Capsule({44, 36}, {47, 14}, 0.8f);
    const Shape dish = Ellipse({11, 30}, 5.5f, 2.5f) & Box(0, 27, 20, 40);
    const Shape dishPost = Capsule({12, 31}, {13, 36}, 0.9f);

    c.Outline(footing | dome | tube | missileNose | arms | mast | dish | dishPost, Ink, 1.2f);
    c.Fill(mast, Rgb(90, 96, 110));
    c.Fill(dishPost, Rgb(90, 96, 110));
    c.Fill(dish, Vertical(27, 32.5f, {{0, Rgb(210, 214, 220)}, {1, Rgb(120, 126, 140)}}));
    c.Fill(footing, [&](Vec p) {
        return Rgb(128, 124, 112) * (0.85f + 0.25f * Fbm(p.X * 0.4f, p.Y * 0.4f, 9)) * (1.1f - 0.3f * (p.Y - 47) / 10);
    });
    c.Fill(dome, [&](Vec p) {
        const Vec q{(p.X - cx) / 20, (p.Y - 48) / 17};
        const float light = Dot(q, Vec{-0.6f, -0.8f});
        return Rgb(92, 118, 96) * (0.9f + 0.45f * light);
    });
    // Hazard stripes round the foot of the dome.
    const Shape band = dome & Box(0, 41, 56, 45.5f);
    c.Fill(band, Rgb(240, 190, 30));
    for (float x = 2; x < 56; x += 5) {
        c.Fill(band & Polygon({{x, 45.5f}, {x + 2.5f, 45.5f}, {x + 7, 41}, {x + 4.5f, 41}}), Rgb(30, 30, 36));
    }
    c.Fill(Box(0, 40.6f, 56, 41.2f) & dome, Ink, 0.7f);
    // Hatch and rivets.
    c.Fill(Box(cx - 6, 37, cx + 6, 40, 1), Rgb(60, 76, 64));
    for (float x = 14; x <= 42; x += 4) c.Fill(Circle({x, 50}, 0.55f), Ink, 0.6f);
    // The launcher with the next missile showing.
    c.Fill(arms, Rgb(80, 90, 100));
    c.Fill(tube, RoundAcrossX(Rgb(120, 130, 146), cx - 5, cx + 5));
    c.Fill(Box(cx - 3.4f, 12, cx + 3.4f, 15), RoundAcrossX(Rgb(196, 202, 210), cx - 3.4f, cx + 3.4f));
    c.Fill(missileNose, RoundAcrossX(Signal, cx - 3.4f, cx + 3.4f));
    c.Fill(Box(cx - 5, 16, cx + 5, 17.2f) | Box(cx - 5, 31, cx + 5, 32.2f), Ink, 0.6f);
    // The warning lamp on the mast.
    c.Stipple(Circle({47, 13}, 4.2f), Rgb(255, 90, 70), 0.45f);
    c.Outline(Circle({47, 13}, 2.2f), Ink, 0.9f);
    c.Fill(Circle({47, 13}, 2.2f), Ball(Rgb(250, 50, 40), {47, 13}, 2.2f));
    return c.Keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 9: the console box. The game writes black text into it at (7, 6).

Image DrawConsole() {
    Canvas c(PictureWidths[9], PictureHeights[9]);
    c.Fill(Box(0, 0, 211, 29), Rgb(30, 36, 56));
    c.Fill(Box(1, 1, 210, 28, 2), Vertical(1, 28, {{0, Rgb(150, 170, 205)}, {1, Rgb(70, 86, 120)}}));
    c.Fill(Box(3, 3, 208, 26, 1), Rgb(40, 48, 70));
    c.Fill(Box(4, 4, 207, 25), Vertical(4, 25, {{0, Rgb(236, 240, 236)}, {1, Rgb(218, 226, 220)}}));
    c.Fill(Box(4, 4, 207, 5), Rgb(200, 206, 204));
    return c.Opaque(Rgb(30, 36, 56));
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 10: the packet, a parcel tied with a red ribbon.

Image DrawPacket() {
    Canvas c(PictureWidths[10], PictureHeights[10]);
    c.Fill(Box(0, 0, 16, 16), Rgb(70, 44, 22));
    c.Fill(Box(1, 1, 15, 15), [](Vec p) {
        const float light = 1.12f - 0.3f * (p.X + p.Y) / 30;
        return Rgb(200, 150, 88) * light;
    });
    c.Fill(Box(1, 1, 15, 2), Rgb(226, 188, 128));
    c.Fill(Box(1, 2, 2, 15), Rgb(222, 182, 120));
    c.Fill(Box(7, 1, 9, 15), Rgb(210, 36, 40));
    c.Fill(Box(1, 7, 15, 9), Rgb(210, 36, 40));
    c.Fill(Box(7, 1, 8, 15) | Box(1, 7, 15, 8), Rgb(240, 90, 90));
    // The bow: two loops and a knot where the ribbons cross.
    const Shape loops = Ellipse({5.3f, 5.4f}, 2.6f, 1.9f) | Ellipse({10.7f, 5.4f}, 2.6f, 1.9f);
    c.Outline(loops, Rgb(110, 14, 20), 0.7f);
    c.Fill(loops, Vertical(3.5f, 7.3f, {{0, Rgb(250, 90, 90)}, {1, Rgb(200, 30, 36)}}));
    c.Fill(Ellipse({5, 5.6f}, 0.9f, 0.6f) | Ellipse({11, 5.6f}, 0.9f, 0.6f), Rgb(120, 16, 22));
    c.Outline(Box(6.8f, 6.3f, 9.2f, 8.7f, 0.8f), Rgb(110, 14, 20), 0.6f);
    c.Fill(Box(6.8f, 6.3f, 9.2f, 8.7f, 0.8f), Rgb(235, 60, 64));
    return c.Opaque(Rgb(70, 44, 22));
}

// ---------------------------------------------------------------------------------------------------------------
// Colour reduction: a median cut over the picture's colours, splitting whichever box holds the most error.

struct Indexed {
    int W = 0, H = 0;
    std::vector<Pixel> Palette;
    std::vector<std::uint8_t> Index;
};

std::uint32_t Packed(Pixel p) { return static_cast<std::uint32_t>(p.R) << 16 | p.G << 8 | p.B; }

std::vector<Pixel> MedianCut(const std::vector<std::pair<Pixel, std::uint32_t>>& colours, std::size_t limit) {
    struct ColourBox {
        std::size_t Begin, End;
        double Error;
        int Axis;
    };
    auto entries = colours;
    auto channel = [](Pixel p, int axis) { return axis == 0 ? p.R : axis == 1 ? p.G : p.B; };
    auto measure = [&](std::size_t begin, std::size_t end) {
        double n = 0, sum[3] = {}, sq[3] = {};
        for (std::size_t i = begin; i < end; ++i) {
            const double w = entries[i].second;
            n += w;
            for (int a = 0; a < 3; ++a) {
                const double v = channel(entries[i].first, a);
                sum[a] += w * v;
                sq[a] += w * v * v;
            }
        }
        ColourBox b{begin, end, 0, 0};
        double widest = -1;
        for (int a = 0; a < 3; ++a) {
            const double spread = sq[a] - sum[a] * sum[a] / n;
            b.Error += spread;
            if (spread > widest) {
                widest = spread;
                b.Axis = a;
            }
        }
        if (end - begin < 2) b.Error = 0;
        return b;
    };

    std::vector<ColourBox> boxes{measure(0, entries.size())};
    while (boxes.size() < limit) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const ColourBox& a, const ColourBox& b) { return a.Error < b.Error; });
        if (worst->Error <= 0) break;
        const ColourBox b = *worst;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(b.Begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(b.End),
                  [&](const auto& x, const auto& y) { return channel(x.first, b.Axis) < channel(y.first, b.Axis); });
        double total = 0;
        for (std::size_t i = b.Begin; i < b.End; ++i) total += entries[i].second;
        double run = 0;
        std::size_t cut = b.Begin + 1;
        for (std::size_t i = b.Begin; i < b.End - 1; ++i) {
            run += entries[i].second;
            cut = i + 1;
            if (run >= total / 2) break;
        }
        *worst = measure(b.Begin, cut);
        boxes.push_back(measure(cut, b.End));
    }

    std::vector<Pixel> palette;
    for (const ColourBox& b : boxes) {
        double n = 0, sum[3] = {};
        for (std::size_t i = b.Begin; i < b.End; ++i) {
            n += entries[i].second;
            for (int a = 0; a < 3; ++a) sum[a] += entries[i].second * static_cast<double>(channel(entries[i].first, a));
        }
        auto mean = [&](int a) { return static_cast<std::uint8_t>(std::lround(sum[a] / n)); };
        palette.push_back(OffWhite({mean(0), mean(1), mean(2)}));
    }
    return palette;
}

// Keyed pictures keep pure white as entry 0, for the background only; every figure pixel maps to another entry.
Indexed ReduceColours(const Image& img, bool keyed) {
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    for (const Pixel& p : img.Px) {
        if (!(keyed && p == KeyWhite)) ++counts[Packed(p)];
    }
    std::vector<std::pair<Pixel, std::uint32_t>> colours;
    colours.reserve(counts.size());
    for (auto [key, n] : counts) {
        colours.push_back({{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                            static_cast<std::uint8_t>(key)},
                           n});
    }
    std::sort(colours.begin(), colours.end(),
              [](const auto& a, const auto& b) { return Packed(a.first) < Packed(b.first); });

    Indexed out;
    out.W = img.W;
    out.H = img.H;
    const std::size_t first = keyed ? 1 : 0;
    if (keyed) out.Palette.push_back(KeyWhite);
    if (!colours.empty()) {
        for (const Pixel& p : MedianCut(colours, 256 - first)) out.Palette.push_back(p);
    }

    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    out.Index.reserve(img.Px.size());
    for (const Pixel& p : img.Px) {
        if (keyed && p == KeyWhite) {
            out.Index.push_back(0);
            continue;
        }
        auto [it, fresh] = nearest.try_emplace(Packed(p), 0);
        if (fresh) {
            long best = -1;
            for (std::size_t i = first; i < out.Palette.size(); ++i) {
                const long dr = p.R - out.Palette[i].R, dg = p.G - out.Palette[i].G, db = p.B - out.Palette[i].B;
                const long d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (best < 0 || d < best) {
                    best = d;
                    it->second = static_cast<std::uint8_t>(i);
                }
            }
        }
        out.Index.push_back(it->second);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing: giflib encodes into memory, then the bytes go to the file in one piece.

int AppendBytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

std::vector<std::uint8_t> EncodeGif(const Indexed& pic) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendBytes, &error);
    if (gif == nullptr) throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));

    int bits = 1;
    while ((1u << bits) < pic.Palette.size()) ++bits;
    std::vector<GifColorType> colours(1u << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < pic.Palette.size(); ++i) {
        colours[i] = {pic.Palette[i].R, pic.Palette[i].G, pic.Palette[i].B};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = map != nullptr && EGifPutScreenDesc(gif, pic.W, pic.H, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, pic.W, pic.H, false, nullptr) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(pic.W));
    for (int y = 0; ok && y < pic.H; ++y) {
        std::copy_n(pic.Index.begin() + static_cast<std::ptrdiff_t>(y) * pic.W, pic.W, row.begin());
        ok = EGifPutLine(gif, row.data(), pic.W) == GIF_OK;
    }
    error = gif->Error;
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok) throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));
    return bytes;
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error(std::strerror(errno));
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        const int cause = written != bytes.size() ? writeErrno : errno;
        std::remove(path.c_str());
        throw std::runtime_error(std::strerror(cause));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The icon: a round badge of sky over a band of sea, and the plane flying across it.

std::vector<std::uint8_t> DrawIcon(int size) {
    Canvas c(size, size);
    const float n = static_cast<float>(size);
    // The badge is drawn in a 64-unit frame scaled to the icon; the plane in its own frame.
    c.Place({0, 0}, n / 64);
    const Shape badge = Circle({32, 32}, 30.5f);
    c.Fill(badge, Ink);
    const Shape inside = Circle({32, 32}, 28.8f);
    c.Fill(inside, Vertical(3, 61, {{0, Rgb(120, 200, 255)}, {0.62f, Rgb(205, 238, 255)}, {1, Rgb(205, 238, 255)}}));
    const Shape sea = inside & Box(0, 44, 64, 64);
    c.Fill(sea, Vertical(44, 61, {{0, Rgb(40, 90, 255)}, {1, Rgb(0, 0, 170)}}));
    c.Fill(inside & Capsule({0, 44}, {64, 44}, 0.7f), Rgb(190, 220, 255));
    // The plane, nose to the left as in the game's first picture, nearly as wide as the badge.
    const float k = n * 0.82f / 130;
    c.Place({n * 0.09f, n * 0.36f}, k);
    PaintPlane(c);
    return c.Rgba();
}

void WritePng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(image.message);
    }
}

std::vector<std::uint8_t> EncodePng(int size, const std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t length = 0;
    if (!png_image_write_to_memory(&image, nullptr, &length, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(image.message);
    }
    std::vector<std::uint8_t> png(length);
    if (!png_image_write_to_memory(&image, png.data(), &length, 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(image.message);
    }
    png.resize(length);
    return png;
}

// The icon for Windows: one .ico file holding each size as a PNG image, which Windows reads since Vista. The
// header is six bytes (reserved, type 1, count), then a sixteen-byte entry per image, then the images.
std::vector<std::uint8_t> EncodeIco(const std::vector<int>& sizes) {
    std::vector<std::vector<std::uint8_t>> images;
    for (int size : sizes) images.push_back(EncodePng(size, DrawIcon(size)));
    std::vector<std::uint8_t> ico;
    auto put16 = [&](std::uint32_t v) {
        ico.push_back(static_cast<std::uint8_t>(v));
        ico.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(0);
    put16(1);
    put16(static_cast<std::uint32_t>(sizes.size()));
    std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        const auto side = static_cast<std::uint8_t>(sizes[i] >= 256 ? 0 : sizes[i]);  // 0 stands for 256
        ico.push_back(side);
        ico.push_back(side);
        ico.push_back(0);  // no palette
        ico.push_back(0);
        put16(1);   // colour planes
        put16(32);  // bits per pixel
        put32(static_cast<std::uint32_t>(images[i].size()));
        put32(offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
    return ico;
}

struct Picture {
    std::function<Image()> Draw;
    bool Keyed;
};

int MakePictures(const std::string& folder) {
    Image plane = DrawPlane();
    const std::vector<Picture> pictures{
        {[&] { return plane; }, true}, {[&] { return Mirrored(plane); }, true},
        {DrawSubmarine, false},        {DrawEnemyMissile, true},
        {DrawHomingMissile, true},     {DrawSmallExplosion, true},
        {DrawBigExplosion, true},      {DrawBottomStrip, false},
        {DrawMissileBase, true},       {DrawConsole, false},
        {DrawPacket, false},
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = folder + "/Pic" + std::to_string(i) + ".gif";
        try {
            const Image image = pictures[i].Draw();
            // The game cuts and collides by its table of sizes: a picture of another size is a fault here.
            if (image.W != PictureWidths[i] || image.H != PictureHeights[i]) {
                throw std::runtime_error("drawn at " + std::to_string(image.W) + " x " + std::to_string(image.H) +
                                         ", not the game's " + std::to_string(PictureWidths[i]) + " x " +
                                         std::to_string(PictureHeights[i]));
            }
            WriteFile(path, EncodeGif(ReduceColours(image, pictures[i].Keyed)));
        } catch (const std::exception& e) {
            std::cerr << "make_pictures: cannot write " << path << ": " << e.what() << '\n';
            return 1;
        }
    }
    // The window's icon, and the sizes a desktop's icon theme asks for.
    std::vector<std::pair<std::string, int>> icons{{folder + "/Icon.png", 64}};
    for (int size : {32, 48, 64, 128, 256}) {
        const std::string theme = folder + "/icons/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(theme, ec);
        icons.emplace_back(theme + "/sjoslag.png", size);
    }
    for (const auto& [path, size] : icons) {
        try {
            WritePng(path, size, DrawIcon(size));
        } catch (const std::exception& e) {
            std::cerr << "make_pictures: cannot write " << path << ": " << e.what() << '\n';
            return 1;
        }
    }
    // The executable's icon on Windows, at the sizes Explorer shows.
    const std::string ico = folder + "/sjoslag.ico";
    try {
        WriteFile(ico, EncodeIco({16, 24, 32, 48, 64, 256}));
    } catch (const std::exception& e) {
        std::cerr << "make_pictures: cannot write " << ico << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace sjoslag

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_pictures OUTDIR (writes Pic0.gif ... Pic10.gif and the icons into OUTDIR)\n";
        return 1;
    }
    return sjoslag::MakePictures(argv[1]);
}
