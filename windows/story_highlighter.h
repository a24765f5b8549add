// Colours a story's requests, tags and repeats as play reads them, and underlines what the check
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

    // Colours each span on its line: requests blue, tags purple, repeats green.
    void SetMarkup(const std::vector<MarkupSpan>& spans);
    // Underlines each diagnostic on its line: errors in red, warnings in orange.
    void SetDiagnostics(const std::vector<Diagnostic>& diagnostics);

  protected:
    void highlightBlock(const QString& text) override;

  private:
    // Keeps `now` by line and paints again only the lines whose entries changed, so that a long
    // story stays quick.
    template <typename Entry>
    void Replace(std::map<int, std::vector<Entry>>& kept, const std::vector<Entry>& now);
    void Colour(const QString& text, const MarkupSpan& span);
    void Underline(const QString& text, const Diagnostic& diagnostic);

    std::map<int, std::vector<MarkupSpan>> spansByLine_;
    std::map<int, std::vector<Diagnostic>> marksByLine_;
};

// Where character `column` (from 1, counted in code points) of `text` starts, in UTF-16 units.
int Utf16Offset(const QString& text, int column);

}  // namespace zt
