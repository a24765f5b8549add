// Markup colours line by line, carrying an open request or repeat over to the next line as play
// does, and the check's underlines on top.
#include "windows/story_highlighter.h"

#include <QTextDocument>
#include <set>

namespace zt {
namespace {

// Block states: the title and author lines each have their own, so that a line moving into or
// out of the story is coloured again.
constexpr int kPlain = 0;
constexpr int kInRequest = 1;
constexpr int kInRepeat = 2;
constexpr int kHeaderLine = 100;
constexpr int kHeaderLines = 2;

QTextCharFormat Coloured(const QColor& colour, bool bold) {
    QTextCharFormat format;
    format.setForeground(colour);
    if (bold) format.setFontWeight(QFont::Bold);
    return format;
}

const QTextCharFormat& RequestFormat() {
    static const QTextCharFormat format = Coloured(QColor(0, 0, 192), true);
    return format;
}

const QTextCharFormat& TagFormat() {
    static const QTextCharFormat format = Coloured(QColor(160, 0, 160), true);
    return format;
}

const QTextCharFormat& RepeatFormat() {
    static const QTextCharFormat format = Coloured(QColor(0, 128, 0), true);
    return format;
}

// How far the mark reaches: markup up to its closing partner on the line, a stray partner alone,
// anything else to the end of the line.
int MarkLength(const QString& text, int start, const Diagnostic& diagnostic) {
    if (start >= text.size()) return 0;
    const QChar opening = text[start];
    if (diagnostic.code == CheckCode::StrayClose) return 1;
    if (opening == '[' || opening == '{') {
        const int close = static_cast<int>(text.indexOf(opening == '[' ? ']' : '}', start + 1));
        return close < 0 ? static_cast<int>(text.size()) - start : close - start + 1;
    }
    return static_cast<int>(text.size()) - start;
}

}  // namespace

int Utf16Offset(const QString& text, int column) {
    int offset = 0;
    for (int character = 1; character < column && offset < text.size(); ++character) {
        offset += text[offset].isHighSurrogate() && offset + 1 < text.size() ? 2 : 1;
    }
    return offset;
}

StoryHighlighter::StoryHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void StoryHighlighter::SetDiagnostics(const std::vector<Diagnostic>& diagnostics) {
    std::map<int, std::vector<Diagnostic>> byLine;
    for (const Diagnostic& d : diagnostics) {
        if (d.line > 0) byLine[d.line].push_back(d);
    }
    std::set<int> changed;
    for (const auto& [line, marks] : byLine_) {
        const auto now = byLine.find(line);
        if (now == byLine.end() || now->second != marks) changed.insert(line);
    }
    for (const auto& [line, marks] : byLine) {
        if (byLine_.count(line) == 0) changed.insert(line);
    }
    byLine_ = std::move(byLine);
    for (const int line : changed) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        if (block.isValid()) rehighlightBlock(block);
    }
}

void StoryHighlighter::highlightBlock(const QString& text) {
    const int number = currentBlock().blockNumber();
    if (number < kHeaderLines) {
        setCurrentBlockState(kHeaderLine + number);
    } else {
        const int before = previousBlockState();
        setCurrentBlockState(
            ColourMarkup(text, before >= kHeaderLine || before < 0 ? kPlain : before));
    }
    const auto marks = byLine_.find(number + 1);
    if (marks == byLine_.end()) return;
    for (const Diagnostic& diagnostic : marks->second) Underline(text, diagnostic);
}

int StoryHighlighter::ColourMarkup(const QString& text, int state) {
    int open = 0;  // where the request or repeat on the line began
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (state == kPlain && (c == '[' || c == '{')) {
            state = c == '[' ? kInRequest : kInRepeat;
            open = i;
        } else if (state == kInRequest && c == ']') {
            ColourRequest(text, open, i);
            state = kPlain;
        } else if (state == kInRepeat && c == '}') {
            setFormat(open, i - open + 1, RepeatFormat());
            state = kPlain;
        }
    }
    const int rest = static_cast<int>(text.size()) - open;
    if (state == kInRequest) setFormat(open, rest, RequestFormat());
    if (state == kInRepeat) setFormat(open, rest, RepeatFormat());
    return state;
}

void StoryHighlighter::ColourRequest(const QString& text, int open, int close) {
    setFormat(open, close - open + 1, RequestFormat());
    int last = close - 1;
    while (last > open && text[last] == ' ') --last;
    if (last - 1 > open + 1 && text[last].isDigit() && text[last - 1] == '/') {
        setFormat(last - 1, 2, TagFormat());
    }
}

void StoryHighlighter::Underline(const QString& text, const Diagnostic& diagnostic) {
    const int start = Utf16Offset(text, diagnostic.column);
    const int length = MarkLength(text, start, diagnostic);
    const QColor colour =
        diagnostic.severity == Severity::Error ? QColor(220, 0, 0) : QColor(230, 140, 0);
    for (int i = start; i < start + length; ++i) {
        QTextCharFormat marked = format(i);
        marked.setUnderlineStyle(QTextCharFormat::WaveUnderline);
        marked.setUnderlineColor(colour);
        setFormat(i, 1, marked);
    }
}

}  // namespace zt
