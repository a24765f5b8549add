// The play window's finished story kept and shared, readable at every size and told to screen
// readers: copy, the context menu and its saves, scrolling, elided captions, accessible names.
#include "windows/story_box.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/play_fixture.h"
#include "windows/fitted_label.h"
#include "windows/main_window.h"
#include "windows/play_window.h"

namespace zt::testing {
namespace {

// Whole sentences of plain words, at least `bytes` of them: a story that parts end between words.
std::string StoryOfWords(std::size_t bytes) {
    // The sentence is 27 bytes long, so the result is at most 26 bytes over what was asked. It
    // ends in a space, which lets callers append a request directly.
    std::string words;
    while (words.size() < bytes) words += "The goose sat on the hill. ";
    return words;
}

// Asks through Qt's accessibility interface, as a screen reader would, so the tests see the name
// that is announced and not a property of the widget.
QString AccessibleName(QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget)->text(QAccessible::Name);
}

// Adds to the play fixture the ways of getting a finished story into a file and the check of the
// message a failed write must give, so that the tests can run the same steps for text, PDF and
// printing.
class StoryBoxTest : public PlayFixture {
  protected:
    // Saves through the play window's context-menu action `action`, choosing `path`.
    static void SaveThrough(QDialog& play, const char* action, const QString& path) {
        // The action is looked up by its object name. The assertion leaves only this helper when
        // it is missing, and the caller goes on.
        auto* save = play.findChild<QAction*>(action);
        ASSERT_NE(save, nullptr);
        // The dialog runs its own event loop inside trigger(), so the steps for it are handed over
        // beforehand. The count then shows that exactly one dialog came up.
        const int shown = RunModals([&] { save->trigger(); }, {[&](QDialog& dialog) {
                                        auto& files = dynamic_cast<QFileDialog&>(dialog);
                                        EXPECT_EQ(files.acceptMode(), QFileDialog::AcceptSave);
                                        files.selectFile(path);
                                        // The qualified call passes by QFileDialog's own accept(),
                                        // which would look at the chosen path first, for instance
                                        // to ask about replacing a file. The path reaches the
                                        // saving code as it is, even when it cannot be written.
                                        files.QDialog::accept();
                                    }});
        EXPECT_EQ(shown, 1);
    }
    // Prints through the Print button into the file at `path`. The print dialog's own look at the
    // file is passed by, so that the printing itself meets what is in the way.
    static void PrintToFile(QDialog& play, const QString& path) {
        const ModalOutcome printing = RunModal([&] { Click(Find(play, "cmdPrint")); },
                                               [&](QDialog& dialog) {
                                                   auto& print =
                                                       dynamic_cast<QPrintDialog&>(dialog);
                                                   // With an output file name set, the printer writes a
                                                   // PDF there and needs no printing device.
                                                   print.printer()->setOutputFileName(path);
                                                   print.QDialog::accept();
                                               });
        EXPECT_TRUE(printing.opened && !printing.leftOpen);
    }
    // The ways the finished story is written to a file: the two saves, and printing to a file.
    struct WayToWrite {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // PrintToFile is static.
        void (*write)(QDialog& play, const QString& path);
        // A save: a failed write says the system's reason and leaves the file it would have
        // replaced as it was. Printing, asked before, has replaced it.
        bool save;
    };
    // Tests that go through this table treat the ways alike except where `save` tells them apart.
    // A new way of writing added here is covered by both failure tests at once.
    inline static const WayToWrite kWaysToWrite[] = {
        {"text", [](QDialog& play, const QString& path) { SaveThrough(play, "actSaveText", path); },
         true},
        {"pdf", [](QDialog& play, const QString& path) { SaveThrough(play, "actSavePdf", path); },
         true},
        {"print", &PrintToFile, false},
    };
    // Checks that the one message shown says that the story could not be saved to `path`, and
    // why, and that the story box no longer says where an earlier save went.
    void ExpectSaveFailureSaid(const QDialog& play, const QString& path) const {
        // Exactly one message is expected, so callers clear the list after any earlier step. A
        // failed assertion ends only this helper, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(messages_.shown.size(), 1u);
        const Message& said = messages_.shown.front();
        EXPECT_EQ(said.style, MessageStyle::Stop);
        const std::string opening =
            "The Zanytale could not be saved to \"" + path.toStdString() + "\": ";
        EXPECT_TRUE(said.text.starts_with(opening)) << said.text;
        EXPECT_GT(said.text.size(), opening.size()) << "a reason follows";
        EXPECT_EQ(Find(play, "lblText").toolTip(), "");
    }
};

// While it lasts, no file grows past `bytes`, as on a full disk. The signal that would end the
// program at the limit is ignored, so that the write fails instead.
class FileSizeLimit {
  public:
    // The signal is ignored in the initializer, before the body lowers the limit, so there is no
    // moment in which a write over the limit could end the program.
    explicit FileSizeLimit(rlim_t bytes) : oldSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Starting from the old values keeps the hard limit as it was. Only the soft limit is
        // lowered, and a process may raise that again up to the hard one without special rights.
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the limit is lifted first, and only then does the signal get
    // its old handler back.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }
    // A copy would put the old limit and handler back a second time, perhaps while another limit
    // is in force.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    void (*oldSignal_)(int);
    // The limit and the signal handler belong to the whole process, so they also hold for files
    // written by other code meanwhile. Keep the object's scope as short as the write under test.
    rlimit old_{};
};

// The story box goes by the object name "lblText" in the window. Find is given the StoryBox type,
// so the tests can reach its own members as well as those of a text widget.
StoryBox& Box(const QDialog& play) {
    return Find<StoryBox>(play, "lblText");
}

TEST_F(StoryBoxTest, CtrlCCopiesTheWholeStoryOrTheSelectedPart) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("huge");
        Answer("pie");
        StoryBox& box = Box(play);
        // Emptied first, so that text left by an earlier copy cannot make the check pass.
        QApplication::clipboard()->clear();
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        // The box shows the story's leading space at its edge; a copy leaves it out.
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kDinnerFinished.substr(1));

        QTextCursor cursor = box.textCursor();
        // The first call sets the anchor at 14 and the second moves only the position to 22. The
        // eight characters between them are "huge pie", counted with the story's leading space at
        // position 0.
        cursor.setPosition(14);
        cursor.setPosition(22, QTextCursor::KeepAnchor);
        box.setTextCursor(cursor);
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(QApplication::clipboard()->text(), "huge pie");

        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);  // select all, by keyboard
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        // Selecting everything gives the same text as selecting nothing: the leading space is left
        // out here too.
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), kDinnerFinished.substr(1));
    });
}

