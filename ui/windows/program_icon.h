#pragma once

#include "text/byte_seq.h"
#include "ui/windows/gdi_handles.h"

namespace board {

// The icon of side x side pixels made from a PNG picture with alpha, scaled
// down to that size first; empty when the picture does not decode.
UniqueIcon IconFromPng(const ByteSeq& png, int side);

}  // namespace board
