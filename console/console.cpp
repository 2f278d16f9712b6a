// SPDX-License-Identifier: MIT
// The hidden console: typed characters collect in ConsoleText, and Enter runs them as a command.
#include "base/numbers.h"
#include "console/number_reader.h"
#include "game/game.h"
#include "platform/codepage.h"

#include <string_view>

namespace sjoslag {

void Game::KeyPress(int16_t charCode) {
    // The console's being shown is never asked: typing is collected all the time, and Enter runs it.
    if (charCode == 8) {
        if (!ConsoleText.empty()) ConsoleText.pop_back();
        return;
    }
    if (charCode == 13) {
        DoCode();
        ConsoleOpen = false;
    }
    // The Enter itself is kept too, so a second Enter runs the text with a carriage return in it.
    ConsoleText.push_back(static_cast<char>(static_cast<uint8_t>(charCode)));
}

void Game::DoCode() {
    std::string command = ConsoleText;
    for (char& c : command) c = static_cast<char>(Cp1252ToLower(static_cast<unsigned char>(c)));

    // The exact commands, in this order; the first that matches runs.
    if (command == "no_missiles") {
        NoMissiles = !NoMissiles;
    } else if (command == "no_bases") {
        NoBases = !NoBases;
    } else if (command == "shieldup") {
        Shield = !Shield;
    } else if (command == "lotsoflasers") {
        LasersLeft = ToInt16(LasersLeft + 1000.0);
    } else if (command == "millionsofbombs") {
        BombsLeft = 1000000;
    } else if (command == "refilllife") {
        Lives = 10;
    } else if (command == "killallbases") {
        DeleteAllBase();
    } else if (command == "clear_all_missiles") {
        ClearSkudd();
    } else if (command == "exit" || command == "quit" || command == "end") {
        Unload();
    } else if (command == "no_loadingtime") {
        if (BombReload == 40) {
            BombReload = 5;
        } else if (BombReload == 5) {
            BombReload = 40;
        }
    }

    // Then each prefix command on its own; the number is read from the text as typed, after the prefix.
    const std::string_view text = command;
    if (text.starts_with("setpos fly")) PlaneX = ReadNumber(std::string_view(ConsoleText).substr(10));
    if (text.starts_with("setpos ub\xE5t")) SubX = ReadNumber(std::string_view(ConsoleText).substr(11));
    if (text.starts_with("gotolevel")) JumpToLevel(ReadNumber(std::string_view(ConsoleText).substr(9)));

    Paused = false;
}

void Game::JumpToLevel(double number) {
    // The jump lands one level below the target, moving the speed and the fire interval by the same steps per
    // level as play does, and then takes the ordinary step to the next level, banner and all.
    const int16_t target = ToInt16(number - 1);
    const int16_t difference = ToInt16(static_cast<double>(target) - Level);
    SubSpeed = SubSpeed + 0.5 * difference;
    SubFireInterval = SubFireInterval - 0.25 * difference;
    Level = target;
    NesteLevel();
}

}  // namespace sjoslag
