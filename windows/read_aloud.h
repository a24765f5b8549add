// Reading the finished story aloud, one sentence after another, telling the window which sentence
// is being read so that it can mark it; the voice and speed chosen are kept for the next time.
#pragma once

#include <QDialog>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QSlider;

namespace zt {

// Where one sentence stands in the story: `length` UTF-16 code units from `start` of
// QString::fromUtf8(story), which are the positions the story box's text cursor counts in.
struct SentenceSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const SentenceSpan&) const = default;
};

// The sentences of `story`, in order. A sentence ends at a ".", "!" or "?" that a space or the
// end of the text follows; the spaces between sentences belong to none of them, and a story
// with no such ending is one sentence. Spaces alone make no sentence.
std::vector<SentenceSpan> SplitIntoSentences(const QString& story);

// One voice the engine offers: its name, which UseVoice takes, and the language it speaks.
struct SpeakerVoice {
    QString name;
    QLocale locale;
};

// What the reader speaks through: the system's speech engine, or a stand-in in the tests. The
// reader makes it on a thread of its own and calls it only there, so that an engine that hangs
// holds up that thread alone.
class Speaker {
  public:
    virtual ~Speaker() = default;

    // Whether there is an engine installed that can speak at all.
    virtual bool CanSpeak() const = 0;
    // Why the engine cannot be called now, in a few words for a tooltip; "" while it can. Every
    // other call is made only after this has said "".
    virtual QString Trouble() const = 0;
    // The languages the engine speaks.
    virtual std::vector<QLocale> Languages() const = 0;
    // Speaks `language` from now on, in its own voice for it.
    virtual void UseLanguage(const QLocale& language) = 0;
    // The voices the engine offers in the language it speaks.
    virtual std::vector<SpeakerVoice> Voices() const = 0;
    // The name of the voice it speaks in now.
    virtual QString VoiceInUse() const = 0;
    // Takes the voice of that name; a name the engine does not offer leaves the voice as it is.
    virtual void UseVoice(const QString& name) = 0;
    // From -1, the slowest, through 0, the engine's usual speed, to 1, the fastest.
    virtual void UseRate(double rate) = 0;
    // Starts speaking `sentence`; Said follows once all of it has been spoken.
    virtual void Say(const QString& sentence) = 0;
    // Stops speaking at once; no Said follows for the sentence cut short.
    virtual void Stop() = 0;

    // `said` is called when a sentence has been spoken, `failed` when the engine breaks down;
    // either may be called on any thread.
    void WhenDone(std::function<void()> said, std::function<void()> failed);

  protected:
    void Said() const;
    void Failed() const;

  private:
    std::function<void()> said_;
    std::function<void()> failed_;
};

// Makes a speaker; called on the speech thread, once for the reader and again at each restart.
using SpeakerMaker = std::function<std::unique_ptr<Speaker>()>;

// The system's speech engine through Qt TextToSpeech; one that cannot speak when Qt finds no
// engine or the engine will not start.
std::unique_ptr<Speaker> SystemSpeaker();

// Calls back once a time has passed unless cancelled first: a timer on the event loop, or a
// stand-in that the tests move on by hand.
class Countdown {
  public:
    virtual ~Countdown() = default;
    // Starts afresh, forgetting any countdown under way.
    virtual void Start(std::chrono::milliseconds wait, std::function<void()> expired) = 0;
    virtual void Cancel() = 0;
};

std::unique_ptr<Countdown> SystemCountdown();

// How long a sentence of `length` characters may take from being asked for until it has been
// said, at `rate` (as Speaker::UseRate takes it), before the engine is taken to be stuck.
std::chrono::milliseconds SentenceTimeLimit(qsizetype length, double rate);

// Said when a sentence was not spoken within its time limit.
inline const QString kEngineSilent = QStringLiteral("The speech engine did not answer.");

// The language to read in, of those `offered`: the interface's own language, else English; the
// interface's country, else the language's own, is taken first. Nothing when none is offered.
std::optional<QLocale> SpeakingLanguage(const std::vector<QLocale>& offered,
                                        const QLocale& interface);

// The voices in the order the voice dialog lists them: those of `desktop`'s language first, then
// each group by its label.
std::vector<SpeakerVoice> OrderVoices(std::vector<SpeakerVoice> voices, const QLocale& desktop);
// A voice as the dialog names it: its language, the country where the engine says, and its name.
QString VoiceLabel(const SpeakerVoice& voice);

// The tooltip of Read aloud where there is no speech engine.
inline const QString kNoSpeechEngine = QStringLiteral(
    "Install the speech-dispatcher, speech-dispatcher-espeak-ng and qt6-speech-speechd-plugin "
    "packages to hear the story read aloud");