// Whether every pixel of `image` within `area` is the box's blue.
bool AllBlue(const QImage& image, const QRect& area) {
    // QRect's bottom() and right() are the last row and column inside the rectangle, so both loops
    // include them. An empty area has no pixel to object and counts as blue.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != qRgb(0, 0, 255)) return false;
        }
    }
    return true;
}

TEST_F(StoryBoxTest, TheTextKeepsClearOfTheEdgesWhereAFrameShowsTheFocus) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("huge");
        Answer("pie");
        StoryBox& box = Box(play);
        const QRect edges = box.viewport()->rect();
        const int margin = StoryBox::kInnerMargin;
        // The strips along the left and top edges are exactly as wide as the margin, so a single
        // pixel of text or frame inside it makes AllBlue false.
        const QRect left(0, 0, margin, edges.height());
        const QRect top(0, 0, edges.width(), margin);
        // Without the focus the text leaves the margin blue all round; the text is there.
        ASSERT_FALSE(box.hasFocus());
        const QImage unfocused = box.viewport()->grab().toImage();
        EXPECT_TRUE(AllBlue(unfocused, left));
        EXPECT_TRUE(AllBlue(unfocused, top));
        // The area inside the margins must hold something other than blue. Without this check an
        // empty box would pass the two before it.
        EXPECT_FALSE(AllBlue(unfocused, edges.adjusted(margin, margin, -margin, -margin)));

        // Shift+Tab from the answer field leads to the story box, so the focus arrives by keyboard
        // as it would for a player.
        QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(box.hasFocus());
        const QImage focused = box.viewport()->grab().toImage();
        // The strips that were all blue without the focus no longer are, which shows that the
        // frame is drawn inside the margin and not over the text.
        EXPECT_FALSE(AllBlue(focused, left));
        EXPECT_FALSE(AllBlue(focused, top));
        // Leaving the box takes the frame away again.
        QTest::keyClick(&box, Qt::Key_Tab);
        ASSERT_FALSE(box.hasFocus());
        EXPECT_TRUE(AllBlue(box.viewport()->grab().toImage(), left));
    });
}

TEST_F(StoryBoxTest, ContextMenuOffersCopySelectAllAndBothSaves) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        Answer("huge");
        Answer("pie");
        StoryBox& box = Box(play);
        QStringList items;
        // The timer is set before the menu is asked for, because the menu holds up this function
        // while it is open. The callback runs from the menu's own event loop.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without an open menu the list stays empty, and the comparison at the end of the test
            // fails.
            if (menu == nullptr) return;
            for (const QAction* action : menu->actions()) {
                items << (action->isSeparator() ? "-" : action->text());
                // Whether reading aloud can start depends on the speech engine installed, and
                // nothing is being read that could be stopped.
                if (action->objectName().startsWith("actRead")) continue;
                // Separators pass whatever their state. Every other item that gets here must be
                // enabled, except "actStopReading", which must be disabled. That name does not
                // begin with "actRead", so the line before does not skip it.
                EXPECT_EQ(action->isSeparator() || action->isEnabled(),
                          action->objectName() != "actStopReading")
                    << action->text().toStdString();
            }
            // Closing the menu lets sendEvent return, and the collected items can then be
            // compared.
            menu->close();
        });
        // The event goes to the viewport, the child of a scrolling widget that receives its mouse
        // events, with the same point given in local and in global coordinates.
        QContextMenuEvent event(QContextMenuEvent::Mouse, box.viewport()->rect().center(),
                                box.viewport()->mapToGlobal(box.viewport()->rect().center()));
        QApplication::sendEvent(box.viewport(), &event);
        EXPECT_EQ(items, (QStringList{"&Copy", "Select &All", "-", "Save as &text\u2026",
                                      "Save as &PDF\u2026", "-", "Read a&loud", "&Stop reading",
                                      "&Voice and speed\u2026", "Play a&gain with new words"}));
    });
}

