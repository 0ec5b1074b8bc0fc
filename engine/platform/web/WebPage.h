#pragma once
#include <functional>
#include <string>

namespace bw::web {

// The page's frame loop: `frame` runs once per browser frame (requestAnimationFrame) with the
// seconds since the previous one, until it returns false; then `ended` runs once. Returns at
// once: the browser calls the frames, so nothing may wait in between.
void RunFrames(std::function<bool(double)> frame, std::function<void()> ended);

// Copies the data folder to the page's IndexedDB (asynchronously; calls while a copy is under
// way are folded into one more copy after it). Every durable preferences write asks for one.
void SyncStorage();
// Asks for a copy after each durable preferences write.
void KeepStorageInSync();

// The page's size in CSS pixels, and how many device pixels one of them is.
int PageWidth();
int PageHeight();
double DevicePixelRatio();

// Tells the page the run has ended with `status` (tests wait for this).
void ReportExit(int status);

}  // namespace bw::web
