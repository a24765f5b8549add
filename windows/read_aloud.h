// Reading the finished story aloud, one sentence after another, telling the window which sentence
// is being read so that it can mark it; the voice and speed chosen are kept for the next time.
#pragma once

#include <QDialog>
#include <QObject>
#include <QString>
#include <QStringList>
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

// What the reader speaks through: the system's speech engine, or a stand-in in the tests.
class Speaker {
  public:
    virtual ~Speaker() = default;

    // Whether there is an engine that can speak at all.
    virtual bool CanSpeak() const = 0;
    // The names of the voices the engine offers for the system's language.
    virtual QStringList Voices() const = 0;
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
    // Reads through `speaker`, with the voice and speed last chosen.
    ReadAloud(std::unique_ptr<Speaker> speaker, QWidget* window);
    ~ReadAloud() override;

    // The finished story, as UTF-8, that Read aloud reads; "" for none. A reading under way stops.
    void SetStory(const std::string& story);
    void WhenMarking(SentenceMark mark);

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
    void SayCurrent();
    void NextSentence();
    void EngineFailed();
    void EndReading();
    void UpdateActions();

    std::unique_ptr<Speaker> speaker_;
    QWidget* window_;
    // The story as given; split into sentences only when first read, since a long one would cost
    // the finished story's showing a copy and a pass for nothing.
    std::string given_;
    QString story_;
    std::vector<SentenceSpan> sentences_;
    bool split_ = false;
    std::optional<std::size_t> reading_;  // the sentence being read
    bool engineFailed_ = false;
    SentenceMark mark_;
    QAction* read_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* voice_ = nullptr;
};

// The voice list and the speed slider, from -10 to 10 steps of a tenth of the rate's range.
class ReadingVoiceDialog : public QDialog {
  public:
    ReadingVoiceDialog(const QStringList& voices, const QString& voice, double rate,
                       QWidget* parent);

    QString Voice() const;
    double Rate() const;

  private:
    QComboBox* voices_ = nullptr;
    QSlider* rate_ = nullptr;
};

}  // namespace zt