TEST_F(StoryBoxTest, SavesTheStoryAsUtf8TextAndAsAPdfThatReadsBack) {
    // Title and answer both hold a two-byte character, so a save in any encoding other than UTF-8
    // would show in the bytes read back.
    OpenWith({"Caf\xC3\xA9 Tale", "Ann", "A [noun] here."});
    Play([&](QDialog& play) {
        Find<QLineEdit>(play, "txtUser").setText(QString::fromUtf8("cr\xC3\xA8me"));
        QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Return);
        SaveThrough(play, "actSaveText", QString::fromStdString(folder_.PathOf("tale.txt")));
        // The text file holds the title, the author line, an empty line and the story. The story's
        // leading space is gone, while the two spaces after its last sentence stay.
        EXPECT_EQ(folder_.Read("tale.txt"), "Caf\xC3\xA9 Tale\nby Ann\n\nA cr\xC3\xA8me here.  \n");

        const std::string pdf = folder_.PathOf("tale.pdf");
        SaveThrough(play, "actSavePdf", QString::fromStdString(pdf));
        const std::string text = folder_.PathOf("tale-pdf.txt");
        // The PDF is turned back into text by an outside program, so the check covers what a
        // reader can extract from it. An exit status other than 0 ends the test here.
        ASSERT_EQ(std::system(
                      (std::string(ZT_PDFTOTEXT_PATH) + " -enc UTF-8 '" + pdf + "' '" + text + "'")
                          .c_str()),
                  0);
        const std::string read = folder_.Read("tale-pdf.txt");
        std::size_t at = 0;
        // Each search starts where the part before was found, so the parts must come in this
        // order, whatever line breaks and spacing the page layout puts between them. Once one is
        // missing, `at` is npos and the later searches fail as well.
        for (const char* part : {"Caf\xC3\xA9 Tale", "by", "Ann", "A cr\xC3\xA8me here."}) {
            at = read.find(part, at);
            EXPECT_NE(at, std::string::npos) << part << " in order, in: " << read;
        }
    });
    EXPECT_TRUE(messages_.shown.empty());
}

// The player's home, with its documents folder, and no folder remembered from an earlier save.
class SaveFolderTest : public StoryBoxTest {
  protected:
    void SetUp() override {
        // The old value is read before HOME is replaced, so that TearDown can put it back for the
        // tests that follow in the same process.
        oldHome_ = qgetenv("HOME");
        qputenv("HOME", QByteArray::fromStdString(home_.Path().string()));
        home_.MakeFolder("Documents");
        // No folder remembered from an earlier save.
        QSettings("Quorvane", "ZanyTales").clear();
    }
    void TearDown() override { qputenv("HOME", oldHome_); }
    // Opens the save dialog of `action`, hands it to `look`, then saves as `path`.
    static void SaveLooking(QDialog& play, const char* action,
                            const std::function<void(QFileDialog&)>& look, const QString& path) {
        const int shown =
            RunModals([&] { play.findChild<QAction*>(action)->trigger(); }, {[&](QDialog& dialog) {
                          auto& files = dynamic_cast<QFileDialog&>(dialog);
                          // `look` runs before a path is chosen, so it sees the folder and the
                          // name as the dialog proposes them.
                          look(files);
                          files.selectFile(path);
                          files.QDialog::accept();
                      }});
        EXPECT_EQ(shown, 1);
    }
    static QString NameField(const QFileDialog& dialog) {
        // "fileNameEdit" is the object name of the name field in Qt's own file dialog. A dialog
        // drawn by the desktop has no such child widget.
        return Find<QLineEdit>(dialog, "fileNameEdit").text();
    }

    TempDir home_;
    QByteArray oldHome_;
};

