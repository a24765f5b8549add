// Reading the finished story aloud, one sentence after another, telling the window which sentence
// is being read so that it can mark it; the voice and speed chosen are kept for the next time.
#include "windows/read_aloud.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QLocalSocket>
#include <QSlider>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>
#include <algorithm>
#include <optional>
#include <utility>

#include "windows/game_settings.h"
#include "windows/speech_thread.h"
#include "windows/window_words.h"

namespace zt {

namespace {

const QString kVoiceKey = QStringLiteral("readAloud/voice");
const QString kRateKey = QStringLiteral("readAloud/rate");
// In English; looked up at use.
const char* const kReadTip = N_("Read the finished story aloud, sentence by sentence");
const char* const kVoiceTip = N_("Choose the reading voice and how fast it reads");
// The speed slider's steps on each side of the usual speed.
constexpr int kRateSteps = 10;
const char* const kEngineBrokeDown = N_("The speech engine broke down.");
// A server on this computer answers at once or not at all.
constexpr int kServerProbeMs = 500;
// Time for the engine to start a sentence, and for each character, read at the usual speed with
// room to spare; the slowest speed takes about twice as long.
constexpr std::chrono::milliseconds kSentenceStartTime{5000};
constexpr std::chrono::milliseconds kCharacterTime{200};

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

// The speech-dispatcher server's socket, which is there while the server runs.
QString SpeechServerSocket() {
    const QString address = qEnvironmentVariable("SPEECHD_ADDRESS");
    if (address.startsWith(QStringLiteral("unix_socket:"))) return address.mid(12);
    // As the server picks its place: the runtime folder, else the cache folder.
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) folder = qEnvironmentVariable("XDG_CACHE_HOME");
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.cache");
    return folder + QStringLiteral("/speech-dispatcher/speechd.sock");
}

// How the speech-dispatcher server is doing, as seen from its socket.
enum class SpeechServer { Absent, Answering, Silent };

// Asks the server for a first reply. The plugin calls into a lost connection and crashes, and
// waits for ever on a server that has stopped answering, so both are looked for before each call.
SpeechServer ProbeSpeechServer() {
    QLocalSocket probe;
    probe.connectToServer(SpeechServerSocket());
    if (!probe.waitForConnected(kServerProbeMs)) return SpeechServer::Absent;
    probe.write("SET SELF CLIENT_NAME zanytales:probe:main\r\n");
    // Every reply line starts with a three-digit code.
    const bool answered = probe.waitForBytesWritten(kServerProbeMs) &&
                          probe.waitForReadyRead(kServerProbeMs) && probe.readAll().size() >= 3;
    if (answered) probe.write("QUIT\r\n");
    probe.waitForBytesWritten(kServerProbeMs);
    probe.abort();
    return answered ? SpeechServer::Answering : SpeechServer::Silent;
}

// Qt TextToSpeech, whose state changes arrive from the engine's own queue on the speech thread.
// The engine is started only when first needed: starting it starts a speech server, which a
// story never read aloud should not cost.
class QtSpeaker final : public Speaker {
  public:
    bool CanSpeak() const override { return !QTextToSpeech::availableEngines().isEmpty(); }

    QString Trouble() const override {
        if (speech_ != nullptr && speech_->state() == QTextToSpeech::Error) {
            return QFill(QTr("The speech engine broke down: {reason}"),
                         {{"reason", speech_->errorString()}});
        }
        if (!UsesSpeechServer()) return {};
        switch (ProbeSpeechServer()) {
            case SpeechServer::Answering:
                return {};
            case SpeechServer::Absent:
                // A new engine starts a server of its own; one already connected has lost it.
                if (speech_ == nullptr) return {};
                return QTr("The speech server, speech-dispatcher, has stopped");
            case SpeechServer::Silent:
                return QTr("The speech server, speech-dispatcher, does not answer");
        }
        return {};
    }

    std::vector<QLocale> Languages() const override {
        const QList<QLocale> locales = Speech().availableLocales();
        return {locales.begin(), locales.end()};
    }

    void UseLanguage(const QLocale& language) override { Speech().setLocale(language); }

    std::vector<SpeakerVoice> Voices() const override {
        std::vector<SpeakerVoice> voices;
        for (const QVoice& voice : Speech().availableVoices()) {
            voices.push_back({voice.name(), voice.locale()});
        }
        return voices;
    }

    QString VoiceInUse() const override { return Speech().voice().name(); }

    void UseVoice(const QString& name) override {
        for (const QVoice& voice : Speech().availableVoices()) {
            if (voice.name() == name) Speech().setVoice(voice);
        }
    }

