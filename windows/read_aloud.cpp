// Reading the finished story aloud, one sentence after another, telling the window which sentence
// is being read so that it can mark it; the voice and speed chosen are kept for the next time.
#include "windows/read_aloud.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSlider>
#include <QTextToSpeech>
#include <QVoice>
#include <algorithm>
#include <optional>

#include "windows/game_settings.h"

namespace zt {

namespace {

// Reads a story by handing its sentences one at a time to a Speaker. Read splits the text and
// starts at the first sentence; SayCurrent marks and speaks it, and the speaker's report that it
// was said brings NextSentence, until EndReading clears the mark. reading_ holds the index of the
// current sentence and is empty when nothing is read; UpdateActions derives the state of the
// actions from it, so it has to follow each change. QtSpeaker turns the engine's state changes
// into those reports, and ReadingVoiceDialog asks for the voice and speed that ChooseVoice stores.
const QString kVoiceKey = QStringLiteral("readAloud/voice");
const QString kRateKey = QStringLiteral("readAloud/rate");
const QString kReadTip = QStringLiteral("Read the finished story aloud, sentence by sentence");
const QString kVoiceTip = QStringLiteral("Choose the reading voice and how fast it reads");
// The speed slider's steps on each side of the usual speed.
constexpr int kRateSteps = 10;

// A mark ends a sentence only before a space or at the end of the story: "3.5" stays whole, and of
// the three dots in "Well... yes" only the last one counts. The size is tested first, so nothing
// past the end is read.
bool EndsSentence(const QString& story, qsizetype at) {
    const QChar mark = story[at];
    if (mark != u'.' && mark != u'!' && mark != u'?') return false;
    return at + 1 == story.size() || story[at + 1].isSpace();
}

qsizetype SkipSpaces(const QString& story, qsizetype from) {
    while (from < story.size() && story[from].isSpace()) ++from;
    return from;
}

// The end of the text from `start` without the spaces that close it.
qsizetype EndBeforeSpaces(const QString& story, qsizetype start) {
    qsizetype end = story.size();
    while (end > start && story[end - 1].isSpace()) --end;
    return end;
}

// Qt TextToSpeech, whose state changes arrive from the engine's own queue. The engine is started
// only when first needed: starting it starts a speech server, which a story never read aloud
// should not cost.
class QtSpeaker final : public Speaker {
  public:
    bool CanSpeak() const override {
        // Before the engine is started, this only asks whether Qt has one to offer, so that
        // enabling the actions does not start it.
        if (speech_ == nullptr) return !QTextToSpeech::availableEngines().isEmpty();
        return speech_->state() != QTextToSpeech::Error;
    }

    QStringList Voices() const override {
        QStringList names;
        if (!CanSpeak()) return names;
        for (const QVoice& voice : Speech().availableVoices()) names.append(voice.name());
        return names;
    }

    void UseVoice(const QString& name) override {
        voice_ = name;
        // Without an engine the name is only kept; Speech applies it when it starts one.
        if (speech_ != nullptr) TakeVoice();
    }

    void UseRate(double rate) override {
        rate_ = rate;
        if (speech_ != nullptr) speech_->setRate(rate);
    }

    void Say(const QString& sentence) override {
        // Set before the engine is asked, because Follow would pass over a Speaking that arrived
        // while this was still Nothing.
        heard_ = Heard::Asked;
        Speech().say(sentence);
    }

