// The speech thread: a worker that owns the speaker and is called only through queued calls, and
// the threads still running waited for a moment as the program ends.
#include "windows/speech_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <optional>
#include <utility>

namespace zt {

// Owns the speaker on the speech thread; every call comes queued, so one held up in the engine
// holds up only the calls behind it.
class SpeechWorker : public QObject {
    Q_OBJECT

  public:
    explicit SpeechWorker(SpeakerMaker make) : make_(std::move(make)) {}

    void Begin() {
        speaker_ = make_();
        // The engine may say so on a thread of its own: what it says is passed on from here.
        speaker_->WhenDone(
            [this] { QMetaObject::invokeMethod(this, [this] { emit Said(saying_); }); },
            [this] {
                QMetaObject::invokeMethod(this,
                                          [this] { emit BrokeDown(saying_, speaker_->Trouble()); });
            });
        canSpeak_ = speaker_->CanSpeak();
        emit Began(canSpeak_);
    }

    // Called on the window's thread as it gives the thread up: what is still queued, other than
    // stopping and ending, is left undone, a sentence held up with it not said late.
    void GiveUp() { givenUp_ = true; }

    void UseVoice(const QString& name) {
        if (givenUp_) return;
        voice_ = name;
        if (prepared_ && speaker_->Trouble().isEmpty()) speaker_->UseVoice(name);
    }

    void UseRate(double rate) {
        if (givenUp_) return;
        rate_ = rate;
        if (prepared_ && speaker_->Trouble().isEmpty()) speaker_->UseRate(rate);
    }

    // An engine never started has said nothing to stop.
    void Stop() {
        if (prepared_ && speaker_->Trouble().isEmpty()) speaker_->Stop();
    }

    void Say(quint64 number, const QString& sentence) {
        if (givenUp_) return;
        saying_ = number;
        const QString trouble = ReadyOrTrouble();
        if (givenUp_) return;
        if (trouble.isEmpty()) speaker_->Say(sentence);
        emit Taken(number, trouble);
    }

    void AskForVoices() {
        if (givenUp_) return;
        const QString trouble = ReadyOrTrouble();
        if (!trouble.isEmpty()) {
            emit Offered({}, {}, trouble);
            return;
        }
        emit Offered(speaker_->Voices(), speaker_->VoiceInUse(), {});
    }

    // The engine is put away on the thread it was made on, and the thread ends.
    void Finish() {
        speaker_.reset();
        thread()->quit();
    }

  signals:
    void Began(bool canSpeak);
    void Taken(quint64 number, const QString& trouble);
    void Said(quint64 number);
    void BrokeDown(quint64 number, const QString& why);
    void Offered(const std::vector<SpeakerVoice>& voices, const QString& inUse,
                 const QString& trouble);

  private:
    // "" once the engine can be called, speaking the interface's language in the voice and at the
    // speed chosen; else why it cannot.
    QString ReadyOrTrouble() {
        if (!canSpeak_) return kNoSpeechEngine;
        const QString trouble = speaker_->Trouble();
        if (!trouble.isEmpty() || prepared_) return trouble;
        prepared_ = true;
        if (const std::optional<QLocale> language =
                SpeakingLanguage(speaker_->Languages(), QLocale())) {
            speaker_->UseLanguage(*language);
        }
        // A language comes with its own voice: the one chosen is taken after it.
        if (voice_) speaker_->UseVoice(*voice_);
        if (rate_) speaker_->UseRate(*rate_);
        // Starting the engine may have found it broken.
        return speaker_->Trouble();
    }

