// Markup colours and the check's underlines, each kept by line, painted over the lines they touch.
#include "windows/story_highlighter.h"

#include <QTextDocument>
#include <set>

namespace zt {
namespace {

QTextCharFormat Coloured(const QColor& colour) {
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(QFont::Bold);
    return format;
}

// The formats are built once, on the first call, and handed out by reference, since this runs for
// each span on each repaint.
const QTextCharFormat& FormatOf(MarkupSpan::Kind kind) {
    static const QTextCharFormat request = Coloured(QColor(0, 0, 192));
    static const QTextCharFormat tag = Coloured(QColor(160, 0, 160));
    static const QTextCharFormat repeat = Coloured(QColor(0, 128, 0));
    switch (kind) {
        case MarkupSpan::Kind::Request:
            return request;
        case MarkupSpan::Kind::Tag:
            return tag;
        case MarkupSpan::Kind::Repeat:
            return repeat;
    }
    return request;
}

// How far an underline reaches on its line: the coloured markup it starts, one character for a
// stray partner, the rest of the line for a note about the line.
int MarkLength(const QString& text, int start, const Diagnostic& diagnostic,
               const std::vector<MarkupSpan>& spans) {
    // Utf16Offset stops at the end of the text, so a mark past the end, or on a line since
    // shortened, lands here and gets no underline.
    if (start >= text.size()) return 0;
    if (diagnostic.code == CheckCode::StrayClose) return 1;
    for (const MarkupSpan& span : spans) {
        // Tags are passed over, so a note at a tag's column runs on to the end of the line. A
        // request at column 5 of length 4 ends before column 9, which makes 4 units in plain text.
        if (span.column == diagnostic.column && span.kind != MarkupSpan::Kind::Tag) {
            return Utf16Offset(text, span.column + span.length) - start;
        }
    }
    return static_cast<int>(text.size()) - start;
}

}  // namespace

// A column of 1 or less gives 0 and one past the end gives the text's size. In "a", an emoji, "b",
// column 3 gives 1 + 2 = 3, because the emoji takes two units.
int Utf16Offset(const QString& text, int column) {
    int offset = 0;
    for (int character = 1; character < column && offset < text.size(); ++character) {
        offset += text[offset].isHighSurrogate() && offset + 1 < text.size() ? 2 : 1;
    }
    return offset;
}

StoryHighlighter::StoryHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

template <typename Entry>
void StoryHighlighter::Replace(std::map<int, std::vector<Entry>>& kept,
                               const std::vector<Entry>& now) {
    std::map<int, std::vector<Entry>> byLine;
    for (const Entry& entry : now) {
        // An entry with no line number concerns the whole file and has no line to paint.
        if (entry.line > 0) byLine[entry.line].push_back(entry);
    }
    // The first loop finds lines whose entries went or differ, the second those that had none
    // before.
    std::set<int> changed;
    for (const auto& [line, entries] : kept) {
        const auto found = byLine.find(line);
        if (found == byLine.end() || found->second != entries) changed.insert(line);
    }
    for (const auto& [line, entries] : byLine) {
        if (kept.count(line) == 0) changed.insert(line);
    }
    // This must come before the repainting, because highlightBlock reads these same maps.
    kept = std::move(byLine);
    for (const int line : changed) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        if (block.isValid()) rehighlightBlock(block);
    }
}

void StoryHighlighter::SetMarkup(const std::vector<MarkupSpan>& spans) {
    Replace(spansByLine_, spans);
}

void StoryHighlighter::SetDiagnostics(const std::vector<Diagnostic>& diagnostics) {
    Replace(marksByLine_, diagnostics);
}

// Qt also calls this as a line is edited, with the entries of the last check still in place.
// Colours go on first, because Underline builds on the format it finds.
void StoryHighlighter::highlightBlock(const QString& text) {
    const int line = currentBlock().blockNumber() + 1;
    const auto spans = spansByLine_.find(line);
    if (spans != spansByLine_.end()) {
        for (const MarkupSpan& span : spans->second) Colour(text, span);
    }
    const auto marks = marksByLine_.find(line);
    if (marks == marksByLine_.end()) return;
    for (const Diagnostic& diagnostic : marks->second) Underline(text, diagnostic);
}

void StoryHighlighter::Colour(const QString& text, const MarkupSpan& span) {
    const int start = Utf16Offset(text, span.column);
    setFormat(start, Utf16Offset(text, span.column + span.length) - start, FormatOf(span.kind));
}

void StoryHighlighter::Underline(const QString& text, const Diagnostic& diagnostic) {
    const int start = Utf16Offset(text, diagnostic.column);
    const auto spans = spansByLine_.find(diagnostic.line);
    const int length =
        MarkLength(text, start, diagnostic,
                   spans == spansByLine_.end() ? std::vector<MarkupSpan>{} : spans->second);
    const QColor colour =
        diagnostic.severity == Severity::Error ? QColor(220, 0, 0) : QColor(230, 140, 0);
    // Each character keeps its own format and only gains the underline; one format for the whole
    // stretch would wipe out the markup colours.
    for (int i = start; i < start + length; ++i) {
        QTextCharFormat marked = format(i);
        marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        marked.setUnderlineColor(colour);
        setFormat(i, 1, marked);
    }
}

}  // namespace zt