TEST_F(SaveFolderTest, ALongTitleIsProposedCutToFitInTheDocumentsFolderThenTheLastFolderUsed) {
    // 300 characters, the last that fits in 255 bytes with ".txt" a two-byte one that does not.
    std::string title(250, 't');
    // The extension takes 4 of the 255 bytes and leaves 251. The 250 letters fit, but the two-byte
    // character would end at byte 252, so it is dropped whole and not cut in half. The proposed
    // name is 254 bytes long.
    title += "\xC3\xA9";
    title += std::string(49, 'u');
    OpenWith({title, "Ann", "A [noun] here."});
    const QString documents = QString::fromStdString(home_.PathOf("Documents"));
    const std::string elsewhere = home_.MakeFolder("elsewhere");
    Play([&](QDialog& play) {
        Answer("cat");
        // The order matters: the text save comes first and is expected to start in the documents
        // folder, and the PDF save then starts in the folder that the first one used.
        for (const char* action : {"actSaveText", "actSavePdf"}) {
            SCOPED_TRACE(action);
            const bool text = std::string(action) == "actSaveText";
            const QString extension = text ? ".txt" : ".pdf";
            const QString saved =
                QString::fromStdString(elsewhere) + "/tale" + (text ? ".txt" : ".pdf");
            SaveLooking(
                play, action,
                [&](QFileDialog& dialog) {
                    // The first save starts in the documents folder, the next where it went.
                    EXPECT_EQ(dialog.directory().absolutePath(),
                              text ? documents : QString::fromStdString(elsewhere));
                    // Measured in UTF-8, because the file system's limit counts bytes and not
                    // characters.
                    const QByteArray name = NameField(dialog).toUtf8();
                    EXPECT_EQ(name.toStdString(), std::string(250, 't') + extension.toStdString());
                    EXPECT_TRUE(dialog.isEnabled());
                },
                saved);
            EXPECT_TRUE(QFileInfo::exists(saved));
            // The folder "elsewhere" lies below the HOME set for this test, so the tooltip
            // shortens that part of the path to "~".
            EXPECT_EQ(Box(play).toolTip().toStdString(),
                      "Saved to ~/elsewhere/tale" + extension.toStdString());
        }
    });
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SaveFolderTest, ANameTooLongForTheFileSystemIsExplainedInTheDialogAndTheMessage) {
    OpenWith(kDinner);
    // The file name alone is 304 bytes, 300 letters and ".txt", so it is over the limit wherever
    // the folder lies.
    const std::string overlong = home_.PathOf("Documents/" + std::string(300, 'n') + ".txt");
    Play([&](QDialog& play) {
        Answer("huge");
        Answer("pie");
        SaveLooking(
            play, "actSaveText",
            [&](QFileDialog& dialog) {
                // 260 letters typed into the field pass the limit of 255 bytes, and the
                // explanation takes the place of the field's label while the dialog is still open.
                QTest::keyClicks(&Find<QLineEdit>(dialog, "fileNameEdit"),
                                 QString(260, QLatin1Char('n')));
                EXPECT_EQ(dialog.labelText(QFileDialog::FileName).toStdString(),
                          "The name is longer than the file system allows (255 bytes):");
                // A name that fits brings the usual label back, so the explanation follows the
                // name in the field and does not stay once shown.
                Find<QLineEdit>(dialog, "fileNameEdit").setText("short.txt");
                EXPECT_EQ(dialog.labelText(QFileDialog::FileName).toStdString(), "File &name:");
            },
            QString::fromStdString(overlong));
    });
    // The dialog is then accepted with the overlong path all the same, so the reason must also
    // come in the message, and just once.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_NE(messages_.shown[0].text.find(
                  ": the name is longer than the file system allows (255 bytes)"),
              std::string::npos)
        << messages_.shown[0].text;
}

// Each way of writing the story to a file says when the file cannot be written, and why; the
// story box's tooltip then no longer says where an earlier save went.
TEST_F(StoryBoxTest, AFailedSaveIsReportedAndWritesNothing) {
    OpenWith(kDinner);
    // Root may write anywhere, so the places fail by what stands in the way, not by permissions.
    const QString folderInTheWay = QString::fromStdString(folder_.MakeFolder("taken.pdf"));
    // "plain" is a file, so a path that treats it as a folder cannot be created, whatever rights
    // the user has. In the other place a folder already has the name that the file would need.
    const QString underAFile = QString::fromStdString(folder_.Write("plain", "kept\n")) + "/t.pdf";
    const QString writable = QString::fromStdString(folder_.PathOf("good.pdf"));
    Play([&](QDialog& play) {
        Answer("huge");
        Answer("pie");
        // Three ways and two places make six rounds. Each begins with a write that works, because
        // only then is there a tooltip that the failing write has to take away.
        for (const WayToWrite& way : kWaysToWrite) {
            for (const QString& place : {folderInTheWay, underAFile}) {
                SCOPED_TRACE(std::string(way.name) + " to " + place.toStdString());
                way.write(play, writable);
                ASSERT_TRUE(Box(play).toolTip().startsWith("Saved to "));
                // Cleared here so that the one message expected afterwards must come from the
                // failing write.
                messages_.shown.clear();
                way.write(play, place);
                ASSERT_NO_FATAL_FAILURE(ExpectSaveFailureSaid(play, place));
            }
        }
    });
    // Nothing may be left inside the folder that stood in the way, not even a temporary file.
    EXPECT_TRUE(std::filesystem::is_empty(folderInTheWay.toStdString()));
    EXPECT_EQ(folder_.Read("plain"), "kept\n");
}

