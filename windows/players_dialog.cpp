// "Play together": asks for the names of the two to eight players who share a story, refuses a
// name given twice, and offers the same names again next time.
#include "windows/players_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "language/translate.h"
#include "session/name_list.h"
#include "windows/classic_look.h"
#include "windows/game_settings.h"
#include "windows/window_words.h"

namespace zt {

namespace {

// Keeps one row of widgets per player in rows_ and checks the whole list again after each change.
// Typing, adding and removing all end in CheckNames, which asks Problem what stands in the way,
// shows it and enables Play when nothing does. accept relies on that button state and saves the
// checked names under this key, where the next dialog's constructor finds them. AskForPlayers runs
// the dialog and reads the names, or the choice of phones, once it has closed.
const QString kNamesKey = QStringLiteral("players/names");

// `text`, looked up, with the player's number, counted from 1, in its {number} blank.
QString Numbered(const char* text, int row) {
    return QFill(QTr(text), {{"number", QString::number(row + 1)}});
}

}  // namespace

PlayersDialog::PlayersDialog(QWidget* parent, bool fromPhones)
    : QDialog(parent),
      rowsLayout_(new QVBoxLayout),
      add_(new QPushButton(QTr("A&dd a player"), this)),
      problem_(new QLabel(this)),
      play_(new QPushButton(QTr("&Play"), this)) {
    setWindowTitle(QTr("Play together"));
    PaintGreyFace(*this);
    auto* intro = new QLabel(QTr("Type the name of each player, two to eight of them."), this);
    add_->setObjectName(QStringLiteral("cmdAddPlayer"));
    // An auto-default button takes over Enter while it has the focus; with this off, Enter still
    // means Play.
    add_->setAutoDefault(false);
    problem_->setObjectName(QStringLiteral("lblProblem"));
    // The message can quote a typed name, so any markup in that name must appear as typed.
    problem_->setTextFormat(Qt::PlainText);
    problem_->setWordWrap(true);
    SetTextColour(*problem_, QColor(160, 0, 0));
    play_->setObjectName(QStringLiteral("cmdPlay"));
    play_->setDefault(true);
    auto* cancel = new QPushButton(QTr("&Cancel"), this);
    cancel->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(play_, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    if (fromPhones) {
        auto* phones = new QPushButton(QTr("Join from p&hones instead…"), this);
        phones->setObjectName(QStringLiteral("cmdPhones"));
        phones->setAutoDefault(false);
        // An ActionRole button emits neither accepted nor rejected, so it needs the handler of its
        // own below.
        buttons->addButton(phones, QDialogButtonBox::ActionRole);
        connect(phones, &QPushButton::clicked, this, [this] {
            // Both this and Cancel end as Rejected; the flag is what lets AskForPlayers tell them
            // apart.
            fromPhones_ = true;
            reject();
        });
    }
    connect(add_, &QPushButton::clicked, this, &PlayersDialog::AddPlayer);
    connect(buttons, &QDialogButtonBox::accepted, this, &PlayersDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    // AddRow appends to this inner layout later, which keeps new rows above the Add button.
    layout->addLayout(rowsLayout_);
    layout->addWidget(add_, 0, Qt::AlignLeft);
    layout->addWidget(problem_);
    layout->addWidget(buttons);

    const QStringList remembered = GameSettings().value(kNamesKey).toStringList();
    // A list that is too long is cut here; a short or missing one is filled up below, so one
    // remembered name gets one empty row after it.
    for (const QString& name : remembered.mid(0, kMostPlayers)) AddRow(name);
    while (Rows() < kFewestPlayers) AddRow({});
    NumberRows();
    // AddRow sets the text before it connects textChanged, so nothing has been checked until this
    // call.
    CheckNames();
    // The first thing to do is to type a name: the buttons, made first, would take the focus.
    rows_.front().name->setFocus();
}

std::vector<std::string> PlayersDialog::Names() const {
    std::vector<std::string> names;
    for (const std::string& typed : Typed()) {
        // A name that is not Taken is dropped, so the result can be shorter than Rows() and its
        // indexes need not match the rows.
        CheckedText name = CheckPlayerText(typed, kLongestPlayerName);
        if (name.verdict == TextVerdict::Taken) names.push_back(std::move(name.text));
    }
    return names;
}

void PlayersDialog::AddPlayer() {
    if (Rows() >= kMostPlayers) return;
    AddRow({});
    // A new row has no label text or object name until it is numbered, and the new count may
    // switch the Add and Remove buttons.
    NumberRows();
    CheckNames();
    rows_.back().name->setFocus();
}

void PlayersDialog::RemovePlayer(int row) {
    // Also turns away the index RowOf gives for a line it does not find, which equals Rows().
    if (Rows() <= kFewestPlayers || row < 0 || row >= Rows()) return;
    delete rows_[static_cast<std::size_t>(row)].line;
    rows_.erase(rows_.begin() + row);
    // Later rows have moved up: with the second of three gone, the former player 3 becomes player
    // 2.
    NumberRows();
    CheckNames();
    // The cursor goes to the row that moved into the gap, or to the last one: taking index 2 of
    // three leaves two rows, and min(2, 1) picks index 1.
    rows_[static_cast<std::size_t>(std::min(row, Rows() - 1))].name->setFocus();
}

void PlayersDialog::accept() {
    // accept is public and can be called without the button, so the list's validity is tested here
    // as well.
    if (!play_->isEnabled()) return;
    QStringList names;
    for (const std::string& name : Names()) names.append(QString::fromStdString(name));
    GameSettings().setValue(kNamesKey, names);
    QDialog::accept();
}

// Leaves the row unnumbered and the list unchecked: callers must run NumberRows and CheckNames
// afterwards. The line widget is the parent of the other three, so the pointers in Row own
// nothing.
void PlayersDialog::AddRow(const QString& name) {
    Row row;
    row.line = new QWidget(this);
    row.label = new QLabel(row.line);
    row.name = new QLineEdit(row.line);
    row.name->setText(name);
    row.label->setBuddy(row.name);
    row.remove = new QPushButton(QTr("Remove"), row.line);
    row.remove->setAutoDefault(false);
    auto* layout = new QHBoxLayout(row.line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row.label);
    layout->addWidget(row.name, 1);
    layout->addWidget(row.remove);
    rowsLayout_->addWidget(row.line);
    connect(row.name, &QLineEdit::textChanged, this, &PlayersDialog::CheckNames);
    // The handler holds the row's widget and looks up its index on each click, because indexes
    // shift when an earlier row goes.
    connect(row.remove, &QPushButton::clicked, this,
            [this, line = row.line] { RemovePlayer(RowOf(line)); });
    rows_.push_back(row);
}

int PlayersDialog::RowOf(const QWidget* line) const {
    const auto found = std::find_if(rows_.begin(), rows_.end(),
                                    [line](const Row& row) { return row.line == line; });
    return static_cast<int>(found - rows_.begin());
}

void PlayersDialog::NumberRows() {
    for (int index = 0; index < Rows(); ++index) {
        const Row& row = rows_[static_cast<std::size_t>(index)];
        // In the English text the "&" makes the digit a shortcut: "Player &1" answers to Alt+1
        // and, through the buddy set in AddRow, focuses that field.
        row.label->setText(Numbered(N_("Player &{number}"), index));
        row.name->setObjectName("txtPlayer" + QString::number(index + 1));
        row.name->setAccessibleName(Numbered(N_("Player {number}"), index));
        row.remove->setObjectName("cmdRemove" + QString::number(index + 1));
        row.remove->setAccessibleName(Numbered(N_("Remove player {number}"), index));
        // Depends on the total, so a third row enables the buttons of the first two as well.
        row.remove->setEnabled(Rows() > kFewestPlayers);
    }
    add_->setEnabled(Rows() < kMostPlayers);
}

QString PlayersDialog::Problem() const {
    // Typed keeps blank rows in place, so entry n is row n and check.index can serve as the row.
    const NameListCheck check = CheckPlayerNames(Typed(), BlankNames::Skipped);
    const int row = static_cast<int>(check.index);
    switch (check.problem) {
        case NameListProblem::None:
            return {};
        // A refused name is not quoted: what it hides would act on the message too.
        case NameListProblem::Hidden:
            return Numbered(N_("The name of player {number} holds a character that does not show: "
                               "type it again."),
                            row);
        case NameListProblem::TooLong:
            return QFill(QTrN("The name of player {number} is longer than {count} character: "
                              "shorten it.",
                              "The name of player {number} is longer than {count} characters: "
                              "shorten it.",
                              kLongestPlayerName),
                         {{"number", QString::number(row + 1)},
                          {"count", QString::number(kLongestPlayerName)}});
        // "Ann" and "ann" would be told apart by no one at the table.
        case NameListProblem::SameName:
            return QFill(QTr("Two players are called “{name}”: give each player a "
                             "different name."),
                         {{"name", QString::fromStdString(check.sameName)}});
        // These share the message after the switch, which a new dialog with two empty rows also
        // shows.
        case NameListProblem::Blank:
        case NameListProblem::TooFew:
        case NameListProblem::TooMany:
            break;
    }
    return QTr("Type at least two names to play together.");
}

std::vector<std::string> PlayersDialog::Typed() const {
    std::vector<std::string> typed;
    for (const Row& row : rows_) typed.push_back(row.name->text().toStdString());
    return typed;
}

void PlayersDialog::CheckNames() {
    const QString problem = Problem();
    play_->setEnabled(problem.isEmpty());
    // This runs on every edit; an unchanged message is not announced again.
    if (problem == problem_->text()) return;
    problem_->setText(problem);
    Announce(*problem_, QAccessible::NameChanged);
    GrowForTheMessage();
}

void PlayersDialog::GrowForTheMessage() {
    // Before the dialog is first shown, showing it gives it the height its lines need.
    if (!isVisible()) return;
    // The wrapped message makes the height depend on the width. The dialog grows but does not
    // shrink back, and a result of -1, meaning no such dependence, changes nothing.
    const int needed = heightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

std::optional<std::vector<std::string>> AskForPlayers(QWidget* parent,
                                                      const std::function<void()>& joinFromPhones) {
    // The phones button exists only when there is a function to call, so FromPhones() cannot lead
    // to calling an empty one.
    PlayersDialog dialog(parent, static_cast<bool>(joinFromPhones));
    if (dialog.exec() == QDialog::Accepted) return dialog.Names();
    if (dialog.FromPhones()) joinFromPhones();
    return std::nullopt;
}

}  // namespace zt
