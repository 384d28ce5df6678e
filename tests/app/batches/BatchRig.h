#pragma once
// A falling-notes controller with the 88 keys in chromatic order, a grid, the batch cutter, the
// touch input and the video controller, on a runtime with tweens; songs are given as notes.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/content/JoystickConfigs.h"
#include "app/core/batches/BatchMaker.h"
#include "app/core/notes/NotefallController.h"
#include "app/play/TouchObj.h"
#include "app/video/YTControl.h"
#include "engine/audio/PianoSampleBank.h"
#include "engine/core/Runtime.h"
#include "engine/settings/SettingsStore.h"
#include "engine/tween/TweenSystem.h"

namespace batches_testing {

struct Note {
    float startSec;  // seconds; the song units follow from the tempo
    float lengthSec;
    std::string name;
    int channel = 1;
    float tempo = 480;
};

// Key index in the chromatic order ("A0" 0, "C4" 39, "C8" 87).
inline int KeyIndex(const std::string& name) { return engine::PianoSampleBank::KeyIndex(name); }

class BatchRig : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    engine::Runtime rt;
    engine::TweenSystem tweens;
    engine::SceneObject& host = rt.CreateObject("Notefall");
    NotefallController& ctl = host.AddComponent<NotefallController>();
    TouchObj& touch = host.AddComponent<TouchObj>();
    YTControl& yt = host.AddComponent<YTControl>();
    engine::SceneObject& grid = rt.CreateObject("Grid");
    BatchMaker* maker = &rt.CreateObject("NoteBatches").AddComponent<BatchMaker>();
    std::deque<NotefallKey> keys;

    BatchRig() { rt.AddSystem(&tweens); }
    ~BatchRig() override { rt.RemoveSystem(&tweens); }

    void SetUp() override {
        JoystickConfigs::noteGapinSec = 0.1f;
        ctl.grid = &grid;
        Frames(10);  // the controller's start-up sequence ends early: there is no notes document
        for (int i = 0; i < 88; ++i) {
            keys.emplace_back(rt.CreateObject("key"), engine::PianoSampleBank::KeyName(i), i);
            ctl.listAllKeys.push_back(&keys.back());
        }
    }

    // A new batch cutter (the old one goes) and a controller with no batches measured, for a
    // song cut afresh.
    BatchMaker& NewMaker() {
        rt.Destroy(&maker->gameObject());
        Frames(1);
        maker = &rt.CreateObject("NoteBatches").AddComponent<BatchMaker>();
        Frames(1);
        ctl._minMax.clear();
        ctl.startNote = 0;
        return *maker;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) rt.Frame(kFrame);
    }

    // Fills the partition; each note gets a bar object named after its index.
    void Song(const std::vector<Note>& notes) {
        ctl.MidiPartition.clear();
        for (size_t i = 0; i < notes.size(); ++i) {
            const Note& n = notes[i];
            MidiNote m(n.startSec * n.tempo, n.channel, n.name, n.lengthSec, 100, n.tempo);
            m.NoteObject = &rt.CreateObject("bar " + std::to_string(i));
            ctl.MidiPartition.push_back(m);
        }
    }
    engine::SceneObject* Bar(size_t i) { return ctl.MidiPartition.at(i).NoteObject.Get(); }

    // Bar indices (into the partition) of a batch list.
    std::vector<int> BarIndices(const std::vector<engine::Ref<engine::SceneObject>>& list) {
        std::vector<int> out;
        for (const auto& r : list) {
            int found = -1;
            for (size_t i = 0; i < ctl.MidiPartition.size(); ++i)
                if (ctl.MidiPartition[i].NoteObject.Get() == r.Get()) found = static_cast<int>(i);
            out.push_back(found);
        }
        return out;
    }
    std::vector<std::pair<int, int>> MeasuredSpans() {
        std::vector<std::pair<int, int>> out;
        for (const auto& m : ctl._minMax) out.emplace_back(m.min, m.max);
        return out;
    }

    static void Hands(int rh, int lh) {
        auto& store = engine::SettingsStore::Current();
        store.DeleteAll();
        if (rh >= 0) store.SetInt("S_RH_Hand", rh);
        if (lh >= 0) store.SetInt("S_LH_Hand", lh);
    }
};

}  // namespace batches_testing
