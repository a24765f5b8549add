// "Play together": asks for the names of the two to eight players who share a story, refuses a
// name given twice, and offers the same names again next time.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "session/play_limits.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace zt {

class PlayersDialog : public QDialog {
  public:
    static constexpr int kFewestPlayers = static_cast<int>(::zt::kFewestPlayers);
    static constexpr int kMostPlayers = static_cast<int>(kMostPlayersAtOneScreen);

    // Starts with the names last played with, or with two empty rows. With `fromPhones`, a
    // button offers to let the players join from their phones instead, and closes the dialog.
    explicit PlayersDialog(QWidget* parent, bool fromPhones = false);
    // Whether the players chose to join from their phones.
    bool FromPhones() const { return fromPhones_; }

    // The names typed, as checked (trimmed, NFC), in order, the rows of no name left out and
    // those of a name refused too.
    std::vector<std::string> Names() const;
    int Rows() const { return static_cast<int>(rows_.size()); }

    // Adds an empty row at the end, up to kMostPlayers, and puts the cursor in it.
    void AddPlayer();
    // Takes row `row`, from 0, away, as long as kFewestPlayers rows stay.
    void RemovePlayer(int row);

    // Plays with the names given and keeps them for the next time.
    void accept() override;

  private:
    struct Row {
        QWidget* line = nullptr;
        QLabel* label = nullptr;
        QLineEdit* name = nullptr;
        QPushButton* remove = nullptr;
    };

    void AddRow(const QString& name);
    int RowOf(const QWidget* line) const;
    // Names each row by its number again, after one was taken away.
    void NumberRows();
    // What keeps the names from being played with, or "" when they can be.
    QString Problem() const;
    // Each row's text as typed; an empty row is an unused one.
    std::vector<std::string> Typed() const;
    void CheckNames();
    // A message of more lines than the dialog has room for makes it taller: the rows above it
    // would otherwise be squeezed.
    void GrowForTheMessage();

    std::vector<Row> rows_;
    QVBoxLayout* rowsLayout_ = nullptr;
    QPushButton* add_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* play_ = nullptr;
    bool fromPhones_ = false;
};

// Shows the dialog over `parent`: the players' names, trimmed, or nothing when cancelled.
// The names to play with, or nothing when the dialog was cancelled. With `joinFromPhones`, the
// dialog offers the phones instead, and runs it once closed when the players choose them.
std::optional<std::vector<std::string>> AskForPlayers(
    QWidget* parent, const std::function<void()>& joinFromPhones = {});

}  // namespace zt
