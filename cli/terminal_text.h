// Text made safe and readable for a terminal: control and invisible characters defused, lines
// wrapped by the columns they take on screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zt {

// Lines are never wider than this, however wide the terminal: longer lines are hard to read.
inline constexpr std::size_t kMaxLineColumns = 100;

// Makes the C library measure characters as UTF-8, which every text of the game is: the user's
// locale when it is a UTF-8 one, else C.UTF-8.
void UseUtf8Locale();

// Whether `codePoint` changes how the text around it shows without showing itself: a Unicode
// format character (bidi overrides and isolates, the zero width space, the soft hyphen, tags)
// other than the joiners U+200C and U+200D, which emoji sequences and some scripts are made with,
// or a line or paragraph separator.
bool HidesOrReorders(char32_t codePoint);

// What a terminal may show of any text from outside the program (a story, an answer, a name, a
// path): every control character (C0, DEL and C1, escape above all) and every byte of no UTF-8
// character becomes "?", a tab a space, and every character that HidesOrReorders its name, such
// as "<U+202E>". So no
// story file can drive the terminal or hide or reorder what it shows. Line feeds are kept when
// `keepLineFeeds`.
std::string DefuseControls(std::string_view text, bool keepLineFeeds = false);

// `word` as a POSIX shell reads it back: unchanged when it holds only characters no shell
// treats specially, else in single quotes, each quote inside written '\''.
std::string ShellQuoted(std::string_view word);

// The columns `codePoint` takes after `previous`, drawn by a terminal that measures characters as
// wcwidth does (tmux, xterm): East Asian wide characters and emoji two; combining marks (the Indic
// virama and vowel signs above or below a letter among them), joiners and variation selectors
// none, so U+FE0F leaves an emoji as wide as it was ("❤️" one, as "❤"); a flag's two regional
// indicators one each; anything else, an Indic vowel sign beside its letter too, or a character
// unknown to wcwidth, one. tmux draws a character other than ASCII that follows a zero width
// joiner in the joiner's cell, so it takes none, and a ZWJ sequence the columns of its first
// emoji.
std::size_t CodePointColumns(char32_t codePoint, char32_t previous);

// The columns that UTF-8 `text` takes on a terminal, by CodePointColumns.
std::size_t DisplayWidth(std::string_view text);

// The bytes of the longest start of `text` at most `columns` wide, with the marks of no width
// (combining accents) that follow it, so that a character is never cut from its accents.
std::size_t ColumnPrefixBytes(std::string_view text, std::size_t columns);

// `text` with each tab replaced by the spaces up to the next multiple of 8 columns, as a terminal
// shows a tab at the start of a line.
std::string ExpandTabs(std::string_view text);

// Breaks `text` into lines of at most `columns` columns at spaces, keeping words whole; only a
// word wider than a whole line is cut. Each line feed ends a line. Linear in the text's length.
std::vector<std::string> WrapText(std::string_view text, std::size_t columns);

// Saved stories are wrapped for reading in any text editor.
inline constexpr std::size_t kSavedStoryColumns = 72;

// A finished story as it is saved to a text file, by the terminal and the browser page alike: the
// title, "by" and the author, a blank line, then the story wrapped at kSavedStoryColumns.
std::string SavedStoryText(std::string_view title, std::string_view author, std::string_view story);

// The columns to wrap at: the width of the terminal on standard output, else on standard input
// (or $COLUMNS, or 80), at most kMaxLineColumns. Measured anew at every call, so a resize is
// followed.
std::size_t TerminalWidth();

}  // namespace zt