// A write that stops part-way, as on a full disk, is said as well; a save leaves the file it would
// have replaced as it was, and printing leaves no file cut short.
TEST_F(StoryBoxTest, AWriteThatStopsPartWayIsReported) {
    // The sentence is 33 bytes long, so 200 of them make 6600 bytes. Even as plain text the story
    // is over the 4096 bytes allowed below.
    std::string barn;
    for (int line = 0; line < 200; ++line) barn += "The hen laid an egg in the barn. ";
    OpenWith({"Barn", "Ann", barn + "Then came the [noun]."});
    // All three ways write to this one path, the text save too, so each replaces what the way
    // before it left there.
    const QString path = QString::fromStdString(folder_.PathOf("barn.pdf"));
    // Room for the settings written meanwhile, but not for the story in any of its forms.
    constexpr rlim_t kRoom = 4096;
    Play([&](QDialog& play) {
        Answer("fox");
        for (const WayToWrite& way : kWaysToWrite) {
            SCOPED_TRACE(way.name);
            // A first write without the limit puts a complete file in place, the one whose fate is
            // checked after the failure.
            way.write(play, path);
            ASSERT_TRUE(Box(play).toolTip().startsWith("Saved to "));
            const std::string older = folder_.Read("barn.pdf");
            // Were the complete file no larger than the limit, the second write could succeed and
            // the test would prove nothing.
            ASSERT_GT(older.size(), kRoom);
            messages_.shown.clear();
            {
                // The inner block ends the limit right after the write, so that it cannot disturb
                // the checks that follow.
                const FileSizeLimit limit(kRoom);
                way.write(play, path);
            }
            ASSERT_NO_FATAL_FAILURE(ExpectSaveFailureSaid(play, path));
            if (way.save) {
                EXPECT_TRUE(messages_.shown.front().text.ends_with(std::strerror(EFBIG)))
                    << messages_.shown.front().text;
                // Compared as a plain truth value, so that a mismatch does not print both files in
                // full.
                EXPECT_TRUE(folder_.Read("barn.pdf") == older) << "the older file as it was";
            } else {
                EXPECT_FALSE(QFileInfo::exists(path)) << "no PDF cut short is left";
            }
        }
    });
}

TEST_F(StoryBoxTest, ALongStoryScrollsAt24PointsButAShortOneShowsNoScrollBar) {
    std::string nine;
    for (int sentence = 1; sentence <= 9; ++sentence) {
        // Every sentence carries a request of its own, which is why nine answers are needed before
        // the story is finished.
        nine += "Sentence " + std::to_string(sentence) + " tells of the [noun/" +
                std::to_string(sentence) + "] that wandered off into the hills. ";
    }
    OpenWith({"Nine", "Ann", nine});
    Play([](QDialog& play) {
        for (int answer = 0; answer < 9; ++answer) Answer("goat");
        StoryBox& box = Box(play);
        // Pending events are handled first, because layout and the visibility of the scroll bar
        // may be brought up to date only then. The same holds after each step below.
        QApplication::processEvents();
        EXPECT_FALSE(box.verticalScrollBar()->isVisible());  // fits at 8.25 points
        // Five steps up take the type from 8.25 to 24 points.
        for (int step = 0; step < 5; ++step) Click(Find(play, "cmdBig"));
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(box.font().pointSizeF(), 24);
        EXPECT_EQ(box.geometry(), QRect(5, 5, 451, 223));  // the box keeps its place
        ASSERT_TRUE(box.verticalScrollBar()->isVisible());
        box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
        QApplication::processEvents();
        // Asks which text lies in the middle of the last visible line, 4 pixels above the lower
        // edge, once the bar stands at its end.
        const QTextCursor last = box.cursorForPosition(
            QPoint(box.viewport()->width() / 2, box.viewport()->height() - 4));
        EXPECT_EQ(last.block().text(), box.toPlainText());  // one paragraph, its end reached
        EXPECT_TRUE(box.toPlainText().contains("Sentence 9 tells of the goat"));
        // The position found must lie in the ninth sentence or after its start. If the bar stopped
        // short of the end, it would fall in an earlier one.
        EXPECT_GE(last.position(), box.toPlainText().indexOf("Sentence 9"));
    });
}

TEST_F(StoryBoxTest, ShownLengthCutsBetweenWordsAndNeverInsideACharacter) {
    const std::string words = "aa bb cc";
    const std::string accents = "\xC3\xA9\xC3\xA9\xC3\xA9";  // three two-byte characters
    // Each case gives a text, a limit and the expected length. "aa bb cc" within 7 would cut into
    // "cc", so it ends after the space at 6. Within 3 bytes one accented character fits, since the
    // second would end at 4. Ten x's hold no space to cut at, so they are cut at the limit itself.
    const std::vector<std::tuple<std::string, std::size_t, std::size_t>> cases = {
        {words, 100, 8},
        {words, 8, 8},
        {words, 7, 6},
        {words, 4, 3},
        {accents, 3, 2},
        {accents, 4, 4},
        {std::string(10, 'x'), 4, 4},
    };
    for (const auto& [text, limit, expected] : cases) {
        EXPECT_EQ(ShownLength(text, limit), expected) << text << " within " << limit;
    }
}

