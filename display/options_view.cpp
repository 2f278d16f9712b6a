// SPDX-License-Identifier: MIT
// The options screen drawn over the game's frame: a dimmed frame, a panel, and texts in the game's font.
#include "display/options_view.h"

#include <algorithm>
#include <string>

#include "display/fonts.h"
#include "display/surface.h"
#include "platform/codepage.h"

namespace sjoslag {

namespace {

// Colours, &H00BBGGRR.
constexpr int32_t PanelColour = 0x401810;  // a deep blue
constexpr int32_t EdgeColour = 0xFFD0A0;   // light blue
constexpr int32_t TextColour = 0xE8E8E8;
constexpr int32_t ChosenBar = 0xB0602C;   // the chosen row's band
constexpr int32_t ChosenText = 0x50E8FF;  // yellow
constexpr int32_t WaitingBar = 0x2020B0;  // dark red: the cell waits for a key or a button
constexpr int32_t WaitingText = 0xFFFFFF;
constexpr int32_t HeadingText = 0xC0C0C0;
constexpr int32_t NoteText = 0x90FF90;  // green
constexpr int32_t HintText = 0xC8C8C8;

constexpr int PanelLeft = 40, PanelRight = 760;
constexpr int TitleSpace = 76;   // from the panel's top to the first row
constexpr int FooterSpace = 96;  // from the last row to the panel's bottom: the note and the hint

// The frame's pixels as rows to draw into, every drawing clipped to the frame and to a box.
class Canvas {
public:
    Canvas(uint16_t* pixels, int pitchBytes, int width, int height)
        : pixels_(pixels), pitch_(pitchBytes), width_(width), height_(height) {}

    uint16_t* Row(int y) {
        return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<size_t>(y) * pitch_);
    }

    // Every pixel at half its brightness.
    void Dim() {
        for (int y = 0; y < height_; ++y) {
            uint16_t* row = Row(y);
            for (int x = 0; x < width_; ++x) row[x] = static_cast<uint16_t>((row[x] >> 1) & 0x7BEF);
        }
    }

    void Fill(int left, int top, int right, int bottom, int32_t colour) {
        const uint16_t pixel = PixelFromColor(colour);
        for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
            uint16_t* row = Row(y);
            std::fill(row + std::max(left, 0), row + std::max(std::min(right, width_), std::max(left, 0)), pixel);
        }
    }

    // The mask's ink at (x, y), cut off at the column `clipRight`.
    void Ink(const TextMask& mask, int x, int y, int clipRight, int32_t colour) {
        const uint16_t pixel = PixelFromColor(colour);
        const int right = std::min(clipRight, width_);
        for (int row = 0; row < mask.Ink.RowCount(); ++row) {
            const int screenY = y + row;
            if (screenY < 0 || screenY >= height_) continue;
            uint16_t* line = Row(screenY);
            for (const InkRuns::Run& run : mask.Ink.Row(row)) {
                const int begin = std::max(x + run.Begin, 0), end = std::min(x + run.End, right);
                if (begin < end) std::fill(line + begin, line + end, pixel);
            }
        }
    }

private:
    uint16_t* pixels_;
    int pitch_, width_, height_;
};

// The UTF-8 text in Windows-1252, the code page the font is drawn from; a character it lacks becomes '?'.
std::string Cp1252(const std::string& utf8) {
    std::string text;
    for (const char32_t c : DecodeUtf8(utf8)) {
        const int code = CodeFromUnicode(c);
        text += static_cast<char>(code < 0 ? '?' : code);
    }
    return text;
}

}  // namespace

OptionsDrawer::OptionsDrawer() : fonts_(std::make_shared<FontCache>()) {}

void OptionsDrawer::operator()(const OptionsView& view, uint16_t* pixels, int pitchBytes, int width, int height) {
    Canvas canvas(pixels, pitchBytes, width, height);
    FontCache& fonts = *fonts_;
    const FontSpec title{"Times New Roman", TitleSize};
    const FontSpec row{"Times New Roman", RowSize};
    const FontSpec hint{"Times New Roman", HintSize};
    const auto text = [&](const FontSpec& font, const std::string& words, int x, int y, int clipRight, int32_t colour) {
        const TextMask& mask = fonts.Render(font, Cp1252(words));
        canvas.Ink(mask, x, y, clipRight, colour);
        return mask.Width;
    };
    const auto measure = [&](const FontSpec& font, const std::string& words) {
        return fonts.Render(font, Cp1252(words)).Width;
    };

    const bool table = !view.Columns.empty();
    const int rowHeight = table ? 28 : 36;
    // The panel as tall as its rows, in the middle of the frame; the paused game shows around it.
    const int rows = static_cast<int>(view.Rows.size()) + (table ? 1 : 0);
    const int panelHeight = std::min(height - 8, TitleSpace + rows * rowHeight + FooterSpace);
    const int panelTop = (height - panelHeight) / 2, panelBottom = panelTop + panelHeight;

    canvas.Dim();
    canvas.Fill(PanelLeft, panelTop, PanelRight, panelBottom, EdgeColour);
    canvas.Fill(PanelLeft + 2, panelTop + 2, PanelRight - 2, panelBottom - 2, PanelColour);

    text(title, view.Title, (width - measure(title, view.Title)) / 2, panelTop + 14, PanelRight, TextColour);

    const int labelX = table ? PanelLeft + 20 : PanelLeft + 120;
    // Four cells on the controls page, one value elsewhere.
    const int firstCell = table ? PanelLeft + 170 : PanelLeft + 400;
    const int cellWidth = table ? 136 : 260;
    int y = panelTop + TitleSpace;
    if (table) {
        for (size_t c = 0; c < view.Columns.size(); ++c) {
            text(row, view.Columns[c], firstCell + static_cast<int>(c) * cellWidth, y, PanelRight, HeadingText);
        }
        y += rowHeight;
    }
    for (size_t r = 0; r < view.Rows.size(); ++r) {
        const OptionsView::Row& line = view.Rows[r];
        const bool chosen = static_cast<int>(r) == view.Chosen;
        if (chosen && view.ChosenCell < 0)
            canvas.Fill(PanelLeft + 8, y - 4, PanelRight - 8, y + rowHeight - 6, ChosenBar);
        const int labelEnd = line.Cells.empty() ? PanelRight - 16 : firstCell - 8;
        text(row, line.Label, labelX, y, labelEnd, chosen ? ChosenText : TextColour);
        for (size_t c = 0; c < line.Cells.size(); ++c) {
            const int x = firstCell + static_cast<int>(c) * cellWidth;
            const bool cell = chosen && view.ChosenCell == static_cast<int>(c);
            const bool waiting = cell && view.Waiting;
            if (cell)
                canvas.Fill(x - 6, y - 4, x + cellWidth - 10, y + rowHeight - 6, waiting ? WaitingBar : ChosenBar);
            const std::string shown = waiting ? "press..." : line.Cells[c];
            const int32_t colour = waiting                                   ? WaitingText
                                   : chosen && (cell || view.ChosenCell < 0) ? ChosenText
                                                                             : TextColour;
            text(row, shown, x, y, x + cellWidth - 14, colour);
        }
        y += rowHeight;
    }

    if (!view.Note.empty()) text(hint, view.Note, PanelLeft + 20, panelBottom - 62, PanelRight - 16, NoteText);
    text(hint, view.Hint, PanelLeft + 20, panelBottom - 34, PanelRight - 16, HintText);
}

}  // namespace sjoslag
