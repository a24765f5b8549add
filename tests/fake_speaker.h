// A speech engine for the tests of reading aloud: its speakers, made on the reader's speech
// thread, only note what they are asked, and can break down or hang as a speech server that
// stops answering does. Also a countdown that the tests run out by hand.
#pragma once

#include <gtest/gtest.h>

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

// The system's speech engine as the tests have it. Its speakers are called on the speech thread
// while the test looks on from its own, so all they note is kept under a lock.
class FakeEngine {
  public:
    // An engine, installed or not, offering `voices`, `inUse` the voice it starts in.
    explicit FakeEngine(bool canSpeak = true, std::vector<SpeakerVoice> voices = {},
                        QString inUse = {})
        : windowThread_(QThread::currentThread()),
          canSpeak_(canSpeak),
          voices_(std::move(voices)),
          inUse_(std::move(inUse)) {}
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;
    // Lets every call held up go, and waits a moment for each speaker made to be put away: the
    // speech threads must be done with the engine before it goes.
    ~FakeEngine() {
        std::unique_lock lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
        const bool putAway =
            changed_.wait_for(lock, std::chrono::seconds(5), [this] { return alive_ == 0; });
        if (!putAway) ADD_FAILURE() << alive_ << " speakers outlive their engine";
    }

    SpeakerMaker Maker();
    SpeakerLog Log() const {
        const std::lock_guard lock(mutex_);
        return log_;
    }
    // How many speakers made are not yet put away.
    int Alive() const {
        const std::lock_guard lock(mutex_);
        return alive_;
    }
    // How many calls the engine holds up now.
    int Held() const {
        const std::lock_guard lock(mutex_);
        return held_;
    }

    // The speaker last given a sentence has said it.
    void FinishSentence();
    // The engine falls into trouble, saying so at once when it was `noticed`, as the Qt engine's
    // error state does, or only when next asked, as a server gone away. When `restartHeals`, the
    // next speaker made is free of it.
    void GetInto(const QString& trouble, bool noticed, bool restartHeals);
    void BreakDown() { GetInto("broken", true, false); }
    // Each call made from now on holds up its thread, as one waiting on a server that stopped
    // answering does. Once the engine comes back, calls answer again, but those held up stay held
    // up until the engine lets them go.
    void Hang() {
        const std::lock_guard lock(mutex_);
        hanging_ = true;
    }
    void ComeBack() {
        const std::lock_guard lock(mutex_);
        hanging_ = false;
    }
    void LetGo() {
        const std::lock_guard lock(mutex_);
        letGo_ = true;
        changed_.notify_all();
    }

  private:
    class FakeSpeaker;

    QThread* const windowThread_;
    const bool canSpeak_;
    const std::vector<SpeakerVoice> voices_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    SpeakerLog log_;
    QString inUse_;
    QString trouble_;
    bool restartHeals_ = false;
    bool hanging_ = false;
    int held_ = 0;
    bool letGo_ = false;
    int alive_ = 0;
    FakeSpeaker* speaking_ = nullptr;  // the speaker last given a sentence
};

class FakeEngine::FakeSpeaker final : public Speaker {
  public:
    explicit FakeSpeaker(FakeEngine& engine) : engine_(engine) {}
    ~FakeSpeaker() override {
        const std::lock_guard lock(engine_.mutex_);
        --engine_.alive_;
        if (engine_.speaking_ == this) engine_.speaking_ = nullptr;
        engine_.changed_.notify_all();
    }

    bool CanSpeak() const override { return engine_.canSpeak_; }
    QString Trouble() const override {
        std::unique_lock lock = Called(false);
        return engine_.trouble_;
    }
    std::vector<QLocale> Languages() const override {
        std::unique_lock lock = Called();
        std::vector<QLocale> languages;
        for (const SpeakerVoice& voice : engine_.voices_) languages.push_back(voice.locale);
        return languages;
    }
    void UseLanguage(const QLocale& language) override {
        std::unique_lock lock = Called();
        engine_.log_.language = language;
    }
    std::vector<SpeakerVoice> Voices() const override {
        std::unique_lock lock = Called();
        return engine_.voices_;
    }
    QString VoiceInUse() const override {
        std::unique_lock lock = Called();
        return engine_.inUse_;
    }
    void UseVoice(const QString& name) override {
        std::unique_lock lock = Called();
        engine_.log_.voice = name;
        engine_.inUse_ = name;
    }
    void UseRate(double rate) override {
        std::unique_lock lock = Called();
        engine_.log_.rate = rate;
    }
    void Say(const QString& sentence) override {
        std::unique_lock lock = Called();
        engine_.log_.said.push_back(sentence);
        engine_.speaking_ = this;
    }
    void Stop() override {
        std::unique_lock lock = Called();
        ++engine_.log_.stops;
    }

    void Finish() const { Said(); }
    void Fail() const { Failed(); }

  private:
    // Notes the call, holding it up while the engine hangs: never on the windows' thread, where it
    // would hold the test up instead of failing it.
    std::unique_lock<std::mutex> Called(bool counted = true) const {
        std::unique_lock lock(engine_.mutex_);
        if (QThread::currentThread() == engine_.windowThread_) {
            ++engine_.log_.callsOnTheWindowThread;
            return lock;
        }
        if (engine_.hanging_) {
            ++engine_.held_;
            engine_.changed_.wait(lock, [this] { return engine_.letGo_; });
            --engine_.held_;
        }
        if (counted && !engine_.trouble_.isEmpty()) ++engine_.log_.callsInTrouble;
        return lock;
    }

    FakeEngine& engine_;
};

inline SpeakerMaker FakeEngine::Maker() {
    return [this]() -> std::unique_ptr<Speaker> {
        const std::lock_guard lock(mutex_);
        if (QThread::currentThread() == windowThread_) ++log_.callsOnTheWindowThread;
        if (log_.made > 0 && restartHeals_) trouble_.clear();
        ++log_.made;
        ++alive_;
        return std::make_unique<FakeSpeaker>(*this);
    };
}

inline void FakeEngine::FinishSentence() {
    const std::lock_guard lock(mutex_);
    if (speaking_ != nullptr) speaking_->Finish();
}

inline void FakeEngine::GetInto(const QString& trouble, bool noticed, bool restartHeals) {
    const std::lock_guard lock(mutex_);
    trouble_ = trouble;
    restartHeals_ = restartHeals;
    if (noticed && speaking_ != nullptr) speaking_->Fail();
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
