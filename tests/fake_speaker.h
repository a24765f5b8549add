// A speech engine that only notes what it was asked, for the tests of reading aloud, and a
// countdown that the tests run out by hand.
#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "windows/read_aloud.h"

namespace zt::testing {

// What the reader asked of the speaker, kept apart from the speaker, which the reader owns.
struct SpeakerLog {
    std::vector<QString> said;
    int stops = 0;
    std::optional<QString> voice;
    std::optional<double> rate;
    int restarts = 0;
    // Calls other than Trouble made while the engine was in trouble: each one a crash waiting.
    int callsInTrouble = 0;
};

class FakeSpeaker final : public Speaker {
  public:
    FakeSpeaker(SpeakerLog& log, bool canSpeak, const QStringList& voices)
        : log_(log), canSpeak_(canSpeak) {
        for (const QString& name : voices) voices_.push_back({name, QLocale::c()});
    }
    FakeSpeaker(SpeakerLog& log, std::vector<SpeakerVoice> voices, QString inUse)
        : log_(log), canSpeak_(true), voices_(std::move(voices)), inUse_(std::move(inUse)) {}

    bool CanSpeak() const override { return canSpeak_; }
    QString Trouble() const override { return trouble_; }
    void Restart() override {
        ++log_.restarts;
        if (restartHeals_) trouble_.clear();
    }
    std::vector<SpeakerVoice> Voices() const override {
        Called();
        return voices_;
    }
    QString VoiceInUse() const override {
        Called();
        return inUse_;
    }
    void UseVoice(const QString& name) override {
        Called();
        log_.voice = name;
        inUse_ = name;
    }
    void UseRate(double rate) override {
        Called();
        log_.rate = rate;
    }
    void Say(const QString& sentence) override {
        Called();
        log_.said.push_back(sentence);
    }
    void Stop() override {
        Called();
        ++log_.stops;
    }

    // The engine has said the last sentence it was given.
    void FinishSentence() const { Said(); }
    // The engine falls into trouble, saying so at once when it was `noticed`, as the Qt engine's
    // error state does, or only when next asked, as a server gone away.
    void GetInto(const QString& trouble, bool noticed, bool restartHeals) {
        trouble_ = trouble;
        restartHeals_ = restartHeals;
        if (noticed) Failed();
    }
    void BreakDown() { GetInto("broken", true, false); }

  private:
    void Called() const {
        if (!trouble_.isEmpty()) ++log_.callsInTrouble;
    }

    SpeakerLog& log_;
    bool canSpeak_;
    std::vector<SpeakerVoice> voices_;
    QString inUse_;
    QString trouble_;
    bool restartHeals_ = false;
};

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
        expired_();
    }

  private:
    std::optional<std::chrono::milliseconds> wait_;
    std::function<void()> expired_;
};

}  // namespace zt::testing