    void Stop() override {
        // Cleared first, so that a Ready brought about by the stop is not reported as the
        // sentence's end.
        heard_ = Heard::Nothing;
        if (speech_ != nullptr) speech_->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

  private:
    // How far the sentence last asked for has been heard. A Ready counts as its end only once it
    // was heard starting, so the late Ready of a sentence stopped before is not taken for it.
    enum class Heard { Nothing, Asked, Speaking };

    void Follow(QTextToSpeech::State state) const {
        if (state == QTextToSpeech::Speaking && heard_ == Heard::Asked) {
            heard_ = Heard::Speaking;
        } else if (state == QTextToSpeech::Ready && heard_ == Heard::Speaking) {
            // Cleared before Said, which may ask for the next sentence at once: clearing
            // afterwards would wipe out the Asked that Say has just set, and reading would halt
            // there.
            heard_ = Heard::Nothing;
            Said();
        } else if (state == QTextToSpeech::Error) {
            heard_ = Heard::Nothing;
            Failed();
        }
    }

    // The engine, started with the voice and speed chosen so far.
    QTextToSpeech& Speech() const {
        if (speech_ == nullptr) {
            speech_ = std::make_unique<QTextToSpeech>();
            QObject::connect(speech_.get(), &QTextToSpeech::stateChanged, speech_.get(),
                             [this](QTextToSpeech::State state) { Follow(state); });
            TakeVoice();
            if (rate_) speech_->setRate(*rate_);
        }
        return *speech_;
    }

    // Needs the engine started. A name that none of its voices bears leaves the voice as it is.
    void TakeVoice() const {
        if (!voice_) return;
        for (const QVoice& voice : speech_->availableVoices()) {
            if (voice.name() == *voice_) speech_->setVoice(voice);
        }
    }

    // Started on first use, which may be the question of which voices there are.
    mutable std::unique_ptr<QTextToSpeech> speech_;
    std::optional<QString> voice_;
    std::optional<double> rate_;
    mutable Heard heard_ = Heard::Nothing;
};

}  // namespace

// The spans are positions in `story`, without the spaces between sentences; closing words without
// a mark make a last span. "Hi there. Go on" gives {0, 9} and {10, 5}, and a blank story gives
// none.
std::vector<SentenceSpan> SplitIntoSentences(const QString& story) {
    std::vector<SentenceSpan> sentences;
    qsizetype start = SkipSpaces(story, 0);
    qsizetype at = start;
    while (at < story.size()) {
        if (EndsSentence(story, at)) {
            sentences.push_back({start, at + 1 - start});
            start = SkipSpaces(story, at + 1);
            at = start;
        } else {
            ++at;
        }
    }
    const qsizetype end = EndBeforeSpaces(story, start);
    if (end > start) sentences.push_back({start, end - start});
    return sentences;
}

void Speaker::WhenDone(std::function<void()> said, std::function<void()> failed) {
    said_ = std::move(said);
    failed_ = std::move(failed);
}

void Speaker::Said() const {
    if (said_) said_();
}

void Speaker::Failed() const {
    if (failed_) failed_();
}

std::unique_ptr<Speaker> SystemSpeaker() {
    return std::make_unique<QtSpeaker>();
}

ReadAloud::ReadAloud(QWidget* window) : ReadAloud(SystemSpeaker(), window) {}

ReadAloud::ReadAloud(std::unique_ptr<Speaker> speaker, QWidget* window)
    : QObject(window),
      speaker_(std::move(speaker)),
      window_(window),
      read_(new QAction(QStringLiteral("Read &aloud"), this)),
      stop_(new QAction(QStringLiteral("&Stop reading"), this)),
      voice_(new QAction(QStringLiteral("&Voice and speed\u2026"), this)) {
    read_->setObjectName(QStringLiteral("actReadAloud"));
    stop_->setObjectName(QStringLiteral("actStopReading"));
    voice_->setObjectName(QStringLiteral("actReadingVoice"));
    stop_->setToolTip(QStringLiteral("Stop reading the story aloud"));
    speaker_->WhenDone([this] { NextSentence(); }, [this] { EngineFailed(); });
    connect(read_, &QAction::triggered, this, &ReadAloud::Read);
    connect(stop_, &QAction::triggered, this, &ReadAloud::Stop);
    connect(voice_, &QAction::triggered, this, &ReadAloud::ChooseVoice);
    // QtSpeaker only keeps these choices for now, so making a ReadAloud does not start the engine.
    UseChosenVoice();
    UpdateActions();
}

ReadAloud::~ReadAloud() {
    // The voice would otherwise go on reading a story whose window has closed.
    if (Reading()) speaker_->Stop();
}

void ReadAloud::SetStory(const std::string& story) {
    // Reading ends before the text is replaced, as the spans and the mark belong to the old story.
    // The new one is split only if it is read.
    Stop();
    given_ = story;
    story_.clear();
    sentences_.clear();
    split_ = false;
    UpdateActions();
}

void ReadAloud::WhenMarking(SentenceMark mark) {
    mark_ = std::move(mark);
}

void ReadAloud::Read() {
    if (!read_->isEnabled()) return;
    if (!split_) {
        story_ = QString::fromUtf8(given_.data(), static_cast<qsizetype>(given_.size()));
        sentences_ = SplitIntoSentences(story_);
        split_ = true;
    }
    // UpdateActions looks only for a character other than ' ', so a story of line breaks alone
    // gets this far without having a sentence.
    if (sentences_.empty()) return;
    reading_ = 0;
    UpdateActions();
    SayCurrent();
}

void ReadAloud::Stop() {
    if (!Reading()) return;
    speaker_->Stop();
    EndReading();
}

void ReadAloud::ChooseVoice() {
    QSettings settings = GameSettings();
    // Asking QtSpeaker for its voices starts the engine if nothing has yet.
    ReadingVoiceDialog dialog(speaker_->Voices(), settings.value(kVoiceKey).toString(),
                              settings.value(kRateKey, 0.0).toDouble(), window_);
    if (dialog.exec() != QDialog::Accepted) return;
    settings.setValue(kVoiceKey, dialog.Voice());
    settings.setValue(kRateKey, dialog.Rate());
    speaker_->UseVoice(dialog.Voice());
    speaker_->UseRate(dialog.Rate());
}

void ReadAloud::UseChosenVoice() {
    const QSettings settings = GameSettings();
    if (settings.contains(kVoiceKey)) speaker_->UseVoice(settings.value(kVoiceKey).toString());
    if (settings.contains(kRateKey)) speaker_->UseRate(settings.value(kRateKey).toDouble());
}

// Needs reading_ to hold a valid index. The mark comes before the speech: if Say fails at once,
// EngineFailed clears the mark, and marking afterwards would put it back.
void ReadAloud::SayCurrent() {
    const SentenceSpan sentence = sentences_[*reading_];
    if (mark_) mark_(sentence);
    speaker_->Say(story_.mid(sentence.start, sentence.length));
}

void ReadAloud::NextSentence() {
    if (!Reading()) return;
    // With three sentences the index goes 0, 1, 2; reaching 3 ends the reading before it is used
    // to look one up.
    if (++*reading_ == sentences_.size()) {
        EndReading();
        return;
    }
    SayCurrent();
}

void ReadAloud::EngineFailed() {
    // Stays set, so the actions remain off even if CanSpeak says yes later. It is set before
    // either branch, since both lead to UpdateActions.
    engineFailed_ = true;
    if (Reading()) {
        EndReading();
    } else {
        UpdateActions();
    }
}

void ReadAloud::EndReading() {
    // Emptied before UpdateActions, which asks Reading() whether to offer Read or Stop.
    reading_.reset();
    UpdateActions();
    if (mark_) mark_(std::nullopt);
}

void ReadAloud::UpdateActions() {
    const bool canSpeak = speaker_->CanSpeak() && !engineFailed_;
    // A story of spaces alone has no sentence to read.
    const bool words = given_.find_first_not_of(' ') != std::string::npos;
    read_->setEnabled(canSpeak && words && !Reading());
    read_->setToolTip(canSpeak ? kReadTip : kNoSpeechEngine);
    stop_->setEnabled(Reading());
    voice_->setEnabled(canSpeak);
    voice_->setToolTip(canSpeak ? kVoiceTip : kNoSpeechEngine);
}

ReadingVoiceDialog::ReadingVoiceDialog(const QStringList& voices, const QString& voice, double rate,
                                       QWidget* parent)
    : QDialog(parent), voices_(new QComboBox(this)), rate_(new QSlider(Qt::Horizontal, this)) {
    setWindowTitle(QStringLiteral("Voice and speed"));
    voices_->setObjectName(QStringLiteral("cboVoice"));
    voices_->setAccessibleName(QStringLiteral("Voice"));
    voices_->addItems(voices);
    // A voice that is not in the list has index -1, which becomes 0, the first voice.
    voices_->setCurrentIndex(std::max(0, static_cast<int>(voices.indexOf(voice))));
    rate_->setObjectName(QStringLiteral("sldSpeed"));
    rate_->setAccessibleName(QStringLiteral("Speed"));
    // Has to come before setValue: a slider starts with the range 0 to 99 and would pull a
    // negative speed up to 0.
    rate_->setRange(-kRateSteps, kRateSteps);
    rate_->setTickPosition(QSlider::TicksBelow);
    rate_->setValue(qRound(rate * kRateSteps));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Voice:"), voices_);
    form->addRow(QStringLiteral("&Speed:"), rate_);
    form->addRow(buttons);
}

QString ReadingVoiceDialog::Voice() const {
    return voices_->currentText();
}

double ReadingVoiceDialog::Rate() const {
    // Undoes the constructor's scaling: 0.3 is shown as step 3 and comes back as 0.3. Without the
    // cast, whole-number division would make it 0.
    return static_cast<double>(rate_->value()) / kRateSteps;
}

}  // namespace zt