// The times reading aloud keeps: how long a sentence may take from being asked for until it has
// been said, and how long the engine may take to answer a call at all.
struct ReadingClocks {
    std::unique_ptr<Countdown> sentence = SystemCountdown();
    std::unique_ptr<Countdown> answer = SystemCountdown();
};

class SpeechThread;

// Reads the finished story aloud through its actions, which the window puts in a menu or on a
// button: Read aloud starts from the first sentence, Stop reading ends it, and Voice and speed
// chooses how it sounds.
class ReadAloud : public QObject {
  public:
    // Called with the sentence being read, and with nothing once reading has ended.
    using SentenceMark = std::function<void(std::optional<SentenceSpan>)>;

    // Reads through the system's speech engine; `window` is the parent of the voice dialog.
    explicit ReadAloud(QWidget* window);
    // Reads through speakers that `make` makes, with the voice and speed last chosen, on the
    // times that `clocks` keep.
    ReadAloud(SpeakerMaker make, QWidget* window, ReadingClocks clocks = {});
    ~ReadAloud() override;

    // The finished story, as UTF-8, that Read aloud reads; "" for none. A reading under way stops.
    void SetStory(const std::string& story);
    void WhenMarking(SentenceMark mark);
    // `failed` is called with why, once for each reading or voice dialog that the engine failed.
    void WhenTheEngineFails(std::function<void(const QString&)> failed);

    void Read();
    void Stop();
    bool Reading() const { return reading_.has_value(); }
    // Lets the player choose the voice and the speed, and keeps the choice; the dialog opens
    // once the engine has said which voices it has.
    void ChooseVoice();

    // "Read a&loud": disabled where there is no speech engine; its tooltip says why the last try
    // failed until the engine answers again.
    QAction* ReadAction() const { return read_; }
    // "&Stop reading": enabled while the story is being read.
    QAction* StopAction() const { return stop_; }
    // "&Voice and speed...": disabled where there is no speech engine.
    QAction* VoiceAction() const { return voice_; }

  private:
    // A new speech thread, which its speaker is made on, told the voice and speed chosen.
    void StartEngine();
    // Gives the speech thread up, held up or not, for a new one, which is asked again what the
    // old one was asked.
    void RestartEngine();
    // Calls `handler` with what the speech thread's `signal` says, queued so that it may give the
    // thread up, and only while that thread is still the reader's.
    template <typename Signal, typename Handler>
    void Follow(Signal signal, Handler handler);
    void UseChosenVoice();
    void EngineBegan(bool canSpeak);
    void SayCurrent();
    void SentenceTaken(quint64 number, const QString& trouble);
    void SentenceSaid(quint64 number);
    void EngineBrokeDown(quint64 number, const QString& why);
    void VoicesOffered(const std::vector<SpeakerVoice>& voices, const QString& inUse,
                       const QString& trouble);
    void AskForVoices();
    // A call went unanswered: what waited on it is given up, and so is the thread.
    void EngineHangs();
    // The sentence being read took too long: the engine is taken to be stuck.
    void SentenceTimedOut();
    // The engine answers: the tooltips say what the actions do again.
    void EngineAnswers();
    void Fail(const QString& why);
    void EndReading();
    void UpdateActions();

    SpeakerMaker make_;
    ReadingClocks clocks_;
    std::unique_ptr<SpeechThread> engine_;
    quint64 engineNumber_ = 0;       // which speech thread is the reader's: each new one counts on
    std::optional<bool> installed_;  // whether an engine is installed, once the thread has said
    QWidget* window_;
    // The story as given; split into sentences only when first read, since a long one would cost
    // the finished story's showing a copy and a pass for nothing.
    std::string given_;
    QString story_;
    std::vector<SentenceSpan> sentences_;
    bool split_ = false;
    std::optional<std::size_t> reading_;  // the sentence being read
    quint64 sentenceNumber_ = 0;          // the number it was asked for under, counting on
    bool waitingForVoices_ = false;
    bool restarted_ = false;  // the engine had its one restart for this reading or dialog
    QString trouble_;         // why the last try failed; "" once the engine answers
    double rate_ = 0;
    SentenceMark mark_;
    std::function<void(const QString&)> failed_;
    QAction* read_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* voice_ = nullptr;
};

// The voice list, opened on the voice in use, and the speed slider, from -10 to 10 steps of a
// tenth of the rate's range.
class ReadingVoiceDialog : public QDialog {
  public:
    // `voices` are listed in their order.
    ReadingVoiceDialog(const std::vector<SpeakerVoice>& voices, const QString& voice, double rate,
                       QWidget* parent);

    // The voice chosen, or nothing while the list still shows the one it opened on.
    std::optional<QString> ChosenVoice() const;
    double Rate() const;

  private:
    QComboBox* voices_ = nullptr;
    int openedOn_ = -1;
    QSlider* rate_ = nullptr;
};

}  // namespace zt
