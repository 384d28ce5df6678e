#pragma once
// One note of a song partition. Start in song units (Tempo units make one second), length in
// seconds. The widths of the arithmetic are part of the record: Length2 is the product widened
// to 64 bits, EndTime is computed in 32-bit floats and then widened.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

struct MidiNote {
    enum class HandType : int32_t { RH = 0, LH = 1 };

    float StartTime = 0;
    int32_t Channel = 0;
    std::string Note;
    float Length = 0;
    int32_t Velocity = 0;
    double Tempo = 0;
    double Length2 = 0;
    double EndTime = 0;
    int32_t NoteNumber = 0;
    engine::Ref<engine::SceneObject> NoteObject;
    HandType Hand = HandType::RH;

    MidiNote() = default;
    MidiNote(float startTime, int32_t channel, std::string note, float length, int32_t velocity, float tempo)
        : StartTime(startTime),
          Channel(channel),
          Note(std::move(note)),
          Length(length),
          Velocity(velocity),
          Tempo(tempo),
          Length2(static_cast<double>(length) * static_cast<double>(tempo)),
          EndTime(static_cast<double>(length * tempo + startTime)),
          Hand(channel == 2 ? HandType::LH : HandType::RH) {}
};
