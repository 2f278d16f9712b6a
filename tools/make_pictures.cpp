// SPDX-License-Identifier: MIT
// The picture maker: draws the game's eleven pictures as our own art and writes them as Pic0.gif ... Pic10.gif.
//
// Usage: make_pictures OUTDIR. Every picture is drawn procedurally (shapes with soft edges, gradients, shading,
// outlines), reduced to at most 256 colours and written with giflib. The drawing is deterministic, so every build
// writes the same files. It also draws the game's icon, the plane over the sea, as PNG files with an alpha
// channel: OUTDIR/Icon.png for the window and OUTDIR/icons/NxN/apps/sjoslag.png for the desktop's icon theme.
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

namespace sjoslag {
namespace {

constexpr float Pi = 3.14159265f;

// ---------------------------------------------------------------------------------------------------------------
// Colours and points

struct Color {
    float r = 0, g = 0, b = 0;
};

constexpr Color rgb(float r, float g, float b) { return {r, g, b}; }
Color operator*(Color c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Color operator+(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
Color mix(Color a, Color b, float t) { return a * (1 - t) + b * t; }

float smoothstep(float edge0, float edge1, float x)
{
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

// A colour that runs through several stops as t goes from 0 to 1.
Color ramp(const std::vector<std::pair<float, Color>>& stops, float t)
{
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].first) {
            const float f = (t - stops[i - 1].first) / (stops[i].first - stops[i - 1].first);
            return mix(stops[i - 1].second, stops[i].second, f);
        }
    }
    return stops.back().second;
}

// Light falls from above: t runs from -1 on the lit edge of a round body to +1 on its shadowed edge.
Color roundShade(Color base, float t)
{
    const float u = std::clamp(t, -1.0f, 1.0f);
    Color c = base * (1.18f - 0.5f * (u + 1) / 2);
    const float gloss = std::exp(-((u + 0.5f) / 0.2f) * ((u + 0.5f) / 0.2f));
    return mix(c, rgb(245, 245, 240), 0.45f * gloss);
}

struct Vec {
    float x = 0, y = 0;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
float length(Vec a) { return std::sqrt(dot(a, a)); }

// ---------------------------------------------------------------------------------------------------------------
// Noise: a hashed lattice, so the same picture comes out of every run.

float hash(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^
                      static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777216.0f;
}

float valueNoise(float x, float y, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = hash(ix, iy, seed), b = hash(ix + 1, iy, seed);
    const float c = hash(ix, iy + 1, seed), d = hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Three octaves of value noise, 0..1.
float fbm(float x, float y, std::uint32_t seed)
{
    return (valueNoise(x, y, seed) * 4 + valueNoise(x * 2.1f, y * 2.1f, seed + 1) * 2 +
            valueNoise(x * 4.3f, y * 4.3f, seed + 2)) / 7;
}

// A small deterministic random source for scattering puffs, sparks, rocks and weeds.
class Dice {
public:
    explicit Dice(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / 16777216.0f;
    }
    float range(float lo, float hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t state_;
};

// The 4 x 4 ordered dither: translucent parts of keyed pictures (smoke, glow, a spinning blade) become a pattern
// of solid pixels, because the game knows only "drawn" and "see-through".
float bayer(int x, int y)
{
    static constexpr int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(m[y & 3][x & 3]) + 0.5f) / 16;
}

// ---------------------------------------------------------------------------------------------------------------
// Shapes: signed distance fields (negative inside) with a bounding box that limits the work.

struct Bounds {
    float x0, y0, x1, y1;
};

struct Shape {
    std::function<float(Vec)> distance;
    Bounds bounds;
};

Shape circle(Vec c, float r)
{
    return {[=](Vec p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

Shape ellipse(Vec c, float rx, float ry)
{
    return {[=](Vec p) {
                const Vec q = p - c;
                const float k0 = length({q.x / rx, q.y / ry});
                const float k1 = length({q.x / (rx * rx), q.y / (ry * ry)});
                if (k1 < 1e-6f) return -std::min(rx, ry);
                return k0 * (k0 - 1) / k1;
            },
            {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape box(float x0, float y0, float x1, float y1, float round = 0)
{
    const Vec c{(x0 + x1) / 2, (y0 + y1) / 2};
    const Vec half{(x1 - x0) / 2 - round, (y1 - y0) / 2 - round};
    return {[=](Vec p) {
                const Vec q{std::abs(p.x - c.x) - half.x, std::abs(p.y - c.y) - half.y};
                const Vec outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
                return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - round;
            },
            {x0, y0, x1, y1}};
}

Shape polygon(std::vector<Vec> v)
{
    Bounds b{v[0].x, v[0].y, v[0].x, v[0].y};
    for (const Vec& p : v) {
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    }
    return {[v = std::move(v)](Vec p) {
                float d = dot(p - v[0], p - v[0]);
                float s = 1;
                for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
                    const Vec e = v[j] - v[i];
                    const Vec w = p - v[i];
                    const Vec q = w - e * clamp01(dot(w, e) / dot(e, e));
                    d = std::min(d, dot(q, q));
                    const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
                    if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
                }
                return s * std::sqrt(d);
            },
            b};
}

// A stroke from a to b with round ends.
Shape capsule(Vec a, Vec b, float r)
{
    return {[=](Vec p) {
                const Vec pa = p - a, ba = b - a;
                const float h = clamp01(dot(pa, ba) / std::max(dot(ba, ba), 1e-6f));
                return length(pa - ba * h) - r;
            },
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r}};
}

Shape operator|(const Shape& a, const Shape& b)
{
    return {[=](Vec p) { return std::min(a.distance(p), b.distance(p)); },
            {std::min(a.bounds.x0, b.bounds.x0), std::min(a.bounds.y0, b.bounds.y0),
             std::max(a.bounds.x1, b.bounds.x1), std::max(a.bounds.y1, b.bounds.y1)}};
}

Shape operator&(const Shape& a, const Shape& b)
{
    return {[=](Vec p) { return std::max(a.distance(p), b.distance(p)); },
            {std::max(a.bounds.x0, b.bounds.x0), std::max(a.bounds.y0, b.bounds.y0),
             std::min(a.bounds.x1, b.bounds.x1), std::min(a.bounds.y1, b.bounds.y1)}};
}

Shape operator-(const Shape& a, const Shape& b)
{
    return {[=](Vec p) { return std::max(a.distance(p), -b.distance(p)); }, a.bounds};
}

// The band of width 2w along a shape's edge.
Shape hollow(const Shape& s, float w)
{
    return {[=](Vec p) { return std::abs(s.distance(p)) - w; },
            {s.bounds.x0 - w, s.bounds.y0 - w, s.bounds.x1 + w, s.bounds.y1 + w}};
}

Shape grow(const Shape& s, float r)
{
    return {[=](Vec p) { return s.distance(p) - r; },
            {s.bounds.x0 - r, s.bounds.y0 - r, s.bounds.x1 + r, s.bounds.y1 + r}};
}

// ---------------------------------------------------------------------------------------------------------------
// The canvas: straight colour plus coverage per pixel, painted back to front.

struct Pixel {
    std::uint8_t r = 255, g = 255, b = 255;
    bool operator==(const Pixel&) const = default;
};

constexpr Pixel KeyWhite{255, 255, 255};

// The game keeps its surfaces as 16-bit pixels and white is the colour key there, so a near-white figure colour
// that the 16-bit form rounds to white would vanish. Such colours are pulled down to a light grey.
Pixel offWhite(Pixel p)
{
    if (p.r >= 238 && p.g >= 238 && p.b >= 238) p = {std::min<std::uint8_t>(p.r, 238),
                                                      std::min<std::uint8_t>(p.g, 238),
                                                      std::min<std::uint8_t>(p.b, 238)};
    return p;
}

struct Image {
    int w = 0, h = 0;
    std::vector<Pixel> px;

    Image(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width) * height) {}
    Pixel& at(int x, int y) { return px[static_cast<std::size_t>(y) * w + x]; }
    const Pixel& at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

using Paint = std::function<Color(Vec)>;

class Canvas {
public:
    Canvas(int width, int height)
        : w_(width), h_(height), colour_(static_cast<std::size_t>(width) * height),
          alpha_(static_cast<std::size_t>(width) * height, 0.0f)
    {
    }

    // From now on figures are drawn enlarged by SCALE with their origin at ORIGIN, in pixels: the same art
    // painted at another size (the icon). The default, 1 at (0, 0), paints the pictures as they are.
    void place(Vec origin, float scale)
    {
        origin_ = origin;
        scale_ = scale;
    }

    int width() const { return w_; }
    int height() const { return h_; }

    // Covers a shape with a paint; its edge is smoothed over one pixel.
    void fill(const Shape& s, const Paint& paint, float opacity = 1)
    {
        visit(s, [&](int x, int y, Vec p, float cover) { blend(x, y, paint(p), cover * opacity); });
    }
    void fill(const Shape& s, Color c, float opacity = 1)
    {
        fill(s, [c](Vec) { return c; }, opacity);
    }

    // A translucent layer as an ordered dither of solid pixels, for the keyed pictures.
    void stipple(const Shape& s, const Paint& paint, float density)
    {
        visit(s, [&](int x, int y, Vec p, float cover) {
            if (cover >= 0.5f && bayer(x, y) < density) blend(x, y, paint(p), 1);
        });
    }
    void stipple(const Shape& s, Color c, float density)
    {
        stipple(s, [c](Vec) { return c; }, density);
    }

    // The outline of a figure: the figure grown by a width, painted before the figure itself.
    void outline(const Shape& s, Color c, float width = 1.2f) { fill(grow(s, width), c); }

    void blend(int x, int y, Color c, float a)
    {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        a = std::min(a, 1.0f);
        const std::size_t i = static_cast<std::size_t>(y) * w_ + x;
        const float under = alpha_[i] * (1 - a);
        const float total = a + under;
        colour_[i] = (c * a + colour_[i] * under) * (1 / total);
        alpha_[i] = total;
    }

    // A keyed picture: a pixel is the figure where it is at least half covered, pure white elsewhere.
    Image keyed() const
    {
        Image img(w_, h_);
        for (std::size_t i = 0; i < img.px.size(); ++i) {
            img.px[i] = alpha_[i] >= 0.5f ? offWhite(toPixel(colour_[i])) : KeyWhite;
        }
        return img;
    }

    // Straight colour with its coverage as alpha, four bytes a pixel: the icon.
    std::vector<std::uint8_t> rgba() const
    {
        std::vector<std::uint8_t> out;
        out.reserve(colour_.size() * 4);
        for (std::size_t i = 0; i < colour_.size(); ++i) {
            const Pixel p = toPixel(colour_[i]);
            out.insert(out.end(), {p.r, p.g, p.b, static_cast<std::uint8_t>(std::lround(clamp01(alpha_[i]) * 255))});
        }
        return out;
    }

    // An opaque picture: everything over a background colour.
    Image opaque(Color background) const
    {
        Image img(w_, h_);
        for (std::size_t i = 0; i < img.px.size(); ++i) {
            img.px[i] = offWhite(toPixel(mix(background, colour_[i], alpha_[i])));
        }
        return img;
    }

private:
    template <typename Fn> void visit(const Shape& s, Fn&& fn)
    {
        const float k = scale_;
        const int x0 = std::max(0, static_cast<int>(std::floor(origin_.x + s.bounds.x0 * k)) - 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(origin_.y + s.bounds.y0 * k)) - 1);
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(origin_.x + s.bounds.x1 * k)) + 1);
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(origin_.y + s.bounds.y1 * k)) + 1);
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // At scale 1 from (0, 0) this is exactly the pixel's centre.
                const Vec p{(x + 0.5f - origin_.x) / k, (y + 0.5f - origin_.y) / k};
                const float cover = clamp01(0.5f - s.distance(p) * k);
                if (cover > 0) fn(x, y, p, cover);
            }
        }
    }

