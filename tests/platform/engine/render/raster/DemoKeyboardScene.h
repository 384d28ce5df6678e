#pragma once
// A piano scene for looking at the renderer's output and for timing it: 52 white and 36 black
// box keys on a key bed, a dark track behind them, falling note bars (some translucent) in the
// key lanes, a few labels, a particle burst, and a camera in front looking down the lanes.
#include <cmath>
#include <string>

#include "RasterScene.h"  // relative: the benchmark includes this header too
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"

namespace raster_test {

constexpr float kWhiteWidth = 0.0236f;  // 52 white keys over 1.23 m
constexpr float kWhiteLength = 0.15f;
constexpr float kBlackWidth = 0.0125f;
constexpr float kBlackLength = 0.095f;
constexpr float kKeyHeight = 0.022f;

inline bool IsBlack(int key88) {
    const int pc = (key88 + 9) % 12;  // key 0 is A0
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

// Centre x of a key, keyboard centred on x = 0.
inline float KeyX(int key88) {
    int whites = 0;
    for (int k = 0; k < key88; ++k) whites += IsBlack(k) ? 0 : 1;
    const float left = -26 * kWhiteWidth;
    return IsBlack(key88) ? left + whites * kWhiteWidth : left + (whites + 0.5f) * kWhiteWidth;
}

struct DemoKeyboard {
    Camera* camera = nullptr;
    int whiteKeys = 0;
    int blackKeys = 0;
};

inline DemoKeyboard BuildDemoKeyboard(Runtime& rt, int bars = 60, bool withLabels = true) {
    DemoKeyboard demo;
    const float pitch = std::atan2(0.36f, 0.95f) * 180.0f / 3.14159265f;
    demo.camera = &AddCamera(rt, {0, 0.36f, -0.55f}, {pitch, 0, 0}, 1280, 720);
    demo.camera->backgroundColor = Color::FromBytes(14, 16, 24);

    AddMesh(rt, "track", Mesh::Quad(52 * kWhiteWidth, 4), {-26 * kWhiteWidth, 0, kWhiteLength},
            Color::FromBytes(34, 37, 48));
    AddBox(rt, "key bed", {0, -0.004f, kWhiteLength / 2}, {52 * kWhiteWidth, 0.008f, kWhiteLength},
           Color::FromBytes(40, 40, 44));
    for (int k = 0; k < 88; ++k) {
        if (IsBlack(k)) {
            AddBox(rt, "black" + std::to_string(k),
                   {KeyX(k), kKeyHeight, kWhiteLength - kBlackLength / 2},
                   {kBlackWidth, kKeyHeight, kBlackLength}, Color::FromBytes(22, 22, 26));
            ++demo.blackKeys;
        } else {
            AddBox(rt, "white" + std::to_string(k), {KeyX(k), kKeyHeight / 2, kWhiteLength / 2},
                   {kWhiteWidth * 0.94f, kKeyHeight, kWhiteLength},
                   Color::FromBytes(236, 236, 230));
            ++demo.whiteKeys;
        }
    }

    const Color palette[] = {Color::FromBytes(64, 156, 255), Color::FromBytes(90, 210, 120),
                             Color::FromBytes(255, 170, 60), Color::FromBytes(235, 90, 140)};
    for (int i = 0; i < bars; ++i) {
        const int key = (i * 37 + 11) % 88;
        const float width = IsBlack(key) ? kBlackWidth : kWhiteWidth * 0.8f;
        const float start = kWhiteLength + 0.02f + std::fmod(i * 0.173f, 3.2f);
        const float length = 0.05f + std::fmod(i * 0.061f, 0.25f);
        Color c = palette[i % 4];
        if (i % 5 == 4) c.a = 0.55f;  // hint bars
        MeshRenderer& bar = AddMesh(rt, "bar" + std::to_string(i), Mesh::Quad(width, length),
                                    {KeyX(key) - width / 2, 0.003f, start}, c);
        if (withLabels && i < 8) {
            SceneObject& o = rt.CreateObject("name", &bar.transform());
            o.transform().localPosition = {width / 2, 0.004f, 0.02f};
            Text& t = o.AddComponent<Text>();
            t.text = std::string(1, "CDEFGAB"[i % 7]) + std::to_string(2 + i % 5);
            t.fontSize = 14;
        }
    }
    if (withLabels) {
        SceneObject& o = rt.CreateObject("middle C");
        o.transform().localPosition = {KeyX(39), kKeyHeight + 0.01f, 0.03f};
        Text& t = o.AddComponent<Text>();
        t.text = "C4";
        t.fontSize = 18;
        t.color = Color::FromBytes(255, 220, 80);
    }
    SceneObject& sparks = rt.CreateObject("sparks");
    sparks.transform().localPosition = {KeyX(51), kKeyHeight, kWhiteLength};
    ParticleSystem& ps = sparks.AddComponent<ParticleSystem>();
    ps.startColor = Color::FromBytes(255, 240, 120);
    ps.Play();
    return demo;
}

}  // namespace raster_test
