// The check command: finds the files, reads them through the file layer, and prints the verdicts.
#include "cli/check_command.h"

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "catalogue/catalogue.h"
#include "cli/json_lines.h"
#include "cli/terminal_text.h"
#include "common/text.h"
#include "engine/story_check.h"
#include "fileutil/story_file.h"
#include "language/translate.h"
#include "wording/failure_words.h"

namespace zt {
namespace {

namespace fs = std::filesystem;

// Checks the story files it is given and prints what is found, as text or as one JSON object per
// line, then turns the totals into an exit status. RunCheck sorts each path into folder, file or
// neither; a folder is broken down into its files, and each story file is read, checked and handed
// to one shared Reporter. The Reporter prints at once and keeps the running counts, so its Finish
// has to come last.
const std::string kCut = "...";
const std::string kIndent = "  ";

// A path that cannot be read sets only the flag and is not counted in files; a file skipped for
// its name is counted.
struct Counts {
    int errors = 0;
    int warnings = 0;
    int files = 0;
    bool unreadable = false;
};

// `pattern` of the plural form for `count`, its blank filled: "3 errors".
std::string Counted(const char* pattern, int count) {
    return Fill(pattern, {{"count", std::to_string(count)}});
}

unsigned long Amount(int count) {
    return static_cast<unsigned long>(count);
}

// The severity as the JSON events name it, in English whatever the locale.
const char* SeverityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// The severity as the text report names it, in the reader's language.
const char* ShownSeverity(Severity severity) {
    // TRANSLATORS: a mistake found in a story file, as in "STORY.ZTB:3:5: error: ...".
    return severity == Severity::Error ? TrC("severity", "error")
                                       // TRANSLATORS: a likely mistake, as in "...: warning: ...".
                                       : TrC("severity", "warning");
}

// The source line, made safe for a terminal, as many display columns of it around the character
// `column` as `width` holds, and the display column where the caret goes under it. Tabs are shown
// as the spaces to the next tab stop, wide characters take two columns, combining marks none.
std::pair<std::string, std::size_t> Excerpt(std::string_view line, int column, std::size_t width) {
    // Columns count from 1, so column 5 has four characters before it; zero or less is taken as
    // the first column.
    const std::size_t atChar = static_cast<std::size_t>(std::max(column, 1) - 1);
    const std::string shown = DefuseControls(ExpandTabs(line));
    // The text before the caret goes through the same expansion as the whole line, so tabs and
    // wide characters move the caret as far as they move the text.
    const std::size_t at =
        DisplayWidth(DefuseControls(ExpandTabs(line.substr(0, Utf8PrefixBytes(line, atChar)))));
    const std::size_t total = DisplayWidth(shown);
    const std::size_t room = width > kIndent.size() ? width - kIndent.size() : 1;
    if (total <= room) return {shown, at};
    const std::size_t span = room > 2 * kCut.size() ? room - 2 * kCut.size() : 1;
    // Centres the window on the caret but keeps it inside the line. With width 80, room is 78 and
    // span 72: in a line of 200 columns a caret at 100 gives first = 64, while one at 199 is held
    // at 200 - 72 = 128. Since total exceeds room here, the subtraction cannot wrap.
    const std::size_t first = std::min(at > span / 2 ? at - span / 2 : 0, total - span);
    std::size_t begin = ColumnPrefixBytes(shown, first);
    // A wide character across the cut is left out whole.
    if (DisplayWidth(std::string_view(shown).substr(0, begin)) < first) {
        begin = ColumnPrefixBytes(shown, first + 1);
    }
    const std::size_t shownFirst = DisplayWidth(std::string_view(shown).substr(0, begin));
    const std::size_t end = ColumnPrefixBytes(shown, first + span);
    std::string cut = shownFirst > 0 ? kCut : "";
    cut += shown.substr(begin, end - begin);
    if (end < shown.size()) cut += kCut;
    // The caret moves left by the columns dropped and right by the leading mark: 100 - 64 + 3 =
    // 39.
    return {cut, at - shownFirst + (shownFirst > 0 ? kCut.size() : 0)};
}

class Reporter {
  public:
    Reporter(bool json, std::size_t width, std::ostream& out, std::ostream& errors)
        : json_(json), width_(width), out_(out), errors_(errors) {}

    // Called once per checked or skipped file, even without diagnostics, so that the file still
    // counts in the summary.
    void Report(const std::string& file, const std::vector<std::string>& lines,
                const std::vector<Diagnostic>& diagnostics) {
        ++counts_.files;
        for (const Diagnostic& d : diagnostics) {
            ++(d.severity == Severity::Error ? counts_.errors : counts_.warnings);
            if (json_) {
                PrintJson(file, d);
            } else {
                PrintText(file, lines, d);
            }
        }
    }

    // On standard error for a person; with JSON, a diagnostic event as well for the driver. Either
    // way it is an error in a file of the summary, as its diagnostic says.
    void Unreadable(const std::string& path, const std::string& why) {
        counts_.unreadable = true;
        ++counts_.files;
        ++counts_.errors;
        errors_ << "zanytales-cli: "
                << Fill(Tr("cannot read {file}: {reason}"),
                        {{"file", DefuseControls(path)}, {"reason", why}})
                << "\n";
        if (json_)
            PrintJson(path, {0, 0, Severity::Error, CheckCode::Unreadable, "cannot read: " + why});
    }

