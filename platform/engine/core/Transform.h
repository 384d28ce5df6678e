/*
 * Keeps a scene object's placement and its links to parent and children. The three local values
 * are the only placement stored, and the world getters return results by value, so code may write
 * the local fields directly with no cached world value to refresh. The axis getters, eulerAngles()
 * and TransformDirection() all go through rotation(), and SetEulerAngles() goes through
 * SetRotation().
 */
#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world values
// derived through the parent chain.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

class Transform : public Trackable {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    // Deleting the copy also rules out moves. A copy would share the owner and the raw links, and
    // the pointers that other transforms hold in parent_ and children_ need this object to stay at
    // one address.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    ~Transform() override;

    [[nodiscard]] SceneObject& gameObject() const { return *owner_; }

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();

    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 world);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion world);
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::Forward(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::Up(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::Right(); }

    [[nodiscard]] Matrix4x4 localToWorldMatrix() const;
    // Built and inverted anew on each call, so keep the result when converting many points.
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }
    [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
    // Applies the world rotation alone: position and scale play no part.
    [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);

    [[nodiscard]] Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and (as far as it can) scale.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    // A reference to the live list, not a copy: a loop that adds or removes children while it runs
    // can invalidate its own iterators.
    [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
    [[nodiscard]] int childCount() const { return static_cast<int>(children_.size()); }
    [[nodiscard]] Transform* GetChild(int index) const;
    [[nodiscard]] Transform* Find(std::string_view name) const;
    [[nodiscard]] Transform* root();
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    [[nodiscard]] bool IsChildOf(const Transform& other) const;

private:
    friend class SceneObject;
    friend class Runtime;
    void DetachFromParent();

    SceneObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