TEST_F(StoryBoxTest, AHugeStoryShowsMoreAsThePlayerScrollsThenANoteAndKeepsAllForCopying) {
    // A single word without spaces offers no better place to cut, so each part can fill its bound
    // exactly. At three times kShownBytes the story is sure to be cut short in the box.
    const std::string word(3 * StoryBox::kShownBytes, 'w');
    OpenWith({"Huge", "Ann", "Start " + word + " [noun] end."});
    Play([&](QDialog& play) {
        Answer("dog");
        StoryBox& box = Box(play);
        QApplication::processEvents();
        const QString first = box.toPlainText();
        EXPECT_TRUE(first.startsWith(" Start www"));
        // The text is plain ASCII, so its number of characters equals its number of bytes and can
        // be compared with a bound in bytes.
        EXPECT_EQ(static_cast<std::size_t>(first.size()), StoryBox::kChunkBytes);
        EXPECT_FALSE(first.contains("Save as text")) << "more comes by scrolling";

        QScrollBar& bar = *box.verticalScrollBar();
        std::vector<qsizetype> sizes{first.size()};
        // At most ten scrolls, so that a box that never brings the note fails the assertion below
        // and does not keep the loop running.
        for (int scroll = 0; scroll < 10 && !box.toPlainText().contains("Save as text"); ++scroll) {
            // Going to the end of the bar is what makes the box add its next part. That makes the
            // text longer and moves the maximum, so it is read anew each time.
            bar.setValue(bar.maximum());
            QApplication::processEvents();
            sizes.push_back(box.toPlainText().size());
        }
        const QString all = box.toPlainText();
        ASSERT_TRUE(all.contains("Save as text")) << "the cut is explained at the end";
        EXPECT_TRUE(all.startsWith(first)) << "each part is added after the last";
        EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
        // The 200 characters above the bound leave room for the empty line and the note.
        EXPECT_LE(static_cast<std::size_t>(all.size()), StoryBox::kShownBytes + 200);
        EXPECT_EQ(box.document()->blockCount(), 3) << "the story, an empty line, the note";

        // Story() holds the whole text however little the box shows, with the leading space and
        // the two spaces after the last sentence.
        EXPECT_EQ(box.Story(), " Start " + word + " dog end.  ");
        QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
        // All of it, without the one space that every finished story begins with.
        EXPECT_EQ(QApplication::clipboard()->text().toStdString(), box.Story().substr(1));
    });
}

// Parts end between words, short of their bound: the last one must still bring the note.
TEST_F(StoryBoxTest, AHugeStoryOfWordsEndsInTheNoteOnceScrolledThrough) {
    OpenWith({"Words", "Ann", StoryOfWords(3 * StoryBox::kShownBytes) + "[noun]."});
    Play([&](QDialog& play) {
        Answer("dog");
        StoryBox& box = Box(play);
        QApplication::processEvents();
        QScrollBar& bar = *box.verticalScrollBar();
        // Parts that end between words can be a little shorter than their bound, so the loop
        // allows more scrolls than the test before.
        for (int scroll = 0; scroll < 20 && !box.toPlainText().contains("Save as text"); ++scroll) {
            bar.setValue(bar.maximum());
            QApplication::processEvents();
        }
        const QString all = box.toPlainText();
        EXPECT_TRUE(all.contains("Save as text")) << "the cut is explained at the end";
        EXPECT_LE(static_cast<std::size_t>(all.size()), StoryBox::kShownBytes + 200);
        // The length with the note in place is kept, and one more scroll to the end must leave it
        // unchanged.
        const qsizetype shown = all.size();
        bar.setValue(bar.maximum());
        QApplication::processEvents();
        EXPECT_EQ(box.toPlainText().size(), shown) << "nothing comes after the note";
    });
}