    static Pixel toPixel(Color c)
    {
        auto channel = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); };
        return {channel(c.r), channel(c.g), channel(c.b)};
    }

    int w_, h_;
    Vec origin_{0, 0};
    float scale_ = 1;
    std::vector<Color> colour_;
    std::vector<float> alpha_;
};

// Paints that vary over a figure.
Paint vertical(float y0, float y1, std::vector<std::pair<float, Color>> stops)
{
    return [=](Vec p) { return ramp(stops, (p.y - y0) / (y1 - y0)); };
}

Paint horizontal(float x0, float x1, std::vector<std::pair<float, Color>> stops)
{
    return [=](Vec p) { return ramp(stops, (p.x - x0) / (x1 - x0)); };
}

// A round body lit from above (or, across a vertical body, from the left).
Paint roundAcrossY(Color base, float y0, float y1)
{
    return [=](Vec p) { return roundShade(base, 2 * (p.y - y0) / (y1 - y0) - 1); };
}

Paint roundAcrossX(Color base, float x0, float x1)
{
    return [=](Vec p) { return roundShade(base, 2 * (p.x - x0) / (x1 - x0) - 1); };
}

Paint ball(Color base, Vec centre, float radius)
{
    return [=](Vec p) {
        const Vec q = (p - centre) * (1 / radius);
        const float light = dot(q, Vec{-0.55f, -0.7f});
        Color c = base * (0.95f + 0.45f * light);
        const float gloss = std::exp(-length(q - Vec{-0.35f, -0.45f}) * length(q - Vec{-0.35f, -0.45f}) * 18);
        return mix(c, rgb(240, 240, 236), 0.7f * gloss);
    };
}

// ---------------------------------------------------------------------------------------------------------------
// The palette shared by the figures

constexpr Color Ink = rgb(24, 28, 48);
constexpr Color Steel = rgb(176, 188, 204);
constexpr Color Signal = rgb(214, 42, 36);
constexpr Color Flame = rgb(255, 150, 40);
constexpr Color FlameCore = rgb(255, 236, 130);
constexpr Color Sea = rgb(0, 0, 255);

