// Colours a story's requests, tags and repeats as they are typed, and underlines what the check
// found.
#pragma once

#include <QSyntaxHighlighter>
#include <map>
#include <vector>

#include "engine/story_check.h"

namespace zt {

class StoryHighlighter : public QSyntaxHighlighter {
  public:
    explicit StoryHighlighter(QTextDocument* document);

    // Underlines each diagnostic on its line: errors in red, warnings in orange. Only the lines
    // whose marks change are painted again, so a long story stays quick.
    void SetDiagnostics(const std::vector<Diagnostic>& diagnostics);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    // Returns the markup state at the end of the line: plain, inside a request or inside a repeat.
    int ColourMarkup(const QString& text, int state);
    void ColourRequest(const QString& text, int open, int close);
    void Underline(const QString& text, const Diagnostic& diagnostic);

    std::map<int, std::vector<Diagnostic>> byLine_;
};

// Where character `column` (from 1, counted in code points) of `text` starts, in UTF-16 units.
int Utf16Offset(const QString& text, int column);

}  // namespace zt
