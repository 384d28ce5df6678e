// A song's trigger calls are the same call for call whether the notes container holds its bars
// as a collider group (each step tests only the bars near the zones) or every bar's box is
// recomputed each step: chords, repeated notes, long and short notes of both hands, played to the
// end.
#include <random>

#include "ScreenPianoFixture.h"
#include "engine/physics/ColliderGroup.h"

namespace {

using scenario::Note;

struct Call {
    long step;
    char kind;
    std::string zone, bar;
    bool operator==(const Call&) const = default;
};

class ZoneRecorder : public engine::Component {
public:
    explicit ZoneRecorder(std::vector<Call>& out) : out_(&out) {}
    void OnTriggerEnter(engine::Collider& o) override { Add('E', o); }
    void OnTriggerStay(engine::Collider& o) override { Add('S', o); }
    void OnTriggerExit(engine::Collider& o) override { Add('X', o); }

private:
    void Add(char kind, engine::Collider& o) {
        out_->push_back({engine::Time::frameCount, kind, gameObject().name, o.gameObject().name});
    }
    std::vector<Call>* out_;
};

std::vector<Note> Song() {
    std::mt19937 rng(5);
    std::vector<Note> notes;
    float t = 0;
    for (int i = 0; i < 160; ++i) {
        const int key = 30 + static_cast<int>(rng() % 40);
        const float length = (rng() % 5 == 0) ? 2.5f : 0.1f + static_cast<float>(rng() % 4) * 0.1f;
        notes.push_back({t, key >= 39 ? 1 : 2, engine::PianoSampleBank::KeyName(key), length});
        if (rng() % 3 == 0) notes.push_back({t, 2, engine::PianoSampleBank::KeyName(key - 12), length});  // a chord
        t += static_cast<float>(rng() % 4) * 60;  // zero gaps repeat a start time
    }
    return notes;
}

class SongTriggerSequence : public scenario::ScreenPianoFixture {
protected:
    std::vector<Call> Play(bool grouped, float speed) {
        std::vector<Call> calls;
        Build(Song());
        auto* group = controller().notefallContainer->GetComponent<engine::ColliderGroup>();
        EXPECT_NE(group, nullptr);
        if (group) group->SetEnabled(grouped);
        for (engine::Transform* zone : controller().grid->transform().Find("Zones")->children())
            zone->gameObject().AddComponent<ZoneRecorder>(calls);
        PlayToEnd(speed);
        EXPECT_TRUE(player().IsSongReachedEnd);
        EXPECT_EQ(physics->GroupedCount() > 0, grouped);
        TearDown();
        sounded.clear();
        return calls;
    }
};

TEST_F(SongTriggerSequence, SameCallsWithAndWithoutTheGroup) {
    for (float speed : {1.5f}) {
        const std::vector<Call> loose = Play(false, speed);
        const std::vector<Call> grouped = Play(true, speed);
        EXPECT_GT(loose.size(), 2000u);
        for (size_t i = 0; i < std::min(loose.size(), grouped.size()); ++i)
            ASSERT_TRUE(loose[i] == grouped[i]) << "speed " << speed << ", call " << i << ": " << loose[i].step
                                                << loose[i].kind << ' ' << loose[i].zone << '/' << loose[i].bar
                                                << " against " << grouped[i].step << grouped[i].kind << ' '
                                                << grouped[i].zone << '/' << grouped[i].bar;
        ASSERT_EQ(loose.size(), grouped.size()) << "speed " << speed;
    }
}

}  // namespace