void drawFlame(Canvas& c, Vec base, Vec dir, float len, float width)
{
    const Vec side{-dir.y, dir.x};
    auto tongue = [&](float l, float w) {
        return polygon({base + side * w, base + dir * (l * 0.45f) + side * (w * 0.8f), base + dir * l,
                        base + dir * (l * 0.45f) - side * (w * 0.8f), base - side * w});
    };
    c.stipple(grow(tongue(len * 1.15f, width * 1.1f), 0.8f), rgb(255, 190, 70), 0.5f);
    c.fill(tongue(len, width), Flame);
    c.fill(tongue(len * 0.6f, width * 0.55f), FlameCore);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 0: the plane, nose to the left. Picture 1 is its mirror image.

// Paints the plane's figure in its own 130 x 38 frame; the canvas may place it at another size.
void paintPlane(Canvas& c)
{
    // The fuselage: a pointed nose, a straight back and a belly that tapers into the jet pipe.
    std::vector<Vec> outlinePts;
    for (float x = 3; x <= 118; x += 1.5f) {
        const float s = clamp01((x - 3) / 32);
        const float top = 14 + 8 * std::pow(1 - s, 1.7f) + 1.5f * smoothstep(93, 118, x);
        outlinePts.push_back({x, top});
    }
    for (float x = 118; x >= 3; x -= 1.5f) {
        const float s = clamp01((x - 3) / 38);
        const float bottom = 22 + 6 * (1 - (1 - s) * (1 - s)) - 3 * std::pow(clamp01((x - 91) / 27), 1.3f);
        outlinePts.push_back({x, bottom});
    }
    const Shape fuselage = polygon(outlinePts);
    const Shape canopy = ellipse({37, 15}, 13, 7.5f) & box(20, 0, 60, 15);
    const Shape fin = polygon({{83, 15}, {103, 2.5f}, {115, 2.5f}, {118, 16}});
    const Shape stabilizer = polygon({{91, 21.5f}, {110, 19.2f}, {119, 19.6f}, {121, 21.2f}, {101, 23.6f}});
    const Shape wing = polygon({{44, 25}, {64, 24}, {84, 26}, {87, 28.2f}, {52, 29.6f}, {45, 27.6f}});
    const Shape pylon = box(62, 27, 70, 31.5f, 1);
    const Shape tank = ellipse({67, 33}, 14, 2.9f);
    const Shape nozzle = box(114, 16, 120.5f, 25.5f, 1);

    drawFlame(c, {119.5f, 20.8f}, {1, 0}, 9, 3.6f);
    c.outline(pylon | tank, Ink);
    c.fill(pylon, rgb(90, 100, 115));
    c.fill(tank, roundAcrossY(rgb(120, 132, 96), 30, 36));
    c.fill(capsule({55, 33}, {55, 33}, 0.1f) | box(78, 31, 79, 35), rgb(60, 68, 50), 0.6f);

    c.outline(fuselage | canopy | fin | stabilizer | wing | nozzle, Ink, 1.3f);
    c.fill(fin, horizontal(83, 118, {{0, rgb(160, 172, 190)}, {1, rgb(120, 132, 152)}}));
    c.fill(fin & box(80, 0, 130, 6.5f), vertical(2, 7, {{0, rgb(235, 80, 70)}, {1, Signal}}));
    c.fill(capsule({110, 5}, {112.6f, 15}, 0.35f), Ink, 0.5f);
    c.fill(nozzle, roundAcrossY(rgb(80, 84, 92), 16, 25.5f));
    c.fill(box(118.5f, 17.5f, 120.5f, 24), rgb(60, 40, 30));
    c.fill(fuselage, roundAcrossY(Steel, 13.5f, 28.5f));
    c.fill(fuselage & box(0, 0, 13, 40), roundAcrossY(Signal, 13.5f, 28.5f));
    c.fill(capsule({13, 19.6f}, {113, 19.6f}, 0.8f), Signal);
    c.fill(capsule({13, 21.1f}, {113, 21.1f}, 0.35f), rgb(240, 236, 226), 0.8f);

    // The cockpit glass with its frame and a glint.
    c.fill(canopy, vertical(7.5f, 15, {{0, rgb(200, 235, 250)}, {0.35f, rgb(110, 180, 230)}, {1, rgb(30, 60, 120)}}));
    c.fill(capsule({29, 9.8f}, {34, 8}, 0.7f), rgb(236, 246, 250), 0.9f);
    c.fill(capsule({41.5f, 8}, {43.5f, 15}, 0.55f) | capsule({30, 9.5f}, {28, 15}, 0.55f), Ink, 0.8f);

    // The air intake, the wing and the tail plane.
    c.fill(ellipse({55, 21.5f}, 5.5f, 3.2f) & box(50, 17, 70, 26), rgb(35, 40, 55));
    c.fill(ellipse({56.5f, 21.5f}, 3, 1.8f), rgb(15, 18, 28));
    c.fill(wing, vertical(24, 29.6f, {{0, rgb(205, 214, 226)}, {0.4f, rgb(150, 162, 180)}, {1, rgb(95, 106, 126)}}));
    c.fill(capsule({46, 25.4f}, {64, 24.6f}, 0.5f), rgb(230, 234, 238), 0.8f);
    c.fill(stabilizer, vertical(19, 24, {{0, rgb(200, 208, 222)}, {1, rgb(110, 122, 142)}}));

    // Panel lines, rivets and the roundel.
    for (float x : {24.0f, 48.0f, 76.0f, 90.0f}) {
        c.fill(capsule({x, 15.5f}, {x - 0.5f, 27}, 0.3f) - grow(wing, 0.5f), Ink, 0.35f);
    }
    for (float x = 64; x <= 106; x += 6) c.fill(circle({x, 16.6f}, 0.45f), Ink, 0.4f);
    c.fill(circle({94, 23.6f}, 3.6f), rgb(30, 60, 170));
    c.fill(circle({94, 23.6f}, 2.4f), rgb(236, 234, 228));
    c.fill(circle({94, 23.6f}, 1.2f), Signal);
}

Image drawPlane()
{
    Canvas c(130, 38);
    paintPlane(c);
    return c.keyed();
}

Image mirrored(const Image& src)
{
    Image out(src.w, src.h);
    for (int y = 0; y < src.h; ++y) {
        for (int x = 0; x < src.w; ++x) out.at(x, y) = src.at(src.w - 1 - x, y);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 2: the submarine, bow to the right (it travels from left to right), on the sea's own blue.

Image drawSubmarine()
{
    Canvas c(176, 25);

    // A few bubbles from the screw.
    for (auto [x, y, r] : std::array<std::array<float, 3>, 5>{{{3, 6, 1.3f}, {8, 3, 1}, {12, 5.5f, 0.8f},
                                                              {5, 1.8f, 0.8f}, {16, 2.5f, 0.6f}}}) {
        c.fill(circle({x, y}, r), rgb(110, 150, 255));
        c.fill(circle({x - r * 0.3f, y - r * 0.3f}, r * 0.4f), rgb(200, 220, 255));
    }

    const Shape hull = polygon({{10, 12}, {30, 8.8f}, {150, 8.8f}, {163, 10}, {170, 13}, {171.5f, 16},
                                {170, 19}, {163, 22}, {150, 23.2f}, {30, 23.2f}, {10, 20}});
    const Shape hullRound = grow(hull, 0.5f);
    const Shape sail = polygon({{96, 9}, {99, 3}, {120, 3}, {126, 5.5f}, {127, 9}});
    const Shape planes = polygon({{100, 6.5f}, {91, 7.2f}, {91, 8.2f}, {100, 8.2f}}) |
                         polygon({{150, 18}, {160, 19.2f}, {160, 20.4f}, {150, 20.2f}});
    const Shape rudder = polygon({{12, 13}, {5, 6}, {2.5f, 6}, {4, 16}, {2.5f, 24}, {5, 24}, {12, 19}});
    const Shape mast = box(108, 0.5f, 109.6f, 4) | box(115, 1, 116.2f, 4) | box(106.5f, 0.5f, 110, 1.8f, 0.5f);

    c.outline(hullRound | sail | planes | rudder | mast, rgb(8, 10, 40), 1.1f);
    c.fill(rudder, horizontal(2, 12, {{0, rgb(60, 66, 80)}, {1, rgb(96, 104, 118)}}));
    c.fill(ellipse({3.2f, 15}, 1.6f, 6.5f), vertical(8, 22, {{0, rgb(210, 170, 90)}, {1, rgb(130, 90, 40)}}));
    c.fill(mast, rgb(70, 76, 90));
    c.fill(planes, rgb(60, 66, 80));
    c.fill(hullRound, roundAcrossY(rgb(88, 98, 116), 8.3f, 23.7f));
    // Red anti-fouling paint below the waterline, with a thin light boot stripe.
    c.fill(hullRound & box(0, 18.6f, 176, 25), vertical(18.5f, 23.7f, {{0, rgb(190, 50, 40)}, {1, rgb(120, 28, 26)}}));
    c.fill(capsule({14, 18.5f}, {166, 18.5f}, 0.45f) & hullRound, rgb(220, 210, 190));
    c.fill(sail, horizontal(96, 127, {{0, rgb(110, 120, 138)}, {0.5f, rgb(130, 140, 156)}, {1, rgb(82, 92, 108)}}));
    c.fill(box(99, 4.5f, 121, 5.3f), rgb(200, 206, 214), 0.7f);
    c.fill(box(104, 6.4f, 118, 7.2f), Ink, 0.35f);

    // Lit portholes, hatches, rivets and the torpedo doors at the bow.
    for (float x = 38; x <= 146; x += 16) {
        if (x > 90 && x < 130) continue;
        c.fill(circle({x, 14.6f}, 2.1f), Ink);
        c.fill(circle({x, 14.6f}, 1.4f), ball(rgb(250, 214, 90), {x, 14.6f}, 1.4f));
    }
    for (float x = 24; x <= 160; x += 5) c.fill(circle({x, 11.3f}, 0.4f), Ink, 0.45f);
    c.fill(box(60, 9.2f, 70, 10.4f, 0.5f) | box(136, 9.2f, 144, 10.4f, 0.5f), rgb(50, 56, 70));
    c.fill(circle({164, 15}, 1.3f) | circle({164, 18.6f}, 1.1f), rgb(30, 34, 46));
    c.fill(capsule({30, 10}, {30, 22}, 0.3f) | capsule({90, 10}, {90, 18}, 0.3f), Ink, 0.35f);
    return c.opaque(Sea);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 3: the submarine's missile, flying up.

Image drawEnemyMissile()
{
    Canvas c(24, 35);
    const float cx = 12, half = 3.8f;
    const Shape body = box(cx - half, 9, cx + half, 26.5f);
    const Shape nose = ellipse({cx, 10}, half, 9) & box(0, 0, 24, 10);
    const Shape fins = polygon({{cx - half, 16.5f}, {cx - 10, 24.5f}, {cx - 10, 28.5f}, {cx - half, 26}}) |
                       polygon({{cx + half, 16.5f}, {cx + 10, 24.5f}, {cx + 10, 28.5f}, {cx + half, 26}});
    const Shape nozzle = box(cx - 2.6f, 26, cx + 2.6f, 28.5f, 0.5f);

    drawFlame(c, {cx, 27.5f}, {0, 1}, 7, 3);
    c.outline(body | nose | fins | nozzle, Ink);
    c.fill(nozzle, roundAcrossX(rgb(80, 84, 92), cx - 2.6f, cx + 2.6f));
    c.fill(body, roundAcrossX(rgb(200, 206, 214), cx - half, cx + half));
    c.fill(nose, roundAcrossX(Signal, cx - half, cx + half));
    c.fill(fins, horizontal(cx - 10, cx + 10, {{0, rgb(226, 70, 56)}, {1, rgb(150, 30, 30)}}));
    c.fill(box(cx - 0.7f, 18, cx + 0.7f, 28.5f), rgb(150, 36, 34));
    c.fill(box(cx - half, 12.5f, cx + half, 13.8f) | box(cx - half, 22, cx + half, 23.3f), rgb(40, 44, 56), 0.9f);
    return c.keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 4: the homing missile, flying up with a glowing seeker eye in its nose.

Image drawHomingMissile()
{
    Canvas c(38, 40);
    const float cx = 19, half = 4.5f;
    const Shape body = box(cx - half, 11, cx + half, 29.5f, 1);
    const Shape nose = ellipse({cx, 12}, half, 10.5f) & box(0, 0, 38, 12);
    const Shape canards = polygon({{cx - 4, 12.5f}, {cx - 9.5f, 16.5f}, {cx - 9.5f, 18.5f}, {cx - 4, 17.5f}}) |
                          polygon({{cx + 4, 12.5f}, {cx + 9.5f, 16.5f}, {cx + 9.5f, 18.5f}, {cx + 4, 17.5f}});
    const Shape fins = polygon({{cx - 4, 18.5f}, {cx - 16, 28}, {cx - 16, 32}, {cx - 4, 29}}) |
                       polygon({{cx + 4, 18.5f}, {cx + 16, 28}, {cx + 16, 32}, {cx + 4, 29}});
    const Shape nozzle = box(cx - 3.2f, 28.5f, cx + 3.2f, 31.5f, 0.5f);

    drawFlame(c, {cx, 30.5f}, {0, 1}, 8.6f, 3.6f);
    c.outline(body | nose | canards | fins | nozzle, Ink, 1.3f);
    c.fill(fins, vertical(18.5f, 32, {{0, rgb(250, 204, 64)}, {1, rgb(210, 134, 30)}}));
    c.fill(capsule({cx - 5, 20.5f}, {cx - 14.5f, 28.6f}, 0.5f) | capsule({cx + 5, 20.5f}, {cx + 14.5f, 28.6f}, 0.5f),
           rgb(255, 232, 150), 0.8f);
    c.fill(canards, rgb(235, 170, 50));
    c.fill(nozzle, roundAcrossX(rgb(80, 80, 88), cx - 3.2f, cx + 3.2f));
    c.fill(body | nose, roundAcrossX(rgb(84, 96, 110), cx - half, cx + half));
    // A black and yellow warning band.
    const Shape band = box(cx - half, 21, cx + half, 25);
    c.fill(band, roundAcrossX(rgb(240, 196, 40), cx - half, cx + half));
    for (float k = -9; k <= 6; k += 3.4f) {
        c.fill(band & polygon({{cx + k, 25}, {cx + k + 1.6f, 25}, {cx + k + 4.4f, 21}, {cx + k + 2.8f, 21}}),
               rgb(30, 30, 36));
    }
    // The seeker: a red glass eye with a glint.
    c.fill(ellipse({cx, 7}, 2.8f, 3.9f), Ink);
    c.fill(ellipse({cx, 7.3f}, 2.1f, 3.1f), ball(rgb(240, 40, 30), {cx, 7.3f}, 2.7f));
    c.fill(circle({cx - 0.8f, 5.9f}, 0.7f), rgb(250, 220, 210));
    return c.keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures 5 and 6: the explosions, strips of frames that run from a spark through a fireball to fading smoke.

struct Puff {
    Vec dir;       // where it is thrown
    float reach;   // how far, in fireball radii
    float radius;  // its final size, in fireball radii
    float rise;    // how far the smoke climbs by the end, in fireball radii
    float heat;    // how hot it starts
};

struct Spark {
    Vec dir;
    float speed, size;
    bool debris;  // a dark chunk of wreckage rather than a glowing spark
};

struct Blast {
    int frameW, frameH, frames;
    Vec centre;
    float size;  // the fireball's radius when fully grown
    std::uint32_t seed;
    int puffs, sparks;
    float climb;  // how high the smoke rises, in fireball radii
    bool big;  // the submarine's end: a shock wave over the water, flying wreckage, one spare column
};

Color fireColour(float heat)
{
    return ramp({{0.0f, rgb(70, 62, 62)},
                 {0.12f, rgb(96, 84, 78)},
                 {0.24f, rgb(140, 50, 30)},
                 {0.4f, rgb(215, 70, 25)},
                 {0.58f, rgb(250, 140, 30)},
                 {0.76f, rgb(255, 210, 60)},
                 {1.0f, rgb(255, 248, 200)}},
                heat);
}

// Sparks and bits of wreckage flying out on arcs; the sparks burn out, the wreckage trails smoke.
void drawSparks(Canvas& c, const Blast& b, const std::vector<Spark>& sparks, float t, bool debris)
{
    const float s = b.size;
    for (const Spark& k : sparks) {
        const float life = k.debris ? 0.8f : 0.45f;
        if (k.debris != debris || t <= 0.02f || t > life) continue;
        const float u = t - 0.02f;
        const float reach = k.speed * s * (k.debris ? 3.0f : 2.2f);
        auto where = [&](float v) {
            return b.centre + k.dir * (reach * (1 - std::exp(-4 * v))) + Vec{0, s * 1.5f * v * v};
        };
        // Whatever would reach a frame's edge is left out: the game cuts the strip into frames.
        auto clear = [&](Vec p, float r) {
            return std::min({p.x, p.y, b.frameW - p.x, b.frameH - p.y}) > r + 3;
        };
        const Vec head = where(u);
        const Vec tail = where(std::max(0.0f, u - 0.07f));
        if (!clear(head, k.size * 1.5f) || !clear(tail, k.size)) continue;
        if (k.debris) {
            for (int i = 1; i <= 3; ++i) {
                const float back = static_cast<float>(i);
                const Vec puff = where(std::max(0.0f, u - 0.05f * back));
                const float r = k.size * (0.5f + 0.3f * back);
                if (clear(puff, r)) c.stipple(circle(puff, r), rgb(110, 104, 100), 0.8f - 0.2f * back);
            }
            const float a = u * 20 * k.speed;
            const Vec ax{std::cos(a) * k.size, std::sin(a) * k.size};
            const Vec ay{-ax.y * 0.6f, ax.x * 0.6f};
            const Shape chunk = polygon({head + ax, head + ay, head - ax * 0.7f, head - ay * 1.2f});
            c.outline(chunk, Ink, 0.8f);
            c.fill(chunk, rgb(96, 104, 118));
            c.fill(circle(head + ax * 0.3f, k.size * 0.3f), fireColour(0.7f), clamp01(1 - u * 2));
        } else {
            const float heat = 1 - u / life;
            c.fill(capsule(tail, head, k.size * (0.5f + 0.5f * heat)), fireColour(0.5f + 0.5f * heat));
            c.fill(circle(head, k.size * 0.6f), fireColour(0.7f + 0.3f * heat));
        }
    }
}

Image drawBlastFrame(const Blast& b, const std::vector<Puff>& puffs, const std::vector<Spark>& sparks, int frame)
{
    Canvas c(b.frameW, b.frameH);
    const float t = static_cast<float>(frame) / static_cast<float>(b.frames - 1);
    const float s = b.size;

    // The first instant: a star-shaped spark.
    const float flash = 1 - smoothstep(0.0f, 0.16f, t);
    if (flash > 0) {
        const float room = std::min({b.centre.x, b.centre.y, b.frameW - b.centre.x, b.frameH - b.centre.y}) - 6;
        const float len = std::min(room, s * (0.35f + 0.55f * (1 - flash)));
        std::vector<Vec> star;
        for (int i = 0; i < 16; ++i) {
            const float a = Pi * 2 * static_cast<float>(i) / 16 + 0.2f;
            const float r = (i % 2 == 0) ? len * ((i % 4 == 0) ? 1.0f : 0.6f) : len * 0.16f;
            star.push_back(b.centre + Vec{std::cos(a), std::sin(a)} * r);
        }
        c.stipple(grow(polygon(star), s * 0.05f), rgb(255, 200, 80), 0.5f);
        c.fill(polygon(star), rgb(255, 220, 90));
        c.fill(circle(b.centre, len * 0.25f), FlameCore);
        c.fill(circle(b.centre, len * 0.14f), rgb(255, 250, 225));
    }

    // A flat ring racing out over the water.
    if (b.big && t > 0.02f && t < 0.3f) {
        const float k = (t - 0.02f) / 0.28f;
        const float r = std::min(s * (0.4f + 1.4f * k), b.frameW / 2.0f - 8);
        const Shape ring = hollow(ellipse(b.centre + Vec{0, s * 0.25f}, r, r * 0.3f), 1.2f + 2 * (1 - k));
        c.stipple(ring, rgb(230, 238, 236), 1 - 0.7f * k);
    }

    drawSparks(c, b, sparks, t, true);

    // The fireball: puffs thrown outward that swell, cool to smoke, climb and thin away. Each puff is a lumpy ball
    // lit from the upper left with a dark rim; the hottest are painted last, so the glowing heart sits in front.
    if (t > 0.03f) {
        const float grow = 1 - std::exp(-6 * t);
        const float erode = 0.55f * smoothstep(0.55f, 1.0f, t);
        const float fade = 1 - 0.35f * smoothstep(0.8f, 1.0f, t);
        struct Placed {
            Vec c;
            float r, heat;
        };
        std::vector<Placed> placed;
        for (const Puff& p : puffs) {
            const Vec at = b.centre + p.dir * (p.reach * s * grow) - Vec{0, p.rise * s * std::pow(t, 1.5f)};
            const float r = p.radius * s * (0.35f + 0.65f * grow + 0.3f * t) * (1 - erode);
            const float heat = p.heat * std::clamp(1.2f - 1.5f * t - 0.3f * p.reach, 0.0f, 1.0f);
            placed.push_back({at, r, heat});
        }
        std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
            return a.heat + a.c.y * 1e-3f < b.heat + b.c.y * 1e-3f;
        });
        std::vector<float> noise(static_cast<std::size_t>(b.frameW) * b.frameH);
        for (int y = 0; y < b.frameH; ++y) {
            for (int x = 0; x < b.frameW; ++x) {
                noise[static_cast<std::size_t>(y) * b.frameW + x] =
                    fbm((x + 0.5f) / s * 4, (y + 0.5f) / s * 4 + t * 2.5f, b.seed) - 0.5f;
            }
        }
        const float lumpiness = 0.5f + 0.5f * t;
        const float margin = 3;
        for (const Placed& q : placed) {
            const int x0 = std::max(0, static_cast<int>(q.c.x - q.r * 1.3f));
            const int x1 = std::min(b.frameW - 1, static_cast<int>(q.c.x + q.r * 1.3f));
            const int y0 = std::max(0, static_cast<int>(q.c.y - q.r * 1.3f));
            const int y1 = std::min(b.frameH - 1, static_cast<int>(q.c.y + q.r * 1.3f));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    const Vec p{x + 0.5f, y + 0.5f};
                    const Vec d = (p - q.c) * (1 / q.r);
                    const float edge = std::min({p.x, p.y, b.frameW - p.x, b.frameH - p.y});
                    const float n = noise[static_cast<std::size_t>(y) * b.frameW + x];
                    const float inside = (1 - length(d)) * q.r + lumpiness * q.r * n -
                                         12 * smoothstep(margin + 6, margin, edge);
                    if (inside <= 0 || bayer(x, y) >= fade) continue;
                    const float light = dot(d, Vec{-0.55f, -0.8f});
                    const float core = std::exp(-dot(p - b.centre, p - b.centre) / (s * s * 0.3f)) *
                                       clamp01(1.1f - 2.2f * t);
                    const float h = clamp01(q.heat * (0.85f + 0.25f * light) + 0.5f * core);
                    const float smokiness = 1 - smoothstep(0.14f, 0.3f, h);
                    const Color smoke = ramp({{-1, rgb(62, 58, 62)}, {0, rgb(108, 102, 104)}, {1, rgb(178, 174, 172)}},
                                             light + 0.6f * t - 0.3f);
                    Color col = mix(fireColour(h), smoke, smokiness);
                    if (inside < 1.1f) col = col * (0.72f + 0.2f * (1 - smokiness));  // the rim
                    c.blend(x, y, col, 1);
                }
            }
        }
    }

    drawSparks(c, b, sparks, t, false);
    return c.keyed();
}

Image drawExplosion(const Blast& b)
{
    Dice dice(b.seed);
    std::vector<Puff> puffs;
    for (int i = 0; i < b.puffs; ++i) {
        const float a = dice.range(0, 2 * Pi);
        const float reach = dice.range(0.05f, 0.6f) * (i == 0 ? 0 : 1);
        Vec dir{std::cos(a), std::sin(a) * 0.8f};
        if (dir.y > 0) dir.y *= 0.5f;  // the blast throws more upward than down into the water
        puffs.push_back({dir, reach, dice.range(0.3f, 0.5f), b.climb * (dice.range(0.5f, 1.2f) + 0.8f * (1 - reach)),
                         dice.range(0.85f, 1.05f)});
    }
    std::vector<Spark> sparks;
    for (int i = 0; i < b.sparks; ++i) {
        const float a = dice.range(Pi * 1.05f, Pi * 1.95f);
        const bool debris = b.big && i % 3 == 0;
        const float size = (debris ? dice.range(2.5f, 4) : dice.range(0.8f, 1.4f)) * std::max(1.0f, b.size / 50);
        sparks.push_back({{std::cos(a), std::sin(a)}, dice.range(0.5f, 1.0f), size, debris});
    }

    // The strip is the frames side by side; anything right of the last frame stays white.
    Image strip(b.frameW * b.frames + (b.big ? 1 : 0), b.frameH);
    for (int f = 0; f < b.frames; ++f) {
        const Image frame = drawBlastFrame(b, puffs, sparks, f);
        for (int y = 0; y < b.frameH; ++y) {
            for (int x = 0; x < b.frameW; ++x) strip.at(f * b.frameW + x, y) = frame.at(x, y);
        }
    }
    return strip;
}

// A bomb hit: 15 frames of 71 x 100. The game places the frame so that the hit lies near (24, 50).
Image drawSmallExplosion()
{
    return drawExplosion({71, 100, 15, {35, 70}, 27, 5, 18, 12, 1.7f, false});
}

// The submarine's end: 25 frames of 256 x 182 and one spare white column.
Image drawBigExplosion()
{
    return drawExplosion({256, 182, 25, {128, 124}, 76, 77, 44, 30, 0.5f, true});
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 7: the strip under the sea, the sea floor with the panel that holds the three counters.

void drawRock(Canvas& c, Vec at, float w, float h, std::uint32_t seed)
{
    Dice dice(seed);
    std::vector<Vec> pts;
    for (int i = 0; i <= 10; ++i) {
        const float a = Pi + Pi * static_cast<float>(i) / 10;
        const float k = dice.range(0.82f, 1.0f);
        pts.push_back(at + Vec{std::cos(a) * w * k, std::sin(a) * h * k});
    }
    pts.push_back(at + Vec{w * 0.9f, 3});
    pts.push_back(at + Vec{-w * 0.9f, 3});
    const Shape rock = grow(polygon(pts), 1);
    const Color base = dice.next() < 0.5f ? rgb(120, 112, 104) : rgb(104, 112, 118);
    c.outline(rock, rgb(30, 30, 50), 1);
    c.fill(rock, [=](Vec p) {
        const float n = fbm(p.x * 0.3f, p.y * 0.3f, seed);
        const float light = (at.y - p.y) / h - (p.x - at.x) / w * 0.4f;
        return base * (0.75f + 0.35f * light + 0.35f * n);
    });
}

void drawWeed(Canvas& c, Vec root, float height, float sway, std::uint32_t seed)
{
    Dice dice(seed);
    Vec p = root;
    const int steps = 10;
    for (int i = 0; i < steps; ++i) {
        const float k = static_cast<float>(i) / steps;
        const Vec next = root + Vec{sway * std::sin(k * 5 + dice.range(0, 0.6f)) * k, -height * (k + 1.0f / steps)};
        const float r = 1.8f * (1 - k) + 0.6f;
        c.outline(capsule(p, next, r), rgb(10, 40, 30), 0.9f);
        c.fill(capsule(p, next, r), mix(rgb(30, 120, 50), rgb(90, 190, 80), k));
        p = next;
    }
}

void drawStarfish(Canvas& c, Vec at, float r, float turn)
{
    std::vector<Vec> pts;
    for (int i = 0; i < 10; ++i) {
        const float a = turn + Pi * 2 * static_cast<float>(i) / 10 - Pi / 2;
        const float d = (i % 2 == 0) ? r : r * 0.42f;
        pts.push_back(at + Vec{std::cos(a) * d, std::sin(a) * d * 0.8f});
    }
    const Shape star = polygon(pts);
    c.outline(star, rgb(90, 30, 20), 0.8f);
    c.fill(star, ball(rgb(240, 120, 60), at, r));
}

void drawShell(Canvas& c, Vec at, float r)
{
    const Shape shell = ellipse(at, r, r * 0.75f) & box(at.x - r - 1, at.y - r, at.x + r + 1, at.y + r * 0.45f);
    c.outline(shell, rgb(90, 60, 50), 0.8f);
    c.fill(shell, ball(rgb(236, 190, 190), at, r));
    for (float k = -0.6f; k <= 0.61f; k += 0.3f) {
        c.fill(capsule(at + Vec{0, r * 0.4f}, at + Vec{k * r, -r * 0.6f}, 0.25f), rgb(170, 110, 110), 0.8f);
    }
}

// The three counter icons, each centred on its row of text.
void drawLivesIcon(Canvas& c, Vec at)
{
    const Shape body = ellipse(at, 11, 2.8f);
    const Shape fin = polygon({at + Vec{-11, -1}, at + Vec{-12, -6}, at + Vec{-8.5f, -6}, at + Vec{-5, -1}});
    const Shape wing = polygon({at + Vec{-3, 0.5f}, at + Vec{4, 0.5f}, at + Vec{1, 5}, at + Vec{-3, 5}});
    const Shape canopy = ellipse(at + Vec{5, -2}, 3.6f, 2.4f) & box(at.x, at.y - 6, at.x + 10, at.y - 1.2f);
    c.outline(body | fin | wing | canopy, Ink, 1);
    c.fill(fin, Signal);
    c.fill(body, roundAcrossY(Steel, at.y - 3, at.y + 3));
    c.fill(body & box(at.x + 7, at.y - 4, at.x + 12, at.y + 4), Signal);
    c.fill(canopy, rgb(110, 180, 230));
    c.fill(wing, rgb(130, 142, 160));
}

void drawLaserIcon(Canvas& c, Vec at)
{
    const Shape gun = box(at.x - 13, at.y - 3.5f, at.x - 4, at.y + 3.5f, 1.5f);
    c.fill(capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 3.4f), rgb(255, 90, 80), 0.35f);
    c.fill(capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 1.9f), rgb(230, 30, 30));
    c.fill(capsule(at + Vec{-4, 0}, at + Vec{11, 0}, 0.7f), rgb(255, 200, 190));
    c.outline(gun, Ink, 1);
    c.fill(gun, roundAcrossY(rgb(110, 120, 140), at.y - 3.5f, at.y + 3.5f));
    c.fill(circle(at + Vec{-6.5f, 0}, 1.4f), rgb(250, 80, 60));
}

void drawBombIcon(Canvas& c, Vec at)
{
    const Vec centre = at + Vec{-3, 1};
    const Shape cap = box(centre.x - 1.8f, centre.y - 7.2f, centre.x + 1.8f, centre.y - 4, 0.5f);
    const Shape bomb = circle(centre, 5.2f) | cap;
    c.outline(bomb, Ink, 1);
    c.fill(bomb, ball(rgb(70, 74, 86), centre, 5.2f));
    c.fill(capsule(centre + Vec{0, -7.2f}, centre + Vec{3.5f, -8.8f}, 0.6f), rgb(150, 110, 60));
    const Vec spark = centre + Vec{4.8f, -8.8f};
    std::vector<Vec> star;
    for (int i = 0; i < 12; ++i) {
        const float a = Pi * 2 * static_cast<float>(i) / 12;
        const float r = i % 2 == 0 ? 3.2f : 1.2f;
        star.push_back(spark + Vec{std::cos(a) * r, std::sin(a) * r});
    }
    c.fill(polygon(star), rgb(255, 170, 40));
    c.fill(circle(spark, 1), rgb(255, 240, 150));
}

Image drawBottomStrip()
{
    Canvas c(800, 84);
    auto floorAt = [](float x) {
        return 57 + 3.5f * std::sin(x / 41) + 2.2f * std::sin(x / 17 + 1.3f) + 3 * (fbm(x / 30, 0.5f, 71) - 0.5f);
    };

    // Deep water, darkening a little toward the bottom; the top row is the sea's own blue.
    c.fill(box(0, 0, 800, 84), vertical(0, 84, {{0, Sea}, {1, rgb(0, 0, 170)}}));
    // Light falling through the water.
    for (float x = 230; x < 800; x += 97) {
        c.stipple(polygon({{x, 0}, {x + 18, 0}, {x - 12, 60}, {x - 34, 60}}), rgb(60, 90, 255), 0.35f);
    }

    Dice dice(7);
    for (int i = 0; i < 26; ++i) {
        const float x = dice.range(190, 790);
        drawWeed(c, {x, floorAt(x) + 2}, dice.range(18, 42), dice.range(-6, 6), 100 + i);
    }
    // The sand, with ripples and pebbles.
    std::vector<Vec> sandPts{{-2, 90}};
    for (float x = -2; x <= 802; x += 2) sandPts.push_back({x, floorAt(x)});
    sandPts.push_back({802, 90});
    const Shape sand = polygon(sandPts);
    c.outline(sand, rgb(120, 90, 50), 1);
    c.fill(sand, [&](Vec p) {
        const float depth = p.y - floorAt(p.x);
        const float grain = hash(static_cast<int>(p.x), static_cast<int>(p.y), 5);
        const float ripple = std::sin(p.x * 0.35f + std::sin(p.y * 0.7f) * 2 + p.y * 0.9f);
        Color col = ramp({{0, rgb(236, 212, 150)}, {6, rgb(214, 186, 124)}, {30, rgb(176, 146, 94)}}, depth);
        col = col * (0.94f + 0.1f * grain + 0.05f * ripple);
        return col;
    });
    for (int i = 0; i < 160; ++i) {
        const float x = dice.range(180, 800);
        const float y = dice.range(floorAt(x) + 3, 83);
        c.fill(circle({x, y}, dice.range(0.5f, 1.3f)), mix(rgb(150, 120, 80), rgb(120, 110, 100), dice.next()));
    }
    for (int i = 0; i < 7; ++i) {
        const float x = 220 + static_cast<float>(i) * 86 + dice.range(0, 40);
        drawRock(c, {x, floorAt(x) + 3}, dice.range(8, 17), dice.range(6, 13), 300 + i);
    }
    for (int i = 0; i < 5; ++i) {
        const float x = 250 + static_cast<float>(i) * 120 + dice.range(0, 50);
        drawStarfish(c, {x, floorAt(x) + dice.range(8, 18)}, dice.range(4, 5.5f), dice.range(0, 1));
        const float xs = 300 + static_cast<float>(i) * 110 + dice.range(0, 40);
        drawShell(c, {xs, floorAt(xs) + dice.range(10, 20)}, dice.range(3, 4));
    }

    // The counter panel: a brass-framed plate with a light face, one row per counter.
    const Shape plate = box(2, 0.5f, 178, 83.5f, 5);
    c.fill(grow(plate, 2), rgb(20, 20, 50), 0.5f);
    c.outline(plate, rgb(40, 30, 20), 1);
    c.fill(plate, vertical(2, 82, {{0, rgb(236, 200, 110)}, {0.5f, rgb(196, 150, 70)}, {1, rgb(150, 104, 48)}}));
    const Shape face = box(5, 2.5f, 175, 81.5f, 3);
    c.fill(grow(face, 1), rgb(110, 76, 36));
    c.fill(face, vertical(2.5f, 81.5f, {{0, rgb(238, 234, 218)}, {1, rgb(224, 218, 196)}}));
    for (float y : {24.5f, 52.5f}) {
        c.fill(box(12, y - 0.5f, 168, y + 0.5f), rgb(196, 182, 146));
        c.fill(box(12, y + 0.5f, 168, y + 1.5f), rgb(246, 244, 236));
    }
    for (Vec r : {Vec{10, 7}, Vec{170, 7}, Vec{10, 77}, Vec{170, 77}}) {
        c.fill(circle(r, 1.6f), ball(rgb(200, 170, 110), r, 1.6f));
    }
    // Counter rows: lives at y 4, lasers at y 33, bombs at y 61, each about 11 pixels high.
    drawLivesIcon(c, {50, 11});
    drawLaserIcon(c, {50, 38.5f});
    drawBombIcon(c, {52, 66.5f});
    return c.opaque(Sea);
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 8: the missile base that the submarine lays on the sea floor.

Image drawMissileBase()
{
    Canvas c(56, 59);
    const float cx = 28;
    const Shape footing = polygon({{4, 57}, {9, 47}, {47, 47}, {52, 57}});
    const Shape dome = ellipse({cx, 48}, 20, 17) & box(0, 0, 56, 48);
    const Shape tube = box(cx - 5, 12, cx + 5, 36, 1);
    const Shape missileNose = ellipse({cx, 12}, 3.4f, 9) & box(0, 0, 56, 12);
    const Shape arms = polygon({{cx - 5, 22}, {cx - 11, 34}, {cx - 8, 34}, {cx - 5, 28}}) |
                       polygon({{cx + 5, 22}, {cx + 11, 34}, {cx + 8, 34}, {cx + 5, 28}});
    const Shape mast = capsule({44, 36}, {47, 14}, 0.8f);
    const Shape dish = ellipse({11, 30}, 5.5f, 2.5f) & box(0, 27, 20, 40);
    const Shape dishPost = capsule({12, 31}, {13, 36}, 0.9f);

    c.outline(footing | dome | tube | missileNose | arms | mast | dish | dishPost, Ink, 1.2f);
    c.fill(mast, rgb(90, 96, 110));
    c.fill(dishPost, rgb(90, 96, 110));
    c.fill(dish, vertical(27, 32.5f, {{0, rgb(210, 214, 220)}, {1, rgb(120, 126, 140)}}));
    c.fill(footing, [&](Vec p) {
        return rgb(128, 124, 112) * (0.85f + 0.25f * fbm(p.x * 0.4f, p.y * 0.4f, 9)) *
               (1.1f - 0.3f * (p.y - 47) / 10);
    });
    c.fill(dome, [&](Vec p) {
        const Vec q{(p.x - cx) / 20, (p.y - 48) / 17};
        const float light = dot(q, Vec{-0.6f, -0.8f});
        return rgb(92, 118, 96) * (0.9f + 0.45f * light);
    });
    // Hazard stripes round the foot of the dome.
    const Shape band = dome & box(0, 41, 56, 45.5f);
    c.fill(band, rgb(240, 190, 30));
    for (float x = 2; x < 56; x += 5) {
        c.fill(band & polygon({{x, 45.5f}, {x + 2.5f, 45.5f}, {x + 7, 41}, {x + 4.5f, 41}}), rgb(30, 30, 36));
    }
    c.fill(box(0, 40.6f, 56, 41.2f) & dome, Ink, 0.7f);
    // Hatch and rivets.
    c.fill(box(cx - 6, 37, cx + 6, 40, 1), rgb(60, 76, 64));
    for (float x = 14; x <= 42; x += 4) c.fill(circle({x, 50}, 0.55f), Ink, 0.6f);
    // The launcher with the next missile showing.
    c.fill(arms, rgb(80, 90, 100));
    c.fill(tube, roundAcrossX(rgb(120, 130, 146), cx - 5, cx + 5));
    c.fill(box(cx - 3.4f, 12, cx + 3.4f, 15), roundAcrossX(rgb(196, 202, 210), cx - 3.4f, cx + 3.4f));
    c.fill(missileNose, roundAcrossX(Signal, cx - 3.4f, cx + 3.4f));
    c.fill(box(cx - 5, 16, cx + 5, 17.2f) | box(cx - 5, 31, cx + 5, 32.2f), Ink, 0.6f);
    // The warning lamp on the mast.
    c.stipple(circle({47, 13}, 4.2f), rgb(255, 90, 70), 0.45f);
    c.outline(circle({47, 13}, 2.2f), Ink, 0.9f);
    c.fill(circle({47, 13}, 2.2f), ball(rgb(250, 50, 40), {47, 13}, 2.2f));
    return c.keyed();
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 9: the console box. The game writes black text into it at (7, 6).

Image drawConsole()
{
    Canvas c(211, 29);
    c.fill(box(0, 0, 211, 29), rgb(30, 36, 56));
    c.fill(box(1, 1, 210, 28, 2), vertical(1, 28, {{0, rgb(150, 170, 205)}, {1, rgb(70, 86, 120)}}));
    c.fill(box(3, 3, 208, 26, 1), rgb(40, 48, 70));
    c.fill(box(4, 4, 207, 25), vertical(4, 25, {{0, rgb(236, 240, 236)}, {1, rgb(218, 226, 220)}}));
    c.fill(box(4, 4, 207, 5), rgb(200, 206, 204));
    return c.opaque(rgb(30, 36, 56));
}

// ---------------------------------------------------------------------------------------------------------------
// Picture 10: the packet, a parcel tied with a red ribbon.

Image drawPacket()
{
    Canvas c(16, 16);
    c.fill(box(0, 0, 16, 16), rgb(70, 44, 22));
    c.fill(box(1, 1, 15, 15), [](Vec p) {
        const float light = 1.12f - 0.3f * (p.x + p.y) / 30;
        return rgb(200, 150, 88) * light;
    });
    c.fill(box(1, 1, 15, 2), rgb(226, 188, 128));
    c.fill(box(1, 2, 2, 15), rgb(222, 182, 120));
    c.fill(box(7, 1, 9, 15), rgb(210, 36, 40));
    c.fill(box(1, 7, 15, 9), rgb(210, 36, 40));
    c.fill(box(7, 1, 8, 15) | box(1, 7, 15, 8), rgb(240, 90, 90));
    // The bow: two loops and a knot where the ribbons cross.
    const Shape loops = ellipse({5.3f, 5.4f}, 2.6f, 1.9f) | ellipse({10.7f, 5.4f}, 2.6f, 1.9f);
    c.outline(loops, rgb(110, 14, 20), 0.7f);
    c.fill(loops, vertical(3.5f, 7.3f, {{0, rgb(250, 90, 90)}, {1, rgb(200, 30, 36)}}));
    c.fill(ellipse({5, 5.6f}, 0.9f, 0.6f) | ellipse({11, 5.6f}, 0.9f, 0.6f), rgb(120, 16, 22));
    c.outline(box(6.8f, 6.3f, 9.2f, 8.7f, 0.8f), rgb(110, 14, 20), 0.6f);
    c.fill(box(6.8f, 6.3f, 9.2f, 8.7f, 0.8f), rgb(235, 60, 64));
    return c.opaque(rgb(70, 44, 22));
}

// ---------------------------------------------------------------------------------------------------------------
// Colour reduction: a median cut over the picture's colours, splitting whichever box holds the most error.

struct Indexed {
    int w = 0, h = 0;
    std::vector<Pixel> palette;
    std::vector<std::uint8_t> index;
};

std::uint32_t packed(Pixel p) { return static_cast<std::uint32_t>(p.r) << 16 | p.g << 8 | p.b; }

std::vector<Pixel> medianCut(const std::vector<std::pair<Pixel, std::uint32_t>>& colours, std::size_t limit)
{
    struct Box {
        std::size_t begin, end;
        double error;
        int axis;
    };
    auto entries = colours;
    auto channel = [](Pixel p, int axis) { return axis == 0 ? p.r : axis == 1 ? p.g : p.b; };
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
        Box b{begin, end, 0, 0};
        double widest = -1;
        for (int a = 0; a < 3; ++a) {
            const double spread = sq[a] - sum[a] * sum[a] / n;
            b.error += spread;
            if (spread > widest) {
                widest = spread;
                b.axis = a;
            }
        }
        if (end - begin < 2) b.error = 0;
        return b;
    };

    std::vector<Box> boxes{measure(0, entries.size())};
    while (boxes.size() < limit) {
        auto worst = std::max_element(boxes.begin(), boxes.end(),
                                      [](const Box& a, const Box& b) { return a.error < b.error; });
        if (worst->error <= 0) break;
        const Box b = *worst;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(b.begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(b.end), [&](const auto& x, const auto& y) {
                      return channel(x.first, b.axis) < channel(y.first, b.axis);
                  });
        double total = 0;
        for (std::size_t i = b.begin; i < b.end; ++i) total += entries[i].second;
        double run = 0;
        std::size_t cut = b.begin + 1;
        for (std::size_t i = b.begin; i < b.end - 1; ++i) {
            run += entries[i].second;
            cut = i + 1;
            if (run >= total / 2) break;
        }
        *worst = measure(b.begin, cut);
        boxes.push_back(measure(cut, b.end));
    }

    std::vector<Pixel> palette;
    for (const Box& b : boxes) {
        double n = 0, sum[3] = {};
        for (std::size_t i = b.begin; i < b.end; ++i) {
            n += entries[i].second;
            for (int a = 0; a < 3; ++a) sum[a] += entries[i].second * static_cast<double>(channel(entries[i].first, a));
        }
        auto mean = [&](int a) { return static_cast<std::uint8_t>(std::lround(sum[a] / n)); };
        palette.push_back(offWhite({mean(0), mean(1), mean(2)}));
    }
    return palette;
}

// Keyed pictures keep pure white as entry 0, for the background only; every figure pixel maps to another entry.
Indexed reduceColours(const Image& img, bool keyed)
{
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    for (const Pixel& p : img.px) {
        if (!(keyed && p == KeyWhite)) ++counts[packed(p)];
    }
    std::vector<std::pair<Pixel, std::uint32_t>> colours;
    colours.reserve(counts.size());
    for (auto [key, n] : counts) {
        colours.push_back({{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                            static_cast<std::uint8_t>(key)},
                           n});
    }
    std::sort(colours.begin(), colours.end(),
              [](const auto& a, const auto& b) { return packed(a.first) < packed(b.first); });

    Indexed out;
    out.w = img.w;
    out.h = img.h;
    const std::size_t first = keyed ? 1 : 0;
    if (keyed) out.palette.push_back(KeyWhite);
    if (!colours.empty()) {
        for (const Pixel& p : medianCut(colours, 256 - first)) out.palette.push_back(p);
    }

    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    out.index.reserve(img.px.size());
    for (const Pixel& p : img.px) {
        if (keyed && p == KeyWhite) {
            out.index.push_back(0);
            continue;
        }
        auto [it, fresh] = nearest.try_emplace(packed(p), 0);
        if (fresh) {
            long best = -1;
            for (std::size_t i = first; i < out.palette.size(); ++i) {
                const long dr = p.r - out.palette[i].r, dg = p.g - out.palette[i].g, db = p.b - out.palette[i].b;
                const long d = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (best < 0 || d < best) {
                    best = d;
                    it->second = static_cast<std::uint8_t>(i);
                }
            }
        }
        out.index.push_back(it->second);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing: giflib encodes into memory, then the bytes go to the file in one piece.

int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
}

std::vector<std::uint8_t> encodeGif(const Indexed& pic)
{
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (gif == nullptr) throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));

    int bits = 1;
    while ((1u << bits) < pic.palette.size()) ++bits;
    std::vector<GifColorType> colours(1u << bits, GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < pic.palette.size(); ++i) {
        colours[i] = {pic.palette[i].r, pic.palette[i].g, pic.palette[i].b};
    }
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    bool ok = map != nullptr && EGifPutScreenDesc(gif, pic.w, pic.h, bits, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, pic.w, pic.h, false, nullptr) == GIF_OK;
    GifFreeMapObject(map);
    std::vector<GifPixelType> row(static_cast<std::size_t>(pic.w));
    for (int y = 0; ok && y < pic.h; ++y) {
        std::copy_n(pic.index.begin() + static_cast<std::ptrdiff_t>(y) * pic.w, pic.w, row.begin());
        ok = EGifPutLine(gif, row.data(), pic.w) == GIF_OK;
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

void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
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

std::vector<std::uint8_t> drawIcon(int size)
{
    Canvas c(size, size);
    const float n = static_cast<float>(size);
    // The badge is drawn in a 64-unit frame scaled to the icon; the plane in its own frame.
    c.place({0, 0}, n / 64);
    const Shape badge = circle({32, 32}, 30.5f);
    c.fill(badge, Ink);
    const Shape inside = circle({32, 32}, 28.8f);
    c.fill(inside, vertical(3, 61, {{0, rgb(120, 200, 255)}, {0.62f, rgb(205, 238, 255)}, {1, rgb(205, 238, 255)}}));
    const Shape sea = inside & box(0, 44, 64, 64);
    c.fill(sea, vertical(44, 61, {{0, rgb(40, 90, 255)}, {1, rgb(0, 0, 170)}}));
    c.fill(inside & capsule({0, 44}, {64, 44}, 0.7f), rgb(190, 220, 255));
    // The plane, nose to the left as in the game's first picture, nearly as wide as the badge.
    const float k = n * 0.82f / 130;
    c.place({n * 0.09f, n * 0.36f}, k);
    paintPlane(c);
    return c.rgba();
}

void writePng(const std::string& path, int size, const std::vector<std::uint8_t>& rgba)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(size);
    image.height = static_cast<png_uint_32>(size);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr)) {
        throw std::runtime_error(image.message);
    }
}

struct Picture {
    std::function<Image()> draw;
    bool keyed;
};

int makePictures(const std::string& folder)
{
    Image plane = drawPlane();
    const std::vector<Picture> pictures{
        {[&] { return plane; }, true},
        {[&] { return mirrored(plane); }, true},
        {drawSubmarine, false},
        {drawEnemyMissile, true},
        {drawHomingMissile, true},
        {drawSmallExplosion, true},
        {drawBigExplosion, true},
        {drawBottomStrip, false},
        {drawMissileBase, true},
        {drawConsole, false},
        {drawPacket, false},
    };
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::string path = folder + "/Pic" + std::to_string(i) + ".gif";
        try {
            writeFile(path, encodeGif(reduceColours(pictures[i].draw(), pictures[i].keyed)));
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
            writePng(path, size, drawIcon(size));
        } catch (const std::exception& e) {
            std::cerr << "make_pictures: cannot write " << path << ": " << e.what() << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace
}  // namespace sjoslag

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_pictures OUTDIR (writes Pic0.gif ... Pic10.gif and the icons into OUTDIR)\n";
        return 1;
    }
    return sjoslag::makePictures(argv[1]);
}
