#pragma once

#include <cstddef>

#include <QByteArray>
#include <QString>

// Our writer escapes every UTF-16 code unit on its own, so a text holding a
// lone surrogate (pasted from elsewhere) is written as "\ud800". RapidJSON
// refuses such an escape, which would make a file we wrote unreadable. Before
// RapidJSON reads the text, every lone surrogate escape is rewritten as a pair
// of lone low surrogate escapes (which RapidJSON passes through as three-byte
// sequences that valid UTF-8 input can never contain); jsonStringText turns
// them back into the code unit. Real surrogate pairs pass unchanged.

// Appends the rewritten form of raw[0, size) to out and returns how many bytes
// of raw it used: all of them when atEnd, else it stops before an escape that
// may go on past size (the caller passes those bytes again with more).
std::size_t rewriteLoneSurrogates(const char *raw, std::size_t size, bool atEnd, QByteArray &out);
QByteArray rewriteLoneSurrogates(const QByteArray &text);

// The text of a string that RapidJSON read from rewritten input.
QString jsonStringText(const char *utf8, std::size_t length);
