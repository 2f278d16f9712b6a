// SPDX-License-Identifier: MIT
// What differs between the systems the SDL platform runs on: sleeping, yielding the thread, the video drivers asked.
#pragma once

#include <cstdint>
#include <string>

#include "platform/display_pacing.h"

namespace sjoslag {

// Called before SDL starts: the hints this system needs.
void HostPrepareSdl();

// Pauses the game's thread for about the given time (the pacer's wait, the banner's step). In the browser the page
// runs meanwhile: this is where its events arrive and its canvas is shown.
void HostSleep(int64_t nanoseconds);

// Called at the top of every event pump, the game's yield: on the desktop the pump itself is enough; in the browser
// the page is given the thread here unless a sleep since the last pump already gave it.
void HostYield();

// SDL's names of the video drivers to try, in order, where the player names none.
const char* HostVideoDrivers();

// What draws for the renderer just made, as OpenGL names it ("llvmpipe (LLVM 15.0.6, 256 bits)", say); empty where
// the renderer draws without OpenGL. SDL leaves the renderer's context current.
std::string HostGlRenderer();

// Whether the game's window is the player's to resize (the desktop) or keeps the game's own size while something
// else scales it (the browser's page scales the canvas).
bool HostResizesWindows();

// Whether the game may judge the renderer SDL first gives it and make another in its place (the desktop: OpenGL
// drawn on the processor gives way to the window's own pixels), or keeps that one (the browser: a canvas keeps the
// first kind of drawing it is given, and the page chose that kind before the game started).
bool HostMayReplaceRenderer();

// How presents are paced, from what the player asked (--present): as asked on the desktop; in the browser always by
// our own schedule, whose sleeps give the page the thread, and the browser shows the canvas at its own refresh.
PresentPacing HostPacing(PresentPacing asked);

// Told after every frame presented: the browser's page counts them to show the rate.
void HostFramePresented();

}  // namespace sjoslag