    void UseRate(double rate) override { Speech().setRate(rate); }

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
    // Whether the engine is, or will be, the one that talks to speech-dispatcher: Qt starts the
    // first engine it lists.
    bool UsesSpeechServer() const {
        const QString speechd = QStringLiteral("speechd");
        if (speech_ != nullptr) return speech_->engine() == speechd;
        return QTextToSpeech::availableEngines().value(0) == speechd;
    }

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

    QTextToSpeech& Speech() const {
        if (speech_ == nullptr) {
            speech_ = std::make_unique<QTextToSpeech>();
            QObject::connect(speech_.get(), &QTextToSpeech::stateChanged, speech_.get(),
                             [this](QTextToSpeech::State state) { Follow(state); });
        }
        return *speech_;
    }

    // Started on first use, which may be the question of which languages there are.
    mutable std::unique_ptr<QTextToSpeech> speech_;
    mutable Heard heard_ = Heard::Nothing;
};

// A single-shot timer on the event loop.
class TimerCountdown final : public Countdown {
  public:
    TimerCountdown() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (expired_) expired_();
        });
    }
    void Start(std::chrono::milliseconds wait, std::function<void()> expired) override {
        expired_ = std::move(expired);
        timer_.start(wait);
    }
    void Cancel() override { timer_.stop(); }

  private:
    QTimer timer_;
    std::function<void()> expired_;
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

std::unique_ptr<Countdown> SystemCountdown() {
    return std::make_unique<TimerCountdown>();
}

std::chrono::milliseconds SentenceTimeLimit(qsizetype length, double rate) {
    const double slowing = 1 - std::clamp(rate, -1.0, 0.0);
    const auto spoken = kSentenceStartTime + kCharacterTime * length;
    return std::chrono::milliseconds(
        static_cast<std::chrono::milliseconds::rep>(static_cast<double>(spoken.count()) * slowing));
}

QString VoiceLabel(const SpeakerVoice& voice) {
    // An engine that gives no language leaves the name alone.
    const QLocale::Language language = voice.locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage) return voice.name;
    const QString name = QLocale::languageToString(language);
    // TRANSLATORS: a reading voice: its language, with its country where the voice has one.
    const QString spoken =
        voice.locale.territory() == QLocale::AnyTerritory
            ? name
            : QFill(QTr("{language} ({country})"),
                    {{"language", name},
                     {"country", QLocale::territoryToString(voice.locale.territory())}});
    return QFill(QTr("{language} – {voice}"), {{"language", spoken}, {"voice", voice.name}});
}

std::optional<QLocale> SpeakingLanguage(const std::vector<QLocale>& offered,
                                        const QLocale& interface) {
    // The language itself names the country it is mostly spoken in: English the United States.
    const auto best = [&offered](const QLocale& wanted) -> std::optional<QLocale> {
        const QLocale::Territory own = QLocale(wanted.language()).territory();
        const auto rank = [&](const QLocale& locale) {
            return std::pair(locale.territory() == wanted.territory() ? 0
                             : locale.territory() == own              ? 1
                                                                      : 2,
                             locale.name());
        };
        std::optional<QLocale> found;
        for (const QLocale& locale : offered) {
            if (locale.language() != wanted.language()) continue;
            if (!found || rank(locale) < rank(*found)) found = locale;
        }
        return found;
    };
    const QLocale::Language language = interface.language();
    if (language != QLocale::C && language != QLocale::AnyLanguage) {
        if (std::optional<QLocale> found = best(interface)) return found;
    }
    return best(QLocale(QLocale::English));
}

std::vector<SpeakerVoice> OrderVoices(std::vector<SpeakerVoice> voices, const QLocale& desktop) {
    const auto ownLanguage = [&desktop](const SpeakerVoice& voice) {
        return voice.locale.language() == desktop.language();
    };
    std::stable_sort(voices.begin(), voices.end(),
                     [&](const SpeakerVoice& a, const SpeakerVoice& b) {
                         if (ownLanguage(a) != ownLanguage(b)) return ownLanguage(a);
                         return QString::localeAwareCompare(VoiceLabel(a), VoiceLabel(b)) < 0;
                     });
    return voices;
}

ReadAloud::ReadAloud(QWidget* window) : ReadAloud(SystemSpeaker, window) {}

