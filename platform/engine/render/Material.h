/*
 * Stores shader properties under free-form names and reads them back with a default for names
 * never set. Each value type has its own map, so one name can hold a float and a colour at once,
 * and setting one leaves the other alone. Flat drawing needs just the single colour that BaseColor
 * picks.
 */
#pragma once
// A material: a name and named shader properties (colours, floats, vectors, textures).
#include <map>
#include <memory>
#include <string>

#include "engine/math/Matrix4x4.h"
#include "engine/render/Color.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Material {
public:
    explicit Material(std::string materialName = "Material") : name(std::move(materialName)) {}

    std::string name;

    void SetColor(const std::string& property, Color c) { colors_[property] = c; }
    [[nodiscard]] Color GetColor(const std::string& property) const;
    void SetFloat(const std::string& property, float v) { floats_[property] = v; }
    [[nodiscard]] float GetFloat(const std::string& property) const;
    void SetVector(const std::string& property, Vector4 v) { vectors_[property] = v; }
    [[nodiscard]] Vector4 GetVector(const std::string& property) const;
    void SetTexture(const std::string& property, Texture2DPtr t) { textures_[property] = std::move(t); }
    // Null both for an unset name and for a stored null; HasProperty still answers true for the
    // latter, as it looks for the key alone.
    [[nodiscard]] Texture2DPtr GetTexture(const std::string& property) const;
    [[nodiscard]] bool HasProperty(const std::string& property) const;

    // The colour a flat renderer draws: "Base_Color", else "_Color", else "_color", else white.
    [[nodiscard]] Color BaseColor() const;

private:
    std::map<std::string, Color> colors_;
    std::map<std::string, float> floats_;
    std::map<std::string, Vector4> vectors_;
    std::map<std::string, Texture2DPtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