// The box shows a long story a part at a time; the keyboard and screen readers reach all of it.
TEST_F(StoryBoxTest, KeysAndScreenReadersReachAllThatALongStoryShows) {
    OpenWith({"Words", "Ann", StoryOfWords(3 * StoryBox::kShownBytes) + "[noun]."});
    Play([&](QDialog& play) {
        Answer("dog");
        StoryBox& box = Box(play);
        QTest::keyClick(&Find(play, "txtUser"), Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(QApplication::focusWidget(), &box);
        // A text document counts its closing paragraph mark as a character. One less is the last
        // position that the cursor can take in the first part.
        const int firstPart = box.document()->characterCount() - 1;
        ASSERT_LT(static_cast<std::size_t>(firstPart), StoryBox::kShownBytes);

        // Line by line, the cursor goes on past the first part.
        for (int line = 0; line < 1000 && box.textCursor().position() <= firstPart; ++line) {
            QTest::keyClick(&box, Qt::Key_Down);
        }
        EXPECT_GT(box.textCursor().position(), firstPart);
        // The cursor must have moved on by about a line. A jump to the end of the newly added text
        // would also pass the check before this one.
        EXPECT_LT(box.textCursor().position(), firstPart + 200) << "a line further, no more";

        QAccessibleTextInterface& text =
            *QAccessible::queryAccessibleInterface(&box)->textInterface();
        // Taken after a few lines of keyboard movement, yet the text at this count already ends in
        // the note, so a screen reader is told of everything without scrolling first.
        const int count = text.characterCount();
        EXPECT_TRUE(text.text(count - 60, count).contains("Save as text")) << "the note at the end";
        int start = 0;
        int end = 0;
        // `start` and `end` receive the limits of the line. The call requires them, though the
        // test needs only the text returned.
        EXPECT_TRUE(text.textAtOffset(count - 1, QAccessible::LineBoundary, &start, &end)
                        .endsWith("keep all of it.]"));
        // Moving the cursor through the accessibility interface must move the box's own cursor to
        // the same number, so both count positions alike.
        text.setCursorPosition(count - 5);
        EXPECT_EQ(box.textCursor().position(), count - 5);

        // Going to the start first means that Ctrl+End has the whole text to cross, and does not
        // begin near the end where the step before left the cursor.
        QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(box.textCursor().position(), count) << "Ctrl+End goes to the very end";
        EXPECT_EQ(box.toPlainText(), box.ShownInFull());
    });
}

// A story file too large to read in place: its request comes first, then filler words, then
// `ending`.
std::vector<std::string> LargeStory(const std::string& ending = "") {
    std::string filler;
    // The filler grows by 10 bytes at a time and stops at most 10 over the bound, so the 64 spare
    // bytes spare it from being reallocated.
    filler.reserve(PlayWindow::kStepInPlaceBytes + 64);
    while (filler.size() <= PlayWindow::kStepInPlaceBytes) filler += "and so on ";
    // The one story line alone is longer than kStepInPlaceBytes, and its request comes before the
    // filler, so a single answer sets off the work on all the rest.
    return {"Big", "Ann", "A [noun] " + filler + ending};
}

TEST_F(StoryBoxTest, ALargeStoryIsReadAndFinishedWhileTheWindowIsUpAndBusy) {
    OpenWith(LargeStory());
    Play([&](QDialog& window) {
        auto& play = dynamic_cast<PlayWindow&>(window);
        auto& response = Find<QLineEdit>(play, "txtUser");
        EXPECT_EQ(Find<QLabel>(play, "lblTitle").text(), "Big");
        const QString waitName = "Your response please: please wait, the story is being made ready";
        // Reading may already be over on a fast machine, so the signs of waiting are checked only
        // while the window still says that it is busy.
        if (play.Busy()) {
            EXPECT_EQ(play.cursor().shape(), Qt::BusyCursor);
            EXPECT_TRUE(response.isReadOnly()) << "no answer before the story is there";
            EXPECT_FALSE(Find(play, "cmdNext").isEnabled());
            EXPECT_EQ(AccessibleName(response), waitName);
        }
        // Waits by running the event loop, for 10 seconds at most, so that the window can take up
        // the result of the reading.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !play.Busy(); }, 10000));
        EXPECT_EQ(Find<QLabel>(play, "panNeed").text(), "noun");
        EXPECT_FALSE(response.isReadOnly());
        EXPECT_TRUE(Find(play, "cmdNext").isEnabled());
        EXPECT_EQ(AccessibleName(response), "Your response please: noun");
        EXPECT_EQ(QApplication::focusWidget(), &response);
        EXPECT_NE(play.cursor().shape(), Qt::BusyCursor);

        // Nothing runs the event loop between the answer and the checks, so the finishing work
        // has not been taken up yet.
        Answer("dog");
        // An assertion, because the steps below mean something only while the story is still being
        // finished.
        ASSERT_TRUE(play.Busy()) << "the whole finished text is built in the background";
        EXPECT_EQ(play.cursor().shape(), Qt::BusyCursor);
        EXPECT_TRUE(response.isReadOnly());
        EXPECT_EQ(QApplication::focusWidget(), &response) << "the focus stays, told to wait";
        EXPECT_EQ(AccessibleName(response), waitName);
        // Neither an answer nor a type step may take effect while the window is busy. The checks
        // after the wait show it: the field is empty and the type is still at 8.25 points.
        Answer("more");
        Click(Find(play, "cmdBig"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !play.Busy(); }, 10000));
        EXPECT_TRUE(Box(play).Story().starts_with(" A dog and so on and so on"));
        EXPECT_FALSE(Box(play).toPlainText().isEmpty());
        EXPECT_TRUE(response.text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), &response);
        EXPECT_TRUE(AccessibleName(response).contains("the story is finished"));
        EXPECT_NE(play.cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(Box(play).font().pointSizeF(), 8.25) << "type steps wait for the story";
    });
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(StoryBoxTest, AFaultAtTheEndOfALargeStoryIsReportedOnceItIsFinished) {
    // The fault stands behind the filler, at the very end of the large story, and reading the file
    // still succeeds and asks for the noun.
    OpenWith(LargeStory("with {7}."));
    Play([&](QDialog& window) {
        auto& play = dynamic_cast<PlayWindow&>(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !play.Busy(); }, 10000));
        Answer("dog");
        // No event loop has run since the answer, so the window cannot have shown a message about
        // the finishing work yet.
        EXPECT_TRUE(messages_.shown.empty()) << "not while the story is at work";
        ASSERT_TRUE(QTest::qWaitFor([&] { return !play.Busy(); }, 10000));
        ASSERT_EQ(messages_.shown.size(), 1U);
        EXPECT_NE(messages_.shown.front().text.find("Specifically, {7}."), std::string::npos);
        EXPECT_TRUE(Box(play).Story().empty()) << "a corrupt story shows nothing";
    });
}