ReadAloud::ReadAloud(SpeakerMaker make, QWidget* window, ReadingClocks clocks)
    : QObject(window),
      make_(std::move(make)),
      clocks_(std::move(clocks)),
      window_(window),
      read_(new QAction(QTr("Read a&loud"), this)),
      stop_(new QAction(QTr("&Stop reading"), this)),
      voice_(new QAction(QTr("&Voice and speed…"), this)) {
    read_->setObjectName(QStringLiteral("actReadAloud"));
    stop_->setObjectName(QStringLiteral("actStopReading"));
    voice_->setObjectName(QStringLiteral("actReadingVoice"));
    stop_->setToolTip(QTr("Stop reading the story aloud"));
    connect(read_, &QAction::triggered, this, &ReadAloud::Read);
    connect(stop_, &QAction::triggered, this, &ReadAloud::Stop);
    connect(voice_, &QAction::triggered, this, &ReadAloud::ChooseVoice);
    StartEngine();
    UpdateActions();
}

// The speech thread, given up as the reader goes, tells the engine to stop: the voice would
// otherwise go on reading a story whose window has closed.
ReadAloud::~ReadAloud() = default;

template <typename Signal, typename Handler>
void ReadAloud::Follow(Signal signal, Handler handler) {
    connect(
        engine_.get(), signal, this,
        [this, handler, number = engineNumber_](const auto&... said) {
            if (number == engineNumber_) (this->*handler)(said...);
        },
        Qt::QueuedConnection);
}

void ReadAloud::StartEngine() {
    ++engineNumber_;
    engine_ = std::make_unique<SpeechThread>(make_, *clocks_.answer);
    Follow(&SpeechThread::Began, &ReadAloud::EngineBegan);
    Follow(&SpeechThread::Taken, &ReadAloud::SentenceTaken);
    Follow(&SpeechThread::Said, &ReadAloud::SentenceSaid);
    Follow(&SpeechThread::BrokeDown, &ReadAloud::EngineBrokeDown);
    Follow(&SpeechThread::Offered, &ReadAloud::VoicesOffered);
    Follow(&SpeechThread::Hangs, &ReadAloud::EngineHangs);
    UseChosenVoice();
}

