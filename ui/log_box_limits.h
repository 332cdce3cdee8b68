#pragma once

// The log box's numbers, the same whichever toolkit draws it.
namespace board::log_box {

// The newest lines always kept. Once kTrimBatch more have come, the oldest
// go down to kMaxLines again, so that the cost of a removal is shared by many
// appends.
inline constexpr int kMaxLines = 100000;
inline constexpr int kTrimBatch = 2000;

// Besides the lines, the most text kept, in the box's own characters (UTF-16
// code units, two bytes each, a line end one or two of them): 4 Mi, 8 MiB of
// text. The kMaxLines lines of requests that publish or query a short message
// (about 40 characters each) fit within it; long lines meet it first: a
// query of a long message logs a kibibyte, and 4,000 of those fill it. What
// the box takes beside its text (Qt's document keeps the text it drops until
// it compacts, by up to as much again) stays within a few tens of MiB. Once
// kTrimBatchChars more have come, the oldest lines go down to kMaxChars.
inline constexpr long long kMaxChars = 4LL * 1024 * 1024;
inline constexpr long long kTrimBatchChars = kMaxChars / 32;

// A long update goes in, and old lines go out, this many lines at a time,
// with the clients served between the slices: the window's one thread also
// serves them, and they would otherwise stand still while thousands of lines
// go in.
inline constexpr int kSliceLines = 64;

// Appends are gathered and put into the box on the next turn of the event
// loop, and under a stream of requests at most once per this interval, one
// frame of a 60 Hz screen: each update costs the layout of the lines in view
// whatever it brings, so thousands of requests a second cost sixty of those
// instead of thousands, and every line still shows within a frame.
inline constexpr int kFlushIntervalMs = 16;

}  // namespace board::log_box
