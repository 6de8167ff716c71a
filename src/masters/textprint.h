#pragma once
// Fixed-width fields for plain-text printing.

#include <QString>

// The text cut to `width` characters, or followed by `fill` repeated (width - length) times; a
// fill of several characters is repeated that many times all the same, so the result is longer.
QString PadRight(int width, const QString& text, const QString& fill);

// The text in a field of `width`: align 0 left, 1 right, 2 centre (an odd remainder leaves the
// field one character short). A text longer than the field is cut, and so is the caller's.
// Another align is reported and gives "".
QString AlignText(int width, QString& text, long align);