TEST_F(StoryBoxTest, ALargeStoryWindowClosedWhileReadingClosesCleanly) {
    OpenWith(LargeStory());
    // Closes the window without waiting for the reading to end, so the window may go away while
    // its work is still under way.
    Play([](QDialog& play) { Click(Find(play, "cmdDone")); });
    EXPECT_TRUE(messages_.shown.empty());
    // The same story is opened once more and must still get as far as its request, so the closed
    // window has not kept the next one from reading.
    Play([](QDialog& play) {
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Find<QLabel>(play, "panNeed").text() == "noun"; }, 10000));
    });
}

TEST_F(StoryBoxTest, TooLongCaptionsAreElidedAtTheirEndWithTheWholeTextInTooltipAndName) {
    const std::string title = "A Title That Is Far Too Long For The Title Card To Hold";
    const std::string author = "Somebody With A Rather Long Author Name Indeed";
    const std::string request = "a request text that is much longer than the prompt panel can hold";
    // The second request, "a noun", is short enough for the panel. It shows later that the
    // shortening ends when the caption fits again.
    OpenWith({title, author, "[" + request + "] and [a noun]."});
    Play([&](QDialog& play) {
        for (const auto& [name, text] : std::vector<std::pair<const char*, std::string>>{
                 {"lblTitle", title}, {"lblAuthor", author}, {"panNeed", request}}) {
            auto& label = Find<FittedLabel>(play, name);
            const QString whole = QString::fromStdString(text);
            EXPECT_EQ(label.text(), whole) << name;
            EXPECT_EQ(label.toolTip(), whole) << name;
            EXPECT_EQ(AccessibleName(label), whole) << name;
            const QString shown = label.ShownText();
            // 0x2026 is the ellipsis, a single character. Chopping one character off therefore
            // leaves just the part of the caption that is shown.
            ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << name;
            EXPECT_TRUE(whole.startsWith(shown.chopped(1))) << name << ": the start is kept";
            // The shortened text is measured in the label's own font and must fit within the space
            // inside its frame.
            EXPECT_LE(label.fontMetrics().horizontalAdvance(shown), label.contentsRect().width());
        }
        Answer("short");
        auto& prompt = Find<FittedLabel>(play, "panNeed");
        EXPECT_EQ(prompt.ShownText(), "a noun");
        EXPECT_EQ(prompt.toolTip(), "") << "a caption that fits needs no tooltip";
    });
}

TEST_F(StoryBoxTest, ScreenReadersHearEachRequestAndTheFinishedStoryAndCanReadIt) {
    OpenWith(kDinner);
    Play([](QDialog& play) {
        auto& response = Find<QLineEdit>(play, "txtUser");
        EXPECT_EQ(AccessibleName(response), "Your response please: an adjective");
        // The buddy ties the caption to the field, so that the caption's shortcut and its
        // accessible relation lead there.
        EXPECT_EQ(Find<QLabel>(play, "Label2").buddy(), &response);
        Answer("huge");
        EXPECT_EQ(AccessibleName(response), "Your response please: a food");
        EXPECT_EQ(AccessibleName(Find(play, "panNeed")), "a food");

        StoryBox& box = Box(play);
        // The box takes no focus while the story is unfinished, so Tab passes it by until there is
        // a text to read.
        EXPECT_EQ(box.focusPolicy(), Qt::NoFocus) << "nothing to read yet";
        Answer("pie");
        EXPECT_TRUE(AccessibleName(response).contains("finished"));
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(&box)
                        ->text(QAccessible::Description)
                        .contains("Ctrl+C"));
        EXPECT_EQ(QApplication::focusWidget(), &response);
        // Qt reports Shift+Tab from a real keyboard as Key_Backtab with the shift modifier, and
        // this is the form sent here.
        QTest::keyClick(&response, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), &box);

        QAccessibleInterface* story = QAccessible::queryAccessibleInterface(&box);
        EXPECT_EQ(story->text(QAccessible::Name), "Finished story");
        QAccessibleTextInterface* text = story->textInterface();
        ASSERT_NE(text, nullptr);
        // The interface gives the text as the box shows it, leading space included, unlike a copy
        // to the clipboard.
        EXPECT_EQ(text->text(0, text->characterCount()).toStdString(), kDinnerFinished);
        int start = 0;
        int end = 0;
        // "huge" covers positions 14 to 17, so offset 15 falls inside the word and must give all
        // of it.
        EXPECT_EQ(text->textAtOffset(15, QAccessible::WordBoundary, &start, &end), "huge");
    });
}

}  // namespace
}  // namespace zt::testing
