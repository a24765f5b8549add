// A speech engine that only notes what it was asked, for the tests of reading aloud.
#pragma once

#include <QString>
#include <QStringList>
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
};

class FakeSpeaker final : public Speaker {
  public:
    FakeSpeaker(SpeakerLog& log, bool canSpeak, QStringList voices)
        : log_(log), canSpeak_(canSpeak), voices_(std::move(voices)) {}

    bool CanSpeak() const override { return canSpeak_; }
    QStringList Voices() const override { return voices_; }
    void UseVoice(const QString& name) override { log_.voice = name; }
    void UseRate(double rate) override { log_.rate = rate; }
    void Say(const QString& sentence) override { log_.said.push_back(sentence); }
    void Stop() override { ++log_.stops; }

    // The engine has said the last sentence it was given.
    void FinishSentence() const { Said(); }
    void BreakDown() {
        canSpeak_ = false;
        Failed();
    }

  private:
    SpeakerLog& log_;
    bool canSpeak_;
    QStringList voices_;
};

}  // namespace zt::testing