void ReadAloud::RestartEngine() {
    // The thread given up must let go of the answer countdown before the new one takes it.
    engine_.reset();
    StartEngine();
    // What was asked of the old engine is asked of the new one.
    if (Reading()) SayCurrent();
    if (waitingForVoices_) engine_->AskForVoices();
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

void ReadAloud::WhenTheEngineFails(std::function<void(const QString&)> failed) {
    failed_ = std::move(failed);
}

void ReadAloud::Read() {
    if (!read_->isEnabled()) return;
    if (!split_) {
        story_ = QString::fromUtf8(given_.data(), static_cast<qsizetype>(given_.size()));
        sentences_ = SplitIntoSentences(story_);
        split_ = true;
    }
    if (sentences_.empty()) return;
    reading_ = 0;
    restarted_ = false;
    UpdateActions();
    SayCurrent();
}

void ReadAloud::Stop() {
    if (!Reading()) return;
    EndReading();
    // An engine yet to take the sentence may be held up: the next reading is not kept waiting.
    if (engine_->Waiting()) {
        RestartEngine();
    } else {
        engine_->Stop();
    }
}

void ReadAloud::ChooseVoice() {
    if (!voice_->isEnabled() || waitingForVoices_) return;
    restarted_ = false;
    AskForVoices();
}

void ReadAloud::AskForVoices() {
    waitingForVoices_ = true;
    engine_->AskForVoices();
}

void ReadAloud::VoicesOffered(const std::vector<SpeakerVoice>& voices, const QString& inUse,
                              const QString& trouble) {
    if (!waitingForVoices_) return;
    waitingForVoices_ = false;
    if (!trouble.isEmpty()) {
        if (restarted_) {
            Fail(trouble);
            return;
        }
        restarted_ = true;
        waitingForVoices_ = true;
        RestartEngine();
        return;
    }
    EngineAnswers();
    QSettings settings = GameSettings();
    ReadingVoiceDialog dialog(OrderVoices(voices, QLocale()), inUse,
                              settings.value(kRateKey, 0.0).toDouble(), window_);
    if (dialog.exec() != QDialog::Accepted) return;
    // The engine may have been restarted while the dialog was up: the new one is told too.
    if (const std::optional<QString> voice = dialog.ChosenVoice()) {
        settings.setValue(kVoiceKey, *voice);
        engine_->UseVoice(*voice);
    }
    settings.setValue(kRateKey, dialog.Rate());
    rate_ = dialog.Rate();
    engine_->UseRate(rate_);
}

void ReadAloud::UseChosenVoice() {
    const QSettings settings = GameSettings();
    if (settings.contains(kVoiceKey)) engine_->UseVoice(settings.value(kVoiceKey).toString());
    if (settings.contains(kRateKey)) {
        rate_ = settings.value(kRateKey).toDouble();
        engine_->UseRate(rate_);
    }
}

void ReadAloud::EngineBegan(bool canSpeak) {
    installed_ = canSpeak;
    UpdateActions();
}

void ReadAloud::SayCurrent() {
    const SentenceSpan sentence = sentences_[*reading_];
    if (mark_) mark_(sentence);
    clocks_.sentence->Start(SentenceTimeLimit(sentence.length, rate_),
                            [this] { SentenceTimedOut(); });
    engine_->Say(++sentenceNumber_, story_.mid(sentence.start, sentence.length));
}

void ReadAloud::SentenceTaken(quint64 number, const QString& trouble) {
    if (!Reading() || number != sentenceNumber_) return;
    if (trouble.isEmpty()) {
        EngineAnswers();
        return;
    }
    if (restarted_) {
        EndReading();
        Fail(trouble);
        return;
    }
    restarted_ = true;
    RestartEngine();
}

void ReadAloud::SentenceSaid(quint64 number) {
    if (!Reading() || number != sentenceNumber_) return;
    if (++*reading_ == sentences_.size()) {
        EndReading();
        return;
    }
    SayCurrent();
}

void ReadAloud::EngineBrokeDown(quint64 number, const QString& why) {
    const bool stopped = Reading() && number == sentenceNumber_;
    if (stopped) EndReading();
    // A new engine for the next reading, whether or not one was under way.
    RestartEngine();
    if (stopped) Fail(why.isEmpty() ? QTr(kEngineBrokeDown) : why);
}

void ReadAloud::EngineHangs() {
    const bool asked = Reading() || waitingForVoices_;
    if (Reading()) EndReading();
    waitingForVoices_ = false;
    RestartEngine();
    if (asked) Fail(kEngineSilent);
}

void ReadAloud::SentenceTimedOut() {
    if (!Reading()) return;
    // The engine given up is told to stop, should it ever come to it; a new one reads next time.
    EndReading();
    RestartEngine();
    Fail(kEngineSilent);
}

void ReadAloud::EngineAnswers() {
    if (trouble_.isEmpty()) return;
    trouble_.clear();
    UpdateActions();
}

void ReadAloud::Fail(const QString& why) {
    trouble_ = why;
    UpdateActions();
    if (failed_) failed_(why);
}

void ReadAloud::EndReading() {
    clocks_.sentence->Cancel();
    reading_.reset();
    UpdateActions();
    if (mark_) mark_(std::nullopt);
}

void ReadAloud::UpdateActions() {
    // Until the speech thread has said, an engine is taken to be there: nearly always it is.
    const bool installed = installed_.value_or(true);
    const QString why = installed ? trouble_ : kNoSpeechEngine;
    // A story of spaces alone has no sentence to read.
    const bool words = given_.find_first_not_of(' ') != std::string::npos;
    read_->setEnabled(installed && words && !Reading());
    read_->setToolTip(why.isEmpty() ? QTr(kReadTip) : why);
    stop_->setEnabled(Reading());
    voice_->setEnabled(installed);
    voice_->setToolTip(why.isEmpty() ? QTr(kVoiceTip) : why);
}

ReadingVoiceDialog::ReadingVoiceDialog(const std::vector<SpeakerVoice>& voices,
                                       const QString& voice, double rate, QWidget* parent)
    : QDialog(parent), voices_(new QComboBox(this)), rate_(new QSlider(Qt::Horizontal, this)) {
    setWindowTitle(QTr("Voice and speed"));
    voices_->setObjectName(QStringLiteral("cboVoice"));
    voices_->setAccessibleName(QTr("Voice"));
    for (const SpeakerVoice& offered : voices) voices_->addItem(VoiceLabel(offered), offered.name);
    openedOn_ = voices_->findData(voice);
    voices_->setCurrentIndex(openedOn_);
    rate_->setObjectName(QStringLiteral("sldSpeed"));
    rate_->setAccessibleName(QTr("Speed"));
    rate_->setRange(-kRateSteps, kRateSteps);
    rate_->setTickPosition(QSlider::TicksBelow);
    rate_->setValue(qRound(rate * kRateSteps));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(QTr("&Voice:"), voices_);
    form->addRow(QTr("&Speed:"), rate_);
    form->addRow(buttons);
}

std::optional<QString> ReadingVoiceDialog::ChosenVoice() const {
    if (voices_->currentIndex() == openedOn_ || voices_->currentIndex() < 0) return std::nullopt;
    return voices_->currentData().toString();
}

double ReadingVoiceDialog::Rate() const {
    // Undoes the constructor's scaling: 0.3 is shown as step 3 and comes back as 0.3. Without the
    // cast, whole-number division would make it 0.
    return static_cast<double>(rate_->value()) / kRateSteps;
}

}  // namespace zt
