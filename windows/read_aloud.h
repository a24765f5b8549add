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

// What the reader speaks through: the system's speech engine, or a stand-in in the tests.
class Speaker {
  public:
    virtual ~Speaker() = default;

    // Whether there is an engine installed that can speak at all.
    virtual bool CanSpeak() const = 0;
    // Why the engine cannot be called now, in a few words for a tooltip; "" while it can. Every
    // other call is made only after this has said "".
    virtual QString Trouble() const = 0;
    // Drops the engine and starts a new one, as after it broke down or its server went away.
    virtual void Restart() = 0;
    // The voices the engine offers.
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

    // `said` is called when a sentence has been spoken, `failed` when the engine breaks down.
    void WhenDone(std::function<void()> said, std::function<void()> failed);

  protected:
    void Said() const;
    void Failed() const;

  private:
    std::function<void()> said_;
    std::function<void()> failed_;
};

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

// The voices in the order the voice dialog lists them: those of `desktop`'s language first, then
// each group by its label.
std::vector<SpeakerVoice> OrderVoices(std::vector<SpeakerVoice> voices, const QLocale& desktop);
// A voice as the dialog names it: its language, the country where the engine says, and its name.
QString VoiceLabel(const SpeakerVoice& voice);

// The tooltip of Read aloud where there is no speech engine.
inline const QString kNoSpeechEngine = QStringLiteral(
    "Install the speech-dispatcher, speech-dispatcher-espeak-ng and qt6-speech-speechd-plugin "
    "packages to hear the story read aloud");

// Reads the finished story aloud through its actions, which the window puts in a menu or on a
// button: Read aloud starts from the first sentence, Stop reading ends it, and Voice and speed
// chooses how it sounds.
class ReadAloud : public QObject {
  public:
    // Called with the sentence being read, and with nothing once reading has ended.
    using SentenceMark = std::function<void(std::optional<SentenceSpan>)>;

    // Reads through the system's speech engine; `window` is the parent of the voice dialog.
    explicit ReadAloud(QWidget* window);
    // Reads through `speaker`, with the voice and speed last chosen; `countdown` times each
    // sentence.
    ReadAloud(std::unique_ptr<Speaker> speaker, QWidget* window,
              std::unique_ptr<Countdown> countdown = SystemCountdown());
    ~ReadAloud() override;

    // The finished story, as UTF-8, that Read aloud reads; "" for none. A reading under way stops.
    void SetStory(const std::string& story);
    void WhenMarking(SentenceMark mark);
    // `stopped` is called with why, when the reading stops because the engine failed it.
    void WhenStoppedByTheEngine(std::function<void(const QString&)> stopped);

    void Read();
    void Stop();
    bool Reading() const { return reading_.has_value(); }
    // Lets the player choose the voice and the speed, and keeps the choice.
    void ChooseVoice();

    // "Read &aloud": disabled, saying why, where there is no speech engine.
    QAction* ReadAction() const { return read_; }
    // "&Stop reading": enabled while the story is being read.
    QAction* StopAction() const { return stop_; }
    // "&Voice and speed...": disabled where there is no speech engine.
    QAction* VoiceAction() const { return voice_; }

  private:
    void UseChosenVoice();
    // Whether the engine can be called now: one in trouble is restarted once, and otherwise
    // reading aloud is switched off, saying why.
    bool EngineReady();
    void SayCurrent();
    void NextSentence();
    void EngineFailed();
    // The sentence being read took too long: the engine is taken to be stuck.
    void SentenceTimedOut();
    void StoppedByTheEngine(const QString& why);
    void EndReading();
    void UpdateActions();

    std::unique_ptr<Speaker> speaker_;
    std::unique_ptr<Countdown> countdown_;
    QWidget* window_;
    // The story as given; split into sentences only when first read, since a long one would cost
    // the finished story's showing a copy and a pass for nothing.
    std::string given_;
    QString story_;
    std::vector<SentenceSpan> sentences_;
    bool split_ = false;
    std::optional<std::size_t> reading_;  // the sentence being read
    bool restarted_ = false;              // the engine has had its one restart
    QString trouble_;                     // why reading aloud is switched off; "" while it is not
    double rate_ = 0;
    SentenceMark mark_;
    std::function<void(const QString&)> stoppedByTheEngine_;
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
