// The speech engine on a thread of its own: the window asks and never waits, each answer comes
// back as a queued signal, and a question left unanswered in time is taken for an engine that
// hangs, whose thread is then left to itself.
#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <vector>

#include "windows/read_aloud.h"

namespace zt {

// How long the engine may take over one question, starting itself included: starting
// speech-dispatcher and the engine takes a second or two.
inline constexpr std::chrono::milliseconds kAnswerTime{6000};

class SpeechWorker;

class SpeechThread : public QObject {
    Q_OBJECT

  public:
    // Starts the thread and makes the speaker there with `make`; `answerTime` times each question
    // and is left alone once this is gone.
    SpeechThread(SpeakerMaker make, Countdown& answerTime);
    // The engine is told to stop, and the thread ends once it has: at once, unless the engine holds
    // it up, and then when the engine lets it go, saying nothing more nor heard any more.
    ~SpeechThread() override;

    void UseVoice(const QString& name);
    void UseRate(double rate);
    void Stop();
    // A question, answered by Taken: whether the engine took `sentence`, numbered `number`.
    void Say(quint64 number, const QString& sentence);
    // A question, answered by Offered.
    void AskForVoices();
    // Whether a question is yet to be answered.
    bool Waiting() const { return unanswered_ > 0; }

  signals:
    // The speaker is made: whether an engine is installed.
    void Began(bool canSpeak);
    // `trouble` says why the engine could not take sentence `number`; "" when it is saying it.
    void Taken(quint64 number, const QString& trouble);
    void Said(quint64 number);
    // The engine broke down over sentence `number`, or the last one before, for the reason `why`.
    void BrokeDown(quint64 number, const QString& why);
    // The voices of the language the engine speaks and the one in use, or why it cannot say.
    void Offered(const std::vector<SpeakerVoice>& voices, const QString& inUse,
                 const QString& trouble);
    // A question went unanswered for kAnswerTime.
    void Hangs();

  private:
    void Asked();
    void Answered();

    SpeechWorker* worker_;  // lives on the thread and is deleted there as it ends
    Countdown& answerTime_;
    int unanswered_ = 0;
};

}  // namespace zt