    int Finish() {
        if (json_) {
            nlohmann::json summary = {{"event", "summary"}};
            NameProtocolInFirstEvent(summary);
            summary["errors"] = counts_.errors;
            summary["warnings"] = counts_.warnings;
            summary["files"] = counts_.files;
            out_ << summary.dump() << "\n";
        } else {
            // TRANSLATORS: the check's summary, as in "2 errors, 1 warning in 3 files"; each
            // blank is one of the counted texts that follow.
            out_ << Fill(Tr("{errors}, {warnings} in {files}"),
                         {{"errors",
                           Counted(TrN("{count} error", "{count} errors", Amount(counts_.errors)),
                                   counts_.errors)},
                          {"warnings", Counted(TrN("{count} warning", "{count} warnings",
                                                   Amount(counts_.warnings)),
                                               counts_.warnings)},
                          {"files",
                           Counted(TrN("{count} file", "{count} files", Amount(counts_.files)),
                                   counts_.files)}})
                 << "\n";
        }
        if (counts_.unreadable) return 2;
        return counts_.errors > 0 ? 1 : 0;
    }

  private:
    // The first event of the run, whichever it is, says which protocol its lines follow. Its
    // members go out in the sorted order of their names, as the play events' do.
    void NameProtocolInFirstEvent(nlohmann::json& event) {
        if (!eventWritten_) event["protocol"] = kJsonProtocol;
        eventWritten_ = true;
    }

    void PrintJson(const std::string& file, const Diagnostic& d) {
        nlohmann::json event = {{"event", "diagnostic"}};
        NameProtocolInFirstEvent(event);
        event["file"] = file;
        event["line"] = d.line;
        event["column"] = d.column;
        event["severity"] = SeverityName(d.severity);
        event["code"] = static_cast<int>(d.code);
        event["message"] = d.message;
        // A file name need not be UTF-8; its odd bytes are replaced rather than refused.
        out_ << event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    }

    void PrintText(const std::string& file, const std::vector<std::string>& lines,
                   const Diagnostic& d) {
        out_ << DefuseControls(file);
        if (d.line > 0) out_ << ":" << d.line << ":" << d.column;
        out_ << ": " << ShownSeverity(d.severity) << ": " << DefuseControls(d.message) << "\n";
        if (d.line < 1 || static_cast<std::size_t>(d.line) > lines.size()) return;
        const auto [shown, caret] =
            Excerpt(lines[static_cast<std::size_t>(d.line - 1)], d.column, width_);
        out_ << kIndent << shown << "\n" << kIndent << std::string(caret, ' ') << "^\n";
    }

    bool json_;
    std::size_t width_;
    std::ostream& out_;
    std::ostream& errors_;
    Counts counts_;
    bool eventWritten_ = false;
};

// The file is opened by `path` but named in the output by `shownPath`. A name the story list
// refuses does not stop the check; the reason is passed on as a fact.
void CheckFile(const fs::path& path, const std::string& shownPath, Reporter& reporter) {
    const std::string fileName = path.filename().string();
    StoryFileFacts facts{WhyListLeavesOut(fileName), {}};
    auto read = ReadStoryFileLines(path.string());
    if (const auto* failure = std::get_if<OpenFailure>(&read)) {
        reporter.Unreadable(shownPath, std::string(DescribeOpenFailure(*failure)));
        return;
    }
    StoryFileLines& text = std::get<StoryFileLines>(read);
    facts.windows1252Lines = std::move(text.windows1252Lines);
    reporter.Report(shownPath, text.lines, CheckStory(text.lines, facts));
}

// Every story-named file of the folder is checked; any other file only gets its reason.
void CheckFolder(const fs::path& folder, const std::string& shownFolder, Reporter& reporter) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // A separate error code, so that one entry whose type cannot be read is passed over
        // without ending the walk.
        std::error_code typeError;
        if (fs::is_regular_file(it->path(), typeError)) names.push_back(it->path().filename());
    }
    // A walk that fails midway reports the folder and checks none of the names already gathered.
    if (error) {
        reporter.Unreadable(shownFolder, error.message());
        return;
    }
    // Directory order is unspecified; sorting makes the output repeatable.
    std::sort(names.begin(), names.end());
    // Joining with an empty name adds a separator only where one is missing: "a" and "a/" both
    // give "a/".
    const std::string prefix = (fs::path(shownFolder) / "").string();
    for (const std::string& name : names) {
        if (HasStoryExtension(name)) {
            CheckFile(folder / name, prefix + name, reporter);
        } else {
            reporter.Report(prefix + name, {}, {NameSkippedNote(WhyListLeavesOut(name))});
        }
    }
}

}  // namespace

int RunCheck(const std::vector<std::string>& paths, bool json, std::size_t width, std::ostream& out,
             std::ostream& errors) {
    Reporter reporter(json, width, out, errors);
    for (const std::string& path : paths) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            CheckFolder(path, path, reporter);
        } else if (fs::is_regular_file(status)) {
            CheckFile(path, path, reporter);
        } else {
            reporter.Unreadable(path, error ? error.message() : Tr("not a file or a folder"));
        }
    }
    return reporter.Finish();
}

}  // namespace zt
