// A speech engine for the tests of reading aloud: its speakers, made on the reader's speech
// thread, only note what they are asked, and can break down or hang as a speech server that
// stops answering does. Also a countdown that the tests run out by hand.
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QThread>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "windows/read_aloud.h"

namespace zt::testing {

// What the reader asked of the engine's speakers.
struct SpeakerLog {
    std::vector<QString> said;
    int stops = 0;
    std::optional<QString> voice;
    std::optional<double> rate;
    std::optional<QLocale> language;
    int made = 0;  // speakers made: the first, and one for each restart
    // Calls other than Trouble made while the engine was in trouble: each one a crash waiting.
    int callsInTrouble = 0;
    // Calls made on the thread of the windows: each one a window the engine could hold up.
    int callsOnTheWindowThread = 0;
};

// The system's speech engine as the tests have it. Its speakers are called on speech threads
// while the test looks on from its own, so all they note is kept under a lock, in a state that
// each speaker and maker shares: a speech thread may still be at work after the test is done.
class FakeEngine {
  public:
    // An engine, installed or not, offering `voices`, `inUse` the voice it starts in.
    explicit FakeEngine(bool canSpeak = true, std::vector<SpeakerVoice> voices = {},
                        QString inUse = {})
        : state_(std::make_shared<State>(canSpeak, std::move(voices), std::move(inUse))) {}
    // Lets every call held up go, so that the threads given up end.
    ~FakeEngine() { LetGo(); }
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    SpeakerMaker Maker() const;
    SpeakerLog Log() const {
        const std::lock_guard lock(state_->mutex);
        return state_->log;
    }
    // How many speakers made are not yet put away.
    int Alive() const {
        const std::lock_guard lock(state_->mutex);
        return state_->alive;
    }
    // How many calls the engine holds up now.
    int Held() const {
        const std::lock_guard lock(state_->mutex);
        return state_->held;
    }

    // The speaker last given a sentence has said it.
    void FinishSentence() const;
    // The engine falls into trouble, saying so at once when it was `noticed`, as the Qt engine's
    // error state does, or only when next asked, as a server gone away. When `restartHeals`, the
    // next speaker made is free of it.
    void GetInto(const QString& trouble, bool noticed, bool restartHeals) const;
    // Each call made from now on holds up its thread, as one waiting on a server that stopped
    // answering does. Once the engine comes back, calls answer again, but those held up stay held
    // up until the engine lets them go.
    void Hang() const {
        const std::lock_guard lock(state_->mutex);
        state_->hanging = true;
    }
    void ComeBack() const {
        const std::lock_guard lock(state_->mutex);
        state_->hanging = false;
    }
    void LetGo() const {
        const std::lock_guard lock(state_->mutex);
        state_->letGo = true;
        state_->changed.notify_all();
    }

  private:
    class FakeSpeaker;

    struct State {
        State(bool speaks, std::vector<SpeakerVoice> offered, QString startsIn)
            : canSpeak(speaks), voices(std::move(offered)), inUse(std::move(startsIn)) {}

        QThread* const windowThread = QThread::currentThread();
        const bool canSpeak;
        const std::vector<SpeakerVoice> voices;
        std::mutex mutex;
        std::condition_variable changed;
        SpeakerLog log;
        QString inUse;
        QString trouble;
        bool restartHeals = false;
        bool hanging = false;
        int held = 0;
        bool letGo = false;
        int alive = 0;
        FakeSpeaker* speaking = nullptr;  // the speaker last given a sentence
    };

    std::shared_ptr<State> state_;
};

class FakeEngine::FakeSpeaker final : public Speaker {
  public:
    explicit FakeSpeaker(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeSpeaker() override {
        const std::lock_guard lock(state_->mutex);
        --state_->alive;
        if (state_->speaking == this) state_->speaking = nullptr;
    }

    bool CanSpeak() const override { return state_->canSpeak; }
    QString Trouble() const override {
        std::unique_lock lock = Called(false);
        return state_->trouble;
    }
    std::vector<QLocale> Languages() const override {
        std::unique_lock lock = Called();
        std::vector<QLocale> languages;
        for (const SpeakerVoice& voice : state_->voices) languages.push_back(voice.locale);
        return languages;
    }
    void UseLanguage(const QLocale& language) override {
        std::unique_lock lock = Called();
        state_->log.language = language;
    }
    std::vector<SpeakerVoice> Voices() const override {
        std::unique_lock lock = Called();
        return state_->voices;
    }
    QString VoiceInUse() const override {
        std::unique_lock lock = Called();
        return state_->inUse;
    }
    void UseVoice(const QString& name) override {
        std::unique_lock lock = Called();
        state_->log.voice = name;
        state_->inUse = name;
    }
    void UseRate(double rate) override {
        std::unique_lock lock = Called();
        state_->log.rate = rate;
    }
    void Say(const QString& sentence) override {
        std::unique_lock lock = Called();
        state_->log.said.push_back(sentence);
        state_->speaking = this;
    }
    void Stop() override {
        std::unique_lock lock = Called();
        ++state_->log.stops;
    }

    void Finish() const { Said(); }
    void Fail() const { Failed(); }

  private:
    // Notes the call, holding it up while the engine hangs: never on the windows' thread, where it
    // would hold the test up instead of failing it.
    std::unique_lock<std::mutex> Called(bool counted = true) const {
        std::unique_lock lock(state_->mutex);
        if (QThread::currentThread() == state_->windowThread) {
            ++state_->log.callsOnTheWindowThread;
            return lock;
        }
        if (state_->hanging) {
            ++state_->held;
            state_->changed.wait(lock, [this] { return state_->letGo; });
            --state_->held;
        }
        if (counted && !state_->trouble.isEmpty()) ++state_->log.callsInTrouble;
        return lock;
    }

    std::shared_ptr<State> state_;
};

inline SpeakerMaker FakeEngine::Maker() const {
    return [state = state_]() -> std::unique_ptr<Speaker> {
        const std::lock_guard lock(state->mutex);
        if (QThread::currentThread() == state->windowThread) ++state->log.callsOnTheWindowThread;
        if (state->log.made > 0 && state->restartHeals) state->trouble.clear();
        ++state->log.made;
        ++state->alive;
        return std::make_unique<FakeSpeaker>(state);
    };
}

inline void FakeEngine::FinishSentence() const {
    const std::lock_guard lock(state_->mutex);
    if (state_->speaking != nullptr) state_->speaking->Finish();
}

inline void FakeEngine::GetInto(const QString& trouble, bool noticed, bool restartHeals) const {
    const std::lock_guard lock(state_->mutex);
    state_->trouble = trouble;
    state_->restartHeals = restartHeals;
    if (noticed && state_->speaking != nullptr) state_->speaking->Fail();
}

// Runs out only when the test says so, remembering the time it was given.
class ManualCountdown final : public Countdown {
  public:
    void Start(std::chrono::milliseconds wait, std::function<void()> expired) override {
        wait_ = wait;
        expired_ = std::move(expired);
    }
    void Cancel() override { wait_.reset(); }

    // The time of the countdown under way, if one is.
    std::optional<std::chrono::milliseconds> Running() const { return wait_; }
    void RunOut() {
        if (!wait_) return;
        wait_.reset();
        // Kept while it runs: what it calls may start the countdown afresh.
        const std::function<void()> expired = expired_;
        expired();
    }

  private:
    std::optional<std::chrono::milliseconds> wait_;
    std::function<void()> expired_;
};

}  // namespace zt::testing