    SpeakerMaker make_;
    std::unique_ptr<Speaker> speaker_;
    bool canSpeak_ = false;
    bool prepared_ = false;  // the engine was started and told the language, voice and speed
    std::optional<QString> voice_;
    std::optional<double> rate_;
    quint64 saying_ = 0;  // the number of the sentence last asked for
    std::atomic<bool> givenUp_ = false;
};

namespace {

// A thread held up in the engine may still be waited on as the program ends: no longer than this.
constexpr std::chrono::milliseconds kEndingWait{1000};

// The speech threads started, used on the window's thread alone.
std::vector<QPointer<QThread>>& SpeechThreads() {
    static std::vector<QPointer<QThread>> threads;
    return threads;
}

// Each thread that is putting its engine away is given a moment to finish, so that none is cut
// off halfway through; one held up in the engine is left behind.
void WaitForSpeechThreads() {
    const QDeadlineTimer deadline(kEndingWait);
    for (const QPointer<QThread>& thread : SpeechThreads()) {
        if (thread != nullptr) thread->wait(deadline);
    }
}

void KeepTrackOf(QThread* thread) {
    std::vector<QPointer<QThread>>& threads = SpeechThreads();
    if (threads.empty()) qAddPostRoutine(WaitForSpeechThreads);
    std::erase_if(threads, [](const QPointer<QThread>& ended) { return ended == nullptr; });
    threads.emplace_back(thread);
}

}  // namespace

SpeechThread::SpeechThread(SpeakerMaker make, Countdown& answerTime)
    : worker_(new SpeechWorker(std::move(make))), answerTime_(answerTime) {
    auto* thread = new QThread;
    thread->setObjectName(QStringLiteral("speech"));
    worker_->moveToThread(thread);
    connect(thread, &QThread::finished, worker_, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(worker_, &SpeechWorker::Began, this, &SpeechThread::Began, Qt::QueuedConnection);
    connect(
        worker_, &SpeechWorker::Taken, this,
        [this](quint64 number, const QString& trouble) {
            Answered();
            emit Taken(number, trouble);
        },
        Qt::QueuedConnection);
    connect(worker_, &SpeechWorker::Said, this, &SpeechThread::Said, Qt::QueuedConnection);
    connect(worker_, &SpeechWorker::BrokeDown, this, &SpeechThread::BrokeDown,
            Qt::QueuedConnection);
    connect(
        worker_, &SpeechWorker::Offered, this,
        [this](const std::vector<SpeakerVoice>& voices, const QString& inUse,
               const QString& trouble) {
            Answered();
            emit Offered(voices, inUse, trouble);
        },
        Qt::QueuedConnection);
    KeepTrackOf(thread);
    thread->start();
    QMetaObject::invokeMethod(worker_, &SpeechWorker::Begin);
}

SpeechThread::~SpeechThread() {
    answerTime_.Cancel();
    // The worker is deleted only once it has finished, which it does only after this.
    worker_->GiveUp();
    QMetaObject::invokeMethod(worker_, &SpeechWorker::Stop);
    QMetaObject::invokeMethod(worker_, &SpeechWorker::Finish);
}

void SpeechThread::UseVoice(const QString& name) {
    QMetaObject::invokeMethod(worker_, [worker = worker_, name] { worker->UseVoice(name); });
}

void SpeechThread::UseRate(double rate) {
    QMetaObject::invokeMethod(worker_, [worker = worker_, rate] { worker->UseRate(rate); });
}

void SpeechThread::Stop() {
    QMetaObject::invokeMethod(worker_, &SpeechWorker::Stop);
}

void SpeechThread::Say(quint64 number, const QString& sentence) {
    Asked();
    QMetaObject::invokeMethod(
        worker_, [worker = worker_, number, sentence] { worker->Say(number, sentence); });
}

void SpeechThread::AskForVoices() {
    Asked();
    QMetaObject::invokeMethod(worker_, &SpeechWorker::AskForVoices);
}

void SpeechThread::Asked() {
    if (unanswered_++ == 0) answerTime_.Start(kAnswerTime, [this] { emit Hangs(); });
}

void SpeechThread::Answered() {
    if (unanswered_ == 0) return;
    // The next question has waited only since this answer, the worker taking them in turn.
    if (--unanswered_ == 0) {
        answerTime_.Cancel();
    } else {
        answerTime_.Start(kAnswerTime, [this] { emit Hangs(); });
    }
}

}  // namespace zt

#include "speech_thread.moc"
