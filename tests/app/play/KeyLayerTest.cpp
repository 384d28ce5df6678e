// Ray casts against the keys of the on-screen piano: the nearest key, met in its resting shape
// whatever its tilt, and only keys that can be touched now.
#include <gtest/gtest.h>

#include "app/play/Key.h"
#include "app/play/KeyLayer.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"

namespace {

class KeyLayerTest : public ::testing::Test {
  protected:
    engine::Runtime rt;
    engine::SceneObject& root = rt.CreateObject("Keys");

    // A key laid out as the on-screen keys are: its box from the back end (z = 0) forward.
    Key& AddKey(const char* name, engine::Vector3 at, engine::Vector3 size, int layer = 8) {
        engine::SceneObject& o = rt.CreateObject(name, &root.transform());
        o.layer = layer;
        o.transform().localPosition = at;
        auto& box = o.AddComponent<engine::BoxCollider>();
        box.center = {0, size.y / 2, size.z / 2};
        box.size = size;
        Key& key = o.AddComponent<Key>();
        key.keyName = name;
        layer_.Add(key);
        return key;
    }
    // Straight down onto the keys from above the point (x, z).
    static engine::Ray Down(float x, float z) { return {{x, 10, z}, {0, -1, 0}}; }
    Key* HitKey(const engine::Ray& ray, int mask = ~0) {
        auto hit = layer_.Raycast(ray, std::numeric_limits<float>::infinity(), mask);
        return hit ? hit->collider->GetComponent<Key>() : nullptr;
    }

    KeyLayer layer_;
};

TEST_F(KeyLayerTest, TheNearestKeyIsHit) {
    Key& white = AddKey("C4", {0, 0, 0}, {2, 1.4f, 13});
    Key& black = AddKey("C#4", {1, 0.1f, 0}, {1.25f, 1.6f, 8.6f});
    EXPECT_EQ(HitKey(Down(1, 4)), &black) << "the black key stands above the white one";
    EXPECT_EQ(HitKey(Down(0.2f, 11)), &white);
    EXPECT_EQ(HitKey(Down(5, 4)), nullptr);
    layer_.Add(white);
    EXPECT_EQ(layer_.Count(), 2u) << "a key is added once";
}

TEST_F(KeyLayerTest, ATiltedKeyIsMetInItsRestingShape) {
    Key& key = AddKey("E4", {0, 0, 0}, {2, 1.4f, 13});
    key.transform().SetLocalEulerAngles({5, 0, 0});
    // A line of sight from the side onto the resting top near its edge: the tilted top has
    // dropped below it there, and the line leaves past the key's side.
    auto sideways = [](engine::Vector3 onTop) {
        const engine::Vector3 dir = engine::Vector3{1, -1, 0}.Normalized();
        return engine::Ray{onTop - dir * 10, dir};
    };
    const engine::Ray ray = sideways({0.9f, 1.4f, 12});
    EXPECT_FALSE(key.GetComponent<engine::BoxCollider>()->Raycast(ray, 100))
        << "the tilted box misses";
    EXPECT_EQ(HitKey(ray), &key);
    // The parents' placement still counts: the keyboard moved, the hit follows.
    root.transform().localPosition = {10, 0, 0};
    EXPECT_EQ(HitKey(ray), nullptr);
    EXPECT_EQ(HitKey(sideways({10.9f, 1.4f, 12})), &key);
}

TEST_F(KeyLayerTest, OnlyKeysThatCanBeTouchedNowAreHit) {
    Key& a = AddKey("F4", {0, 0, 0}, {2, 1.4f, 13});
    Key& b = AddKey("G4", {3, 0, 0}, {2, 1.4f, 13}, 9);
    EXPECT_EQ(HitKey(Down(3, 6), 1 << 8), nullptr) << "outside the mask";
    EXPECT_EQ(HitKey(Down(3, 6), 1 << 9), &b);
    a.gameObject().SetActive(false);
    EXPECT_EQ(HitKey(Down(0, 6)), nullptr) << "hidden";
    a.gameObject().SetActive(true);
    a.GetComponent<engine::BoxCollider>()->SetEnabled(false);
    EXPECT_EQ(HitKey(Down(0, 6)), nullptr) << "collider off";
    rt.Destroy(&b.gameObject());
    EXPECT_EQ(HitKey(Down(3, 6)), nullptr) << "being destroyed";
}

}  // namespace
