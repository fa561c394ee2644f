#pragma once
// --showcase: one model alone for its picture (the thumbnails of the garage and the rider screen). A bike
// is its garage model; a rider item is worn by the menu rider in the default gear, the camera fitted to the
// item. Lit, on a plain background, with nothing of the menu or the HUD.

struct LaunchOptions;

// Runs the showcase in a fresh engine (none may be running) for --frames frames, or until the window
// closes; writes --screenshot of the last frame. Exit status: 0, 1 when the picture is not written, 2 when
// the catalogue has no such bike or item, 3 when its template cannot be loaded.
int RunShowcase(const LaunchOptions& options);
