#pragma once
// Base of the physics shapes. A collider takes part in its physics world while it is enabled and
// its object is active; it joins the current world when it is enabled and leaves it when it is
// disabled, deactivated or destroyed (leaving ends its trigger pairs without exit calls).
#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/physics/OrientedBox.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Mesh.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
    // The world's bookkeeping comes first, so the fields the physics step reads for every collider
    // (the trigger flag, the shape kind and the shape's own fields) lie together at the end.
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    uint32_t slot_ = 0;

public:
    ~Collider() override;

    // Triggers report overlaps (OnTriggerEnter/Stay/Exit) with every other collider.
    bool isTrigger = false;

    [[nodiscard]] int layer() const { return gameObject().layer; }
    // The shape in the object's local space.
    [[nodiscard]] virtual Bounds LocalBox() const = 0;
    // The shape in world space, from the transforms as they are now.
    [[nodiscard]] OrientedBox WorldBox() const;
    // World-space axis-aligned bounds.
    [[nodiscard]] Bounds bounds() const { return WorldBox().Aabb(); }
    // This collider alone, whatever its layer or trigger flag.
    [[nodiscard]] std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const;

    // The world this collider is part of now, if any.
    [[nodiscard]] PhysicsWorld* world() const { return world_; }

    // Subclasses that override these call the base versions.
    void OnEnable() override;
    void OnDisable() override;

protected:
    enum class Shape : uint8_t { Box, Other };
    explicit Collider(Shape shape = Shape::Other) : shape_(shape) {}

private:
    Shape shape_;
};

}  // namespace engine
